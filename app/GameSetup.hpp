#pragma once

/// Registers every scene, object template and cross-layer hook of the game. Called once by
/// both executables (and by the end-to-end tests' in-process runs) before the first scene.
namespace GameSetup {
void RegisterAll();
} // namespace GameSetup
