/*
 * Checks that the component turns the screen's safe rectangle, given in pixels, into anchor
 * fractions from 0 to 1.
 */
#include "core/ui/SafeAreaLogic.hpp"

#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "tests/support/EngineFixture.hpp"

#include <vector>

namespace {

using SafeAreaLogicTest = testsupport::EngineFixture;

TEST_F(SafeAreaLogicTest, AnchorsFollowTheSafeArea) {
    struct Case {
        float x, y, w, h;
        engine::Vec2 min, max;
    };
    // On a 1080 × 1920 screen the second case starts at 96 / 1920 = 0.05 and ends at (96 + 1728) /
    // 1920 = 0.95. An empty rectangle must give full-screen anchors, not collapse the area to a
    // point.
    const std::vector<Case> cases{
        {0, 0, 1080, 1920, {0, 0}, {1, 1}},          // the whole screen
        {0, 96, 1080, 1728, {0, 0.05f}, {1, 0.95f}}, // notch and home bar
        {54, 0, 972, 1920, {0.05f, 0}, {0.95f, 1}},  // side cut-outs
        {0, 0, 0, 0, {0, 0}, {1, 1}},                // none reported
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h);
        // The screen values are in place before the component is added, so its first frame already
        // sees this case's rectangle.
        engine::Screen::SetSize(1080, 1920);
        engine::Screen::safeX = c.x;
        engine::Screen::safeY = c.y;
        engine::Screen::safeW = c.w;
        engine::Screen::safeH = c.h;
        auto& area = engine::Entity::Create("SafeArea");
        area.AddComponent<SafeAreaLogic>();
        Frames(1);
        EXPECT_NEAR(area.transform().anchorMin.x, c.min.x, 1e-5f);
        EXPECT_NEAR(area.transform().anchorMin.y, c.min.y, 1e-5f);
        EXPECT_NEAR(area.transform().anchorMax.x, c.max.x, 1e-5f);
        EXPECT_NEAR(area.transform().anchorMax.y, c.max.y, 1e-5f);
        engine::Entity::Destroy(&area);
        Frames(1);
    }
    // The size is static state, so the large screen is not left behind when the test ends.
    engine::Screen::SetSize(540, 960);
}

} // namespace
