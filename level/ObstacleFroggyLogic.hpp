#pragma once

#include "engine/Component.hpp"

/// A third moving obstacle that was never finished: no fields, nothing on its first frame or
/// per frame, and no level entry makes one.
class ObstacleFroggyLogic : public engine::Component {};
