#pragma once

#include "engine/Math.hpp"

namespace engine {

class Canvas;
class Transform;

/// The screen as the camera sees it: world canvas units to 0…1 across the screen and back,
/// and "is it on screen" checks.
class Viewport {
public:
    /// 0…1 across the screen (origin bottom-left) of a world canvas point; `canvas` gives the
    /// scale (the first root canvas when null).
    static Vec2 WorldToViewport(Vec2 world, const Canvas* canvas = nullptr);
    static Vec2 ViewportToWorld(Vec2 viewport, const Canvas* canvas = nullptr);
    /// True when the transform's rect (or its point, for an empty rect) overlaps the screen.
    static bool IsVisible(const Transform& t);
    /// True when the world point lies on screen.
    static bool IsPointVisible(Vec2 world, const Canvas* canvas = nullptr);
};

} // namespace engine
