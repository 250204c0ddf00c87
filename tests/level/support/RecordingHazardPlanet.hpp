#pragma once

#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/HazardPlanet.hpp"

#include <functional>
#include <string>

namespace leveltest {

/// A special part that only tells what the respawn and the rewind asked of it; put on a planet
/// (or a trap's holder) in place of its own kind.
class RecordingHazardPlanet final : public HazardPlanet {
public:
    std::string resultName;
    bool resetsAfterOwnCatch = false;
    std::function<void(ObjectGameLogic& planet, bool isLast)> onRespawn;
    std::function<void()> onRewind, onCatchRewind;
    std::function<engine::Entity*(engine::Entity* curObj, engine::Entity* player)> failEffect;

    /// Puts one on the object and makes it the special part of the planet logic there, if any.
    static RecordingHazardPlanet& On(engine::Entity& obj) {
        auto& r = obj.AddComponent<RecordingHazardPlanet>();
        if (auto* logic = obj.GetComponent<ObjectGameLogic>()) logic->hazardPlanet = &r;
        return r;
    }

    const std::string& PoolTag() const override { return resultName; }
    const std::string& ResultName() const override { return resultName; }
    void OnPlayerLands(PlayerGameLogic&, engine::Entity&) override {}
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override {
        return failEffect ? failEffect(curObj, player) : nullptr;
    }
    void ResetAtRespawn(ObjectGameLogic& planet, bool isLast) override {
        if (onRespawn) onRespawn(planet, isLast);
    }
    void RewindReset(ObjectGameLogic*) override {
        if (onRewind) onRewind();
    }
    bool ResetsAfterItsOwnCatch() const override { return resetsAfterOwnCatch; }
    void ResetAfterCatchRewind() override {
        if (onCatchRewind) onCatchRewind();
    }
};

} // namespace leveltest
