#pragma once

#include "engine/Math.hpp"

#include <memory>
#include <vector>

namespace engine {

class Shape;
class Body;
class SteadyForce;
struct RayHit;

/// The one 2D physics world behind the physics components. Box2D works in metres inside
/// (kUnitsPerMetre canvas units to the metre); everything here speaks canvas units.
///
/// Each fixed step: moved transforms and changed fields go into Box2D, forces are applied,
/// Box2D steps, moving bodies' poses go back to their transforms, then an overlap pass finds
/// the trigger pairs and OnOverlapBegin / Stay2D / Exit2D are called — after the step,
/// never from inside Box2D.
///
/// Trigger pairs: at least one side is a trigger, at least one side moves (its Body is
/// Dynamic or Kinematic), and the two are not parts of one body. Enter comes on the first
/// step of an overlap, Stay on each later step, Exit on the first step without it.
/// A collider that is disabled, or whose object is deactivated, while overlapping gets Exit
/// on the next step (sent only to components that are still enabled). A destroyed collider's
/// pairs end without any call: nothing is sent to or about a destroyed component.
class PhysicsWorld {
public:
    static constexpr float kUnitsPerMetre = 100.f;

    static PhysicsWorld& Get();
    /// False once the world has been torn down at exit.
    static bool Alive();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Points the engine's physics hook at Step. Physics components call it when enabled.
    void Install();
    /// One fixed step of dt seconds; nothing while Physics::simulationEnabled is false.
    void Step(float dt);
    /// Brings Box2D up to date with transforms and collider fields.
    void SyncTransforms();
    /// Drops every body and pair and starts a fresh Box2D world.
    void Reset();

    /// While one lives, queries sync the world for the first of them only: for a caller that
    /// asks many questions in a row and moves nothing in between (a look that reads the field).
    class QueryBatch {
    public:
        QueryBatch();
        ~QueryBatch();
        QueryBatch(const QueryBatch&) = delete;
        QueryBatch& operator=(const QueryBatch&) = delete;
    };

    std::vector<RayHit> RaycastAll(Vec2 origin, Vec2 direction, float distance, bool includeTriggers);
    std::vector<Shape*> OverlapPointAll(Vec2 point, bool includeTriggers);
    std::vector<Shape*> OverlapCircleAll(Vec2 center, float radius, bool includeTriggers);

    /// True while the collider has shapes in the world (active, enabled, body simulated).
    bool IsParticipating(const Shape& c) const;
    /// Box2D bodies (own bodies of still colliders included), fixtures, current trigger pairs.
    int bodyCount() const;
    int fixtureCount() const;
    int triggerPairCount() const;

    // Registration by the components themselves.
    void Add(Shape& c);
    void Remove(Shape& c);
    void Add(Body& rb);
    void Remove(Body& rb);
    void Add(SteadyForce& f);
    void Remove(SteadyForce& f);

    /// Body pose in canvas units / degrees, false when the body has no Box2D body.
    bool GetBodyPose(const Body& rb, Vec2& pos, float& degrees) const;
    /// Teleports the Box2D body of rb (if any) and records the pose as synced.
    void TeleportBody(Body& rb, Vec2 pos, float degrees);
    /// Applies an impulse now (Dynamic bodies that exist); false otherwise.
    bool ApplyImpulseNow(Body& rb, Vec2 impulse, float angularImpulse);

private:
    PhysicsWorld();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
