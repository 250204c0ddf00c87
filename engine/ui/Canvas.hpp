#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

/// A UI root (or a nested canvas with its own sorting). A root canvas sizes its rect to the
/// screen in canvas units: the reference resolution scaled to the window, matching width
/// (matchWidthOrHeight 0) or height (1) or a blend.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.f;
    bool overrideSorting = false; ///< nested canvas drawn in its own sorting order
    int sortingOrder = 0;

    bool isRootCanvas() const;
    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// Screen pixels per canvas unit for a reference resolution on the current screen.
    static float ScaleFor(Vec2 referenceResolution, float matchWidthOrHeight);
    /// Canvas size in canvas units for the current screen.
    Vec2 CanvasSize() const;
    /// Screen pixel (origin bottom-left) to a point in this canvas' world space and back.
    Vec2 ScreenToCanvas(Vec2 screenPx) const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;

    void OnCreate() override;
    void AfterUpdate() override;
    /// Re-applies the root rect (after a window resize or a reference change).
    void Refresh();
};

} // namespace engine
