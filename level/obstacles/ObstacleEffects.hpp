#pragma once

#include "engine/Json.hpp"

#include <string>

namespace engine {
class Entity;
}

/// What the obstacles share when they end a try or are built: the player knocked off, the
/// failed player hidden or removed, and the row shift of an asteroid-belt row.
namespace ObstacleEffects {
/// The knocked-off animation from `templateName` under `holder` at the player's place (the
/// player goes under the holder first, keeping its world placement); it wears the player's
/// picture and plays "PlayerFailRightAnim" when the player's local x is below 0, else
/// "PlayerFailLeftAnim". `keepRotation` false: the animation gets no local rotation.
engine::Entity* CreatePlayerFailAnim(const std::string& templateName, engine::Entity& holder, engine::Entity& player,
                                     const std::string& name, bool keepRotation);
/// The picture the player wears goes on the first picture at or below `anim`.
void WearPlayerPicture(engine::Entity& anim, const engine::Entity& player);
/// Hidden while a rewind is armed (it brings the player back), else destroyed.
void HideOrDestroyPlayer(engine::Entity& player);
/// floor("height_field" / 2) on an asteroid-belt row, else 0.
float RowShift(const engine::Json& row);
/// The level file's number (0 when missing or not a number).
float Num(const engine::Json& node, const char* key);
} // namespace ObstacleEffects
