/*
 * Checks how clips are sampled onto entities and how an animator moves through states, transitions
 * and events. Make builds an entity whose animator plays one clip; tests then move time directly
 * with Advance or through the frame loop with Frames and RunFor, and read the result from the
 * animated components. Slide takes x from 0 to 100 in one second, so x reads as the percentage of
 * the clip reached. The static clip library is cleared around each test so that registered clips
 * don't carry over.
 */
#include "engine/anim/AnimationLibrary.hpp"
#include "engine/anim/AnimationSystem.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "tests/support/EngineFixture.hpp"

#include <string>
#include <vector>

using namespace engine;

namespace {

class AnimFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AnimationLibrary::Clear();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        AnimationLibrary::Clear();
    }
    // An object with an animator that plays `clip` as state "S".
    Animator& Make(AnimationClip clip, const std::string& name = "obj") {
        // Each call creates a new entity and points obj at it, so obj refers to the latest one
        // only. "S" is the first state added, and tests that never call Play rely on it starting
        // by itself.
        obj = &Entity::Create(name);
        auto& a = obj->AddComponent<Animator>();
        a.AddClip(clip);
        a.AddState("S", clip.name);
        return a;
    }
    Entity* obj = nullptr;
};

// A picture with nothing to draw, so colour tracks have a target.
class FlatGraphic : public Graphic {
public:
    void Draw(Renderer&, float) override {}
};

AnimationClip Slide(bool loop = false) {
    AnimationClip c("Slide", 1.f, loop);
    c.Curve("", AnimationClip::kPositionX, {{0.f, 0.f}, {1.f, 100.f}});
    return c;
}

} // namespace

TEST_F(AnimFixture, PositionTrackInterpolatesLinearly) {
    AnimationClip c("Move", 2.f);
    c.Curve("", AnimationClip::kPositionX, {{0.f, 0.f}, {1.f, 100.f}, {2.f, 50.f}});
    c.Curve("", AnimationClip::kPositionY, {{0.5f, 10.f}});
    struct Case {
        float t, x, y;
    };
    // Halfway between the keys 100 and 50, t = 1.5 gives 75. A time past the end, such as 3, holds
    // the last key, and the single y key holds its value both before and after its own time.
    const Case cases[] = {
        {0.f, 0.f, 10.f}, {0.25f, 25.f, 10.f}, {1.f, 100.f, 10.f}, {1.5f, 75.f, 10.f}, {3.f, 50.f, 10.f}};
    auto& o = Entity::Create("o");
    for (const auto& k : cases) {
        c.Sample(o, k.t);
        EXPECT_NEAR(o.transform().localPosition.x, k.x, 1e-4f) << k.t;
        EXPECT_NEAR(o.transform().localPosition.y, k.y, 1e-4f) << k.t;
    }

    // Through the animator, ticked by the frame loop on scaled time.
    Animator& a = Make(Slide());
    Frames(30); // 0.5 s
    EXPECT_NEAR(obj->transform().localPosition.x, 50.f, 0.5f);
    EXPECT_TRUE(a.IsInState("S"));
}

TEST_F(AnimFixture, BackwardsPlaybackReachesTheStart) {
    Animator& a = Make(Slide());
    // This passes the clip's name, while other tests pass the state name "S"; PlayBackwards has to
    // accept either.
    ASSERT_TRUE(a.PlayBackwards("Slide"));
    EXPECT_TRUE(a.isPlayingBackwards());
    // A step of zero applies the pose without moving time, which shows that backwards playback
    // begins at the end of the clip.
    a.Advance(0.f);
    EXPECT_NEAR(obj->transform().localPosition.x, 100.f, 1e-4f);
    a.Advance(0.25f);
    EXPECT_NEAR(obj->transform().localPosition.x, 75.f, 1e-3f);
    // Only 0.75 s remain, so these ten steps run past the start; the position must stop at 0 and
    // not go below it.
    for (int i = 0; i < 10; ++i) a.Advance(0.1f);
    EXPECT_NEAR(obj->transform().localPosition.x, 0.f, 1e-4f);
    EXPECT_TRUE(a.IsFinished());
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.f);
    EXPECT_FALSE(a.PlayBackwards("NoSuchClip"));
}

TEST_F(AnimFixture, NegativeStateSpeedPlaysBackwardsFromTheEnd) {
    Animator& a = Make(Slide());
    a.AddState("Back", "Slide", -2.f);
    a.Play("Back");
    // At speed -2, a quarter second covers half a second of the clip, from 1 back to 0.5, where x
    // is 50.
    a.Advance(0.25f);
    EXPECT_NEAR(obj->transform().localPosition.x, 50.f, 1e-3f);
}

TEST_F(AnimFixture, EventsFireOncePerPassWhateverTheStep) {
    struct Case {
        const char* what;
        bool backwards;
        float dt;
        std::vector<std::string> order;
    };
    const std::vector<std::string> fwd{"start", "quarter", "half", "end"};
    const std::vector<std::string> bwd{"end", "half", "quarter", "start"};
    // Steps of 0.25 land exactly on the event times, where an event could be counted in both the
    // step that ends there and the one that begins there. A step of 5 passes the whole clip at
    // once and must still report the events in playing order.
    const Case cases[] = {
        {"small steps", false, 0.01f, fwd},
        {"one big step", false, 5.f, fwd},
        {"steps landing on the keys", false, 0.25f, fwd},
        {"backwards small steps", true, 0.01f, bwd},
        {"backwards one big step", true, 5.f, bwd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World::Get().Clear();
        AnimationClip clip = Slide();
        clip.Event(0.f, "start").Event(0.25f, "quarter").Event(0.5f, "half").Event(1.f, "end");
        Animator& a = Make(clip);
        std::vector<std::string> seen;
        a.onEvent = [&](const AnimationEvent& e) { seen.push_back(e.name); };
        if (c.backwards) a.PlayBackwards("S");
        else a.Play("S");
        // Small steps go on for about two seconds after the one-second clip has ended, so an event
        // that repeats after the end would show up in seen.
        for (float t = 0; t < 3.f; t += c.dt) a.Advance(c.dt);
        EXPECT_EQ(seen, c.order);
    }
}

TEST_F(AnimFixture, LoopingClipWrapsAndRepeatsEvents) {
    AnimationClip clip = Slide(true);
    clip.Event(AnimationEvent{0.5f, "mid", "arg", 7, 1.5f});
    Animator& a = Make(clip);
    std::vector<AnimationEvent> seen;
    a.onEvent = [&](const AnimationEvent& e) { seen.push_back(e); };
    // The pose wraps to 0.25, giving x = 25, while normalizedTime goes on counting whole loops and
    // reads 1.25. The event at 0.5 has been passed once.
    a.Advance(1.25f);
    EXPECT_NEAR(obj->transform().localPosition.x, 25.f, 1e-3f);
    EXPECT_NEAR(a.normalizedTime(), 1.25f, 1e-5f);
    EXPECT_FALSE(a.IsFinished());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].stringParameter, "arg");
    EXPECT_EQ(seen[0].intParameter, 7);
    EXPECT_FLOAT_EQ(seen[0].floatParameter, 1.5f);
    a.Advance(2.f); // passes 1.5 and 2.5
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NEAR(obj->transform().localPosition.x, 25.f, 1e-3f);
}

TEST_F(AnimFixture, TriggerTransitionCallsExitThenEnter) {
    AnimationClip idle("Idle", 1.f, true);
    AnimationClip jump("Jump", 0.5f);
    jump.Curve("", AnimationClip::kPositionY, {{0.f, 0.f}, {0.5f, 50.f}});
    auto& o = Entity::Create("hero");
    auto& a = o.AddComponent<Animator>();
    a.AddClip(idle);
    a.AddClip(jump);
    a.AddState("Idle", "Idle");
    a.AddState("Jump", "Jump");
    a.AddParameter("jump", AnimatorParameter::Type::Trigger);
    a.AddTransition("Idle", "Jump").When("jump");
    // Exit time is a fraction of the clip: 1 means all of Jump's 0.5 s, which the 0.6 s run below
    // outlasts.
    a.AddTransition("Jump", "Idle").AtExitTime(1.f);
    std::vector<std::string> hooks;
    // The hooks are set after the states are added, yet "enter:Idle" is expected first, so the
    // starting state must be entered on the first tick and not in AddState.
    a.onStateEnter = [&](const std::string& s) { hooks.push_back("enter:" + s); };
    a.onStateExit = [&](const std::string& s) { hooks.push_back("exit:" + s); };

    Frames(3);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    a.SetTrigger("jump");
    Frames(1);
    EXPECT_EQ(a.GetCurrentStateName(), "Jump");
    EXPECT_FALSE(a.GetBool("jump")) << "a trigger is used up by its transition";
    Frames(1);
    EXPECT_EQ(a.GetCurrentStateName(), "Jump") << "the trigger does not fire twice";
    RunFor(0.6f);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    const std::vector<std::string> want{"enter:Idle", "exit:Idle", "enter:Jump", "exit:Jump", "enter:Idle"};
    EXPECT_EQ(hooks, want);
}

TEST_F(AnimFixture, ConditionsOnParametersAndAnyState) {
    Animator& a = Make(Slide(true));
    a.AddClip(AnimationClip("Other", 1.f, true));
    a.AddState("Fast", "Other");
    a.AddState("Caught", "Other");
    // Both conditions must hold together, and Greater is strict: a speed of 2 is not enough, and 3
    // is held back while grounded is true. The parameters are never declared with AddParameter
    // here, so When and the setters have to work without it.
    a.AddTransition("S", "Fast")
        .When("speed", AnimatorCondition::Mode::Greater, 2.f)
        .When("grounded", AnimatorCondition::Mode::IfNot);
    a.AddTransition(AnimatorController::kAnyState, "Caught").When("caught");
    a.Advance(0.1f);
    a.SetFloat("speed", 2.f);
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("S"));
    a.SetFloat("speed", 3.f);
    a.SetBool("grounded", true);
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("S"));
    a.SetBool("grounded", false);
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("Fast"));
    // A bool stays set after its transition, unlike a trigger, so the condition still holds on the
    // next step and would enter Caught again if self transitions were allowed.
    a.SetBool("caught", true);
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("Caught"));
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("Caught")) << "no self transition from any state";
}

TEST_F(AnimFixture, AlphaTrackDrivesFadeGroupElseGraphic) {
    AnimationClip fade("Fade", 1.f);
    // Tracks find their target by child name, and an empty name means the animator's own object.
    // The children are created after Make, so the names must be resolved no earlier than the first
    // Advance.
    fade.Curve("panel", AnimationClip::kAlpha, {{0.f, 1.f}, {1.f, 0.f}});
    fade.Curve("icon", AnimationClip::kAlpha, {{0.f, 1.f}, {1.f, 0.f}});
    fade.Curve("icon", AnimationClip::kColorR, {{0.f, 0.f}, {1.f, 1.f}});
    Animator& a = Make(fade);
    auto& panel = Entity::Create("panel", obj);
    auto& group = panel.AddComponent<FadeGroup>();
    auto& panelPicture = panel.AddComponent<FlatGraphic>();
    auto& icon = Entity::Create("icon", obj);
    auto& picture = icon.AddComponent<FlatGraphic>();
    a.Advance(0.5f);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(panelPicture.color.a, 1.f) << "the group takes the alpha, not its picture";
    EXPECT_NEAR(picture.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(picture.color.r, 0.5f, 1e-4f);
}

TEST_F(AnimFixture, ActiveTrackSwitchesChildren) {
    AnimationClip blink("Blink", 1.f);
    blink.Active("light", {{0.f, false}, {0.5f, true}});
    Animator& a = Make(blink);
    auto& light = Entity::Create("light", obj);
    a.Advance(0.2f);
    EXPECT_FALSE(light.isActive());
    // The total is now 0.6 s, past the key at 0.5. The child is inactive at this point, so the
    // track must still reach inactive children to switch it on.
    a.Advance(0.4f);
    EXPECT_TRUE(light.isActive());
}

TEST_F(AnimFixture, SpriteTrackStepsThroughNames) {
    AnimationClip flip("Flip", 1.f);
    flip.Sprites("", {{0.f, "planet_a"}, {0.5f, "planet_b"}});
    Animator& a = Make(flip);
    auto& image = obj->AddComponent<Image>();
    a.Advance(0.49f);
    EXPECT_EQ(image.sprite, "planet_a");
    // Sprites change in steps: 0.49 s still shows the first name and 0.51 s the second. Playing
    // backwards for 0.6 s from the end reaches 0.4, before the second key again.
    a.Advance(0.02f);
    EXPECT_EQ(image.sprite, "planet_b");
    a.PlayBackwards("S");
    a.Advance(0.6f);
    EXPECT_EQ(image.sprite, "planet_a");
}

TEST_F(AnimFixture, ScaledAndUnscaledTime) {
    Animator& a = Make(Slide());
    auto& other = Entity::Create("other");
    auto& b = other.AddComponent<Animator>();
    b.AddClip(Slide());
    b.AddState("S", "Slide");
    b.updateMode = Animator::UpdateMode::UnscaledTime;
    GameClock::timeScale = 0.f;
    Frames(30);
    EXPECT_NEAR(obj->transform().localPosition.x, 0.f, 1e-4f);
    EXPECT_NEAR(other.transform().localPosition.x, 50.f, 0.5f);
    // Since a stood still at scale zero, it starts from 0 here: 15 frames are 0.25 s, doubled by
    // speed to 0.5 s of the clip, hence x = 50.
    a.speed = 2.f;
    GameClock::timeScale = 1.f;
    Frames(15);
    EXPECT_NEAR(obj->transform().localPosition.x, 50.f, 0.5f);
}

TEST_F(AnimFixture, LibraryClipsPlayByNameAndHooksMayDestroy) {
    AnimationClip rewind("PlanetRewind", 0.5f);
    // An event at time 0 is the last thing reached when the clip plays backwards, so it fires
    // after 0.5 s.
    rewind.Event(0.f, "done");
    AnimationLibrary::Register(rewind);
    auto& o = Entity::Create("planet");
    auto& a = o.AddComponent<Animator>();
    // The clip was only registered in the library, never added to this animator, so the lookup has
    // to fall back to the library.
    ASSERT_TRUE(a.FindClip("PlanetRewind"));
    int calls = 0;
    // The handler destroys and deactivates the animator's own entity while the animator is still
    // in its update. The update must survive this, call the hook no second time and leave no
    // animator registered.
    a.onEvent = [&](const AnimationEvent&) {
        ++calls;
        Entity::Destroy(&o);
        o.SetActive(false);
    };
    ASSERT_TRUE(a.PlayBackwards("PlanetRewind"));
    RunFor(1.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(AnimationSystem::count(), 0);
}

TEST_F(AnimFixture, ReEnablingStartsAgainUnlessKept) {
    Animator& a = Make(Slide());
    a.AddState("T", "Slide");
    a.AddParameter("flag", AnimatorParameter::Type::Bool);
    a.Play("T");
    a.SetBool("flag", true);
    a.Advance(0.1f);
    obj->SetActive(false);
    obj->SetActive(true);
    // By default, switching off and on returns to the first state and resets parameters. The zero
    // step lets the animator settle into its state without moving time.
    a.Advance(0.f);
    EXPECT_TRUE(a.IsInState("S"));
    EXPECT_FALSE(a.GetBool("flag"));

    // With this flag the same sequence must keep both the state "T" and the parameter.
    a.keepStateOnDeactivate = true;
    a.Play("T");
    a.SetBool("flag", true);
    obj->SetActive(false);
    obj->SetActive(true);
    a.Advance(0.f);
    EXPECT_TRUE(a.IsInState("T"));
    EXPECT_TRUE(a.GetBool("flag"));
}
