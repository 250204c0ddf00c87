#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/NativeAlert.hpp"
#include "engine/ui/Toast.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <string>
#include <vector>

using namespace engine;

namespace {

class OverlayTest : public testsupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        previous = Log::SetSink([this](Log::Level, std::string_view m) { lines.emplace_back(m); });
    }
    void TearDown() override {
        Log::SetSink(previous);
        UiFixture::TearDown();
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    std::vector<std::string> lines;
    Log::Sink previous;
};

TEST_F(OverlayTest, ToastDisappearsAfterItsDuration) {
    struct Case {
        bool longDuration;
        float seconds;
    } cases[] = {{false, Toast::kShortSeconds}, {true, Toast::kLongSeconds}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longDuration ? "long" : "short");
        Toast::Show("Saved!", c.longDuration);
        Frames(1);
        EXPECT_TRUE(Toast::IsShowing());
        EXPECT_EQ(Toast::CurrentText(), "Saved!");
        RunFor(c.seconds - 0.2f);
        EXPECT_TRUE(Toast::IsShowing());
        RunFor(0.3f);
        EXPECT_FALSE(Toast::IsShowing());
        EXPECT_EQ(Entity::Find("Toast"), nullptr);
    }
    EXPECT_EQ(Count("toast: Saved!"), 2);
}

TEST_F(OverlayTest, ToastRunsOnRealTimeAndNeverEatsTaps) {
    int clicks = 0;
    auto& o = Entity::Create("Behind", canvasObj);
    o.transform().StretchToParent();
    o.AddComponent<Image>();
    o.AddComponent<Button>().AddListener([&] { ++clicks; });
    GameClock::timeScale = 0.f;
    Toast::Show("Paused");
    Frames(2);
    TapCanvas({540, 1920 * 0.12f}); // right on the toast
    EXPECT_EQ(clicks, 1);
    RunFor(2.2f);
    EXPECT_FALSE(Toast::IsShowing());
}

TEST_F(OverlayTest, AlertButtonCallsItsHandlerOnceAndCloses) {
    int ok = 0, cancel = 0;
    int behind = 0;
    auto& o = Entity::Create("Behind", canvasObj);
    o.transform().StretchToParent();
    o.AddComponent<Image>();
    o.AddComponent<Button>().AddListener([&] { ++behind; });

    NativeAlert::Show("Title", "Message", {{"OK", [&] { ++ok; }, -1}, {"Cancel", [&] { ++cancel; }, -2}});
    Frames(1);
    EXPECT_TRUE(NativeAlert::IsShown());
    EXPECT_EQ(Count("alert: Title | Message"), 1);

    // The backdrop keeps taps from the game.
    TapCanvas({50, 50});
    EXPECT_EQ(behind, 0);

    // A real tap on the first button, then a second tap on the same spot.
    Button* b = UiSystem::FindButton("AlertButton0");
    ASSERT_NE(b, nullptr);
    Vec2 c = b->transform().position().xy();
    TapCanvas(c);
    TapCanvas(c);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_FALSE(NativeAlert::IsShown());
    EXPECT_EQ(UiSystem::FindButton("AlertButton0"), nullptr);
    EXPECT_EQ(behind, 1); // the second tap reached the game once the alert was gone
}

TEST_F(OverlayTest, AlertWithoutButtonsCanStillBeClosed) {
    NativeAlert::Show("Oops", "No buttons given", {});
    Frames(1);
    Button* b = UiSystem::FindButton("AlertButton0");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Click());
    Frames(1);
    EXPECT_FALSE(NativeAlert::IsShown());
}

} // namespace
