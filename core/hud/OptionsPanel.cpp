#include "core/hud/OptionsPanel.hpp"

#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Entity.hpp"

namespace {

bool OptionsPanelSaved(const char* key) {
    return SaveJson::Bool(SaveJson::Get(SaveJson::Get(UserDataManager::UserData, "options"), key));
}

void OptionsPanelShow(engine::Entity* obj, bool on) {
    if (obj && obj->isActive() != on) obj->SetActive(on);
}

} // namespace

void OptionsPanel::Start() { UpdateFaces(); }

void OptionsPanel::UpdateFaces() {
    const bool musicOn = OptionsPanelSaved("musicOn");
    const bool soundOn = OptionsPanelSaved("soundOn");
    OptionsPanelShow(MusicBtn.get(), musicOn);
    OptionsPanelShow(MusicOffBtn.get(), !musicOn);
    OptionsPanelShow(SoundBtn.get(), soundOn);
    OptionsPanelShow(SoundOffBtn.get(), !soundOn);
}

// A switch that only flipped the save left its face and the audio showing the old state until
// the next start; the player pressed again and undid the change.
void OptionsPanel::MusicBtnClick() {
    UserDataManager::ChangeMusicState();
    UpdateFaces();
}

void OptionsPanel::SoundBtnClick() {
    UserDataManager::ChangeSoundState();
    UpdateFaces();
}
