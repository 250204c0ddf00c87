#pragma once

#include "core/ui/PanelAnimation.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>

namespace engine {
class Canvas;
class Entity;
} // namespace engine

/// The HUD's options button: opens and closes a small panel with the sound and music
/// switches and raises the panel above the HUD while it is open. Needs an animator and a
/// canvas on its own object; the open and close clips end with the event
/// "IsTransformCompleteCallback".
class OptionsPanelLogic : public engine::Component {
public:
    /// What the options button needs from the screen it sits on; the screens above core
    /// register theirs by screen-root tag.
    struct ScreenHooks {
        /// Removes the screen's hand-pointer hints.
        std::function<void()> cancelAllAdviser;
        /// The map's energy and coins panels' canvases (null when the screen has none).
        std::function<engine::Canvas*()> energyPanelCanvas;
        std::function<engine::Canvas*()> coinsPanelCanvas;
    };
    static void RegisterScreenHooks(const std::string& screenTag, ScreenHooks hooks);

    static inline const std::string kOpenAnim = "OptionsPanelOpenAnim";
    static inline const std::string kCloseAnim = "OptionsPanelCloseAnim";
    static inline const std::string kTransformCompleteEvent = "IsTransformCompleteCallback";

    bool isPanelOpen = false;
    bool isPanelTransform = false;
    PanelAnimation panelAnim;
    engine::Ref<engine::Entity> MusicBtnObj;
    engine::Ref<engine::Entity> SoundBtnObj;
    /// The panel; fades through its CommonDialog.
    engine::Ref<engine::Entity> OptionDialogObj;
    std::string MusicOnBtnSprite, MusicOffBtnSprite;
    std::string SoundOnBtnSprite, SoundOffBtnSprite;

    /// Takes the animator of its own object and listens for the animations' end event.
    void OnCreate() override;
    void OnDestroy() override;

    /// Opens or closes the panel; ignored while an open or close animation runs.
    void OptionsBtnClickHandler();
    /// End of the open or close animation: clicks count again.
    void IsTransformCompleteCallback();
    /// The switch buttons' pictures follow the saved "soundOn" and "musicOn".
    void UpdateAudioBtnState();
    /// Flips and applies the sound switch.
    void SoundBtnClickHandler();
    /// Flips and applies the music switch.
    void MusicBtnClickHandler();
    void InfoBtnClickHandler() {}

private:
    void PlayPanelAnim(const std::string& state);
};
