/*
 * Turns what a screen shows into pictures for the sheet, in two ways. A tap handler raises the
 * busy flag and starts a routine; the routine hides what should not be seen, waits a physics step,
 * renders, shows the hidden objects again and drops the flag. The full shot takes the frame as it
 * is. The level strip first works out a scale, applies it to the root and then cuts the narrow
 * middle column out of the frame.
 */
#include "devtools/CaptureScreenShots.hpp"

#include "devtools/CaptureSheet.hpp"
#include "devtools/DevToolsHooks.hpp"

#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/ui/UiSystem.hpp"

#include <algorithm>
#include <cmath>

namespace {
// Rows of the level format stand this far apart; the last row needs its own room.
constexpr float kCaptureRowStep = 576.f;
// The canvas reference width the screens are laid out for.
constexpr float kCaptureReferenceWidth = 1080.f;
} // namespace

// A positive rect height wins; otherwise the highest child plus one row step is taken, so rows at
// 0, 576 and 1152 give 1152 + 576 = 1728. No children gives 0, for which StripScale returns 1.
float CaptureScreenShots::ContentHeight(const engine::Entity& content) {
    const float rect = content.transform().RectSize().y;
    if (rect > 0) return rect;
    float top = 0;
    bool any = false;
    for (const auto& child : content.children()) {
        top = any ? std::max(top, child->transform().localPosition.y) : child->transform().localPosition.y;
        any = true;
    }
    return any ? std::max(0.f, top) + kCaptureRowStep : 0.f;
}

// With 5760 px of content on a 1920 px screen, 1920 / 7680 gives 0.25.
float CaptureScreenShots::StripScale(float contentHeightPx, float screenHeightPx) {
    if (screenHeightPx <= 0) return 1.f;
    return std::round(screenHeightPx / (contentHeightPx + screenHeightPx) * 100.f) / 100.f;
}

void CaptureScreenShots::SetActiveHiddenObj(bool isActive) {
    for (auto& ref : hideObj)
        if (auto* o = ref.get()) o->SetActive(isActive);
}

void CaptureScreenShots::CaptureScreenShotsClickHandler() {
    // Busy from the tap on: the routine's body may first run a frame later.
    capturing_ = true;
    StartRoutine("CoroutineDefaultMakeScreenshot", CoroutineDefaultMakeScreenshot());
}

void CaptureScreenShots::CaptureScreenShotsApplyClickHandler() {
    if (Utils::isOpenSpaceLevel()) return;
    capturing_ = true;
    StartRoutine("CoroutineMakeScreenshot", CoroutineMakeScreenshot());
}

engine::Routine CaptureScreenShots::CoroutineDefaultMakeScreenshot() {
    capturing_ = true;
    SetActiveHiddenObj(false);
    co_await engine::WaitPhysicsStep{};
    engine::Renderer* renderer = engine::UiSystem::renderer();
    const int w = engine::Screen::width, h = engine::Screen::height;
    // Passing true makes the sheet as wide as this one shot instead of adding to the width,
    // because full shots are later laid over each other.
    if (renderer) CaptureSheet::Append(renderer->RenderToSurface(w, h), w, true);
    else engine::Log::Error("capture: no renderer; no screenshot taken");
    SetActiveHiddenObj(true);
    capturing_ = false;
}

engine::Routine CaptureScreenShots::CoroutineMakeScreenshot() {
    capturing_ = true;
    auto& hooks = DevToolsHooks::Get();
    if (hooks.showEditorLevelName) hooks.showEditorLevelName(true);
    engine::Entity* root = &entity();
    engine::Entity* content = contentObj.get();
    const int W = engine::Screen::width, H = engine::Screen::height;
    // The content's canvas height in screen pixels (the canvas matches the width).
    const float pxPerUnit = W / kCaptureReferenceWidth;
    const float a = content ? ContentHeight(*content) : 0.f;
    const float k = StripScale(a * pxPerUnit, static_cast<float>(H));
    if (content) {
        auto& p = content->transform().localPosition;
        p = {p.x, p.y - a * 0.5f, 0};
    }
    if (auto* b = backObj.get()) b->SetActive(false);
    if (auto* u = UICntObj.get()) u->SetActive(false);
    co_await engine::WaitPhysicsStep{};

    root->transform().scale = {k, k, 1};
    engine::Renderer* renderer = engine::UiSystem::renderer();
    engine::SurfacePtr frame = renderer ? renderer->RenderToSurface(W, H) : nullptr;
    co_await engine::WaitPhysicsStep{};

    // For W = 1080 and k = 0.25 the shrunk level is 270 px wide and starts at x = 405; the strip
    // is 276 px wide from x = 403, so a thin margin stays on both sides.
    const int stripWidth = static_cast<int>(std::trunc(W * k)) + 6;
    const int left = static_cast<int>(std::trunc(W - W * k)) / 2 - 2;
    if (frame) {
        engine::SurfacePtr strip(SDL_CreateRGBSurfaceWithFormat(0, stripWidth, H, 32, SDL_PIXELFORMAT_ARGB8888));
        if (strip) {
            // At k = 1 left is -2 and the blit clips, so the uncovered edges show this opaque
            // black.
            SDL_FillRect(strip.get(), nullptr, SDL_MapRGB(strip->format, 0, 0, 0));
            SDL_Rect src{left, 0, stripWidth, H};
            SDL_BlitSurface(frame.get(), &src, strip.get(), nullptr);
            CaptureSheet::Append(std::move(strip), stripWidth, false);
            ++stripsCaptured;
        }
    } else {
        engine::Log::Error("capture: no picture of the level; no strip taken");
    }
    // Runs whether or not a frame was rendered, so a failed capture still brings these objects
    // back.
    if (auto* b = backObj.get()) b->SetActive(true);
    if (auto* u = UICntObj.get()) u->SetActive(true);
    if (hooks.showEditorLevelName) hooks.showEditorLevelName(false);
    root->transform().scale = {1, 1, 1};
    capturing_ = false;
}
