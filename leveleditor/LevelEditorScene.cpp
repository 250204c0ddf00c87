#include "leveleditor/LevelEditorScene.hpp"

#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorLoadLevel.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorPointerDrag.hpp"

namespace LevelEditorScene {

namespace {
LevelEditorLogic* Current() { return Utils::GetScreenController<LevelEditorLogic>(ScreenNames::kLevelEditorScreenTag); }
} // namespace

void Build() {
    auto& cam = engine::Entity::Create(ScreenNames::kScreenRootName);
    cam.SetTag(ScreenNames::kLevelEditorScreenTag);
    auto& logic = cam.AddComponent<LevelEditorLogic>();
    cam.AddComponent<LevelEditorLoadLevel>();
    cam.AddComponent<LevelEditorPointerDrag>();
    auto& content = engine::Entity::Create("ContentObj", &cam);
    content.AddComponent<LevelEditorCreateField>();
    auto& openSpace = engine::Entity::Create("OpenSpaceContentObj", &cam);
    openSpace.SetTag("OpenSpaceLevel");
    openSpace.AddComponent<LevelEditorCreateField>();
    logic.ContentObj = &content;
    logic.openSpaceContentObj = &openSpace;
    logic.contentObj = &content;
    auto panel = [&cam](const char* name) {
        auto& p = engine::Entity::Create(name, &cam);
        p.SetActive(false);
        return &p;
    };
    logic.OpenSpaceLevelPanelObj = panel("OpenSpaceLevelPanel");
    logic.BorderBtnPanelObj = panel("BorderBtnPanel");
    logic.PlanetBtnPanelObj = panel("PlanetBtnPanel");
    logic.BtnPlanetTemplatePanelObj = panel("BtnPlanetTemplatePanel");
    logic.AllBtnPanelObj = panel("AllBtnPanel");
    logic.AsteroidBtnPanelObj = panel("AsteroidBtnPanel");
    logic.lvlEditChangePanelObj = panel("LvlEditChangePanel");
    logic.lvlEditChangePanelContentObj = &engine::Entity::Create("Content", logic.lvlEditChangePanelObj);
    logic.ChangeparamDlgObj = panel("ChangeParamDialog");
}

void RegisterHooks() {
    FadeManager::RegisterScreenHooks(
        ScreenNames::kLevelEditorScreenTag,
        [] {
            if (auto* s = Current()) s->FadeOut();
        },
        [] {
            if (auto* s = Current()) s->FadeIn();
        });
}

} // namespace LevelEditorScene
