/*
 * Checks the entity tree and the order in which components are woken, updated and destroyed. Small
 * components write a line to a shared log from their hooks, and the tests compare that log with an
 * exact sequence. The fixture points gLog at its own vector for the length of a test, while Frames
 * and RunFor move the world on. Tests clear the log between stretches, so each comparison covers
 * only the step just made.
 */
#include "tests/support/AssertsThrow.hpp"
#include "tests/support/EngineFixture.hpp"

#include "engine/Templates.hpp"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Null outside a test of this fixture, so every hook checks it before writing.
std::vector<std::string>* gLog = nullptr;

// Logs its lifecycle hooks but only counts Update and PhysicsStep, which keeps the log free of
// per-frame lines.
class Probe : public Component {
public:
    explicit Probe(std::string id = "p") : id_(std::move(id)) {}
    void OnCreate() override { Rec("OnCreate"); }
    void OnActivate() override { Rec("OnActivate"); }
    void Start() override { Rec("Start"); }
    void Update() override { ++updates; }
    void PhysicsStep() override { ++fixedUpdates; }
    void OnDeactivate() override { Rec("OnDeactivate"); }
    void OnDestroy() override { Rec("OnDestroy"); }
    void OnAppPause(bool p) override { Rec(p ? "Pause" : "Resume"); }
    int updates = 0;
    int fixedUpdates = 0;
    // Filled in after AddComponent returns. Rec adds it in parentheses, so a log line shows
    // whether it was already set when the hook ran.
    std::string setByBuilder;

private:
    void Rec(const char* what) {
        if (gLog) gLog->push_back(id_ + ":" + what + (setByBuilder.empty() ? "" : "(" + setByBuilder + ")"));
    }
    std::string id_;
};

class ObjectTree : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gLog = &log;
    }
    void TearDown() override {
        // The base goes first, while gLog still points at a living vector, so hooks that fire
        // during teardown have somewhere to write.
        EngineFixture::TearDown();
        gLog = nullptr;
    }
    std::vector<std::string> log;
};

TEST_F(ObjectTree, LifecycleOrderAcrossFramesAndDestroy) {
    auto& o = Entity::Create("a");
    auto& p = o.AddComponent<Probe>();
    // Outside a build scope both hooks run inside AddComponent itself; only Start waits for the
    // next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"p:OnCreate", "p:OnActivate"}));
    Frames(1);
    EXPECT_EQ(log.back(), "p:Start");
    // Start and the first Update fall in the same frame.
    EXPECT_EQ(p.updates, 1);
    Ref<Entity> ref(&o);
    Entity::Destroy(&o);
    Entity::Destroy(&o); // twice is a no-op
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    EXPECT_EQ(Entity::Find("a"), nullptr) << "an object on its way out is not found";
    Frames(1);
    EXPECT_FALSE(ref);
    // Two calls to Destroy still give one OnDestroy, and OnDeactivate comes directly before it at
    // the end of the log.
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:OnDestroy"), 1);
    EXPECT_EQ(log[log.size() - 2], "p:OnDeactivate");
}

TEST_F(ObjectTree, BuildScopeDelaysOnCreateUntilFieldsAreSet) {
    Templates::Register("probeTemplate", [](Entity* parent) -> Entity& {
        auto& o = Entity::Create("fromTemplate", parent);
        // The field is set only after AddComponent has returned. Were OnCreate run at once, as it
        // is outside a scope, its line would read "t:OnCreate" without the field.
        o.AddComponent<Probe>("t").setByBuilder = "field";
        return o;
    });
    Entity* o = Templates::Spawn("probeTemplate");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(log.front(), "t:OnCreate(field)");
    EXPECT_EQ(Templates::Spawn("nope"), nullptr);
}

// A close without an open, or a component queued outside a scope, would wake components
// before their fields are set or never; both stop at once instead.
TEST_F(ObjectTree, BuildScopeMisuseStopsAtOnce) {
    testsupport::AssertsThrow asserts;
    EXPECT_THROW(World::Get().EndBuild(), testsupport::AssertFailed);
    // The refused close leaves the world outside any scope, so later components still wake
    // normally.
    EXPECT_FALSE(World::Get().building());

    auto& o = Entity::Create("queued");
    auto& p = o.AddComponent<Probe>("q");
    // No scope is open here, so nothing would ever come to empty the queue. The component has
    // already been woken by AddComponent.
    EXPECT_THROW(World::Get().QueueOnCreate(&p), testsupport::AssertFailed);

    // A balanced scope still delays the wake-up and then runs it.
    log.clear();
    {
        // The wake-up runs when this object goes out of scope, which is why the log is empty
        // inside the braces and holds both hooks after them.
        BuildScope scope;
        Entity::Create("inScope").AddComponent<Probe>("s");
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"s:OnCreate", "s:OnActivate"}));
}

TEST_F(ObjectTree, InactiveObjectsSkipHooksAndWakeOnActivation) {
    auto& parent = Entity::Create("parent");
    auto& child = Entity::Create("child", &parent);
    // The parent is switched off before the component is added, so even OnCreate has to wait,
    // although the child itself was never switched off.
    parent.SetActive(false);
    auto& p = child.AddComponent<Probe>("c");
    EXPECT_TRUE(log.empty());
    Frames(2);
    EXPECT_EQ(p.updates, 0);
    EXPECT_EQ(Entity::Find("child"), nullptr) << "Find sees active objects only";
    parent.SetActive(true);
    // Switching the parent on reaches down to the child and runs the postponed OnCreate before
    // OnActivate.
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnCreate", "c:OnActivate"}));
    parent.SetActive(false);
    EXPECT_EQ(log.back(), "c:OnDeactivate");
}

TEST_F(ObjectTree, FindByNameTagAndPath) {
    auto& cam = Entity::Create("Camera");
    cam.SetTag("GameScreen");
    auto& hud = Entity::Create("Hud", &cam);
    Entity::Create("Coins", &hud).SetTag("Coin");
    Entity::Create("Coins2", &hud).SetTag("Coin");
    EXPECT_EQ(Entity::FindWithTag("GameScreen"), &cam);
    EXPECT_EQ(Entity::FindAllWithTag("Coin").size(), 2u);
    // The path is followed from cam downwards, one name per slash; a missing last step gives null
    // rather than the part that was found.
    EXPECT_EQ(cam.FindChild("Hud/Coins")->name(), "Coins");
    EXPECT_EQ(cam.FindChild("Hud/Missing"), nullptr);
}

TEST_F(ObjectTree, PersistentObjectsSurviveSceneLoads) {
    // Empties the scene list, so that 0 and 1 mean the two scenes registered here.
    SceneManager::ClearRegistry();
    SceneManager::Register(0, "a", [] { Entity::Create("sceneA"); });
    SceneManager::Register(1, "b", [] { Entity::Create("sceneB"); });
    SceneManager::LoadScene(0);
    auto& keeper = Entity::Create("keeper");
    // The keeper was made while scene 0 was loaded and would go with it on the next load without
    // this call.
    keeper.KeepAcrossScenes();
    auto& p = keeper.AddComponent<Probe>("k");
    // Taken before the load, so the handle can show that the old scene's object is really gone.
    Ref<Entity> sceneObj(Entity::Find("sceneA"));
    SceneManager::LoadScene(1);
    EXPECT_FALSE(sceneObj);
    EXPECT_NE(Entity::Find("keeper"), nullptr);
    EXPECT_NE(Entity::Find("sceneB"), nullptr);
    Frames(1);
    EXPECT_EQ(p.updates, 1);
}

TEST_F(ObjectTree, HandleResolvesToNullAfterDestroy) {
    auto& o = Entity::Create("x");
    auto& p = o.AddComponent<Probe>();
    // A handle to a component must go empty along with its entity, though only the entity is
    // destroyed.
    Ref<Probe> ref(&p);
    Ref<Entity> objRef(&o);
    EXPECT_TRUE(ref);
    Entity::Destroy(&o);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
}

TEST_F(ObjectTree, DelayedDestroyFollowsScaledTime) {
    auto& o = Entity::Create("x");
    Ref<Entity> ref(&o);
    Entity::Destroy(&o, 0.5f);
    // 0.4 s of the 0.5 s delay has passed. The full second after it counts for nothing at scale 0,
    // and the last 0.2 s brings the total to 0.6.
    RunFor(0.4f);
    EXPECT_TRUE(ref);
    GameClock::timeScale = 0;
    RunFor(1.f);
    EXPECT_TRUE(ref) << "a stopped clock holds the delay";
    GameClock::timeScale = 1;
    RunFor(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTree, FixedStepsFollowTheScaledClock) {
    auto& o = Entity::Create("x");
    auto& p = o.AddComponent<Probe>();
    Frames(1, 0.1f); // Start happens first, then the 5 steps owed
    // Five steps for 0.1 s means 0.02 s a step; at scale 0 the ten further frames owe none.
    EXPECT_EQ(p.fixedUpdates, 5);
    GameClock::timeScale = 0;
    Frames(10, 0.1f);
    EXPECT_EQ(p.fixedUpdates, 5);
}

TEST_F(ObjectTree, AppPauseReachesActiveComponents) {
    auto& o = Entity::Create("x");
    o.AddComponent<Probe>();
    auto& off = Entity::Create("off");
    off.AddComponent<Probe>("off");
    off.SetActive(false);
    // Drops the wake-up lines and the OnDeactivate of "off", so only the broadcast is compared.
    log.clear();
    World::Get().BroadcastPause(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p:Pause"}));
}

TEST_F(ObjectTree, ReparentKeepsWorldPosition) {
    auto& a = Entity::Create("a");
    a.transform().localPosition = {100, 50};
    auto& b = Entity::Create("b");
    b.transform().localPosition = {10, 10};
    // With true the world position is kept and the local one recalculated: 10 - 100 = -90 for x.
    b.transform().SetParent(&a.transform(), true);
    EXPECT_FLOAT_EQ(b.transform().position().x, 10);
    EXPECT_FLOAT_EQ(b.transform().localPosition.x, -90);
    EXPECT_EQ(b.parent(), &a);
}

// Writes its id to the log on every Update, then runs what the test gave it.
class Scripted : public Component {
public:
    explicit Scripted(std::string id) : id_(std::move(id)) {}
    void Update() override {
        // Logged before the callback, so the line is there whatever the callback then does to the
        // tree.
        if (gLog) gLog->push_back(id_);
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;

private:
    std::string id_;
};

TEST_F(ObjectTree, UpdatePassFollowsTreeChangesMadeDuringIt) {
    auto& a = Entity::Create("a");
    auto& sa = a.AddComponent<Scripted>("a");
    auto& b = Entity::Create("b");
    auto& sb = b.AddComponent<Scripted>("b");
    auto& c = Entity::Create("c");
    c.AddComponent<Scripted>("c");
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));

    // Switched off, added and moved while the pass runs: the pass skips the one switched off,
    // leaves the new one for the next frame, and the next frame runs in the new tree order.
    Entity* d = nullptr;
    // d is captured by reference, as later steps of the test need the entity made here.
    sa.onUpdate = [&] {
        c.SetActive(false);
        d = &Entity::Create("d");
        d->AddComponent<Scripted>("d");
    };
    // By now a has had its turn, so moving it behind the others must not give it a second one in
    // this pass.
    sb.onUpdate = [&] { a.transform().SetAsLastSibling(); };
    log.clear();
    Frames(1);
    // Cleared before the next frame, or a would create another "d" and b would move a again.
    sa.onUpdate = sb.onUpdate = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    Frames(1);
    // The roots now stand as b, c, d, a, and c is switched off.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "a"}));

    // Deleted outright in the middle of a pass: the rest of the pass never reaches it.
    sb.onUpdate = [&] { World::Get().DestroyNow(d); };
    log.clear();
    Frames(1);
    sb.onUpdate = nullptr;
    // DestroyNow takes d away within the pass, where Destroy would have waited for the end of the
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));

    // A component switched back on joins the following pass; a disabled one leaves it.
    c.SetActive(true);
    sb.SetEnabled(false);
    log.clear();
    Frames(1);
    // c stands before a in the tree and runs again, while b is still active as an entity but its
    // component is disabled.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
}

} // namespace

namespace {

// Only a Start of its own: it drops out of the per-frame passes after its first frame.
class StartsOnly : public Component {
public:
    void Start() override {
        if (gLog) gLog->push_back("quiet:Start");
    }
};

// Has only the AfterUpdate hook, so its line shows where that pass falls in the frame.
class LateOnly : public Component {
public:
    void AfterUpdate() override {
        if (gLog) gLog->push_back("late");
    }
};

TEST_F(ObjectTree, ComponentsWithoutAHookLeaveItsPassAndOthersKeepTheirOrder) {
    auto& a = Entity::Create("a");
    a.AddComponent<StartsOnly>();
    a.AddComponent<Scripted>("a");
    auto& b = Entity::Create("b");
    b.AddComponent<LateOnly>();
    auto& pb = b.AddComponent<Probe>("b");
    Frames(1);
    // The passes run one after another over the whole tree: both Starts come before any update,
    // and "late" follows the updates although its entity holds a Probe too.
    EXPECT_EQ(log, (std::vector<std::string>{"b:OnCreate", "b:OnActivate", "quiet:Start", "b:Start", "a", "late"}));
    log.clear();
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late", "a", "late"}));
    // One update in the first frame and two more in the last two.
    EXPECT_EQ(pb.updates, 3);

    // One added later starts before its first update, in tree order with the rest.
    auto& c = Entity::Create("c");
    auto& pc = c.AddComponent<Probe>("c");
    // Moved to the front after the Probe was added, so the order has to come from the tree and not
    // from the time of adding.
    c.transform().SetAsFirstSibling();
    auto& s = c.AddComponent<Scripted>("c");
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c:Start", "c", "a", "late"}));
    EXPECT_EQ(pc.updates, 1);

    // Switched off and on again, a component keeps its hooks and its place.
    s.SetEnabled(false);
    // A whole frame passes while it is disabled, so it has really left the pass before it is
    // switched on again.
    Frames(1);
    s.SetEnabled(true);
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "late"}));
}

} // namespace
