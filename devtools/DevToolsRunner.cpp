#include "devtools/DevToolsRunner.hpp"

#include "devtools/CaptureScreenShots.hpp"
#include "devtools/CaptureSheet.hpp"
#include "devtools/DevToolsHooks.hpp"
#include "devtools/LevelFileTools.hpp"

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/SceneManager.hpp"

#include <cstdio>

using engine::Json;

namespace {

// The editor scene is up once the switch has uncovered it; the batch waits for that, not for
// a fixed time, so a slow machine cannot make it capture or save a half-built scene.
bool DevToolsRunnerEditorLoaded() {
    return engine::SceneManager::activeSceneName() == ScreenNames::kLevelEditorScene &&
           !engine::SceneManager::loading() && (!FadeManager::instance || !FadeManager::instance->IsSwitching()) &&
           Utils::GetScreenObjWithTag(ScreenNames::kLevelEditorScreenTag) != nullptr;
}

} // namespace

DevToolsRunner& DevToolsRunner::Get() {
    if (!instance) {
        auto& obj = engine::Entity::Create("DevToolsRunner");
        obj.KeepAcrossScenes();
        obj.AddComponent<DevToolsRunner>();
    }
    return *instance;
}

void DevToolsRunner::OnCreate() {
    if (!instance) instance = this;
}

void DevToolsRunner::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::string DevToolsRunner::SheetName(int sheet) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "lvl_%03d-%03d", 10 * sheet - 10, 10 * sheet);
    return buf;
}

void DevToolsRunner::Begin() {
    written.clear();
    skipped.clear();
    sheets.clear();
    errors.clear();
    running = true;
    finished = false;
}

void DevToolsRunner::End() {
    running = false;
    finished = true;
    if (returnToMap) FadeManager::FadeToScene(ScreenNames::kSelectorScene);
    if (onFinished) onFinished();
}

engine::Routine DevToolsRunner::OpenInEditor(int levelIndex) {
    UserDataManager::InitializeGameUserData(levelIndex);
    FadeManager::FadeToScene(ScreenNames::kLevelEditorScene);
    float waited = 0;
    while (!DevToolsRunnerEditorLoaded() && waited < kSceneTimeoutSeconds) {
        co_await engine::WaitRealSeconds(0.05f);
        waited += 0.05f;
    }
    // One step more, so the editor has laid out its rows.
    co_await engine::WaitPhysicsStep{};
}

void DevToolsRunner::ReSaveAllLevelClickHandler() {
    if (running) return;
    StartRoutine("CoroutineResaveAllLevel", CoroutineResaveAllLevel());
}

void DevToolsRunner::TakeScreenShotAllLevel() {
    if (running) return;
    StartRoutine("CoroutineMakeScreenshotAllLevels", CoroutineMakeScreenshotAllLevels());
}

void DevToolsRunner::TakeScreenShot() { StartRoutine("CoroutineMakeScreenshot", CoroutineMakeScreenshot()); }

engine::Routine DevToolsRunner::CoroutineResaveAllLevel() {
    Begin();
    auto& hooks = DevToolsHooks::Get();
    const std::string levels = DevToolsHooks::LevelFolder();
    const std::string out = resaveFolder.empty() ? levels : resaveFolder;
    // The editor reads the project's files, never an app-data copy, so a local edit or a
    // download cannot end up in the project.
    if (hooks.editorReadsFrom) hooks.editorReadsFrom(levels);
    for (const std::string& name : LevelFileTools::ListLevelFiles(levels, {})) {
        const int index = Utils::GetLevelIndexByName(name);
        // The editor opens a level by its number, so a postfixed file (the tutorial copy)
        // would be written with its plain level's rows; it is left alone.
        if (index < 1 || LevelFileTools::LevelFileName(index) != name) continue;
        // Checkpoint levels are drawn from the sector templates; the editor has none to open.
        std::string readError;
        auto source = LevelFileTools::ReadLevelFile(levels, name, readError);
        if (source && (*source)[0].contains("level_type") && (*source)[0]["level_type"] == "CheckPointLevel") {
            skipped.push_back(name + ".json");
            continue;
        }
        co_await OpenInEditor(index);
        std::string error, opened;
        std::optional<engine::Json> doc;
        if (!DevToolsRunnerEditorLoaded()) error = "the level editor did not come up";
        else if (!hooks.buildEditorLevelFile) error = "no level editor in this build";
        else doc = hooks.buildEditorLevelFile(opened, error);
        // The editor may open another file for the number (the tutorial copy of a level
        // while its tutorial runs); its rows must not be written under this name.
        if (doc && opened != name) {
            error = "the editor opened " + opened + " for it";
            doc.reset();
        }
        if (doc && LevelFileTools::WriteLevelToFile(out, name + ".json", *doc, error)) {
            written.push_back(name + ".json");
        } else {
            engine::Log::Error("re-save: " + name + ": " + error + "; left as it was");
            errors.push_back(name + ": " + error);
        }
        UserDataManager::ClearGameUserData();
    }
    if (hooks.editorReadsFrom) hooks.editorReadsFrom("");
    End();
}

engine::Routine DevToolsRunner::CoroutineMakeScreenshotAllLevels() {
    Begin();
    auto& hooks = DevToolsHooks::Get();
    if (hooks.editorReadsFrom) hooks.editorReadsFrom(DevToolsHooks::LevelFolder());
    CaptureSheet::Reset();
    // Sorted by number, so every sheet holds its own ten levels whatever the listing order.
    std::vector<std::pair<int, std::string>> levels;
    for (const std::string& name :
         LevelFileTools::ListLevelFiles(DevToolsHooks::LevelFolder(), {"sel_06", "_tutorial"}))
        levels.emplace_back(Utils::GetLevelIndexByName(name), name);
    std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int sheet = 1;
    std::vector<int> onSheet;
    auto closeSheet = [this, &sheet, &onSheet] {
        // Empty sheets (a ten without levels, or only open-space ones) are not written.
        if (!CaptureSheet::imageList.empty()) {
            const std::string sheetName = SheetName(sheet);
            if (CaptureSheet::SaveResumeImg(sheetName)) {
                written.push_back(sheetName + ".png");
                sheets.push_back({sheetName, onSheet});
            } else {
                errors.push_back("cannot write " + sheetName);
            }
        }
        CaptureSheet::Reset();
        onSheet.clear();
    };
    for (const auto& [index, name] : levels) {
        // A sheet closes when the next level belongs to a later ten.
        while (index >= 10 * sheet) {
            closeSheet();
            ++sheet;
        }
        if (index < 1) {
            errors.push_back(name + ": no level number");
            continue;
        }
        co_await OpenInEditor(index);
        engine::Entity* root = Utils::GetScreenObjWithTag(ScreenNames::kLevelEditorScreenTag);
        engine::Ref<CaptureScreenShots> capture = root ? root->GetComponent<CaptureScreenShots>() : nullptr;
        if (!capture) {
            errors.push_back(name + ": the level editor did not come up with its capture");
            UserDataManager::ClearGameUserData();
            continue;
        }
        const int before = capture->stripsCaptured;
        capture->CaptureScreenShotsApplyClickHandler();
        while (capture && capture->capturing()) co_await engine::WaitPhysicsStep{};
        if (capture && capture->stripsCaptured > before) onSheet.push_back(index);
        else if (!Utils::isOpenSpaceLevel()) errors.push_back(name + ": no strip was captured");
        UserDataManager::ClearGameUserData();
    }
    closeSheet();
    CaptureSheet::Reset();
    if (hooks.editorReadsFrom) hooks.editorReadsFrom("");
    End();
}

engine::Routine DevToolsRunner::CoroutineMakeScreenshot() {
    engine::Entity* root = Utils::GetCurrentScreenObj();
    engine::Ref<CaptureScreenShots> capture = root ? root->GetComponent<CaptureScreenShots>() : nullptr;
    if (!capture) {
        engine::Log::Error("capture: this screen has no capture");
        co_return;
    }
    capture->CaptureScreenShotsClickHandler();
    co_await engine::WaitRealSeconds(0.1f);
    const std::string name = CaptureSheet::SaveResumeScreenImg();
    if (!name.empty()) written.push_back(name + ".png");
}
