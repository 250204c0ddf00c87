#pragma once

#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Renderer.hpp"
#include "engine/ui/UiSystem.hpp"
#include "tests/support/EngineFixture.hpp"

#include <cmath>

namespace testsupport {

/// A headless 540 x 960 screen with the UI system installed and one root canvas (1080 x 1920
/// canvas units, so one canvas unit is half a pixel).
class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Screen::SetSize(540, 960);
        ASSERT_TRUE(renderer.InitHeadless(540, 960));
        renderer.SetDrawEveryFrame(true); // these tests watch the drawing itself
        engine::UiSystem::Install(renderer);
        canvasObj = &engine::Entity::Create("Canvas");
        canvas = &canvasObj->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        engine::UiSystem::Uninstall();
        EngineFixture::TearDown();
        renderer.Shutdown();
    }
    /// A tap at a canvas point of the root canvas (origin bottom-left of the screen).
    void TapCanvas(engine::Vec2 p) {
        engine::Vec2 px = canvas->CanvasToScreen(p);
        engine::Input::PushPointer(engine::Input::PointerPhase::Down, px);
        engine::Input::PushPointer(engine::Input::PointerPhase::Up, px);
        Frames(1);
    }
    /// A canvas point given relative to the canvas centre, where centred children sit.
    static engine::Vec2 FromCentre(engine::Vec2 local) { return {540.f + local.x, 960.f + local.y}; }
    /// The output pixel (origin top-left) of a canvas point.
    static void PixelOf(engine::Vec2 canvasPoint, int& x, int& y) {
        x = static_cast<int>(std::floor(canvasPoint.x * 0.5f));
        y = static_cast<int>(std::floor(960.f - canvasPoint.y * 0.5f));
    }
    static bool Near(engine::Color a, engine::Color b, float tol = 2.f / 255.f) {
        return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
    }

    engine::Renderer renderer;
    engine::Entity* canvasObj = nullptr;
    engine::Canvas* canvas = nullptr;
};

} // namespace testsupport
