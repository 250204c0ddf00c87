#pragma once

/// The developer tools put into the game (builds with ORBITRUN_DEVTOOLS only): the cheats
/// opener and the captures on every screen, and the tools' hooks into the level editor.
namespace DevToolsWiring {
/// Fills DevToolsHooks and wraps the scene builders; after the scenes are registered.
void Install();
} // namespace DevToolsWiring
