#include "core/ui/PanelAnimation.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/anim/Animator.hpp"

void PanelAnimation::Listen(engine::Entity& obj, const std::string& completeEvent, std::function<void()> onComplete) {
    onComplete_ = std::move(onComplete);
    animator = obj.GetComponent<engine::Animator>();
    if (auto* a = animator.get()) {
        // A copy of the owner's callback, which checks the owner's liveness itself: the
        // animator may outlive this object.
        listenerId_ = a->AddEventListener([completeEvent, done = onComplete_](const engine::AnimationEvent& e) {
            if (e.name == completeEvent && done) done();
        });
    }
}

void PanelAnimation::StopListening() {
    if (auto* a = animator.get(); a && listenerId_) a->RemoveEventListener(listenerId_);
    listenerId_ = 0;
}

void PanelAnimation::Play(const std::string& state, const std::string& who) {
    engine::Animator* a = animator.get();
    if (!a || !a->CanPlay(state)) {
        // Without the clip no end event would ever come and the panel would ignore every press.
        engine::Log::Warning(who + ": no animation " + state);
        if (onComplete_) onComplete_();
        return;
    }
    a->Play(state);
}
