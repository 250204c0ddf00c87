/*
 * Turns the cross and check events of the hint animation into sounds: OnCreate subscribes to the
 * Animator on the same object, and OnDestroy takes the subscription back.
 */
#include "tutorial/ActiveTutorialPlaySound.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"

#include "engine/Entity.hpp"
#include "engine/anim/Animator.hpp"

void ActiveTutorialPlaySound::OnCreate() {
    auto* animator = entity().GetComponent<engine::Animator>();
    if (!animator) return;
    // The Ref keeps an event that arrives after this component's end from reaching a dead object.
    engine::Ref<ActiveTutorialPlaySound> self(this);
    listener_ = animator->AddEventListener([self](const engine::AnimationEvent& e) {
        ActiveTutorialPlaySound* sound = self.get();
        if (!sound) return;
        if (e.name == kCheckEvent) sound->ActiveTutorialAddCheckPlaySound();
        else if (e.name == kCrossEvent) sound->ActiveTutorialAddCrossPlaySound();
    });
}

void ActiveTutorialPlaySound::OnDestroy() {
    // A zero listener means that OnCreate found no Animator, so there is nothing to remove.
    if (auto* animator = entity().GetComponent<engine::Animator>(); animator && listener_)
        animator->RemoveEventListener(listener_);
    listener_ = 0;
}

void ActiveTutorialPlaySound::ActiveTutorialAddCheckPlaySound() {
    AudioManager::PlaySound(SoundIds::kActiveTutorialDialogCheckDone);
}

void ActiveTutorialPlaySound::ActiveTutorialAddCrossPlaySound() { AudioManager::PlaySound(SoundIds::kBtnClickSound); }
