/*
 * Checks the white alien's rewind in two layers: single TimeBody recorders stepped by hand, then
 * whole levels in which a failed try is played back to its launch. SlowMobiusSkillLogic holds the
 * armed flag and the list of recorded objects in statics, so tests arm and clear them explicitly.
 * A fail passes through a delay, a wait for the fail animation if there is one, and the replay;
 * the finish gives colliders back, handles the object that ended the try and the last planet, and
 * disarms. The tests follow these stages by counting log lines.
 */
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/aliens/TimeBody.hpp"

#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/play/GameLogic.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"
#include "tests/level/support/RecordingHazardPlanet.hpp"
#include "tests/level/support/RecordingObstacle.hpp"
#include "tests/level/support/RespawnLevelFixture.hpp"
#include "level/obstacles/Obstacle.hpp"

#include "engine/GameClock.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/CircleShape.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Entity;
using engine::Vec3;
using leveltest::RecordingHazardPlanet;
using leveltest::RecordingObstacle;

constexpr int kWhite = 4;

// ---- the recorder on its own -----------------------------------------------------------------

/// One manager and one recorded object, armed; physics steps at 0.02 s.
class Recorder : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
        // The skin is set before the manager is created, because the rewind is armed for the white
        // alien and not for the yellow one.
        UserDataManager::SetNewSkinIndex(kWhite);
        engine::GameClock::fixedStep = 0.02f;
        Entity::Create("SlowMobiusSkill").AddComponent<SlowMobiusSkillLogic>();
        obj = &Entity::Create("Planet2Obj");
        body = &obj->AddComponent<TimeBody>();
        // One frame lets both components start. After it the manager is armed and the object is
        // registered and recording, which the tests below take for granted.
        Frames(1, 0.02f);
    }
    void TearDown() override {
        // The flag is static and outlives the entities, so it is cleared before the scene goes.
        SlowMobiusSkillLogic::isRewindSystemActive = false;
        EngineFixture::TearDown();
    }
    Entity* obj = nullptr;
    TimeBody* body = nullptr;
};

TEST_F(Recorder, HoldsRecordTimeOverTheStepRoundedHalfToEvenPlusOne) {
    struct Case {
        float recordTime, step;
        std::size_t samples;
    };
    // 2.5 steps round down to 2, 3.5 up to 4 (exact binary values, so no float noise decides).
    const Case cases[] = {{12.f, 0.02f, 601}, {12.f, 1.f / 60.f, 721}, {0.625f, 0.25f, 3}, {0.875f, 0.25f, 5}};
    for (const Case& c : cases) {
        body->recordTime = c.recordTime;
        engine::GameClock::fixedStep = c.step;
        EXPECT_EQ(body->MaxSamples(), c.samples) << c.recordTime << " s at " << c.step;
    }
}

TEST_F(Recorder, RegistersWhenArmedAndKeepsTheNewestSamplesFirst) {
    ASSERT_TRUE(SlowMobiusSkillLogic::IsRewindObjAdd(obj));
    EXPECT_TRUE(body->isRecording);
    body->recordTime = 0.1f; // 5 steps: 6 samples at most
    // Ten samples with x from 0 to 9 go into a list for six. New ones enter at the front and the
    // oldest fall off the back, which leaves 9 down to 4.
    for (int i = 0; i < 10; ++i) {
        obj->transform().SetPosition({static_cast<float>(i), 0, 0});
        body->PhysicsStep();
    }
    ASSERT_EQ(body->pointsInTime.size(), 6u);
    EXPECT_FLOAT_EQ(body->pointsInTime.front().position.x, 9.f);
    EXPECT_FLOAT_EQ(body->pointsInTime.back().position.x, 4.f);
}

TEST_F(Recorder, TrimKeepsFiftyAndAFullClearKeepsNone) {
    for (int i = 0; i < 120; ++i) body->PhysicsStep();
    // The argument asks for a full clear: false cuts the 120 or so samples down to 50, true
    // empties the list.
    SlowMobiusSkillLogic::ClearRewindingDataList(false);
    EXPECT_EQ(body->pointsInTime.size(), 50u);
    SlowMobiusSkillLogic::ClearRewindingDataList(true);
    EXPECT_TRUE(body->pointsInTime.empty());
    // Disarmed, the lists are left alone.
    for (int i = 0; i < 60; ++i) body->PhysicsStep();
    SlowMobiusSkillLogic::isRewindSystemActive = false;
    SlowMobiusSkillLogic::ClearRewindingDataList(false);
    EXPECT_EQ(body->pointsInTime.size(), 60u);
}

TEST_F(Recorder, ReplayRunsBackwardsOneSamplePerStepWithCollidersOff) {
    auto& shape = obj->AddComponent<engine::CircleShape>();
    // The frame in SetUp may have recorded already, so the list is emptied to hold exactly the
    // three samples that follow.
    body->pointsInTime.clear();
    for (int i = 0; i < 3; ++i) {
        obj->transform().SetPosition({static_cast<float>(i * 10), 0, 0});
        body->PhysicsStep();
    }
    body->StopRecord();
    body->StartRewind();
    EXPECT_FALSE(shape.enabled());
    // The samples lie at x = 0, 10 and 20 with the newest in front, so three steps give 20, 10 and
    // 0. The third still leaves isRewinding true; the fourth finds the list empty, ends the replay
    // and turns the colliders on again.
    body->PhysicsStep();
    EXPECT_FLOAT_EQ(obj->transform().position().x, 20.f);
    body->PhysicsStep();
    body->PhysicsStep();
    EXPECT_FLOAT_EQ(obj->transform().position().x, 0.f);
    EXPECT_TRUE(body->isRewinding);
    body->PhysicsStep(); // out of samples: done
    EXPECT_FALSE(body->isRewinding);
    EXPECT_TRUE(shape.enabled());
}

TEST_F(Recorder, YellowSkinDisarmsAndObjectsWaitOnTheScreensList) {
    UserDataManager::SetNewSkinIndex(0);
    // The fixture armed the manager and registered the object for the white skin. Initialising
    // again reads the new skin, drops the object from the recording and leaves the flag off, so
    // the request after it registers nothing.
    SlowMobiusSkillLogic::InitializeManager();
    EXPECT_FALSE(SlowMobiusSkillLogic::isRewindSystemActive);
    SlowMobiusSkillLogic::ReInitRewindingObj(obj);
    EXPECT_FALSE(SlowMobiusSkillLogic::IsRewindObjAdd(obj));
    EXPECT_FALSE(body->isRecording);
}

// The samples of an object's earlier use belong to another place, and replaying them would move it
// there. Registering it again must therefore empty the list even though it is already marked as
// recording, and must not be skipped because of that mark.
TEST_F(Recorder, AReusedObjectIsRecordedAgain) {
    for (int i = 0; i < 5; ++i) body->PhysicsStep();
    // Taken back to the pool and out again, still marked as recording.
    SlowMobiusSkillLogic::ReInitRewindingObj(obj);
    EXPECT_TRUE(SlowMobiusSkillLogic::IsRewindObjAdd(obj));
    EXPECT_TRUE(body->isRecording);
    EXPECT_TRUE(body->pointsInTime.empty());
    SlowMobiusSkillLogic::RemoveRewindingObject(obj);
    EXPECT_FALSE(SlowMobiusSkillLogic::IsRewindObjAdd(obj));
    EXPECT_FALSE(body->isRecording);
}

TEST_F(Recorder, ARewindWithNothingRecordedFinishesAtOnceRatherThanWaitingForever) {
    // The only recorder went before the fail (its row left the window).
    Entity::Destroy(obj);
    Frames(1, 0.02f);
    // Without an ending object and without a fail effect, only the delay of 0.1 seconds is left to
    // wait for. No recorder is left that could report the end of a replay, so the manager has to
    // finish by itself.
    SlowMobiusSkillLogic::OnStartPlayerFailCallback(0.1f, "DragOut", nullptr, nullptr);
    RunFor(2.f, 0.02f);
    EXPECT_FALSE(SlowMobiusSkillLogic::isRewindSystemActive) << "finished and disarmed";
    // The time scale applies to the whole engine, so it has to be back at 1 or play would go on at
    // the wrong speed.
    EXPECT_FLOAT_EQ(engine::GameClock::timeScale, 1.f);
    ASSERT_NE(SlowMobiusSkillLogic::instance, nullptr);
    EXPECT_TRUE(SlowMobiusSkillLogic::instance->isFinishedCallback);
}

// ---- the rewind in a level -------------------------------------------------------------------

/// Level 1 played with the white alien.
class RewindLevel : public leveltest::LevelSceneFixture {
protected:
    void SetUp() override {
        LevelSceneFixture::SetUp();
        // The skin goes in between the base set-up and Start, because starting the level is what
        // arms the rewind for the current alien.
        UserDataManager::SetNewSkinIndex(kWhite);
        Start();
        ASSERT_TRUE(SlowMobiusSkillLogic::isRewindSystemActive);
        ASSERT_NE(Player(), nullptr);
        // Taken before the first click, so they describe the place a rewind has to bring the
        // player back to.
        launchPos = Player()->transform().position();
        launchParent = Player()->parent();
    }
    void TearDown() override {
        // A test that stops in the middle of a rewind could leave the time scale changed, and the
        // next test would inherit it.
        engine::GameClock::timeScale = 1.f;
        LevelSceneFixture::TearDown();
    }
    /// Launches and ends the try `seconds` later with that result on `curObj`.
    void LaunchAndFail(const std::string& result, Entity* curObj, float seconds = 0.3f) {
        ASSERT_TRUE(Click("GameFieldCkickBtn"));
        RunFor(seconds, kStep);
        screen->StartGameCompleteEffectOnField(result, curObj, Player(), false);
    }
    // The click button doubles as the lock: while it is missing or inactive, the player cannot
    // launch.
    bool Unlocked() const { return screen->GameFieldClickBtn && screen->GameFieldClickBtn->isActive(); }

    Vec3 launchPos{};
    Entity* launchParent = nullptr;
};

TEST_F(RewindLevel, AFallIsTurnedBackToTheLaunchPlanetAndPlayGoesOn) {
    // The planets above are moved out of the way, so the launch ends below the field.
    for (int row = 2; row < 30; ++row)
        for (const char* tag : {"Planet", "HomePlanet"})
            if (Entity* cnt = Entity::Find(tag + std::to_string(row) + "Cnt"))
                cnt->transform().localPosition.x += 3000.f;
    ASSERT_TRUE(Click("GameFieldCkickBtn"));
    // The moment of the fall is not known beforehand, so single steps run until the log shows a
    // result. The limit of 600 keeps a launch that never ends from hanging the test.
    for (int i = 0; i < 600 && Count("result ") == 0; ++i) Frames(1, kStep);
    ASSERT_EQ(Count("result LooseTrigger"), 1);
    EXPECT_FALSE(Unlocked());
    RunFor(0.8f, kStep); // past the fall's delay: the badge shows
    EXPECT_NE(Entity::Find("AlienSlowmobiusSkillAnim"), nullptr);
    RunFor(6.f, kStep);
    EXPECT_EQ(Count("rewind: finished"), 1);
    ASSERT_NE(Player(), nullptr) << "hidden, never destroyed, while the rewind is armed";
    EXPECT_TRUE(EnableObject::Of(*Player()).isEnabled);
    EXPECT_EQ(Player()->parent(), launchParent) << "back under its launch planet";
    // On its spinning planet, a moment before the launch: at the same height above its centre.
    const Vec3 centre = launchParent->transform().position();
    const Vec3 now = Player()->transform().position();
    // The planet has turned since the launch, so x and y differ from launchPos. Turning about the
    // centre keeps the distance, which is why the two hypot values are compared, with 2 units to
    // spare.
    EXPECT_NEAR(std::hypot(now.x - centre.x, now.y - centre.y),
                std::hypot(launchPos.x - centre.x, launchPos.y - centre.y), 2.f);
    EXPECT_FLOAT_EQ(engine::GameClock::timeScale, 1.f);
    EXPECT_FALSE(SlowMobiusSkillLogic::isRewindSystemActive) << "one rewind per try";
    EXPECT_FALSE(screen->isGameCompleteActivate);
    EXPECT_TRUE(Unlocked());
    EXPECT_TRUE(screen->AlienSkillCntObj->isActive() == false) << "the skill panel stays hidden after a rewind";
    EXPECT_EQ(Entity::Find("AlienSlowmobiusSkillAnim"), nullptr) << "the rewind's badge faded out and went";

    // The second fail of the try is not rewound; without a respawn dialog in the level it
    // goes straight to the result dialog.
    screen->RespawnDlgObj = nullptr;
    ASSERT_TRUE(Click("GameFieldCkickBtn"));
    RunFor(8.f, kStep);
    // Two results but still one finished rewind: the first rewind left the skill disarmed, so the
    // second fail takes the ordinary way to the result dialog.
    EXPECT_EQ(Count("result LooseTrigger"), 2);
    EXPECT_EQ(Count("rewind: finished"), 1);
    EXPECT_TRUE(screen->GameComplete->isActive());
}

TEST_F(RewindLevel, MissingAnimationReportsDoNotLeaveTheFieldLocked) {
    // A fail effect whose animation loops and has no rewind state: neither of its reports
    // ever comes.
    Entity& fx = Entity::Create("StuckFx", field->bordersCntObj.get());
    auto& anim = fx.AddComponent<engine::Animator>();
    engine::AnimationClip loop("StuckFailAnim", 1.f, true);
    loop.Curve("", engine::AnimationClip::kScale, {{0.f, 1.f}, {1.f, 1.2f}});
    anim.AddClip(std::move(loop));
    anim.Play("StuckFailAnim");
    Entity& obstacle = Entity::Create("Stuck", field->bordersCntObj.get());
    obstacle.SetTag("ObstacleTulip");
    auto& tulip = obstacle.AddComponent<RecordingObstacle>();
    tulip.resultName = ResultNames::kObstacleTulip;
    // The obstacle's own fail hands the effect over, which is how the rewind gets the animator it
    // waits for. The lambda refers to a local entity that lives in the field until the test ends.
    tulip.failEffect = [&](Entity*, Entity*) { return &fx; };
    LaunchAndFail(ResultNames::kObstacleTulip, &obstacle);
    RunFor(3.f, kStep);
    EXPECT_EQ(Count("rewind: finished"), 0) << "still waiting for the fail animation";
    // After 3 seconds the wait must still hold. By 15 seconds in all it has to have given up,
    // logged that once and gone on to finish.
    RunFor(12.f, kStep);
    EXPECT_EQ(Count("no word of the end of the fail animation"), 1);
    // No rewind state: the fail clip itself runs backwards.
    EXPECT_TRUE(anim.isPlayingBackwards());
    EXPECT_EQ(Count("rewind: finished"), 1);
    EXPECT_TRUE(Unlocked());
    // An obstacle without an EnableObject has no record of its colliders being off, so null counts
    // as enabled too.
    EXPECT_TRUE(obstacle.GetComponent<EnableObject>() == nullptr ||
                obstacle.GetComponent<EnableObject>()->isEnabledCollider)
        << "the obstacle that ended the try gets its colliders back";
}

TEST_F(RewindLevel, AFailAnimationThatEndsAndHasARewindStateIsPlayedBack) {
    Entity& fx = Entity::Create("IceFx", field->bordersCntObj.get());
    auto& anim = fx.AddComponent<engine::Animator>();
    engine::AnimationClip fail("IceFailAnim", 0.5f);
    fail.Curve("", engine::AnimationClip::kScale, {{0.f, 1.f}, {0.5f, 2.f}});
    anim.AddClip(fail);
    // This second state is what the test above lacks. Its curve takes the scale from 2 back to 1,
    // the reverse of the fail clip, so the effect is undone by playing it forwards instead of
    // running the fail clip backwards.
    engine::AnimationClip back("IceFailRewind", 0.5f);
    back.Curve("", engine::AnimationClip::kScale, {{0.f, 2.f}, {0.5f, 1.f}});
    anim.AddClip(std::move(back));
    anim.Play("IceFailAnim");
    Entity& ice = Entity::Create("Ice", field->bordersCntObj.get());
    auto& kind = RecordingHazardPlanet::On(ice);
    kind.resultName = ResultNames::kIcePlanet;
    kind.failEffect = [&](Entity*, Entity*) { return &fx; };
    LaunchAndFail(ResultNames::kIcePlanet, &ice);
    RunFor(6.f, kStep);
    // No such warning means that the wait ended through the animation's own report and not because
    // time ran out.
    EXPECT_EQ(Count("no word of"), 0);
    EXPECT_EQ(anim.GetCurrentStateName(), "IceFailRewind");
    EXPECT_EQ(Count("rewind: finished"), 1);
}

} // namespace

namespace {

TEST_F(RewindLevel, AnObstacleDestroyedByTheRedAlienLeavesTheRecording) {
    // Only the skin changes. The manager is not initialised again, so it stays armed from SetUp
    // and the crystal can still be registered, although the red alien is now the one that meets
    // it.
    UserDataManager::SetNewSkinIndex(1);
    Entity& crystalCnt = Entity::Create("CrystalCnt", field->bordersCntObj.get());
    Entity& crystal = Entity::Create("Crystal", &crystalCnt);
    crystal.SetTag(FieldTags::kObstacleCrystal);
    SlowMobiusSkillLogic::ReInitRewindingObj(&crystal);
    ASSERT_TRUE(SlowMobiusSkillLogic::IsRewindObjAdd(&crystal));
    std::vector<Entity*> killed;
    auto& kind = crystal.AddComponent<RecordingObstacle>();
    kind.killable = true;
    // The kill is only noted here. The entity stays alive, so its recorder can be inspected
    // afterwards.
    kind.onKill = [&](Entity& obstacle, Entity*, Entity*) { killed.push_back(&obstacle); };
    // With a killable obstacle the contact leads to a kill instead of the end of the try. The kill
    // has to take the crystal off the list, or a later replay would still move an obstacle that is
    // no longer part of the level.
    Player()->GetComponent<PlayerGameLogic>()->HandleContact(crystal);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_FALSE(SlowMobiusSkillLogic::IsRewindObjAdd(&crystal));
    EXPECT_FALSE(crystal.GetComponent<TimeBody>()->isRecording);
}

} // namespace

namespace {

// What the finish does with the object that ended the try, by its tag: obstacles come back
// armed and the destroyable ones go with the kill effect; a geyser's or a caught T-rex's
// colliders are on its planet, which gets them back (and the T-rex is reset).
TEST_F(RewindLevel, TheObjectThatEndedTheTryIsDealtWithByItsTag) {
    struct Case {
        const char* tag;
        bool onParent, killed, trexReset;
    };
    const Case cases[] = {
        {"ObstacleNet", false, true, false},       {"ObstacleCrystal", false, true, false},
        {"ObstacleLightning", false, true, false}, {"ObstacleMrGreen", false, true, false},
        {"ObstacleTulip", false, false, false},    {"Geyser", true, false, false},
        {"TrexPlanetCaught", true, false, true},
    };
    std::vector<std::string> killed, resets;
    // Takes the place of the kill effect and only notes the tag, so the object is still there for
    // the collider checks after the rewind.
    CoreHooks::Get().killObstacleHook = [&](Entity& o, Entity&) { killed.push_back(o.tag()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        killed.clear();
        resets.clear();
        // A finished rewind disarms the skill, so it is armed anew for each case; otherwise every
        // case after the first would run without a rewind.
        SlowMobiusSkillLogic::InitializeManager();
        ASSERT_TRUE(SlowMobiusSkillLogic::isRewindSystemActive);
        Entity& holder = Entity::Create("Holder", field->bordersCntObj.get());
        Entity& obj = Entity::Create("Ender", &holder);
        obj.SetTag(c.tag);
        // The trap's holder tells when the rewind resets it after its catch.
        RecordingHazardPlanet::On(holder).onCatchRewind = [&] { resets.push_back("TrexPlanetCaught"); };
        Entity& colliders = c.onParent ? holder : obj;
        // The result is the same for each tag, so the differences checked below can come from the
        // tag alone.
        SlowMobiusSkillLogic::OnStartPlayerFailCallback(0.1f, ResultNames::kDragOut, &obj, nullptr);
        Frames(1, kStep);
        EXPECT_FALSE(EnableObject::Of(colliders).isEnabledCollider) << "off while the rewind runs";
        RunFor(4.f, kStep);
        EXPECT_TRUE(EnableObject::Of(colliders).isEnabledCollider);
        EXPECT_EQ(killed.size(), c.killed ? 1u : 0u);
        EXPECT_EQ(resets, c.trexReset ? std::vector<std::string>{"TrexPlanetCaught"} : std::vector<std::string>{});
        Entity::Destroy(&holder);
    }
    // The hook refers to a local vector and has to go before that does.
    CoreHooks::Get().killObstacleHook = {};
}

TEST_F(RewindLevel, TheLastPlanetIsResetUnlessItEndedTheTry) {
    struct Case {
        const char* lastTag;
        const char* result;
        bool reset;
        // The kind of the last planet: its own result name and whether its trap is reset
        // even after its own catch (none: a plain planet).
        const char* kindResult;
        bool resetsAfterOwnCatch;
    };
    // The last planet is reset if it has a kind and either the result is not its own or its kind
    // allows a reset after its own catch. IcePlanet after DragOut: the names differ, so it is
    // reset. IcePlanet after IcePlanet: same name and no permission, so it is not. GeyserPlanet
    // after Geyser: same name but permitted, so it is. The plain Planet has no kind and nothing to
    // reset.
    const Case cases[] = {
        {"IcePlanet", "DragOut", true, "IcePlanet", false},
        {"IcePlanet", "IcePlanet", false, "IcePlanet", false},
        {"BubblePlanet", "DragOut", true, "BubblePlanet", false},
        {"BubblePlanet", "BubblePlanet", false, "BubblePlanet", false},
        {"GeyserPlanet", "Geyser", true, "Geyser", true},
        {"TrexPlanet", "TrexPlanetCaught", true, "TrexPlanetCaught", true},
        {"Planet", "DragOut", false, nullptr, false},
    };
    std::vector<std::string> resets;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lastTag) + " after " + c.result);
        resets.clear();
        SlowMobiusSkillLogic::InitializeManager();
        Entity& cnt = Entity::Create("Special9Cnt", field->bordersCntObj.get());
        Entity& planet = Entity::Create("Special9Obj", &cnt);
        planet.SetTag(c.lastTag);
        if (c.kindResult) {
            auto& kind = RecordingHazardPlanet::On(planet);
            kind.resultName = c.kindResult;
            kind.resetsAfterOwnCatch = c.resetsAfterOwnCatch;
            kind.onRewind = [&resets, &planet, tag = std::string(c.lastTag)] {
                resets.push_back(planet.name() + " " + tag);
            };
        }
        // The rewind finds the last planet through this entry of the save. Names and tag have to
        // match the entities made above, or no planet would be found to reset.
        UserDataManager::GetGameUserData()["lastObject"] = {
            {"name", "Special9Obj"}, {"cntName", "Special9Cnt"}, {"tag", c.lastTag}};
        // No fail animation: nothing is waited for, the result name alone decides.
        SlowMobiusSkillLogic::OnStartPlayerFailCallback(0.1f, c.result, nullptr, nullptr);
        RunFor(6.f, kStep);
        const std::vector<std::string> want =
            c.reset ? std::vector<std::string>{std::string("Special9Obj ") + c.lastTag} : std::vector<std::string>{};
        EXPECT_EQ(resets, want);
        // Each case uses the same names, so the old container must be gone before the next one is
        // looked up by name.
        Entity::Destroy(&cnt);
        Frames(1, kStep);
    }
}

} // namespace

namespace {

// The figure of the knocked-off player that an obstacle's fail builds runs back to where the
// player was hit; the replay shows the player itself there, so the figure goes.
struct FailFigureCase {
    const char* result;
};
// GoogleTest picks this overload up by argument lookup and prints the result name instead of the
// raw bytes of the struct.
void PrintTo(const FailFigureCase& c, std::ostream* os) { *os << c.result; }
class RewindFailFigure : public leveltest::RespawnField, public ::testing::WithParamInterface<FailFigureCase> {
protected:
    // Searches depth first and returns the first living entity whose name ends with the suffix, or
    // null. A destroyed child is not returned itself, but the search still goes on below it.
    static Entity* FindBelow(Entity& root, const std::string& suffix) {
        for (auto& ch : root.children()) {
            const std::string& n = ch->name();
            if (!ch->isDestroyed() && n.size() >= suffix.size() && n.ends_with(suffix)) return ch.get();
            if (Entity* e = FindBelow(*ch, suffix)) return e;
        }
        return nullptr;
    }
};

TEST_P(RewindFailFigure, TheRewindRemovesTheFigureItPlayedBack) {
    const std::string result = GetParam().result;
    UserDataManager::SetNewSkinIndex(kWhite);
    using engine::Json;
    // One planet row carries all four obstacles, so each parameter plays the same field and
    // differs only in the obstacle chosen to end the try.
    Json row = leveltest::Row("Planet", 0, 862);
    row["additional"] = Json::array({
        {{"tag", "ObstacleMrGreen"},
         {"offset_dot_1", {{"x", -300}, {"y", 0}}},
         {"offset_dot_2", {{"x", -300}, {"y", 120}}},
         {"speed", 40}},
        {{"tag", "ObstacleTulip"}, {"offset_speed", 1}, {"scale", 1}},
        {{"tag", "ObstacleCrystal"},
         {"offset_pos", {{"x", 350}, {"y", 0}}},
         {"angle", 0},
         {"scale", 1},
         {"type", "purple"},
         {"parent", "RightBorder"}},
        {{"tag", "ObstacleLightning"},
         {"points", Json::array({{{"x", -200}, {"y", 250}}, {{"x", 200}, {"y", 250}}})},
         {"light_time", 1},
         {"delay_cycle", 1},
         {"looped", true}},
    });
    PlayObjects(Json::array({leveltest::Row("StartPlanet", 0, 286), row, leveltest::Row("HomePlanet", 0, 1438)}));
    ASSERT_TRUE(SlowMobiusSkillLogic::isRewindSystemActive);
    // Held as a Ref because the rewind must hide the player and not destroy it. Were it destroyed,
    // the Ref would read null and the check at the end would fail cleanly.
    engine::Ref<Entity> player = Player();
    ASSERT_NE(player.get(), nullptr);
    std::vector<Obstacle*> obstacles;
    field->entity().GetComponentsBelow<Obstacle>(obstacles, true);
    Obstacle* ender = nullptr;
    // The obstacle is chosen by the result it reports. Should several report the same one, the
    // last is taken; the check below catches none at all.
    for (Obstacle* o : obstacles)
        if (o->ResultName() == result) ender = o;
    ASSERT_NE(ender, nullptr);

    screen->StartGameCompleteEffectOnField(result, &ender->entity(), player.get(), false);
    Frames(1, kStep);
    // The figure's name ends with the result followed by "Anim", such as "ObstacleTulipAnim".
    // Searching by the ending leaves room for anything in front of it.
    engine::Ref<Entity> figure = FindBelow(field->entity(), result + "Anim");
    ASSERT_NE(figure.get(), nullptr) << "the fail shows the knocked-off player";
    RunFor(10.f, kStep);
    ASSERT_EQ(Count("rewind: finished"), 1);
    // Gone means that the Ref is empty or the entity is marked as destroyed. The search after it
    // looks at the whole field again, so a figure built anew under the same name would be found
    // too.
    EXPECT_TRUE(figure.get() == nullptr || figure->isDestroyed()) << "no second player figure for the rest of the try";
    EXPECT_EQ(FindBelow(field->entity(), result + "Anim"), nullptr);
    ASSERT_NE(player.get(), nullptr);
    EXPECT_TRUE(EnableObject::Of(*player).isEnabled) << "the player itself is back";
}

// The last argument names each instance after its result. GoogleTest wants these names unique and
// made of letters, digits and underscores, so a result added here has to fit that.
INSTANTIATE_TEST_SUITE_P(Obstacles, RewindFailFigure,
                         ::testing::Values(FailFigureCase{"ObstacleMrGreen"}, FailFigureCase{"ObstacleTulip"},
                                           FailFigureCase{"ObstacleCrystal"}, FailFigureCase{"ObstacleLightning"}),
                         [](const auto& p) { return std::string(p.param.result); });

} // namespace
