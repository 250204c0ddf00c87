#pragma once

#include <string>
#include <vector>

/// The border columns' styles, as level files name them in a border's "sprite" (the level
/// editor writes the same names).
namespace BorderStyles {
inline const std::string kGrass = "border_grass";
inline const std::string kIce = "border_ice";
inline const std::string kSand = "border_sand";
inline const std::string kVolcano = "border_volcano";
inline const std::string kStone = "border_stone";

/// Every style, in the order above.
inline const std::vector<std::string> kAll = {kGrass, kIce, kSand, kVolcano, kStone};
} // namespace BorderStyles
