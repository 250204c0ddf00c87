#pragma once

/// Builder of the world-map scene.
namespace WorldMapScene {
void Build();
/// Scene-switch and back-key hooks of the map screen.
void RegisterHooks();
} // namespace WorldMapScene
