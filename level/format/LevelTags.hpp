#pragma once

#include "core/ui/FieldTags.hpp"

#include <string>

/// Tags and object names the player's contacts compare that the shared field tags do not
/// hold; spelled exactly as the objects carry them.
namespace LevelTags {
inline const std::string kAddedCoin = "AddedCoin";
inline const std::string kMagnittoSkill = "MagnittoSkill";
/// The trigger below the field; touching it ends the try under that name.
inline const std::string& kLoseTrigger = ResultNames::kLoseTrigger;
inline const std::string kTargetObj = "TargetObj";
inline const std::string& kTrexPlanetCaught = ResultNames::kTrexPlanetCaught;
inline const std::string& kGeyser = ResultNames::kGeyser;

/// Object names.
inline const std::string kGameFieldName = "GameField";
/// The field's own root canvas in the level scene (the screen root holds the HUD).
inline const std::string kGameFieldCanvasName = "GameFieldCanvas";
inline const std::string kMoveContainerName = "MoveContainer";
inline const std::string kPlayerName = "player";
} // namespace LevelTags
