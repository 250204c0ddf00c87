#pragma once

#include <string>

/// Opening the level editor from the command line (`orbitrun --edit lvl_005`): a try of that
/// level is set up as the map sets one up, so the editor's Back plays the edited level.
namespace EditorLaunch {
/// The level index of a name "lvl_NNN" naming a level that exists, or 0.
int LevelIndexOf(const std::string& levelName);
/// Sets the current try and "selectorsData"."currentLevel" for the level; false (logged)
/// when the name names no level.
bool PrepareTry(const std::string& levelName);
/// PrepareTry, then the switch to the editor scene.
bool Open(const std::string& levelName);
} // namespace EditorLaunch
