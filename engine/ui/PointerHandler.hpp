#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <functional>

namespace engine {

/// What a pointer callback gets; positions are world canvas units of the handler's canvas.
struct PointerEventData {
    Vec2 position;      ///< where the pointer is now
    Vec2 pressPosition; ///< where it went down
    Vec2 delta;         ///< movement since the last event
    Vec2 screen;        ///< pixels, origin bottom-left
};

/// Receives the pointer on its object (the topmost raycast target under the pointer when it
/// goes down, or its rect when the object has no picture). A drag starts once the pointer has
/// moved dragThreshold pixels; the handler keeps the pointer until it goes up.
class PointerHandler : public Component {
public:
    using Callback = std::function<void(const PointerEventData&)>;
    Callback onPointerDown, onPointerUp, onBeginDrag, onDrag, onEndDrag;
    float dragThreshold = 10.f; ///< pixels
};

} // namespace engine
