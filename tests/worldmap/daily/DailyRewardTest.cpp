/*
 * Checks the daily reward feature from the saved day up to the dialog on the map.
 * DailyRewardManager writes a day into the save, the dialog spins its roulette over the day's open
 * items, and a collect click pays one coin step together with the drawn item. The tests call these
 * steps directly or click the ad button, then compare the save with what the widgets show. The
 * save and the stage hook are static, so the fixture has to put them in order around each test. A
 * test that needs the dialog calls MapDialog first, because Spin works on the pointer set there.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "tests/services/AdsTestSupport.hpp"

#include "worldmap/daily/DailyRewardBtnLogic.hpp"
#include "worldmap/daily/DailyRewardDialog.hpp"
#include "worldmap/daily/DailyRewardItemLogic.hpp"
#include "worldmap/daily/DailyRewardManager.hpp"
#include "worldmap/daily/DailyQuestManager.hpp"

#include "core/save/SaveJson.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"

#include "services/AdsBtnLogic.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

using maptest::MapFixture;
using DailyRewardTestMode = DailyRewardManager::RewardMode;
using DailyRewardTestState = DailyRewardManager::RewardState;

namespace {

int DailyRewardTestCoins() { return SaveJson::Int32(UserDataManager::UserData["score"]["coinsCount"]); }

// A multiset keeps repeats, so the caller can check both the total of five items and how often one
// type was drawn. A plain set would merge two lives into one.
std::multiset<std::string> DailyRewardTestRandomTypes() {
    std::multiset<std::string> out;
    for (const auto& item : UserDataManager::UserData["dailyRewardSystem"]["activeReward"]["randomRewardArray"])
        out.insert(SaveJson::Str(item["type"]));
    return out;
}

/// A reward manager, the map and the ads stand-in.
class DailyRewardFixture : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // Starts with an empty timer list, so the test does not depend on timers that were in the
        // save before.
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        // The list is static and would otherwise carry entries from one test into the next within
        // the same process.
        StatisticsManager::recorded.clear();
        engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
        LocalizationManager::LoadLocKitResource();
        ads.Install();
        DailyQuestManager::InstallLevelHook();
        mgr = &engine::Entity::Create("DailyRewardManager").AddComponent<DailyRewardManager>();
        Frames(1);
    }
    void TearDown() override {
        ads.Remove();
        // This hook is static too. Left in place, the stages one test pretends are complete would
        // decide which aliens later tests can draw.
        DailyRewardManager::isStageComplete = {};
        MapFixture::TearDown();
    }
    // Builds the map and sets both screen and dlg, which stay null until then. It can be called
    // again after a fresh SetUp, as the restart test does.
    DailyRewardDialog& MapDialog() {
        Progress(9);
        screen = &BuildMap();
        dlg = DailyRewardDialog::OfScreen(*screen);
        EXPECT_NE(dlg, nullptr);
        RunFor(0.3f); // the ads manager loads its placements
        return *dlg;
    }
    /// Spins the roulette as a finished ad does and waits for the chosen item to land.
    void Spin() {
        // Goes straight to the reward step with a finished result, so neither the button nor the
        // ad client takes part. The item is chosen and saved at once; the four seconds are for the
        // animation that ends with the collect button.
        dlg->AddRewardForAds(AdNetworkManager::ShowResult::Finished);
        RunFor(4.f);
    }
    // The index of the current coin step doubles as the number of collections made: 0 on a new
    // day, 2 after two collections, 5 when the day is used up.
    static int Made() { return UserDataManager::GetActiveGuaranteedRewardIndex(); }

    adstest::AdsEnv ads;
    // These pointers own nothing: the components belong to their entities, and SetUp and MapDialog
    // set them anew.
    DailyRewardManager* mgr = nullptr;
    SelectorsScreen* screen = nullptr;
    DailyRewardDialog* dlg = nullptr;
};

// The draw is random, so each set of introduced aliens is tried for 20 days in a row. Every day
// has to obey the rules, not just the typical one.
TEST_F(DailyRewardFixture, NewDayHoldsTheCoinStepsAndItemsOfTheIntroducedAliens) {
    struct Case {
        const char* name;
        std::vector<const std::string*> stagesDone;
        // Types that have to turn up in each draw. With all four aliens introduced, six types are
        // allowed for five places, so they cannot all appear and the list stays empty.
        std::vector<std::string> mustHave;
    };
    const std::vector<Case> cases{
        {"no alien yet", {}, {"Life", "Energy"}},
        {"white and green",
         {&TutorialStages::kAddWhiteAlien, &TutorialStages::kAddGreenAlien},
         {"Life", "Energy", "whiteAlien", "greenAlien"}},
        {"all four",
         {&TutorialStages::kAddWhiteAlien, &TutorialStages::kAddGreenAlien, &TutorialStages::kAddTurquoiseAlien,
          &TutorialStages::kAddRedAlien},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string> done;
        for (const auto* s : c.stagesDone) done.insert(*s);
        // Copies the set into the lambda, because the static hook lives longer than this loop pass
        // and a reference would dangle.
        DailyRewardManager::isStageComplete = [done](const std::string& name) { return done.count(name) > 0; };
        for (int round = 0; round < 20; ++round) {
            // Each round starts a day on top of the previous one. The size check of five below
            // would fail if new items were added to the old ones instead of replacing them.
            mgr->StartNewDailyReward();
            const auto& day = UserDataManager::UserData["dailyRewardSystem"]["activeReward"];
            EXPECT_EQ(day["activeGuaranteedRewardIndex"], 0);
            EXPECT_EQ(day["activeRandomRewardIndex"], 0);
            // The coin steps are 100, 200, 300, 400 and 500 for i = 0 to 4.
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(UserDataManager::GetDailyRewardItemValue(i, DailyRewardTestMode::Guaranteed), 100 * (i + 1));
            const auto types = DailyRewardTestRandomTypes();
            ASSERT_EQ(types.size(), 5u);
            for (const auto& t : c.mustHave) EXPECT_GE(types.count(t), 1u) << t;
            std::set<std::string> allowed{"Life", "Energy"};
            for (const auto* s : c.stagesDone) {
                const std::string& n = *s;
                // The last branch takes every remaining stage as turquoise. That holds for the
                // four stages used in the cases; a further alien stage needs its own branch here.
                allowed.insert(n == TutorialStages::kAddWhiteAlien   ? "whiteAlien"
                               : n == TutorialStages::kAddGreenAlien ? "greenAlien"
                               : n == TutorialStages::kAddRedAlien   ? "redAlien"
                                                                     : "turquoiseAlien");
            }
            for (const auto& t : types) EXPECT_EQ(allowed.count(t), 1u) << t;
            // Each alien is drawn at most once: the items are drawn without replacement.
            for (const char* alien : {"whiteAlien", "greenAlien", "redAlien", "turquoiseAlien"})
                EXPECT_LE(types.count(alien), 1u);
            for (const auto& item : day["randomRewardArray"]) {
                EXPECT_EQ(item["state"], "Available");
                EXPECT_EQ(item["count"], 1);
            }
        }
    }
    // Three cases of 20 rounds make 60 started days, and each start counts once.
    EXPECT_EQ(UserDataManager::GetDailyRewardActivityCount(), 60);
}

// An even draw over five open items gives about 60 hits each in 300 rounds, so the bound of 20
// leaves wide room for chance. A range that misses the last item would leave only four positions
// in the map and fail the size check.
TEST_F(DailyRewardFixture, RouletteCanStopOnEveryOpenItemTheLastIncluded) {
    MapDialog();
    std::map<int, int> hits;
    for (int round = 0; round < 300; ++round) {
        mgr->StartNewDailyReward();
        dlg->InitDailyRewardDialog();
        dlg->AddCollectReward();
        ++hits[dlg->lastChosenPosition];
        // The choice is saved at the spin's start.
        EXPECT_EQ(UserDataManager::GetDailyRewardItemState(UserDataManager::GetActiveRandomRewardIndex(),
                                                           DailyRewardTestMode::Random),
                  DailyRewardTestState::NeedCollect);
        // No frames run inside this loop, so the roulette would still be pending when the next
        // round starts. Stopping it keeps the rounds apart.
        dlg->StopRoutine(DailyRewardDialog::kRouletteRoutine);
    }
    ASSERT_EQ(hits.size(), 5u);
    for (const auto& [pos, n] : hits) EXPECT_GT(n, 20) << "position " << pos;
}

TEST_F(DailyRewardFixture, FiveCollectionsPayEachCoinStepWithItsItemThenTheDialogCloses) {
    MapDialog();
    ASSERT_TRUE(UserDataManager::IsCurrentDailyRewardActive()) << "the map starts a day when none runs";
    DailyRewardBtnLogic* btn = DailyRewardBtnLogic::OfScreen(*screen);
    ASSERT_NE(btn, nullptr);
    EXPECT_TRUE(btn->IsGlowing());
    dlg->OpenDailyRewardDialog();
    EXPECT_FALSE(dlg->IsCollectShown());
    auto label = [](const engine::Ref<engine::Entity>& o) { return o->GetComponent<engine::Text>()->text; };
    Frames(2);
    EXPECT_EQ(label(dlg->_rewardLbl), "Rewards left: 5/5");
    EXPECT_EQ(label(dlg->_footerLbl), "Watch a video to get another reward");
    // Pass n begins with 5 - n open items and pays 100 * (n + 1) coins. For n = 2 that is three
    // open items and 300 coins; the whole day pays 1500.
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const auto open = dlg->GetAvailableRewardItem();
        EXPECT_EQ(open.size(), static_cast<std::size_t>(5 - n));
        Spin();
        ASSERT_TRUE(dlg->IsCollectShown());
        // The index, type and balances are noted before the click, since the click changes the
        // save they are compared with.
        const int chosen = UserDataManager::GetActiveRandomRewardIndex();
        const auto type = UserDataManager::GetDailyRewardItemType(chosen, DailyRewardTestMode::Random);
        const int lives = UserDataManager::GetActiveLifeCount();
        const int energy = SaveJson::Int32(UserDataManager::UserData["energy"]["energyCount"]);
        const int coins = DailyRewardTestCoins();
        dlg->CollectBtnClickHandler();
        // Both are in the save at the click.
        EXPECT_EQ(DailyRewardTestCoins(), coins + 100 * (n + 1));
        const int energyNow = SaveJson::Int32(UserDataManager::UserData["energy"]["energyCount"]);
        // The comparison adds 0 or 1: a drawn life raises the life count by one and leaves energy
        // alone, a drawn energy does the reverse, and an alien changes neither.
        EXPECT_EQ(UserDataManager::GetActiveLifeCount(), lives + (type == DailyRewardManager::RewardType::Life));
        EXPECT_EQ(energyNow, energy + (type == DailyRewardManager::RewardType::Energy));
        EXPECT_EQ(UserDataManager::GetDailyRewardItemState(chosen, DailyRewardTestMode::Random),
                  DailyRewardTestState::Collect);
        // A second tap before the flights end pays nothing more.
        dlg->CollectBtnClickHandler();
        EXPECT_EQ(DailyRewardTestCoins(), coins + 100 * (n + 1));
        EXPECT_EQ(Made(), n + 1);
        // Lets the flights end before the next spin. After the fifth pass the dialog also closes
        // itself in this time, as the test never calls the close method.
        RunFor(6.f);
    }
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_FALSE(btn->IsGlowing());
    EXPECT_EQ(label(dlg->_rewardLbl), "Rewards left: 0/5");
    EXPECT_EQ(label(dlg->_footerLbl), "That's all for today. Come back tomorrow for new rewards!");
    // A spin after the fifth collection does nothing.
    dlg->AddCollectReward();
    EXPECT_EQ(Made(), 5);
}

TEST_F(DailyRewardFixture, TheRouletteSlotShowsAQuestionMarkUntilItsPrizeIsDrawn) {
    MapDialog();
    dlg->OpenDailyRewardDialog();
    RunFor(0.5f);
    DailyRewardItemLogic& slot = *dlg->_randomRewardItemObj;
    ASSERT_NE(slot.mysteryMarkObj.get(), nullptr);
    // Being shown needs the parents to be active too, so the whole tree is asked. For a hidden
    // object its own flag is enough.
    EXPECT_TRUE(slot.mysteryMarkObj->isActiveInTree()) << "no empty square beside the coin step";
    EXPECT_FALSE(slot.resourceIconImg->isActive());
    // The coin step is known before the spin, so its slot has nothing to keep secret.
    EXPECT_FALSE(dlg->_guaranteedRewardItemObj->mysteryMarkObj->isActive());
    Spin();
    EXPECT_FALSE(slot.mysteryMarkObj->isActive());
    EXPECT_TRUE(slot.resourceIconImg->isActiveInTree());
}

TEST_F(DailyRewardFixture, ChosenItemWaitsAcrossARestartWithTheCollectButton) {
    MapDialog();
    dlg->OpenDailyRewardDialog();
    Spin();
    const int chosen = UserDataManager::GetActiveRandomRewardIndex();
    // Copied by value, because the SetUp below writes to the same static save.
    const engine::Json saved = UserDataManager::UserData;
    // The map is built again from the same save.
    TearDown();
    // Calling the pair by hand in this order leaves one SetUp open, which the framework's own
    // TearDown closes at the end. The saved day goes back in before MapDialog, so the map is built
    // from it.
    SetUp();
    UserDataManager::UserData = saved;
    MapDialog();
    dlg->OpenDailyRewardDialog();
    EXPECT_TRUE(dlg->IsCollectShown());
    EXPECT_FALSE(dlg->_adsBtnObj->isActive());
    EXPECT_EQ(dlg->_randomRewardItemObj->_rewardItemIndex, chosen);
    EXPECT_EQ(dlg->_randomRewardItemObj->_rewardType,
              UserDataManager::GetDailyRewardItemType(chosen, DailyRewardTestMode::Random));
}

TEST_F(DailyRewardFixture, AdButtonSpinsOnlyAfterAFinishedAd) {
    MapDialog();
    dlg->OpenDailyRewardDialog();
    Frames(30);
    ASSERT_TRUE(dlg->_adsBtnObj->isActive());
    // Closed early: nothing changes and the button is offered again.
    ASSERT_TRUE(dlg->_adsBtnObj->GetComponent<engine::Button>()->Click());
    // The two viewings differ only in how long the ad runs before it is closed: 0.2 seconds counts
    // as cut short, 0.7 seconds as watched.
    RunFor(0.2f);
    ads.client->Close();
    RunFor(0.5f);
    EXPECT_EQ(dlg->GetAvailableRewardItem().size(), 5u);
    EXPECT_FALSE(dlg->IsCollectShown());
    EXPECT_EQ(dlg->_adsBtnLogic->state(), AdsBtnLogic::AdsBtnState::EnableAds);
    // Watched to the end: the roulette spins and the collect button comes.
    ASSERT_TRUE(dlg->_adsBtnObj->GetComponent<engine::Button>()->Click());
    RunFor(0.7f);
    ads.client->Close();
    RunFor(4.f);
    EXPECT_TRUE(dlg->IsCollectShown());
    EXPECT_EQ(dlg->GetAvailableRewardItem().size(), 4u);
    // Offline the button does nothing.
    dlg->CollectBtnClickHandler();
    // With the first prize collected and its flights over, being offline is the one thing left to
    // stop a spin. Four open items before and after show that none started.
    RunFor(6.f);
    ads.client->options().offline = true;
    dlg->ShowVideoBtnClickHandler();
    RunFor(1.f);
    EXPECT_FALSE(ads.client->isShowing());
    EXPECT_EQ(dlg->GetAvailableRewardItem().size(), 4u);
}

TEST_F(DailyRewardFixture, MidnightEndsTheDayAndClosesTheDialog) {
    MapDialog();
    dlg->OpenDailyRewardDialog();
    RunFor(0.5f);
    // Calls the end of the day directly instead of waiting for a timer. The save and the map
    // button change within the call, while the dialog gets half a second to close.
    mgr->FinishCurrentDailyRewardCallback(1);
    EXPECT_FALSE(UserDataManager::IsCurrentDailyRewardActive());
    EXPECT_FALSE(DailyRewardBtnLogic::OfScreen(*screen)->entity().isActive());
    RunFor(0.5f);
    EXPECT_FALSE(dlg->IsShown());
}

} // namespace

namespace {

TEST_F(DailyRewardFixture, WithAdsOffTheButtonSpinsAtOnce) {
    // Set before the map is built, so the ad button comes up in its ad-free state and a click
    // spins without opening an ad.
    UserDataManager::SetNOAdsModeActivate();
    MapDialog();
    dlg->OpenDailyRewardDialog();
    Frames(30);
    ASSERT_EQ(dlg->_adsBtnLogic->state(), AdsBtnLogic::AdsBtnState::EnableNoAds);
    ASSERT_TRUE(dlg->_adsBtnObj->GetComponent<engine::Button>()->Click());
    EXPECT_FALSE(ads.client->isShowing());
    RunFor(4.f);
    EXPECT_TRUE(dlg->IsCollectShown());
}

TEST_F(DailyRewardFixture, DamagedDayIsReadSafely) {
    MapDialog();
    // The first day has text for an index, an index of 99 for a short list, a number for a list,
    // and entries of the wrong shape. The second has 1e308, which fits a double but no int, a null
    // list, and no coin list at all.
    const engine::Json cases[] = {
        {{"activeGuaranteedRewardIndex", "two"},
         {"activeRandomRewardIndex", 99},
         {"guaranteedRewardArray", 5},
         {"randomRewardArray", {{{"type", 3}, {"state", "Available"}, {"count", -4}}, "item"}}},
        {{"activeGuaranteedRewardIndex", 1e308}, {"randomRewardArray", nullptr}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dump());
        UserDataManager::UserData["dailyRewardSystem"]["activeReward"] = c;
        const int coins = DailyRewardTestCoins();
        dlg->OpenDailyRewardDialog();
        dlg->AddCollectReward();
        RunFor(4.f);
        dlg->CollectBtnClickHandler();
        RunFor(6.f);
        // Whether such a day pays anything is left open; it only must not cost coins. The other
        // thing tested is that the whole open, spin and collect sequence runs through.
        EXPECT_GE(DailyRewardTestCoins(), coins);
        dlg->CloseDailyRewardDialog();
        RunFor(0.5f);
    }
}

} // namespace

namespace {

// The same state looks different in the roulette slot and in the row of items. A prize waiting for
// collection is in full colour in the slot, but ticked and half transparent in the row.
TEST_F(DailyRewardFixture, ItemLooksFollowTheirStateAndSlot) {
    struct Case {
        DailyRewardTestState state;
        bool randomSlot;
        bool check, count;
        float alpha;
    };
    const Case cases[] = {
        {DailyRewardTestState::None, false, false, false, 0.5f},
        {DailyRewardTestState::Available, false, false, true, 1.f},
        {DailyRewardTestState::NeedCollect, true, false, true, 1.f},
        {DailyRewardTestState::NeedCollect, false, true, true, 0.5f},
        {DailyRewardTestState::Collect, true, true, false, 1.f},
        {DailyRewardTestState::Collect, false, true, false, 0.5f},
    };
    auto& parent = engine::Entity::Create("Items");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.state)) + (c.randomSlot ? " random slot" : " row"));
        auto& item = DailyRewardItemLogic::Create(parent, "Item", {});
        // The tag is all that tells the two NeedCollect cases apart, so it has to be set before
        // SetState picks the look.
        if (c.randomSlot) item.entity().SetTag(DailyRewardItemLogic::kRandomSlotTag);
        // Switched on first, so that the last check proves SetState turns the glow off and does
        // not merely find it off.
        item.SetActiveGlow(true);
        item.SetState(c.state);
        EXPECT_EQ(item.rewardCheckObj->isActive(), c.check);
        // A waiting row item keeps its count as it was (shown here).
        EXPECT_EQ(item.countValueText->isActive(), c.count);
        EXPECT_FLOAT_EQ(item.resourceIconImg->GetComponent<engine::Image>()->color.a, c.alpha);
        EXPECT_FALSE(item.rewardGlowImg->isActive());
    }
}

} // namespace
