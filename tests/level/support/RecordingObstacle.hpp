#pragma once

#include "level/obstacles/Obstacle.hpp"

#include <functional>
#include <string>

namespace leveltest {

/// An obstacle that tells what the end of a try and the red alien asked of it.
class RecordingObstacle final : public Obstacle {
public:
    std::string resultName;
    bool killable = false;
    std::function<engine::Entity*(engine::Entity* curObj, engine::Entity* player)> failEffect;
    std::function<void(engine::Entity& self, engine::Entity* player, engine::Entity* cnt)> onKill;

    const std::string& ResultName() const override { return resultName; }
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override {
        return failEffect ? failEffect(curObj, player) : nullptr;
    }
    bool MayBeDestroyedByRedAlien() const override { return killable; }
    void Kill(engine::Entity* player, engine::Entity* cnt) override {
        if (onKill) onKill(entity(), player, cnt);
        else Obstacle::Kill(player, cnt);
    }
};

} // namespace leveltest
