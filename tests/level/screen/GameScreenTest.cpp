/*
 * Runs the level screen through its life outside the end of a try: start, lookup, exit questions,
 * leaving, tutorial stages and small HUD effects. The tests call the screen's handlers directly,
 * step time for fades and delays, and then read the scene, the pause state or the saved data.
 * Start with false as its second argument shows the level from its first frames, while the field
 * is still locked; the tests that act on a playable field use the default. Saved data and hooks
 * that affect the start must be set before it.
 */
#include "level/screen/GameScreen.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/save/SaveJson.hpp"
#include "core/startup/CoreHooks.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/startup/ScreenNames.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/format/LevelTags.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Entity;
using leveltest::LevelSceneFixture;

class GameScreenFixture : public LevelSceneFixture {
protected:
    /// Lets a dialog finish fading in or out.
    void Fade() { RunFor(0.4f, kStep); }
    // Counts the recorded switches to one scene by their text, so the name must match the one
    // passed to FadeToScene.
    int Switches(const std::string& scene) const { return Count("FadeToScene(" + scene + ")"); }
};

TEST_F(GameScreenFixture, SceneStartsWithHudShownAndTheWaitingDialogsHidden) {
    Start(1, false);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->GameUI->isActive());
    // Each object must exist and yet be inactive; a null reference ends the test before it is
    // used.
    for (Entity* o : {screen->GameComplete.get(), screen->LevelStartDialogObj.get(), screen->GameSceneUIPanelCnt.get(),
                      screen->LockBtnObj.get()}) {
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(o->isActive()) << o->name();
    }
    EXPECT_FALSE(screen->GameFieldUnlock) << "locked until the player has appeared";
    RunFor(3.5f, kStep);
    EXPECT_TRUE(screen->GameFieldUnlock);
}

// The screen and the field builder are asked for many times a frame; what answers must still
// follow the tree the way a search of it would.
TEST_F(GameScreenFixture, TheScreenAndTheFieldAreFoundWhileReachableOnly) {
    Start(1, false);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(GameScreen::Get(), screen);
    EXPECT_EQ(CreateGameField::Get(), field);

    // The entity is taken while the lookup still works and is kept, since the lookup returns null
    // as soon as the name or tag is wrong.
    Entity& root = screen->entity();
    root.SetTag("SelectorScreen");
    EXPECT_EQ(GameScreen::Get(), nullptr) << "another screen's tag";
    // The right tag is put back before the name is changed, so each null answer has a single
    // cause. The same pattern is used for the field below.
    root.SetTag(ScreenNames::kGameScreenTag);
    root.SetName("NotTheCamera");
    EXPECT_EQ(GameScreen::Get(), nullptr) << "not the screen root";
    root.SetName(ScreenNames::kScreenRootName);
    EXPECT_EQ(GameScreen::Get(), screen);

    Entity& move = field->entity();
    Entity* holder = move.parent();
    ASSERT_NE(holder, nullptr);
    // The field's own entity stays active here; hiding its parent alone must be enough to make it
    // unreachable.
    holder->SetActive(false);
    EXPECT_EQ(CreateGameField::Get(), nullptr) << "a parent hidden";
    holder->SetActive(true);
    move.SetName("Elsewhere");
    EXPECT_EQ(CreateGameField::Get(), nullptr) << "renamed";
    move.SetName(LevelTags::kMoveContainerName);
    EXPECT_EQ(CreateGameField::Get(), field);

    // Destroying takes effect over the next frames, but the lookup has to answer null at once,
    // while the entity still exists.
    Entity::Destroy(holder);
    EXPECT_EQ(CreateGameField::Get(), nullptr) << "a parent on its way out";
    Entity::Destroy(&root);
    EXPECT_EQ(GameScreen::Get(), nullptr) << "on its way out";
    // Now the entities are really gone, and a remembered pointer must not be handed out either.
    Frames(2, kStep);
    EXPECT_EQ(GameScreen::Get(), nullptr);
    EXPECT_EQ(CreateGameField::Get(), nullptr);
}

TEST_F(GameScreenFixture, BackKeyAsksWithTheFieldPausedAndNoResumes) {
    Start();
    screen->GameScreenOpenLevelExitDialog();
    ASSERT_TRUE(Info()->IsShown());
    EXPECT_EQ(Info()->curDialogType, InfoDialog::ExitLevelDialog);
    EXPECT_TRUE(Paused());
    // Lets the dialog finish fading in before its button is pressed; the second wait lets it fade
    // out before it is checked as closed.
    Fade();
    Info()->NoBtnClickHandler();
    Fade();
    EXPECT_FALSE(Info()->IsShown());
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(screen->GameFieldUnlock);
}

// The blocking states are tried one at a time, and each is lifted before the next is set, so that
// a refusal can be put down to that state alone.
TEST_F(GameScreenFixture, BackKeyIsIgnoredWhileFlyingLockedOrAsking) {
    Start();
    auto* pgl = Player()->GetComponent<PlayerGameLogic>();
    pgl->isPlayerMove = true;
    screen->GameScreenOpenLevelExitDialog();
    EXPECT_FALSE(Info()->IsShown()) << "in flight";
    // The button of the scene asks even in flight, and leaves the field running.
    screen->ShowOpenLevelExitDialogClickHandler();
    EXPECT_TRUE(Info()->IsShown());
    EXPECT_FALSE(Paused());
    Fade();
    Info()->CloseInfoDialog();
    Fade();
    pgl->isPlayerMove = false;

    // The lock comes after the flight flag is cleared, otherwise the flight would still be what
    // refuses the question.
    screen->LockGameFieldBtn(nullptr);
    screen->GameScreenOpenLevelExitDialog();
    EXPECT_FALSE(Info()->IsShown()) << "while locked";
    screen->UnlockGameFieldBtn(nullptr);
    TutorialFlags::isTutorialActive = true;
    screen->GameScreenOpenLevelExitDialog();
    EXPECT_FALSE(Info()->IsShown()) << "while a tutorial stage runs";
    TutorialFlags::isTutorialActive = false;
}

// "No" on the exit-game question must start the field it stopped; with the pause panel open
// the question neither stops nor starts it.
TEST_F(GameScreenFixture, ExitGameQuestionRestartsTheFieldItStopped) {
    Start();
    screen->GameScreenOpenGameExitDialog();
    ASSERT_TRUE(Info()->IsShown());
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(screen->GameFieldUnlock);
    Fade();
    Info()->NoBtnClickHandler();
    Fade();
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(screen->GameFieldUnlock);

    // Second half: the panel has already paused the field, so answering "No" must leave that pause
    // alone.
    Pause()->PauseBtnClickHandler();
    RunFor(0.4f, kStep);
    ASSERT_TRUE(Pause()->isPanelOpen);
    // Opened on the dialog itself, not through the screen's method as above, so the question is
    // asked over a pause it did not make.
    Info()->OpenInfoDialog(InfoDialog::ExitGameDialog, -1);
    Fade();
    Info()->NoBtnClickHandler();
    Fade();
    EXPECT_TRUE(Paused()) << "the open pause panel keeps the field paused";
}

// One way out of the level: the coins collected, map or restart, and the seconds until the scene
// switches.
struct LeaveCase {
    const char* label;
    int coins;
    bool restart;
    float delay;
};
// Test names and failure messages show the case by its name.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.label; }
class Leaving : public GameScreenFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, WaitsTheSceneDelayOrTheCoinsDelayAndLeavesOnce) {
    const LeaveCase c = GetParam();
    Start();
    // Has to be set before leaving starts, because the delay depends on it.
    screen->CoinsCollectInLevelCount = c.coins;
    const std::string scene = c.restart ? "game" : "selector";
    if (c.restart) screen->RestartThisLevel();
    else screen->GotoSelector();
    EXPECT_TRUE(screen->LockBtnObj->isActive()) << "taps are blocked from the start";
    // A second way out while the first runs does nothing.
    screen->GotoSelector();
    screen->RestartThisLevel();
    // With map_coins and its 0.7 s there is no switch at 0.65 s and one at 0.75 s.
    RunFor(c.delay - 0.05f, kStep);
    EXPECT_EQ(Switches(scene), 0);
    RunFor(0.1f, kStep);
    EXPECT_EQ(Switches(scene), 1);
    // The sum over both scenes also catches a switch to the other scene, which the count for the
    // expected scene would miss.
    EXPECT_EQ(Switches("selector") + Switches("game"), 1);
    RunFor(1.f, kStep);
    EXPECT_EQ(Switches("selector") + Switches("game"), 1);
    // The refused second call must not leave its mark in the save either: the restart flag has to
    // match the first way out.
    const auto& cur = UserDataManager::UserData["selectorsData"]["currentLevel"];
    EXPECT_EQ(SaveJson::Bool(cur["isRestart"]), c.restart);
}

// One coin and two coins wait the same 0.7 s, so the delay depends on having coins, not on their
// number.
INSTANTIATE_TEST_SUITE_P(Level, Leaving,
                         ::testing::Values(LeaveCase{"map_no_coins", 0, false, 0.3f},
                                           LeaveCase{"map_coins", 2, false, 0.7f},
                                           LeaveCase{"restart_no_coins", 0, true, 0.3f},
                                           LeaveCase{"restart_coins", 1, true, 0.7f}),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(GameScreenFixture, RestartRecordsTheRestartOfTheSameLevel) {
    Start(2);
    // Set before the restart to show that it is carried over. The comparison below covers the
    // whole object, so a lost or an added field fails it.
    UserDataManager::UserData["selectorsData"]["currentLevel"]["selBtnIndex"] = 3;
    screen->RestartThisLevel();
    RunFor(0.5f, kStep);
    const auto& cur = UserDataManager::UserData["selectorsData"]["currentLevel"];
    EXPECT_EQ(cur,
              (engine::Json{{"lvlTag", "Level"}, {"isRestart", true}, {"passthroughIndex", 2}, {"selBtnIndex", 3}}));
}

TEST_F(GameScreenFixture, LeavingResetsTheSkin) {
    Start();
    UserDataManager::SetNewSkinIndex(3);
    screen->FadeOut();
    EXPECT_EQ(UserDataManager::GetCurrentSkinIndex(), 0);
}

// The saved tutorial state a level starts with and the stage it should open.
struct StageCase {
    const char* label;
    int level;
    bool firstStart;
    bool helloDone;
    int expectedStage; ///< -1: none
};
// Test names and failure messages show the case by its name.
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.label; }
class FirstFrameStages : public GameScreenFixture, public ::testing::WithParamInterface<StageCase> {};

TEST_P(FirstFrameStages, StartTheLevelsFirstTutorialStage) {
    const StageCase c = GetParam();
    std::vector<int> started;
    // Must be in place before Start, since the stage is requested within the first frames.
    // Returning true reports the stage as started.
    CoreHooks::Get().startTutorialStage = [&](int stage, bool init) {
        EXPECT_TRUE(init);
        started.push_back(stage);
        return true;
    };
    UserDataManager::UserData["tutorialData"]["isFirstStart"] = c.firstStart;
    UserDataManager::UserData["tutorialData"]["completeStages"] =
        c.helloDone ? engine::Json::array({10}) : engine::Json::array();
    Start(c.level, false);
    Frames(2, kStep);
    if (c.expectedStage < 0) {
        EXPECT_TRUE(started.empty());
    } else {
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0], c.expectedStage);
    }
    // The clicker is turned off for level 1 when stage 10 starts. Level 5 starts stage 60 and
    // keeps its clicker on.
    const bool clickerOff = c.level == 1 && c.expectedStage == 10;
    EXPECT_EQ(screen->GameFieldClickerObj->GetComponent<engine::Button>()->interactable, !clickerOff);
}

// With stage 10 among the completed ones, level 1 starts nothing even on a first start. Level 5
// gets its stage although the first-start flag is off.
INSTANTIATE_TEST_SUITE_P(Level, FirstFrameStages,
                         ::testing::Values(StageCase{"level1_first_start", 1, true, false, 10},
                                           StageCase{"level1_hello_done", 1, true, true, -1},
                                           StageCase{"level1_returning", 1, false, false, -1},
                                           StageCase{"level5", 5, false, false, 60},
                                           StageCase{"level2", 2, true, false, -1}),
                         [](const auto& param) { return std::string(param.param.label); });

// The save is that of a first start, but no stage hook is set here. A clicker turned off without a
// running stage would leave the level unplayable.
TEST_F(GameScreenFixture, WithoutTheTutorialLevelOneKeepsItsClicker) {
    UserDataManager::UserData["tutorialData"]["isFirstStart"] = true;
    Start(1);
    EXPECT_TRUE(screen->GameFieldClickerObj->GetComponent<engine::Button>()->interactable);
}

TEST_F(GameScreenFixture, UiPanelShowsCoinsAndEnergyAboveDialogs) {
    Start();
    screen->OpenGameSceneUIPanel();
    RunFor(0.3f, kStep);
    EXPECT_TRUE(screen->GameSceneUIPanelCnt->isActive());
    // Checked through the tree, because a panel that is active itself is still unseen while one of
    // its parents is hidden.
    EXPECT_TRUE(screen->EnergyPanelObj->isActiveInTree());
    EXPECT_TRUE(screen->CoinPanelObj->isActiveInTree());
    screen->CloseGameSceneUIPanel();
    RunFor(0.5f, kStep);
    EXPECT_FALSE(screen->GameSceneUIPanelCnt->isActive());
}

TEST_F(GameScreenFixture, AdviserPointerAppearsAtTheObjectAndGoesAway) {
    Start();
    Entity& target = Entity::Create("Target", screen->EffectOverSceneObj.get());
    // The offset is given here and used when the pointer is shown, so the pointer must stand 10 to
    // the right of the target's x and 20 along y.
    screen->GameScreenAppointAdviserOnBtnObject(&target, {10, 20});
    EXPECT_TRUE(screen->activeAdviser);
    screen->GameScreenShowAdviser(&target);
    Entity* pointer = screen->_handPointerAnimObj.get();
    ASSERT_NE(pointer, nullptr);
    const engine::Vec3 t = target.transform().position();
    EXPECT_NEAR(pointer->transform().position().x, t.x + 10, 0.01);
    EXPECT_NEAR(pointer->transform().position().y, t.y + 20, 0.01);
    screen->GameScreenCancelAllAdviser();
    EXPECT_FALSE(screen->activeAdviser);
    // The flag clears at once, but the pointer needs this time to disappear before its reference
    // becomes null.
    RunFor(0.6f, kStep);
    EXPECT_EQ(screen->_handPointerAnimObj.get(), nullptr);
}

TEST_F(GameScreenFixture, KeyIconFliesToTheHudAndLightsIt) {
    Start();
    Entity& key = Entity::Create("Key1Obj", screen->EffectOverSceneObj.get());
    screen->FoundKeyItemOnPanel(&key);
    // The HUD icon must stay dark while the key is flying and light up after its arrival, within
    // the 3 s run below.
    EXPECT_FALSE(screen->KeyItemFoundObj->isActive());
    RunFor(3.f, kStep);
    EXPECT_TRUE(screen->KeyItemFoundObj->isActive());
}

} // namespace
