#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"

#include <string>

/// The editor's level loader, on the editor's screen root. Holds the level being edited and
/// tells Utils where to find it, so the level type is known on the editor screen.
class LevelEditorLoadLevel : public engine::Component {
public:
    /// The level being edited, in the level file format (the array; element 0 is the level).
    engine::Json LevelData = engine::Json::array();

    void OnCreate() override;
    void OnDestroy() override;

    /// Loads a level file by name (app-data override first); false and LevelData unchanged
    /// when it cannot be used.
    bool LoadLevel(const std::string& levelName, const std::string& lvlPostfix = "");
};
