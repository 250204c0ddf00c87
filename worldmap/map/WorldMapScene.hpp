#pragma once

#include <functional>

namespace engine {
class Entity;
}
class SelectorsScreen;

/// Builder of the world-map scene: the "Camera" root tagged "SelectorScreen" with its canvas,
/// MainFunction, SelectorsScreen, the scrolling page container, the HUD and the dialogs.
namespace WorldMapScene {
void Build();
/// The same scene with the screen controller that `addScreen` puts on the root (a test's
/// recording screen).
void BuildWithScreen(const std::function<SelectorsScreen&(engine::Entity&)>& addScreen);
/// Scene-switch and back-key hooks of the map screen.
void RegisterHooks();
} // namespace WorldMapScene
