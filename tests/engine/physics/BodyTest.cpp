/*
 * Checks how bodies answer to forces, impulses, freeze constraints and direct changes to their
 * transform. MakeBody builds an entity with a circle and a steady force, Steps runs whole fixed
 * steps, and the tests compare velocity and position with expected values. Time scale and the
 * simulation switch are global, so the tests that turn them off also turn them back on.
 */
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/SteadyForce.hpp"
#include "engine/physics/Body.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"

using namespace engine;
using physicstest::PhysicsFixture;
using physicstest::TriggerProbe;

namespace {
Entity& MakeBody(const std::string& name, float mass, Vec2 force) {
    auto& o = Entity::Create(name);
    auto& rb = o.AddComponent<Body>();
    // Without gravity the steady force is the only pull on the body, so the expected motion
    // follows from force and mass alone.
    rb.gravityScale = 0.f;
    rb.mass = mass;
    o.AddComponent<CircleShape>().radius = 10.f;
    o.AddComponent<SteadyForce>().force = force;
    return o;
}
} // namespace

TEST_F(PhysicsFixture, SteadyForceGivesForceOverMass) {
    // a = F / m = 200 units/s²; semi-implicit Euler: v = n·dt·a, y = dt²·a·n(n+1)/2.
    auto& o = MakeBody("ball", 2.f, {0, 400});
    const int n = 50;
    Steps(n);
    const float dt = GameClock::fixedStep, a = 200.f;
    auto* rb = o.GetComponent<Body>();
    EXPECT_NEAR(rb->velocity.y, n * dt * a, 0.5f);
    // Velocity is updated before position, so step k moves the body by k·dt²·a. Summing over 50
    // steps gives the factor 50·51/2 = 1275.
    EXPECT_NEAR(o.transform().position().y, dt * dt * a * n * (n + 1) / 2.f, 0.5f);
    EXPECT_NEAR(o.transform().position().x, 0.f, 1e-3f);

    // Switched off: the body coasts at the speed it had.
    o.GetComponent<SteadyForce>()->SetEnabled(false);
    float v = rb->velocity.y;
    Steps(10);
    EXPECT_NEAR(rb->velocity.y, v, 1e-3f);
}

TEST_F(PhysicsFixture, FreezeConstraintsHoldUnderSteadyForce) {
    struct Case {
        unsigned constraints;
        bool xMoves, yMoves;
    };
    const Case cases[] = {
        {Body::FreezePositionX, false, true},
        {Body::FreezePositionY, true, false},
        {Body::FreezePosition, false, false},
        {Body::None, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.constraints);
        // Both worlds are emptied for each row, so the ball of the previous case cannot touch the
        // new one.
        World::Get().Clear();
        PhysicsWorld::Get().Reset();
        auto& o = MakeBody("ball", 1.f, {300, -300});
        o.transform().localPosition = {50, 60, 0};
        auto* rb = o.GetComponent<Body>();
        rb->constraints = c.constraints;
        // Gravity is switched back on so that a frozen y axis has to hold against it as well as
        // against the steady force.
        rb->gravityScale = 1.f;
        Steps(40);
        Vec2 p = o.transform().position().xy();
        // A free axis must have moved by more than one unit and a frozen one by no more than that;
        // a frozen axis must also show zero velocity.
        EXPECT_EQ(std::fabs(p.x - 50.f) > 1.f, c.xMoves) << p.x;
        EXPECT_EQ(std::fabs(p.y - 60.f) > 1.f, c.yMoves) << p.y;
        if (!c.xMoves) {
            EXPECT_FLOAT_EQ(rb->velocity.x, 0.f);
        }
        if (!c.yMoves) {
            EXPECT_FLOAT_EQ(rb->velocity.y, 0.f);
        }
    }
}

TEST_F(PhysicsFixture, ClearingTheFreezeLetsTheForceAct) {
    auto& o = MakeBody("ball", 1.f, {0, -2000});
    auto* rb = o.GetComponent<Body>();
    rb->constraints = Body::FreezePositionY;
    Steps(10);
    EXPECT_FLOAT_EQ(o.transform().position().y, 0.f);
    rb->constraints = Body::None;
    Steps(10);
    EXPECT_LT(o.transform().position().y, -1.f);
}

TEST_F(PhysicsFixture, TimeScaleZeroRunsNoSteps) {
    auto& o = MakeBody("ball", 1.f, {0, 1000});
    // The coin and the ball both sit at the origin and overlap from the start, yet no overlap may
    // be reported until a fixed step runs.
    auto& coin = Entity::Create("coin");
    coin.AddComponent<CircleShape>().isTrigger = true;
    auto& probe = o.AddComponent<TriggerProbe>();
    GameClock::timeScale = 0.f;
    Frames(30);
    EXPECT_EQ(Engine::Get().lastFixedSteps(), 0);
    EXPECT_EQ(o.transform().position().y, 0.f);
    EXPECT_TRUE(probe.log.empty());
    GameClock::timeScale = 1.f;
    Frames(3);
    EXPECT_EQ(probe.Count("enter"), 1);
    EXPECT_GT(o.transform().position().y, 0.f);
}

TEST_F(PhysicsFixture, SimulationDisabledLeavesBodiesAlone) {
    auto& o = MakeBody("ball", 1.f, {0, 1000});
    Physics::simulationEnabled = false;
    Steps(10);
    EXPECT_EQ(o.transform().position().y, 0.f);
    Physics::simulationEnabled = true;
    Steps(1);
    EXPECT_GT(o.transform().position().y, 0.f);
}

TEST_F(PhysicsFixture, BodyUnderAMovingParentFollowsIt) {
    // The player stands on a turning planet: its transform is moved by the parent only.
    auto& planet = Entity::Create("planet");
    auto& player = Entity::Create("player", &planet);
    player.transform().localPosition = {0, 200, 0};
    auto& rb = player.AddComponent<Body>();
    rb.gravityScale = 0.f;
    player.AddComponent<CircleShape>().radius = 10.f;
    Steps(1);
    planet.transform().localRotationZ = -90.f;
    Steps(1);
    // The player's local offset (0, 200), turned by -90 degrees with the planet, lands at (200, 0)
    // in the world.
    EXPECT_NEAR(rb.position().x, 200.f, 1e-2f);
    EXPECT_NEAR(rb.position().y, 0.f, 1e-2f);
    EXPECT_NEAR(player.transform().localPosition.y, 200.f, 1e-2f) << "the write-back keeps the local pose";
}

TEST_F(PhysicsFixture, ImpulseChangesVelocityAtOnce) {
    auto& o = MakeBody("ball", 2.f, {0, 0});
    Steps(1);
    auto* rb = o.GetComponent<Body>();
    rb->AddForce({100, 0}, Body::ForceMode::Impulse);
    // The impulse is divided by the mass, 100 / 2 = 50, and must be visible without another step.
    EXPECT_NEAR(rb->velocity.x, 50.f, 1e-3f);
}

TEST_F(PhysicsFixture, PositionReadsAMovedTransformBeforeTheStep) {
    auto& o = MakeBody("ball", 1.f, {0, 0});
    Steps(1);
    auto* rb = o.GetComponent<Body>();
    o.transform().localPosition = {70, 80, 0};
    // The transform was written directly and no step has run since, so position() itself must pick
    // up the change.
    EXPECT_NEAR(rb->position().x, 70.f, 1e-3f);
    rb->SetPosition({-5, 5});
    EXPECT_NEAR(o.transform().position().x, -5.f, 1e-3f);
    Steps(1);
    EXPECT_NEAR(rb->position().x, -5.f, 1e-3f);
    EXPECT_NEAR(rb->position().y, 5.f, 0.1f);
}
