#include "leveleditor/LevelEditorLoadLevel.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/data/Utils.hpp"
#include "engine/Object.hpp"

namespace {
// The newest editor's loader; a reloaded editor scene wakes before the old one is destroyed.
engine::Ref<LevelEditorLoadLevel> active;
} // namespace

void LevelEditorLoadLevel::OnCreate() {
    active = this;
    Utils::SetLevelDataSource(ScreenNames::kLevelEditorScreenTag, []() -> const engine::Json* {
        auto* loader = active.get();
        return loader ? &loader->LevelData : nullptr;
    });
}

void LevelEditorLoadLevel::OnDestroy() {
    if (active.get() == this) active.reset();
}

bool LevelEditorLoadLevel::LoadLevel(const std::string& levelName, const std::string& lvlPostfix) {
    engine::Json level = ResourceManager::LoadLevel(levelName, lvlPostfix);
    if (level.empty()) return false;
    LevelData = std::move(level);
    return true;
}
