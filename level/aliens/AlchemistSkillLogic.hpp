#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

class CoinsCntLogic;

/// The green alien's skill on a coin group: shortly after the group first comes into view,
/// every coin splits into two. Groups seen with another skin wait on the game screen's list
/// in case a restart in place chooses the green alien.
class AlchemistSkillLogic : public engine::Component {
public:
    bool isAlchemistSkillActive = false;
    engine::Ref<CoinsCntLogic> coinsCntLogic;
    float startDelay = 0.6f;
    float addedDelay = 0.07f;

    void OnActivate() override;
    void AfterUpdate() override;

    /// Starts the split on a kept-back coin group that carries the skill.
    static void ActivateCoinsOf(engine::Entity& coinsCnt);
    /// Marks the skill started on this group and starts the split.
    void ActivateSpecialCoinsWithPause();

private:
    engine::Routine CoroutineSplit();
    bool AnyCoinVisible() const;
    bool wasVisible_ = false;
};
