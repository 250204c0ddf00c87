#pragma once

/// Puts the special planets into play: fills the level hooks through which the field builder,
/// the player, the end of a try and the respawn reach the bomb, ice, bubble, geyser and T-rex
/// planets.
namespace HazardPlanetHooks {
/// Fills the hooks (idempotent).
void Install();
} // namespace HazardPlanetHooks
