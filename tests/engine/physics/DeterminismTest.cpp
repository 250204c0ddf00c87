/*
 * Builds one physics scene repeatedly from an emptied world and compares hashes of the outcome, so
 * equal input has to give results that match to the bit. RunScene sets up falling balls, a tilted
 * floor and trigger zones, steps them, and feeds final poses, velocities and trigger logs to Mix.
 */
#include "engine/physics/BoxShape.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/SteadyForce.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "engine/physics/Body.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"

#include <cstring>

using namespace engine;
using physicstest::PhysicsFixture;
using physicstest::TriggerProbe;

namespace {

// The hash so far is passed in as h, so calls chain and the order of the data matters.
std::uint64_t Mix(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull; // FNV-1a
    return h;
}

std::uint64_t RunScene(int steps) {
    auto& engine = Engine::Get();
    World::Get().Clear();
    PhysicsWorld::Get().Reset();
    std::vector<Entity*> movers;
    std::vector<TriggerProbe*> probes;
    for (int i = 0; i < 4; ++i) {
        auto& o = Entity::Create("ball" + std::to_string(i));
        o.transform().localPosition = {i * 60.f, 400.f + i * 10.f, 0};
        auto& rb = o.AddComponent<Body>();
        rb.mass = 1.f + i;
        rb.velocity = {30.f * (i - 2), 0};
        o.AddComponent<CircleShape>().radius = 20.f;
        // The force grows with the mass, so each ball gets the same downward acceleration of 1500.
        o.AddComponent<SteadyForce>().force = {0, -1500.f * (1.f + i)};
        probes.push_back(&o.AddComponent<TriggerProbe>());
        movers.push_back(&o);
    }
    auto& floor = Entity::Create("floor");
    floor.transform().localPosition = {100, -100, 0};
    floor.transform().localRotationZ = 5.f;
    floor.AddComponent<BoxShape>().size = {1000, 40};
    for (int i = 0; i < 3; ++i) {
        auto& t = Entity::Create("zone" + std::to_string(i));
        t.transform().localPosition = {i * 80.f, 100.f, 0};
        auto& p = t.AddComponent<PolygonShape>();
        // The outline is an L, a square without its upper right quarter, so the zones also
        // exercise a concave shape.
        p.points = {{-30, -30}, {30, -30}, {30, 0}, {0, 0}, {0, 30}, {-30, 30}};
        p.isTrigger = true;
    }
    for (int i = 0; i < steps; ++i) engine.Frame(GameClock::fixedStep);
    std::uint64_t h = 1469598103934665603ull;
    for (auto* o : movers) {
        Vec3 p = o->transform().position();
        auto* rb = o->GetComponent<Body>();
        // The raw bytes are hashed, so even a difference in the last bit of a float changes the
        // result.
        float vals[5] = {p.x, p.y, o->transform().rotationZ(), rb->velocity.x, rb->velocity.y};
        h = Mix(h, vals, sizeof vals);
    }
    for (auto* pr : probes)
        for (auto& l : pr->log) h = Mix(h, l.data(), l.size());
    return h;
}

} // namespace

TEST_F(PhysicsFixture, SameSceneSameStepsSameHash) {
    std::uint64_t a = RunScene(150);
    std::uint64_t b = RunScene(150);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, RunScene(149)) << "the hash sees the state";
}
