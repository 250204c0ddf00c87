/*
 * Turns a level name into a current try and fades to the editor. Open relies on PrepareTry, which
 * has LevelIndexOf check the name before it writes the selectors data and initialises the game
 * data, so a refused name changes neither and starts no fade.
 */
#include "app/EditorLaunch.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/save/WorldTables.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Log.hpp"
#include "level/format/LevelFileReader.hpp"

namespace EditorLaunch {

int LevelIndexOf(const std::string& levelName) {
    const int index = Utils::GetLevelIndexByName(levelName);
    // The index is turned back into a name and compared, so only the exact spelling passes: if
    // "lvl_5" gave 5 and 5 gives "lvl_005", the result is 0.
    if (index < 1 || Utils::GetLevelNameByIndex(index) != levelName) return 0;
    return ResourceManager::LoadLevel(levelName).empty() ? 0 : index;
}

bool PrepareTry(const std::string& levelName) {
    const int index = LevelIndexOf(levelName);
    if (index == 0) {
        engine::Log::Error("--edit: \"" + levelName + "\" names no level (lvl_NNN)");
        return false;
    }
    // Reading level[0] below relies on LevelIndexOf having refused an empty level.
    const engine::Json level = ResourceManager::LoadLevel(levelName);
    const std::string type = LevelFileReader::Text(level[0], "level_type", "Level");
    UserDataManager::GetSelectorsUserData()["currentLevel"] = {{"lvlTag", type},
                                                               {"isRestart", false},
                                                               {"passthroughIndex", index},
                                                               {"selBtnIndex", WorldTables::ButtonByLevel(index)}};
    UserDataManager::InitializeGameUserData(index);
    return true;
}

bool Open(const std::string& levelName) {
    if (!PrepareTry(levelName)) return false;
    FadeManager::FadeToScene(ScreenNames::kLevelEditorScene);
    return true;
}

} // namespace EditorLaunch
