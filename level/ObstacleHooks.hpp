#pragma once

/// Fills the level's obstacle hooks: building, reuse, field states, contacts, fail effects and
/// the kill effect of the moving, net, crystal and lightning obstacles.
namespace ObstacleHooks {
/// Installs every obstacle hook and clears the lightning sound counter; run when the level
/// scene is set up.
void Install();
} // namespace ObstacleHooks
