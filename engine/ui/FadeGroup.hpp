#pragma once

#include "engine/Component.hpp"

namespace engine {

/// Fades and gates a subtree: alpha multiplies every picture below; interactable false and
/// blocksTaps false keep taps away from its buttons.
class FadeGroup : public Component {
public:
    float alpha = 1.f; ///< kept within 0…1 by SetAlpha
    bool interactable = true;
    bool blocksTaps = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float a) { alpha = a < 0.f ? 0.f : (a > 1.f ? 1.f : a); }
};

} // namespace engine
