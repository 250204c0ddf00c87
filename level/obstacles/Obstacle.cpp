/*
 * Destroys an obstacle for callers that hold just its entity, and answers whether it can be
 * destroyed. An Obstacle component on the entity decides through its virtual methods; an entity
 * without one gets the same default treatment directly. Both ways end in one helper, which starts
 * the effect of a kill component if it finds one and otherwise destroys the entity at once.
 */
#include "level/obstacles/Obstacle.hpp"

#include "core/audio/AudioManager.hpp"
#include "level/obstacles/ObstacleKillerSkillLogic.hpp"

using engine::Entity;

namespace {

// The search goes upward from the obstacle, then upward from cnt, and last below the obstacle;
// null when none of them has the component.
ObstacleKillerSkillLogic* KillerOf(Entity& obstacle, Entity* cnt) {
    if (auto* k = obstacle.GetComponentAbove<ObstacleKillerSkillLogic>()) return k;
    if (cnt)
        if (auto* k = cnt->GetComponentAbove<ObstacleKillerSkillLogic>()) return k;
    return obstacle.GetComponentBelow<ObstacleKillerSkillLogic>(true);
}

void KillWithEffect(Entity& obstacle, Entity* player, Entity* cnt) {
    if (auto* killer = KillerOf(obstacle, cnt)) killer->StartKillObstacleEffect(obstacle, player, cnt);
    else Entity::Destroy(&obstacle);
}

} // namespace

void Obstacle::Kill(Entity* player, Entity* cnt) { KillWithEffect(entity(), player, cnt); }

bool Obstacle::MayBeDestroyedByRedAlien() const { return entity().GetComponent<ObstacleKillerSkillLogic>() != nullptr; }

bool Obstacle::IsKillable(Entity& obstacle) {
    if (auto* kind = obstacle.GetComponent<Obstacle>()) return kind->MayBeDestroyedByRedAlien();
    return obstacle.GetComponent<ObstacleKillerSkillLogic>() != nullptr;
}

void Obstacle::KillObstacle(Entity& obstacle, Entity* player, Entity* cnt) {
    if (auto* kind = obstacle.GetComponent<Obstacle>()) kind->Kill(player, cnt);
    else KillWithEffect(obstacle, player, cnt);
}

void Obstacle::StartLevel() { AudioManager::lightningObssoundCount = 0; }
