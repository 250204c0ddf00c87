#pragma once

/// Builder of the level scene.
namespace GameScene {
void Build();
void RegisterHooks();
} // namespace GameScene
