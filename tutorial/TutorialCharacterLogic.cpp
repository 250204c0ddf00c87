/*
 * Types tutorial text into one of two speech bubbles and shows that bubble's arrow when the typing
 * ends. The big bubble is used while its object is active, otherwise the middle one, so the bubble
 * must be chosen before ShowSpeechBubble is called.
 */
#include "tutorial/TutorialCharacterLogic.hpp"

#include "core/texts/SetLocalizationText.hpp"

#include "engine/Entity.hpp"

SetLocalizationText* TutorialCharacterLogic::ActiveText() const {
    engine::Entity* big = BigSpeechBubbleObj.get();
    engine::Entity* text = big && big->isActive() ? BigSpeechBubbleText.get() : MiddleSpeechBubbleText.get();
    return text ? text->GetComponent<SetLocalizationText>() : nullptr;
}

void TutorialCharacterLogic::ShowSpeechBubble(const std::string& textId) {
    engine::Entity* big = BigSpeechBubbleObj.get();
    // Remembered here so that the finish callback lights the arrow of the bubble that was typing,
    // even if the active bubble has changed since.
    curNextArrowObj = big && big->isActive() ? BigSpeechBubbleNextArrowObj : MiddleSpeechBubbleNextArrowObj;
    if (engine::Entity* arrow = curNextArrowObj.get()) arrow->SetActive(false);
    SetLocalizationText* text = ActiveText();
    if (!text) return;
    if (textId.empty()) {
        text->isTextTypingActive = false;
        text->Cleartext();
        return;
    }
    text->isTextTyping = true;
    text->startDelay = 0.f;
    engine::Ref<TutorialCharacterLogic> self(this);
    // Set before the new text, so the callback is in place when typing starts.
    text->SetTypingFinishCallback([self] {
        if (TutorialCharacterLogic* c = self.get()) c->SpeechBubbleTypingTextFinishCallback();
    });
    text->SetNewLocalizationText({textId});
}

void TutorialCharacterLogic::SpeechBubbleTypingTextFinishCallback() {
    if (engine::Entity* arrow = curNextArrowObj.get()) arrow->SetActive(true);
}

bool TutorialCharacterLogic::IsSpeechBubbleTextTyping() const {
    const SetLocalizationText* text = ActiveText();
    return text && text->isTextTypingActive;
}

void TutorialCharacterLogic::FinishTypingText() {
    if (SetLocalizationText* text = ActiveText()) text->isTextTypingActive = false;
}
