#pragma once

/// Builders of the title scene and of the core's object templates (the fade overlay).
namespace CoreScenes {
void BuildMainScene();
/// Registers the "FadeManager" template (the manager with its fade image and loading bar).
void RegisterTemplates();
} // namespace CoreScenes
