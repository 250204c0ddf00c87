#pragma once

#include <string>

/// Tags of field objects and the player, spelled exactly as the level files and the run-time
/// objects carry them.
namespace FieldTags {
inline const std::string StartPlanet = "StartPlanet";
inline const std::string Planet = "Planet";
inline const std::string HomePlanet = "HomePlanet";
inline const std::string CheckPointPlanet = "CheckPointPlanet";
inline const std::string IcePlanet = "IcePlanet";
inline const std::string GeyserPlanet = "GeyserPlanet";
inline const std::string BombPlanet = "BombPlanet";
inline const std::string BubblePlanet = "BubblePlanet";
inline const std::string TrexPlanet = "TrexPlanet";
inline const std::string Asteroid = "Asteroid";
inline const std::string LeftBorder = "LeftBorder";
inline const std::string RightBorder = "RightBorder";
inline const std::string ObstacleMrGreen = "ObstacleMrGreen";
inline const std::string ObstacleNet = "ObstacleNet";
inline const std::string ObstacleLightning = "ObstacleLightning";
inline const std::string ObstacleCrystal = "ObstacleCrystal";
inline const std::string ObstacleTulip = "ObstacleTulip";
inline const std::string CoinsLine = "CoinsLine";
inline const std::string CoinsCircle = "CoinsCircle";
inline const std::string CoinsField = "CoinsField";
inline const std::string Coin = "Coin";
inline const std::string Key = "Key";
inline const std::string DragOut = "DragOut";
inline const std::string SectorGrass = "SectorGrass";
inline const std::string SectorIce = "SectorIce";
inline const std::string SectorSand = "SectorSand";
inline const std::string SectorVolcano = "SectorVolcano";
inline const std::string SectorStone = "SectorStone";

inline const std::string Player = "Player";
/// The first letter is the Cyrillic capital Es (U+0421), not a Latin C.
inline const std::string PlayerCaught = "Player\u0421aught";
inline const std::string PlayerComplete = "PlayerComplete";

/// Name of the trigger above the field whose contact gives the refined "LooseTriggerUp".
inline const std::string UpLooseTrigger = "UpLooseTrigger";
} // namespace FieldTags

/// Names of the ends of a try, and the refined names that only game events carry. A try that
/// ends on a field object is named after its tag, so those names are the tags themselves.
namespace ResultNames {
inline const std::string& HomePlanet = FieldTags::HomePlanet;
inline const std::string LooseTrigger = "LooseTrigger";
inline const std::string& DragOut = FieldTags::DragOut;
inline const std::string Geyser = "Geyser";
inline const std::string& IcePlanet = FieldTags::IcePlanet;
inline const std::string& ObstacleMrGreen = FieldTags::ObstacleMrGreen;
inline const std::string& ObstacleTulip = FieldTags::ObstacleTulip;
inline const std::string& BubblePlanet = FieldTags::BubblePlanet;
inline const std::string& BombPlanet = FieldTags::BombPlanet;
inline const std::string& ObstacleNet = FieldTags::ObstacleNet;
inline const std::string TrexPlanetCaught = "TrexPlanetCaught";
inline const std::string& ObstacleLightning = FieldTags::ObstacleLightning;
inline const std::string& ObstacleCrystal = FieldTags::ObstacleCrystal;

inline const std::string LooseTriggerBorder = "LooseTriggerBorder";
inline const std::string LooseTriggerOpenSpace = "LooseTriggerOpenSpace";
inline const std::string LooseTriggerUp = "LooseTriggerUp";
inline const std::string DragOutBorder = "DragOutBorder";
} // namespace ResultNames
