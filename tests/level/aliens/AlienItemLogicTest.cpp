/*
 * Drives the alien tiles of a level-start dialog through their saved states and checks what each
 * step leaves in the save, on the panels and in the recovery timers. The tests write an alien's
 * state and amount into UserDataManager::UserData, set the dialog's level, let the dialog update
 * its tiles and read the same save back. Save, hooks and tutorial flag are static, so the fixture
 * sets them up before each test and drops the hook and the flag afterwards. Where unlocking
 * matters, the level is counted from the tile's own LevelUnlock, so the checks do not depend on
 * balance numbers.
 */
#include "level/aliens/AlienItemLogic.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "level/aliens/AlienItemSetActualType.hpp"
#include "level/dialogs/LevelStartDialog.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/core/data/DataTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Entity;

// Alien numbers, used alike for the tiles, the entries of the saved shop and the skin index.
constexpr int kRed = 1, kTurquoise = 2, kWhite = 4;

/// The level-start dialog with its four tiles on a map screen root, and a save whose
/// "alienShop" the tests set per alien.
class AlienItemFixture : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
        // With no timers in the save, TimerSaved is false until a tile starts a recovery itself.
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        engine::Json shop = engine::Json::array();
        // The array is indexed by alien number, so its order has to follow the type. Entry 0 is
        // open (state 1); entries 1 to 5 are locked (state 2) with no stock.
        for (int i = 0; i < 6; ++i)
            shop.push_back({{"name", UserSkinManager::GetAlienNameByType(i)},
                            {"state", i == 0 ? 1 : 2},
                            {"upgrade", 1},
                            {"amount", 0},
                            {"needOpened", false}});
        UserDataManager::UserData["alienShop"] = shop;
        LocalizationManager::LoadLocKitResource();
        // Takes the place of the tutorial: it notes the stage, raises the flag as a running chain
        // would and reports success. It captures this fixture, so it must not outlive it.
        CoreHooks::Get().startTutorialStage = [this](int stage, bool) {
            startedStages.push_back(stage);
            TutorialFlags::isTutorialActive = true;
            return true;
        };
        // The tile offers its tutorial stage only on the map, so the screen root carries the
        // selector tag. One test changes the tag to show the difference.
        cam = &Entity::Create(ScreenNames::kScreenRootName);
        cam->SetTag(ScreenNames::kSelectorScreenTag);
        dlg = &LevelStartDialog::Create(*cam);
        dlg->entity().SetActive(true);
    }
    void TearDown() override {
        // The hook points into this fixture and the flag is static; left alone, both would reach
        // the next test.
        CoreHooks::Get().startTutorialStage = nullptr;
        TutorialFlags::isTutorialActive = false;
        DataFixture::TearDown();
    }

    // Aliens count from 1 and the tiles from 0, so alien 1 is element 0. Alien 0 has no tile and
    // must not be passed.
    AlienItemLogic& Tile(int alien) {
        return *dlg->AlienItemCntObj[static_cast<std::size_t>(alien - 1)]->GetComponent<AlienItemLogic>();
    }
    // Writes the save alone. The tile takes the new values up at the next Refresh.
    void SetAlien(int alien, int state, int amount) {
        auto& e = UserDataManager::UserData["alienShop"][static_cast<std::size_t>(alien)];
        e["state"] = state;
        e["amount"] = amount;
    }
    int State(int alien) { return AlienItemLogic::SavedState(alien); }
    int Amount(int alien) { return UserDataManager::GetAlienItemAmount(alien); }
    // A timer is kept under the alien's name followed by "RealTimer"; null means that none is
    // saved.
    bool TimerSaved(int alien) {
        return UserDataManager::RealTimerGetUserData(UserSkinManager::GetAlienNameByType(alien) + "RealTimer") !=
               nullptr;
    }
    /// The shown panel (0 lock, 1 update, 2 ready, 3 charging), -1 when none is.
    int ShownPanel(int alien) {
        // The highest active panel wins: with panels 0 and 2 both shown the result is 2.
        int shown = -1;
        for (int k = 0; k < 4; ++k)
            if (Tile(alien).alienItemStateObj[static_cast<std::size_t>(k)]->isActive()) shown = k;
        return shown;
    }
    std::string PanelSprite(int alien, int panel) {
        return Tile(alien).alienItemImageObj[static_cast<std::size_t>(panel)]->GetComponent<engine::Image>()->sprite;
    }
    /// Opens the dialog's tiles for a level, as the dialog does when it opens.
    void Refresh(int level) {
        // The level goes in before the update, because locked tiles compare it with their unlock
        // level while they update.
        dlg->LevelPassthroughIndex = level;
        dlg->UpdateAlienItemsPanel();
    }
    int RedUnlockLevel() { return Tile(kRed).LevelUnlock(); }

    Entity* cam = nullptr;
    LevelStartDialog* dlg = nullptr;
    std::vector<int> startedStages;
};

// Names are compared byte for byte, and the numbers on either side of the range 1 to 5 give an
// empty string rather than a failure.
TEST(AlienItemStates, NamesAndNumbersMatchTheSavedTable) {
    EXPECT_EQ(AlienItemLogic::StateName(1), "Open");
    EXPECT_EQ(AlienItemLogic::StateName(2), "NeedUlock");
    EXPECT_EQ(AlienItemLogic::StateName(3), "NeedUpdate");
    EXPECT_EQ(AlienItemLogic::StateName(4), "ReadyToUse");
    // The charging name starts with the Cyrillic capital Es, not a Latin C.
    EXPECT_EQ(AlienItemLogic::StateName(5), "\xd0\xa1harging");
    EXPECT_NE(AlienItemLogic::StateName(5), "Charging");
    EXPECT_EQ(AlienItemLogic::StateName(0), "");
    EXPECT_EQ(AlienItemLogic::StateName(6), "");
}

// Tile() finds an alien by its position in this list, so alienIndex has to be the position plus
// one; a changed order would make the other tests look at the wrong alien.
TEST_F(AlienItemFixture, TheDialogCarriesTheFourSkillAliensInOrder) {
    ASSERT_EQ(dlg->AlienItemCntObj.size(), 4u);
    const char* names[] = {"redAlienItem", "turquoiseAlienItem", "greenAlienItem", "whiteAlienItem"};
    for (int a = 1; a <= 4; ++a) {
        EXPECT_EQ(dlg->AlienItemCntObj[static_cast<std::size_t>(a - 1)]->name(), names[a - 1]);
        EXPECT_EQ(Tile(a).alienIndex, a);
    }
}

// One refresh of the red tile from each saved state: the state it leaves in the save, the
// stock, the panel it shows and whether its recovery timer runs.
TEST_F(AlienItemFixture, RefreshMovesEachStateAsTheSaveSays) {
    struct Case {
        const char* what;
        int state, amount;
        bool timerBefore;
        int levelFromUnlock; // the dialog's level relative to the unlock level
        int wantState, wantAmount, wantPanel;
        bool wantTimer;
    };
    // The starting stock is read from the tile, so the table checks the rule that an unlock grants
    // InitAmount and not a particular number.
    const int init = Tile(kRed).InitAmount();
    // Reaching the unlock level is enough: at -1 state 2 stays on panel 0, at 0 it becomes 4 with
    // the starting stock on panel 2. State 4 without stock turns into 5 and starts a timer. State
    // 5 goes back to 4 as soon as there is stock and drops its timer, while a charging tile whose
    // timer is lost gets a new one. An unknown number is left as it is and shows no panel.
    const Case cases[] = {
        {"locked below its level", 2, 0, false, -1, 2, 0, 0, false},
        {"locked at its level", 2, 0, false, 0, 4, init, 2, false},
        {"locked above its level", 2, 0, false, 5, 4, init, 2, false},
        {"ready with stock", 4, 2, false, 0, 4, 2, 2, false},
        {"ready with none left", 4, 0, false, 0, 5, 0, 3, true},
        {"charging, stock bought meanwhile", 5, 3, true, 0, 4, 3, 2, false},
        {"charging, still empty", 5, 0, true, 0, 5, 0, 3, true},
        {"charging, its timer lost", 5, 0, false, 0, 5, 0, 3, true},
        {"comes with an update", 3, 0, false, 0, 3, 0, 1, false},
        {"unknown state number", 9, 0, false, 0, 9, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one tile, so timers, selection and panels are cleared first. Without
        // that, the case that expects no panel would see the one left by the case before it.
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        SetAlien(kRed, c.state, c.amount);
        Tile(kRed).isActivate = false;
        for (auto& p : Tile(kRed).alienItemStateObj) p->SetActive(false);
        // 600 seconds is long enough for the refresh that follows to find the timer still running.
        if (c.timerBefore) Tile(kRed).alienItemRealTimeTimer->StartTimer(600);
        Refresh(RedUnlockLevel() + c.levelFromUnlock);
        EXPECT_EQ(State(kRed), c.wantState);
        EXPECT_EQ(Amount(kRed), c.wantAmount);
        EXPECT_EQ(ShownPanel(kRed), c.wantPanel);
        EXPECT_EQ(TimerSaved(kRed), c.wantTimer);
    }
}

TEST_F(AlienItemFixture, PanelsShowTheTablePictures) {
    SetAlien(kRed, 2, 0);
    Refresh(0);
    EXPECT_EQ(PanelSprite(kRed, 0), "alien_red_tile_silhouette");
    SetAlien(kRed, 4, 2);
    Refresh(RedUnlockLevel());
    EXPECT_EQ(PanelSprite(kRed, 2), "alien_red_tile_open");
    EXPECT_EQ(Tile(kRed).alienCountObj->GetComponent<engine::Text>()->text, "2");
    // The click swaps the ready picture and puts the check mark in place of the count at once,
    // with no refresh in between.
    Tile(kRed).AlienItemChangeActiveStateClickHandler();
    EXPECT_EQ(PanelSprite(kRed, 2), "alien_red_tile_up");
    EXPECT_TRUE(Tile(kRed).alienItemCheckObj->isActive());
    EXPECT_FALSE(Tile(kRed).alienItemCountObj->isActive());
    SetAlien(kWhite, 5, 0);
    Refresh(0);
    EXPECT_EQ(Tile(kWhite).alienItemFillImgObj->GetComponent<engine::Image>()->sprite, "alien_white_tile_fill");
    EXPECT_EQ(Tile(kWhite).alienSkillObj->GetComponent<engine::Image>()->sprite, "alien_skill_slowmobius");
}

// The stock is granted by the move from locked to ready, so a second refresh, which finds the tile
// ready, has nothing to grant. The flag raised by the hook is what keeps the stage from starting
// again.
TEST_F(AlienItemFixture, UnlockGrantsTheStartingStockAndStartsItsStageOnce) {
    Refresh(RedUnlockLevel() - 1);
    EXPECT_TRUE(startedStages.empty());
    Refresh(RedUnlockLevel());
    ASSERT_EQ(startedStages.size(), 1u);
    EXPECT_EQ(startedStages[0], TutorialStageTable::Number(TutorialStages::kAddRedAlien));
    // Opened again while its chain runs: nothing is granted or started twice.
    Refresh(RedUnlockLevel());
    EXPECT_EQ(startedStages.size(), 1u);
    EXPECT_EQ(Amount(kRed), Tile(kRed).InitAmount());
}

// The stage is offered when the screen is the map, no tutorial is active and the save does not
// list the stage as complete. The test lifts these conditions one after another; the stock stays
// at InitAmount because only the stage is repeated, not the unlock.
TEST_F(AlienItemFixture, AChainBrokenOffAfterTheUnlockIsOfferedAgainUntilRecorded) {
    const int add = TutorialStageTable::Number(TutorialStages::kAddRedAlien);
    Refresh(RedUnlockLevel());
    ASSERT_EQ(startedStages, std::vector<int>{add});
    // The app closed mid-chain: the tile stays ready, the stage unrecorded, no chain runs.
    TutorialFlags::isTutorialActive = false;
    Refresh(RedUnlockLevel() + 1);
    EXPECT_EQ(startedStages, (std::vector<int>{add, add}));
    EXPECT_EQ(Amount(kRed), Tile(kRed).InitAmount());
    // Off the map the chain has nothing to stand on, and once recorded it is done.
    TutorialFlags::isTutorialActive = false;
    cam->SetTag(ScreenNames::kGameScreenTag);
    Refresh(RedUnlockLevel() + 1);
    // The tag is put back before the stage is recorded, so the last refresh can stay silent only
    // because of the record.
    cam->SetTag(ScreenNames::kSelectorScreenTag);
    UserDataManager::SaveTutorialStageAsComplete(add);
    Refresh(RedUnlockLevel() + 1);
    EXPECT_EQ(startedStages.size(), 2u);
}

TEST_F(AlienItemFixture, SelectingATileClearsTheOtherAndATapOnTheChosenOneClearsIt) {
    SetAlien(kRed, 4, 2);
    SetAlien(kTurquoise, 4, 2);
    Refresh(50);
    // Clicking the button instead of calling the handler also covers the wiring between panel and
    // tile.
    Tile(kRed).alienItemStateObj[AlienItemLogic::kPanelReady]->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(Tile(kRed).isActivate);
    Tile(kTurquoise).alienItemStateObj[AlienItemLogic::kPanelReady]->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(Tile(kRed).isActivate);
    EXPECT_TRUE(Tile(kTurquoise).isActivate);
    // The dialog answers with the entity of the chosen tile, or with null once nothing is chosen.
    EXPECT_EQ(dlg->GetCheckAlienItems(), &Tile(kTurquoise).entity());
    Tile(kTurquoise).alienItemStateObj[AlienItemLogic::kPanelReady]->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(Tile(kTurquoise).isActivate);
    EXPECT_EQ(dlg->GetCheckAlienItems(), nullptr);
}

TEST_F(AlienItemFixture, SpendingTheLastItemChargesAndTheTimerGivesOneBackWhileAway) {
    SetAlien(kWhite, 4, 1);
    Refresh(50);
    // The tile is chosen before it is spent so that the test can see the choice being cleared.
    // Spending takes the amount from 1 to 0, and the empty stock is what starts the charge and its
    // timer; the alien also becomes the current skin.
    Tile(kWhite).AlienItemChangeActiveStateClickHandler();
    Tile(kWhite).SpentAlienItem();
    EXPECT_FALSE(Tile(kWhite).isActivate);
    EXPECT_EQ(Amount(kWhite), 0);
    EXPECT_EQ(State(kWhite), AlienItemLogic::kCharging);
    EXPECT_TRUE(TimerSaved(kWhite));
    EXPECT_EQ(UserDataManager::GetCurrentSkinIndex(), kWhite);
    EXPECT_EQ(ShownPanel(kWhite), AlienItemLogic::kPanelCharging);

    // Not yet: the tile stays charging.
    const float recovery = Tile(kWhite).RecoveryTime();
    AdvanceSeconds(recovery - 10);
    Refresh(50);
    EXPECT_EQ(State(kWhite), AlienItemLogic::kCharging);
    // Several periods away still give one item: one charge is one alien.
    AdvanceSeconds(recovery * 3);
    Refresh(50);
    EXPECT_EQ(State(kWhite), AlienItemLogic::kReadyToUse);
    EXPECT_EQ(Amount(kWhite), 1);
    EXPECT_FALSE(TimerSaved(kWhite));
}

// Two tiles of one alien can be alive at once, both looking at the same saved charge. The one that
// sees it end first credits the item and sets the save to ready, so the other has to find nothing
// left to credit.
TEST_F(AlienItemFixture, AChargeSeenEndingByBothLiveTilesIsCreditedOnceInEitherOrder) {
    for (bool dialogTileFirst : {false, true}) {
        SCOPED_TRACE(dialogTileFirst ? "the buy dialog's tile first" : "the level-start tile first");
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        SetAlien(kWhite, 4, 1);
        Refresh(50);
        Tile(kWhite).SpentAlienItem();
        auto& info = AlienItemLogic::Create(*cam, kWhite, {});
        // The second tile is updated while the charge still runs, so it has seen the charging
        // state itself before the time passes.
        info.UpdateAlienItemStateForInfoTile();
        ASSERT_EQ(State(kWhite), AlienItemLogic::kCharging);
        AdvanceSeconds(Tile(kWhite).RecoveryTime() + 1);
        if (dialogTileFirst) {
            info.UpdateAlienItemStateForInfoTile();
            Refresh(50);
        } else {
            Refresh(50);
            info.UpdateAlienItemStateForInfoTile();
        }
        EXPECT_EQ(Amount(kWhite), 1);
        EXPECT_EQ(State(kWhite), AlienItemLogic::kReadyToUse);
        // The extra tile has to be gone before the next order is tried, or three tiles would share
        // the charge.
        Entity::Destroy(&info.entity());
        Frames(1);
    }
}

TEST_F(AlienItemFixture, TheBuyDialogsTileClosesItsDialogWhenTheChargeIsDoneAndCreditsItOnce) {
    int closed = 0;
    // The links are static and this one refers to a local counter, so they are emptied at the end
    // of the test.
    AlienItemLogic::links.closeBuyAlienDialog = [&] { ++closed; };
    SetAlien(kWhite, 4, 1);
    Refresh(50);
    Tile(kWhite).SpentAlienItem();
    ASSERT_EQ(State(kWhite), AlienItemLogic::kCharging);
    AdvanceSeconds(Tile(kWhite).RecoveryTime() + 1);
    // The level-start tile plays the buy dialog's part here. This one call both credits the item
    // and closes the dialog; the Refresh further down must then add nothing.
    Tile(kWhite).UpdateAlienItemStateForInfoTile();
    EXPECT_EQ(Amount(kWhite), 1) << "the charge is credited although only the dialog's tile saw it end";
    EXPECT_EQ(closed, 1);
    Refresh(50);
    EXPECT_EQ(Amount(kWhite), 1) << "the level-start tile does not credit it a second time";
    EXPECT_FALSE(
        Tile(kWhite).alienItemStateObj[AlienItemLogic::kPanelCharging]->GetComponent<engine::Button>()->interactable)
        << "the buy dialog's tile is read-only";
    AlienItemLogic::links = {};
}

// Going from 2 to 1 leaves stock, so the tile neither charges nor starts a timer. Compare the
// spending of the last item above.
TEST_F(AlienItemFixture, SpendingWithStockLeftKeepsTheTileReady) {
    SetAlien(kRed, 4, 2);
    Refresh(50);
    Tile(kRed).SpentAlienItem();
    EXPECT_EQ(Amount(kRed), 1);
    EXPECT_EQ(State(kRed), AlienItemLogic::kReadyToUse);
    EXPECT_FALSE(TimerSaved(kRed));
}

TEST_F(AlienItemFixture, DamagedBalanceValuesFallBackAndAreLogged) {
    // The balance is handed out as a const reference to the live data. The cast lets the test
    // damage it in place, so the copy taken next has to be written back, or later tests would read
    // the bad values.
    engine::Json& node =
        const_cast<engine::Json&>(BalanceManager::GetAlienShopBalance(static_cast<Utils::AlienType>(kRed)));
    const engine::Json saved = node;
    // A text, a negative number and one far beyond the range of float and int. For each of them
    // the recovery stays at 60 seconds or more, the unlock level goes above 1000, which keeps the
    // alien locked at ordinary levels, and the starting stock becomes 1.
    for (const engine::Json& bad : {engine::Json("soon"), engine::Json(-5), engine::Json(1e308)}) {
        node["recoveryTime"] = bad;
        node["levelUnlock"] = bad;
        node["initAmount"] = bad;
        EXPECT_GE(Tile(kRed).RecoveryTime(), 60.f);
        EXPECT_GT(Tile(kRed).LevelUnlock(), 1000);
        EXPECT_EQ(Tile(kRed).InitAmount(), 1);
    }
    node = saved;
    EXPECT_GT(CountLines(engine::Log::Level::Warning, "AlienItemLogic"), 0);
}

} // namespace
