#pragma once

#include "engine/Component.hpp"

namespace engine {
class Entity;
}

/// The white alien's rewind. Only its switch and the calls the field makes exist yet; the
/// rewind itself comes with the alien skills, which fill these in.
class SlowMobiusSkillLogic : public engine::Component {
public:
    /// True while a rewind is armed for the try; then a failed player is hidden, not destroyed.
    static inline bool isRewindSystemActive = false;

    static void StopClearLongRewidingData() {}
    static void StartClearLongRewidingData() {}
    static void ClearRewidingDataList(bool /*isKeepLast*/) {}
    static void ReInitRiwindingObj(engine::Entity* /*obj*/) {}
    /// Takes a destroyed obstacle off the recorded objects.
    static void RemoveRewindingObject(engine::Entity* /*obj*/) {}
};
