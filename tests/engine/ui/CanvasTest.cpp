#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Viewport.hpp"
#include "tests/support/EngineFixture.hpp"

using namespace engine;

namespace {

class CanvasTest : public testsupport::EngineFixture {
protected:
    void TearDown() override {
        Screen::SetSize(540, 960);
        EngineFixture::TearDown();
    }
};

TEST_F(CanvasTest, SizeAndScaleFollowTheScreen) {
    struct Case {
        int w, h;
        float match;
        float scale;
        Vec2 size;
    } cases[] = {
        {540, 960, 0.f, 0.5f, {1080, 1920}},   // the reference shape, half size
        {1080, 2400, 0.f, 1.f, {1080, 2400}},  // a tall phone matching width: more height
        {1080, 2400, 1.f, 1.25f, {864, 1920}}, // the same phone matching height: less width
        {720, 960, 1.f, 0.5f, {1440, 1920}},   // a wide window matching height
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        World::Get().Clear();
        auto& o = Entity::Create("Canvas");
        auto& canvas = o.AddComponent<Canvas>();
        canvas.matchWidthOrHeight = c.match;
        canvas.Refresh();
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas.CanvasSize().x, c.size.x, 0.01f);
        EXPECT_NEAR(canvas.CanvasSize().y, c.size.y, 0.01f);
        // The root rect fills the screen: a stretched child is the canvas size and its
        // corners land on the screen's corners.
        auto& child = Entity::Create("Full", &o);
        child.transform().StretchToParent();
        Vec2 corners[4];
        child.transform().GetWorldCorners(corners);
        EXPECT_NEAR(canvas.CanvasToScreen(corners[0]).x, 0.f, 0.01f);
        EXPECT_NEAR(canvas.CanvasToScreen(corners[2]).x, static_cast<float>(c.w), 0.01f);
        EXPECT_NEAR(canvas.CanvasToScreen(corners[2]).y, static_cast<float>(c.h), 0.01f);
        Vec2 back = canvas.ScreenToCanvas(canvas.CanvasToScreen({123, 456}));
        EXPECT_NEAR(back.x, 123.f, 1e-3f);
        EXPECT_NEAR(back.y, 456.f, 1e-3f);
    }
}

TEST_F(CanvasTest, ResizeIsPickedUpByTheNextFrame) {
    Screen::SetSize(540, 960);
    auto& o = Entity::Create("Canvas");
    auto& canvas = o.AddComponent<Canvas>();
    Frames(1);
    EXPECT_NEAR(o.transform().RectSize().y, 1920.f, 0.01f);
    Screen::SetSize(540, 1200);
    Frames(1);
    EXPECT_NEAR(o.transform().RectSize().y, 2400.f, 0.01f);
    EXPECT_NEAR(o.transform().position().y, 1200.f, 0.01f); // the centre of the taller screen
    (void)canvas;
}

TEST_F(CanvasTest, ViewportAndVisibility) {
    Screen::SetSize(540, 960);
    auto& o = Entity::Create("Canvas");
    o.AddComponent<Canvas>().Refresh();
    auto& item = Entity::Create("Item", &o);
    item.transform().sizeOffset = {100, 100};
    Vec2 v = Viewport::WorldToViewport(item.transform().position().xy());
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
    EXPECT_NEAR(v.y, 0.5f, 1e-4f);
    EXPECT_TRUE(Viewport::IsVisible(item.transform()));
    item.transform().localPosition = {0, 1050, 0}; // the rect's lower edge 40 units above the top
    EXPECT_FALSE(Viewport::IsVisible(item.transform()));
    item.transform().localPosition = {0, 990, 0}; // overlaps the top edge
    EXPECT_TRUE(Viewport::IsVisible(item.transform()));
    Vec2 w = Viewport::ViewportToWorld({0.25f, 1.f});
    EXPECT_NEAR(w.x, 270.f, 1e-3f);
    EXPECT_NEAR(w.y, 1920.f, 1e-3f);
}

} // namespace
