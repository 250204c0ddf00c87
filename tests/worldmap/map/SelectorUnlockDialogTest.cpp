/*
 * Checks the dialog that unlocks a world for stars and keys: its price, the delayed payment and
 * closing, the marks for requirements already reached, and the records it leaves in the save. The
 * fixture writes world and score into the save, builds the map and opens the dialog on it; the
 * tests then call the click handlers directly and run simulated time. Payment comes only after the
 * stars have flown, so what is read before and after that run differs.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/map/SelectorUnlockDialog.hpp"
#include "worldmap/map/SelectorStarPanelLogic.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/save/SaveJson.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/platform/Shell.hpp"
#include "engine/ui/Button.hpp"

using maptest::MapFixture;
using Selectors = WorldTables::Selectors;

namespace {

class UnlockFixture : public MapFixture {
protected:
    // World and score are written before the map and the dialog are built on them. The returned
    // dialog has had half a second to open.
    SelectorUnlockDialog& Dialog(const std::string& world, int stars, int keys) {
        Progress(20);
        UserDataManager::GetSelectorsUserData()["activeSelector"] = world;
        UserDataManager::UserData["score"]["starsCount"] = stars;
        UserDataManager::UserData["score"]["keysCount"] = keys;
        screen = &BuildMap("");
        auto& dlg = SelectorUnlockDialog::Create(screen->entity());
        // The star panel belongs to the screen, not to the dialog, so it has to be linked by hand.
        dlg.SelStarsPanelObj = &screen->_selectorStarPanelLogic->entity();
        dlg._commonDialog->ShowDialog(8.f);
        RunFor(0.5f);
        return dlg;
    }
    static int Score(const char* key) { return SaveJson::Int32(UserDataManager::UserData["score"][key]); }
    // Returns a reference into the save, not a copy, so it shows what the dialog has written by
    // the time of the call.
    static engine::Json& State(const std::string& w) {
        return UserDataManager::GetSelectorsUserData()["selectorsState"][w];
    }
    // Points at the map built by the latest Dialog call; it is not valid after that map's entity
    // is destroyed.
    SelectorsScreen* screen = nullptr;
};

} // namespace

TEST(SelectorUnlockDialogCost, AWorldCostsWhatTheChestBeforeItAsks) {
    struct Case {
        Selectors world;
        int chest;
    } cases[] = {{Selectors::sel_01, -1}, {Selectors::sel_02, -1}, {Selectors::sel_03, 0}, {Selectors::sel_04, 1},
                 {Selectors::sel_05, 2},  {Selectors::sel_11, 8},  {Selectors::sel_12, 9}};
    // The chest index is the world number less three: sel_03 asks chest 0 and sel_12 chest 9. The
    // first two worlds have no chest to ask and give -1.
    for (const auto& c : cases)
        EXPECT_EQ(SelectorUnlockDialog::ChestBeforeSelector(c.world), c.chest)
            << WorldTables::SelectorsNames.Name(c.world);
}

TEST_F(UnlockFixture, UnlockSpendsTheStarsAndKeysOfTheChestBeforeTheWorld) {
    const int stars = Utils::GetStarRequirement(Utils::Chests::Chest_02).first;
    const int keys = Utils::GetKeyRequirement(Utils::Chests::Chest_02).first;
    struct Case {
        int stars, keys;
        bool unlocks;
    } cases[] = {{stars + 4, keys + 1, true}, {stars, keys, true}, {stars - 1, keys, false}, {stars, keys - 1, false}};
    // More than the price, the exact price, one star short and one key short: both amounts must be
    // reached, and a refused unlock takes neither.
    for (const auto& c : cases) {
        auto& dlg = Dialog("sel_04", c.stars, c.keys);
        dlg.UnlockSelectorBtnClickHandler();
        EXPECT_EQ(Score("starsCount"), c.stars) << "paid once the stars have flown";
        RunFor(4.f);
        EXPECT_EQ(Score("starsCount"), c.unlocks ? c.stars - stars : c.stars) << c.stars << "/" << c.keys;
        EXPECT_EQ(Score("keysCount"), c.unlocks ? c.keys - keys : c.keys) << c.stars << "/" << c.keys;
        EXPECT_EQ(SaveJson::Bool(State("sel_04")["isUnlock"]), c.unlocks);
        if (c.unlocks) {
            EXPECT_TRUE(SaveJson::Bool(Utils::GetCurSelectorsUserData("sel_04")[0]["levelIsUnlocked"]));
        }
        // Clears the records of the unlock, or the refused cases would find sel_04 still unlocked
        // by an earlier one.
        UserDataManager::GetSelectorsUserData().erase("selectorsState");
        UserDataManager::GetSelectorsUserData().erase("selectors");
        engine::Entity::Destroy(&screen->entity());
        Frames(1);
    }
}

TEST_F(UnlockFixture, StarsFlyByWeightAndTheCloseDelayKeepsGrowing) {
    // Sets the price of sel_04, which is that of the chest at index 1, to 20 stars and no keys, so
    // the counts below are fixed numbers.
    BalanceManager::balance["chestCost"][1] = {{"stars", 20}, {"keys", 0}};
    auto& dlg = Dialog("sel_04", 45, 0);
    auto* counter = screen->_selectorStarPanelLogic.get();
    const int shown = counter->ShownCount();
    dlg.UnlockSelectorBtnClickHandler();
    EXPECT_FLOAT_EQ(dlg.delayCloseDialog, 2.5f);
    RunFor(0.16f);
    EXPECT_EQ(counter->ShownCount(), shown - 2) << "each flying star counts two down";
    EXPECT_FALSE(dlg.UnlockBtnObj->GetComponent<engine::Button>()->interactable);
    // Brings the time since the tap to 2.4 s: the counter has dropped by all 20, but the dialog is
    // still open. The next 0.2 s pass the 2.5 s at which it hides.
    RunFor(2.24f);
    EXPECT_EQ(counter->ShownCount(), shown - 20);
    EXPECT_EQ(dlg._commonDialog->state(), CommonDialog::DialogState::Open);
    RunFor(0.2f);
    EXPECT_EQ(dlg._commonDialog->state(), CommonDialog::DialogState::Hide) << "hidden 2.5 s after the tap";
    RunFor(1.f);
    dlg._commonDialog->ShowDialog(8.f);
    RunFor(0.5f);
    dlg.UnlockSelectorBtnClickHandler();
    // The same dialog is opened again, so its second delay builds on the first: 2.5 + 1.5 = 4 s.
    // After both payments 45 - 20 - 20 = 5 stars are left.
    EXPECT_FLOAT_EQ(dlg.delayCloseDialog, 4.f) << "the delay is never reset";
    RunFor(4.5f);
    EXPECT_EQ(Score("starsCount"), 5);
}

TEST_F(UnlockFixture, AReachedRequirementIsCelebratedOnceThenShowsItsMark) {
    auto& dlg = Dialog("sel_04", 100, 10);
    // Each pair is the amount needed, then the amount owned: 100 stars against 20 is reached, 1
    // key against 2 is not.
    dlg.ShowDialogToNeedCollectMoreStars(20, 100, 2, 1);
    EXPECT_TRUE(dlg.StarIconObj->GetComponent<engine::Animator>()->enabled()) << "first time reached";
    EXPECT_TRUE(SaveJson::Bool(State("sel_04")["needStarFound"]));
    EXPECT_FALSE(dlg.doneImgStarObj->isActive());
    EXPECT_TRUE(dlg.LvlCountLblObj->isActive()) << "keys still short";
    EXPECT_FALSE(dlg.LvlIconObj->GetComponent<engine::Animator>()->enabled());
    EXPECT_TRUE(dlg.FoundBtnObj->isActive());
    EXPECT_FALSE(dlg.UnlockBtnObj->isActive());
    // Now the keys are reached for the first time and get the animation, while needStarFound,
    // saved by the call before, turns the stars to their mark.
    dlg.ShowDialogToUnlockSelector(20, 100, 2, 2);
    EXPECT_TRUE(dlg.doneImgStarObj->isActive()) << "already celebrated";
    EXPECT_FALSE(dlg.StarCountLblObj->isActive());
    EXPECT_FALSE(dlg.StarIconObj->GetComponent<engine::Animator>()->enabled());
    EXPECT_TRUE(dlg.LvlIconObj->GetComponent<engine::Animator>()->enabled());
    EXPECT_TRUE(dlg.UnlockBtnObj->isActive());
    dlg.ShowDialogToNeedWaitUpdate();
    EXPECT_TRUE(dlg.CheckBtnObj->isActive());
    EXPECT_FALSE(dlg.StarIconObj->isActive());
    EXPECT_FALSE(dlg.doneImgStarObj->isActive());
    dlg.CheckUpdateBtnClickHandler();
    EXPECT_EQ(engine::Shell::LastUrl(), UserDataManager::gameData.storeLink);
}

// The dialog writes its worlds under "selectorsState" and "selectors", the nodes an older save
// kept its map in: the patches, run again on a save whose patch history was lost, must not take
// them for that older map and reset the chests, the levels and the map position.
TEST_F(UnlockFixture, AnUnlockIsNotTakenForTheOlderMapByTheSavePatches) {
    const int stars = Utils::GetStarRequirement(Utils::Chests::Chest_02).first;
    const int keys = Utils::GetKeyRequirement(Utils::Chests::Chest_02).first;
    auto& dlg = Dialog("sel_04", stars + 3, keys);
    dlg.UnlockSelectorBtnClickHandler();
    RunFor(4.f);
    ASSERT_TRUE(SaveJson::Bool(State("sel_04")["isUnlock"]));
    ASSERT_TRUE(SaveJson::Bool(Utils::GetCurSelectorsUserData("sel_04")[0]["levelIsUnlocked"]));
    // Gives chest 1 a state of its own, so that a reset of the chests would show in the
    // comparison.
    UserDataManager::SetChestRewardState(1, ChestRewardLogicEnums::ChestState::NeedOpen);
    // These are copies taken before the patch runs; references would change along with the save
    // and match whatever happened.
    const engine::Json chests = UserDataManager::UserData["chestReward"];
    const engine::Json levels = UserDataManager::UserData["levelData"];
    const engine::Json furthest = UserDataManager::GetSelectorsUserData()["activeSelBtnObj"];

    // An empty usedDataPath says that no patch has run yet, which makes UserDataPatch apply the
    // one for 1.2.0 again.
    UserDataManager::UserData["gameVersion"] = {{"curVersion", "1.2.0"}, {"usedDataPath", engine::Json::array()}};
    UserDataManager::UserDataPatch();
    // Without proof that the patch ran, the comparisons below would hold for a call that did
    // nothing.
    EXPECT_EQ(UserDataManager::UserData["gameVersion"]["usedDataPath"], (engine::Json{"1.2.0"})) << "the patch ran";
    EXPECT_EQ(UserDataManager::UserData["chestReward"], chests);
    EXPECT_EQ(UserDataManager::UserData["levelData"], levels);
    EXPECT_EQ(UserDataManager::GetSelectorsUserData()["activeSelBtnObj"], furthest);
    EXPECT_TRUE(SaveJson::Bool(State("sel_04")["isUnlock"])) << "the dialog's own record stays";
}
