/*
 * Drives the map screen through arrivals, key and star flights, chest taps and dialog openings,
 * with the save as the main input. A test writes progress, keys and offers to UserDataManager
 * first, then calls BuildMap, and where the arrival matters calls FadeIn, which runs the arrival
 * steps. The map notes those steps in arrivalLog, while the fixture's calls holds the requests
 * that left the map, so the two lists can differ. Flights and fades need simulated time, so
 * results that depend on landing are read after RunFor. Tests that build a second map keep the
 * save and replace only the world or the map entity.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/chests/ChestRewardLogic.hpp"
#include "worldmap/daily/DailyQuestManager.hpp"
#include "worldmap/daily/DailyRewardManager.hpp"

#include "core/hud/AddItemCntLogic.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/dialogs/SceneLockUiDialog.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/StarLightLogic.hpp"

#include "engine/ui/Image.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "level/dialogs/LevelStartDialog.hpp"
#include "services/NotificationManager.hpp"

#include <algorithm>

using maptest::MapFixture;
using Log = std::vector<std::string>;

namespace {

// The save holds the count as a JSON number, so it is read as a double and cut to an int for exact
// comparison.
int Keys() { return static_cast<int>(UserDataManager::UserData["score"]["keysCount"].get<double>()); }

// Moves the last offer's start back by 86400 + 172800 + 10 = 259210 seconds, converted to ticks
// because the save stores ticks. Call it before FadeIn, since the arrival is what looks for a due
// offer.
void OfferDue() {
    const std::int64_t long_ago = (86400 + 172800 + 10) * Utils::TicksPerSecond;
    UserDataManager::UserData["offers"]["lastActivate"]["lastOfferStartTime"] = Utils::GetCorrectTime() - long_ago;
}

} // namespace

// Sets up one save in which every step has a reason to run, so the exact order can be compared.
// Eight steps are logged but calls receives five entries: OpenNext, KeyFlight and RateUs leave
// nothing there. A step added to the arrival or moved within it has to be reflected in both lists.
TEST_F(MapFixture, ArrivalAfterAWinRunsEveryStepInItsOrder) {
    Progress(9);
    UserDataManager::SetLevelState(9, Utils::LevelState::Complete);
    Played(9);
    // The key lies in level 7 although level 9 was played last. With the saved count set to 0
    // below, the 1 read at the end can come only from this key.
    UserDataManager::GetLevelKeysData(7) = {{"key_1", "CollectInLevel"}};
    UserDataManager::UserData["tutorialData"]["completeStages"] = engine::Json::array();
    UserDataManager::UserData["energy"]["energyCount"] = 0;
    UserDataManager::UserData["score"]["keysCount"] = 0;
    OfferDue();
    auto& s = BuildMap("game");
    s.FadeIn();
    EXPECT_EQ(s.arrivalLog, (Log{"OpenNext", "KeyFlight", "TutorialStage146", "TutorialStage176", "RateUs", "Offer",
                                 "BuyEnergy", "Notification"}));
    EXPECT_EQ(calls, (Log{"stage146", "stage176", "offerNoAds", "buyEnergy", "notification"}));
    // Level 9 was complete and furthest, so OpenNext moved the active button on by one, from 9 to
    // 10.
    EXPECT_EQ(UserDataManager::GetActiveSelBtnObjIndex(), 10);
    EXPECT_EQ(Keys(), 1);
    EXPECT_FALSE(s.DailyQuestBtnObj->isActive());
    // The key flew to the chest that was just opened on the path.
    ASSERT_TRUE(s.curData._nextChestRewardLogic);
    EXPECT_EQ(s.curData._nextChestRewardLogic->_buttonIndex, 10);
    RunFor(6.f);
    EXPECT_FALSE(s._sceneLockUiDialog->entity().isActive()); // input free again
}

// Button 13 is the furthest and is not complete, so nothing new opens and a scroll takes the place
// of OpenNext. The target is the furthest button, 13, and not the level played last, 12.
TEST_F(MapFixture, ArrivalAfterAFailScrollsBackToTheLevel) {
    Progress(13);
    Played(12);
    OfferDue();
    // The offer's time has come, but both packs are already bought, so no Offer step may appear in
    // the log.
    UserDataManager::UserData["offers"]["purchase"] = {{"StarterPack", true}, {"NoAds", true}};
    auto& s = BuildMap("game");
    s.FadeIn();
    EXPECT_EQ(s.arrivalLog, (Log{"Scroll", "Notification"}));
    EXPECT_EQ(calls, (Log{"notification"}));
    // Read straight after FadeIn, while the container is still moving. The move carries
    // needAdvisor with it, and the pointer is checked only once three seconds have let the scroll
    // finish.
    EXPECT_TRUE(s._selectorCntLogic->isSelectorCntMove);
    EXPECT_EQ(s._selectorCntLogic->moveData.needSelBtnObjIndex, 13);
    EXPECT_TRUE(s._selectorCntLogic->moveData.needAdvisor);
    RunFor(3.f);
    EXPECT_TRUE(s.SelectorScreenIsAdvisorActive()); // the pointer waits on the button
    EXPECT_EQ(UserDataManager::GetActiveSelBtnObjIndex(), 13);
}

// The offer is due here as well and nothing has been bought. What differs is the scene the player
// comes from, "main" instead of "game", and that alone keeps the Offer step out.
TEST_F(MapFixture, ArrivalFromTheTitleNeverOffers) {
    Progress(20);
    OfferDue();
    auto& s = BuildMap("main");
    s.FadeIn();
    EXPECT_EQ(s.arrivalLog, (Log{"Scroll", "Notification"}));
    EXPECT_TRUE(calls == Log{"notification"});
}

TEST_F(MapFixture, FirstEverVisitOpensLevelOneAndOnlyScrolls) {
    // Index 0 means no button is active yet. The arrival has to open level 1 and make it the
    // active button itself, and it leaves out even the notification step that other arrivals from
    // "main" log.
    UserDataManager::UpdateActiveSelBtnObjIndex(0);
    auto& s = BuildMap("main");
    s.FadeIn();
    EXPECT_EQ(UserDataManager::GetLevelState(1), Utils::LevelState::Open);
    EXPECT_EQ(UserDataManager::GetActiveSelBtnObjIndex(), 1);
    EXPECT_EQ(s.arrivalLog, (Log{"Scroll"}));
    EXPECT_FALSE(s.DailyQuestBtnObj->isActive());
    EXPECT_FALSE(s.DailyRewardBtnObj->isActive());
    EXPECT_EQ(UserDataManager::UserData["tutorialData"]["isFirstStart"], false);
}

// The two buttons have neighbouring thresholds: at 5 neither shows, at 6 the quest button shows
// alone, at 7 both do. They are read right after BuildMap, without FadeIn, so their visibility is
// settled while the map is being built.
TEST_F(MapFixture, DailyButtonsComeInAfterButtonsSixAndSeven) {
    struct Case {
        int furthest;
        bool quest, reward;
    };
    for (const auto& c : {Case{5, false, false}, Case{6, true, false}, Case{7, true, true}}) {
        // Each round needs an empty world, or the managers and map of the previous round would
        // still be there. The managers are created again before BuildMap because the map starts
        // their day.
        engine::World::Get().Clear();
        engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
        // A button shows only while its system has a day running, which the map starts.
        engine::Entity::Create("DailyQuestManager").AddComponent<DailyQuestManager>();
        engine::Entity::Create("DailyRewardManager").AddComponent<DailyRewardManager>();
        DailyQuestManager::InstallLevelHook();
        Progress(c.furthest);
        auto& s = BuildMap();
        EXPECT_EQ(s.DailyQuestBtnObj->isActive(), c.quest) << c.furthest;
        EXPECT_EQ(s.DailyRewardBtnObj->isActive(), c.reward) << c.furthest;
    }
}

// Crediting goes by the saved key marks, not by the level started last. A key marked
// CollectInLevel is counted once and becomes CollectOnSellector, while a NotCollect key in the
// same level keeps its mark.
TEST_F(MapFixture, AFoundKeyCountsWhicheverLevelWasStartedLast) {
    Progress(14);
    Played(12); // not the open-space level whose key was found
    UserDataManager::GetLevelKeysData(7) = {{"key_1", "CollectInLevel"}, {"key_2", "NotCollect"}};
    UserDataManager::UserData["score"]["keysCount"] = 0;
    auto& s = BuildMap("game");
    s.FadeIn();
    EXPECT_EQ(Keys(), 1);
    EXPECT_EQ(UserDataManager::GetLevelKeysData(7)["key_1"], "CollectOnSellector");
    EXPECT_EQ(UserDataManager::GetLevelKeysData(7)["key_2"], "NotCollect");
    ASSERT_TRUE(s.curData._nextChestRewardLogic);
    // With the furthest button at 14, the next chest is the one at button 23, so a key can fly to
    // a chest the player has not reached.
    EXPECT_EQ(s.curData._nextChestRewardLogic->_buttonIndex, 23);

    // The next visit finds nothing more to credit.
    engine::World::Get().Clear();
    engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
    // Clearing the world leaves the save alone, so this map reads the mark written by the first
    // arrival. Were the key not marked, the count would rise to 2.
    auto& again = BuildMap("game");
    again.FadeIn();
    EXPECT_EQ(Keys(), 1);
}

TEST_F(MapFixture, AKeyWhoseChestIsReadyWaitsAndCountsOnALaterArrival) {
    Progress(14);
    Played(7);
    // Chest 1 already waits to be opened, so it cannot take the key. The key must then stay
    // CollectInLevel with the count at 2, because marking it without a flight would lose it for
    // later arrivals.
    UserDataManager::SetChestRewardState(1, ChestRewardLogicEnums::ChestState::NeedOpen);
    UserDataManager::GetLevelKeysData(7) = {{"key_1", "CollectInLevel"}};
    UserDataManager::UserData["score"]["keysCount"] = 2;
    auto& s = BuildMap("game");
    s.FadeIn();
    EXPECT_EQ(Keys(), 2) << "a ready chest takes no key";
    EXPECT_EQ(UserDataManager::GetLevelKeysData(7)["key_1"], "CollectInLevel");
    EXPECT_EQ(std::count(s.arrivalLog.begin(), s.arrivalLog.end(), "KeyFlight"), 0);
    // With no flight there is nothing to release the input blocker later, so it must not be up at
    // all.
    EXPECT_FALSE(s._sceneLockUiDialog->entity().isActive());

    // The chest opens; a later arrival after another level credits the key that waited, which
    // a look at the level started last alone would never do again.
    UserDataManager::SetChestRewardState(1, ChestRewardLogicEnums::ChestState::Open);
    // Progress 24 lies past the chest's button 23, and level 22 is the one played last, so only
    // the old mark in level 7 can raise the count from 2 to 3.
    Progress(24);
    Played(22);
    engine::World::Get().Clear();
    engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
    auto& again = BuildMap("game");
    again.FadeIn();
    EXPECT_EQ(Keys(), 3);
    EXPECT_EQ(UserDataManager::GetLevelKeysData(7)["key_1"], "CollectOnSellector");
    RunFor(6.f);
    EXPECT_FALSE(again._sceneLockUiDialog->entity().isActive());
}

TEST_F(MapFixture, AKeyWithNoChestLeftToTakeItCountsAndFliesToTheInventory) {
    Progress(14);
    Played(7);
    UserDataManager::GetLevelKeysData(7) = {{"key_1", "CollectInLevel"}};
    UserDataManager::UserData["score"]["keysCount"] = 2;
    auto& s = BuildMap("game");
    // Every chest on the map counts as opened: none is left to take the key.
    for (auto& ref : Container(s).activeSelBtnObjList)
        if (SelBtnObj* slot = ref.get(); slot && slot->IsChestSlot())
            slot->_selBtnObjState = Utils::LevelState::Complete;
    // The slots exist only after BuildMap, and FadeIn is what chooses a chest for the key, so the
    // states have to be changed between the two calls.
    s.FadeIn();
    EXPECT_EQ(Keys(), 3);
    EXPECT_EQ(UserDataManager::GetLevelKeysData(7)["key_1"], "CollectOnSellector");
    EXPECT_FALSE(s.curData._nextChestRewardLogic);
    // Without a chest the key still needs a flight, and the add-item logic provides its object.
    // Input stays blocked while it flies and is released after landing, as with a flight to a
    // chest.
    ASSERT_NE(s._addItemCntLogic->addItemAnimObj.get(), nullptr);
    EXPECT_TRUE(s._sceneLockUiDialog->entity().isActive());
    RunFor(6.f);
    EXPECT_FALSE(s._sceneLockUiDialog->entity().isActive());
}

// Follows one flight in time: the bubble starts to hide as the key leaves, is inactive half a
// second later and is active again after landing. The count starts one short of the requirement,
// so if the chest asked for 2 keys, the save would go from 1 to 2 and the label would end at
// "2/2".
TEST_F(MapFixture, TheChestBubbleHidesWhileTheKeyFliesAndComesBackWithTheNewCount) {
    Progress(14);
    Played(17);
    UserDataManager::SetChestRewardState(1, ChestRewardLogicEnums::ChestState::Close);
    const int need = Utils::GetKeyRequirement(Utils::Chests::Chest_02).first;
    UserDataManager::GetLevelKeysData(17) = {{"key_1", "CollectInLevel"}};
    UserDataManager::UserData["score"]["keysCount"] = need - 1;
    // The test compares the label's shown text, so the texts are loaded before the map builds the
    // bubble.
    LocalizationManager::LoadLocKitResource();
    auto& s = BuildMap("game");
    RunFor(1.f); // the reached chest's bubble is up
    s.FadeIn();
    // The pointers are followed step by step with ASSERTs, since a missing chest or bubble would
    // otherwise crash the test instead of failing it.
    ASSERT_TRUE(s.curData._nextChestRewardLogic);
    ChestRewardLogic* chest = s.curData._nextChestRewardLogic->_chestRewardLogic.get();
    ASSERT_NE(chest, nullptr);
    CommonDialog* bubble = chest->taskBubbleCommonDialog.get();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->state(), CommonDialog::DialogState::Hide) << "hidden as the key leaves";
    RunFor(0.5f);
    EXPECT_FALSE(bubble->entity().isActive()) << "still flying";
    RunFor(6.f);
    EXPECT_TRUE(bubble->entity().isActive()) << "shown again on landing";
    EXPECT_NE(bubble->state(), CommonDialog::DialogState::Close);
    const std::string count = std::to_string(need) + "/" + std::to_string(need);
    EXPECT_EQ(chest->keyGoalLbl->shownText(), count);
}

// Having exactly the required keys does not make the chest ready; one more does. If the
// requirement were 2, a count of 1 would become 2 and leave the chest at Close, while a count of 2
// would become 3 and turn it to NeedOpen.
TEST_F(MapFixture, AKeyBeyondTheChestRequirementMakesTheChestReady) {
    Progress(14);
    Played(7);
    const int need = Utils::GetKeyRequirement(Utils::Chests::Chest_02).first;
    UserDataManager::SetChestRewardState(1, ChestRewardLogicEnums::ChestState::Close);
    struct Case {
        int before;
        ChestRewardLogicEnums::ChestState after;
    };
    for (const auto& c : {Case{need - 1, ChestRewardLogicEnums::ChestState::Close},
                          Case{need, ChestRewardLogicEnums::ChestState::NeedOpen}}) {
        engine::World::Get().Clear();
        engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
        // The save outlives the cleared world, so the chest state, key mark and count are written
        // again. After the first round the key is marked CollectOnSellector and would give the
        // second round nothing to credit.
        UserDataManager::SetChestRewardState(1, ChestRewardLogicEnums::ChestState::Close);
        UserDataManager::GetLevelKeysData(7) = {{"key_1", "CollectInLevel"}};
        UserDataManager::UserData["score"]["keysCount"] = c.before;
        auto& s = BuildMap("game");
        s.FadeIn();
        EXPECT_EQ(UserDataManager::GetChestRewardState(1), c.after) << "keys before " << c.before;
    }
}

TEST_F(MapFixture, TheBackKeyDuringATutorialDoesNothing) {
    Progress(3);
    auto& s = BuildMap();
    // The same call is made with the flag set and then cleared, which shows that the flag alone
    // holds the exit dialog back. The flag is shared beyond this map, so a test that sets it must
    // also clear it.
    TutorialFlags::isTutorialActive = true;
    s.SelectorScreenOpenGameExitDialog();
    EXPECT_FALSE(s._infoDialog->IsShown());
    TutorialFlags::isTutorialActive = false;
    s.SelectorScreenOpenGameExitDialog();
    EXPECT_TRUE(s._infoDialog->IsShown());
}

TEST_F(MapFixture, TheInputBlockerGoesWhenFreedWhileStillFadingIn) {
    auto& s = BuildMap();
    RunFor(1.f);
    s.LockInput();
    // A single frame leaves the blocker halfway through its fade. The assertion below makes sure
    // of that, because unlocking a fully shown dialog would not exercise the case where hiding
    // interrupts showing.
    Frames(1);
    ASSERT_EQ(s._sceneLockUiDialog->_commonDialog->state(), CommonDialog::DialogState::Show);
    s.UnlockInput();
    RunFor(1.f);
    EXPECT_FALSE(s._sceneLockUiDialog->entity().isActive());
}

TEST_F(MapFixture, TheMapLinksTheLevelStartDialogThatALevelButtonOpens) {
    auto& s = BuildMap();
    LevelStartDialog* dialog = s._levelStartDialog.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog, LevelStartDialog::Current());
    // The handler is called without any map or dialog object, so the dialog that opens has to be
    // the current one, which the check above ties to this map's link.
    LevelStartDialog::OpenLevelStartDialogClickHandler(1, false);
    EXPECT_TRUE(dialog->entity().isActive());
}

// One icon can stand for several stars, and the icon count is the quotient cut to a whole number.
// With weights 1, 2, 2 and 3 the rows work out as 15/1 = 15, 16/2 = 8, 27/2 = 13.5 cut to 13, and
// 28/3 = 9.33 cut to 9.
TEST_F(MapFixture, StarFlightToAChestSpendsByWeight) {
    struct Case {
        int stars, icons;
    };
    for (const auto& c : {Case{15, 15}, Case{16, 8}, Case{27, 13}, Case{28, 9}}) {
        engine::World::Get().Clear();
        engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
        Progress(14);
        auto& s = BuildMap();
        int opened = 0;
        openActiveChest = [&](SelBtnObj&) { ++opened; };
        SelBtnObj* chest = s._selectorCntLogic->GetSelBtnObjByIndex(23);
        ASSERT_NE(chest, nullptr);
        s.StartFlyStarOnButton(c.stars, *chest);
        EXPECT_EQ(static_cast<int>(c.stars / s.spentStarData.weightIndex), c.icons) << c.stars;
        // The opening is expected at about 0.15 seconds per icon. For 15 icons the first check
        // falls at 2.20 seconds, when nothing may have opened, and the second at 2.40, when the
        // chest must have opened exactly once.
        RunFor(0.15f * static_cast<float>(c.icons) - 0.05f);
        EXPECT_EQ(opened, 0) << c.stars;
        RunFor(0.2f);
        EXPECT_EQ(opened, 1) << c.stars;
        // The hook holds a reference to this round's counter, so it is emptied before the counter
        // goes out of scope.
        openActiveChest = {};
    }
}

namespace maptest {

// A reached chest whose price is met opens on a tap, after its stars have flown.
TEST_F(MapFixture, AReachedChestOpensWhenItsPriceIsMet) {
    // The first row meets both prices; each of the others fails just one, the stars with 5 and the
    // keys with 0, so neither price can stand in for the other.
    struct Case {
        int stars, keys;
        bool opens;
    } cases[] = {{20, 2, true}, {5, 2, false}, {20, 0, false}};
    for (const auto& c : cases) {
        Progress(10);
        // Chest states are stored by chest id, not by button, so the id is looked up for button
        // 10.
        UserDataManager::SetChestRewardState(WorldTables::ChestByButton(10), ChestRewardLogicEnums::ChestState::Close);
        UserDataManager::UserData["score"]["starsCount"] = c.stars;
        UserDataManager::UserData["score"]["keysCount"] = c.keys;
        auto& s = BuildMap("");
        RunFor(3.f);
        SelBtnObj* chest = Container(s).GetSelBtnObjByIndex(10);
        ASSERT_NE(chest, nullptr);
        chest->SelBtnClickHandler();
        RunFor(4.f);
        const bool open =
            UserDataManager::GetChestRewardState(chest->_chestId) == ChestRewardLogicEnums::ChestState::Open;
        EXPECT_EQ(open, c.opens) << c.stars << " stars, " << c.keys << " keys";
        if (c.opens) {
            // The price is taken off the saved stars and not merely checked: 20 becomes 14.
            EXPECT_EQ(UserDataManager::UserData["score"]["starsCount"], c.stars - 6);
        }
        // The old map is removed and a frame run before the next round builds another, so a lookup
        // or tap cannot reach the earlier one.
        engine::Entity::Destroy(&s.entity());
        Frames(1);
    }
}

// Saves from when keys also lay in ordinary levels keep those keys: the ones already flown stay
// counted, one found and not yet flown is credited on the next arrival, and they pay for a chest.
TEST_F(MapFixture, KeysFoundInOrdinaryLevelsStayCountedAndOpenTheChest) {
    Progress(23);
    UserDataManager::SetChestRewardState(1, ChestRewardLogicEnums::ChestState::Close);
    UserDataManager::GetLevelKeysData(12) = {{"key_1", "CollectOnSellector"}};
    UserDataManager::GetLevelKeysData(14) = {{"key_14_1", "CollectOnSellector"}};
    UserDataManager::GetLevelKeysData(19) = {{"key_19_1", "CollectInLevel"}};
    // The count of 2 matches the two keys already marked CollectOnSellector in levels 12 and 14.
    // Only the key of level 19 is still to be credited, which gives 3.
    UserDataManager::UserData["score"]["keysCount"] = 2;
    const int stars = Utils::GetStarRequirement(Utils::Chests::Chest_02).first;
    const int keys = Utils::GetKeyRequirement(Utils::Chests::Chest_02).first;
    UserDataManager::UserData["score"]["starsCount"] = stars;
    Played(19);
    auto& s = BuildMap("game");
    s.FadeIn();
    EXPECT_EQ(Keys(), 3);
    EXPECT_EQ(UserDataManager::GetLevelKeysData(19)["key_19_1"], "CollectOnSellector");
    EXPECT_EQ(UserDataManager::GetLevelKeysData(12)["key_1"], "CollectOnSellector");
    // The key's flight blocks input, so the chest is tapped only after there has been time for it
    // to land.
    RunFor(6.f);
    SelBtnObj* chest = Container(s).GetSelBtnObjByIndex(23);
    ASSERT_NE(chest, nullptr);
    chest->SelBtnClickHandler();
    RunFor(6.f);
    EXPECT_EQ(UserDataManager::GetChestRewardState(1), ChestRewardLogicEnums::ChestState::Open);
    // Opening takes the chest's own requirement and leaves the surplus; a requirement of 2 would
    // leave 1 of the 3 keys.
    EXPECT_EQ(Keys(), 3 - keys);
}

// No chest asks for more keys than it did while keys also lay in ordinary levels, so a player
// who had a chest's keys then still opens it.
TEST_F(MapFixture, AChestOpensWithTheKeysItAskedBeforeTheKeysMoved) {
    const auto& buttons = WorldTables::chestButtons();
    for (int chest = 0; chest < WorldTables::kChestCount; ++chest) {
        const int button = buttons[static_cast<std::size_t>(chest)];
        // Chests count from 0 here, and the earlier demand was one more than the index, so chest 0
        // asked for 1 key and chest 3 for 4. Raising a requirement above this number would strand
        // players who saved up for the old one.
        const int askedBefore = chest + 1;
        SCOPED_TRACE("chest " + std::to_string(chest + 1));
        Progress(button);
        UserDataManager::SetChestRewardState(chest, ChestRewardLogicEnums::ChestState::Close);
        const auto c = static_cast<Utils::Chests>(chest);
        EXPECT_LE(Utils::GetKeyRequirement(c).first, askedBefore);
        // Stars are set to the exact price, so a chest that stays closed points to the keys.
        UserDataManager::UserData["score"]["starsCount"] = Utils::GetStarRequirement(c).first;
        UserDataManager::UserData["score"]["keysCount"] = askedBefore;
        auto& s = BuildMap("");
        RunFor(3.f);
        SelBtnObj* slot = Container(s).GetSelBtnObjByIndex(button);
        ASSERT_NE(slot, nullptr);
        slot->SelBtnClickHandler();
        RunFor(6.f);
        EXPECT_EQ(UserDataManager::GetChestRewardState(chest), ChestRewardLogicEnums::ChestState::Open);
        engine::Entity::Destroy(&s.entity());
        Frames(1);
    }
}

} // namespace maptest

// The pages a player has earned are new from the arrival on, so the diary is introduced before
// its first opening; not on an arrival where a daily chain is due or where the next level's
// start begins an alien's chain, nor once every page is read or the chain has run.
TEST_F(MapFixture, DiaryChainStartsOnAnArrivalWithANewPageAndNoOtherChain) {
    // The stage number comes from the table, so the test follows it if the diary chain is
    // renumbered.
    const int diary = TutorialStageTable::Number(TutorialStages::kStartDiary);
    constexpr int kNeedUnlock = 2, kReadyToUse = 4;
    // One row is one save and the expected answer. The rows differ in what else is due on the
    // arrival, because the diary chain gives way to any daily or alien chain.
    struct Case {
        const char* name;
        int progress;
        std::vector<int> done;       // stages complete besides the daily chains
        std::vector<int> alienState; // red, turquoise, green, white ("alienShop" 1 to 4)
        bool everyPageRead;
        bool starts;
    } cases[] = {
        {"the diary never opened, nothing else due",
         2,
         {},
         {kNeedUnlock, kNeedUnlock, kNeedUnlock, kNeedUnlock},
         false,
         true},
        {"every page read", 2, {}, {kNeedUnlock, kNeedUnlock, kNeedUnlock, kNeedUnlock}, true, false},
        {"the daily quest chain is due", 9, {120, 130, 140}, {0, 0, 0, 0}, false, false},
        {"the red alien unlocks at the next level",
         3,
         {},
         {kNeedUnlock, kNeedUnlock, kNeedUnlock, kNeedUnlock},
         false,
         false},
        {"the arrival after the red alien's chain",
         4,
         {120, 130, 140},
         {kReadyToUse, kNeedUnlock, kNeedUnlock, kNeedUnlock},
         false,
         true},
        {"a cut-short turquoise chain is offered again",
         5,
         {120, 130, 140},
         {kReadyToUse, kReadyToUse, kNeedUnlock, kNeedUnlock},
         false,
         false},
        {"already introduced", 2, {90, 100, 110}, {kNeedUnlock, kNeedUnlock, kNeedUnlock, kNeedUnlock}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Running the fixture's own tear-down and set-up gives each row a fresh start inside a
        // single test. The calls are emptied too, or a diary stage started by an earlier row would
        // be found again.
        TearDown();
        SetUp();
        calls.clear();
        Progress(c.progress);
        auto stages = engine::Json::array();
        // Up to button 6 the daily stages are entered as complete, so they cannot hold the diary
        // back. The row at button 9 goes without them, and that is what makes its daily chain due.
        if (c.progress <= 6) stages = engine::Json::array({146, 147, 176, 177});
        for (int stage : c.done) stages.push_back(stage);
        UserDataManager::UserData["tutorialData"]["completeStages"] = stages;
        // An entry for index 0 goes in first, so the four alien states land at indexes 1 to 4.
        auto shop = engine::Json::array({{{"state", 1}}});
        for (int state : c.alienState) shop.push_back({{"state", state}});
        UserDataManager::UserData["alienShop"] = shop;
        auto& pages = UserDataManager::UserData["diaryData"];
        pages["openPages"] = c.everyPageRead ? engine::Json::array({"StoryPage01", "StoryPage02", "StoryPage03"})
                                             : engine::Json::array({"StoryPage01"});
        // The list starts empty, so pages found in it later were put there by the arrival. The
        // reference points into the save, which lets the last check read what the map wrote.
        pages["checkNewPages"] = engine::Json::array();
        auto& s = BuildMap("game");
        s.FadeIn();
        const bool diaryStarted = std::find(calls.begin(), calls.end(), "stage" + std::to_string(diary)) != calls.end();
        EXPECT_EQ(diaryStarted, c.starts);
        // Earned pages the player has not read wait as new whether or not the chain runs now.
        const auto expectedNew =
            c.everyPageRead ? engine::Json::array() : engine::Json::array({"StoryPage02", "StoryPage03"});
        EXPECT_EQ(pages["checkNewPages"], expectedNew);
    }
}

// The map's sky twinkles, each star drawing from the decorations' generator, never from the
// game's shared one that the map's own draws of play use.
TEST_F(MapFixture, TheMapsStarsTwinkleFromTheirOwnGenerator) {
    Progress(4);
    BuildMap("");
    std::vector<engine::Entity*> stars;
    engine::World::Get().ForEachObject([&](engine::Entity& o) {
        if (o.GetComponent<StarLightLogic>()) stars.push_back(&o);
    });
    // Without enough stars the loop below could pass while checking next to nothing.
    ASSERT_GT(stars.size(), 5u);
    std::vector<float> start;
    for (auto* s : stars) {
        EXPECT_EQ(s->GetComponent<StarLightLogic>()->rnd, &StarLightLogic::DecorationRandom());
        start.push_back(s->GetComponent<engine::Image>()->color.a);
    }
    RunFor(6.f);
    int changed = 0;
    for (std::size_t i = 0; i < stars.size(); ++i)
        changed += stars[i]->GetComponent<engine::Image>()->color.a != start[i];
    EXPECT_GT(changed, 0) << "the stars twinkle";
}

namespace {

// Takes the manager's calls to the device's scheduler instead of the stand-in's file.
class MapNotificationScheduler final : public engine::INotificationScheduler {
public:
    void RegisterChannel(const Channel&) override { calls.push_back("register"); }
    // Hands back a fixed id; the test looks only at which calls arrived, and expects none.
    int Schedule(const Notification&) override {
        calls.push_back("schedule");
        return 1;
    }
    void CancelAll() override { calls.push_back("cancel"); }
    void DismissAll() override { calls.push_back("dismiss"); }
    std::vector<std::string> calls;
};

} // namespace

// An arrival at the furthest button "rateUs"."checkNotification" or beyond asks the real
// notification manager once; it needs no permission here, says so and schedules nothing.
TEST_F(MapFixture, TheArrivalsNotificationRequestReachesTheNotificationManager) {
    const int check = BalanceManager::GetLevelNotificationRequest();
    // The loop starts one button below the threshold, and this keeps that at 1 or more. A
    // threshold of 10 would give 9, 10 and 13, of which only 9 makes no request.
    ASSERT_GT(check, 1);
    for (const int furthest : {check - 1, check, check + 3}) {
        SCOPED_TRACE("furthest button " + std::to_string(furthest));
        TearDown();
        SetUp();
        realNotificationRequest = true;
        MapNotificationScheduler scheduler;
        NotificationManager* manager = nullptr;
        {
            engine::BuildScope scope; // its set-up waits until the scheduler is in place
            manager = &engine::Entity::Create("NotificationManager").AddComponent<NotificationManager>();
            manager->notificationScheduler = &scheduler;
        }
        ASSERT_EQ(NotificationManager::instance, manager);
        // Drops whatever the manager's own set-up sent, so the final check judges the arrival
        // alone.
        scheduler.calls.clear();
        int requests = 0;
        // The request shows only as an Info message, so the level is lowered for the listener to
        // hear it. Both are put back after FadeIn, as the listener holds a reference to the local
        // counter.
        engine::Log::SetMinLevel(engine::Log::Level::Info);
        const int id = engine::Log::AddListener([&](engine::Log::Level, std::string_view msg) {
            requests += msg.find("notifications: reminders need no permission") != std::string_view::npos;
        });
        Progress(furthest);
        auto& s = BuildMap("main");
        s.FadeIn();
        engine::Log::RemoveListener(id);
        engine::Log::SetMinLevel(engine::Log::Level::Error);
        const bool asked = furthest >= check;
        EXPECT_EQ(requests, asked ? 1 : 0);
        EXPECT_EQ(std::count(s.arrivalLog.begin(), s.arrivalLog.end(), "Notification"), asked ? 1 : 0);
        EXPECT_TRUE(scheduler.calls.empty()) << "the request schedules no reminder";
    }
}
