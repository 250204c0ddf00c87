#pragma once

namespace engine {

class Entity;

/// The persistent canvas the layer's own pop-ups (toasts, alerts) are drawn on, above the game.
class UiOverlay {
public:
    static constexpr int kSortingOrder = 30000;
    /// The overlay's root object, created on first use and kept across scene loads.
    static Entity& Root();
};

} // namespace engine
