#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class Entity;
}

/// A plain switch panel: the on and off faces of the sound and music switches, each showing
/// exactly while the saved switch is in its state. A press switches the saved value and the
/// playing audio at once and turns the face over.
class OptionsPanel : public engine::Component {
public:
    engine::Ref<engine::Entity> MusicBtn, MusicOffBtn, SoundBtn, SoundOffBtn;

    /// Shows the faces that match the saved "musicOn" and "soundOn".
    void Start() override;
    /// Switches the music ("options"."musicOn" and the listener) and shows its new face.
    void MusicBtnClick();
    /// Switches the sounds ("options"."soundOn" and the sound player) and shows its new face.
    void SoundBtnClick();
    /// Shows each switch's face for its saved value.
    void UpdateFaces();
};
