#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <vector>

namespace engine {
class Entity;
}
class LifePartLogic;
class RealTimeTimer;

/// The lives panel: a row of heart slots, "+N" on the last heart for lives above the row, a
/// timer plate that slides out while lives recover, and flying hearts. It owns the recovery
/// timer "lifeRealTimer". The row's length is the maximum.
class LifePanelLogic : public engine::Component {
public:
    enum class LifePanelState { Init = 0, Charge = 1, Max = 2 };

    std::vector<engine::Ref<LifePartLogic>> lifePartsLogic;
    engine::Ref<engine::Entity> lifeTimerObj;
    engine::Ref<RealTimeTimer> lifeRealTimeTimer;
    engine::Ref<engine::Entity> EffectOverSceneObj;
    LifePanelState _state = LifePanelState::Init;
    LifePanelState _prevState = LifePanelState::Init;
    float timePanelStartPosY = -52.f;
    float timePanelFinishPosY = -25.f;
    float multiplyShowSpeed = 50.f;
    float multiplyHideSpeed = 30.f;
    bool openTimer = false;
    bool closeTimer = false;

    using Callback = std::function<void()>;
    /// Receives each heart on arrival and disposes of it.
    using ArrivalCallback = std::function<void(engine::Entity& heart)>;

    /// Builds a panel of `slots` hearts under `parent`; hearts fly under `effectLayer` (the
    /// parent when null).
    static LifePanelLogic& Create(engine::Entity& parent, int slots, engine::Entity* effectLayer = nullptr);

    /// Redraws the slots, sets up the timer and the state.
    void InitLivePanel();
    void UpdateLifePartsState();
    void InitLifeRealTimeTimer();
    /// Charge (timer started when idle) below the maximum, else Max (timer stopped).
    void CheckNeedLifeState();
    void SetState(LifePanelState _newState);
    void LifePanelRealTimerCallbackHandler(int _count);
    /// The slot of the last filled heart; null with no lives (or no slots).
    LifePartLogic* GetLastActiveLifeLogic() const;
    /// Flying hearts, one per life, between `firstObj` (the panel side) and `secondObj`.
    void AnimateChangeLife(int changeEnergyCount, float delayFlyResource, engine::Entity* firstObj,
                           engine::Entity* secondObj, Callback callback = {}, ArrivalCallback cycleCallback = {},
                           int order = 0);
    void UpdateLifePanelState() {}

    void PhysicsStep() override;

    int slotCount() const { return static_cast<int>(lifePartsLogic.size()); }

private:
    engine::Routine CoroutineAnimateChangeLife(int change, float delay, engine::Ref<engine::Entity> firstObj,
                                               engine::Ref<engine::Entity> secondObj, Callback callback,
                                               ArrivalCallback cycleCallback, int order);
};
