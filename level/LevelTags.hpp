#pragma once

#include "core/ui/FieldTags.hpp"

#include <string>

/// Tags and object names the player's contacts compare that the shared field tags do not
/// hold; spelled exactly as the objects carry them.
namespace LevelTags {
inline const std::string AddedCoin = "AddedCoin";
inline const std::string MagnittoSkill = "MagnittoSkill";
/// The trigger below the field; touching it ends the try under that name.
inline const std::string& LooseTrigger = ResultNames::LooseTrigger;
inline const std::string TargetObj = "TargetObj";
inline const std::string& TrexPlanetCaught = ResultNames::TrexPlanetCaught;
inline const std::string& Geyser = ResultNames::Geyser;

/// Object names.
inline const std::string GameFieldName = "GameField";
/// The field's own root canvas in the level scene (the screen root holds the HUD).
inline const std::string GameFieldCanvasName = "GameFieldCanvas";
inline const std::string MoveContainerName = "MoveContainer";
inline const std::string PlayerName = "player";
inline const std::string StarPanelName = "StarPanel";
} // namespace LevelTags

/// Sound ids the player and the planets play.
namespace LevelSounds {
inline const std::string PlayerJumpSound = "PlayerJumpSound";
inline const std::string DragOutFailSound = "DragOutFailSound";
inline const std::string PlayerDiedSound = "PlayerDiedSound";
inline const std::string ObstacleNetPlayerCaughtSound = "ObstacleNetPlayer\u0421aughtSound";
inline const std::string KeyFoundSound = "KeyFoundSound";
inline const std::string GameTimerSound = "GameTimerSound";
inline const std::string BoomPlanetSound = "BoomPlanetSound";
} // namespace LevelSounds
