#pragma once

#include <string>

/// Scene names, screen-root tags and the screen root's object name.
namespace ScreenNames {
inline const std::string kMainScene = "main";
inline const std::string kSelectorScene = "selector";
inline const std::string kGameScene = "game";
inline const std::string kLevelEditorScene = "levelEditor";

inline const std::string kScreenRootName = "Camera";
inline const std::string kMainScreenTag = "MainScreen";
inline const std::string kSelectorScreenTag = "SelectorScreen";
inline const std::string kGameScreenTag = "GameScreen";
inline const std::string kLevelEditorScreenTag = "LevelEditorScreen";
} // namespace ScreenNames
