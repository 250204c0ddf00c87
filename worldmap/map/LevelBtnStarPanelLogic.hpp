#pragma once

#include "core/data/Utils.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <array>

/// The three stars under a level button. A star won since the last visit is shown after a
/// short delay and then flies to the map's star counter.
class LevelBtnStarPanelLogic final : public engine::Component {
public:
    std::array<engine::Ref<engine::Entity>, 3> lvlBtnUpStar;
    std::array<engine::Ref<engine::Entity>, 3> lvlBtnEmptyStar;
    float delayStarAddEffect = 0.6f;
    float delayStartNextStarEffect = 0.2f;
    /// This button's stars that started their fly-in during the current build of the page.
    int starAddEffectCount = 0;
    /// Fly-ins started and not yet arrived.
    int pendingStarEffects = 0;

    /// Shows the three stars of a level and starts the fly-ins of new ones.
    void UpdateStarPanel(int lvlIndex, Utils::LevelState levelState);
    /// The fly-in of star j.
    engine::Routine CoroutineStartEffectAddStar(int j);

    /// A page destroyed mid-flight still lets the counter reach the balance.
    void OnDestroy() override;
};
