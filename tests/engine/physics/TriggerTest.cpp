/*
 * Follows trigger overlaps from first contact to separation and checks which side hears enter,
 * stay and exit. A shared scene puts a moving player beside a still coin, and probes on both
 * record the calls as text such as "enter:coin". The tests then step the world while moving,
 * disabling or destroying one side, and compare the logs with the simulation's pair count, which
 * must fall back to zero when a contact ends. Destroying a collider ends the contact silently,
 * while switching it off sends an exit.
 */
#include "engine/physics/BoxShape.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/Body.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"

#include <functional>

using namespace engine;
using physicstest::PhysicsFixture;
using physicstest::TriggerProbe;

namespace {

// Plain pointers into the world, which keeps ownership. They are valid until the entity is
// destroyed or the world cleared, so a scene must not be used across a Clear.
struct Scene {
    Entity* player;
    Body* body;
    TriggerProbe* playerProbe;
    TriggerProbe* coinProbe;
    Entity* coin;
};

// A player (collider on a child, body on the root) at x = 0 and a still trigger coin at x = 300.
Scene MakeScene(Body::BodyType type) {
    Scene s;
    s.player = &Entity::Create("player");
    s.body = &s.player->AddComponent<Body>();
    s.body->bodyType = type;
    s.body->gravityScale = 0.f;
    // The probe sits with the body on the root, the collider on a child: calls for the child's
    // shape must reach the root. The coin, in turn, hears the name of the collider's own entity,
    // "hitbox", and not "player".
    s.playerProbe = &s.player->AddComponent<TriggerProbe>();
    Entity& hitbox = Entity::Create("hitbox", s.player);
    hitbox.AddComponent<CircleShape>().radius = 20.f;
    s.coin = &Entity::Create("coin");
    s.coin->transform().localPosition = {300, 0, 0};
    // No Body is added to the coin; a collider on its own stands still and can still be met.
    auto& cc = s.coin->AddComponent<CircleShape>();
    cc.radius = 30.f;
    cc.isTrigger = true;
    s.coinProbe = &s.coin->AddComponent<TriggerProbe>();
    return s;
}

// Enter first, then only stays, then exactly one exit at the end.
void ExpectOnePass(const std::vector<std::string>& log, const std::string& other) {
    // Stops the helper before front() and back() are read from an empty log. Three entries are the
    // least for an enter, a stay and an exit.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "enter:" + other);
    EXPECT_EQ(log.back(), "exit:" + other);
    for (std::size_t i = 1; i + 1 < log.size(); ++i) EXPECT_EQ(log[i], "stay:" + other) << i;
}

// Either function may be empty, so the loop tests it before calling.
struct MoverCase {
    const char* name;
    Body::BodyType type;
    std::function<void(Scene&)> setup;      // once
    std::function<void(Scene&)> beforeStep; // before every step
};

} // namespace

TEST_F(PhysicsFixture, TriggerEnterStayExitOncePerPassForEachWayOfMoving) {
    // Velocity cases are set going once; the others shift the player by 10 units before each step.
    // A transform moved by hand must give the same calls as motion by the simulation.
    const MoverCase cases[] = {
        {"dynamic velocity", Body::BodyType::Dynamic,
         [](Scene& s) {
             s.body->velocity = {500, 0};
         },
         nullptr},
        {"kinematic velocity", Body::BodyType::Kinematic,
         [](Scene& s) {
             s.body->velocity = {500, 0};
         },
         nullptr},
        {"transform moved by game code", Body::BodyType::Dynamic, nullptr,
         [](Scene& s) { s.player->transform().localPosition.x += 10.f; }},
        {"kinematic transform moved", Body::BodyType::Kinematic, nullptr,
         [](Scene& s) { s.player->transform().localPosition.x += 10.f; }},
        {"MovePosition", Body::BodyType::Kinematic, nullptr,
         [](Scene& s) {
             s.body->MovePosition(s.body->position() + Vec2{10, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are emptied between cases, so no pair or body of the previous scene reaches the
        // next. The scene is built only afterwards, as clearing would destroy it.
        World::Get().Clear();
        PhysicsWorld::Get().Reset();
        Scene s = MakeScene(c.type);
        if (c.setup) c.setup(s);
        for (int i = 0; i < 80; ++i) {
            if (c.beforeStep) c.beforeStep(s);
            Steps(1);
        }
        // 80 steps of 10 units end near x = 800, well past the coin, so the exit has been sent.
        EXPECT_GT(s.player->transform().position().x, 500.f);
        ExpectOnePass(s.playerProbe->log, "coin");
        ExpectOnePass(s.coinProbe->log, "hitbox");
        // 10 units a step through an overlap span of 100 units.
        EXPECT_NEAR(s.coinProbe->Count("stay"), 9, 1);
        EXPECT_EQ(PhysicsWorld::Get().triggerPairCount(), 0);
    }
}

TEST_F(PhysicsFixture, NoTriggerBetweenTwoStillColliders) {
    auto& a = Entity::Create("a");
    auto& ca = a.AddComponent<CircleShape>();
    // Both triggers sit at the same default position and do overlap, but neither entity has a
    // Body, so no call is made.
    ca.isTrigger = true;
    auto& probe = a.AddComponent<TriggerProbe>();
    auto& b = Entity::Create("b");
    b.AddComponent<CircleShape>().isTrigger = true;
    Steps(5);
    EXPECT_TRUE(probe.log.empty());
}

TEST_F(PhysicsFixture, StillColliderIsSeenWhereItsParentMovedIt) {
    auto& planet = Entity::Create("planet");
    auto& marker = Entity::Create("marker", &planet);
    marker.transform().localPosition = {100, 0, 0};
    auto& cc = marker.AddComponent<CircleShape>();
    cc.radius = 10.f;
    cc.isTrigger = true;
    // Settles the collider at its first place, so the checks below show that it leaves it.
    Steps(1);
    EXPECT_EQ(Physics::OverlapPoint({100, 0}), &cc);

    // Move, turn and scale the parent: the marker is now at (400, 100) with radius 20.
    planet.transform().localPosition = {400, 0, 0};
    planet.transform().localRotationZ = 90.f;
    planet.transform().scale = {2, 2, 1};
    EXPECT_EQ(Physics::OverlapPoint({100, 0}), nullptr);
    // No step runs after the parent changed, so the query has to catch up by itself. Local (100,
    // 0) doubles to (200, 0), turns to (0, 200) and shifts to (400, 200). The radius doubles to
    // 20, so the shape ends at y = 220, between 215 and 225.
    EXPECT_EQ(Physics::OverlapPoint({400, 215}), &cc);
    EXPECT_EQ(Physics::OverlapPoint({400, 225}), nullptr);
    Bounds2D b = cc.bounds();
    EXPECT_NEAR(b.center.x, 400.f, 1e-3f);
    EXPECT_NEAR(b.center.y, 200.f, 1e-3f);
    EXPECT_NEAR(b.size.x, 40.f, 1e-3f);

    // A body resting there meets it on the next step.
    auto& player = Entity::Create("player");
    player.transform().localPosition = {400, 200, 0};
    player.AddComponent<Body>().gravityScale = 0.f;
    player.AddComponent<CircleShape>().radius = 5.f;
    auto& probe = player.AddComponent<TriggerProbe>();
    Steps(1);
    // Exactly one entry after one step: the enter, with no stay beside it yet.
    ASSERT_EQ(probe.log.size(), 1u);
    EXPECT_EQ(probe.log[0], "enter:marker");
}

TEST_F(PhysicsFixture, DestroyedColliderWhileOverlappingIsNeverCalled) {
    Scene s = MakeScene(Body::BodyType::Kinematic);
    s.player->transform().localPosition = {300, 0, 0};
    Steps(2);
    // Without a contact under way, the missing exit below would prove nothing.
    ASSERT_EQ(s.playerProbe->Count("enter"), 1);

    // The Ref can be asked after the coin is gone, when the plain pointer in the scene may no
    // longer be used.
    Ref<TriggerProbe> coinProbe(s.coinProbe);
    Entity::Destroy(s.coin);
    Steps(3);
    EXPECT_FALSE(coinProbe);
    EXPECT_EQ(s.playerProbe->Count("exit"), 0) << "no call about a destroyed collider";
    EXPECT_EQ(PhysicsWorld::Get().triggerPairCount(), 0);

    // The player's own collider destroyed while touching a new coin.
    auto& coin2 = Entity::Create("coin2");
    coin2.transform().localPosition = {300, 0, 0};
    coin2.AddComponent<CircleShape>().isTrigger = true;
    auto& probe2 = coin2.AddComponent<TriggerProbe>();
    Steps(1);
    ASSERT_EQ(probe2.Count("enter"), 1);
    // Destroys just the shape and leaves the hitbox entity and the player alive. The coin survives
    // with a working probe, and still hears no exit.
    Entity::Destroy(s.player->FindChild("hitbox")->GetComponent<CircleShape>());
    Steps(3);
    EXPECT_EQ(probe2.Count("exit"), 0);
    EXPECT_EQ(PhysicsWorld::Get().triggerPairCount(), 0);
}

namespace {
// Destroys whatever it touches: the usual pickup.
class Collector : public Component {
public:
    int enters = 0;
    // Destroys the other entity while the overlap calls are being delivered, so the delivery has
    // to cope with pairs whose other side is already on its way out.
    void OnOverlapBegin(Shape& o) override {
        ++enters;
        Entity::Destroy(&o.entity());
    }
};
} // namespace

TEST_F(PhysicsFixture, DestroyInsideCallbackIsSafe) {
    auto& player = Entity::Create("player");
    player.AddComponent<Body>().bodyType = Body::BodyType::Kinematic;
    player.AddComponent<CircleShape>().radius = 50.f;
    auto& collector = player.AddComponent<Collector>();
    // The coins at x = 0, 10 and 20 all lie within the player's radius of 50, so all three
    // contacts start in the same step, and destroying one must not lose the others.
    for (int i = 0; i < 3; ++i) {
        auto& coin = Entity::Create("coin" + std::to_string(i));
        coin.transform().localPosition = {static_cast<float>(i * 10), 0, 0};
        coin.AddComponent<CircleShape>().isTrigger = true;
        coin.AddComponent<TriggerProbe>();
    }
    Steps(3);
    // One call for each coin: none skipped, and none repeated in the later steps.
    EXPECT_EQ(collector.enters, 3);
    EXPECT_EQ(Entity::Find("coin0"), nullptr);
    EXPECT_EQ(PhysicsWorld::Get().triggerPairCount(), 0);
}

TEST_F(PhysicsFixture, DeactivatedWhileOverlappingSendsOneExitToTheOtherSide) {
    Scene s = MakeScene(Body::BodyType::Kinematic);
    s.player->transform().localPosition = {300, 0, 0};
    Steps(2);
    s.coin->SetActive(false);
    Steps(3);
    EXPECT_EQ(s.playerProbe->Count("exit"), 1);
    EXPECT_EQ(s.coinProbe->Count("exit"), 0) << "the inactive object's components are off";
    s.coin->SetActive(true);
    Steps(1);
    // Coming back counts as a new contact, although neither side has moved.
    EXPECT_EQ(s.playerProbe->Count("enter"), 2);

    // Disabling the collider alone: its sibling components still hear the exit.
    s.coin->GetComponent<CircleShape>()->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(s.playerProbe->Count("exit"), 2);
    EXPECT_EQ(s.coinProbe->Count("exit"), 1);
}

TEST_F(PhysicsFixture, NonSimulatedBodyTakesNoPart) {
    Scene s = MakeScene(Body::BodyType::Kinematic);
    s.player->transform().localPosition = {300, 0, 0};
    // The player rests on the coin all along, so only this flag keeps the contact from starting.
    // Setting it back gives an enter on the very next step, without movement.
    s.body->simulated = false;
    Steps(3);
    EXPECT_TRUE(s.playerProbe->log.empty());
    s.body->simulated = true;
    Steps(1);
    EXPECT_EQ(s.playerProbe->Count("enter"), 1);
}

TEST_F(PhysicsFixture, SceneUnloadDestroysBodies) {
    MakeScene(Body::BodyType::Dynamic);
    auto& keep = Entity::Create("keep");
    keep.KeepAcrossScenes();
    keep.AddComponent<BoxShape>();
    Steps(1);
    // One body each for the player, the coin and "keep". The hitbox joins the player's Body and
    // adds none, while the colliders without a Body still get one apiece.
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 3);
    World::Get().UnloadScene();
    // Read before any step: unloading removes the bodies at once. The steps below then run with
    // only the kept box.
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 1);
    Steps(2);
    EXPECT_EQ(PhysicsWorld::Get().fixtureCount(), 1);
}
