#include "engine/ui/Display.hpp"
#include "engine/Input.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// One scale for both axes: the picture is 9:16 whatever the window, as large as fits, and the
// rest of the window is letterboxed.
TEST(Display, APictureKeepsItsProportionsInAnyWindow) {
    struct Case {
        int w, h;
        int pw, ph;
    } cases[] = {
        {540, 960, 540, 960},    // the shape of the game
        {1000, 1000, 562, 1000}, // square: bars at the sides
        {1920, 1080, 607, 1080}, // landscape
        {540, 1400, 540, 960},   // tall: bars above and below
        {1, 1, 1, 1},
        {0, -5, 1, 1}, // a window being minimised
    };
    for (const auto& c : cases) {
        const auto p = Display::FitPicture(c.w, c.h);
        EXPECT_EQ(p.w, c.pw) << c.w << "x" << c.h;
        EXPECT_EQ(p.h, c.ph) << c.w << "x" << c.h;
    }
}

TEST(Display, AResizedWindowLetterboxesTheGame) {
    Display display;
    Display::Options o;
    if (!display.Open(o)) GTEST_SKIP() << "no window on this machine";
    display.Resize(1000, 1000);
    EXPECT_EQ(Screen::width, 562);
    EXPECT_EQ(Screen::height, 1000);
    EXPECT_EQ(display.renderer().width(), 562);
    display.Close();
    Screen::SetSize(540, 960);
}

} // namespace
