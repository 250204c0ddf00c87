#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <string>

class EnableObject;
class RealTimeTimer;

namespace engine {
class Animator;
}

/// What the map's two daily buttons share: hidden while their system has no day running,
/// glowing while something waits, and a label that follows the system's countdown to midnight.
class DailyBtnLogicBase : public engine::Component {
public:
    /// The label that mirrors the system's countdown.
    engine::Ref<engine::Entity> _timerLbl;
    engine::Ref<engine::Entity> _btnGlowObj;
    /// The visible button, around which the tutorial cuts its mask.
    engine::Ref<engine::Entity> _btnObj;
    engine::Ref<EnableObject> _enableObject;
    /// Pulses the button while something waits.
    engine::Ref<engine::Animator> _btnAnimator;
    /// The animator state that pulse plays under.
    std::string activeAnim;

    void OnActivate() override;
    void OnDeactivate() override;

    void UpdateBtnState();
    void UpdateTimerLbl();
    bool IsGlowing() const;

protected:
    /// Builds the glow, the timer label and the show/hide part on `btn` for `logic`.
    static void Build(engine::Entity& btn, DailyBtnLogicBase& logic, const std::string& prefix,
                      const std::string& activeAnimName);
    virtual RealTimeTimer* Timer() const = 0;
    virtual bool IsRunning() const = 0;
    virtual bool IsWaiting() const = 0;

private:
    int listenerId_ = 0;
};
