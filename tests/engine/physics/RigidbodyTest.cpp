/*
 * Steps single bodies through the simulation and compares their motion with hand-worked results:
 * constant force, frozen axes, impulses, pausing, and transforms moved from outside. Most tests
 * get a weightless ball from one helper, advance it by fixed steps or whole frames, then read
 * velocity from the body and position from the transform. Together they pin down the two-way link
 * between the two: a transform changed outside reaches the body, and the step writes its result
 * back to the transform.
 */
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/ConstantForce2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"

using namespace engine;
using physicstest::PhysicsFixture;
using physicstest::TriggerProbe;

namespace {
// Gravity is off, so the given force is the only thing that accelerates the body; a test that
// wants gravity turns it on afterwards. The object starts at the origin.
GameObject& MakeBody(const std::string& name, float mass, Vec2 force) {
    auto& o = GameObject::Create(name);
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.gravityScale = 0.f;
    rb.mass = mass;
    o.AddComponent<CircleCollider2D>().radius = 10.f;
    o.AddComponent<ConstantForce2D>().force = force;
    return o;
}
} // namespace

TEST_F(PhysicsFixture, ConstantForceGivesForceOverMass) {
    // a = F / m = 200 units/s²; semi-implicit Euler: v = n·dt·a, y = dt²·a·n(n+1)/2.
    auto& o = MakeBody("ball", 2.f, {0, 400});
    const int n = 50;
    Steps(n);
    const float dt = Time::fixedDeltaTime, a = 200.f;
    auto* rb = o.GetComponent<Rigidbody2D>();
    EXPECT_NEAR(rb->velocity.y, n * dt * a, 0.5f);
    // With n = 50 the factor n(n+1)/2 is 1275. Moving the body before updating its speed would
    // give n(n-1)/2 = 1225, a result short by n·dt²·a.
    EXPECT_NEAR(o.transform().position().y, dt * dt * a * n * (n + 1) / 2.f, 0.5f);
    EXPECT_NEAR(o.transform().position().x, 0.f, 1e-3f);

    // Switched off: the body coasts at the speed it had.
    o.GetComponent<ConstantForce2D>()->SetEnabled(false);
    float v = rb->velocity.y;
    Steps(10);
    EXPECT_NEAR(rb->velocity.y, v, 1e-3f);
}

TEST_F(PhysicsFixture, FreezeConstraintsHoldUnderConstantForce) {
    struct Case {
        unsigned constraints;
        bool xMoves, yMoves;
    };
    const Case cases[] = {
        {Rigidbody2D::FreezePositionX, false, true},
        {Rigidbody2D::FreezePositionY, true, false},
        {Rigidbody2D::FreezePosition, false, false},
        {Rigidbody2D::None, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.constraints);
        // Each case starts from an empty world and a reset simulation, so a ball left by the
        // previous case cannot collide with the new one.
        World::Get().Clear();
        PhysicsWorld::Get().Reset();
        auto& o = MakeBody("ball", 1.f, {300, -300});
        o.transform().localPosition = {50, 60, 0};
        auto* rb = o.GetComponent<Rigidbody2D>();
        rb->constraints = c.constraints;
        // Gravity joins the constant force here, so a frozen Y axis has to hold against both.
        rb->gravityScale = 1.f;
        Steps(40);
        Vec2 p = o.transform().position().xy();
        // More than 1 unit from the start (50, 60) counts as moved, which keeps rounding from
        // being taken for motion.
        EXPECT_EQ(std::fabs(p.x - 50.f) > 1.f, c.xMoves) << p.x;
        EXPECT_EQ(std::fabs(p.y - 60.f) > 1.f, c.yMoves) << p.y;
        // Holding the position is not enough: a frozen axis must not build up speed either.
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
    auto* rb = o.GetComponent<Rigidbody2D>();
    // The force pulls during the frozen steps as well, but must leave no trace until the
    // constraint is cleared.
    rb->constraints = Rigidbody2D::FreezePositionY;
    Steps(10);
    EXPECT_FLOAT_EQ(o.transform().position().y, 0.f);
    rb->constraints = Rigidbody2D::None;
    Steps(10);
    EXPECT_LT(o.transform().position().y, -1.f);
}

TEST_F(PhysicsFixture, TimeScaleZeroRunsNoSteps) {
    auto& o = MakeBody("ball", 1.f, {0, 1000});
    auto& coin = GameObject::Create("coin");
    // The coin has no position set, so it overlaps the ball from the start. Only the paused clock
    // keeps the enter call from coming.
    coin.AddComponent<CircleCollider2D>().isTrigger = true;
    auto& probe = o.AddComponent<TriggerProbe>();
    Time::timeScale = 0.f;
    // Whole frames rather than Steps, because the time scale decides how many fixed steps a frame
    // runs.
    Frames(30);
    EXPECT_EQ(Engine::Get().lastFixedSteps(), 0);
    EXPECT_EQ(o.transform().position().y, 0.f);
    EXPECT_TRUE(probe.log.empty());
    Time::timeScale = 1.f;
    Frames(3);
    // Three frames give one enter: the overlap is reported once, however many steps follow.
    EXPECT_EQ(probe.Count("enter"), 1);
    EXPECT_GT(o.transform().position().y, 0.f);
}

TEST_F(PhysicsFixture, SimulationDisabledLeavesBodiesAlone) {
    auto& o = MakeBody("ball", 1.f, {0, 1000});
    // The switch is global, so it stops every body, and the force applied meanwhile must not move
    // the ball.
    Physics2D::simulationEnabled = false;
    Steps(10);
    EXPECT_EQ(o.transform().position().y, 0.f);
    Physics2D::simulationEnabled = true;
    Steps(1);
    EXPECT_GT(o.transform().position().y, 0.f);
}

TEST_F(PhysicsFixture, BodyUnderAMovingParentFollowsIt) {
    // The player stands on a turning planet: its transform is moved by the parent only.
    auto& planet = GameObject::Create("planet");
    auto& player = GameObject::Create("player", &planet);
    player.transform().localPosition = {0, 200, 0};
    auto& rb = player.AddComponent<Rigidbody2D>();
    rb.gravityScale = 0.f;
    player.AddComponent<CircleCollider2D>().radius = 10.f;
    // Lets the body take up its first pose at (0, 200) before the parent turns.
    Steps(1);
    // Turning (0, 200) by -90 degrees gives (200, 0) in the world. The local position must stay
    // (0, 200); writing the world pose into it would turn the player twice.
    planet.transform().localRotationZ = -90.f;
    Steps(1);
    EXPECT_NEAR(rb.position().x, 200.f, 1e-2f);
    EXPECT_NEAR(rb.position().y, 0.f, 1e-2f);
    EXPECT_NEAR(player.transform().localPosition.y, 200.f, 1e-2f) << "the write-back keeps the local pose";
}

TEST_F(PhysicsFixture, ImpulseChangesVelocityAtOnce) {
    auto& o = MakeBody("ball", 2.f, {0, 0});
    Steps(1);
    auto* rb = o.GetComponent<Rigidbody2D>();
    // 100 / mass 2 = 50, read with no step in between: an impulse does not wait for the
    // simulation.
    rb->AddForce({100, 0}, Rigidbody2D::ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity.x, 50.f, 1e-3f);
}

TEST_F(PhysicsFixture, PositionReadsAMovedTransformBeforeTheStep) {
    auto& o = MakeBody("ball", 1.f, {0, 0});
    Steps(1);
    auto* rb = o.GetComponent<Rigidbody2D>();
    o.transform().localPosition = {70, 80, 0};
    // No step has run since the transform was set, so the getter itself has to notice the change.
    EXPECT_NEAR(rb->position().x, 70.f, 1e-3f);
    // Replaces the pending (70, 80) and shows in the transform at once. The step after it must
    // keep this position and not bring back the older one.
    rb->SetPosition({-5, 5});
    EXPECT_NEAR(o.transform().position().x, -5.f, 1e-3f);
    Steps(1);
    EXPECT_NEAR(rb->position().x, -5.f, 1e-3f);
    EXPECT_NEAR(rb->position().y, 5.f, 0.1f);
}
