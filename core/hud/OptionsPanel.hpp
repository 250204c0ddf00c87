#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class Entity;
}

/// A plain switch panel: shows the on or off face of the sound and music switches and flips
/// the saved values. The playing audio follows them when they are next applied (next start).
class OptionsPanel : public engine::Component {
public:
    engine::Ref<engine::Entity> MusicBtn, MusicOffBtn, SoundBtn, SoundOffBtn;

    /// Shows the faces that match the saved "musicOn" and "soundOn".
    void Start() override;
    /// Flips "options"."musicOn" in the save; the faces stay as they are.
    void MusicBtnClick();
    /// Flips "options"."soundOn" in the save; the faces stay as they are.
    void SoundBtnClick();
};
