/*
 * Answers ray and overlap queries by passing them to the physics world's singleton. Queries for
 * one result collect the whole list and return its front, so the order of that list decides which
 * hit or collider the caller sees.
 */
#include "engine/physics/Physics2D.hpp"

#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, bool includeTriggers) {
    auto all = PhysicsWorld::Get().RaycastAll(origin, direction, distance, includeTriggers);
    // With hits at distances 2 and 5, sorted nearest first, the one at 2 is returned; no hits give
    // a default-constructed result.
    return all.empty() ? RaycastHit2D{} : all.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, bool includeTriggers) {
    return PhysicsWorld::Get().RaycastAll(origin, direction, distance, includeTriggers);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, bool includeTriggers) {
    auto all = PhysicsWorld::Get().OverlapPointAll(point, includeTriggers);
    // Null stands for an empty list, so callers have to test the pointer before using it.
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, bool includeTriggers) {
    return PhysicsWorld::Get().OverlapPointAll(point, includeTriggers);
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, bool includeTriggers) {
    auto all = PhysicsWorld::Get().OverlapCircleAll(center, radius, includeTriggers);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, bool includeTriggers) {
    return PhysicsWorld::Get().OverlapCircleAll(center, radius, includeTriggers);
}

} // namespace engine
