/*
 * Checks how a failed try is continued by a respawn: a typical test builds a short level, fails it
 * with FailAfterLandingOn, calls StartRespawnAnimEffect and steps time to fixed moments. At the
 * call the field starts to scroll back, near obstacles are cleared and the other hazard planets
 * are reset. About 1.5 s later the last planet is reset and the effect appears, then the player,
 * and at about 3.5 s the field runs. The rewind shares the bulk reset and the clearing, so it is
 * tested here as well. The waits sit just before and just after these moments and have to move
 * with the delays they bracket.
 */
#include "tests/level/support/RecordingObstacle.hpp"
#include "level/screen/RespawnGameLogic.hpp"
#include "level/planets/BombPlanetLogic.hpp"

#include "level/play/MoveGameField.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/field/PlanetCntLogic.hpp"
#include "level/planets/PlanetTimerLogic.hpp"
#include "tests/level/support/RespawnLevelFixture.hpp"

#include "core/data/Utils.hpp"
#include "core/save/SaveJson.hpp"
#include "core/ui/FieldTags.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/ui/Image.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Entity;
using engine::Json;

using leveltest::RespawnField;

// Each moment is bracketed: 1.45 and 1.55 s for the effect, 2.45 s and the next ten frames for the
// player, about 3.45 and 3.6 s for the running field.
TEST_F(RespawnField, TakesThreeAndAHalfSecondsFromScrollToTheRunningField) {
    Play({"Planet", "Planet"});
    FailAfterLandingOn(1);
    // Starting from 1 tells an increment, which gives 2, from a counter that is merely set to 1.
    UserDataManager::UserData["game"]["respawnCount"] = 1;
    Entity* planet = PlanetOf(1);
    Entity* cnt = Cnt(1);
    // Radius and position are read before the respawn starts, so the expected places do not depend
    // on anything it moves.
    const float r = Utils::GetPlanetRadiusWithScale(*planet);
    const engine::Vec3 at = planet->transform().localPosition;
    auto* move = field->entity().GetComponent<MoveGameField>();

    respawn->StartRespawnAnimEffect();
    const Json& game = UserDataManager::GetGameUserData();
    EXPECT_EQ(game["respawnCount"], 2);
    EXPECT_EQ(game["currentObjectName"], "");
    EXPECT_TRUE(move->isGameFieldMove) << "the field scrolls back to the last planet at once";

    RunFor(1.45f, kStep);
    EXPECT_EQ(cnt->FindChild(RespawnGameLogic::kTemplateName), nullptr);
    RunFor(0.1f, kStep); // 1.55
    Entity* fx = cnt->FindChild(RespawnGameLogic::kTemplateName);
    ASSERT_NE(fx, nullptr) << "the respawn effect shows above the planet after the scroll";
    EXPECT_FLOAT_EQ(fx->transform().localPosition.x, at.x);
    // With a radius of 100 and the planet at y 0 the effect stands at 0 + 50 + 200 = 250, and the
    // player further down at 200.
    EXPECT_FLOAT_EQ(fx->transform().localPosition.y, at.y + r * 0.5f + 200.f);

    RunFor(0.9f, kStep); // 2.45
    EXPECT_EQ(Player(), nullptr);
    Entity* player = nullptr;
    // Stepping single frames catches the player just as it appears. A longer step could miss the
    // nearly transparent start that is checked below.
    for (int i = 0; i < 10 && !player; ++i) {
        Frames(1, kStep);
        player = Player();
    }
    ASSERT_NE(player, nullptr) << "the new player comes about 2.5 s after the grant";
    EXPECT_EQ(player->parent(), cnt);
    EXPECT_EQ(player->tag(), FieldTags::kPlayerCaught);
    EXPECT_FLOAT_EQ(player->transform().localPosition.x, at.x);
    // The tolerance of 8 leaves room for movement in the first frame or so of the appearance.
    EXPECT_NEAR(player->transform().localPosition.y, at.y + r * 0.5f + 150.f, 8.f);
    EXPECT_LT(player->GetComponent<engine::Image>()->color.a, 0.2f) << "it fades in from transparent";
    auto* pgl = player->GetComponent<PlayerGameLogic>();
    EXPECT_TRUE(pgl->isPlayerAppear || player->parent() == planet);
    EXPECT_EQ(pgl->appearObjName, planet->name());
    EXPECT_TRUE(Paused());

    RunFor(0.9f, kStep); // ~3.45
    EXPECT_TRUE(Paused()) << "the field waits for the appearance";
    RunFor(0.15f, kStep); // ~3.6
    EXPECT_FALSE(Paused());
    RunFor(1.f, kStep);
    // The same entity as before: landing moves the player from the container to the planet and
    // makes no second one.
    ASSERT_EQ(Player(), player);
    EXPECT_EQ(player->parent(), planet) << "the appearance lands it on the last planet";
    EXPECT_EQ(player->tag(), FieldTags::kPlayer);
    EXPECT_TRUE(screen->GameFieldUnlock) << "and the taps work again";
    RunFor(5.f, kStep);
    EXPECT_EQ(cnt->FindChild(RespawnGameLogic::kTemplateName), nullptr) << "the effect is gone 5 s later";
}

TEST_F(RespawnField, ResetsTheOtherHazardPlanetsAtOnceAndTheLastOneAfterTheScroll) {
    Play({"IcePlanet", "BombPlanet", "Planet"});
    RecordResets(); // over the scene's own resets
    FailAfterLandingOn(1);
    respawn->StartRespawnAnimEffect();
    using Reset = std::tuple<std::string, std::string, std::string, bool>;
    // The fields are the container's name, the planet's name, its tag and whether it is the last
    // planet. Row 1 is the last one and row 3 is plain, so only row 2 may be reset at the call.
    const Reset other{Cnt(2)->name(), PlanetOf(2)->name(), FieldTags::kBombPlanet, false};
    EXPECT_EQ(resets, std::vector<Reset>{other}) << "plain planets and the last planet's container wait";
    RunFor(1.55f, kStep);
    const Reset last{Cnt(1)->name(), PlanetOf(1)->name(), FieldTags::kIcePlanet, true};
    // Comparing the whole list also fixes the order and rules out a second reset of row 2.
    EXPECT_EQ(resets, (std::vector<Reset>{other, last}));
}

TEST_F(RespawnField, BulkResetWithoutAnExcludedContainerOnlyListsTheAdditionalObjects) {
    Play({"IcePlanet", "BombPlanet"});
    RecordResets();
    FailAfterLandingOn(1);
    Entity* probe = ObstacleNear(2, FieldTags::kObstacleNet, 100);
    // With null for the excluded container no planet is reset, yet the objects that the clearing
    // works on are still gathered and returned.
    const auto list = respawn->RespawnAllActivatePlanet(nullptr);
    EXPECT_TRUE(resets.empty());
    EXPECT_NE(std::find(list.begin(), list.end(), probe), list.end());
}

TEST_F(RespawnField, TheBombPlanetsCountDownIsGivenBack) {
    Play({"BombPlanet", "BombPlanet"});
    FailAfterLandingOn(1);
    // Count-downs of their own, as the bomb's part gives them.
    std::vector<PlanetTimerLogic*> timers;
    for (int row : {1, 2}) {
        auto& t = PlanetTimerLogic::Create(*Cnt(row));
        timers.push_back(&t);
        auto* logic = PlanetOf(row)->GetComponent<ObjectGameLogic>();
        // Both links from the planet to its count-down are set by hand, the timer's entity and the
        // bomb logic on it.
        logic->timerObject = &t.entity();
        logic->hazardPlanet = t.entity().GetComponent<BombPlanetLogic>();
    }
    // Counts partly run down: each is given back up to its count, one every 0.15 s.
    timers[0]->_timerCount = 10;
    // timers[0] belongs to row 1, the last planet, and has to hold its 10 until the scroll is
    // over. timers[1] belongs to the other planet, which does not wait for it.
    timers[1]->_timerCount = 2;
    respawn->StartRespawnAnimEffect();
    RunFor(1.45f, kStep);
    EXPECT_FLOAT_EQ(timers[0]->_timerCount, 10) << "the last planet waits for the scroll";
    // Before the new player lands and the count runs down again.
    RunFor(0.95f, kStep);
    // About 2.4 s have passed, just short of the player's arrival. Since the scroll ended near 1.5
    // s there was time for about six steps of 0.15 s, which limits how far below its target
    // timers[0] may start.
    EXPECT_FLOAT_EQ(timers[0]->_timerCount, RespawnGameLogic::kLastPlanetCount);
    EXPECT_FLOAT_EQ(timers[1]->_timerCount, RespawnGameLogic::kOtherPlanetCount);
}

TEST_F(RespawnField, ClearsActiveObstaclesNearerThan500ToTheLastPlanet) {
    Play({"Planet", "Planet"});
    FailAfterLandingOn(1);
    std::vector<std::string> killed;
    // Checks how the kill is asked for, with no player and the obstacle itself as the container,
    // then notes the name and destroys the obstacle.
    auto recordKill = [&](Entity& o, Entity* player, Entity* cnt) {
        EXPECT_EQ(player, nullptr);
        EXPECT_EQ(cnt, &o);
        killed.push_back(o.name());
        Entity::Destroy(&o);
    };
    // 499 and 500 bracket the limit, which itself is out of reach. The last two rows are near
    // enough and are spared for another reason: one is inactive, the other has a tag that is no
    // obstacle's.
    struct Case {
        const char* name;
        std::string tag;
        float dy;
        bool active;
        bool cleared;
    } cases[] = {
        {"near", FieldTags::kObstacleNet, 300, true, true},
        {"just inside", FieldTags::kObstacleCrystal, 499, true, true},
        {"at 500", FieldTags::kObstacleLightning, 500, true, false},
        {"far", FieldTags::kObstacleNet, 900, true, false},
        {"hidden", FieldTags::kObstacleTulip, 100, false, false},
        {"no obstacle", FieldTags::kCoin, 100, true, false},
    };
    std::vector<Entity*> list;
    for (const auto& c : cases) {
        Entity* o = ObstacleNear(1, c.tag, c.dy);
        o->SetName(c.name);
        o->SetActive(c.active);
        // The spared objects get the recorder too, so a wrong kill shows up in the list.
        o->AddComponent<leveltest::RecordingObstacle>().onKill = recordKill;
        list.push_back(o);
    }
    respawn->ClearDangerousObstacle(list);
    // Built in table order, so the kills have to follow the order of the list passed in.
    std::vector<std::string> expected;
    for (const auto& c : cases)
        if (c.cleared) expected.push_back(c.name);
    EXPECT_EQ(killed, expected);
}

struct ObstacleRuleCase {
    const char* label;
    const char* levelType;
    bool cleared;
};
// GoogleTest finds this overload through the parameter's namespace and prints the label in place
// of the raw bytes, so it has to stay beside the struct.
void PrintTo(const ObstacleRuleCase& c, std::ostream* os) { *os << c.label; }
class RespawnObstacles : public RespawnField, public ::testing::WithParamInterface<ObstacleRuleCase> {};

TEST_P(RespawnObstacles, TheRespawnClearsNearObstaclesExceptInOpenSpace) {
    const auto c = GetParam();
    Play({"Planet", "Planet"}, c.levelType);
    FailAfterLandingOn(1);
    // The Ref reads as null once its entity is destroyed, so it can still be asked after the
    // clearing, when a raw pointer would dangle.
    engine::Ref<Entity> near = ObstacleNear(1, FieldTags::kObstacleNet, 200);
    respawn->StartRespawnAnimEffect();
    // Two frames are enough because the clearing belongs to the call and does not wait for the
    // scroll.
    Frames(2, kStep);
    EXPECT_EQ(near.get() == nullptr, c.cleared);
}

// The label becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Level, RespawnObstacles,
                         ::testing::Values(ObstacleRuleCase{"Level", "Level", true},
                                           ObstacleRuleCase{"OpenSpace", "OpenSpaceLevel", false}),
                         [](const auto& p) { return std::string(p.param.label); });

// A save whose last planet names nothing in the field cannot bring the player back; the try
// ends as a declined respawn does instead of waiting for good.
TEST_F(RespawnField, ALastPlanetMissingFromTheFieldEndsTheTryWithTheResultDialog) {
    // Three ways for the lookup to fail: proper fields that match nothing, fields of the wrong
    // JSON type, and a value that is no object at all. All have to end alike.
    struct Case {
        const char* what;
        Json lastObject;
    } cases[] = {
        {"unknown names", {{"name", "Gone"}, {"cntName", "GoneCnt"}, {"tag", "Planet"}}},
        {"wrong types", {{"name", 7}, {"cntName", Json::array()}, {"tag", nullptr}}},
        {"no object", "planet"},
    };
    Play({"Planet"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FailAfterLandingOn(1);
        // Written after the landing, so it replaces whatever last planet the save held by then.
        UserDataManager::UserData["game"]["lastObject"] = c.lastObject;
        // The count runs on over the cases, so each is compared with its own start. Exactly one
        // more means that the dialog was not opened twice.
        const int before = Count("end of try: result dialog");
        respawn->StartRespawnAnimEffect();
        RunFor(1.f, kStep);
        EXPECT_EQ(Player(), nullptr);
        EXPECT_EQ(Count("end of try: result dialog"), before + 1);
    }
    EXPECT_GE(Count("the player cannot come back"), 3);
}

} // namespace

namespace {

// An unexploded bomb still carries what stands on it, so the respawn clears that first; an
// exploded one has lost it already and is only reset.
TEST_F(RespawnField, ALastBombPlanetLosesWhatStandsOnItOnlyWhenItHasNotExploded) {
    for (bool exploded : {false, true}) {
        SCOPED_TRACE(exploded ? "exploded" : "not exploded");
        Play({"BombPlanet", "Planet"});
        RecordResets();
        FailAfterLandingOn(1);
        auto* logic = PlanetOf(1)->GetComponent<ObjectGameLogic>();
        logic->isBombPlanetActivate = exploded;
        engine::Ref<Entity> standing = &Entity::Create("StandingProbe", Cnt(1));
        // The link in the planet's logic marks the probe as standing on the bomb; as a child of
        // the container alone it would not be in that list.
        logic->linkedAdditionalObj.emplace_back(standing.get());
        respawn->StartRespawnAnimEffect();
        RunFor(1.45f, kStep);
        EXPECT_NE(standing.get(), nullptr) << "nothing happens to the last planet before the scroll";
        RunFor(0.1f, kStep);
        EXPECT_EQ(standing.get() == nullptr, !exploded);
        // Row 2 is a plain planet, so the only reset is the bomb's, and it is flagged as the last
        // planet's. It comes in both rounds, exploded or not.
        ASSERT_EQ(resets.size(), 1u);
        EXPECT_EQ(std::get<2>(resets[0]), FieldTags::kBombPlanet);
        EXPECT_TRUE(std::get<3>(resets[0]));
        // The second round plays a new level in the same test. The records, the world and the
        // saved game are emptied first, or it would start on the remains of the first.
        resets.clear();
        engine::World::Get().Clear();
        UserDataManager::UserData["game"] = nullptr;
    }
}

} // namespace

namespace {

// The rewind borrows the bulk reset and the clearing; they work round the try's last planet of
// now, even after an earlier respawn on another one.
TEST_F(RespawnField, TheRewindsResetAndClearingWorkRoundTheTriesLastPlanet) {
    Play({"IcePlanet", "Planet", "BubblePlanet"});
    RecordResets();
    FailAfterLandingOn(1);
    respawn->StartRespawnAnimEffect();
    // Long enough for the first respawn to finish on row 1. Its resets are dropped, so what is
    // recorded from here on belongs to the second try.
    RunFor(4.f, kStep);
    resets.clear();

    FailAfterLandingOn(2);
    engine::Ref<Entity> nearTwo = ObstacleNear(2, FieldTags::kObstacleNet, 200);
    // Only 200 from row 1, so it would be cleared if the work still went round the earlier try's
    // planet. Its survival and the loss of nearTwo together show that row 2 is the centre.
    engine::Ref<Entity> belowOne = ObstacleNear(1, FieldTags::kObstacleNet, -200);
    const auto list = RespawnGameLogic::ResetWindowForRewind(*Cnt(2));
    // Every special planet of the window but the last one's container, none as the last.
    ASSERT_FALSE(resets.empty());
    EXPECT_EQ(std::get<0>(resets[0]), Cnt(1)->name());
    for (const auto& r : resets) {
        EXPECT_NE(std::get<0>(r), Cnt(2)->name());
        // The rewind resets no planet as the last one, so the flag has to be false in every
        // record.
        EXPECT_FALSE(std::get<3>(r));
    }
    RespawnGameLogic::ClearDangerousObstacleForRewind(list);
    Frames(1, kStep);
    EXPECT_EQ(nearTwo.get(), nullptr);
    EXPECT_NE(belowOne.get(), nullptr) << "far below the last planet";
}

} // namespace

namespace {

// Nets stand on asteroid fields as on planet rows; the respawn and the rewind clear the near
// ones of both kinds of row alike (an asteroid field's used to stay, however near).
struct AsteroidRowCase {
    const char* label;
    bool rewind;
};
void PrintTo(const AsteroidRowCase& c, std::ostream* os) { *os << c.label; }
class AsteroidRowObstacles : public RespawnField, public ::testing::WithParamInterface<AsteroidRowCase> {};

Json NetAt(float x, float y) {
    return {{"tag", "ObstacleNet"}, {"offset_pos", {{"x", x}, {"y", y}}}, {"angle", 0}, {"scale", 1}};
}

TEST_P(AsteroidRowObstacles, NearNetsOnAsteroidAndPlanetRowsAreClearedAlike) {
    const auto c = GetParam();
    // The rewind case picks this skin before the level is built; the respawn case keeps the one it
    // starts with.
    if (c.rewind) UserDataManager::SetNewSkinIndex(static_cast<int>(Utils::AlienType::whiteAlien));
    // Row 1 (150, 862) is the planet the player comes back on.
    Json asteroids = leveltest::Row("Asteroid", 0, 1438);
    asteroids["height_field"] = 384;
    asteroids["asteroids"] = Json::array(
        {{{"scale_index", 1}, {"angle", 0}, {"offset", {{"x", -300}, {"y", 0}}}, {"type", "stone"}, {"direction", 1}}});
    asteroids["additional"] = Json::array({NetAt(150, -305), NetAt(150, -150)});
    Json planet = leveltest::Row("Planet", -150, 2398);
    planet["additional"] = Json::array({NetAt(150, -1084)});
    PlayObjects(Json::array({leveltest::Row("StartPlanet", 0, 286), leveltest::Row("Planet", 150, 862), asteroids,
                             planet, leveltest::Row("HomePlanet", 0, 2974)}));
    field->UpdateObjectFieldState(1); // the landing on row 1 moved the window up to row 3
    ASSERT_NE(Cnt(2), nullptr);
    ASSERT_NE(Cnt(3), nullptr);
    ASSERT_TRUE(Cnt(2)->CompareTag("AsteroidCnt"));

    auto netsOf = [](Entity* cnt) {
        std::vector<engine::Ref<Entity>> nets;
        for (Entity* o : cnt->GetComponent<PlanetCntLogic>()->GetAdditionalObjList())
            if (o->CompareTag(FieldTags::kObstacleNet)) nets.emplace_back(o);
        return nets;
    };
    const auto onAsteroids = netsOf(Cnt(2));
    const auto onPlanet = netsOf(Cnt(3));
    // These size checks are fatal because the lists are indexed below, in the order in which the
    // nets stand in each row's "additional" array.
    ASSERT_EQ(onAsteroids.size(), 2u);
    ASSERT_EQ(onPlanet.size(), 1u);
    const engine::Vec3 at = PlanetOf(1)->transform().position();
    auto distance = [&](const engine::Ref<Entity>& o) {
        const engine::Vec3 d = o->transform().position() - at;
        return std::hypot(d.x, d.y);
    };
    // The nets share the planet's x of 150, so the distances are purely vertical from 862. On the
    // asteroid row the figures fit an offset from the row's y plus half its height: 1438 + 192 -
    // 305 = 1325, which is 463 up, and -150 gives 618. On the planet row 2398 - 1084 = 1314, which
    // is 452 up.
    ASSERT_NEAR(distance(onAsteroids[0]), 463.f, 1.f);
    ASSERT_NEAR(distance(onAsteroids[1]), 618.f, 1.f);
    ASSERT_NEAR(distance(onPlanet[0]), 452.f, 1.f);

    FailAfterLandingOn(1);
    if (c.rewind) {
        SlowMobiusSkillLogic::OnStartPlayerFailCallback(0.1f, ResultNames::kDragOut, nullptr, nullptr);
        RunFor(1.5f, kStep);
        // Without a replay the rewind has not run, and the checks on the nets would say nothing
        // about it.
        ASSERT_GE(Count("rewind: replay"), 1);
    } else {
        respawn->StartRespawnAnimEffect();
        Frames(2, kStep);
    }
    // The kill effect takes the net off the field (and later away).
    auto cleared = [](const engine::Ref<Entity>& o) { return !o || o->isDestroyed() || !o->isActiveInTree(); };
    EXPECT_TRUE(cleared(onAsteroids[0])) << "463 from the planet, on the asteroid field";
    EXPECT_TRUE(cleared(onPlanet[0])) << "452 from the planet, on a planet row";
    // The counterpart on the same row: clearing asteroid rows as a whole, whatever the distance,
    // would fail here.
    EXPECT_FALSE(cleared(onAsteroids[1])) << "618 away: out of reach";
}

INSTANTIATE_TEST_SUITE_P(Level, AsteroidRowObstacles,
                         ::testing::Values(AsteroidRowCase{"Respawn", false}, AsteroidRowCase{"Rewind", true}),
                         [](const auto& p) { return std::string(p.param.label); });

} // namespace
