#pragma once

#include <string>

/// Tags of field objects and the player, spelled exactly as the level files and the run-time
/// objects carry them.
namespace FieldTags {
inline const std::string kStartPlanet = "StartPlanet";
inline const std::string kPlanet = "Planet";
inline const std::string kHomePlanet = "HomePlanet";
inline const std::string kCheckPointPlanet = "CheckPointPlanet";
inline const std::string kIcePlanet = "IcePlanet";
inline const std::string kGeyserPlanet = "GeyserPlanet";
inline const std::string kBombPlanet = "BombPlanet";
inline const std::string kBubblePlanet = "BubblePlanet";
inline const std::string kTrexPlanet = "TrexPlanet";
inline const std::string kAsteroid = "Asteroid";
inline const std::string kLeftBorder = "LeftBorder";
inline const std::string kRightBorder = "RightBorder";
inline const std::string kObstacleMrGreen = "ObstacleMrGreen";
inline const std::string kObstacleNet = "ObstacleNet";
inline const std::string kObstacleLightning = "ObstacleLightning";
inline const std::string kObstacleCrystal = "ObstacleCrystal";
inline const std::string kObstacleTulip = "ObstacleTulip";
inline const std::string kCoinsLine = "CoinsLine";
inline const std::string kCoinsCircle = "CoinsCircle";
inline const std::string kCoinsField = "CoinsField";
inline const std::string kCoin = "Coin";
inline const std::string kKey = "Key";
inline const std::string kDragOut = "DragOut";
inline const std::string kSectorGrass = "SectorGrass";
inline const std::string kSectorIce = "SectorIce";
inline const std::string kSectorSand = "SectorSand";
inline const std::string kSectorVolcano = "SectorVolcano";
inline const std::string kSectorStone = "SectorStone";

inline const std::string kPlayer = "Player";
/// The first letter is the Cyrillic capital Es (U+0421), not a Latin C.
inline const std::string kPlayerCaught = "Player\u0421aught";
inline const std::string kPlayerComplete = "PlayerComplete";

/// Name of the trigger above the field whose contact gives the refined "LoseTriggerUp".
inline const std::string kUpLoseTrigger = "UpLooseTrigger";
} // namespace FieldTags

/// Names of the ends of a try, and the refined names that only game events carry. A try that
/// ends on a field object is named after its tag, so those names are the tags themselves.
namespace ResultNames {
inline const std::string& kHomePlanet = FieldTags::kHomePlanet;
inline const std::string kLoseTrigger = "LooseTrigger";
inline const std::string& kDragOut = FieldTags::kDragOut;
inline const std::string kGeyser = "Geyser";
inline const std::string& kIcePlanet = FieldTags::kIcePlanet;
inline const std::string& kObstacleMrGreen = FieldTags::kObstacleMrGreen;
inline const std::string& kObstacleTulip = FieldTags::kObstacleTulip;
inline const std::string& kBubblePlanet = FieldTags::kBubblePlanet;
inline const std::string& kBombPlanet = FieldTags::kBombPlanet;
inline const std::string& kObstacleNet = FieldTags::kObstacleNet;
inline const std::string kTrexPlanetCaught = "TrexPlanetCaught";
inline const std::string& kObstacleLightning = FieldTags::kObstacleLightning;
inline const std::string& kObstacleCrystal = FieldTags::kObstacleCrystal;

inline const std::string kLoseTriggerBorder = "LooseTriggerBorder";
inline const std::string kLoseTriggerOpenSpace = "LooseTriggerOpenSpace";
inline const std::string kLoseTriggerUp = "LooseTriggerUp";
inline const std::string kDragOutBorder = "DragOutBorder";
} // namespace ResultNames

/// The field's states: the builder switches to them, the screens and dialogs ask for them.
namespace FieldStates {
inline const std::string kStop = "Stop";
inline const std::string kPause = "Pause";
inline const std::string kStart = "Start";
} // namespace FieldStates
