#include "core/hud/OptionsPanel.hpp"

#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Entity.hpp"

namespace {

engine::Json& Options() { return SaveJson::ObjectIn(UserDataManager::UserData, "options"); }

void Flip(const char* key) {
    engine::Json& o = Options();
    o[key] = !SaveJson::Bool(SaveJson::Get(o, key));
}

bool Saved(const char* key) {
    return SaveJson::Bool(SaveJson::Get(SaveJson::Get(UserDataManager::UserData, "options"), key));
}

void Show(engine::Entity* obj, bool on) {
    if (obj) obj->SetActive(on);
}

} // namespace

void OptionsPanel::Start() {
    const bool musicOn = Saved("musicOn");
    const bool soundOn = Saved("soundOn");
    Show(MusicBtn.get(), musicOn);
    Show(MusicOffBtn.get(), !musicOn);
    Show(SoundBtn.get(), soundOn);
    Show(SoundOffBtn.get(), !soundOn);
}

void OptionsPanel::MusicBtnClick() { Flip("musicOn"); }

void OptionsPanel::SoundBtnClick() { Flip("soundOn"); }
