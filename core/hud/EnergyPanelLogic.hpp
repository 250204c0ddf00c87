#pragma once

#include "core/hud/FlyRequestQueue.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <vector>

namespace engine {
class Animator;
class Entity;
class Image;
class Text;
} // namespace engine
class RealTimeTimer;

/// The energy HUD panel of the map and the level: count and gauge, "+N" above the maximum, a
/// timer plate that slides out while energy recovers, the unlimited-energy display, the spent
/// unit and flying energy icons. It also owns the recovery: "energyRealTimer" adds regained
/// units to the save and "energyUnlimRealTimer" ends an unlimited spell.
class EnergyPanelLogic : public engine::Component {
public:
    engine::Ref<engine::Text> EnergyContLbl;
    engine::Ref<engine::Entity> EnergyIconObj;
    /// The gauge image, filled by a fraction.
    engine::Ref<engine::Image> EnergyPartsFuelObj;
    std::vector<engine::Ref<engine::Entity>> partSeparateObj;
    engine::Ref<engine::Text> ExtraEnergyCountLbl;
    engine::Ref<engine::Entity> EnergyPartsCntObj;
    engine::Ref<engine::Entity> UnlimEnergyCntObj;
    engine::Ref<engine::Entity> EnergyTimerObj;
    engine::Ref<engine::Entity> EnergyRealTimeTimerObj;
    engine::Ref<engine::Entity> UnlimEnergyRealTimeTimerObj;
    engine::Ref<RealTimeTimer> energyRealTimeTimer;
    engine::Ref<RealTimeTimer> energyUnlimRealTimeTimer;
    engine::Ref<engine::Entity> SpentEnergyObj;
    engine::Ref<engine::Entity> SpentEnergyCnt;
    engine::Ref<engine::Animator> SpentEnergyAnim;
    /// The layer flying icons are put under.
    engine::Ref<engine::Entity> EffectOverSceneObj;

    float fillIndex = 0.2f;
    float recoveryTime = 1200.f;
    float timePanelStartPosY = 6.f;
    float timePanelFinishPosY = 50.f;
    float multiplyShowSpeed = 50.f;
    float multiplyHideSpeed = 30.f;
    bool isTimerPanelOpen = true;
    bool showingTimePanel = false;
    bool closingTimePanel = false;
    /// Offset added to the saved count while icons fly.
    int flyObjectAmount = 0;
    bool isAnimateChangeActivate = false;
    /// Offset of the requests waiting behind the running one (their change is already saved).
    int queuedFlyAmount = 0;

    using Callback = std::function<void()>;
    using CycleCallback = std::function<void(int flyAmount)>;

    /// Builds a panel under `parent`; flying icons go under `effectLayer` (the parent when null).
    static EnergyPanelLogic& Create(engine::Entity& parent, engine::Entity* effectLayer = nullptr);

    /// Reads the recovery time and sets up the normal or the unlimited display with its timer.
    void EnergyPanelInitUpdate();
    /// Saved count on label and gauge, then the "+N" label; at or above the maximum (with the
    /// timer shown) stops the timer and snaps the plate.
    void InstantUpdateEnergyCount();
    void UpdateEnergyPanelParts(int energyAmount);
    /// Starts recovery below the maximum (plate slides in), stops it at or above (slides out).
    void StartEnergyTimerIfNeed();
    void InstantUpdatePositionEnergyTimerPanel();
    /// False when fewer than `cost` units; otherwise spends them and refreshes.
    bool RemoveEnergyCost(int cost);
    void EnergyRealTimerCallbackHandler(int energyCount);
    void AddEnergyItemByTimer(int count);
    /// Starts or extends unlimited energy.
    void StartUnlimEnergyMode();
    void EnergyUnlimRealTimerCallbackHandler(int energyCount);
    /// Adds `count` to the save now and keeps showing the old count until icons fly.
    void SilentInitEnergyPanel(int count);
    void SetFlyEnergyCount(int flyEnergyCount) { flyObjectAmount = flyEnergyCount; }
    /// Label and gauge = saved count + in-flight offsets.
    void SilentUpdateEnergyPanel();
    void AnimateSpentEnergy();
    /// Flying energy icons; the label steps as each icon launches. The change is already in
    /// the save. A request made while one runs waits its turn; every callback is called.
    void AnimateChangeEnergy(int changeEnergyCount, float delayFlyEnergy, engine::Entity* secondObj,
                             Callback callback = {}, CycleCallback cycleCallback = {}, int order = 0);
    void SerializeEnergyPanel() {}

    void PhysicsStep() override;
    void OnDeactivate() override;

    static int EnergyCount();
    static int EnergyMaxCount();
    /// The number the label shows right now.
    int ShownEnergyCount() const { return shownCount_; }
    /// Requests waiting behind the running animation.
    std::size_t pendingAnimations() const { return flights_.Pending(); }

private:
    void InitUnlimMode();
    void ShowCountNow();
    void SlideIn();
    void SlideOut();
    engine::Routine CoroutineAnimateChangeEnergy();
    engine::Routine CoroutineAnimateSpentEnergy(int count);
    void LaunchIcon(const FlyRequest& r);

    FlyRequestQueue flights_{isAnimateChangeActivate, queuedFlyAmount};
    int shownCount_ = 0;
};
