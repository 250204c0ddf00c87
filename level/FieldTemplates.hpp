#pragma once

#include <string>

/// Names of the field's object templates (engine::Templates) and their builders. The planet
/// container, border column and tile, coin group and coin, key holder and key, the appearance
/// effect and the drag-out rays are built here; the player template belongs to the player.
namespace FieldTemplates {
inline const std::string PlanetCnt = "PlanetCntPref";
inline const std::string BorderCnt = "BorderCntPref";
inline const std::string BorderObj = "BorderObjPref";
inline const std::string CoinsCnt = "CoinsCntPref";
inline const std::string CoinObj = "CoinObjPref";
inline const std::string KeyContainer = "KeyContainerPref";
inline const std::string Key = "KeyPref";
inline const std::string PlayerAppearance = "PlayerAppearancePref";
inline const std::string ParticleRays = "ParticleRaysPref";
/// Placeholders for the special parts and obstacles of later work: an empty object with the
/// pool tag's name, so a level that names them still builds.
inline const std::string Placeholder = "FieldPlaceholderPref";

/// Planet pictures by the level file's "sprite" values (the picture library's names).
/// "null_spr" draws nothing.
std::string PlanetSpriteName(const std::string& levelSprite);
/// Picture of a solid border tile of a style ("border_grass" …) and variant 0…3.
std::string BorderSpriteName(const std::string& style, int variant);

/// Registers every template above (idempotent).
void Register();
} // namespace FieldTemplates
