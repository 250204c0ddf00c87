#pragma once

#include "engine/Json.hpp"

#include <functional>
#include <optional>
#include <string>

/// Where the developer tools reach the level editor, which stands beside them: app/ fills
/// these when it assembles a build with the tools. Empty hooks make the tools that need them
/// report that they cannot run here.
struct DevToolsHooks {
    /// Opens the level editor on the running try, or on the map's current level without one.
    std::function<void()> openLevelEditor;
    /// The level file as the open editor would write it now, and in `fileName` the name of the
    /// file it opened ("lvl_003_tutorial"); nullopt (with the reason) when no editor is open
    /// or it refuses.
    std::function<std::optional<engine::Json>(std::string& fileName, std::string& error)> buildEditorLevelFile;
    /// Makes the editor read levels from this folder only, never an app-data copy; an empty
    /// folder puts the usual reading back.
    std::function<void(const std::string& folder)> editorReadsFrom;
    /// Shows or hides the level-name label of the editor's home-planet row.
    std::function<void(bool visible)> showEditorLevelName;
    /// The project's level folder (a development checkout's data/Levels); empty: the data
    /// folder's "Levels".
    std::string projectLevelFolder;

    static DevToolsHooks& Get();
    static void Reset();
    /// The folder the level tools read and rewrite.
    static std::string LevelFolder();
};
