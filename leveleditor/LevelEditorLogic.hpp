#pragma once

#include "engine/Component.hpp"

/// The level editor's screen controller, on the editor scene's screen root (the object named
/// "Camera", tagged "LevelEditorScreen").
class LevelEditorLogic : public engine::Component {
public:
    /// Scene-switch hook after the editor scene has loaded; nothing to do yet.
    void FadeIn() {}
    /// Scene-switch hook before the editor scene is left; nothing to do yet.
    void FadeOut() {}
};
