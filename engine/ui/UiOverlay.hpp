#pragma once

#include "engine/Math.hpp"

#include <string>

namespace engine {

class Entity;
class Text;

/// The persistent canvas the layer's own pop-ups (toasts, alerts) are drawn on, above the game.
class UiOverlay {
public:
    static constexpr int kSortingOrder = 30000;
    /// The overlay's root object, created on first use and kept across scene loads.
    static Entity& Root();
    /// A white label of the overlay's pop-ups: its own object under `parent`, sized `box`, at `pos`.
    static Text& Label(Entity& parent, const std::string& name, const std::string& text, int size, bool bold, Vec2 box,
                       Vec2 pos);
};

} // namespace engine
