#pragma once

#include "core/ui/PanelAnimation.hpp"
#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <string>

class GameScreen;

/// The level's pause panel: the pause button slides it open and pauses the field, the panel's
/// resume button slides it shut and resumes the field; inside, the sound and music switches
/// and the exit question. Needs an animator on its own object whose open and close clips end
/// with the event "IsPanelTransformComplete", and a canvas whose order lifts the open panel.
class PausePanelLogic : public engine::Component {
public:
    static inline const std::string kOpenAnim = "PausePanelOpenAnim";
    static inline const std::string kCloseAnim = "PausePanelCloseAnim";
    static inline const std::string kTransformCompleteEvent = "IsPanelTransformComplete";
    static constexpr int kClosedSortingOrder = 4;
    static constexpr int kOpenSortingOrder = 18;
    /// The panel's button that opens the level screen's diary.
    static inline const std::string kDiaryButtonName = "DiaryBtn";
    /// How dark the paused field behind the open panel is.
    static constexpr float kDimAlpha = 0.55f;
    static constexpr float kDialogShowSpeed = 8.f;
    static constexpr float kDialogHideSpeed = 5.f;
    static constexpr float kAnimLength = 0.25f;

    // Localization keys of the panel's texts.
    static inline const std::string kTitleKey = "pauseDialogTitleLbl";

    bool isPanelOpen = false;
    bool isPanelTransform = false; ///< an open or close animation runs; presses are ignored
    /// The next press opens or closes without touching the field state (the respawn dialog
    /// closing the panel over a paused field).
    bool isInstanceClose = false;
    PanelAnimation panelAnim;
    engine::Ref<engine::Entity> MusicBtnObj, SoundBtnObj;
    std::string MusicOnBtnSprite = "icon_music_on", MusicOffBtnSprite = "icon_music_off";
    std::string SoundOnBtnSprite = "icon_sound_on", SoundOffBtnSprite = "icon_sound_off";
    /// The dialog inside the panel; fades through its CommonDialog.
    engine::Ref<engine::Entity> PauseDialogObj;

    /// Builds the panel (closed) under `parent`; its exit button opens the screen's exit question.
    static PausePanelLogic& Create(engine::Entity& parent, GameScreen& screen);

    /// Takes the animator of its own object and listens for the clips' end event.
    void OnCreate() override;
    void OnDestroy() override;

    /// Opens or closes the panel; ignored while an animation runs.
    void PauseBtnClickHandler();
    /// End of the open or close animation: the panel's state flips, presses count again.
    void IsPanelTransformComplete();
    void UpdateAudioBtnState();
    void SoundBtnClickHandler();
    void MusicBtnClickHandler();

private:
    void PlayPanelAnim(const std::string& state);
    void SetSortingOrder(int order);
};
