#pragma once

/// Builder of the world-map scene: the "Camera" root tagged "SelectorScreen" with its canvas,
/// MainFunction, SelectorsScreen, the scrolling page container, the HUD and the dialogs.
namespace WorldMapScene {
void Build();
/// Scene-switch and back-key hooks of the map screen.
void RegisterHooks();
} // namespace WorldMapScene
