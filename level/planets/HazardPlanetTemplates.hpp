#pragma once

#include <string>

/// The object templates of the special planets (bomb and ice countdown, bubble, ice, geyser
/// and T-rex pieces, the fail animations) with their clips and pictures.
namespace HazardPlanetTemplates {
/// Picture names the templates draw with.
inline const std::string kBubbleSprite = "bubble_piece";
inline const std::string kBubbleTrapSprite = "bubble_trap";
inline const std::string kIcePieceSprite = "ice_piece";
inline const std::string kIceCubeSprite = "ice_cube";
inline const std::string kGeyserVentSprite = "geyser_vent";
inline const std::string kGeyserJetSprite = "geyser_jet";
inline const std::string kGeyserSteamSprite = "geyser_steam";
inline const std::string kTrexHeadSprite = "trex_head";
inline const std::string kBoomBlastSprite = "boom_blast";

/// Geysers on a ring, bubbles and ice pieces of one planet.
inline constexpr int kGeyserCount = 6;
inline constexpr int kIcePieceCount = 20;

/// Registers every template and picture (idempotent).
void Register();
} // namespace HazardPlanetTemplates
