/*
 * Fills the DevToolsHooks callbacks and registers four scenes with builders that add tool
 * components to the screen root. Each wrapped builder runs the builder it was given first, then
 * finds the finished root and decorates it. The editor hooks look up the open editor or the home
 * row at each call and keep no pointer, so they need no update when the scene changes.
 */
#include "app/DevToolsWiring.hpp"

#include "app/EditorLaunch.hpp"
#include "devtools/CaptureScreenShots.hpp"
#include "devtools/CheatsSystem.hpp"
#include "devtools/DevToolsHooks.hpp"
#include "leveleditor/LevelEditorLoadLevel.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"
#include "leveleditor/LevelEditorScene.hpp"

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreScenes.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Entity.hpp"
#include "engine/Transform.hpp"
#include "engine/SceneManager.hpp"
#include "level/screen/GameScene.hpp"
#include "worldmap/map/WorldMapScene.hpp"

#include <functional>

namespace DevToolsWiring {
namespace {

LevelEditorLogic* CurrentEditor() {
    return Utils::GetScreenController<LevelEditorLogic>(ScreenNames::kLevelEditorScreenTag);
}

// A scene builder followed by the tools' pieces on its screen root.
void RegisterDecorated(const std::string& scene, std::function<void()> build, bool withCheats) {
    // The lambda holds its own copies of build and withCheats, because it runs when the scene is
    // built, after this call has returned.
    engine::SceneManager::Register(FadeManager::sceneName.at(scene), scene, [build, withCheats] {
        build();
        // The root can be looked up only after build() has made it. Without one the scene stays as
        // built, with no tools.
        engine::Entity* root = Utils::GetCurrentScreenObj();
        if (!root) return;
        auto& capture = root->AddComponent<CaptureScreenShots>();
        if (withCheats) capture.hideObj.emplace_back(&CheatsSystem::AddOpener(*root).entity());
        // Only a root carrying LevelEditorLogic gets these three objects; on other screens they
        // keep their defaults.
        if (auto* editor = root->GetComponent<LevelEditorLogic>()) {
            capture.contentObj = editor->ContentObj;
            capture.backObj = root->FindChild("Background");
            capture.UICntObj = root->FindChild("TopBar");
        }
    });
}

} // namespace

void Install() {
    auto& hooks = DevToolsHooks::Get();
    hooks.openLevelEditor = [] {
        // The editor works on a try: the running one, or one of the map's current level.
        if (UserDataManager::GetCurrentLevelIndex() > 0) {
            // A running try already has its state, so the fade alone is enough here; otherwise
            // EditorLaunch::Open sets up a try first.
            FadeManager::FadeToScene(ScreenNames::kLevelEditorScene);
            return;
        }
        const int last = UserDataManager::GetLastActiveLevelIndex();
        // With no last active level (0 or less) level 1 is opened.
        EditorLaunch::Open(Utils::GetLevelNameByIndex(last > 0 ? last : 1));
    };
    hooks.buildEditorLevelFile = [](std::string& fileName, std::string& error) -> std::optional<engine::Json> {
        LevelEditorLogic* editor = CurrentEditor();
        if (!editor) {
            error = "no level editor is open";
            return std::nullopt;
        }
        // The name is set before the level is built, so it can be filled even when the result is
        // empty. Without a loader it stays as the caller passed it.
        if (auto* loader = editor->Loader()) fileName = loader->levelName + loader->lvlPostfix;
        auto doc = editor->BuildLevelFile();
        // The fallback text ensures that a refusal never comes back with an empty error.
        if (!doc) error = editor->errorText.empty() ? "the editor refused the level" : editor->errorText;
        return doc;
    };
    hooks.editorReadsFrom = [](const std::string& folder) { LevelEditorLoadLevel::levelFolderOnly = folder; };
    hooks.showEditorLevelName = [](bool visible) {
        // The home row carries the level's name: the object tagged "HomePlanet" or its parent.
        engine::Entity* home = engine::Entity::FindWithTag("HomePlanet");
        auto* logic = home ? home->GetComponent<LevelEditorPlanetTemplateLogic>() : nullptr;
        if (!logic && home && home->transform().parent())
            logic = home->transform().parent()->entity().GetComponent<LevelEditorPlanetTemplateLogic>();
        if (logic) logic->ActiveLevelNameObject(visible);
    };

    RegisterDecorated(ScreenNames::kMainScene, CoreScenes::BuildMainScene, true);
    RegisterDecorated(ScreenNames::kSelectorScene, WorldMapScene::Build, true);
    RegisterDecorated(ScreenNames::kGameScene, GameScene::Build, true);
    RegisterDecorated(ScreenNames::kLevelEditorScene, LevelEditorScene::Build, false);
}

} // namespace DevToolsWiring
