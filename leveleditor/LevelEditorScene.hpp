#pragma once

/// Builder of the level editor scene: its screen root with the controller and the level loader.
namespace LevelEditorScene {
void Build();
void RegisterHooks();
} // namespace LevelEditorScene
