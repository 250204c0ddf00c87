#include "leveleditor/LevelEditorScene.hpp"

#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "leveleditor/LevelEditorLoadLevel.hpp"
#include "leveleditor/LevelEditorLogic.hpp"

namespace LevelEditorScene {

namespace {
LevelEditorLogic* Current() { return Utils::GetScreenController<LevelEditorLogic>(ScreenNames::kLevelEditorScreenTag); }
} // namespace

void Build() {
    auto& cam = engine::Entity::Create(ScreenNames::kScreenRootName);
    cam.SetTag(ScreenNames::kLevelEditorScreenTag);
    cam.AddComponent<LevelEditorLogic>();
    cam.AddComponent<LevelEditorLoadLevel>();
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
