#pragma once

#include <string>

/// Names of the field's object templates (engine::Templates) and their builders. The planet
/// container, border column and tile, coin group and coin, key holder and key, the appearance
/// effect and the drag-out rays are built here; the player template belongs to the player.
namespace FieldTemplates {
inline const std::string kPlanetCnt = "PlanetCntPref";
inline const std::string kBorderCnt = "BorderCntPref";
inline const std::string kBorderObj = "BorderObjPref";
inline const std::string kCoinsCnt = "CoinsCntPref";
inline const std::string kCoinObj = "CoinObjPref";
inline const std::string kKeyContainer = "KeyContainerPref";
inline const std::string kKey = "KeyPref";
inline const std::string kPlayerAppearance = "PlayerAppearancePref";
inline const std::string kParticleRays = "ParticleRaysPref";
/// An asteroid field's container and one asteroid.
inline const std::string kAsteroidCnt = "AsteroidFieldCntPref";
inline const std::string kAsteroidObj = "AsteroidObjPref";

/// Planet pictures by the level file's "sprite" values (the picture library's names).
/// "null_spr" draws nothing.
std::string PlanetSpriteName(const std::string& levelSprite);
/// Picture of a solid border tile of a style ("border_grass" …) and variant 0…3.
std::string BorderSpriteName(const std::string& style, int variant);

/// Registers every template above (idempotent).
void Register();
} // namespace FieldTemplates
