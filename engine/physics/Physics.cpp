/*
 * Forwards scene queries to the physics world's singleton. The single-result queries run the full
 * query there and keep its first entry, so they cost as much as the list versions and depend on
 * the order of the returned list.
 */
#include "engine/physics/Physics.hpp"

#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

RayHit Physics::Raycast(Vec2 origin, Vec2 direction, float distance, bool includeTriggers) {
    auto all = PhysicsWorld::Get().RaycastAll(origin, direction, distance, includeTriggers);
    // The list has to come nearest first for the front to be the closest hit. An empty list gives
    // a RayHit that tests false.
    return all.empty() ? RayHit{} : all.front();
}

std::vector<RayHit> Physics::RaycastAll(Vec2 origin, Vec2 direction, float distance, bool includeTriggers) {
    return PhysicsWorld::Get().RaycastAll(origin, direction, distance, includeTriggers);
}

Shape* Physics::OverlapPoint(Vec2 point, bool includeTriggers) {
    auto all = PhysicsWorld::Get().OverlapPointAll(point, includeTriggers);
    return all.empty() ? nullptr : all.front();
}

std::vector<Shape*> Physics::OverlapPointAll(Vec2 point, bool includeTriggers) {
    return PhysicsWorld::Get().OverlapPointAll(point, includeTriggers);
}

Shape* Physics::OverlapCircle(Vec2 center, float radius, bool includeTriggers) {
    auto all = PhysicsWorld::Get().OverlapCircleAll(center, radius, includeTriggers);
    return all.empty() ? nullptr : all.front();
}

std::vector<Shape*> Physics::OverlapCircleAll(Vec2 center, float radius, bool includeTriggers) {
    return PhysicsWorld::Get().OverlapCircleAll(center, radius, includeTriggers);
}

} // namespace engine
