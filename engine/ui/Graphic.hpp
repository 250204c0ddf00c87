#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

class Renderer;

/// Something drawn in a canvas. Draw order is the tree order (children after parents,
/// later siblings on top); a nested Canvas with overrideSorting starts its own layer.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true; ///< takes taps (the topmost target under the pointer wins)

    /// Draws with the accumulated alpha of the canvas groups above it.
    virtual void Draw(Renderer& r, float alpha) = 0;
};

} // namespace engine
