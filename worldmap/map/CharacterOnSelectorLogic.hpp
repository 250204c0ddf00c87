#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <string>

namespace engine {
class Entity;
class FadeGroup;
class Image;
class Text;
} // namespace engine
class SelectorsScreen;
class SetLocalizationText;

/// The small character that strolls the world map with a speech bubble and hands out a coin
/// or a life on a tap, a limited number of times, and one coin a day beyond them.
class CharacterOnSelectorLogic : public engine::Component {
public:
    enum class State { Init = 0, Opening = 1, Open = 2, Closing = 3, Close = 4, Move = 5 };

    static inline const std::string kSpeechSpritePath = "UI/Selectors/SelectorCharacter/";
    static inline const std::string kTapMeKey = "tapMeLbl";
    static inline const std::string kComeTomorrowKey = "comeTomorrow";
    /// Half width of the band around the map's centre line every walk ends in.
    static constexpr float kWalkBand = 200.f;
    static constexpr float kMinWalk = 150.f;
    static constexpr float kMaxWalk = 400.f;

    engine::Ref<SelectorsScreen> _link;
    engine::Ref<engine::Entity> SpeechBubbleObj;
    engine::Ref<engine::Entity> SpeechImg;
    engine::Ref<engine::Text> textLbl;
    engine::Ref<SetLocalizationText> setLocalizationText;
    /// The mirrors of the character's and the bubble's pictures.
    engine::Ref<engine::Image> characterFlip;
    engine::Ref<engine::Image> speechBubbleFlip;
    float moveSpeed = 50.f;
    engine::Vec3 finishPos{};
    bool closeBubble = false;
    State characterState = State::Init;
    State speechState = State::Init;
    float curSpeechIndex = 0.f;
    float startMultiply = 0.f;
    float showSpeechDelay = 1.f;
    float minOpenSpeechDelay = 5.f;
    float maxOpenSpeechDelay = 10.5f;
    float openNextSpeechDelay = 1.5f;
    float showCharacterDelay = 0.f;
    float minStartMoveDelay = 0.f;
    float maxStartMoveDelay = 2.5f;
    engine::Json SpeechSetting = DefaultSpeechSetting();
    /// How far above the road the object's position stands, so the feet are on the road.
    float roadOffset = 0.f;
    /// Where the player's taps on the character land: an object kept on the character but
    /// placed under the map's buttons, so a button the character walks over keeps its taps.
    /// None: the character's own rect takes them.
    engine::Ref<engine::Entity> tapArea;
    /// How far below the top of the screen the bubble's top must stay (the HUD's depth); the
    /// bubble comes down beside the character near the top. 0: no limit.
    float bubbleTopMargin = 0.f;

    /// The seven pictures "speech_icon_01" … "speech_icon_07".
    static engine::Json DefaultSpeechSetting();

    void OnCreate() override;
    void Start() override;
    void Update() override;
    void AfterUpdate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    void CharacterOnSelectorClickHandler();
    void CharacterSetState(State value);
    void SpeechSetState(State value);
    void CharacterShow();
    void CharacterStartMove();
    void SpeechBubbleOpening();
    void SpeechBubbleClosingWithDelay();
    void SpeechBubbleOpenNextWithDelay();
    void CharacterObjSetLeftPosition();
    void CharacterObjSetRightPosition();
    float GetRandomSpeechIndex();
    float GetRandomDeltaPos();
    /// Picks the next walk's target and faces it.
    void CharacterGetNewFinalPosition();
    /// Picks the bubble's next picture (or the "tap me" text).
    void SpeechBubbleSetNewSpeechIcon();
    /// Puts the character on the map's road under it (the path through the live buttons),
    /// its head clear of the buttons; nothing without a map. The tap area follows.
    void StandOnRoad();

private:
    engine::Routine CoroutineCharacterShow();
    engine::Routine CoroutineCharacterStartMove();
    engine::Routine CoroutineSpeechBubbleOpening();
    engine::Routine CoroutineSpeechBubbleClosingWithDelay();
    engine::Routine CoroutineSpeechBubbleOpenNextWithDelay();
    engine::FadeGroup* CharacterGroup();
    engine::FadeGroup* BubbleGroup();
    void ShowText(const std::string& key);
    void ShowPicture(const std::string& sprite);
    void DropGift(bool life);
    void KeepBubbleUnderTheTop(float scale);
    float bubbleRestY_ = 0.f;
    bool bubbleRestKept_ = false;
};
