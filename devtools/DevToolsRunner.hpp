#pragma once

#include "engine/Component.hpp"
#include "engine/Routine.hpp"

#include <functional>
#include <string>
#include <vector>

/// The batches that lead through the level editor, one level after the other: the re-save of
/// every level through the editor's writer and the preview strips of every level. Lives on its
/// own object across scenes; made on first use.
class DevToolsRunner : public engine::Component {
public:
    static inline DevToolsRunner* instance = nullptr;
    /// The runner, made on first use.
    static DevToolsRunner& Get();

    /// How long a level-editor scene may take to come up before the batch gives the level up.
    static constexpr float kSceneTimeoutSeconds = 30.f;

    /// Where the re-save writes; empty: the project's level folder (DevToolsHooks::LevelFolder).
    std::string resaveFolder;
    /// What the last batch did: files written, problems met; `finished` once it has ended.
    std::vector<std::string> written;
    std::vector<std::string> errors;
    /// Files the re-save leaves alone (checkpoint levels, which the editor cannot open).
    std::vector<std::string> skipped;
    /// The sheets the preview batch wrote: name and the level of each strip, left to right.
    struct Sheet {
        std::string name;
        std::vector<int> levels;
    };
    std::vector<Sheet> sheets;
    bool running = false;
    bool finished = false;
    /// Called once a batch has ended (the command-line tools quit there).
    std::function<void()> onFinished;
    /// Switch to the map at the end (the cheats panel's batches; the command line stays).
    bool returnToMap = true;

    void OnCreate() override;
    void OnDestroy() override;

    /// Re-saves every level of the project through the editor.
    void ReSaveAllLevelClickHandler();
    /// The preview sheets of every level, ten levels a sheet.
    void TakeScreenShotAllLevel();
    /// A full-screen capture of the current screen written as its own sheet.
    void TakeScreenShot();

    engine::Routine CoroutineResaveAllLevel();
    engine::Routine CoroutineMakeScreenshotAllLevels();
    engine::Routine CoroutineMakeScreenshot();

    /// The sheet name of sheet g: "lvl_" 10g-10 "-" 10g, three digits each.
    static std::string SheetName(int sheet);

private:
    void Begin();
    void End();
    /// Creates the try of a level, switches to the editor scene and waits until it is up (or
    /// the time-out has passed).
    engine::Routine OpenInEditor(int levelIndex);
};
