/*
 * Plays small levels frame by frame to check how bomb, ice, bubble, geyser and T-rex planets catch
 * the player, end the try and come back afterwards. A typical test writes a level with the hazard
 * in the middle row, starts the scene, taps the player upwards and advances simulated time, then
 * reads the result from the screen and the state from the planet's ObjectGameLogic and its special
 * part. The reset paths are a respawn, a rewind and a rebuild from the pool, and they leave
 * different counts and flags behind. Order matters throughout: the level file comes before the
 * start, the landing before the timing, and a Ref to the player before the catch. A parameterised
 * suite at the end compares what the five kinds answer to the same questions.
 */
#include "level/planets/HazardPlanet.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/planets/BubblePlanetPiecesCntLogic.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/play/GameLogic.hpp"
#include "level/planets/GeyserPlanetPiecesCntLogic.hpp"
#include "level/planets/IcePlanetPiecesCntLogic.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/PlanetTimerLogic.hpp"
#include "level/planets/HazardPlanetNames.hpp"
#include "level/planets/TrexPlanetPiecesCntLogic.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/save/WorldTables.hpp"
#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "engine/Files.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/Shape.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::Entity;
using engine::Json;
namespace Names = HazardPlanetNames;

namespace {

Json Borders() {
    return Json::array({Json{{"tag", "LeftBorder"}, {"pattern", "######"}, {"sprite", "border_grass"}},
                        Json{{"tag", "RightBorder"}, {"pattern", "######"}, {"sprite", "border_grass"}}});
}

// Rows lie 576 apart starting at 286, so i = 0 gives y 286, i = 1 gives 862 and i = 2 gives 1438.
// The index counts from 0 while the object names count from 1: the bomb at i = 1 owns
// "BombPlanet2Timer".
Json Row(const std::string& tag, const std::string& sprite, int i, float startRotate = 0) {
    return Json{{"tag", tag},          {"position", {{"x", 0}, {"y", 286 + 576 * i}}},
                {"sprite", sprite},    {"scale_index", 1},
                {"rotate_speed", 0},   {"start_rotate", startRotate},
                {"borders", Borders()}};
}

/// Start planet, the hazard straight above it and the home planet; nothing spins, so a tap
/// flies the player straight up onto the hazard's underside.
Json HazardLevel(Json hazard) {
    // The array order is the row order, so the hazard gets index 1, the one Hazard() asks the
    // field for. HazardRow gives it the matching height; a row built with another index would
    // stand at the wrong place.
    Json objects =
        Json::array({Row("StartPlanet", "start_planet", 0), std::move(hazard), Row("HomePlanet", "home_planet", 2)});
    return Json::array({Json{{"level_type", "Level"},
                             {"coins_in_level", 0},
                             {"tasks", {{"task_1", 0}, {"task_2", 0}, {"task_3", 0}}},
                             {"objects", objects}}});
}

// A timer of 0 leaves the "timer" key out of the row instead of writing a zero. The geyser and
// T-rex rows are made that way.
Json HazardRow(const std::string& tag, const std::string& sprite, float timer = 0, float startRotate = 0) {
    Json row = Row(tag, sprite, 1, startRotate);
    if (timer > 0) row["timer"] = timer;
    return row;
}

// Fixture for a level with one hazard under test. The helpers work on the inherited `field` and
// `screen`, and Hazard() uses `field` without a check, so Play, or a start written out by hand,
// must come before them.
class HazardPlanetScene : public leveltest::LevelSceneFixture {
protected:
    // Length of one simulated frame in seconds. Events are seen only at frame ends, which is why
    // the expected times below carry tolerances of 0.05 to 0.15 s; a longer step would need wider
    // ones.
    static constexpr float kStep = 0.02f;

    // Stores the level as the file of level 1 and only then starts level 1; the other way round
    // the scene would not see it. A failing ASSERT returns from this helper alone, so the calling
    // test carries on after it.
    void Play(const Json& level) {
        ASSERT_TRUE(engine::Files::WriteAtomic(engine::Paths::AppDataFile("lvl_001.json"), level.dump()));
        Start(1);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(Player(), nullptr);
    }
    void Tap() {
        // The click goes straight to the field's GameLogic, without pointer input. The chained
        // null checks turn a missing screen or field into a failed assertion instead of a crash.
        auto* logic = screen && screen->GameField ? screen->GameField->GetComponent<GameLogic>() : nullptr;
        ASSERT_NE(logic, nullptr);
        logic->ClickOnField();
    }
    /// Runs until the try ends or `seconds` pass; the time it took.
    float RunUntilEnd(float seconds) {
        // Time is summed from whole steps, so the result may pass `seconds` by up to a step, and
        // it is 0 if the try is already over. Reaching the limit is no failure here: the caller
        // has to check the returned time or CompleteType.
        float t = 0;
        while (t < seconds && !screen->isGameCompleteActivate) {
            Frames(1, kStep);
            t += kStep;
        }
        return t;
    }
    /// Runs until the player stands on the hazard (row 2) or `seconds` pass.
    void FlyUp(float seconds = 3.f) {
        // One tap launches, then frames run until the user data names the hazard as the current
        // object. The loop stops in the frame of the landing, so a RunUntilEnd that follows
        // measures from the landing.
        Tap();
        float t = 0;
        while (t < seconds && CurrentObject() != Hazard()->name()) {
            Frames(1, kStep);
            t += kStep;
        }
        ASSERT_EQ(CurrentObject(), Hazard()->name());
    }
    std::string CurrentObject() const {
        // Anything but a string under the key gives an empty name, which equals no planet's name,
        // so FlyUp keeps waiting instead of failing early.
        const Json& game = UserDataManager::GetGameUserData();
        return game.is_object() && game["currentObjectName"].is_string() ? game["currentObjectName"].get<std::string>()
                                                                         : std::string();
    }
    // Asks the field at every call and keeps no pointer, so it gives the planet that stands now.
    // The field answers null for a row that is not built, as the window test relies on.
    Entity* Hazard() const { return field->GetPlanetObjByTemplateIndex(1); }
    ObjectGameLogic& HazardLogic() const { return *Hazard()->GetComponent<ObjectGameLogic>(); }
    // Calls the hazard's own reset directly, without a player coming back. For an ice planet
    // `isLast` decides the count: true brings it to 15, false lifts a low count to 5 and leaves a
    // higher one alone.
    void Respawn(bool isLast) { HazardPlanet::Of(*Hazard())->ResetAtRespawn(HazardLogic(), isLast); }
    // An empty Ref and a destroyed entity both count as gone. The Ref has to be taken before the
    // catch, while the player is still there to be found.
    static bool PlayerGone(const engine::Ref<Entity>& p) { return !p || p->isDestroyed(); }
};

// ---- bomb -------------------------------------------------------------------------------------

TEST_F(HazardPlanetScene, BombCountsDownExplodesAndIsResetByTheRespawn) {
    Play(HazardLevel(HazardRow("BombPlanet", "boom_planet_01", 3)));
    Entity* timerObj = HazardLogic().timerObject.get();
    ASSERT_NE(timerObj, nullptr) << "a bomb planet carries its countdown";
    EXPECT_EQ(timerObj->name(), "BombPlanet2Timer");
    auto* timer = timerObj->GetComponent<PlanetTimerLogic>();
    EXPECT_FLOAT_EQ(timer->_timerCount, 3.f);
    engine::Ref<Entity> player = Player();
    FlyUp();
    EXPECT_TRUE(timer->isTimerWork);
    EXPECT_FLOAT_EQ(timer->_timerCount, 2.f) << "the first beat shows at the landing";
    // The count drops from 3 to 2 at the landing itself, yet the blast comes a full 3 s after it:
    // the early beat changes the number shown, not the length of the wait.
    const float took = RunUntilEnd(5.f);
    EXPECT_NEAR(took, 3.f, 0.1f);
    EXPECT_EQ(screen->CompleteType, ResultNames::kBombPlanet);
    Entity* boom = Hazard()->parent()->FindChild("BombPlanet2ObjBoomAnim");
    ASSERT_NE(boom, nullptr) << "the explosion stands beside the planet";
    // Times from here run from the blast. Ten frames make 0.2 s, when the planet is already
    // hidden; 0.3 s more make 0.5 s, just past the player's removal at 0.4 s; another 2 s make 2.5
    // s, when the planet shows again.
    Frames(10, kStep);
    EXPECT_FALSE(EnableObject::Of(*Hazard()).isEnabled) << "the blast hides the planet";
    EXPECT_FALSE(EnableObject::Of(*timerObj).isEnabled);
    RunFor(0.3f, kStep);
    EXPECT_TRUE(PlayerGone(player)) << "the player goes 0.4 s into the blast";
    RunFor(2.f, kStep);
    EXPECT_TRUE(EnableObject::Of(*Hazard()).isEnabled) << "the planet is back when the smoke has gone";
    EXPECT_TRUE(HazardLogic().isBombPlanetActivate);

    // The count goes to 15 here although the level's row says 3: a respawn on the last planet does
    // not return to the level's own timer. The 2.5 s leave room for the number to get there.
    Respawn(true);
    RunFor(2.5f, kStep);
    EXPECT_FLOAT_EQ(timer->_timerCount, 15.f);
    EXPECT_FALSE(timer->isTimerWork) << "giving the count back does not start it";
    EXPECT_TRUE(EnableObject::Of(*Hazard()).isEnabled);
}

// ---- ice --------------------------------------------------------------------------------------

TEST_F(HazardPlanetScene, IceClosesOverTheStayingPlayerAndMeltsAtTheRespawn) {
    Play(HazardLevel(HazardRow("IcePlanet", "ice_planet_01", 2)));
    auto* ice = HazardLogic().SpecialPart<IcePlanetPiecesCntLogic>();
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->entity().name(), "IcePlanet2ObjPiecesCnt");
    ASSERT_EQ(ice->IcePiecesObj.size(), 20u);
    int visible = 0;
    // Adds a bool per piece, so `visible` ends as the number of pieces that are more than half
    // opaque. All 20 pieces exist from the start; closing raises their alpha and creates none.
    for (auto& p : ice->IcePiecesObj) visible += p->GetComponent<IcePieceShowEffect>()->Alpha() > 0.5f;
    EXPECT_EQ(visible, 6) << "only the six start pieces show before the landing";
    engine::Ref<Entity> player = Player();
    FlyUp();
    EXPECT_TRUE(ice->isPlayerOnIcePlanet);
    const float took = RunUntilEnd(4.f);
    EXPECT_NEAR(took, 2.f, 0.1f);
    EXPECT_EQ(screen->CompleteType, ResultNames::kIcePlanet);
    EXPECT_EQ(screen->ActiveObject.get(), &ice->entity()) << "the ice pieces are the object that ended it";
    Entity* cube = Hazard()->FindChild("IcePlanet2Obj_ice_cube_anim");
    ASSERT_NE(cube, nullptr);
    const engine::Ref<Entity> cubeAlive(cube); // the melt may delete it
    EXPECT_TRUE(PlayerGone(player));
    RunFor(1.f, kStep);
    EXPECT_TRUE(ice->isPlayerCaught);
    EXPECT_GE(ice->currentIcePieceIndex, 1) << "the ice started to close";
    // The fail pauses the field and with it the closing; the cube shows every piece opaque.
    for (auto& p : ice->IcePiecesObj) EXPECT_FLOAT_EQ(p->GetComponent<IcePieceShowEffect>()->Alpha(), 1.f);

    // The flags and the visible countdown must be right as soon as the call returns, so they are
    // checked before a frame runs. Melting and counting back take time and are checked after 0.5 s
    // and 2.5 s.
    Respawn(true);
    EXPECT_FALSE(ice->isPlayerCaught);
    EXPECT_FALSE(ice->isPlayerOnIcePlanet);
    EXPECT_TRUE(EnableObject::Of(*HazardLogic().timerObject).isEnabled);
    RunFor(0.5f, kStep);
    // The cube may be gone in three ways: the Ref is empty, the entity is marked destroyed, or the
    // planet no longer has a child of that name. The raw pointer `cube` is not used any more,
    // since it may dangle by now.
    EXPECT_TRUE(!cubeAlive || cubeAlive->isDestroyed() || !Hazard()->FindChild("IcePlanet2Obj_ice_cube_anim"));
    RunFor(2.f, kStep);
    for (auto& p : ice->IcePiecesObj) EXPECT_FALSE(p->isActive()) << p->name() << " melted away";
    auto* timer = HazardLogic().timerObject->GetComponent<PlanetTimerLogic>();
    EXPECT_FLOAT_EQ(timer->_timerCount, 15.f) << "the planet the player comes back on counts from 15";
    Respawn(false);
    RunFor(1.f, kStep);
    EXPECT_FLOAT_EQ(timer->_timerCount, 15.f) << "a count above 5 is left as it is";
}

// Counterpart to the respawn on the last planet. The count has run down to 0 when the try ends,
// and a respawn with false lifts it to 5, more than the 2 the level's row gives. The assertion on
// 0 makes sure there is something to lift.
TEST_F(HazardPlanetScene, IcePlanetOfTheWindowOtherThanTheLastCountsBackToFive) {
    Play(HazardLevel(HazardRow("IcePlanet", "ice_planet_01", 2)));
    auto* timer = HazardLogic().timerObject->GetComponent<PlanetTimerLogic>();
    FlyUp();
    RunUntilEnd(4.f);
    ASSERT_FLOAT_EQ(timer->_timerCount, 0.f);
    Respawn(false);
    RunFor(1.f, kStep);
    EXPECT_FLOAT_EQ(timer->_timerCount, 5.f);
}

// ---- bubble -----------------------------------------------------------------------------------

TEST_F(HazardPlanetScene, BubblesPopFarthestFirstAndTheLastPopEndsTheTry) {
    Play(HazardLevel(HazardRow("BubblePlanet", "null_spr", 2)));
    auto* bubbles = HazardLogic().SpecialPart<BubblePlanetPiecesCntLogic>();
    ASSERT_NE(bubbles, nullptr);
    const int n = static_cast<int>(bubbles->Bubbles.size());
    ASSERT_GT(n, 2);
    FlyUp();
    // The timer is shared out evenly over the bubbles at the landing. With 20 bubbles, for
    // example, a timer of 2 s would give 0.1 s between two pops.
    EXPECT_FLOAT_EQ(bubbles->delayOnNextBubbleDestroy, 2.f / static_cast<float>(n));
    // Comparing neighbours proves the order of the whole list. The condition is written as i + 1 <
    // size because the size is unsigned: size - 1 would wrap round on an empty list.
    for (std::size_t i = 0; i + 1 < bubbles->Distance.size(); ++i)
        EXPECT_GE(bubbles->Distance[i].key, bubbles->Distance[i + 1].key) << "largest key first";
    // The first bubble to go is the one farthest from the player, who stands at the bottom.
    Entity* first = bubbles->Bubbles[static_cast<std::size_t>(bubbles->Distance[0].index)].get();
    // The bubble's position is local to the planet, so a positive y means the upper half, opposite
    // the player who landed from below.
    EXPECT_GT(first->transform().localPosition.y, 0.f);
    const float took = RunUntilEnd(4.f);
    // Two of the n waits fall away because the last two bubbles go a frame apart. With 20 bubbles
    // that would be 2 - 2 * 0.1 = 1.8 s, and the two frames left over, 0.04 s, lie within the
    // tolerance.
    EXPECT_NEAR(took, 2.f - 2.f * 2.f / static_cast<float>(n), 0.15f) << "the last two pop a frame apart";
    EXPECT_EQ(screen->CompleteType, ResultNames::kBubblePlanet);
    EXPECT_NE(Hazard()->parent()->FindChild("BubblePlanet2ObjBubbleAnim"), nullptr)
        << "the trapped player floats beside the planet";
    EXPECT_FALSE(EnableObject::Of(*Hazard()).isEnabledCollider) << "a burst planet cannot be landed on";

    Respawn(true);
    // The reset leaves this flag up as a note for the next landing. GetAllBubbleDistance, called
    // below in place of that landing, takes the flag down and starts no popping; a landing after
    // that would count as an ordinary one.
    EXPECT_TRUE(bubbles->isRewindBubblePlanet);
    RunFor(1.f, kStep);
    for (auto& b : bubbles->Bubbles) EXPECT_GT(b->GetComponent<BubbleDestroyEffect>()->Alpha(), 0.99f);
    EXPECT_TRUE(EnableObject::Of(*Hazard()).isEnabledCollider);
    // The landing that brings the player back leaves the bubbles alone.
    bubbles->GetAllBubbleDistance(*Hazard());
    EXPECT_FALSE(bubbles->isRewindBubblePlanet);
    EXPECT_FALSE(bubbles->IsRoutineRunning("BubblePopRoutine"));
}

TEST_F(HazardPlanetScene, JumpingOffTheBubblesLetsTheRestBurstWithoutAFail) {
    // The long timer of 10 s spreads the pops so that the jump falls in the middle of the popping.
    // With the 2 s of the test above, the try would be nearly over after the 1.6 s run below.
    Play(HazardLevel(HazardRow("BubblePlanet", "null_spr", 10)));
    auto* bubbles = HazardLogic().SpecialPart<BubblePlanetPiecesCntLogic>();
    FlyUp();
    RunFor(1.6f, kStep);
    ASSERT_EQ(bubbles->currentBubbleIndex, 3);
    PlayerGameLogic::OnLeavePlanet(*Hazard()); // what the launch does
    RunFor(0.52f, kStep);                      // the wait under way ends
    EXPECT_FALSE(EnableObject::Of(*Hazard()).isEnabledCollider);
    // One frame per bubble is enough to finish, since the rest go one a frame without the timed
    // waits. The further second that follows gives a wrongly reported fail time to appear.
    Frames(static_cast<int>(bubbles->Bubbles.size()), kStep);
    EXPECT_EQ(bubbles->Remaining(), 0) << "one pop a frame once the player is off";
    RunFor(1.f, kStep);
    EXPECT_FALSE(screen->isGameCompleteActivate);
}

TEST(BubblePlanet, SoundStepFollowsThePopTime) {
    // The cases sit close to the edges of the steps: 2 still gives 5 while 2.5 gives 4, and 7
    // still gives 2 while 7.5 gives 1. SoundStep is static and depends on the timer alone, so this
    // test needs no scene.
    const struct {
        float timer;
        int step;
    } cases[] = {{1, 5}, {2, 5}, {2.5f, 4}, {3, 4}, {5, 3}, {7, 2}, {7.5f, 1}, {20, 1}};
    for (auto c : cases) EXPECT_EQ(BubblePlanetPiecesCntLogic::SoundStep(c.timer), c.step) << c.timer;
}

// ---- geyser -----------------------------------------------------------------------------------

TEST_F(HazardPlanetScene, AnEruptionUnderThePlayerEndsTheTryWithTheFanfare) {
    Play(HazardLevel(HazardRow("GeyserPlanet", "geyser_planet")));
    auto* geysers = HazardLogic().SpecialPart<GeyserPlanetPiecesCntLogic>();
    ASSERT_NE(geysers, nullptr);
    ASSERT_EQ(geysers->GeysersObj.size(), 6u);
    EXPECT_FALSE(geysers->isTemplateRefused);
    engine::Ref<Entity> player = Player();
    FlyUp();
    EXPECT_TRUE(geysers->IsPlayerOnPlanet());
    // The row has no timer, so the player has to wait for the cycle to reach the geyser beneath
    // it. The limit of 9 s leaves time for that; an eruption elsewhere on the planet does not end
    // the try.
    RunUntilEnd(9.f);
    EXPECT_EQ(screen->CompleteType, ResultNames::kGeyser);
    EXPECT_TRUE(geysers->IsCycleStopped());
    EXPECT_NE(geysers->insGeyserCompleteAnimObj.get(), nullptr);
    Frames(1, kStep);
    EXPECT_FALSE(geysers->IsRoutineRunning("GeyserEruptionRoutine")) << "no later eruption of a stopped planet";
    // With the frame before, this is 1.32 s after the catch: past the burst of geyser 4 at 1.2 s
    // and short of geyser 5 at 1.6 s. The later runs lead to 4.32 s, when all is quiet, and to
    // 6.52 s, when the player is gone. Changing one run shifts the checks after it.
    RunFor(1.3f, kStep);
    auto* fourth = geysers->GeysersObj[3]->GetComponent<engine::Animator>();
    auto* fifth = geysers->GeysersObj[4]->GetComponent<engine::Animator>();
    EXPECT_TRUE(fourth->IsInState(Names::kGeyserAnimStart)) << "geyser 4 bursts at 1.2 s";
    EXPECT_FALSE(fifth->IsInState(Names::kGeyserAnimStart)) << "geyser 5 bursts at 1.6 s";
    RunFor(3.f, kStep);
    EXPECT_TRUE(fifth->IsInState(Names::kGeyserAnim)) << "all quiet at 4 s";
    RunFor(2.2f, kStep);
    EXPECT_TRUE(PlayerGone(player)) << "the player goes 6 s after the catch";
    EXPECT_FALSE(geysers->IsCycleStopped());
}

TEST_F(HazardPlanetScene, ARespawnedGeyserPlanetStartsAFreshCycle) {
    Play(HazardLevel(HazardRow("GeyserPlanet", "geyser_planet")));
    auto* geysers = HazardLogic().SpecialPart<GeyserPlanetPiecesCntLogic>();
    FlyUp();
    RunUntilEnd(9.f);
    ASSERT_EQ(screen->CompleteType, ResultNames::kGeyser);
    // Half a second in, the fanfare is still playing, so the respawn has to cut it off. The stop
    // flag and both old routines must be gone when the call returns, while the new cycle may wait
    // for the next step.
    RunFor(0.5f, kStep);
    Respawn(true);
    EXPECT_FALSE(geysers->IsCycleStopped());
    EXPECT_FALSE(geysers->IsRoutineRunning("GeyserEruptionRoutine"));
    EXPECT_FALSE(geysers->IsRoutineRunning("GeyserCompleteRoutine")) << "the old fanfare ends";
    Frames(2, kStep);
    EXPECT_TRUE(geysers->IsCycleStarted());
    EXPECT_TRUE(geysers->IsRoutineRunning("GeyserCycleRoutine")) << "the next step starts a cycle";
    RunFor(2.f, kStep);
    // The fanfare object may have been cleared from its Ref or merely marked destroyed; either is
    // fine. The null check comes first so that the second part has an object to ask.
    EXPECT_TRUE(geysers->insGeyserCompleteAnimObj.get() == nullptr || geysers->insGeyserCompleteAnimObj->isDestroyed());
}

// The eruption times of one cycle, and what a stop does to the eruptions still waiting.
TEST_F(HazardPlanetScene, GeyserEruptionsFollowTheCycleAndAStopEndsThoseStillWaiting) {
    Play(HazardLevel(HazardRow("GeyserPlanet", "geyser_planet")));
    auto* geysers = HazardLogic().SpecialPart<GeyserPlanetPiecesCntLogic>();
    // Filled by a hook on each geyser's animator that fires when the eruption state is entered.
    // The hook takes `k` by value, because the loop variable moves on, but `t` by reference,
    // because it must read the time of the eruption and not the time of the setup.
    std::vector<std::pair<int, float>> eruptions; // geyser, time
    float t = 0;
    for (int k = 0; k < 6; ++k)
        geysers->GeysersObj[static_cast<std::size_t>(k)]->GetComponent<engine::Animator>()->onStateEnter =
            [&eruptions, &t, k](const std::string& state) {
                if (state == Names::kGeyserAnimPlay) eruptions.emplace_back(k, t);
            };
    // Steps add up as floats, so `t` may stop a hair below `end`; the margin of 1e-4 prevents an
    // extra frame then. `t` grows after the frame, so a recorded time is that of the frame's
    // start, up to 0.02 s early, which the 0.05 tolerance covers.
    auto runTo = [&](float end) {
        while (t < end - 1e-4f) {
            Frames(1, kStep);
            t += kStep;
        }
    };
    // A fresh cycle from t = 0: the launch off a stopped planet clears its flags.
    geysers->StopCycle();
    // This frame is not added to `t`, so the launch that clears the flags happens at exactly t = 0
    // and the cycle's times can be read off directly.
    Frames(1, kStep);
    geysers->OnPlayerLeaves(HazardLogic().entity());
    runTo(3.5f);
    // Stopped with geysers 3 to 6 still waiting, cleared half a second later: a new cycle.
    geysers->StopCycle();
    runTo(4.f);
    geysers->OnPlayerLeaves(HazardLogic().entity());
    runTo(8.5f);
    // A geyser with index k erupts 2 + k seconds into a cycle. The first cycle gets as far as 2 s
    // and 3 s before the stop at 3.5 s. The second starts at 4 s and gives 6, 7 and 8 s before the
    // run ends at 8.5 s. An eruption left over from the first cycle would make the list longer, so
    // the size is checked before the entries.
    const std::vector<std::pair<int, float>> expected = {{0, 2.f}, {1, 3.f}, {0, 6.f}, {1, 7.f}, {2, 8.f}};
    ASSERT_EQ(eruptions.size(), expected.size()) << "a stale eruption of the stopped cycle fired";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(eruptions[i].first, expected[i].first) << i;
        EXPECT_NEAR(eruptions[i].second, expected[i].second, 0.05f) << i;
    }
}

TEST_F(HazardPlanetScene, ArmingTheRingsCollidersArmsNoQuietGeyser) {
    Play(HazardLevel(HazardRow("GeyserPlanet", "geyser_planet")));
    auto* geysers = HazardLogic().SpecialPart<GeyserPlanetPiecesCntLogic>();
    geysers->StopCycle(); // all quiet from here on
    Frames(2, kStep);
    geysers->HideAllGeyserAnimation();
    EnableObject& ring = EnableObject::Of(geysers->entity());
    // The switch goes off and on again because it is the switching on that might spread to the
    // geysers' shapes below the ring. A quiet geyser with an enabled shape could catch a player
    // without erupting.
    ring.EnableCollider(false);
    ring.EnableCollider(true); // as the end of a rewind does
    Frames(1, kStep);
    for (auto& g : geysers->GeysersObj) EXPECT_FALSE(g->GetComponent<engine::Shape>()->enabled()) << g->name();
}

TEST_F(HazardPlanetScene, AGeyserTemplateShortOfTheCycleIsRefusedWithALogLine) {
    // Five geysers: the cycle's last one is missing.
    auto registerShortTemplate = [] {
        // Stands in for the real template with one geyser too few. The geysers are bare entities
        // without animator or shape, so the logic has to turn the template down before it reaches
        // for those parts.
        engine::Templates::Register(Names::kGeyserPiecesPref, [](Entity* parent) -> Entity& {
            auto& cnt = Entity::Create("GeyserPlanetPiecesCnt", parent);
            auto& logic = cnt.AddComponent<GeyserPlanetPiecesCntLogic>();
            for (int k = 0; k < 5; ++k)
                logic.GeysersObj.emplace_back(&Entity::Create("Geyser" + std::to_string(k + 1), &cnt));
            return cnt;
        });
    };
    // Play cannot be used here, because building the scene registers the real template and would
    // override the short one. The start is therefore written out: store the level, select it,
    // build, swap the template, then add the hooks.
    ASSERT_TRUE(engine::Files::WriteAtomic(engine::Paths::AppDataFile("lvl_001.json"),
                                           HazardLevel(HazardRow("GeyserPlanet", "geyser_planet")).dump()));
    UserDataManager::UserData["selectorsData"]["currentLevel"] = {
        {"lvlTag", "Level"}, {"isRestart", false}, {"passthroughIndex", 1}, {"selBtnIndex", 1}};
    {
        engine::BuildScope scope;
        GameScene::Build();
    }
    // The scene registered the real template; the short one stands in for it from here.
    registerShortTemplate();
    // The swap must be done before the frames below, as the field spawns its geyser planet during
    // them. `field` is fetched only afterwards, and HazardLogic() depends on it.
    GameScene::RegisterHooks();
    RunFor(1.f, kStep);
    field = CreateGameField::Get();
    ASSERT_NE(field, nullptr);
    auto* geysers = HazardLogic().SpecialPart<GeyserPlanetPiecesCntLogic>();
    ASSERT_NE(geysers, nullptr);
    EXPECT_TRUE(geysers->isTemplateRefused);
    // The refusal is logged once, not at each step. The checks after it make sure that a refused
    // planet stays idle and does not run a cycle over five geysers.
    EXPECT_EQ(Count("a cycle needs 6"), 1);
    EXPECT_FALSE(geysers->IsRoutineRunning("GeyserCycleRoutine"));
    EXPECT_FALSE(geysers->IsCycleStarted());
}

// ---- T-rex ------------------------------------------------------------------------------------

TEST_F(HazardPlanetScene, FlyingIntoTheJawsPullsThePlayerInAndTheHeadSwallowsIt) {
    // The head hangs under the planet, facing the start planet.
    Play(HazardLevel(HazardRow("TrexPlanet", "planet_05")));
    auto* head = HazardLogic().SpecialPart<TrexPlanetPiecesCntLogic>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->entity().name(), "TrexPlanet2ObjPiecesCnt");
    EXPECT_FLOAT_EQ(head->transform().scale.x, 1.15f);
    engine::Ref<Entity> player = Player();
    // FlyUp does not fit here: the jaws catch the player in flight and the try ends with the
    // catch, so the test taps and waits for the end instead of for a landing.
    Tap();
    RunUntilEnd(4.f);
    EXPECT_EQ(screen->CompleteType, ResultNames::kTrexPlanetCaught);
    EXPECT_TRUE(head->isTrexPlanetActivate);
    EXPECT_TRUE(head->IsPlayerOnPlanet()) << "the pull ends on the planet";
    ASSERT_NE(head->colliderObj.get(), nullptr);
    EXPECT_EQ(head->colliderObj->tag(), LevelTags::kTrexPlanetCaught);
    EXPECT_TRUE(PlayerGone(player));
    EXPECT_FLOAT_EQ(head->AnimPlayerCnt->transform().localPosition.x, 0.f) << "a planet of scale 1";
    EXPECT_TRUE(EnableObject::Of(*head->AnimPlayerCnt).isEnabled);

    Respawn(true);
    EXPECT_FALSE(head->isTrexPlanetActivate);
    // The respawn clears the flag at once, but the idle state and the hidden player figure are
    // checked only after a frame has run.
    Frames(1, kStep);
    EXPECT_TRUE(head->entity().GetComponent<engine::Animator>()->IsInState(Names::kTrexIdleAnim));
    EXPECT_FALSE(EnableObject::Of(*head->AnimPlayerCnt).isEnabled);
}

TEST_F(HazardPlanetScene, TheSwallowedPlayerSitsByTheJawAndIsSwallowedOnce) {
    Play(HazardLevel(HazardRow("TrexPlanet", "planet_05")));
    auto* head = HazardLogic().SpecialPart<TrexPlanetPiecesCntLogic>();
    // The sideways shift of the swallowed player depends on the planet's size: at scale 1 it is 0,
    // as the test above shows, while at 1.5 it is 37 for one jaw and -37 for the left one. The
    // scale must be set before the swallow.
    Hazard()->transform().scale = {1.5f, 1.5f, 1.5f};
    const struct {
        const std::string& jaw;
        float x;
        const std::string& anim;
    } cases[] = {{Names::kTrexJaw, 37.f, Names::kTrexCaughtAnim},
                 {Names::kTrexJawLeft, -37.f, Names::kTrexCaughtLeftAnim}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jaw);
        head->TrexPlanetActivate(head->entity().FindChild(c.jaw), nullptr);
        EXPECT_FLOAT_EQ(head->AnimPlayerCnt->transform().localPosition.x, c.x);
        Frames(1, kStep);
        EXPECT_TRUE(head->entity().GetComponent<engine::Animator>()->IsInState(c.anim));
        // A second swallow before the reset changes nothing.
        head->TrexPlanetActivate(
            head->entity().FindChild(c.jaw == Names::kTrexJaw ? Names::kTrexJawLeft : Names::kTrexJaw), nullptr);
        EXPECT_FLOAT_EQ(head->AnimPlayerCnt->transform().localPosition.x, c.x);
        // Without this reset the second case would meet a head that is already active, and its
        // swallow would be ignored like the repeated one above.
        head->RespawnTrexPlanet();
    }
}

// ---- field states -----------------------------------------------------------------------------

TEST_F(HazardPlanetScene, APausedFieldHoldsTheCountdownAndThePopping) {
    Play(HazardLevel(HazardRow("BubblePlanet", "null_spr", 4)));
    auto* bubbles = HazardLogic().SpecialPart<BubblePlanetPiecesCntLogic>();
    FlyUp();
    RunFor(0.5f, kStep);
    field->GameFieldSetActiveState("Pause");
    // Taken after the pause, so it is the base for both comparisons. During 2 s of pause one pop
    // may still come from a wait that had begun; after the start the index must pass even that, or
    // the popping has not really resumed.
    const int popped = bubbles->currentBubbleIndex;
    EXPECT_TRUE(bubbles->isPaused);
    RunFor(2.f, kStep);
    EXPECT_LE(bubbles->currentBubbleIndex, popped + 1) << "a wait under way may end, no more";
    field->GameFieldSetActiveState("Start");
    EXPECT_FALSE(bubbles->isPaused);
    RunFor(1.f, kStep);
    EXPECT_GT(bubbles->currentBubbleIndex, popped + 1);
}

} // namespace

namespace {

// ---- the object window ----------------------------------------------------------------------

// Each hazard row is left in play (popped, frozen, counting, swallowing), taken down by the
// window and built again from the pool: it must come back as a new planet would.
TEST_F(HazardPlanetScene, AHazardRowTakenDownAndRebuiltComesBackInItsStartState) {
    // Five hazards stand in rows 1 to 5. The plain planets in rows 6 to 10 give the window
    // somewhere to move, so that all five hazards can be taken down at once. The timers 2, 4 and 6
    // differ, so a count restored from the wrong row would show.
    Json objects = Json::array({Row("StartPlanet", "start_planet", 0)});
    Json bubble = Row("BubblePlanet", "null_spr", 1);
    bubble["timer"] = 2;
    Json ice = Row("IcePlanet", "ice_planet_01", 2);
    ice["timer"] = 4;
    Json bomb = Row("BombPlanet", "boom_planet_01", 3);
    bomb["timer"] = 6;
    objects.push_back(bubble);
    objects.push_back(ice);
    objects.push_back(bomb);
    objects.push_back(Row("TrexPlanet", "planet_05", 4));
    objects.push_back(Row("GeyserPlanet", "geyser_planet", 5));
    for (int i = 6; i < 11; ++i) objects.push_back(Row("Planet", "planet_02", i));
    objects.push_back(Row("HomePlanet", "home_planet", 11));
    Json level = Json::array({Json{{"level_type", "Level"},
                                   {"coins_in_level", 0},
                                   {"tasks", {{"task_1", 0}, {"task_2", 0}, {"task_3", 0}}},
                                   {"objects", objects}}});
    // The reuse switch is set before Play, and the assertion after it confirms that the field took
    // it over. Without reuse the rebuilt planets would be new ones, and the test would prove
    // nothing about leftover state.
    UserDataManager::UserData["user"]["isGOReuseActivate"] = true;
    Play(level);
    ASSERT_TRUE(field->isGOReuseActivate);
    field->UpdateObjectFieldState(3); // rows 1 … 5 stand
    Frames(2, kStep);
    // Looks the planet up at each call, so the same lambda serves before the rows go down and
    // after they are rebuilt.
    auto logic = [&](int row) { return field->GetPlanetObjByTemplateIndex(row)->GetComponent<ObjectGameLogic>(); };
    // Plays the part of the player at the bottom of the bubble planet, 110 below its centre. The
    // hazards are put into play by direct calls, since one player could not land on all of them.
    Entity& stand = Entity::Create("Stand", field->GetPlanetObjByTemplateIndex(1));
    stand.transform().localPosition = {0, -110, 0};

    auto* bubbles = logic(1)->SpecialPart<BubblePlanetPiecesCntLogic>();
    bubbles->PlayerStandsAt(stand);
    auto* icePieces = logic(2)->SpecialPart<IcePlanetPiecesCntLogic>();
    icePieces->GetAllIcePieceDistance(stand, *field->GetPlanetObjByTemplateIndex(2));
    icePieces->IcePlanetStartEffect();
    auto* bombTimer = logic(3)->timerObject->GetComponent<PlanetTimerLogic>();
    bombTimer->SetPlayerOnPlanet(true);
    bombTimer->StartTimer();
    auto* head = logic(4)->SpecialPart<TrexPlanetPiecesCntLogic>();
    auto* pgl = Player()->GetComponent<PlayerGameLogic>();
    ASSERT_FALSE(pgl->isPlayerArriveToPlanet) << "a landing, not a catch";
    // The landing comes before the swallow so that the head carries both marks, the player on the
    // planet and the active jaw. The checks after the rebuild need both to have been set.
    head->OnPlayerLands(*pgl, *field->GetPlanetObjByTemplateIndex(4));
    head->TrexPlanetActivate(head->entity().FindChild(Names::kTrexJaw), nullptr);
    auto* geysers = logic(5)->SpecialPart<GeyserPlanetPiecesCntLogic>();
    geysers->StopCycle();
    RunFor(1.f, kStep);
    // Proves that bubbles and ice had moved on from their start state. If nothing had popped or
    // frozen, the checks after the rebuild would pass without testing anything.
    ASSERT_GT(bubbles->currentBubbleIndex, 2);
    ASSERT_GT(icePieces->currentIcePieceIndex, 2);

    field->UpdateObjectFieldState(8); // rows 1 … 5 go down
    Frames(2, kStep);
    // Confirms that the rows really went down. If they had merely stayed in place, the pointer
    // comparison below would hold as well and say nothing about the pool.
    ASSERT_EQ(field->GetPlanetObjByTemplateIndex(1), nullptr);
    field->UpdateObjectFieldState(3); // and are built again
    RunFor(1.f, kStep);

    auto* bubbles2 = logic(1)->SpecialPart<BubblePlanetPiecesCntLogic>();
    ASSERT_EQ(bubbles2, bubbles) << "the pool hands the same pieces back";
    EXPECT_FALSE(bubbles2->hasDistance);
    EXPECT_FALSE(bubbles2->IsPlayerOnPlanet());
    EXPECT_FALSE(bubbles2->IsRoutineRunning("BubblePopRoutine"));
    for (auto& b : bubbles2->Bubbles) EXPECT_FLOAT_EQ(b->GetComponent<BubbleDestroyEffect>()->Alpha(), 1.f);
    EXPECT_TRUE(EnableObject::Of(*field->GetPlanetObjByTemplateIndex(1)).isEnabledCollider);

    auto* ice2 = logic(2)->SpecialPart<IcePlanetPiecesCntLogic>();
    ASSERT_EQ(ice2, icePieces);
    EXPECT_FALSE(ice2->isPlayerCaught);
    EXPECT_FALSE(ice2->isPlayerOnIcePlanet);
    for (auto& p : ice2->IcePiecesObj) {
        auto* fx = p->GetComponent<IcePieceShowEffect>();
        // Compares two truths for each piece: it is shown exactly when it is a start piece. This
        // catches a start piece left hidden as well as another piece left frozen.
        EXPECT_EQ(fx->Alpha() > 0.5f && p->isActive(), fx->IsStartPiece()) << p->name();
    }
    auto* timer2 = logic(2)->timerObject->GetComponent<PlanetTimerLogic>();
    // The count must be the 4 from the level's row and not a value left from before; likewise the
    // bomb must be back at 6, although its countdown ran for a second.
    EXPECT_FLOAT_EQ(timer2->_timerCount, 4.f);
    EXPECT_TRUE(EnableObject::Of(*logic(2)->timerObject).isEnabled);

    auto* bomb2 = logic(3)->timerObject->GetComponent<PlanetTimerLogic>();
    EXPECT_FALSE(bomb2->isTimerWork);
    EXPECT_FALSE(bomb2->IsPlayerOnPlanet());
    EXPECT_FLOAT_EQ(bomb2->_timerCount, 6.f);

    auto* head2 = logic(4)->SpecialPart<TrexPlanetPiecesCntLogic>();
    EXPECT_FALSE(head2->isTrexPlanetActivate);
    EXPECT_FALSE(head2->IsPlayerOnPlanet());

    auto* geysers2 = logic(5)->SpecialPart<GeyserPlanetPiecesCntLogic>();
    EXPECT_FALSE(geysers2->IsCycleStopped());
    EXPECT_TRUE(geysers2->IsCycleStarted()) << "a rebuilt geyser planet cycles again";
}

} // namespace

namespace {

// The rewind turns a fail back by playing, on the fail animation, the state named after the
// fail clip with "Rewind" in place of "Anim".
TEST_F(HazardPlanetScene, EveryFailAnimationCarriesItsRewindState) {
    // A plain planet is enough, as it only serves as the parent for the spawned animations.
    Play(HazardLevel(HazardRow("Planet", "planet_02")));
    const struct {
        const std::string& pref;
        const std::string& fail;
    } cases[] = {
        {Names::kBubbleAnimPref, Names::kBubbleFailAnim}, {Names::kIceCubePref, Names::kIceCubeFailAnim},
        {Names::kBoomAnim, Names::kBoomFailAnim},         {Names::kGeyserCompletePref, Names::kGeyserPlanetCmplAnim},
        {Names::kTrexPiecesPref, Names::kTrexCaughtAnim}, {Names::kTrexPiecesPref, Names::kTrexCaughtLeftAnim}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fail);
        Entity* o = engine::Templates::Spawn(c.pref, Hazard());
        ASSERT_NE(o, nullptr);
        auto* anim = o->GetComponent<engine::Animator>();
        ASSERT_NE(anim, nullptr);
        // Cuts the last four characters, the length of "Anim", and appends the other ending: a
        // clip called "FallAnim" would give "FallRewind". A fail clip with a different ending
        // would produce a wrong name and stop at the CanPlay check.
        const std::string rewind = c.fail.substr(0, c.fail.size() - 4) + "Rewind";
        ASSERT_TRUE(anim->CanPlay(c.fail));
        ASSERT_TRUE(anim->CanPlay(rewind));
        // Both clips must last equally long, so that the fail and its replay cover the same time.
        // The CanPlay assertions come first because FindClip's result is used here without a
        // check.
        EXPECT_FLOAT_EQ(anim->FindClip(rewind)->Duration(), anim->FindClip(c.fail)->Duration());
        Entity::Destroy(o);
    }
}

} // namespace

namespace {

TEST_F(HazardPlanetScene, ASecondBlastOfTheSameBombMakesNoSecondExplosion) {
    Play(HazardLevel(HazardRow("BombPlanet", "boom_planet_01", 2)));
    FlyUp();
    RunUntilEnd(4.f);
    ASSERT_EQ(screen->CompleteType, ResultNames::kBombPlanet);
    Entity* first = HazardLogic().inst_boom_anim_obj.get();
    ASSERT_NE(first, nullptr);
    // A second call hands back the explosion that already stands. Comparing the pointers proves
    // more than finding one by name, which could also be a second object.
    EXPECT_EQ(HazardLogic().CreateBoomEffect(*Hazard(), nullptr), first);
}

// The ice closing with the player still on the planet, on its own (the end of a try pauses
// the field and with it the closing): farthest piece first, 0.01 s apart, the last two a
// frame apart, and the countdown hides when two remain.
TEST_F(HazardPlanetScene, IceClosesFarthestFirstAndHidesTheCountdownWhenTwoPiecesRemain) {
    // The timer of 30 s keeps the try from ending during the test, because that would pause the
    // field and the closing with it.
    Play(HazardLevel(HazardRow("IcePlanet", "ice_planet_01", 30)));
    auto* ice = HazardLogic().SpecialPart<IcePlanetPiecesCntLogic>();
    FlyUp();
    EXPECT_FLOAT_EQ(ice->delayOnNextIcePieceShow, 0.01f);
    Entity* farthest = ice->IcePiecesObj[static_cast<std::size_t>(ice->Distance[0].index)].get();
    EXPECT_GT(farthest->transform().localPosition.y, 0.f) << "the player stands at the bottom";
    ice->IcePlanetStartEffect();
    Frames(1, kStep);
    // A step of 0.02 s is longer than the 0.01 s wait, so one piece closes per frame. The 30
    // frames that follow are thus enough for the other 19 of the 20 pieces.
    EXPECT_EQ(ice->currentIcePieceIndex, 1) << "a 0.01 s wait ends at the next frame";
    Frames(30, kStep);
    EXPECT_EQ(ice->Remaining(), 0);
    EXPECT_TRUE(ice->isPlayerCaught);
    EXPECT_FALSE(EnableObject::Of(*HazardLogic().timerObject).isEnabled);
    // The pieces have all been started by now, but fade in over time; the half second lets the
    // last ones reach the alpha that counts as shown.
    RunFor(0.5f, kStep);
    for (auto& p : ice->IcePiecesObj) {
        EXPECT_TRUE(p->isActive());
        EXPECT_GE(p->GetComponent<IcePieceShowEffect>()->Alpha(), IcePieceShowEffect::kShownAlpha);
    }
}

// The rewind of an ice fail gives the count back to 15, whatever the level's "timer", and
// melts every piece, the start pieces too, 0.05 s apart.
TEST_F(HazardPlanetScene, TheRewindMeltsTheIceAndCountsBackToFifteen) {
    Play(HazardLevel(HazardRow("IcePlanet", "ice_planet_01", 2)));
    auto* ice = HazardLogic().SpecialPart<IcePlanetPiecesCntLogic>();
    auto* timer = HazardLogic().timerObject->GetComponent<PlanetTimerLogic>();
    FlyUp();
    RunUntilEnd(4.f);
    ASSERT_EQ(screen->CompleteType, ResultNames::kIcePlanet);
    ice->RewindIcePlanet();
    // Unlike the respawn, which clears both flags, the rewind leaves the player marked as standing
    // on the ice and takes back only the catch.
    EXPECT_TRUE(ice->isPlayerOnIcePlanet);
    EXPECT_FALSE(ice->isPlayerCaught);
    RunFor(0.5f, kStep);
    int melted = 0;
    for (auto& p : ice->IcePiecesObj) melted += !p->isActive();
    // At 0.05 s a piece, about 10 pieces have melted after 0.5 s. The bounds of 5 and 15 tell this
    // pace from all melting at once and from no melting, without depending on the exact frame. All
    // 20 need about 1 s, well inside the 2.5 s.
    EXPECT_GT(melted, 5);
    EXPECT_LT(melted, 15) << "one piece every 0.05 s";
    RunFor(2.f, kStep);
    for (auto& p : ice->IcePiecesObj) EXPECT_FALSE(p->isActive()) << p->name();
    EXPECT_FLOAT_EQ(timer->_timerCount, 15.f);
}

// A bubble close to the planet's position counts as 40 farther from the player.
TEST_F(HazardPlanetScene, ABubbleNearThePlanetsPositionSortsAsFortyFarther) {
    Play(HazardLevel(HazardRow("BubblePlanet", "null_spr", 2)));
    auto* bubbles = HazardLogic().SpecialPart<BubblePlanetPiecesCntLogic>();
    Entity& standIn = Entity::Create("StandIn", Hazard());
    standIn.transform().localPosition = {0, -100, 0};
    bubbles->GetAllBubbleDistance(standIn);
    for (const auto& row : bubbles->Distance) {
        const engine::Vec3 pos = bubbles->Bubbles[static_cast<std::size_t>(row.index)]->transform().localPosition;
        const float toPlayer = BubblePlanetPiecesCntLogic::GetCurrentDistance({0, -100, 0}, pos);
        const float toPlanet = BubblePlanetPiecesCntLogic::GetCurrentDistance(Hazard()->transform().localPosition, pos);
        EXPECT_FLOAT_EQ(row.key, toPlanet < 80.f ? toPlayer + 40.f : toPlayer) << row.index;
    }
}

} // namespace

namespace {

// The respawn turns a geyser planet to 45 degrees and a T-rex planet to 335 before the player
// comes back on top: no jet and no jaw may stand there.
TEST_F(HazardPlanetScene, TurnedToTheRespawnAngleTheTopIsClearOfJetsAndJaws) {
    Play(HazardLevel(HazardRow("GeyserPlanet", "geyser_planet")));
    Hazard()->transform().localRotationZ = ObjectGameLogic::kGeyserRespawnAngle;
    auto* geysers = HazardLogic().SpecialPart<GeyserPlanetPiecesCntLogic>();
    const engine::Vec3 centre = Hazard()->transform().position();
    for (auto& g : geysers->GeysersObj) {
        const engine::Vec3 p = g->transform().position();
        const float angle = engine::MathUtil::Atan2Deg(p.y - centre.y, p.x - centre.x);
        // Straight up is 90 degrees, and the absolute value covers both sides of it. A geyser at
        // 60 degrees is 30 away and passes, while one at 65 is 25 away and fails.
        EXPECT_GE(std::fabs(engine::MathUtil::DeltaAngle(angle, 90.f)), 29.f) << g->name();
    }

    // Gives the second half a new scene within the same test. The two calls keep SetUp and
    // TearDown paired with those gtest makes itself, and pointers taken before this point must not
    // be used after it.
    TearDown();
    SetUp();
    Play(HazardLevel(HazardRow("TrexPlanet", "planet_05")));
    Hazard()->transform().localRotationZ = ObjectGameLogic::kTrexRespawnAngle;
    auto* head = HazardLogic().SpecialPart<TrexPlanetPiecesCntLogic>();
    const engine::Vec3 middle = Hazard()->transform().position();
    for (const auto& jaw : {Names::kTrexJaw, Names::kTrexJawLeft})
        EXPECT_LT(head->entity().FindChild(jaw)->transform().position().y, middle.y) << jaw;
}

} // namespace

namespace {

// The rewind reaches the special planets through their kinds.
TEST_F(HazardPlanetScene, TheRewindResetsTheLastHazardPlanetByItsTag) {
    Play(HazardLevel(HazardRow("GeyserPlanet", "geyser_planet")));
    auto* geysers = HazardLogic().SpecialPart<GeyserPlanetPiecesCntLogic>();
    HazardPlanet::Of(*Hazard())->ResetAtRewind(&HazardLogic(), ResultNames::kGeyser);
    EXPECT_TRUE(geysers->isRewindActivate);
    EXPECT_TRUE(geysers->IsCycleStopped());
    // The first eruption of a running cycle comes after 2 s, so 10 s without one show that the
    // planet is held and not just waiting.
    RunFor(10.f, kStep);
    EXPECT_FALSE(geysers->IsRoutineRunning("GeyserEruptionRoutine")) << "a held planet starts no cycle";

    TearDown();
    SetUp();
    Play(HazardLevel(HazardRow("TrexPlanet", "planet_05")));
    auto* head = HazardLogic().SpecialPart<TrexPlanetPiecesCntLogic>();
    HazardPlanet::Of(*Hazard())->ResetAtRewind(&HazardLogic(), ResultNames::kTrexPlanetCaught);
    EXPECT_TRUE(head->isRewindActivate);
    // The replay needs a swallow to turn back, so the jaw must still work while the rewind flag is
    // up. The reset that follows is asked of the head's own entity, not of the planet, and clears
    // both flags.
    head->TrexPlanetActivate(head->entity().FindChild(Names::kTrexJaw), nullptr);
    // Once the replay is over, the head that swallowed the player (the jaw's parent) is reset.
    HazardPlanet::Of(head->entity())->ResetAfterCatchRewind();
    EXPECT_FALSE(head->isTrexPlanetActivate);
    EXPECT_FALSE(head->isRewindActivate);
}

} // namespace

namespace {

// With the white alien the replay puts the player back on the ice planet it froze on; that
// landing comes while the count still climbs back, and the count runs down only from the top.
TEST_F(HazardPlanetScene, AfterTheRewindOfAnIceFailTheLabelCountsUpToFifteenBeforeTheCountRuns) {
    // The skin is chosen before the level is played. The test calls no rewind itself: the replay
    // has to come out of the frames run after the fail.
    UserDataManager::SetNewSkinIndex(static_cast<int>(Utils::AlienType::whiteAlien));
    Play(HazardLevel(HazardRow("IcePlanet", "ice_planet_01", 2)));
    auto* ice = HazardLogic().SpecialPart<IcePlanetPiecesCntLogic>();
    auto* timer = HazardLogic().timerObject->GetComponent<PlanetTimerLogic>();
    auto* label = timer->counterText->GetComponent<engine::Text>();
    FlyUp();
    RunUntilEnd(4.f);
    ASSERT_EQ(screen->CompleteType, ResultNames::kIcePlanet);
    std::vector<std::string> shown;
    float restartedAt = -1.f;
    for (float t = 0; t < 7.f; t += kStep) {
        Frames(1, kStep);
        // Stores the label only when it changes, which turns 7 s of frames into the sequence of
        // numbers a player would see, whatever time each one stands.
        if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
        if (restartedAt < 0.f && timer->isTimerWork) restartedAt = t;
    }
    ASSERT_EQ(Count("rewind: finished"), 1);
    ASSERT_GT(restartedAt, 0.f) << "the landing after the replay starts the count again";
    EXPECT_FALSE(ice->isPlayerCaught);
    const std::vector<std::string> want = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8", "9",
                                           "10", "11", "12", "13", "14", "15", "14", "13", "12"};
    // Compares only the beginning of the sequence, since the count may get below 12 before the 7 s
    // are over. A sequence that is too short is not padded and therefore fails the comparison.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + std::min(shown.size(), want.size())), want);
    EXPECT_EQ(Count("result IcePlanet"), 1) << "the landing on a count at 0 does not freeze the player again";
}

} // namespace

// ---- what each kind answers ------------------------------------------------------------------------

struct HazardKindCase {
    const char* tag;
    const char* sprite;
    float timer;
    const char* countdownPicture; // "" : no countdown
    bool catchesArriving, keepsRewindHistory, holdsDuringHint;
};

// HazardPlanetScene already brings gtest's Test class with it, so only the parameter interface is
// added; TestWithParam would bring in Test a second time.
class HazardKindAnswers : public HazardPlanetScene, public testing::WithParamInterface<HazardKindCase> {};

TEST_P(HazardKindAnswers, AsTheFieldBuildsIt) {
    const HazardKindCase& c = GetParam();
    Play(HazardLevel(HazardRow(c.tag, c.sprite, c.timer)));
    HazardPlanet* kind = HazardPlanet::Of(*Hazard());
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->CatchesArrivingPlayer(), c.catchesArriving);
    EXPECT_EQ(kind->KeepsRewindHistoryAtLanding(), c.keepsRewindHistory);
    EXPECT_EQ(kind->HoldsCountdownDuringFallHint(), c.holdsDuringHint);
    Entity* timerObj = HazardLogic().timerObject.get();
    // An empty picture name means that no timer object may exist, so both directions are tested.
    // Kinds without a countdown leave at the return below, as the remaining checks concern the
    // timer alone.
    ASSERT_EQ(timerObj != nullptr, *c.countdownPicture != '\0');
    if (!timerObj) return;
    auto* picture = timerObj->GetComponent<engine::Image>();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->enabled());
    EXPECT_EQ(picture->sprite, c.countdownPicture);
    auto* timer = timerObj->GetComponent<PlanetTimerLogic>();
    EXPECT_NE(timer->counterText->GetComponent<engine::Text>()->color, (engine::Color{1, 1, 1, 1}))
        << "the number takes its kind's colour";
    // Aimed at by the falling-player hint, only ice gives its count back.
    const float before = timer->_timerCount;
    kind->OnAimedAtByFallHint();
    RunFor(2.f, kStep);
    // For ice the count goes from the row's 2 up to 8 within the 2 s, while the bomb keeps the
    // value it had before the hint.
    EXPECT_FLOAT_EQ(timer->_timerCount, c.holdsDuringHint ? 8.f : before);
}

// The lambda names each case after its tag. gtest accepts only unique names made of letters,
// digits and underscores, so a second row with the same tag would need another way of naming.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HazardKindAnswers,
    testing::Values(HazardKindCase{"BombPlanet", "boom_planet_01", 3, "timer_bomb", false, false, false},
                    HazardKindCase{"IcePlanet", "ice_planet_01", 2, "timer_ice", false, false, true},
                    HazardKindCase{"BubblePlanet", "null_spr", 4, "", false, false, false},
                    HazardKindCase{"GeyserPlanet", "geyser_planet", 0, "", true, false, false},
                    HazardKindCase{"TrexPlanet", "planet_05", 0, "", true, true, false}),
    [](const testing::TestParamInfo<HazardKindCase>& row) { return std::string(row.param.tag); });
