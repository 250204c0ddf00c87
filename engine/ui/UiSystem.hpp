#pragma once

#include "engine/Math.hpp"

#include <string>

namespace engine {

class Button;
class Canvas;
class Entity;
class Graphic;
class Renderer;

/// What a ray through a screen point hit: the topmost raycast target.
struct UiHit {
    Entity* object = nullptr;
    Graphic* graphic =
        nullptr; ///< null when the object takes taps by its rect (a Button or PointerHandler without a picture)
    Canvas* canvas = nullptr; ///< the canvas layer it is drawn in
    Vec2 world;               ///< the point in world canvas units
    explicit operator bool() const { return object != nullptr; }
};

/// Ties the UI to the frame loop: pointer events become taps and drags, and every frame the
/// canvases are drawn. Root canvases draw by sortingOrder (ties in tree order), a nested
/// canvas with overrideSorting in its own order; inside a canvas the tree order holds.
class UiSystem {
public:
    /// Sets the engine's input and render hooks to this system, drawing with `r`.
    static void Install(Renderer& r);
    /// Removes the hooks (and forgets the renderer).
    static void Uninstall();
    static Renderer* renderer();

    /// The input hook: this frame's pointer events to buttons and pointer handlers.
    static void DispatchInput();
    /// Clear, draw every canvas, present: the window's every frame; headless only when read.
    static void Render();
    /// Draws every canvas with the current renderer state (no clear, no present).
    static void DrawCanvases(Renderer& r);
    /// Re-applies every root canvas's size to the current screen.
    static void RefreshCanvases();

    /// The topmost raycast target under a screen pixel (origin bottom-left).
    static UiHit Raycast(Vec2 screenPx);
    /// The Button on an active object with this name (the topmost tappable one first), or null.
    static Button* FindButton(const std::string& name);
    /// Whether a tap at the centre of `b` would land on it: nothing drawn over it (an alert's
    /// backdrop, a dialog) takes the tap first. A button outside every canvas counts as reached.
    static bool TapReaches(const Button& b) { return TapCover(b) == nullptr; }
    /// What takes a tap at the centre of `b` instead of it: null when the tap reaches it, `b`'s
    /// own object when nothing there takes a tap at all.
    static const Entity* TapCover(const Button& b);
    /// Forgets a press in progress (scene changes, tests).
    static void ResetPointer();

    static inline Color clearColor{0.05f, 0.06f, 0.12f, 1};
};

} // namespace engine
