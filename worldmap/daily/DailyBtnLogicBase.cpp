/*
 * Runs a map button that shows a countdown and pulses while its system has something waiting.
 * Build creates the child widgets and stores them in the logic, while subclasses supply the timer
 * and the two conditions. Timer changes refresh the label alone; visibility, glow and pulse are
 * worked out again in UpdateBtnState, so it has to be called after the underlying state changes.
 */
#include "worldmap/daily/DailyBtnLogicBase.hpp"

#include "core/data/RealTimeTimer.hpp"
#include "core/ui/EnableObject.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

void DailyBtnLogicBase::Build(engine::Entity& btn, DailyBtnLogicBase& logic, const std::string& prefix,
                              const std::string& activeAnimName) {
    auto& glow = UiFactory::Picture(btn, prefix + "BtnGlow", "btn_glow", {170, 170});
    glow.raycastTarget = false;
    // The first sibling is drawn first, which keeps the glow behind the button's other children.
    glow.transform().SetAsFirstSibling();
    auto& lbl = UiFactory::Label(btn, prefix + "TimerLbl", "", 28, {160, 40}, {0, -75});
    lbl.raycastTarget = false;
    logic._btnGlowObj = &glow.entity();
    logic._timerLbl = &lbl.entity();
    logic._btnObj = &btn;
    logic._enableObject = &btn.AddComponent<EnableObject>();
    glow.entity().SetActive(false);
    auto& anim = btn.AddComponent<engine::Animator>();
    engine::AnimationClip pulse(activeAnimName, 1.f, true);
    // Starts and ends at scale 1, so one pulse joins the next without a jump.
    pulse.Curve("", engine::AnimationClip::kScale, {{0.f, 1.f}, {0.5f, 1.08f}, {1.f, 1.f}});
    anim.AddClip(std::move(pulse));
    anim.SetEnabled(false);
    logic._btnAnimator = &anim;
    logic.activeAnim = activeAnimName;
}

void DailyBtnLogicBase::OnActivate() {
    RealTimeTimer* timer = Timer();
    // A nonzero id means the listener is already registered, so a repeated activation cannot add a
    // second one.
    if (!timer || listenerId_) return;
    engine::Ref<DailyBtnLogicBase> self(this);
    listenerId_ = timer->OnConnectRealTimeTimerChanged.Add([self] {
        if (auto* b = self.get()) b->UpdateTimerLbl();
    });
    UpdateTimerLbl();
}

void DailyBtnLogicBase::OnDeactivate() {
    if (RealTimeTimer* timer = Timer(); timer && listenerId_) timer->OnConnectRealTimeTimerChanged.Remove(listenerId_);
    // Cleared even when the timer is gone, or the next activation would take itself for
    // subscribed.
    listenerId_ = 0;
}

void DailyBtnLogicBase::UpdateBtnState() {
    if (!IsRunning()) {
        entity().SetActive(false);
        return;
    }
    entity().SetActive(true);
    const bool waiting = IsWaiting();
    if (engine::Entity* glow = _btnGlowObj.get()) glow->SetActive(waiting);
    if (engine::Animator* anim = _btnAnimator.get()) {
        anim->SetEnabled(waiting);
        // Switching the animator off can leave the button in mid-pulse, say at 1.05, hence the
        // explicit return to scale 1.
        if (waiting) anim->Play(activeAnim);
        else entity().transform().scale = {1, 1, 1};
    }
    UpdateTimerLbl();
}

void DailyBtnLogicBase::UpdateTimerLbl() {
    engine::Entity* lbl = _timerLbl.get();
    auto* text = lbl ? lbl->GetComponent<engine::Text>() : nullptr;
    RealTimeTimer* timer = Timer();
    if (text && timer) text->text = RealTimeTimer::FormatTimeLabel(timer->isActive ? timer->timeToFinish : 0);
}

bool DailyBtnLogicBase::IsGlowing() const {
    const engine::Entity* glow = _btnGlowObj.get();
    return glow && glow->isActive();
}
