#pragma once

/// Fills the level's obstacle hooks: building, reuse, field states, contacts, fail effects and
/// the kill effect of the moving, net, crystal and lightning obstacles.
namespace ObstacleHooks {
/// Installs every obstacle hook (once; the hooks serve every level scene).
void Install();
/// What a new level scene starts with: no lightning sound counted from the last one.
void StartLevel();
} // namespace ObstacleHooks
