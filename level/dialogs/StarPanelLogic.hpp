#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <array>
#include <string>
#include <vector>

/// The level's star panel: a bar that fills with the try's coins (added coins included) out of
/// the level's "coins_in_level", and three stars placed along it at their tasks' coin counts.
/// A star lights with a burst and a sound the moment the count reaches its task; stars won in
/// an earlier win are lit from the start. The result dialog reads `taskComplete`.
class StarPanelLogic : public engine::Component {
public:
    static inline const std::string kObjectName = "StarPanel";
    static inline const std::string kAddStarPtcTemplate = "AddStarPtc";

    std::vector<engine::Ref<engine::Entity>> starUpObj;    ///< lit stars, one per task
    std::vector<engine::Ref<engine::Entity>> starDisObj;   ///< unlit stars, one per task
    std::vector<engine::Ref<engine::Entity>> taskCountObj; ///< labels with each task's coin count
    engine::Ref<engine::Entity> sliderObj;                 ///< the bar; its Image's fill shows progress
    std::string AddStarPtc = kAddStarPtcTemplate;          ///< template of the burst at a lit star
    std::array<float, 3> taskCount{0, 0, 0};
    std::array<bool, 3> taskComplete{false, false, false};
    float fillRate = 0.f;
    float coinsInLevel = 0.f;
    float progressBarLength = 400.f;

    /// Builds the panel (bar, three stars with labels) under `parent`, shown. Registers the
    /// burst template when none is registered.
    static StarPanelLogic& Create(engine::Entity& parent);

    /// Becomes the panel the player refreshes after a pickup.
    void OnCreate() override;
    void OnDestroy() override;

    /// Set-up for the level being built: tasks from the field builder's level, star places,
    /// labels, stars won before, an empty bar.
    void InitStarPanelOnGameScreen(int _coinsInLevel);
    /// Every done task shows its lit star (no burst, no sound).
    void InstantUpdateTaskStatus();
    /// After every coin and added coin: fills the bar and lights the tasks reached.
    void UpdateStarPanel();
    /// Counts the tasks reached exactly at this count and lights the newly reached ones.
    void UpdateTaskStatus(int collectCoinsInLevel);
    /// The burst at a star, under the panel (null when the template is unknown).
    engine::Entity* CreateAddStarParticleObj(engine::Entity& starObj);

    /// The panel's component on the scene object named "StarPanel", or null.
    static StarPanelLogic* Find();
    /// The newest live panel, the one the player's pickups refresh; null without one.
    static StarPanelLogic* Current();
};
