/*
 * Tests the code that turns a level description into the rows, borders, coins and keys of the
 * playing field. One group of tests builds small made-up levels by calling the builder directly on
 * an inactive container, then moves the window of built rows by hand and looks at the resulting
 * objects and pools. The other group writes a level choice into the user data, builds the whole
 * level scene and lets frames run, so that the builder starts by itself. Both groups depend on
 * global state (the user data, the world, hooks, flags and override files), which has to be set
 * before the build and put back where a later build would see it.
 */
#include "level/field/BorderCntLogic.hpp"
#include "level/field/BorderObjectLogic.hpp"
#include "level/play/CoinObjLogic.hpp"
#include "level/play/CoinsCntLogic.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/field/ContainerGetPosition.hpp"
#include "level/screen/LevelHooks.hpp"
#include "level/field/FieldTemplates.hpp"
#include "level/screen/GameScene.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/play/KeyObjectLogic.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelFileValidator.hpp"
#include "level/format/LevelTags.hpp"
#include "level/play/MoveGameField.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/field/PlanetCntLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/player/PlayerTemplate.hpp"

#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/data/Utils.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/save/WorldTables.hpp"

#include "engine/Files.hpp"
#include "engine/anim/AnimationSystem.hpp"
#include "engine/physics/BoxShape.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/World.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprites.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Json;

// Frame length for the tests that run on FieldFixture. They mostly run a single frame of it after
// a window move, because objects taken down without reuse stay in the tree until the frame ends.
constexpr float kStep = 0.02f;

// In a pattern, # is a wall tile and - an open one, read from the lowest tile upwards. The left
// side has to come first: the tests read borderCntList[0] as the left column and [1] as the right
// one.
Json Borders(const std::string& left, const std::string& right, const std::string& style = "border_grass") {
    return Json::array({Json{{"tag", "LeftBorder"}, {"pattern", left}, {"sprite", style}},
                        Json{{"tag", "RightBorder"}, {"pattern", right}, {"sprite", style}}});
}

// Rows stand 576 apart, which is six border tiles of 96, so the six-tile walls of neighbouring
// rows join without a gap: row 0 is at 286, row 1 at 862, row 2 at 1438. The start row has ten
// tiles because its column begins 383 lower; from -383 they reach 577, where row 1's column takes
// over.
Json Row(const std::string& tag, int i, float x = 0) {
    return Json{{"tag", tag},
                {"position", {{"x", x}, {"y", 286 + 576 * i}}},
                {"sprite", tag == "StartPlanet"  ? "start_planet"
                           : tag == "HomePlanet" ? "home_planet"
                                                 : "planet_02"},
                {"scale_index", 1},
                {"rotate_speed", 60},
                {"borders", Borders(i == 0 ? "##########" : "######", i == 0 ? "##########" : "######")}};
}

/// A level of n rows: start, n − 2 plain planets, home.
Json Level(int n) {
    // The coin total below stays 10 whatever coins a test adds to the rows, so these levels suit
    // the builder but do not meet the coin count that the shipped levels are checked for.
    Json objects = Json::array();
    // Needs n of at least 2 to hold a home planet, since the start test comes first and a single
    // row becomes the start planet.
    for (int i = 0; i < n; ++i)
        objects.push_back(Row(i == 0 ? "StartPlanet" : i == n - 1 ? "HomePlanet" : "Planet", i));
    return Json{{"level_type", "Level"}, {"coins_in_level", 10}, {"objects", objects}};
}

/// The field's part of the level scene: screen root, field object and the moving container
/// with the builder (no Start yet: tests build through BuildLevel).
class FieldFixture : public leveltest::LevelScreenPartsFixture {
protected:
    // The templates are registered and the user data is set up for level 1 before any build, and
    // both holder objects are handed to the builder here, because the tests call BuildLevel
    // without the start-up that a real scene goes through.
    void SetUp() override {
        LevelScreenPartsFixture::SetUp();
        FieldTemplates::Register();
        PlayerTemplate::Register();
        UserDataManager::InitializeGameUserData(1);

        BuildScreenRoot();
        move = &AddMoveContainer(fieldObj);
        move->SetActive(false); // keeps Start (the file start-up) from running
        // Added only after the container has been made inactive, so that the line above takes
        // effect before the builder exists.
        field = &move->AddComponent<CreateGameField>();
        move->AddComponent<MoveGameField>();
        borders = &Entity::Create("BordersCnt", move);
        cache = &Entity::Create("CachedObjectCnt", move);
        field->bordersCntObj = borders;
        field->CachedObjectCnt = cache;
    }
    // The reuse flag goes in before BuildLevel, which counts the objects needed in advance and
    // fills the pools according to it. A failed assertion here leaves only this helper, not the
    // calling test, so the test goes on with whatever was built.
    void Build(const Json& level, bool reuse) {
        field->isGOReuseActivate = reuse;
        ASSERT_TRUE(field->BuildLevel(level));
    }
    // Looks at direct children of the moving container only, so containers parked under the cache
    // holder are not counted. Rows already marked destroyed can still hang in the tree until the
    // frame ends and are left out as well.
    int LiveContainers() const {
        int n = 0;
        for (auto& ch : move->children())
            if (ch->isActive() && ch->GetComponent<PlanetCntLogic>() && !ch->isDestroyed()) ++n;
        return n;
    }
    // Gives the column's tiles in pattern order, index 0 being the lowest. The entity passed in
    // must carry a BorderCntLogic, as the result of the lookup is used unchecked.
    std::vector<Entity*> Tiles(Entity* borderCnt) const {
        return borderCnt->GetComponent<BorderCntLogic>()->GetChildBorderCnt();
    }

    // Plain pointers into the world's entity tree. A test that destroys the container has to point
    // move and field at new objects before it builds again.
    Entity* move = nullptr;
    Entity* borders = nullptr;
    Entity* cache = nullptr;
    CreateGameField* field = nullptr;
};

// ---- the build --------------------------------------------------------------------------------

TEST_F(FieldFixture, BuildMakesTheFirstWindowWithNamesHeightsAndFieldOffset) {
    Json level = Level(6);
    level["objects"][2].erase("position"); // stands 576 above row 1
    Build(level, false);

    // The first build covers rows 0 to 2 only. Later windows reach two rows to either side of the
    // active one, so up to five rows are up at a time.
    EXPECT_EQ(field->activeGoTemplate.size(), 3u); // rows 0 … objectAfterActive − 1
    Entity* start = field->GetPlanetObjByTemplateIndex(0);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->name(), "StartPlanet1Obj");
    EXPECT_EQ(start->tag(), FieldTags::kStartPlanet);
    EXPECT_EQ(field->StartPlanetObj.get(), start);
    EXPECT_EQ(start->parent()->name(), "StartPlanet1Cnt");
    EXPECT_FLOAT_EQ(start->parent()->transform().localPosition.y, 286.f);
    Entity* third = field->GetPlanetObjByTemplateIndex(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->name(), "Planet3Obj");
    // Row 2 lost its position, so its height is row 1's 862 plus one spacing of 576, which gives
    // 1438, the same place it would have had with a position.
    EXPECT_FLOAT_EQ(third->parent()->transform().localPosition.y, 862.f + 576.f);
    EXPECT_EQ(field->GetPlanetObjByTemplateIndex(3), nullptr);
    EXPECT_FLOAT_EQ(move->transform().localPosition.y, -576.f); // a new try starts 576 down
    EXPECT_EQ(field->activeGO.size(), 3u);

    // Template heights come from spacing alone.
    ASSERT_EQ(field->goTemplateData.size(), 6u);
    EXPECT_FLOAT_EQ(field->goTemplateData[0]["y"].get<float>(), 286.f);
    EXPECT_FLOAT_EQ(field->goTemplateData[5]["y"].get<float>(), 286.f + 5 * 576.f);

    // Border columns: the start row's stretch starts 383 further down.
    auto* startCnt = start->parent()->GetComponent<PlanetCntLogic>();
    ASSERT_EQ(startCnt->borderCntList.size(), 2u);
    Entity* left = startCnt->borderCntList[0].get();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->name(), "StartPlanet1CntBorderCnt");
    EXPECT_EQ(left->parent(), borders);
    // The column's height is the row's 286 less the usual 286, less the start row's extra 383, so
    // it begins at -383.
    EXPECT_FLOAT_EQ(left->transform().localPosition.y, 286.f - 286.f - 383.f);
    EXPECT_EQ(Tiles(left).size(), 10u);
    // The list gathers the left tiles of all three built rows, 10 + 6 + 6 = 22. The right side is
    // not part of it.
    EXPECT_EQ(field->leftBorderGameObjList.size(), 10u + 6u + 6u);
}

// A try in the save goes on (only its first-load mark is cleared); without one the level's
// new try begins, which the level editor's way back relies on.
TEST_F(FieldFixture, InitGameDataOnUserDataContinuesATryOrStartsOne) {
    UserDataManager::UserData["game"]["respawnCount"] = 2;
    // Makes sure that the first-load mark is set beforehand; otherwise the false expected below
    // would prove nothing.
    ASSERT_EQ(UserDataManager::GetGameUserData()["isInitLoad"], true);
    // Level 5 is passed on purpose although the running try belongs to level 1: while a try
    // exists, the argument must not replace its level.
    field->InitGameDataOnUserData(5);
    const Json& kept = UserDataManager::GetGameUserData();
    EXPECT_EQ(kept["isInitLoad"], false);
    EXPECT_EQ(kept["respawnCount"], 2);
    EXPECT_EQ(UserDataManager::GetCurrentLevelIndex(), 1) << "the running try keeps its level";

    // With no game data left, the same call has to create it, and now the argument does decide the
    // level.
    UserDataManager::UserData["game"] = nullptr;
    field->InitGameDataOnUserData(5);
    const Json& fresh = UserDataManager::GetGameUserData();
    ASSERT_TRUE(fresh.is_object());
    EXPECT_EQ(fresh["isInitLoad"], true);
    EXPECT_EQ(UserDataManager::GetCurrentLevelIndex(), 5);
    EXPECT_EQ(UserDataManager::GetRespawnCount(), 0);
}

// Every planet records, each frame, its row container's place and its own place beside it.
TEST_F(FieldFixture, EachPlanetRecordsItsContainersAndItsOwnLocalPosition) {
    Build(Level(4), false);
    Entity* planet = field->GetPlanetObjByTemplateIndex(1);
    ASSERT_NE(planet, nullptr);
    auto* probe = planet->GetComponent<ContainerGetPosition>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->parentObj.get(), planet->parent());
    // Row 1's container goes from 862 to 902 after the build. A probe that had only stored the
    // values once would still report 862.
    planet->parent()->transform().localPosition.y += 40.f; // the values follow a move
    probe->Update();                                       // the field container stays inactive here (no file start-up)
    const engine::Vec3 cnt = planet->parent()->transform().localPosition;
    EXPECT_FLOAT_EQ(probe->parentLocalPos.y, cnt.y);
    // The container's place is subtracted from the planet's local place even though the planet is
    // its child, so the recorded value is a difference of two local positions and not a position
    // in the field.
    EXPECT_FLOAT_EQ(probe->localPos.x, planet->transform().localPosition.x - cnt.x);
    EXPECT_FLOAT_EQ(probe->localPos.y, planet->transform().localPosition.y - cnt.y);
}

// BuildLevel is called directly here because the refusal is the expected result, while the Build
// helper asserts success.
TEST_F(FieldFixture, ChestRewardBuildsNothing) {
    Json level = Level(4);
    level["level_type"] = "ChestReward";
    field->isGOReuseActivate = true;
    EXPECT_FALSE(field->BuildLevel(level));
    EXPECT_TRUE(field->activeGoTemplate.empty());
    EXPECT_TRUE(field->totalUseTagCount.empty());
}

TEST_F(FieldFixture, KeysAreBuiltUnlessFoundAndOutliveTheirRowWithoutReuse) {
    Json level = Level(8);
    level["objects"][1]["additional"] =
        Json::array({Json{{"tag", "Key"}, {"id", "k1"}, {"position", {{"x", 100}, {"y", 200}}}}});
    level["objects"][2]["additional"] =
        Json::array({Json{{"tag", "Key"}, {"id", "k2"}, {"position", {{"x", 0}, {"y", 0}}}}});
    // Has to stand before the build, because a key that the save already lists as found is left
    // out while its row is being built.
    UserDataManager::SetFoundKey(1, "k2", Utils::StarState::CollectInLevel);
    Build(level, false);

    // Names carry the row index plus one, so row 1's key hangs under Key2Cnt and row 2's would
    // hang under Key3Cnt.
    Entity* holder = move->FindChild("Key2Cnt");
    ASSERT_NE(holder, nullptr);
    EXPECT_FLOAT_EQ(holder->transform().localPosition.x, 100.f);
    // The key's position is relative to its row: 200 above row 1's 862 gives 1062. The holder
    // hangs directly under the moving container, which is why it needs the sum and not the bare
    // offset.
    EXPECT_FLOAT_EQ(holder->transform().localPosition.y, 862.f + 200.f);
    Entity* key = holder->FindChild("Key2Obj");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetComponent<KeyObjectLogic>()->keyId, "k1");
    EXPECT_EQ(move->FindChild("Key3Cnt"), nullptr); // k2 is already found

    // With row 5 active the window is rows 3 to 7.
    field->UpdateObjectFieldState(5); // rows 0 … 2 go down
    Frames(1, kStep);
    EXPECT_EQ(field->GetPlanetObjByTemplateIndex(1), nullptr);
    // The row is gone but the key remains, because without reuse the key's holder is not taken
    // down together with the row. The next test shows the opposite with reuse on.
    EXPECT_NE(move->FindInChildren("Key2Obj"), nullptr);
}

TEST_F(FieldFixture, RebuiltRowOffersNoKeyTakenInThisTry) {
    Json level = Level(10);
    level["objects"][1]["additional"] =
        Json::array({Json{{"tag", "Key"}, {"id", "k1"}, {"position", {{"x", 0}, {"y", 0}}}}});
    level["objects"][2]["additional"] =
        Json::array({Json{{"tag", "Key"}, {"id", "k2"}, {"position", {{"x", 0}, {"y", 0}}}}});
    Build(level, true);
    // Walks the whole tree below the moving container and counts objects by name, inactive ones
    // included. Objects marked destroyed are skipped, so the number does not depend on whether the
    // frame has already ended.
    auto liveKeys = [&](const std::string& name) {
        int n = 0;
        std::function<void(Entity&)> walk = [&](Entity& e) {
            if (e.name() == name && !e.isDestroyed()) ++n;
            for (auto& ch : e.children()) walk(*ch);
        };
        walk(*move);
        return n;
    };
    ASSERT_EQ(liveKeys("Key2Obj"), 1);
    ASSERT_EQ(liveKeys("Key3Obj"), 1);
    // k1 was taken in this try (not yet found in the save); k2 is still in the field.
    UserDataManager::GetGameUserData()["collectKeysInLevel"].push_back("k1");
    // Active row 6 gives the window 4 to 8, so both rows with keys are released and, with reuse
    // on, their keys go too.
    field->UpdateObjectFieldState(6); // rows 0 … 3 go down with their keys
    Frames(1, kStep);
    EXPECT_EQ(liveKeys("Key2Obj") + liveKeys("Key3Obj"), 0);
    field->UpdateObjectFieldState(2); // the move back builds rows 0 … 4 again
    Frames(1, kStep);
    // The save does not know k1 as found yet, so the list of keys collected in this try is what
    // keeps it away. k2 is in neither place and therefore comes back with its row.
    EXPECT_EQ(liveKeys("Key2Obj"), 0) << "a key taken in this try is not offered again";
    EXPECT_EQ(liveKeys("Key3Obj"), 1);
}

// ---- coins -----------------------------------------------------------------------------------

TEST_F(FieldFixture, CoinGroupsPlaceTheirCoinsByPattern) {
    // One row carries all four groups, so their order in the array is also the order of the list
    // read back below.
    Json level = Level(4);
    level["objects"][1]["additional"] = Json::array({
        Json{{"tag", "CoinsLine"},
             {"type", "Coin"},
             {"anchor_pos", {{"x", 0}, {"y", 100}}},
             {"finish_offset", {{"x", 0}, {"y", 400}}},
             {"pattern", "#-##"}},
        Json{{"tag", "CoinsCircle"},
             {"type", "Coin"},
             {"anchor_pos", {{"x", 0}, {"y", 0}}},
             {"radius_circle", 130},
             {"delta_angle", 90},
             {"pattern", "#-#-"}},
        Json{{"tag", "CoinsField"},
             {"type", "Coin"},
             {"anchor_pos", {{"x", -100}, {"y", 300}}},
             {"angle", 30},
             {"delta_pos", {{"x", 70}, {"y", 60}}},
             {"pattern", Json::array({"##", "-#"})}},
        Json{{"tag", "CoinsLine"},
             {"type", "Coin"},
             {"anchor_pos", {{"x", 50}, {"y", 50}}},
             {"finish_offset", {{"x", 90}, {"y", 90}}},
             {"pattern", "#"}},
    });
    Build(level, false);
    auto* cnt = field->activeGoTemplate[1]->GetComponent<PlanetCntLogic>();
    auto groups = cnt->GetAdditionalObjList();
    ASSERT_EQ(groups.size(), 4u);

    auto coinsOf = [](Entity* g) { return g->GetComponent<CoinsCntLogic>()->GetCoinsObjList(); };
    auto line = coinsOf(groups[0]);
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(groups[0]->name(), "CoinsLine2Cnt");
    EXPECT_FLOAT_EQ(line[0]->transform().localPosition.y, 0.f);
    // The line runs from anchor height 100 to finish height 400, a span of 300. Four characters
    // make three steps of 100, so the slots lie at 0, 100, 200 and 300 above the anchor. The - in
    // slot 1 leaves a gap but still uses up its step.
    EXPECT_FLOAT_EQ(line[1]->transform().localPosition.y, 200.f); // slot 2 of 4 over 300
    EXPECT_FLOAT_EQ(line[2]->transform().localPosition.y, 300.f);
    EXPECT_EQ(line[1]->name(), "Coin2_2");

    auto circle = coinsOf(groups[1]);
    ASSERT_EQ(circle.size(), 2u);
    // Slots lie 90 degrees apart and start at angle 0. The pattern #-#- fills slots 0 and 2, so
    // the two coins stand at 0 and 180 degrees, at x 130 and -130.
    EXPECT_NEAR(circle[0]->transform().localPosition.x, 130.f, 1e-3);
    EXPECT_NEAR(circle[1]->transform().localPosition.x, -130.f, 1e-3);
    EXPECT_EQ(groups[1]->GetComponent<CoinsCntLogic>()->_coinsCircleOrder, 1);

    auto grid = coinsOf(groups[2]);
    ASSERT_EQ(grid.size(), 3u);
    // Columns are 70 apart and rows 60 apart, with later rows going downwards. The # in the second
    // row stands in column 1, hence (70, -60).
    EXPECT_FLOAT_EQ(grid[2]->transform().localPosition.x, 70.f);
    EXPECT_FLOAT_EQ(grid[2]->transform().localPosition.y, -60.f);
    EXPECT_NEAR(groups[2]->transform().localRotationZ, 30.f, 1e-3);
    // The group is turned by 30 degrees as a whole, so each coin is turned back by the same angle
    // to keep its picture upright.
    EXPECT_NEAR(grid[0]->transform().localRotationZ, -30.f, 1e-3);

    auto single = coinsOf(groups[3]);
    ASSERT_EQ(single.size(), 1u); // one character: at most one coin, at the anchor
    // The group object itself stands at the anchor, so a coin at the anchor has local position 0.
    // With one character there are no steps to divide the span by.
    EXPECT_FLOAT_EQ(single[0]->transform().localPosition.x, 0.f);
}

TEST_F(FieldFixture, GreenAlienGivesEveryCoinAHiddenTwinAndDoublesTheAdvanceCount) {
    // The skin's index is looked up by name, so the test holds when the order of the skins
    // changes. The assertion after the loop stops the test if the name is gone.
    int green = -1;
    for (auto& [name, index] : UserSkinManager::alienType())
        if (name == "greenAlien") green = index;
    ASSERT_GE(green, 0);
    // The skin must be chosen before the build, since the twins are made together with the coins.
    UserDataManager::UserData["user"]["currentSkinIndex"] = green;
    Json level = Level(6);
    level["objects"][1]["additional"] = Json::array({Json{{"tag", "CoinsLine"},
                                                          {"type", "Coin"},
                                                          {"anchor_pos", {{"x", 0}, {"y", 100}}},
                                                          {"finish_offset", {{"x", 0}, {"y", 300}}},
                                                          {"pattern", "#-#"}}});
    level["objects"][2]["additional"] = Json::array({Json{{"tag", "CoinsLine"},
                                                          {"type", "Coin"},
                                                          {"anchor_pos", {{"x", 0}, {"y", 100}}},
                                                          {"finish_offset", {{"x", 0}, {"y", 300}}},
                                                          {"pattern", "###"}}});
    Build(level, true);
    auto* group = field->activeGoTemplate[1]->GetComponent<PlanetCntLogic>()->GetAdditionalObjList()[0];
    auto* logic = group->GetComponent<CoinsCntLogic>();
    ASSERT_EQ(logic->GetCoinsObjList().size(), 2u);
    auto twins = logic->GetAdditionCoinsObjList();
    ASSERT_EQ(twins.size(), 2u);
    for (auto* t : twins) {
        EXPECT_EQ(t->tag(), "AddedCoin");
        EXPECT_FALSE(t->isActive());
    }
    // Both five-row runs hold 2 + 3 coins, each with its twin.
    EXPECT_EQ(field->totalUseTagCount["CoinObj"], 10);
}

// ---- the window and the pool ------------------------------------------------------------------------

TEST_F(FieldFixture, WindowMovesForwardTakesRowsDownAndBuildsNewOnes) {
    Build(Level(10), false);
    // The window around row 1 is rows 0 to 3, cut off at the bottom, so the build only adds row 3.
    field->UpdateObjectFieldState(1); // row index 1: nothing taken down
    EXPECT_EQ(field->activeGoTemplate.size(), 4u);
    field->UpdateObjectFieldState(4);
    Frames(1, kStep);
    std::set<int> built;
    for (auto& [i, c] : field->activeGoTemplate) built.insert(i);
    // Two rows below the active one and two above it: 4 - 2 = 2 up to 4 + 2 = 6. Rows 0 and 1 went
    // down, rows 4, 5 and 6 came up.
    EXPECT_EQ(built, (std::set<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(LiveContainers(), 5);
    EXPECT_EQ(field->activeGO.size(), 5u);
    EXPECT_EQ(field->prevActiveObjIndex, 4);

    // The same index again changes nothing.
    const auto before = field->activeGoTemplate.size();
    field->UpdateObjectFieldState(4);
    EXPECT_EQ(field->activeGoTemplate.size(), before);

    // Back to 2 (window 0 … 4): the rows at hi (index 5) and above it go.
    field->UpdateObjectFieldState(2);
    built.clear();
    for (auto& [i, c] : field->activeGoTemplate) built.insert(i);
    EXPECT_EQ(built, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(field->GetPlanetObjByTemplateIndex(5), nullptr);
    EXPECT_EQ(field->activeGO.size(), 5u);
    Frames(1, kStep);
    EXPECT_EQ(LiveContainers(), 5);

    // Back below objectBeforeActive (window 0 … 3): the row at hi goes as well.
    field->UpdateObjectFieldState(1);
    built.clear();
    for (auto& [i, c] : field->activeGoTemplate) built.insert(i);
    EXPECT_EQ(built, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(FieldFixture, ReuseReturnsContainersToThePoolAndHandsOutTheLastReleasedFirst) {
    Build(Level(10), true);
    // Ten rows: every five-row run needs 5 containers, 10 border columns, 6 × 10 tiles at most.
    EXPECT_EQ(field->totalUseTagCount["PlanetCnt"], 5);
    EXPECT_EQ(field->totalUseTagCount["BorderCnt"], 10);
    // The largest run is the one with the start row: its two columns of ten tiles make 20, and
    // four plain rows with two columns of six make 48, together 68. A run of plain rows needs only
    // 60.
    EXPECT_EQ(field->totalUseTagCount["BorderObj"], 2 * 10 + 8 * 6);

    field->UpdateObjectFieldState(2); // window 0 … 4, the pool is empty now
    EXPECT_TRUE(field->gamePlayFreeObjCache["PlanetCnt"].empty());
    // These pointers stay usable after the rows go down, because reuse keeps the containers alive
    // and hands them to other rows.
    Entity* row2 = field->activeGoTemplate[2].get();
    Entity* row0 = field->activeGoTemplate[0].get();
    // The window becomes 3 to 7. Rows are released in the order 0, 1, 2 and each goes to the front
    // of the free list, so row 5 gets row 2's container, row 6 gets row 1's and row 7 gets row
    // 0's.
    field->UpdateObjectFieldState(5); // rows 0, 1, 2 go down, rows 5, 6, 7 come up
    // The first row built takes the container released last (row 2's), and so on.
    EXPECT_EQ(field->activeGoTemplate[5].get(), row2);
    EXPECT_EQ(field->activeGoTemplate[7].get(), row0);
    EXPECT_EQ(row2->name(), "Planet6Cnt");
    EXPECT_TRUE(row2->isActive());
    EXPECT_FLOAT_EQ(row2->transform().localPosition.y, 286.f + 5 * 576.f);
    EXPECT_EQ(field->GetPlanetObjByTemplateIndex(5)->name(), "Planet6Obj");
    EXPECT_TRUE(field->gamePlayFreeObjCache["PlanetCnt"].empty());
    // Releasing one by hand puts it at the front of the free list under the pool's name.
    Entity* row7 = field->activeGoTemplate[7].get();
    field->ReleaseContainer(*row7);
    ASSERT_FALSE(field->gamePlayFreeObjCache["PlanetCnt"].empty());
    EXPECT_EQ(field->gamePlayFreeObjCache["PlanetCnt"].front().get(), row7);
    EXPECT_EQ(row7->name(), "PlanetCntCahedObj");
    EXPECT_FALSE(row7->isActive());
    // No container is made while climbing once the pool holds a five-row need.
    int total = 0;
    for (auto& ch : move->children())
        if (ch->GetComponent<PlanetCntLogic>()) ++total;
    for (auto& ch : cache->children())
        if (ch->GetComponent<PlanetCntLogic>()) ++total;
    EXPECT_EQ(total, 5);
}

TEST_F(FieldFixture, ReusedPlanetIsShownAndArmedAgainThroughItsShowHideComponent) {
    Build(Level(10), true);
    // Brings up rows 3 and 4 first and so empties the pool; the next move then has to take its
    // containers from the rows it releases.
    field->UpdateObjectFieldState(2);
    Entity* planet2 = field->GetPlanetObjByTemplateIndex(2);
    ASSERT_NE(planet2, nullptr);
    // A bomb left it hidden and a special planet disarmed it before it went back to the pool.
    EnableObject& e = EnableObject::Of(*planet2);
    e.Enable(false);
    e.EnableCollider(false);
    field->UpdateObjectFieldState(5); // row 2's container is handed out first, to row 5
    Entity* planet5 = field->GetPlanetObjByTemplateIndex(5);
    ASSERT_EQ(planet5, planet2);
    EXPECT_TRUE(e.isEnabled);
    EXPECT_TRUE(e.isEnabledCollider);
    EXPECT_TRUE(planet5->GetComponent<engine::Image>()->enabled());
    std::vector<engine::Shape*> colliders;
    planet5->GetComponentsBelow(colliders, true);
    // An empty list would let the loop below pass without checking a single collider.
    ASSERT_FALSE(colliders.empty());
    for (auto* c : colliders) EXPECT_TRUE(c->enabled());
    // The builder remembers the show/hide component of the planet it built last (row 7).
    EXPECT_EQ(field->_enableObject.get(), field->GetPlanetObjByTemplateIndex(7)->GetComponent<EnableObject>());
}

TEST_F(FieldFixture, ShortLevelCreatesNothingInAdvanceAndPoolsStartWithTheirDefaultBatch) {
    // Four rows hold no run of five, so there is nothing to count in advance, and the pool fills
    // itself when the first container is asked for.
    Build(Level(4), true);
    EXPECT_TRUE(field->totalUseTagCount.empty());
    // First use of "PlanetCnt" made a batch of 6, named from curCount 1.
    int cached = 0;
    for (auto& ch : cache->children())
        if (ch->name().rfind("PlanetCntCahedObj", 0) == 0) ++cached;
    EXPECT_EQ(cached + 3, 6);
    // The counter names the next object: six were made with numbers 1 to 6, so it now stands at 7.
    EXPECT_EQ(field->objCacheCount["PlanetCnt"]["curCount"].get<int>(), 7);
    EXPECT_EQ(field->gamePlayFreeObjCache["PlanetCnt"].size(), 3u);
    EXPECT_EQ(field->gamePlayUsedObjCache["PlanetCnt"].size(), 3u);
    // A missing object returned to the pool is skipped.
    field->CheckCachedObjAsUnusedByTag("PlanetCnt", nullptr);
    EXPECT_EQ(field->gamePlayFreeObjCache["PlanetCnt"].size(), 3u);
}

// ---- borders -----------------------------------------------------------------------------------------

TEST_F(FieldFixture, BorderPatternMakesTilesPicturesDragOutsAndChainColliders) {
    Json level = Level(4);
    level["objects"][0]["borders"] = Borders("#####", "##-#");
    Build(level, false);
    auto* cnt = field->activeGoTemplate[0]->GetComponent<PlanetCntLogic>();
    auto right = Tiles(cnt->borderCntList[1].get());
    // The open character still produces a tile object, so the column has four tiles and not three.
    ASSERT_EQ(right.size(), 4u);
    // Only the start of the name is compared, because a tile that carries a collider gets a suffix
    // added to its name.
    EXPECT_EQ(right[0]->name().rfind("RightBorder1", 0), 0u);
    EXPECT_EQ(right[3]->name().rfind("RightBorder4", 0), 0u);
    EXPECT_FLOAT_EQ(right[1]->transform().localPosition.y, 96.f);
    EXPECT_FLOAT_EQ(right[3]->transform().localPosition.y, 288.f);
    EXPECT_FLOAT_EQ(right[0]->transform().localPosition.x, 390.f);
    EXPECT_EQ(right[0]->GetComponent<engine::Image>()->sprite, FieldTemplates::BorderSpriteName("border_grass", 1));
    EXPECT_EQ(right[1]->GetComponent<engine::Image>()->sprite, FieldTemplates::BorderSpriteName("border_grass", 2));
    // The picture variant goes 1, 2, 3, 0 along the column. The open tile shows no picture but
    // still uses up variant 3, so the wall above it has variant 0.
    EXPECT_EQ(right[3]->GetComponent<engine::Image>()->sprite, FieldTemplates::BorderSpriteName("border_grass", 0));
    EXPECT_EQ(right[2]->tag(), FieldTags::kDragOut);
    EXPECT_FALSE(right[2]->GetComponent<engine::Image>()->enabled());
    EXPECT_NE(right[2]->GetComponent<BorderObjectLogic>()->ptcObj.get(), nullptr);
    // The open tile shows hazard stripes over the tile's own box; the walls show none.
    Entity* mark = right[2]->GetComponent<BorderObjectLogic>()->dragOutMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isActive());
    const std::string& stripes = mark->GetComponent<engine::Image>()->sprite;
    EXPECT_FALSE(engine::Sprites::FallsBack(stripes));
    EXPECT_EQ(engine::Sprites::Recipe(stripes).shape, engine::PictureSpec::Shape::Border);
    EXPECT_NE(engine::Sprites::Recipe(stripes).fill, engine::Sprites::Recipe("border_grass").fill);
    EXPECT_EQ(mark->transform().sizeOffset, right[2]->transform().sizeOffset);
    EXPECT_EQ(right[0]->GetComponent<BorderObjectLogic>()->dragOutMark(), nullptr);

    // Left: the fifth tile takes variant 1 again.
    auto left = Tiles(cnt->borderCntList[0].get());
    EXPECT_EQ(left[3]->GetComponent<engine::Image>()->sprite, FieldTemplates::BorderSpriteName("border_grass", 0));
    EXPECT_EQ(left[4]->GetComponent<engine::Image>()->sprite, FieldTemplates::BorderSpriteName("border_grass", 1));
    EXPECT_FLOAT_EQ(left[0]->transform().localPosition.x, -390.f);
    // The right column shows the left column's pictures mirrored.
    EXPECT_TRUE(right[0]->GetComponent<engine::Image>()->flipX);
    EXPECT_TRUE(right[3]->GetComponent<engine::Image>()->flipX);
    EXPECT_FALSE(left[0]->GetComponent<engine::Image>()->flipX);

    // Right side colliders: run "##" → (45, 192) at (10, 96); the single open tile gets none;
    // the last "#" run continues into row 1's "######": 7 tiles.
    auto* box0 = right[0]->GetComponent<engine::BoxShape>();
    ASSERT_NE(box0, nullptr);
    // Two tiles of 96 make 192, and the offset of half that, 96, centres the box on the run,
    // measured from the first tile. The sideways offset of 10 points away from the field's middle,
    // so it is negative on the left side.
    EXPECT_FLOAT_EQ(box0->size.y, 192.f);
    EXPECT_FLOAT_EQ(box0->offset.x, 10.f);
    EXPECT_FLOAT_EQ(box0->offset.y, 96.f);
    EXPECT_EQ(right[2]->GetComponent<engine::BoxShape>(), nullptr);
    auto* box3 = right[3]->GetComponent<engine::BoxShape>();
    ASSERT_NE(box3, nullptr);
    // The run is followed through every row built so far: one tile here, six in row 1 and six in
    // row 2 make 13 tiles, or 1248. The whole box sits on the run's first tile.
    EXPECT_FLOAT_EQ(box3->size.y, 96.f * (1 + 6 + 6));
    EXPECT_EQ(right[3]->name(), "RightBorder4Collaider");
    // The left column is one solid run over the three rows, collider on its first tile.
    auto* leftBox = left[0]->GetComponent<engine::BoxShape>();
    ASSERT_NE(leftBox, nullptr);
    // 5 + 6 + 6 = 17 tiles, or 1632, in a single box.
    EXPECT_FLOAT_EQ(leftBox->size.y, 96.f * (5 + 6 + 6));
    EXPECT_FLOAT_EQ(leftBox->offset.x, -10.f);
}

TEST_F(FieldFixture, OpenRunsOfTwoOrMoreGetTwoColliders) {
    Json level = Level(4);
    // Tiles 1 to 3 of the right column are open, a run of three that is 288 high.
    level["objects"][0]["borders"] = Borders("##########", "#---######");
    Build(level, false);
    auto right = Tiles(field->activeGoTemplate[0]->GetComponent<PlanetCntLogic>()->borderCntList[1].get());
    auto* first = right[1]->GetComponent<engine::BoxShape>();
    auto* last = right[3]->GetComponent<engine::BoxShape>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(first->size.y, 1.5f * 96.f);
    EXPECT_FLOAT_EQ(first->offset.x, 30.f);
    // An offset of 144 is half of the 288, so the first box is centred on the opening; with a
    // height of 144 it covers 72 to 216 above the run's start. It also stands 30 outwards, further
    // than the 10 of a wall.
    EXPECT_FLOAT_EQ(first->offset.y, 144.f);
    EXPECT_FLOAT_EQ(last->size.y, 48.f);
    // Only the first and the last open tile carry boxes, so the middle tile of three has none.
    EXPECT_EQ(right[2]->GetComponent<engine::BoxShape>(), nullptr);
}

TEST_F(FieldFixture, ReusedColumnHandsBackSurplusTilesAndRestoresPictures) {
    Json level = Level(10);
    // The open tile and the column's length of ten both have to be undone when the column later
    // serves a plain six-tile left wall.
    level["objects"][0]["borders"] = Borders("##########", "#-########");
    Build(level, true);
    auto* startCnt = field->activeGoTemplate[0]->GetComponent<PlanetCntLogic>();
    Entity* rightCol = startCnt->borderCntList[1].get();
    Entity* dragTile = Tiles(rightCol)[1];
    Entity* topTile = Tiles(rightCol)[9];
    // Rows 3 and 4 use up the remaining free columns, so the next move can serve row 5 only with
    // what row 0 releases.
    field->UpdateObjectFieldState(2);
    // Row 0 goes down and row 5 comes up in the same move: its left column is the column
    // released last, the start row's right one.
    field->UpdateObjectFieldState(3);
    ASSERT_TRUE(rightCol->isActive());
    auto* row5 = field->activeGoTemplate[5]->GetComponent<PlanetCntLogic>();
    EXPECT_EQ(row5->borderCntList[0].get(), rightCol);
    auto tiles = Tiles(rightCol);
    ASSERT_EQ(tiles.size(), 6u); // the 10-tile column now serves a 6-tile pattern
    EXPECT_EQ(tiles[1], dragTile);
    EXPECT_EQ(dragTile->tag(), FieldTags::kLeftBorder);
    // The tile changes sides along with its column, from 390 on the right to -390 on the left.
    EXPECT_FLOAT_EQ(dragTile->transform().localPosition.x, -390.f);
    EXPECT_TRUE(dragTile->GetComponent<engine::Image>()->enabled());
    Entity* rays = dragTile->GetComponent<BorderObjectLogic>()->ptcObj.get();
    // Either outcome is accepted: the rays may have been dropped or merely switched off.
    EXPECT_TRUE(rays == nullptr || !rays->isActive());
    Entity* stripes = dragTile->GetComponent<BorderObjectLogic>()->dragOutMark();
    EXPECT_TRUE(stripes == nullptr || !stripes->isActive()) << "a wall again shows no stripes";
    // The surplus tiles went back to the pool.
    EXPECT_FALSE(topTile->isActive());
    // A tile returned to the pool loses its side tag and takes the pool's tag; the four surplus
    // tiles are those with indices 6 to 9.
    EXPECT_EQ(topTile->tag(), "BorderObj");
}

// ---- field states --------------------------------------------------------------------------------------

TEST_F(FieldFixture, FieldStatesChangeOnlyOnARealChange) {
    Build(Level(4), false);
    auto* planet = field->GetPlanetObjByTemplateIndex(1)->GetComponent<ObjectGameLogic>();
    field->GameFieldSetActiveState(FieldStates::kPause);
    EXPECT_TRUE(field->isFieldPaused);
    EXPECT_TRUE(planet->isObjectStopped);
    // The flag is cleared by hand as a probe. If one of the next two calls reached the planet
    // again, it would be set once more and the expectation below would fail.
    planet->isObjectStopped = false;
    field->GameFieldSetActiveState(FieldStates::kPause); // already paused: nothing
    // Stop also does nothing here, because pause and stop share isFieldPaused and the field is
    // already halted.
    field->GameFieldSetActiveState(FieldStates::kStop);
    EXPECT_FALSE(planet->isObjectStopped);
    field->GameFieldSetActiveState(FieldStates::kStart);
    EXPECT_FALSE(field->isFieldPaused);
    field->GameFieldSetActiveState(FieldStates::kStop);
    EXPECT_TRUE(field->isFieldPaused);
    EXPECT_FALSE(planet->isObjectRotate); // stopped at once
    field->GameFieldSetActiveState(FieldStates::kStart);
    EXPECT_TRUE(planet->isObjectStarted);
    // The same probe for the running state: a second start that passed through to the planet would
    // set the flag again.
    planet->isObjectStarted = false;
    field->GameFieldSetActiveState(FieldStates::kStart); // already running: nothing
    EXPECT_FALSE(planet->isObjectStarted);
}

TEST_F(FieldFixture, BorderSpriteCounterRunsOneTwoThreeZeroPerSide) {
    std::vector<int> left;
    for (int k = 0; k < 6; ++k) left.push_back(field->GetBorderSpriteIndex(FieldTags::kLeftBorder));
    EXPECT_EQ(left, (std::vector<int>{1, 2, 3, 0, 1, 2}));
    // The right side starts at 1 although the left has already been asked six times, so the two
    // counters do not share a value.
    EXPECT_EQ(field->GetBorderSpriteIndex(FieldTags::kRightBorder), 1);
    EXPECT_EQ(field->GetBorderSpriteIndex("DragOut"), 0);
}

// ---- the real scene and the shipped levels ----------------------------------------------------------------

/// The shared level scene's set-up; these tests build the scene themselves to reach the
/// builder's own start paths (restart, first start, the tutorial).
// Every pickup a shipped level's builder lays out, in the field's own coordinates.
struct FieldPickup {
    // Object name, used only in the failure message.
    std::string what;
    engine::Vec2 at;
    // The collider's radius times the object's world scale along x, so that a scaled pickup counts
    // with its real size.
    float radius = 0;
};

TEST_F(FieldFixture, NoTwoPickupsOfAShippedLevelOverlap) {
    std::vector<std::pair<int, std::string>> files;
    for (int i = 1; i <= WorldTables::kMaxLevelIndex; ++i) files.emplace_back(i, "");
    files.emplace_back(3, "_tutorial");
    // Levels that fail to load are skipped in the loop, so this count, compared at the end with
    // all levels plus the tutorial variant, is what makes a missing file fail the test.
    int checked = 0;
    for (auto& [index, postfix] : files) {
        const std::string name = Utils::GetLevelNameByIndex(index) + postfix;
        SCOPED_TRACE(name);
        const Json doc = ResourceManager::LoadLevel(Utils::GetLevelNameByIndex(index), postfix);
        if (!doc.is_array() || doc.empty()) continue;
        // A fresh field for each level, as a new level scene has.
        Entity::Destroy(move);
        // The old container must really be gone before a new one with the same kind of children is
        // added under the same field object.
        engine::World::Get().FlushDestroyed();
        move = &AddMoveContainer(fieldObj);
        move->SetActive(false);
        field = &move->AddComponent<CreateGameField>();
        move->AddComponent<MoveGameField>();
        field->bordersCntObj = &Entity::Create("BordersCnt", move);
        field->CachedObjectCnt = &Entity::Create("CachedObjectCnt", move);
        field->passthroughIndex = index;
        Build(doc[0], false);
        // The window walks up to the home planet; rows it takes down stay until the frame ends.
        std::set<const Entity*> seen;
        std::vector<FieldPickup> pickups;
        auto collect = [&] {
            const engine::Affine2 toField = move->transform().WorldMatrix().Inverse();
            std::vector<engine::CircleShape*> shapes;
            move->GetComponentsBelow<engine::CircleShape>(shapes, true);
            for (engine::CircleShape* c : shapes) {
                const Entity& o = c->entity();
                if (o.tag() != FieldTags::kCoin && o.tag() != FieldTags::kKey) continue;
                // The moving container is inactive in this fixture, yet pickups pass this test, so
                // isActive speaks for the object's own state and not for its parents'. Inactive
                // pickups are left out.
                if (o.isDestroyed() || !o.isActive() || !seen.insert(&o).second) continue;
                const engine::Vec2 world = o.transform().TransformPoint({0, 0});
                pickups.push_back({o.name(), toField.Apply(world), c->radius * o.transform().worldScale().x});
            }
        };
        collect();
        for (int a = 1; a < field->RowCount(); ++a) {
            field->UpdateObjectFieldState(a);
            collect();
        }
        ++checked;
        for (std::size_t i = 0; i < pickups.size(); ++i)
            for (std::size_t j = i + 1; j < pickups.size(); ++j) {
                const engine::Vec2 d = pickups[i].at - pickups[j].at;
                // Squares are compared, which saves the root. Touching is allowed: two pickups
                // with radius 30 standing exactly 60 apart give 3600 on both sides and pass.
                const float reach = pickups[i].radius + pickups[j].radius;
                EXPECT_GE(d.x * d.x + d.y * d.y, reach * reach)
                    << pickups[i].what << " at (" << pickups[i].at.x << ", " << pickups[i].at.y << ") and "
                    << pickups[j].what << " at (" << pickups[j].at.x << ", " << pickups[j].at.y << ")";
            }
    }
    EXPECT_EQ(checked, WorldTables::kMaxLevelIndex + 1);
}

// Tests on this fixture go through GameScene::Build and the builder's own start, so the choice of
// level and all global flags have to be in place before that call.
class SceneFixture : public leveltest::LevelSceneFixture {
protected:
    static constexpr float kStep = 0.02f;

    // Replaces the whole selection entry, so no restart mark from an earlier call stays behind. It
    // only writes data; the scene reads it when it starts.
    void Choose(int level, bool restart = false) {
        UserDataManager::UserData["selectorsData"]["currentLevel"] = {
            {"lvlTag", "Level"}, {"isRestart", restart}, {"passthroughIndex", level}, {"selBtnIndex", level}};
    }
    // Looks the builder up by its container's name on every call and gives null when there is no
    // such container. Ask again after the world has been cleared, since an earlier result then
    // points to a destroyed object.
    CreateGameField* Field() {
        Entity* mc = Entity::Find(LevelTags::kMoveContainerName);
        return mc ? mc->GetComponent<CreateGameField>() : nullptr;
    }
};

TEST_F(SceneFixture, EveryShippedLevelIsSoundAndBuilds) {
    std::vector<std::pair<int, std::string>> files;
    for (int i = 1; i <= 21; ++i) files.emplace_back(i, "");
    files.emplace_back(3, "_tutorial");
    for (auto& [index, postfix] : files) {
        SCOPED_TRACE(Utils::GetLevelNameByIndex(index) + postfix);
        const Json doc = ResourceManager::LoadLevel(Utils::GetLevelNameByIndex(index), postfix);
        // Stops before the reader gets an unsound document. The message after the stream operator
        // is evaluated only on failure, when the optional does hold a text.
        ASSERT_FALSE(LevelFileValidator::FindProblem(doc).has_value()) << *LevelFileValidator::FindProblem(doc);
        const LevelFile lf = LevelFileReader::Read(doc);
        ASSERT_GE(lf.objects.size(), 4u);
        EXPECT_EQ(lf.objects.front().tag, FieldTags::kStartPlanet);
        EXPECT_EQ(lf.objects.back().tag, FieldTags::kHomePlanet);
        // The coin bar is filled by exactly the coins the level holds, and the stars ask for less.
        int coins = 0;
        std::set<std::string> keys;
        for (auto& row : lf.objects)
            for (auto& item : row.additional) {
                // A coin field has a list of pattern rows, while the other groups have one string.
                // The else below keeps a field from being counted a second time: rows ## and -#
                // give 3 coins.
                if (item.tag == FieldTags::kCoinsField) {
                    for (auto& r : item.patternRows) coins += static_cast<int>(std::count(r.begin(), r.end(), '#'));
                } else if (Utils::IsCoinsCntTag(item.tag))
                    coins += static_cast<int>(std::count(item.pattern.begin(), item.pattern.end(), '#'));
                if (item.tag == FieldTags::kKey) {
                    EXPECT_TRUE(keys.insert(item.id).second) << "key id twice";
                }
            }
        EXPECT_EQ(coins, lf.coins_in_level);
        // The half makes a whole-number comparison out of a float one: with 30 coins a task of 30
        // passes and one of 31 fails.
        EXPECT_LT(lf.tasks[2], static_cast<float>(coins) + 0.5f);
        EXPECT_LT(lf.tasks[0], lf.tasks[1]);

        engine::World::Get().Clear();
        // A try left in the save would be continued with its own level, so it is dropped before
        // the next level is chosen.
        UserDataManager::UserData["game"] = nullptr;
        Choose(index);
        // The tutorial variant is built as an app-data override of its level (the manager that
        // asks for it lives above this library).
        const std::string overrideFile = engine::Paths::AppDataFile(Utils::GetLevelNameByIndex(index) + ".json");
        if (!postfix.empty()) {
            // The variant is written under the ordinary level's file name, so the scene loads it
            // as if it were that level. It has to be on disk before the scene is built.
            ASSERT_TRUE(engine::Files::WriteAtomic(overrideFile, doc.dump()));
        }
        GameScene::Build();
        Frames(2, kStep);
        CreateGameField* f = Field();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->RowCount(), static_cast<int>(lf.objects.size()));
        // An open-space level shows its whole field at once.
        EXPECT_EQ(f->activeGoTemplate.size(), Utils::GetLevelType(doc) == Utils::LevelType::OpenSpaceLevel
                                                  ? static_cast<std::size_t>(f->RowCount())
                                                  : 3u);
        // Walk the window up to the home planet: every row builds.
        for (int a = 1; a < f->RowCount(); ++a) f->UpdateObjectFieldState(a);
        Entity* home = f->GetPlanetObjByTemplateIndex(f->RowCount() - 1);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->tag(), FieldTags::kHomePlanet);
        // Without the removal, later loads of this level would go on reading the tutorial variant.
        if (!postfix.empty()) std::filesystem::remove(overrideFile);
    }
}

TEST_F(SceneFixture, FirstStartBringsThePlayerOntoTheStartPlanetAndUnlocksTheField) {
    Choose(1);
    GameScene::Build();
    Frames(1, kStep);
    CreateGameField* f = Field();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isFieldPaused); // stopped while the player appears
    EXPECT_EQ(UserDataManager::GetCurrentLevelIndex(), 1);
    // The player's entrance takes several frames, so the checks on the player and on the unlocked
    // field must wait for it to finish.
    RunFor(3.5f, kStep);
    Entity* player = f->playerObject.get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name(), "player");
    EXPECT_EQ(player->tag(), FieldTags::kPlayer);
    // The player ends up as a child of the start planet, so it moves along with the planet.
    EXPECT_EQ(player->parent(), f->StartPlanetObj.get());
    EXPECT_FALSE(f->isFieldPaused);
    screen = GameScreen::Get();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GameFieldClickBtn.get(), nullptr);
    EXPECT_TRUE(screen->GameFieldClickBtn->isActive());
}

TEST_F(SceneFixture, OpenSpaceZoomOutEndsFromEitherSideOnTheFieldCanvasOnly) {
    Json doc = ResourceManager::LoadLevel(Utils::GetLevelNameByIndex(5), "");
    // The document is an array whose first element is the level, so the type is changed inside
    // that element and the whole array is written back.
    doc[0]["level_type"] = "OpenSpaceLevel";
    const std::string overrideFile = engine::Paths::AppDataFile(Utils::GetLevelNameByIndex(5) + ".json");
    ASSERT_TRUE(engine::Files::WriteAtomic(overrideFile, doc.dump()));
    // The zoom ends at a width of 1000. Starting from 1080 and 1300 it has to shrink, from 900 it
    // has to grow, and all three must stop at exactly the same resolution.
    for (const float startWidth : {1080.f, 1300.f, 900.f}) {
        SCOPED_TRACE(startWidth);
        engine::World::Get().Clear();
        UserDataManager::UserData["game"] = nullptr;
        Choose(5);
        GameScene::Build();
        Entity* fieldRoot = Entity::Find(LevelTags::kGameFieldCanvasName);
        ASSERT_NE(fieldRoot, nullptr);
        auto* fieldCanvas = fieldRoot->GetComponent<engine::Canvas>();
        ASSERT_NE(fieldCanvas, nullptr);
        // Set after the build but before the first frame, so the zoom begins from this width.
        fieldCanvas->referenceResolution.x = startWidth;
        RunFor(7.f, kStep);
        EXPECT_EQ(fieldCanvas->referenceResolution, (engine::Vec2{1000.f, 1024.f}));
        auto* hud = Entity::Find(ScreenNames::kScreenRootName)->GetComponent<engine::Canvas>();
        EXPECT_EQ(hud->referenceResolution, (engine::Vec2{1080.f, 1920.f})) << "the HUD keeps its scale";
    }
    // Only after the loop, since each pass builds the scene from the override again.
    std::filesystem::remove(overrideFile);
}

TEST_F(SceneFixture, RestartBuildsTheFieldButStopsItAndBringsNoPlayer) {
    Choose(2, true);
    GameScene::Build();
    // Long enough for a player to begin to appear if the restart path brought one in, which makes
    // the null check below meaningful.
    RunFor(2.f, kStep);
    CreateGameField* f = Field();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->activeGoTemplate.size(), 3u);
    EXPECT_EQ(f->playerObject.get(), nullptr);
    EXPECT_TRUE(f->isFieldPaused);
}

TEST_F(SceneFixture, TutorialFirstStartLeavesThePlayerToTheTutorial) {
    UserDataManager::UserData["tutorialData"]["isFirstStart"] = true;
    UserDataManager::UserData["tutorialData"]["completeStages"] = Json::array();
    int asked = 0;
    // Counts the calls and answers true, which tells the builder that the tutorial takes care of
    // the player. It must be installed before the scene is built.
    LevelHooks::Get().tutorialBringsPlayerIn = [&asked](CreateGameField&) { return ++asked > 0; };
    Choose(1);
    GameScene::Build();
    RunFor(2.f, kStep);
    // The hook holds a reference to the local counter, so it has to be removed before this test
    // ends.
    LevelHooks::Reset();
    CreateGameField* f = Field();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f->activeGoTemplate.size(), 3u);
    EXPECT_EQ(f->playerObject.get(), nullptr);
}

TEST_F(SceneFixture, FirstStartWithoutTutorialStagesStillBringsThePlayerIn) {
    // The same first-start data as in the test before, but no hook is installed. Nobody claims the
    // player, so the builder has to bring it in by itself.
    UserDataManager::UserData["tutorialData"]["isFirstStart"] = true;
    UserDataManager::UserData["tutorialData"]["completeStages"] = Json::array();
    Choose(1);
    GameScene::Build();
    RunFor(2.5f, kStep);
    CreateGameField* f = Field();
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->playerObject.get(), nullptr);
}

} // namespace

// After the red alien's chain the next build of level 3 uses its tutorial variant once, also
// when other levels are played first; the build after that reads the ordinary file again.
TEST_F(SceneFixture, LevelThreesTutorialVariantIsBuiltOnceAfterTheFlag) {
    const Json plain = ResourceManager::LoadLevel(Utils::GetLevelNameByIndex(3), "");
    const Json variant = ResourceManager::LoadLevel(Utils::GetLevelNameByIndex(3), "_tutorial");
    // If the two files were equal, the comparison in the loop could not tell which of them had
    // been built.
    ASSERT_NE(plain, variant);
    TutorialFlags::isTutorialLvl = true;
    struct Case {
        int level;
        bool variantBuilt;
        bool flagAfter;
    } cases[] = {{2, false, true}, {3, true, false}, {3, false, false}};
    for (const auto& c : cases) {
        engine::World::Get().Clear();
        UserDataManager::UserData["game"] = nullptr;
        Choose(c.level);
        GameScene::Build();
        Frames(2, kStep);
        CreateGameField* f = Field();
        ASSERT_NE(f, nullptr);
        if (c.level == 3) {
            // The builder keeps only the level object, while the files hold an array of one, so it
            // is wrapped in an array before the comparison.
            EXPECT_EQ(Json::array({f->LevelData}), c.variantBuilt ? variant : plain);
        }
        EXPECT_EQ(TutorialFlags::isTutorialLvl, c.flagAfter) << c.level;
    }
    // The flag is global and would otherwise reach later tests if a case had left it set.
    TutorialFlags::isTutorialLvl = false;
}
