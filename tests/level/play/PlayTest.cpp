/*
 * Tests the play logic of a level on a small hand-built scene: the field lock, the end of a try,
 * the scroll, the launch, the aim line, the key pointer and the coin groups. PlayFixture wires the
 * scene in SetUp; a test then adds its own players, keys or coins, calls one component and steps
 * frames before reading positions and flags. The components meet through shared links: the player
 * hangs under its planet, PlayerGameLogic points to that planet and to the aim line, and the
 * screen holds the lock and the result. Save data, tutorial flags and key input are global, so
 * tests set the values they depend on.
 */
#include "level/play/CoinObjLogic.hpp"
#include "level/play/CoinsCntLogic.hpp"
#include "level/play/GameLogic.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/play/KeyObjectLogic.hpp"
#include "level/format/LevelTags.hpp"
#include "level/play/MoveGameField.hpp"
#include "level/aliens/MagnittoSkillLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/play/TargetPointerLogic.hpp"
#include "level/play/TrajectoryLogic.hpp"
#include "level/screen/LevelHooks.hpp"

#include "core/ui/FieldTags.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/data/TutorialFlags.hpp"

#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/anim/AnimationSystem.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/SteadyForce.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LineRenderer.hpp"
#include "engine/ui/Viewport.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Vec3;

/// A level scene cut down to what the tap, the scroll, the aim line and the pointer touch:
/// the screen root with a canvas and GameScreen, the field object with GameLogic and its tap
/// button, a pause button and the field container.
class PlayFixture : public leveltest::LevelScreenPartsFixture {
protected:
    // The order matters: the base set-up and the screen root come first, because the field object,
    // the camera and the screen used below are inherited. The links between the parts are then
    // filled by hand, and one frame runs so that a test begins with a scene that has already been
    // stepped.
    void SetUp() override {
        LevelScreenPartsFixture::SetUp();
        BuildScreenRoot();
        field = fieldObj;
        gameLogic = &field->AddComponent<GameLogic>();
        tapBtn = &Entity::Create("GameFieldClickBtn", field);
        tapBtn->AddComponent<engine::Button>();
        pauseBtn = &Entity::Create("PauseBtn", cam);
        pauseBtn->AddComponent<engine::Button>();
        moveCnt = &AddMoveContainer(cam);
        moveField = &moveCnt->AddComponent<MoveGameField>();
        gameLogic->MoveFieldCntObj = moveCnt;
        screen->GameFieldClickBtn = tapBtn;
        screen->PauseBtnObj = pauseBtn;
        UseOwnLevel();
        Frames(1);
    }
    // Edits the fixture's own level document, so it has to be called before the action that
    // depends on the type.
    void SetLevelType(const char* type) { levelDoc[0]["level_type"] = type; }

    /// A planet at local (x, y) of a row container at height rowY, with a player standing on
    /// it at the given world angle.
    Entity& MakePlanetWithPlayer(float rowY, float angle) {
        auto& row = Entity::Create("Planet2Cnt", moveCnt);
        row.transform().localPosition = {0, rowY, 0};
        auto& planet = Entity::Create("Planet2Obj", &row);
        planet.SetTag(FieldTags::kPlanet);
        auto& player = Entity::Create(LevelTags::kPlayerName, &planet);
        player.SetTag(FieldTags::kPlayer);
        player.AddComponent<engine::CircleShape>().isTrigger = true;
        auto& pgl = player.AddComponent<PlayerGameLogic>();
        // Local to the planet: with rowY 862 the player stands at 862 + 90 = 952 in the container.
        // The angle turns its facing without moving it.
        player.transform().localPosition = {0, 90, 0};
        player.transform().localRotationZ = angle;
        // The links of a landed player are filled by hand. isPlayerOnObject is not set here, so a
        // test that launches the player sets it itself.
        pgl.currentGameObj = &planet;
        pgl.trajectoryLogic = &TrajectoryLogic::CreateOn(player);
        return player;
    }

    Entity* field = nullptr; // the field object
    GameLogic* gameLogic = nullptr;
    // Locking deactivates this whole entity, whereas the pause button stays active and merely
    // stops being interactable.
    Entity* tapBtn = nullptr;
    Entity* pauseBtn = nullptr;
    // The scroll moves this container, and rows, players, keys and coin groups hang under it. A
    // launched player is moved here from its planet.
    Entity* moveCnt = nullptr;
    MoveGameField* moveField = nullptr;
};

// ---- field lock and end of a try ---------------------------------------------------------

TEST_F(PlayFixture, LockAndUnlockDriveTapButtonPauseButtonAndPlayerCollider) {
    auto& player = Entity::Create(LevelTags::kPlayerName, moveCnt);
    auto& col = player.AddComponent<engine::CircleShape>();

    // The same player is locked twice with nothing but the tag changed, so the different fate of
    // the collider comes from the tag.
    player.SetTag(FieldTags::kPlayerCaught);
    screen->LockGameFieldBtn(&player);
    EXPECT_FALSE(screen->GameFieldUnlock);
    EXPECT_FALSE(tapBtn->isActive());
    EXPECT_FALSE(pauseBtn->GetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(col.enabled()) << "only a steerable player loses its collider";

    player.SetTag(FieldTags::kPlayer);
    screen->LockGameFieldBtn(&player);
    EXPECT_FALSE(col.enabled());

    // With a tutorial stage running, the unlock call has to leave the lock flag, the tap button
    // and the collider as the lock left them. The same call succeeds below once the flag is
    // cleared.
    TutorialFlags::isTutorialActive = true;
    screen->UnlockGameFieldBtn(&player);
    EXPECT_FALSE(screen->GameFieldUnlock) << "a running tutorial stage keeps the field locked";
    EXPECT_FALSE(tapBtn->isActive());
    EXPECT_FALSE(col.enabled());

    TutorialFlags::isTutorialActive = false;
    screen->UnlockGameFieldBtn(&player);
    EXPECT_TRUE(screen->GameFieldUnlock);
    EXPECT_TRUE(tapBtn->isActive());
    EXPECT_TRUE(pauseBtn->GetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(col.enabled());
}

TEST_F(PlayFixture, EndOfTryRecordsCountsLocksAndLogsOneResultLine) {
    // The three counts differ (3, 2 and 150), so a value copied into the wrong screen field would
    // show.
    UserDataManager::UserData["game"] = engine::Json{{"collectCoinsInLevel", 3},
                                                     {"collectAddedCoinsInLevel", 2},
                                                     {"collectKeysInLevel", engine::Json::array({"k1"})}};
    UserDataManager::UserData["score"]["coinsCount"] = 150;
    // Unlocking accepts a null player. Starting from an unlocked field makes the lock seen below
    // an effect of ending the try.
    screen->UnlockGameFieldBtn(nullptr);
    auto& trigger = Entity::Create(FieldTags::kUpLoseTrigger, cam);

    std::vector<std::string> lines;
    // The listener writes into a local vector by reference, so it has to be removed before that
    // vector goes out of scope. It keeps just the lines that begin with "result ", since other
    // messages may be logged during the call.
    int id = engine::Log::AddListener([&](engine::Log::Level, std::string_view m) {
        if (m.rfind("result ", 0) == 0) lines.emplace_back(m);
    });
    screen->StartGameCompleteEffectOnField(ResultNames::kLoseTrigger, &trigger, nullptr);
    engine::Log::RemoveListener(id);

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "result LooseTrigger");
    EXPECT_TRUE(screen->isGameCompleteActivate);
    EXPECT_FALSE(screen->GameFieldUnlock);
    EXPECT_EQ(screen->CompleteType, "LooseTrigger");
    EXPECT_EQ(screen->CoinsCollectInLevelCount, 3);
    EXPECT_EQ(screen->AddedCoinsCollectInLevelCount, 2);
    EXPECT_EQ(screen->CoinsCollectAllCount, 150);
    EXPECT_EQ(screen->KeyFoundArray, engine::Json::array({"k1"}));
    EXPECT_EQ(screen->ActiveObject.get(), &trigger);

    // The refined names read the state the player left on the screen.
    screen->isPlayerMove = true;
    // The plain lose result becomes the upper one here, with the upper trigger as ActiveObject and
    // the player marked as moving.
    EXPECT_EQ(Utils::GetLoseTriggerCompleteType(), ResultNames::kLoseTriggerUp);
}

TEST_F(PlayFixture, PursuitListDropsAPickupOnlyWhileItsPullRuns) {
    auto& coin = Entity::Create("Coin1_0", moveCnt);
    screen->AddActivatePursuitObject(&coin);
    screen->RemoveActivatePursuitObject(&coin);
    EXPECT_EQ(screen->ActivatePursuitObjectList.size(), 1u) << "no pull skill: the entry stays";
    auto& pull = coin.AddComponent<MagnittoSkillLogic>();
    // The skill is present but idle, and the entry still stays. The running flag decides, not the
    // mere presence of the component.
    pull.isPursuitActivate = false;
    screen->RemoveActivatePursuitObject(&coin);
    EXPECT_EQ(screen->ActivatePursuitObjectList.size(), 1u);
    pull.isPursuitActivate = true;
    screen->RemoveActivatePursuitObject(&coin);
    EXPECT_TRUE(screen->ActivatePursuitObjectList.empty());
}

// ---- the scroll ------------------------------------------------------------------------

struct ScrollCase {
    const char* name;
    // Written into the level document before the scroll starts; it selects the scroll rule under
    // test.
    const char* levelType;
    float startY; ///< container's local y before the landing
    Vec3 planet;  ///< planet's level-file position
    const char* tag;
    // Without withPlayer the scroll receives a null player. The other two flags are passed on
    // unchanged.
    bool withPlayer, isRespawn, isStartAppear;
    // Only x and y are compared. An entry equal to the start position means that the scroll has to
    // leave the field alone.
    Vec3 expected; ///< container after the scroll
};
// Test names and failure messages show the case by its name.
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

// Each case runs as a test of its own with a newly built scene, so a scroll cannot leak into the
// next case.
class ScrollTable : public PlayFixture, public ::testing::WithParamInterface<ScrollCase> {};

// In "Level" and "CheckPointLevel" the target is -(planet y + 250) and x stays 0: a planet at 1000
// gives -1250. A planet at 862 would give -1112, which lies back down from -1250, so the field
// stays; a respawn may go back, and 286 gives -536. "OpenSpaceLevel" centres on both axes, so
// (200, 900) gives (-200, -900), and its home planet adds the 250 in y.
TEST_P(ScrollTable, EndsWhereTheLevelTypeSays) {
    const ScrollCase& c = GetParam();
    SetLevelType(c.levelType);
    moveCnt->transform().localPosition = {0, c.startY, 0};
    auto& player = Entity::Create(LevelTags::kPlayerName, moveCnt);
    moveField->StartMoveField(c.planet, c.tag, c.withPlayer ? &player : nullptr, c.isRespawn, c.isStartAppear);
    RunFor(0.35f);
    // Halfway through the 0.7 s the field must still be moving. Cases that end where they began
    // are left out, because no scroll is expected in them.
    if (!(c.expected == Vec3{0, c.startY, 0})) {
        EXPECT_TRUE(moveField->isGameFieldMove) << "a scroll lasts 0.7 s";
    }
    // Brings the total to 0.85 s, safely past the end of the scroll.
    RunFor(0.5f);
    EXPECT_FALSE(moveField->isGameFieldMove);
    Vec3 p = moveCnt->transform().localPosition;
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.name;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Play, ScrollTable,
    ::testing::Values(
        ScrollCase{"up", "Level", -576, {120, 1000, 0}, "Planet", true, false, false, {0, -1250, 0}},
        ScrollCase{"lower planet stays", "Level", -1250, {0, 862, 0}, "Planet", true, false, false, {0, -1250, 0}},
        ScrollCase{
            "respawn scrolls down", "Level", -1250, {0, 286, 0}, "StartPlanet", false, true, false, {0, -536, 0}},
        ScrollCase{
            "checkpoint like level", "CheckPointLevel", -576, {0, 862, 0}, "Planet", true, false, false, {0, -1112, 0}},
        ScrollCase{
            "open centres", "OpenSpaceLevel", -576, {200, 900, 0}, "Planet", true, false, false, {-200, -900, 0}},
        ScrollCase{
            "open home", "OpenSpaceLevel", -576, {200, 900, 0}, "HomePlanet", true, false, false, {-200, -1150, 0}},
        ScrollCase{
            "open appearance", "OpenSpaceLevel", -576, {200, 900, 0}, "StartPlanet", true, false, true, {0, -576, 0}},
        ScrollCase{
            "open respawn call", "OpenSpaceLevel", -576, {200, 900, 0}, "Planet", false, true, false, {0, -576, 0}},
        ScrollCase{"chest reward", "ChestReward", -576, {0, 2000, 0}, "Planet", true, false, false, {0, -576, 0}}),
    [](const ::testing::TestParamInfo<ScrollCase>& param) {
        // googletest accepts only letters, digits and underscores in parameter names, so "open
        // home" becomes "open_home". The names also have to stay unique.
        std::string n = param.param.name;
        for (auto& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(PlayFixture, ScrollCalledAgainRestartsFromWhereTheFieldIs) {
    moveCnt->transform().localPosition = {0, -576, 0};
    // The container itself is passed as the player, since this test creates no player entity.
    moveField->StartMoveField({0, 1000, 0}, "Planet", moveCnt, false, false);
    RunFor(0.35f);
    float mid = moveCnt->transform().localPosition.y;
    EXPECT_LT(mid, -576.f);
    EXPECT_GT(mid, -1250.f);
    moveField->StartMoveField({0, 1500, 0}, "Planet", moveCnt, false, false);
    // Compared exactly: the second scroll has to begin at the height reached so far, neither at
    // -576 nor at the first target.
    EXPECT_EQ(moveField->startPosition.y, mid);
    // If the time of the first scroll were carried over, this one would end after 0.35 s. Still
    // moving at 0.6 s proves a full restart, and 0.2 s more takes it past 0.7 s to -(1500 + 250) =
    // -1750.
    RunFor(0.6f);
    EXPECT_TRUE(moveField->isGameFieldMove) << "the restarted scroll takes its full 0.7 s";
    RunFor(0.2f);
    EXPECT_NEAR(moveCnt->transform().localPosition.y, -1750.f, 1e-3f);
}

// ---- the launch ----------------------------------------------------------------------------

TEST_F(PlayFixture, FlightTargetFollowsThePlayersFacing) {
    auto& player = MakePlanetWithPlayer(862, 0);
    auto& planet = *player.parent();
    // Upright on top: a = 91, so far to the left and almost straight up.
    Vec3 up = gameLogic->CalculateMoveToPoint(planet, player);
    // The horizontal distance is fixed at 100000 and the height follows from the tangent. For 91
    // degrees the tangent is about -57.29, so -100000 gives a height near 5.73 million.
    EXPECT_EQ(up.x, -100000.f);
    EXPECT_GT(up.y, 5.0e6f);
    // Hanging below: z 180, a = 271, far to the right and almost straight down.
    player.transform().localRotationZ = 180;
    Vec3 down = gameLogic->CalculateMoveToPoint(planet, player);
    // 271 degrees has the same tangent as 91, so the opposite sign of x alone turns the flight
    // downwards.
    EXPECT_EQ(down.x, 100000.f);
    EXPECT_LT(down.y, -5.0e6f);
    EXPECT_EQ(GameLogic::GetMoveVector({0, 0, 0}, up), "MoveUp");
    EXPECT_EQ(GameLogic::GetMoveVector({0, 0, 0}, down), "MoveDown");
    // The direction name depends on the heights: equal heights give an empty string even though x
    // differs.
    EXPECT_EQ(GameLogic::GetMoveVector({0, 5, 0}, {9, 5, 0}), "");
}

TEST_F(PlayFixture, FromABorderTileThePlayerTurnsAndLeavesAt45Degrees) {
    struct Case {
        const std::string& tag;
        // z is the player's angle before the call and expectZ the one after it: 270 turns to 315
        // on the left border and 90 to 45 on the right. expectD is the x of the flight target.
        float z, localX, expectZ, expectD;
    };
    for (const Case& c :
         {Case{FieldTags::kLeftBorder, 270, -340, 315, 100000}, Case{FieldTags::kRightBorder, 90, 340, 45, -100000}}) {
        auto& tile = Entity::Create(c.tag + "1", moveCnt);
        tile.SetTag(c.tag);
        auto& player = Entity::Create(LevelTags::kPlayerName, moveCnt);
        player.transform().localPosition = {c.localX, 500, 0};
        player.transform().localRotationZ = c.z;
        // On a border this call also turns the player, besides returning the target, so the new
        // angle is read after it.
        Vec3 t = gameLogic->CalculateMoveToPoint(tile, player);
        EXPECT_FLOAT_EQ(player.transform().localRotationZ, c.expectZ) << c.tag;
        // The target x is absolute, while the run is measured from the player. On the left border
        // it is 100000 + 340 = 100340, which puts the target y near 100840.
        EXPECT_EQ(t.x, c.expectD) << c.tag;
        // 45 degrees up: the rise equals the run from the player's own place.
        EXPECT_NEAR((t.y - 500.f) / std::fabs(t.x - c.localX), 1.0, 1e-4) << c.tag;
    }
}

TEST_F(PlayFixture, TapLaunchesThePlayerUnderTheFieldContainer) {
    auto& player = MakePlanetWithPlayer(862, 0);
    auto* pgl = player.GetComponent<PlayerGameLogic>();
    // Marks the player as landed, which the helper leaves out; the launch is expected to clear it
    // again.
    pgl->isPlayerOnObject = true;
    pgl->trajectoryLogic->ActivateTrajectory(true);
    Vec3 world = player.transform().position();

    gameLogic->ClickOnField();
    EXPECT_TRUE(pgl->isPlayerMove);
    EXPECT_FALSE(pgl->isPlayerOnObject);
    EXPECT_EQ(player.parent(), moveCnt);
    // The launch changes the parent from the planet to the container. The world position has to
    // survive that, or the player would jump at take-off.
    EXPECT_NEAR(player.transform().position().x, world.x, 1e-3f);
    EXPECT_NEAR(player.transform().position().y, world.y, 1e-3f);
    EXPECT_EQ(pgl->MoveVector, "MoveUp");
    EXPECT_EQ(pgl->EndPosition.x, -100000.f);
    EXPECT_FALSE(pgl->trajectoryLogic->_trajectoryObj->isActive()) << "the aim line hides at the launch";

    // A second tap while flying changes nothing.
    Vec3 end = pgl->EndPosition;
    // Facing down, a newly computed target would have x 100000 instead of -100000, so a second tap
    // that was not ignored would change EndPosition.
    player.transform().localRotationZ = 180;
    gameLogic->ClickOnField();
    EXPECT_EQ(pgl->EndPosition, end);
}

TEST_F(PlayFixture, TapInTheFrameOfASpaceKeyPressIsIgnored) {
    auto& player = MakePlanetWithPlayer(862, 0);
    auto* pgl = player.GetComponent<PlayerGameLogic>();
    pgl->isPlayerOnObject = true;
    // The press and the tap fall into the same frame, and in that case the tap must not launch.
    engine::Input::SetSpaceKey(true);
    gameLogic->ClickOnField();
    EXPECT_FALSE(pgl->isPlayerMove);
    Frames(1); // the key is still held, but it went down a frame ago
    gameLogic->ClickOnField();
    EXPECT_TRUE(pgl->isPlayerMove);
    // Input state is global, so the key is released here instead of staying held for later tests.
    engine::Input::SetSpaceKey(false);
}

// A tap with no player to launch (none yet, or one still appearing with nothing under it)
// leaves the field where it is and the save as it was.
TEST_F(PlayFixture, TapWithoutPlayerDoesNothing) {
    for (const bool appearing : {false, true}) {
        SCOPED_TRACE(appearing ? "a player still appearing" : "no player");
        // Both rounds start from fresh game data for level 1, so the comparison of the save does
        // not depend on the round before.
        UserDataManager::InitializeGameUserData(1);
        auto& row = Entity::Create("Planet2Cnt", moveCnt);
        row.transform().localPosition = {0, 862, 0};
        Entity* player = nullptr;
        if (appearing) {
            player = &Entity::Create(LevelTags::kPlayerName, moveCnt);
            player->SetTag(FieldTags::kPlayerCaught);
            // This player is marked as appearing and has no currentGameObj, so there is no body
            // for it to take off from.
            player->AddComponent<PlayerGameLogic>().isPlayerAppear = true;
            player->transform().localPosition = {0, 1012, 0};
        }
        Frames(1);
        // A full copy of the save, taken after one frame has passed, so that changes made while
        // the new entities settle are not blamed on the tap.
        const engine::Json saveBefore = UserDataManager::UserData;
        const Vec3 fieldBefore = moveCnt->transform().localPosition;
        // The child count reveals an object that the tap would add to the field or take from it.
        const std::size_t objectsBefore = moveCnt->children().size();

        gameLogic->ClickOnField();
        Frames(1);
        EXPECT_EQ(UserDataManager::UserData, saveBefore);
        EXPECT_FALSE(moveField->isGameFieldMove) << "no scroll starts";
        EXPECT_FLOAT_EQ(moveCnt->transform().localPosition.y, fieldBefore.y);
        EXPECT_EQ(moveCnt->children().size(), objectsBefore);
        if (player) {
            EXPECT_FALSE(player->GetComponent<PlayerGameLogic>()->isPlayerMove) << "it is not launched";
            Entity::Destroy(player);
        }
        Entity::Destroy(&row);
        // One frame passes after the destruction, so the next round takes its counts without this
        // round's row and player.
        Frames(1);
    }
}

// ---- the aim line --------------------------------------------------------------------------

TEST_F(PlayFixture, AimLineHasFiftyPointsAlongTheFlightAndTiltsOnBorders) {
    auto& player = MakePlanetWithPlayer(862, 0);
    auto* tl = player.GetComponent<TrajectoryLogic>();
    tl->ActivateTrajectory(true);
    tl->GenerateTrajectory();
    auto* lr = tl->_lineRenderer.get();
    ASSERT_EQ(lr->positionCount(), 50);
    // Point k belongs to the time (k - 1) * 0.1 s and the first point is held at 0, so points 0
    // and 1 coincide. The last one, 49, gives 4.8 s.
    EXPECT_EQ(lr->points[0], lr->points[1]);
    EXPECT_EQ(lr->points[0], (engine::Vec2{0, 0}));
    // Last point at 4.8 s of flight at the player's speed, nearly straight up.
    const float len = 4.8f * static_cast<float>(player.GetComponent<PlayerGameLogic>()->multiplySpeed);
    EXPECT_NEAR(lr->points[49].Length(), len, len * 1e-3f);
    EXPECT_GT(lr->points[49].y, 0.99f * len);

    tl->SetBorderTrajectory(FieldTags::kLeftBorder);
    EXPECT_FLOAT_EQ(tl->_trajectoryObj->transform().localRotationZ, 35.f);
    tl->SetBorderTrajectory(FieldTags::kRightBorder);
    EXPECT_FLOAT_EQ(tl->_trajectoryObj->transform().localRotationZ, -35.f);
    // A tag that is no border leaves the last tilt of -35 in place. The return to 0 below is
    // therefore the work of ActivateTrajectory.
    tl->SetBorderTrajectory("Planet");
    EXPECT_FLOAT_EQ(tl->_trajectoryObj->transform().localRotationZ, -35.f);
    // Switched off by hand to show that activating the line turns the image on again.
    tl->_trajectoryImg->SetEnabled(false);
    tl->ActivateTrajectory(true);
    EXPECT_FLOAT_EQ(tl->_trajectoryObj->transform().localRotationZ, 0.f);
    EXPECT_TRUE(tl->_trajectoryImg->enabled());
}

TEST_F(PlayFixture, AimLineSubtractsHalfTheForceTimesTSquared) {
    // A downward force of the gravity setting bends the line upwards from the straight flight,
    // whatever the body's mass.
    auto& player = MakePlanetWithPlayer(862, 0);
    auto* pgl = player.GetComponent<PlayerGameLogic>();
    auto& rb = player.AddComponent<engine::Body>();
    // With a mass other than 1, a calculation that divided the force by the mass would give a
    // quarter of the expected bend and fail.
    rb.mass = 4.f;
    auto& force = player.AddComponent<engine::SteadyForce>();
    // The body and the force are added after the helper has built the player, so their links are
    // filled by hand.
    pgl->_rigidbody2D = &rb;
    pgl->_constantForce2D = &force;
    auto* tl = player.GetComponent<TrajectoryLogic>();
    tl->ActivateTrajectory(true);
    tl->GenerateTrajectory();
    // This has to be a copy, because the next GenerateTrajectory call writes the same line again.
    // The bent points can be a reference, as nothing regenerates them afterwards.
    const std::vector<engine::Vec2> straight = tl->_lineRenderer->points;
    force.force = {30.f, -2000.f};
    tl->GenerateTrajectory();
    const auto& bent = tl->_lineRenderer->points;
    for (int k : {2, 10, 49}) {
        // For k = 49 the time is 4.8 s, so the force (30, -2000) shifts the point by -30 * 23.04 /
        // 2 = -345.6 in x and by +23040 in y. For k = 2 the time is 0.1 s and the shift is just
        // -0.15 and +10.
        const float t = static_cast<float>(k - 1) * 0.1f;
        const engine::Vec2 d = bent[static_cast<std::size_t>(k)] - straight[static_cast<std::size_t>(k)];
        EXPECT_NEAR(d.x, -30.f * t * t * 0.5f, 0.05f) << k;
        EXPECT_NEAR(d.y, 2000.f * t * t * 0.5f, 0.5f) << k;
    }
}

TEST_F(PlayFixture, AimLineTurnsWithTheSpinningPlanetEveryPhysicsStep) {
    auto& player = MakePlanetWithPlayer(862, 0);
    auto& planet = *player.parent();
    auto* tl = player.GetComponent<TrajectoryLogic>();
    tl->ActivateTrajectory(true);
    // Gives the end of the line in world space relative to the player. Turning the planet also
    // carries the player along its rim, and the subtraction leaves the direction alone.
    auto worldEnd = [&] {
        return tl->_trajectoryObj->transform().TransformPoint(tl->_lineRenderer->points[49]) -
               player.transform().position().xy();
    };
    // GenerateTrajectory is not called in this test; stepping frames has to be enough to refresh
    // the line.
    Frames(2);
    engine::Vec2 before = worldEnd();
    planet.transform().localRotationZ = 90; // the player now faces left
    Frames(2);
    engine::Vec2 after = worldEnd();
    // Compares directions rather than exact points: first the upward part outweighs the sideways
    // part, then the leftward part outweighs the vertical one.
    EXPECT_GT(before.y, std::fabs(before.x));
    EXPECT_LT(after.x, -std::fabs(after.y)) << "the line follows the player's new facing";
}

// ---- the key pointer -----------------------------------------------------------------------

TEST_F(PlayFixture, KeyPointerHidesNearOrVisibleKeysAndGoesWithTheKey) {
    auto& pointer = TargetPointerLogic::Create(*cam);
    auto& key = Entity::Create("Key1Obj", moveCnt);
    // The key's extent counts towards whether it is on screen, so it gets a real size here and
    // loses it in the second part.
    key.transform().sizeOffset = {60, 60};
    key.AddComponent<KeyObjectLogic>().keyId = "k";
    pointer.InitTargetPointObj(&key);
    const engine::Vec2 centre = engine::Viewport::ViewportToWorld({0.5f, 0.5f});

    // Far above the screen: shown, pulled in from the top edge, arrow pointing up.
    key.transform().SetPosition({centre.x, centre.y + 5000, 0});
    Frames(3);
    EXPECT_FALSE(key.GetComponent<KeyObjectLogic>()->keyObjectOnVisible);
    EXPECT_TRUE(pointer.IsPointerShown());
    const engine::Vec2 top = engine::Viewport::ViewportToWorld({0.5f, 1.f});
    // The pointer stops at 80 percent of the way from the centre to the edge: an edge 500 above
    // the centre puts it 400 above.
    EXPECT_NEAR(pointer.transform().position().y, centre.y + (top.y - centre.y) * 0.8f, 0.5f);
    EXPECT_NEAR(pointer.arrow->transform().rotationZ(), 0.f, 0.5f);

    // Off screen but within 160 units of the pointer (which sits near the upper-right
    // corner for a key beyond it): hidden all the same.
    key.transform().SetPosition({centre.x + 5000, centre.y + 5000, 0});
    Frames(2);
    EXPECT_TRUE(pointer.IsPointerShown());
    // With no extent, the key cannot reach back into view from just beyond the edge, so the next
    // step can place it off screen yet close to the pointer.
    key.transform().sizeOffset = {0, 0};
    Vec3 at = pointer.transform().position();
    // 130 is inside the hiding distance of 160. The offset starts from the place where the pointer
    // has settled in the corner.
    key.transform().SetPosition({at.x + 130, at.y, 0});
    Frames(2);
    // Stops here if the key were visible, because the pointer would then be hidden for that reason
    // and the distance rule would go untested.
    ASSERT_FALSE(key.GetComponent<KeyObjectLogic>()->keyObjectOnVisible);
    EXPECT_FALSE(pointer.IsPointerShown());

    // Scrolled into view: hidden from the next physics step on.
    key.transform().SetPosition({centre.x, centre.y, 0});
    Frames(2);
    EXPECT_TRUE(key.GetComponent<KeyObjectLogic>()->keyObjectOnVisible);
    EXPECT_FALSE(pointer.IsPointerShown());

    Entity::Destroy(&key);
    Frames(3);
    // Once its key is gone the pointer deactivates itself but is not destroyed, so the reference
    // can still be used here.
    EXPECT_FALSE(pointer.entity().isActive());
}

// ---- coins ---------------------------------------------------------------------------------

struct CoinWorld : PlayFixture {
    Entity& Group(const engine::Json& row, const engine::Json& entry) {
        auto& g = Entity::Create("group", moveCnt);
        // Initialising replaces the working name: the entry's tag, the "2" and "Cnt" form a name
        // such as "CoinsField2Cnt". It also takes the tag, place and angle from the entry.
        g.AddComponent<CoinsCntLogic>().InitCntParam(row, entry, "", "2", nullptr);
        return g;
    }
    CoinObjLogic& Coin(Entity& group, Vec3 pos, const std::string& tag, int index, float angle) {
        auto& c = Entity::Create("coin", &group);
        // The image goes on before the coin is initialised, because an added coin gets its reddish
        // colour there.
        c.AddComponent<engine::Image>();
        auto& logic = c.AddComponent<CoinObjLogic>();
        logic.InitCoinObjParam(pos, tag, "2", index, angle);
        return logic;
    }
};

TEST_F(CoinWorld, GroupPlacementTurnAndAsteroidLift) {
    engine::Json planetRow{{"tag", "Planet"}};
    // An odd height makes the rounding visible: half of 301 is lifted as 150, not 150.5.
    engine::Json asteroidRow{{"tag", "Asteroid"}, {"height_field", 301}};
    engine::Json fieldEntry{{"tag", "CoinsField"}, {"anchor_pos", {{"x", 10}, {"y", 20}}}, {"angle", 30}};
    engine::Json lineEntry{{"tag", "CoinsLine"}, {"anchor_pos", {{"x", 10}, {"y", 20}}}, {"angle", 30}};

    auto& f = Group(planetRow, fieldEntry);
    auto* fl = f.GetComponent<CoinsCntLogic>();
    EXPECT_EQ(f.name(), "CoinsField2Cnt");
    EXPECT_EQ(f.tag(), "CoinsField");
    EXPECT_FLOAT_EQ(f.transform().localRotationZ, 30.f);
    // Coins receive the opposite of the group's angle, so 30 from the group and -30 from the coin
    // add up to an upright 0.
    EXPECT_FLOAT_EQ(fl->_coinAngle, -30.f);
    auto& coin = Coin(f, {40, 0, 0}, FieldTags::kCoin, 1, fl->_coinAngle);
    EXPECT_NEAR(coin.transform().rotationZ(), 0.f, 1e-4f) << "coins of a turned field stay upright";

    auto& l = Group(asteroidRow, lineEntry);
    EXPECT_FLOAT_EQ(l.transform().localRotationZ, 0.f) << "only a coin field turns";
    EXPECT_EQ(l.transform().localPosition, (Vec3{10, 20 + 150, 0})) << "lifted by floor(301 / 2)";
}

TEST_F(CoinWorld, TwinStaysHiddenUntilItsPairSplits) {
    auto& g = Group({{"tag", "Planet"}}, {{"tag", "CoinsLine"}, {"anchor_pos", {{"x", 0}, {"y", 0}}}});
    auto* gl = g.GetComponent<CoinsCntLogic>();
    std::vector<Entity*> coins, twins;
    // Coin and twin of a pair share the place and the index, with the pairs at 0, 50 and 100. A
    // twin is inactive from its creation.
    for (int k = 0; k < 3; ++k) {
        coins.push_back(&Coin(g, {k * 50.f, 0, 0}, FieldTags::kCoin, k, 0).entity());
        twins.push_back(&Coin(g, {k * 50.f, 0, 0}, LevelTags::kAddedCoin, k, 0).entity());
    }
    EXPECT_EQ(coins[0]->name(), "Coin2_0");
    EXPECT_EQ(twins[2]->name(), "AddedCoin2_2");
    EXPECT_EQ(twins[0]->GetComponent<engine::Image>()->color, (engine::Color{1, 0.65f, 0.65f, 1}));
    for (auto* t : twins) EXPECT_FALSE(t->isActive());
    // Both lists are filled in the same order, because entry k of one is split from entry k of the
    // other.
    gl->SetCoinsObjList(coins);
    gl->SetAdditionCoinsObjList(twins);

    gl->ActivateAdditionCoinsObj();
    // At 0.1 s the first pair has started and the second has not, which shows that the pairs split
    // one after another.
    RunFor(0.1f); // first pair after 0.07 s
    EXPECT_TRUE(twins[0]->isActive());
    EXPECT_FALSE(twins[1]->isActive());
    RunFor(1.5f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(twins[k]->isActive());
        // The coin moves 18 to the left and its twin 18 to the right, so the middle pair at 50
        // ends at 32 and 68.
        EXPECT_EQ(coins[k]->transform().localPosition, (Vec3{k * 50.f - 18, 0, 0}));
        EXPECT_EQ(twins[k]->transform().localPosition, (Vec3{k * 50.f + 18, 0, 0}));
    }
    // A second split with matching lists makes no new twins; the pairs part 18 further.
    gl->ActivateAdditionCoinsObj();
    RunFor(1.5f);
    EXPECT_EQ(gl->addedCoinsObjList.size(), 3u);
    // Three coins and three twins; newly created twins would raise the count above 6.
    EXPECT_EQ(g.transform().childCount(), 6);
    // The second split starts from where the coins are now: the middle coin goes from 50 to 32 and
    // then to 14.
    EXPECT_EQ(coins[1]->transform().localPosition, (Vec3{50 - 36, 0, 0}));
    EXPECT_EQ(twins[1]->transform().localPosition, (Vec3{50 + 36, 0, 0}));
}

TEST_F(CoinWorld, CircleSplitOutwardsOrAlongTheCircle) {
    for (int order : {1, 2}) {
        auto& g = Group({{"tag", "Planet"}}, {{"tag", "CoinsCircle"}, {"anchor_pos", {{"x", 0}, {"y", 0}}}});
        auto* gl = g.GetComponent<CoinsCntLogic>();
        // The circle values are set directly on the component, because the entry used here carries
        // none of them.
        gl->_coinsCircleOrder = order;
        gl->_radiusCircle = 100;
        gl->_deltaAngle = 90;
        // (0, 100) lies on the circle of radius 100 at 90 degrees, counted from the x axis. The
        // expected angles below are measured from there.
        auto& coin = Coin(g, {0, 100, 0}, FieldTags::kCoin, 1, 0);
        auto& twin = Coin(g, {0, 100, 0}, LevelTags::kAddedCoin, 1, 0);
        gl->SetCoinsObjList({&coin.entity()});
        gl->SetAdditionCoinsObjList({&twin.entity()});
        gl->ActivateAdditionCoinsObj();
        RunFor(1.5f);
        // Radius and angle separate the two ways of splitting: outwards changes the radius alone,
        // along the circle changes the angle alone.
        auto polar = [](Vec3 p) { return std::make_pair(std::hypot(p.x, p.y), engine::MathUtil::Atan2Deg(p.y, p.x)); };
        auto [cr, ca] = polar(coin.transform().localPosition);
        auto [tr, ta] = polar(twin.transform().localPosition);
        if (order == 1) {
            EXPECT_NEAR(cr, 100, 1e-3);
            EXPECT_NEAR(ca, 90, 1e-3);
            EXPECT_NEAR(tr, 140, 1e-3) << "one circle: the twin steps 40 outwards";
            EXPECT_NEAR(ta, 90, 1e-3);
        } else {
            EXPECT_NEAR(cr, 100, 1e-3);
            EXPECT_NEAR(tr, 100, 1e-3);
            EXPECT_NEAR(ca, 82.5, 1e-3) << "several circles: 7.5 degrees each way";
            EXPECT_NEAR(ta, 97.5, 1e-3);
        }
        // The group goes away before the next order is tried, and the frame after it gives the
        // removal time to take effect.
        Entity::Destroy(&g);
        Frames(1);
    }
}

} // namespace
