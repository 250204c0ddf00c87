#pragma once

#include "engine/physics/Body.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Shape.hpp"
#include "engine/physics/SteadyForce.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// What the physics world's own files (stepping, queries, trigger pass) share about Box2D.
namespace engine {

namespace physics_internal {

inline constexpr float kToMetres = 1.f / PhysicsWorld::kUnitsPerMetre;
inline constexpr float kToUnits = PhysicsWorld::kUnitsPerMetre;

inline b2Vec2 ToB2(Vec2 v) { return {v.x * kToMetres, v.y * kToMetres}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x * kToUnits, v.y * kToUnits}; }

// Triggers are found by our own overlap pass, so Box2D needs no contacts for sensors.
class SensorFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (a->IsSensor() || b->IsSensor()) return false;
        return b2ContactFilter::ShouldCollide(a, b);
    }
};

} // namespace physics_internal

/// What the world keeps about one body component.
struct PhysicsBodyRecord {
    Ref<Body> ref;
    Body* raw = nullptr;
    b2Body* body = nullptr;
    Vec2 lastPos{};
    float lastRot = 0.f;
    Vec2 lastVel{};
    float lastAngVel = 0.f;
    Body::BodyType lastType = Body::BodyType::Dynamic;
    bool lastFixedRotation = false;
    bool lastSimulated = true;
    float lastMass = -1.f;
    bool massDirty = true;
    b2Vec2 preStepPos{};
    float preStepAngle = 0.f;
};

/// What the world keeps about one collider component.
struct PhysicsColliderRecord {
    Ref<Shape> ref;
    Shape* raw = nullptr;
    std::uint64_t serial = 0;
    b2Body* ownBody = nullptr; // the still body of a collider without Body
    b2Body* body = nullptr;    // where the fixtures live
    PhysicsBodyRecord* bodyRec = nullptr;
    std::vector<b2Fixture*> fixtures;
    std::vector<float> shapeKey;
    Vec2 ownPos{};
    float ownRot = 0.f;
    bool sensor = false;
    bool participating = false;
    bool warnedShape = false;
};

struct PhysicsWorld::Impl {
    std::unique_ptr<b2World> world;
    physics_internal::SensorFilter filter;
    std::vector<std::unique_ptr<PhysicsBodyRecord>> bodies;
    std::vector<std::unique_ptr<PhysicsColliderRecord>> colliders;
    std::vector<Ref<SteadyForce>> forces;
    struct Pair {
        Ref<Shape> a, b;
    };
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;
    /// Overlapping pairs sorted by key, so the calls go out in the same order every run.
    struct PairTable {
        std::vector<std::pair<PairKey, Pair>> items;
        auto Find(const PairKey& k) {
            auto it = std::lower_bound(items.begin(), items.end(), k,
                                       [](auto& e, const PairKey& key) { return e.first < key; });
            return it != items.end() && it->first == k ? it : items.end();
        }
        bool count(const PairKey& k) { return Find(k) != items.end(); }
        void erase(const PairKey& k) {
            if (auto it = Find(k); it != items.end()) items.erase(it);
        }
        void clear() { items.clear(); }
        std::size_t size() const { return items.size(); }
        auto begin() { return items.begin(); }
        auto end() { return items.end(); }
    };
    PairTable pairs;
    // Scratch kept between steps so a steady step allocates nothing.
    PairTable found;
    std::vector<ColliderShape> shapes;
    std::vector<float> key;
    std::vector<b2Fixture*> hits;
    struct Event {
        int kind; // 0 exit, 1 enter, 2 stay
        Ref<Shape> a, b;
        PairKey key;
    };
    // Taken by a step while it calls out (and given back after), so a nested call gets its own.
    std::vector<Event> events;
    std::vector<Ref<Component>> receivers;

    // Box2D kept up to date with the components (PhysicsWorld.cpp).
    void NewWorld();
    PhysicsBodyRecord* FindBody(const Body* rb) const;
    void DropFixtures(PhysicsColliderRecord& cr);
    void DropOwnBody(PhysicsColliderRecord& cr);
    void DropCollider(PhysicsColliderRecord& cr);
    void DropBody(PhysicsBodyRecord& br);
    void PurgeDead();
    void SyncBody(PhysicsBodyRecord& br);
    void UpdateMass(PhysicsBodyRecord& br);
    void SyncCollider(PhysicsColliderRecord& cr);
    void Sync();

    // The trigger pass (PhysicsWorldTriggers.cpp).
    bool Moves(const PhysicsColliderRecord& cr) const;

    // Every overlapping pair with a trigger and a moving side, keyed by serials, into `found`.
    void FindPairs();

    // Ends, begins and continues the overlaps of this step and calls the components' hooks.
    void DeliverOverlaps();

    PhysicsColliderRecord* RecordOf(const Shape* c) const;

    // The colliders of every fixture holding the point, in Box2D's order.
    std::vector<PhysicsColliderRecord*> CollidersAt(Vec2 point) const;

    // Open query batches, and whether the open one has synced already.
    int queryBatches = 0;
    bool batchSynced = false;
    // The sync a query does first (Physics::autoSyncTransforms), once per batch.
    void SyncForQuery();

    // The world-space box around every fixture, for cutting unbounded rays.
    bool WorldExtent(b2AABB& out) const;
};

} // namespace engine
