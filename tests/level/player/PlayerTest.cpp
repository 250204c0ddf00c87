/*
 * Exercises the player's flight, landing, fall, pickups and end of a try, together with the
 * planets, countdowns and gravity around it. Most tests use a small hand-built scene: planets are
 * made first, the player is put on one, and a tap or a direct call starts the action, which is
 * then stepped in fixed frames. Results are read from three places: the player's own flags, the
 * saved game document and GameScreen's record of how the try ended. The last tests build shipped
 * levels and let an auto-player tap when the player faces the next planet. The save document, the
 * skin table, the rewind flag and the hooks are reached statically, so tests set or reset what
 * they depend on.
 */
#include "level/planets/BombPlanetLogic.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/play/GameLogic.hpp"
#include "level/screen/GameScene.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/play/KeyObjectLogic.hpp"
#include "level/format/LevelTags.hpp"
#include "level/play/MoveGameField.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/PlanetTimerLogic.hpp"
#include "level/screen/LevelHooks.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/player/PlayerTemplate.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/planets/GeyserPlanetPiecesCntLogic.hpp"

#include "core/hud/UserSkinManager.hpp"
#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/startup/CoreHooks.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/save/TutorialStageTable.hpp"

#include "engine/anim/AnimationSystem.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/BoxShape.hpp"
#include "engine/physics/SteadyForce.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Vec3;

constexpr float kStep = 0.02f; // one frame = one physics step

/// A level scene cut down to what the player touches: the screen root with GameScreen, the
/// field object with GameLogic, the field container with MoveGameField, and planets built by
/// hand in row containers.
class PlayerFixture : public leveltest::LevelScreenPartsFixture {
protected:
    // The order matters: the field object is read after BuildScreenRoot, and GameLogic gets its
    // MoveFieldCntObj link before the first frame runs. The closing frame means a test starts from
    // a scene that has already been stepped once.
    void SetUp() override {
        LevelScreenPartsFixture::SetUp();
        UserDataManager::InitializeGameUserData(1);
        BuildScreenRoot();
        field = fieldObj;
        gameLogic = &field->AddComponent<GameLogic>();
        moveCnt = &AddMoveContainer(cam);
        moveCnt->AddComponent<MoveGameField>();
        gameLogic->MoveFieldCntObj = moveCnt;
        UseOwnLevel();
        Frames(1, kStep);
    }

    /// A planet row: container at height rowY, planet at x with a radius-110 circle.
    Entity& MakePlanet(const std::string& tag, int index, float x, float rowY, float speed = 0.f) {
        // The row carries the height and the planet sits inside it, so moving a row moves its
        // planet and whoever stands on it. The row is named from tag and index, for example
        // "Planet2Cnt", and that is the name a landing saves as cntName.
        auto& row = Entity::Create(tag + std::to_string(index) + "Cnt", moveCnt);
        row.transform().localPosition = {0, rowY, 0};
        auto& planet = Entity::Create("planet", &row);
        planet.transform().sizeOffset = {220, 220};
        planet.AddComponent<engine::Image>();
        planet.AddComponent<engine::CircleShape>().radius = 110.f;
        auto& logic = planet.AddComponent<ObjectGameLogic>();
        engine::Json data = {{"tag", tag},        {"sprite", "planet_01"},
                             {"scale_index", 1},  {"rotate_speed", speed},
                             {"start_rotate", 0}, {"position", {{"x", x}, {"y", rowY}}}};
        // The entity is created as plain "planet" and takes its game name during this call: tag
        // StartPlanet with index 1 becomes "StartPlanet1Obj". Tests compare saves against that
        // name, so the index must be unique per tag within a test.
        logic.InitObjParam(data, rowY, 286.f, std::to_string(index));
        // Planet indices in the tests count from 1, while objectIndex counts from 0: planet 2 gets
        // objectIndex 1.
        logic.objectIndex = index - 1;
        return planet;
    }

    /// The player from its template, standing on planet at the given local offset.
    PlayerGameLogic& MakePlayerOn(Entity& planet, Vec3 local = {0, 150, 0}, float angle = 0.f) {
        // Puts the player in the landed state by hand instead of flying it there, so both
        // currentGameObj and isPlayerOnObject have to be set before the frame is stepped. The
        // default offset of 150 lies outside the planet's radius of 110.
        Entity& player = PlayerTemplate::Build(&planet);
        player.transform().localPosition = local;
        player.transform().localRotationZ = angle;
        player.transform().scale = {1.21f, 1.21f, 1.21f};
        auto* pgl = player.GetComponent<PlayerGameLogic>();
        pgl->currentGameObj = &planet;
        pgl->isPlayerOnObject = true;
        Frames(1, kStep);
        return *pgl;
    }

    /// A still trigger with a tag at a place in the field container.
    Entity& MakeTrigger(const std::string& name, const std::string& tag, Vec3 local, float radius = 20.f) {
        // Positions are local to the field container, the same space the rows and a flying player
        // use, so a trigger's y can be compared directly with row heights.
        auto& o = Entity::Create(name, moveCnt);
        o.SetTag(tag);
        o.transform().localPosition = local;
        auto& c = o.AddComponent<engine::CircleShape>();
        c.radius = radius;
        c.isTrigger = true;
        return o;
    }

    void StepUntil(const std::function<bool()>& done, int maxSteps = 400) {
        // The condition is tested before each step, so nothing is stepped if it already holds.
        // Running out of steps is silent (400 steps are 8 seconds), so a caller has to check the
        // condition itself afterwards.
        for (int i = 0; i < maxSteps && !done(); ++i) Frames(1, kStep);
    }

    // Returns the live document by reference: tests both read what the game saved and write
    // starting values through it. It is fetched anew on each call, which keeps it right after a
    // test replaces the whole user data.
    engine::Json& Game() { return UserDataManager::GetGameUserData(); }

    Entity* field = nullptr; // the field object
    GameLogic* gameLogic = nullptr;
    // Parent of the rows, the triggers and the player while it flies.
    Entity* moveCnt = nullptr;
};

// ---- flight and landing ---------------------------------------------------------------------

TEST_F(PlayerFixture, TapFliesToNextPlanetAndLandingIsSaved) {
    Entity& start = MakePlanet(FieldTags::kStartPlanet, 1, 0, 286);
    Entity& next = MakePlanet(FieldTags::kPlanet, 2, 0, 286 + 576);
    PlayerGameLogic& p = MakePlayerOn(start);
    ASSERT_EQ(start.name(), "StartPlanet1Obj");

    // The tap detaches the player from the planet and hangs it in the field container, so the
    // planet's turning no longer carries it. That is why the parent is checked together with
    // isPlayerMove.
    gameLogic->ClickOnField();
    ASSERT_TRUE(p.isPlayerMove);
    EXPECT_EQ(p.entity().parent(), moveCnt);
    const float y0 = p.transform().position().y;
    Frames(1, kStep);
    // 900 units per second over one 0.02 s step is 18 units. Height alone is measured, because the
    // heading is not exactly vertical.
    EXPECT_NEAR(p.transform().position().y - y0, 900 * kStep, 0.1f) << "900 units per second, nearly straight up";

    StepUntil([&] { return !p.isPlayerMove; });
    ASSERT_FALSE(p.isPlayerMove);
    // Landing makes the player a child of the new planet, which is what lets it turn along with
    // it.
    EXPECT_EQ(p.entity().parent(), &next);
    EXPECT_TRUE(p.isPlayerOnObject);
    EXPECT_EQ(p.currentGameObj.get(), &next);
    // Coming up from below a little left of the centre: hanging under the planet, head down.
    EXPECT_NEAR(p.transform().localRotationZ, 180.f, 10.f);
    EXPECT_EQ(SaveJson::Str(Game()["currentObjectName"]), "Planet2Obj");
    EXPECT_EQ(Game()["lastObject"]["name"], "Planet2Obj");
    EXPECT_EQ(Game()["lastObject"]["cntName"], "Planet2Cnt");
    EXPECT_EQ(Game()["lastObject"]["tag"], FieldTags::kPlanet);
    EXPECT_FLOAT_EQ(Game()["currentPlayerAngle"].get<float>(), p.transform().localRotationZ);
    EXPECT_FLOAT_EQ(Game()["currentPlayerScale"].get<float>(), 1.21f);
    // The saved field position is the height of the planet landed on: 286 + 576 = 862.
    EXPECT_FLOAT_EQ(Game()["currentFieldPosition"]["y"].get<float>(), 286 + 576);
    EXPECT_NE(p.entity().GetComponent<engine::Image>()->sprite.find("_pose1"), std::string::npos);

    // A second contact with the planet stood on changes nothing...
    p.transform().localRotationZ = 5.f;
    // The angle of 5 set above works as a marker. A real landing would compute the angle again
    // from the player's place under the planet, close to 180, so an unchanged 5 shows the contact
    // was dropped.
    p.HandleContact(next);
    EXPECT_FLOAT_EQ(p.transform().localRotationZ, 5.f);
    // ...unless a rewind replayed to its end.
    p.isPlayerRewindTime = true;
    p.HandleContact(next);
    EXPECT_NE(p.transform().localRotationZ, 5.f);
    EXPECT_FALSE(p.isPlayerRewindTime);
}

TEST_F(PlayerFixture, PosesComeFromTheSkinTableAndAreRemembered) {
    // A try with the green alien: the player wears its table, and every pose is the one
    // last put, for the T-rex planet to copy.
    UserDataManager::SetNewSkinIndex(3);
    // Emptied so that the match with skin 3 checked below has to come from the steps that follow
    // and not from a table left over by an earlier test.
    UserSkinManager::curSpriteSkinTbl.clear();
    Entity& start = MakePlanet(FieldTags::kStartPlanet, 1, 0, 286);
    MakePlanet(FieldTags::kPlanet, 2, 0, 286 + 576);
    PlayerGameLogic& p = MakePlayerOn(start);
    auto* img = p.entity().GetComponent<engine::Image>();
    // Positions in the table that this test relies on: 0 is the flying pose, 1 the standing pose
    // and 6 the fail pose. curSkinIndex has to follow the picture at each change.
    const auto green = UserSkinManager::GetSkinsSprites(3);
    EXPECT_EQ(UserSkinManager::curSpriteSkinTbl, green);
    EXPECT_EQ(img->sprite, green[1]);
    EXPECT_EQ(UserSkinManager::curSkinIndex, 1);

    gameLogic->ClickOnField();
    EXPECT_EQ(img->sprite, green[0]);
    EXPECT_EQ(UserSkinManager::curSkinIndex, 0);
    StepUntil([&] { return !p.isPlayerMove; });
    EXPECT_EQ(img->sprite, green[1]);
    EXPECT_EQ(UserSkinManager::curSkinIndex, 1);

    // Launched again into an open border tile: the fail pose.
    auto& dragTile = MakeTrigger("RightBorder4", FieldTags::kDragOut, {390, 1200, 0});
    gameLogic->ClickOnField();
    // The contact is handed over directly, right after the tap, so the result does not depend on
    // the flight path reaching the tile at x 390.
    p.HandleContact(dragTile);
    EXPECT_EQ(img->sprite, green[6]);
    EXPECT_EQ(UserSkinManager::curSkinIndex, 6);
}

TEST_F(PlayerFixture, HiddenByTheRewindAndShownForTheGlideThroughItsShowHideComponent) {
    Entity& planet = MakePlanet(FieldTags::kPlanet, 2, 0, 0);
    PlayerGameLogic& p = MakePlayerOn(planet, {300, 150, 0});
    auto* show = p.entity().GetComponent<EnableObject>();
    ASSERT_NE(show, nullptr) << "the template carries it";
    // This static flag decides what the end of the drag-out does to the player. With it set the
    // player is hidden and kept; without it the player is destroyed, as the drag-out test further
    // down shows. It is cleared again below because it outlives the scene.
    SlowMobiusSkillLogic::isRewindSystemActive = true;
    p.CreatePlayerDragOutEffect(nullptr);
    // 55 steps are 1.1 seconds, just past the one second after which a dragged-out player is
    // removed.
    Frames(55, kStep);
    SlowMobiusSkillLogic::isRewindSystemActive = false;
    ASSERT_TRUE(p.entity().isActive()) << "hidden, not destroyed, while a rewind is armed";
    EXPECT_FALSE(show->isEnabled);
    EXPECT_FALSE(p.entity().GetComponent<engine::Image>()->enabled());
    EXPECT_FALSE(p.entity().GetComponent<engine::CircleShape>()->enabled());

    // The end of a drag-out try had disarmed it through the collider flag; the glide arms it
    // again with the flag, so a later disarm works.
    show->EnableCollider(false);
    // The glide has to bring back both halves, the picture and the collider. The collider was
    // switched off through its own flag just before, so restoring isEnabled alone would leave the
    // player visible but unable to touch anything.
    p.StartMoveUpOnBorder([](Entity*) {});
    EXPECT_TRUE(show->isEnabled);
    EXPECT_TRUE(show->isEnabledCollider);
    EXPECT_TRUE(p.entity().GetComponent<engine::Image>()->enabled());
    EXPECT_TRUE(p.entity().GetComponent<engine::CircleShape>()->enabled());
    show->EnableCollider(false);
    EXPECT_FALSE(p.entity().GetComponent<engine::CircleShape>()->enabled());
}

// The landing angle comes from two inputs: the string in MoveVector, which gives the vertical
// sense of the flight, and the player's place relative to the planet's centre. Each case sets both
// by hand and calls the calculation directly, without stepping a frame.
TEST_F(PlayerFixture, LandingAngleByQuadrant) {
    Entity& planet = MakePlanet(FieldTags::kPlanet, 2, 0, 0);
    PlayerGameLogic& p = MakePlayerOn(planet);
    struct Case {
        const char* moveVector;
        Vec3 local;
        double expected;
    };
    const Case cases[] = {
        {"MoveUp", {-100, -100, 0}, 135}, // lower left, coming up: 180 - 45
        {"MoveUp", {100, -100, 0}, 225},  // lower right: 180 + 45
        {"MoveUp", {0, -150, 0}, 0},      // exactly under the centre's x
        {"MoveUp", {150, 0, 0}, 0},       // straight beside the centre
        {"MoveDown", {-100, 100, 0}, 45}, // upper left, coming down
        {"MoveDown", {100, 100, 0}, -45}, // upper right
        {"", {100, -100, 0}, 0},          // no vertical sense
        {"(0,0,0)", {100, -100, 0}, 225}, // read as "MoveUp"
    };
    for (const auto& c : cases) {
        p.MoveVector = c.moveVector;
        // The player is a child of the planet, so this local position is the offset from the
        // planet's centre. (-100, -100) is 45 degrees off the vertical, and coming up turns that
        // into 180 - 45 = 135.
        p.transform().localPosition = c.local;
        EXPECT_DOUBLE_EQ(p.CalculateAngleRotate(planet, p.entity()), c.expected) << c.moveVector;
    }
    // Halves go to the even neighbour.
    p.MoveVector = "MoveDown";
    // In the default rounding mode nearbyint sends 22.5 to 22 and 23.5 to 24. Both values are
    // needed: rounding halves up would give 23 for the first, and cutting off the fraction would
    // give 23 for the second.
    EXPECT_DOUBLE_EQ(std::nearbyint(p.CorrectAngleByQuadrant({-1, 1, 0}, {0, 0, 0}, 22.5)), 22.0);
    EXPECT_DOUBLE_EQ(std::nearbyint(p.CorrectAngleByQuadrant({-1, 1, 0}, {0, 0, 0}, 23.5)), 24.0);
}

TEST_F(PlayerFixture, AppearanceLandsUprightAndMakesPlayerSteerable) {
    Entity& start = MakePlanet(FieldTags::kStartPlanet, 1, 0, 286);
    // Built straight from the template and not through MakePlayerOn, because that helper marks the
    // player as already standing, and here it still has to come down from 220 above the planet's
    // centre.
    Entity& player = PlayerTemplate::Build(&start);
    player.transform().localPosition = {0, 220, 0};
    // The starting state has four parts: this tag, isPlayerAppear, the name of the planet to land
    // on and a transparent picture. The end of the appearance has to undo the tag, the flag and
    // the transparency, and each of the three is checked below.
    player.SetTag(FieldTags::kPlayerCaught);
    auto& p = *player.GetComponent<PlayerGameLogic>();
    p.isPlayerAppear = true;
    p.appearObjName = start.name();
    player.GetComponent<engine::Image>()->color.a = 0.f;
    StepUntil([&] { return !p.isPlayerAppear; }, 100);
    ASSERT_FALSE(p.isPlayerAppear);
    EXPECT_EQ(player.tag(), FieldTags::kPlayer);
    EXPECT_FLOAT_EQ(player.GetComponent<engine::Image>()->color.a, 1.f);
    EXPECT_NEAR(engine::MathUtil::Repeat360(player.transform().rotationZ()), 0.f, 0.01f);
    EXPECT_FLOAT_EQ(Game()["currentPlayerAngle"].get<float>(), 0.f);
}

// ---- fall, drag-out, borders -------------------------------------------------------------------

TEST_F(PlayerFixture, FallStepGrowsToItsCapByBorderStyle) {
    Entity& planet = MakePlanet(FieldTags::kPlanet, 2, 0, 0);
    PlayerGameLogic& p = MakePlayerOn(planet);
    p.transform().SetParent(&moveCnt->transform(), true);
    p.transform().localPosition = {340, 20000, 0}; // far above anything it could touch
    struct Case {
        const char* style;
        int level;
        float cap;
        int capStep; // counted from 0: the first step whose fall length is the cap
    };
    const Case cases[] = {{"border_grass", 1, 5.f, 58},
                          {"border_stone", 3, 5.f, 58},
                          {"border_ice", 3, 7.5f, 48},
                          {"border_ice", 2, 5.f, 58}};
    for (const auto& c : cases) {
        // The same player is reused, so each case puts back the style, the level, the starting
        // step length of 1 and the fall flag. Without the reset of fallAccelerationCount the
        // second case would start at the cap of the first.
        p.borderType = c.style;
        p.lvlIndex = c.level;
        p.fallAccelerationCount = 1.f;
        p.isPlayerFall = true;
        std::vector<float> lengths;
        for (int i = 0; i < 70; ++i) {
            const float y = p.transform().position().y;
            Frames(1, kStep);
            lengths.push_back(y - p.transform().position().y);
        }
        EXPECT_NEAR(lengths[0], 1.f, 1e-3f) << c.style;
        // The second step shows the growth: 0.07 a step normally, 0.084 for ice at level 3. With
        // 0.07, step 57 is 1 + 57 * 0.07 = 4.99 and step 58 would be 5.06, so it is held at 5.
        // With 0.084, step 47 is 4.948 and step 48 passes 5, where the length goes straight to
        // 7.5. Ice at level 2 follows the slower rule.
        EXPECT_NEAR(lengths[1], c.cap == 7.5f ? 1.084f : 1.07f, 1e-3f) << c.style;
        EXPECT_LT(lengths[c.capStep - 1], 5.f) << c.style << " level " << c.level;
        EXPECT_NEAR(lengths[c.capStep], c.cap, 1e-3f) << c.style << " level " << c.level;
        EXPECT_NEAR(lengths[69], c.cap, 1e-3f) << c.style;
    }
    // A paused field holds a falling player where it is.
    p.isPaused = true;
    const float y = p.transform().position().y;
    Frames(3, kStep);
    EXPECT_FLOAT_EQ(p.transform().position().y, y);
}

TEST_F(PlayerFixture, DragOutPushesSidewaysAndRemovesPlayerAfterOneSecond) {
    Entity& planet = MakePlanet(FieldTags::kPlanet, 2, 0, 0);
    for (float side : {1.f, -1.f}) {
        PlayerGameLogic& p = MakePlayerOn(planet, {side * 300, 150, 0});
        // The handle turns false once the entity is destroyed, so it can be tested after the
        // removal, when the reference p must no longer be touched.
        engine::Ref<Entity> obj = &p.entity();
        const Vec3 start = p.transform().position();
        const float z0 = p.transform().rotationZ();
        p.CreatePlayerDragOutEffect(nullptr);
        // The push goes away from the middle: a player at x 300 is sent to 500 and one at -300 to
        // -500. The turn has the opposite sign to the side, -90 on the right and 90 on the left.
        EXPECT_FLOAT_EQ(p.DragOutPosition.x - start.x, side * 200.f);
        EXPECT_FLOAT_EQ(p.DragOutAngle, side > 0 ? -90.f : 90.f);
        // 25 steps are half a second, while the player is still there to be measured. The 26 below
        // bring the total to 51 steps, or 1.02 seconds, just past the removal.
        Frames(25, kStep);
        EXPECT_GT((p.transform().position().x - start.x) * side, 0.f);
        EXPECT_LT((p.transform().rotationZ() - z0) * side, 0.f) << "clockwise on the right";
        Frames(26, kStep);
        EXPECT_FALSE(obj) << "gone 1 s later";
    }
}

TEST_F(PlayerFixture, BorderContactPutsPlayerOnBorderAndFlyingOverlapRepeats) {
    Entity& start = MakePlanet(FieldTags::kStartPlanet, 1, 0, 286);
    PlayerGameLogic& p = MakePlayerOn(start, {0, 150, 0}, 90.f); // facing left
    auto& tile = Entity::Create("LeftBorder3", moveCnt);
    tile.SetTag(FieldTags::kLeftBorder);
    tile.transform().localPosition = {-390, 480, 0};
    // The border style is taken from the picture's name: "border_ice_1" gives the type
    // "border_ice", which the fall then uses to choose its growth and cap.
    tile.AddComponent<engine::Image>().sprite = "border_ice_1";
    auto& box = tile.AddComponent<engine::BoxShape>();
    // The tile is centred at height 480 and is 600 tall, so the player, leaving sideways from 286
    // + 150 = 436, runs into it.
    box.size = {45, 600};

    gameLogic->ClickOnField();
    StepUntil([&] { return p.isPlayerFall; });
    ASSERT_TRUE(p.isPlayerFall);
    EXPECT_FALSE(p.isPlayerMove);
    // The player flew with an angle of 90 and is turned to face back into the field. Its x is set
    // to -340 exactly, whatever x the contact happened at, so exact comparison is fine here.
    EXPECT_FLOAT_EQ(p.transform().localRotationZ, -90.f);
    EXPECT_FLOAT_EQ(p.transform().localPosition.x, -340.f);
    EXPECT_EQ(p.borderType, "border_ice");
    EXPECT_TRUE(p.isBorderGlideActive);
    EXPECT_EQ(SaveJson::Str(Game()["currentObjectName"]), "LeftBorder3");
    // A border is saved as the current object but must not replace lastObject, which is written
    // when a planet is landed on. The is_object test comes first because lastObject may hold no
    // object at this point, and then there is no name to compare.
    EXPECT_FALSE(Game()["lastObject"].is_object() && Game()["lastObject"]["name"] == "LeftBorder3");
    EXPECT_FLOAT_EQ(Game()["currentPlayerAngle"].get<float>(), -90.f);

    // Still overlapping the tile, a flying player is put back on the border on the next step.
    p.isPlayerMove = true;
    p.isPlayerFall = false;
    Frames(1, kStep);
    EXPECT_TRUE(p.isPlayerFall);
    EXPECT_FALSE(p.isPlayerMove);
}

TEST_F(PlayerFixture, GlideUpFindsThePlanetAlongTheBorderJumpAndBrakeSlowsTheFall) {
    Entity& planet = MakePlanet(FieldTags::kPlanet, 2, 0, 1100);
    auto& marker = Entity::Create("TargetObj", &planet);
    marker.SetTag(LevelTags::kTargetObj);
    marker.AddComponent<engine::CircleShape>().isTrigger = true;
    auto& logic = *planet.GetComponent<ObjectGameLogic>();
    logic.TargetObj = &marker;
    // The marker starts switched off so that the first 40 steps measure the bare glide. With it
    // on, the glide could end as soon as the aim met the planet.
    logic.ActivateTargetObj(false, false);

    Entity& start = MakePlanet(FieldTags::kStartPlanet, 1, 0, 286);
    PlayerGameLogic& p = MakePlayerOn(start);
    p.transform().SetParent(&moveCnt->transform(), true);
    // From x -340 a 45 degree jump crosses the middle 340 units higher. Aimed from y 500 it passes
    // x 0 at 840, well below the planet at 1100, so the player has to glide up before the aim can
    // meet the marker.
    p.transform().localPosition = {-340, 500, 0};
    p.transform().localRotationZ = -90.f; // on the left border: the jump leaves at 45 degrees up-right
    Entity* found = nullptr;
    p.StartMoveUpOnBorder([&](Entity* target) { found = target; });
    std::vector<float> lengths;
    for (int i = 0; i < 40; ++i) {
        const float y = p.transform().position().y;
        Frames(1, kStep);
        lengths.push_back(p.transform().position().y - y);
    }
    EXPECT_NEAR(lengths[0], 1.f, 1e-3f) << "from the step length the fall left";
    EXPECT_NEAR(lengths[1], 1.13f, 1e-3f);
    // The glide's step grows by 0.13: step 31 would be 1 + 31 * 0.13 = 5.03, which is past 5, so
    // the length becomes 9. The 40 steps of the loop are enough to get there.
    EXPECT_FLOAT_EQ(p.fallAccelerationCount, 9.f) << "past 5 it jumps to 9";
    EXPECT_EQ(found, nullptr) << "no marker is on: nothing to find";
    EXPECT_TRUE(p.isBorderGlideUpActive);

    // Markers on: the aim along the jump meets the planet's marker.
    logic.ActivateTargetObj(true, true);
    StepUntil([&] { return !p.isBorderGlideUpActive; }, 300);
    EXPECT_EQ(found, &planet);

    // The brake of a falling player: the step length shrinks by 0.1 a step down to 0.
    p.isPlayerFall = true;
    p.isStoppedFall = true;
    p.fallAccelerationCount = 1.f;
    Frames(5, kStep);
    // Five steps of 0.1 bring 1 down to 0.5. The ten steps that follow would reach -0.5 without a
    // floor; the length has to stop at 0, or the player would start to move upwards.
    EXPECT_NEAR(p.fallAccelerationCount, 0.5f, 1e-4f);
    Frames(10, kStep);
    EXPECT_FLOAT_EQ(p.fallAccelerationCount, 0.f);
    const float y = p.transform().position().y;
    Frames(3, kStep);
    EXPECT_FLOAT_EQ(p.transform().position().y, y) << "braked to a stop";
}

// ---- ends of a try and pickups ---------------------------------------------------------------

// Hands the player a contact in the frame its try ended, while its queued removal is still
// ahead; the handle says whether the player was really there to receive it.
struct LateContactProbe : engine::Component {
    // A handle and not a plain pointer, because the player may be destroyed while the probe lives
    // on. It then yields null and no contact is delivered.
    engine::Ref<PlayerGameLogic> player;
    GameScreen* screen = nullptr;
    Entity* coin = nullptr;
    // Makes the probe fire once, and lets the test tell an ignored contact from one that was not
    // sent at all.
    bool delivered = false;
    void AfterUpdate() override {
        // Waits for the screen to mark the try as ended; before that the coin would be collected
        // in the normal way and the test would prove nothing.
        if (delivered || !screen->isGameCompleteActivate) return;
        if (PlayerGameLogic* p = player.get()) {
            p->HandleContact(*coin);
            delivered = true;
        }
    }
};

TEST_F(PlayerFixture, LoseTriggerEndsTryAndLaterContactsAreIgnored) {
    Entity& start = MakePlanet(FieldTags::kStartPlanet, 1, 0, 286);
    PlayerGameLogic& p = MakePlayerOn(start);
    Entity& trigger = MakeTrigger(FieldTags::kUpLoseTrigger, LevelTags::kLoseTrigger, {0, 700, 0}, 40);
    // The coin lies at 900, beyond the trigger at 700, so the flight cannot pick it up before the
    // try ends. The probe's contact is the one that could have credited it.
    Entity& coin = MakeTrigger("Coin1_0", FieldTags::kCoin, {0, 900, 0});
    auto& probe = Entity::Create("LateContact").AddComponent<LateContactProbe>();
    probe.player = &p;
    probe.screen = screen;
    probe.coin = &coin;
    gameLogic->ClickOnField();
    StepUntil([&] { return screen->isGameCompleteActivate; });
    EXPECT_EQ(screen->CompleteType, ResultNames::kLoseTrigger);
    EXPECT_EQ(screen->ActiveObject.get(), &trigger);
    EXPECT_TRUE(screen->isPlayerMove) << "the player's flags at the fail go to the screen";
    ASSERT_TRUE(probe.delivered) << "the contact reached a live player";
    EXPECT_TRUE(coin.isActive()) << "a contact after the end is ignored";
    EXPECT_EQ(SaveJson::Int32(Game()["collectCoinsInLevel"]), 0);
}

TEST_F(PlayerFixture, PulledPickupsAreCreditedToAFailedTry) {
    Entity& start = MakePlanet(FieldTags::kStartPlanet, 1, 0, 286);
    PlayerGameLogic& p = MakePlayerOn(start);
    Entity& trigger = MakeTrigger(FieldTags::kUpLoseTrigger, LevelTags::kLoseTrigger, {0, 700, 0}, 40);
    Entity& coin = MakeTrigger("Coin1_0", FieldTags::kCoin, {400, 1500, 0});
    Entity& added = MakeTrigger("Added", LevelTags::kAddedCoin, {-400, 1500, 0});
    // Both pickups lie far from the player and are not touched. Being registered with the screen
    // as pulled is what makes them count when the try ends.
    screen->AddActivatePursuitObject(&coin);
    screen->AddActivatePursuitObject(&added);
    p.StartGameCompleteEffectOnField(ResultNames::kLoseTrigger, &trigger, &p.entity());
    // The two kinds are counted apart: the plain coin goes into the level's coin count, in the
    // save and on the screen, and the added coin into its own counter. Mixing them would show up
    // here as a 2.
    EXPECT_EQ(SaveJson::Int32(Game()["collectCoinsInLevel"]), 1);
    EXPECT_EQ(screen->CoinsCollectInLevelCount, 1) << "the result reads the pulled coin";
    EXPECT_EQ(screen->AddedCoinsCollectInLevelCount, 1);
    EXPECT_FALSE(coin.isActive());
    EXPECT_FALSE(added.isActive());
}

TEST_F(PlayerFixture, CoinsAndKeysAreCollectedInFlight) {
    Entity& start = MakePlanet(FieldTags::kStartPlanet, 1, 0, 286);
    MakePlanet(FieldTags::kPlanet, 2, 0, 286 + 576);
    PlayerGameLogic& p = MakePlayerOn(start);
    std::vector<int> stages;
    // Replaces the game's tutorial starter with a recorder, so the test sees which stage was asked
    // for without running it.
    CoreHooks::Get().startTutorialStage = [&](int stage, bool isInitStart) {
        EXPECT_TRUE(isInitStart) << "the stage locks the field's tap as it starts";
        stages.push_back(stage);
        return false;
    };
    Utils::GetTutorialUserData()["isFirstStart"] = true;
    std::vector<Entity*> coins;
    // The line leans left by 2 units a coin to follow the flight, which is not exactly vertical.
    // The coins lie at 500 to 620, the added coin and the key at 680 and 700, so the player meets
    // them before the next planet's lower edge at 862 - 110 = 752.
    for (int i = 0; i < 4; ++i)
        coins.push_back(&MakeTrigger("Coin" + std::to_string(i), FieldTags::kCoin, {-2.f * i, 500.f + 40 * i, 0}, 10));
    Entity& added = MakeTrigger("Added", LevelTags::kAddedCoin, {-6, 680, 0}, 10);
    Entity& key = MakeTrigger("Key2Obj", FieldTags::kKey, {-7, 700, 0}, 10);
    key.AddComponent<KeyObjectLogic>().keyId = "key_a";
    engine::Ref<Entity> keyRef = &key;

    gameLogic->ClickOnField();
    StepUntil([&] { return !p.isPlayerMove; });
    EXPECT_EQ(SaveJson::Int32(Game()["collectCoinsInLevel"]), 4);
    EXPECT_EQ(SaveJson::Int32(Game()["collectAddedCoinsInLevel"]), 1);
    ASSERT_TRUE(Game()["collectKeysInLevel"].is_array());
    // The save lists the key by its keyId, "key_a", and not by the name of its object, "Key2Obj".
    EXPECT_EQ(Game()["collectKeysInLevel"], engine::Json::array({"key_a"}));
    for (auto* c : coins) EXPECT_FALSE(c->isActive());
    EXPECT_FALSE(added.isActive());
    EXPECT_FALSE(keyRef) << "a collected key is destroyed";
    EXPECT_EQ(stages, std::vector<int>{TutorialStageTable::Number("TutorialSecondTap")})
        << "the 4th coin of level 1 on a first start";
}

TEST_F(PlayerFixture, CoinCountsStartTheirTutorialStageOnlyWhileItIsNotComplete) {
    struct Case {
        int level;
        int coins;
        bool firstStart;
        bool complete;
        const char* expect; ///< the stage started by the last coin, or null
    };
    // The rows pair each stage with the conditions that must suppress it. The last row, 5 coins on
    // level 5, shows that one coin short of 6 starts nothing.
    const Case cases[] = {
        {1, 4, true, false, "TutorialSecondTap"},
        {1, 4, true, true, nullptr},
        {1, 4, false, false, nullptr},
        {5, 6, false, false, "TutorialBorderAiming"},
        {5, 6, false, true, nullptr},
        {5, 10, false, false, "TutorialBorderGlide"},
        {5, 10, false, true, nullptr},
        {5, 5, false, false, nullptr},
    };
    Entity& start = MakePlanet(FieldTags::kStartPlanet, 1, 0, 286);
    PlayerGameLogic& p = MakePlayerOn(start);
    std::vector<int> stages;
    CoreHooks::Get().startTutorialStage = [&](int stage, bool) {
        stages.push_back(stage);
        return true;
    };
    for (const Case& c : cases) {
        const std::string label =
            std::to_string(c.level) + "/" + std::to_string(c.coins) + (c.complete ? " complete" : "");
        // The whole document is rebuilt for each case, since a stage saved as complete by one row
        // would otherwise silence the next. Initialising the level and marking stages have to come
        // after it, as they write into the new document.
        UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
        UserDataManager::InitializeGameUserData(c.level);
        Utils::GetTutorialUserData()["isFirstStart"] = c.firstStart;
        for (const char* name : {"TutorialSecondTap", "TutorialBorderAiming", "TutorialBorderGlide"})
            if (c.complete) UserDataManager::SaveTutorialStageAsComplete(TutorialStageTable::Number(name));
        // The player holds its own level number, separate from the one the save was just
        // initialised with, so both have to be set.
        p.lvlIndex = c.level;
        // One coin less than the case names, so that the single catch below is the one that
        // reaches the count.
        Game()["collectCoinsInLevel"] = c.coins - 1;
        stages.clear();
        Entity& coin = MakeTrigger("Coin", FieldTags::kCoin, {0, 0, 0});
        p.CaughtCoinObject(coin);
        EXPECT_EQ(SaveJson::Int32(Game()["collectCoinsInLevel"]), c.coins) << label;
        if (c.expect) EXPECT_EQ(stages, std::vector<int>{TutorialStageTable::Number(c.expect)}) << label;
        else EXPECT_TRUE(stages.empty()) << label;
    }
}

TEST_F(PlayerFixture, HomePlanetWinsTheLevel) {
    // A win is reported as the first one when the level was not complete before, so the test puts
    // it into the Open state and expects IsFirstComplete.
    UserDataManager::SetLevelState(1, Utils::LevelState::Open);
    Entity& start = MakePlanet(FieldTags::kStartPlanet, 1, 0, 286);
    Entity& home = MakePlanet(FieldTags::kHomePlanet, 2, 0, 286 + 576);
    PlayerGameLogic& p = MakePlayerOn(start);
    gameLogic->ClickOnField();
    StepUntil([&] { return screen->isGameCompleteActivate; });
    EXPECT_EQ(screen->CompleteType, ResultNames::kHomePlanet);
    EXPECT_TRUE(screen->IsFirstComplete);
    EXPECT_EQ(UserDataManager::GetLevelState(1), Utils::LevelState::Complete);
    EXPECT_EQ(p.entity().tag(), FieldTags::kPlayerComplete);
    // The home planet is recorded as the place stood on, like any landing, before the final turn
    // that is checked next.
    EXPECT_EQ(SaveJson::Str(Game()["currentObjectName"]), home.name());
    EXPECT_TRUE(home.GetComponent<ObjectGameLogic>()->isObjectRotateToAngle) << "the final turn starts";
    // The home planet turns until the player stands on top.
    RunFor(3.f, kStep);
    // DeltaAngle compares around the circle, so a player resting at 359 degrees counts as 1 degree
    // off and not 359.
    EXPECT_NEAR(engine::MathUtil::DeltaAngle(p.transform().rotationZ(), 0.f), 0.f, 2.5f);
}

// ---- planets ------------------------------------------------------------------------------------

TEST_F(PlayerFixture, PlanetSpinsByItsSpeedAndHeldTagsStayStill) {
    Entity& a = MakePlanet(FieldTags::kPlanet, 2, 0, 0, 60);
    Entity& b = MakePlanet(FieldTags::kPlanet, 3, 0, 600, -60);
    Entity& c = MakePlanet(FieldTags::kPlanet, 4, 0, 1200, 0);
    // Given a speed of 60 like the first planet, so that its staying at 0 comes from the home
    // planet's tag and not from a missing speed.
    Entity& home = MakePlanet(FieldTags::kHomePlanet, 5, 0, 1800, 60);
    RunFor(1.f, kStep);
    // One second at 60 degrees per second. A single step turns the planet by 1.2 degrees, so the
    // tolerance of 1.5 allows for one step more or less.
    EXPECT_NEAR(a.transform().localRotationZ, 60.f, 1.5f);
    EXPECT_NEAR(b.transform().localRotationZ, -60.f, 1.5f);
    EXPECT_FLOAT_EQ(c.transform().localRotationZ, 0.f);
    EXPECT_FLOAT_EQ(home.transform().localRotationZ, 0.f);
    EXPECT_EQ(a.name(), "Planet2Obj");
    EXPECT_EQ(a.transform().localPosition, (Vec3{0, 0, 0}));
}

TEST_F(PlayerFixture, PauseEasesToStopAndStartDuringTheEaseSpinsAgain) {
    Entity& a = MakePlanet(FieldTags::kPlanet, 2, 0, 0, 120);
    auto& logic = *a.GetComponent<ObjectGameLogic>();
    Frames(5, kStep);

    // The first argument becomes multiply, the rate of the ease. After one step the speed is 120 *
    // (1 - 0.02 * 10) = 96, and isObjectRotate stays true until the planet has really come to
    // rest.
    logic.PausedRotateObject(10, false);
    EXPECT_TRUE(logic.isObjectStopped);
    EXPECT_FLOAT_EQ(logic.multiply, 10.f);
    Frames(1, kStep);
    EXPECT_NEAR(logic.deltaRotateSpeed, 120.f * (1 - kStep * 10), 0.01f);
    EXPECT_TRUE(logic.isObjectRotate) << "still easing";

    // A "Start" in the middle of the ease: the planet spins up again instead of coming to rest.
    logic.StartedRotateObject();
    RunFor(2.f, kStep);
    EXPECT_TRUE(logic.isObjectRotate);
    // Start has to clear the stop flag as well as raise the speed; if it stayed set, the ease down
    // would carry on.
    EXPECT_FALSE(logic.isObjectStopped);
    EXPECT_FLOAT_EQ(logic.deltaRotateSpeed, 120.f);

    // Left alone, a pause ends at rest; a later "Start" eases up from 0.
    logic.PausedRotateObject(10, false);
    RunFor(2.f, kStep);
    EXPECT_FALSE(logic.isObjectRotate);
    EXPECT_FLOAT_EQ(logic.deltaRotateSpeed, 0.f);
    // Once at rest the rate is back at 3, so the fast rate given to the pause does not carry over
    // into the next start.
    EXPECT_FLOAT_EQ(logic.multiply, 3.f);
    const float rest = a.transform().localRotationZ;
    Frames(10, kStep);
    EXPECT_FLOAT_EQ(a.transform().localRotationZ, rest);
    logic.StartedRotateObject();
    Frames(1, kStep);
    EXPECT_GT(logic.deltaRotateSpeed, 0.f);
    EXPECT_LT(logic.deltaRotateSpeed, 120.f);

    // "Stop" is instant; a held planet is not started.
    logic.StoppedRotateObject();
    EXPECT_FALSE(logic.isObjectRotate);
    // This flag overrides a start, so isObjectRotate stays false after the call.
    logic.isObjectFixedStop = true;
    logic.StartedRotateObject();
    EXPECT_FALSE(logic.isObjectRotate);
}

TEST_F(PlayerFixture, RespawnStopOfGeyserPlanetHurriesToItsAngleFirst) {
    Entity& g = MakePlanet(FieldTags::kGeyserPlanet, 2, 0, 0, 100);
    auto& logic = *g.GetComponent<ObjectGameLogic>();
    // The angle is the geyser kind's: the planet carries one, as the field builder links it.
    logic.hazardPlanet = &Entity::Create("GeyserPieces", g.parent()).AddComponent<GeyserPlanetPiecesCntLogic>();
    // With true as the second argument the planet does not slow down at once. It first turns at
    // 1.5 times its speed, 100 * 1.5 = 150, until it is near 45 degrees, and eases to rest from
    // there.
    logic.PausedRotateObject(10, true);
    Frames(1, kStep);
    EXPECT_FLOAT_EQ(logic.deltaRotateSpeed, 150.f) << "1.5 times its speed until within 2 degrees of 45";
    // At 150 degrees per second a step is 3 degrees, while "within 2 degrees of 45" is a window 4
    // degrees wide, so the turn cannot step over it. A much faster planet could.
    StepUntil([&] { return !logic.isObjectRotate; }, 300);
    // The ease starts within 2 degrees of 45 and carries the planet a little further.
    const float rest = engine::MathUtil::Repeat360(g.transform().rotationZ());
    EXPECT_GT(rest, 43.f);
    EXPECT_LT(rest, 70.f);
}

TEST_F(PlayerFixture, BigTargetRadiusFollowsScreenRatio) {
    // Both results fit 35 divided by the ratio: 35 / 0.5625 is 62.22, and 35 / 0.25 is 140. The
    // second is above 120, and then the radius falls to 100 instead of staying at 120.
    EXPECT_NEAR(ObjectGameLogic::BigTargetRadius(9.f / 16.f), 62.22f, 0.01f);
    EXPECT_FLOAT_EQ(ObjectGameLogic::BigTargetRadius(0.25f), 100.f) << "140 > 120 gives 100";
}

TEST_F(PlayerFixture, UnknownPlanetPictureKeepsTemplatePicture) {
    Entity& a = MakePlanet(FieldTags::kPlanet, 2, 0, 0);
    a.GetComponent<ObjectGameLogic>()->SetCurrentSprite("home_planet");
    EXPECT_EQ(a.GetComponent<engine::Image>()->sprite, "home_planet");
    // A name without a picture leaves the image as it was, which here is the picture set just
    // before, so a wrong name in the level data does not blank the planet.
    a.GetComponent<ObjectGameLogic>()->SetCurrentSprite("no_such_picture");
    EXPECT_EQ(a.GetComponent<engine::Image>()->sprite, "home_planet");
}

// ---- countdowns ------------------------------------------------------------------------------

TEST_F(PlayerFixture, BombCountdownFiresWithPlayerOnPlanetAndStopsWhenLeft) {
    Entity& bomb = MakePlanet(FieldTags::kBombPlanet, 2, 0, 0);
    auto& timer = PlanetTimerLogic::Create(*bomb.parent());
    // The count is set to 3, but starting the timer takes the first unit off at once, so the label
    // reads 2 right after StartTimer and not 3.
    timer.InitCounterObjParam(0, 3, FieldTags::kBombPlanet, "2", &bomb);
    // The planet is linked to its countdown and its hazard by hand. OnLeavePlanet below is given
    // the planet alone, so the way to the timer leads through the planet.
    bomb.GetComponent<ObjectGameLogic>()->timerObject = &timer.entity();
    bomb.GetComponent<ObjectGameLogic>()->hazardPlanet = timer.entity().GetComponent<BombPlanetLogic>();
    EXPECT_EQ(timer.entity().name(), "BombPlanet2Timer");
    PlayerGameLogic& p = MakePlayerOn(bomb);
    auto label = [&] { return timer.counterText->GetComponent<engine::Text>()->text; };

    timer.SetPlayerOnPlanet(true);
    timer.StartTimer();
    EXPECT_EQ(label(), "2");
    // A little over one second, so the result does not hang on whether the tick falls exactly on
    // the last step.
    RunFor(1.01f, kStep);
    EXPECT_EQ(label(), "1");
    // Leaving stops the count where it is; landing again continues from there.
    PlayerGameLogic::OnLeavePlanet(bomb);
    EXPECT_FALSE(timer.isTimerWork);
    RunFor(2.f, kStep);
    EXPECT_EQ(label(), "1");
    EXPECT_FALSE(screen->isGameCompleteActivate);
    timer.SetPlayerOnPlanet(true);
    // Starting again takes one off at once, just like the first start, so the count goes from 1 to
    // 0 here.
    timer.StartTimer();
    EXPECT_EQ(label(), "0");
    // Reaching 0 is not yet the end: the last second still runs. After 0.9 seconds the try goes
    // on, and after 1.1 seconds it has ended.
    RunFor(0.9f, kStep);
    EXPECT_FALSE(screen->isGameCompleteActivate);
    RunFor(0.2f, kStep);
    EXPECT_TRUE(screen->isGameCompleteActivate);
    EXPECT_EQ(screen->CompleteType, ResultNames::kBombPlanet);
    (void)p;
}

TEST_F(PlayerFixture, CountdownGivenBackClimbsOneEveryStep) {
    Entity& ice = MakePlanet(FieldTags::kIcePlanet, 2, 0, 0);
    auto& timer = PlanetTimerLogic::Create(*ice.parent());
    // The count starts empty, so what is read below was put there by the giving back.
    timer.InitCounterObjParam(0, 0, FieldTags::kIcePlanet, "2", &ice);
    timer.RespawnTimerPlanet(15);
    Frames(1, kStep);
    EXPECT_FLOAT_EQ(timer._timerCount, 1.f) << "the first step comes at once";
    RunFor(2.0f, kStep);
    // After the immediate first unit, 13 more arrive within 2 seconds, which puts them about 0.15
    // seconds apart. The 15th needs the extra 0.2 seconds below.
    EXPECT_FLOAT_EQ(timer._timerCount, 14.f);
    RunFor(0.2f, kStep);
    EXPECT_FLOAT_EQ(timer._timerCount, 15.f);
    EXPECT_FALSE(timer.isTimerWork) << "giving back does not start the count";
    timer.RespawnTimerPlanet(10);
    RunFor(1.f, kStep);
    // The target of 10 is below the 15 already there. The count climbs towards a target and is not
    // pulled down to it.
    EXPECT_FLOAT_EQ(timer._timerCount, 15.f) << "a count above the target is left as it is";
}

// ---- gravity --------------------------------------------------------------------------------------

TEST_F(PlayerFixture, GravityStatesActOnlyWithTheUserParameter) {
    Entity& start = MakePlanet(FieldTags::kStartPlanet, 1, 0, 286);
    PlayerGameLogic& p = MakePlayerOn(start);
    auto* force = p.entity().GetComponent<engine::SteadyForce>();
    // The same call is made before and after the user parameter is set, so the parameter is the
    // one thing that differs between the force staying off and coming on.
    p.PlayerGravitySetState("On");
    EXPECT_FALSE(force->enabled());
    Utils::GetCurrentUserParamUserData()["isGravetyActivate"] = true;
    p.PlayerGravitySetState("On");
    EXPECT_TRUE(force->enabled());
    EXPECT_LT(force->force.y, 0.f);
    p.PlayerGravitySetState("Off");
    EXPECT_FALSE(force->enabled());
}

// ---- a shipped level, played through the real scene ----------------------------------------

/// The level scene as the game builds it, with an auto-player that taps when the player faces
/// the next planet.
class LevelPlayFixture : public leveltest::LevelSceneFixture {
protected:
    // The auto-player's aim was tuned at this step.
    static constexpr float kStep = 0.02f;

    CreateGameField* Field() { return CreateGameField::Get(); }
    /// Plays until the level ends (or `steps` run out); the names of the planets stood on, in order.
    std::vector<std::string> PlayToTheEnd(int steps) {
        // Names are read from the save after each step, and a name is added when it differs from
        // the last one. Standing on a planet for many steps therefore gives one entry, while
        // coming back to it after another object would give a second.
        std::vector<std::string> stoodOn;
        GameScreen* s = GameScreen::Get();
        // Stops as soon as the screen marks the try as ended, won or lost, so the caller has to
        // check CompleteType to know which it was.
        for (int i = 0; i < steps && s && !s->isGameCompleteActivate; ++i) {
            PlayStep();
            const std::string name = SaveJson::Str(UserDataManager::GetGameUserData()["currentObjectName"]);
            if (!name.empty() && (stoodOn.empty() || stoodOn.back() != name)) stoodOn.push_back(name);
        }
        return stoodOn;
    }
    /// One physics step of play; taps when the standing player faces the next planet.
    void PlayStep() {
        // The field, the screen and the player are looked up again at each step, and a missing one
        // just means no tap is made. The step itself is still taken, so the scene can go on
        // building.
        CreateGameField* f = Field();
        screen = GameScreen::Get();
        Entity* player = f ? f->playerObject.get() : nullptr;
        auto* pgl = player ? player->GetComponent<PlayerGameLogic>() : nullptr;
        // Taps are held back while the field is locked or the player is flying, so one tap is made
        // per stand on a planet.
        if (pgl && screen && screen->GameFieldUnlock && !pgl->isPlayerMove && pgl->isPlayerOnObject) {
            // There is no next planet after the last one; the lookup is then expected to give
            // null, and the step passes without a tap.
            Entity* next = f->GetPlanetObjByTemplateIndex(f->activeObjectIndex + 1);
            if (next) {
                // A rotation of 0 means facing straight up, while the cosine and sine count from
                // the x axis, hence the added 90: rotation 0 gives (0, 1) and rotation 90 gives
                // (-1, 0), facing left.
                const float a = engine::MathUtil::Repeat360(player->transform().rotationZ()) + 90.f;
                const engine::Vec2 facing{std::cos(a * engine::MathUtil::kDeg2Rad),
                                          std::sin(a * engine::MathUtil::kDeg2Rad)};
                const engine::Vec2 to = (next->transform().position() - player->transform().position()).xy();
                // The difference is taken around the circle, so headings of 179 and -179 count as
                // 2 degrees apart and not 358.
                const float off = std::fabs(engine::MathUtil::DeltaAngle(engine::MathUtil::Atan2Deg(facing.y, facing.x),
                                                                         engine::MathUtil::Atan2Deg(to.y, to.x)));
                // The window is 6 degrees wide in all. At 0.02 seconds a step, a planet turning
                // faster than about 300 degrees per second could pass through it between two steps
                // without a tap.
                if (off < 3.f)
                    if (auto* logic = screen->GameField ? screen->GameField->GetComponent<GameLogic>() : nullptr)
                        logic->ClickOnField();
            }
        }
        Frames(1, kStep);
    }
};

TEST_F(LevelPlayFixture, LevelOneIsFlownPlanetByPlanetToTheHomePlanet) {
    Start(1);
    CreateGameField* f = Field();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->playerObject.get(), nullptr);
    screen = GameScreen::Get();
    ASSERT_NE(screen, nullptr);
    // At most 3000 steps, or 60 seconds of play. If that runs out the try has not ended, and the
    // check of CompleteType reports it.
    const std::vector<std::string> stoodOn = PlayToTheEnd(3000);
    EXPECT_EQ(screen->CompleteType, ResultNames::kHomePlanet);
    // The exact order matters: a skipped planet, a touch of a border or a landing out of turn
    // would change the list, since borders are saved as the current object too.
    EXPECT_EQ(stoodOn, (std::vector<std::string>{"StartPlanet1Obj", "Planet2Obj", "Planet3Obj", "HomePlanet4Obj"}));
    ASSERT_NE(f->playerObject.get(), nullptr);
    EXPECT_EQ(f->playerObject->tag(), FieldTags::kPlayerComplete);
    EXPECT_GE(f->prevActiveObjIndex, 2); // the window followed the player up
    EXPECT_EQ(UserDataManager::GetLevelState(1), Utils::LevelState::Complete);
    EXPECT_GT(SaveJson::Int32(UserDataManager::GetGameUserData()["collectCoinsInLevel"]), 0)
        << "the coin lines lie on the way up";
}

TEST_F(LevelPlayFixture, EveryShippedLevelIsWonWithGoodAim) {
    for (int level = 1; level <= 21; ++level) {
        SCOPED_TRACE(Utils::GetLevelNameByIndex(level));
        // Each level needs a fresh scene and save. The first pass tears down what the test
        // framework has just set up, and the last SetUp is left for the framework's own TearDown,
        // so the calls stay paired.
        TearDown();
        SetUp();
        Start(level);
        screen = GameScreen::Get();
        CreateGameField* f = Field();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(f, nullptr);
        // Up to 6000 steps, or 120 seconds, for a level.
        const std::vector<std::string> stoodOn = PlayToTheEnd(6000);
        EXPECT_EQ(screen->CompleteType, ResultNames::kHomePlanet);
        // One planet fewer than there are rows is accepted, so the check is on the climb as a
        // whole and not on an exact list as for level one.
        EXPECT_GE(static_cast<int>(stoodOn.size()), f->RowCount() - 1);
        if (Entity* player = f->playerObject.get()) {
            EXPECT_EQ(player->tag(), FieldTags::kPlayerComplete);
        }
        EXPECT_EQ(UserDataManager::GetLevelState(level), Utils::LevelState::Complete);
        // A straight climb through the middle picks up coins on the way.
        EXPECT_GT(SaveJson::Int32(UserDataManager::GetGameUserData()["collectCoinsInLevel"]), 0);
    }
}

// A headless run of a shipped level for a fixed number of steps folds the player's pose, the
// field's scroll and the try's record into one hash; two runs must agree.
TEST_F(LevelPlayFixture, HeadlessRunOfALevelIsDeterministic) {
    // Starts the level itself, so both runs go through the same path from loading to the last
    // step. It reads whatever scene is set up, which is why the scene is rebuilt between the two
    // calls.
    auto run = [this] {
        Start(2);
        std::uint64_t h = 1469598103934665603ull;
        // Folding in a value changes the hash in a way that depends on what came before, so the
        // same poses in a different order are very likely to give a different result.
        auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        auto mixf = [&mix](float v) {
            std::uint32_t bits;
            // Takes the float's bits as they are, without rounding. The two runs must agree to the
            // last bit; even 0 and -0 count as different.
            std::memcpy(&bits, &v, sizeof bits);
            mix(bits);
        };
        // 1500 steps are 30 seconds of play. The count is fixed and does not stop at the end of
        // the try, so both runs fold in the same span.
        for (int i = 0; i < 1500; ++i) {
            PlayStep();
            CreateGameField* f = Field();
            if (!f) break;
            if (Entity* player = f->playerObject.get()) {
                mixf(player->transform().position().x);
                mixf(player->transform().position().y);
                mixf(player->transform().rotationZ());
            }
            mixf(f->transform().localPosition.y);
        }
        // The saved game is added once at the end as text, which also catches differences that
        // leave the pose alone, such as coin counts. std::hash is enough because both results come
        // from the same process; the value should not be stored and compared across builds.
        mix(std::hash<std::string>{}(UserDataManager::GetGameUserData().dump()));
        return h;
    };
    const std::uint64_t first = run();
    // Without this the second run would start from the scene and the save that the first one left
    // behind.
    TearDown();
    SetUp();
    const std::uint64_t second = run();
    EXPECT_EQ(first, second);
}

} // namespace
