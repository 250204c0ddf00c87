#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <string>

namespace engine {
class Entity;
}
class SetLocalizationText;

/// The tutorial's talking character: types a localized text into the active speech bubble and
/// shows the bubble's "next" arrow once the text is out.
class TutorialCharacterLogic : public engine::Component {
public:
    engine::Ref<engine::Entity> BigSpeechBubbleObj, BigSpeechBubbleText, BigSpeechBubbleNextArrowObj;
    engine::Ref<engine::Entity> MiddleSpeechBubbleObj, MiddleSpeechBubbleText, MiddleSpeechBubbleNextArrowObj;
    /// The arrow of the bubble that typed last.
    engine::Ref<engine::Entity> curNextArrowObj;

    /// Types the key's text into the active bubble; no key clears it.
    void ShowSpeechBubble(const std::string& textId = {});
    void SpeechBubbleTypingTextFinishCallback();
    bool IsSpeechBubbleTextTyping() const;
    /// The typing stops; the next typing step shows the whole text.
    void FinishTypingText();
    /// The text element of the active bubble.
    SetLocalizationText* ActiveText() const;
};
