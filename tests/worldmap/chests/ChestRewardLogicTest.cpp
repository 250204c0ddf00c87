/*
 * Checks a world map chest from its saved state through opening, payment and the show of drops,
 * and what a tap does when stars or keys are short. The fixture writes the save first and builds
 * the map afterwards, so the chest starts from the saved state. Drops are not created but recorded
 * with the fixture's clock, which lets the tests compare their times. Tests call OpenActiveChest
 * directly to look at the opening itself, or tap the slot to include the check of stars and keys.
 * Loops over cases destroy the screen and run a frame before the next map is built.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/chests/ChestRewardLogic.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/save/SaveJson.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"

#include <algorithm>
#include <cmath>

using maptest::MapFixture;
using ChestState = ChestRewardLogic::ChestState;
using DropType = MoveItemManager::DropItemType;

namespace {

// Index of the button on the map; in the save the same chest is entry 0 of chestReward.
constexpr int kChestButton = 10; // Chest_01

// Reads the save anew on each call, so a value taken before an action can be compared with one
// taken after it.
int Score(const char* key) { return SaveJson::Int32(UserDataManager::UserData["score"][key]); }
int Coins() { return Score("coinsCount"); }

// One call of the drop hook: `at` is the fixture's clock at that moment, `order` the number passed
// along with the drop.
struct DropRecord {
    DropType type;
    float at;
    int order;
};

/// A map with the first chest reached and a clock the drops are timed against.
class ChestFixture : public MapFixture {
protected:
    // The save is filled before BuildMap, because the chest takes its state from it while the map
    // is built. Checks use EXPECT since a gtest ASSERT needs a function returning void. The
    // returned reference belongs to the current screen and ends with it.
    ChestRewardLogic& MapWithChest(ChestState saved, int stars, int keys) {
        Progress(kChestButton);
        // The level behind the chest, locked again after an earlier case opened it.
        UserDataManager::SetLevelState(WorldTables::LevelByButton(kChestButton + 1), Utils::LevelState::Lock);
        UserDataManager::SetChestRewardState(0, saved);
        UserDataManager::UserData["score"]["starsCount"] = stars;
        UserDataManager::UserData["score"]["keysCount"] = keys;
        // Takes the place of the real drop creation: nothing flies, and position and direction are
        // ignored.
        createDropItem = [this](DropType type, engine::Vec3, MoveItemManager::DropDirection, int order) {
            drops.push_back({type, clock, order});
        };
        screen = &BuildMap("");
        slot = Container(*screen).GetSelBtnObjByIndex(kChestButton);
        EXPECT_NE(slot, nullptr);
        EXPECT_NE(slot->_chestRewardLogic.get(), nullptr);
        return *slot->_chestRewardLogic;
    }
    /// Runs frames, keeping `clock` as the seconds since the last reset.
    void Run(float seconds) {
        // The small tolerance keeps float rounding from adding a frame. Run(1/60) gives exactly
        // one: t = 0 passes, t = 1/60 is no longer below 1/60 - 0.000001.
        const float dt = 1.f / 60.f;
        for (float t = 0; t < seconds - 1e-6f; t += dt) {
            // Moved on before the frame, so a drop made during the frame is stamped with the time
            // at the frame's end.
            clock += dt;
            engine::Engine::Get().Frame(dt);
        }
    }
    std::vector<float> TimesOf(DropType type) const {
        std::vector<float> out;
        for (const auto& d : drops)
            if (d.type == type) out.push_back(d.at);
        return out;
    }
    // A bubble whose state is already Close counts as hidden, even while its entity is still
    // active.
    static bool BubbleShown(ChestRewardLogic& c) {
        auto* b = c.taskBubbleCommonDialog.get();
        return b && b->entity().isActive() && b->state() != CommonDialog::DialogState::Close;
    }

    SelectorsScreen* screen = nullptr;
    SelBtnObj* slot = nullptr;
    std::vector<DropRecord> drops;
    float clock = 0.f;
};

} // namespace

TEST_F(ChestFixture, EachStateShowsItsLook) {
    auto& chest = MapWithChest(ChestState::Lock, 0, 0);
    chest.rewardData.clear(); // the Opened row must not start any sequence of its own
    // Close and NeedOpen look the same and differ just in the saved name. Opened has both lids
    // active at once; Open then leaves the open lid alone. The Open row must stay directly behind
    // Opened, since its expected particles are the ones Opened switched on.
    struct Row {
        ChestState state;
        bool button, animator, openLid, closedLid, particles, locks, allLock;
        const char* saved;
    } rows[] = {
        {ChestState::Lock, true, false, false, true, false, true, true, "Lock"},
        {ChestState::Close, true, true, false, true, false, true, false, "Close"},
        {ChestState::NeedOpen, true, true, false, true, false, true, false, "NeedOpen"},
        {ChestState::Opened, false, true, true, true, true, true, false, "Close"},
        {ChestState::Open, false, false, true, false, true, false, false, "Open"},
    };
    for (const auto& r : rows) {
        // Rows start from a reached chest (Opened then keeps the last saved state), but Open
        // follows Opened as in play: it leaves the particles as they were.
        if (r.state != ChestState::Open) chest.SetState(ChestState::Close);
        chest.SetState(r.state);
        const std::string name = ChestRewardLogicEnums::ChestStateNames.Name(r.state);
        EXPECT_EQ(chest.ChestRewardBtn->interactable, r.button) << name;
        EXPECT_EQ(chest.ChestRewardAnim->enabled(), r.animator) << name;
        EXPECT_EQ(chest.ChestOpenUp->isActive(), r.openLid) << name;
        EXPECT_EQ(chest.ChestCloseUp->isActive(), r.closedLid) << name;
        EXPECT_EQ(chest.ChestOpenPtc->isActive(), r.particles) << name;
        EXPECT_EQ(chest.ChestLockObj->isActive(), r.locks) << name;
        EXPECT_EQ(chest.ChestLock1Obj->isActive(), r.locks) << name;
        EXPECT_EQ(chest.ChestAllLockObj->isActive(), r.allLock) << name;
        // Opened is not written to the save: its row still finds the Close set before it.
        EXPECT_EQ(UserDataManager::UserData["chestReward"][0]["state"], r.saved) << name;
    }
}

// Close and NeedOpen both make the slot Open, while a chest saved Open makes it Complete. Opened
// is left out because SetState does not save it.
TEST_F(ChestFixture, SavedStatesGiveTheirSlotStateAndAChestSavedOpenHasNoParticles) {
    struct Case {
        ChestState saved;
        Utils::LevelState slotState;
    } cases[] = {{ChestState::Lock, Utils::LevelState::Lock},
                 {ChestState::Close, Utils::LevelState::Open},
                 {ChestState::NeedOpen, Utils::LevelState::Open},
                 {ChestState::Open, Utils::LevelState::Complete}};
    for (const auto& c : cases) {
        auto& chest = MapWithChest(c.saved, 0, 0);
        EXPECT_EQ(slot->_selBtnObjState, c.slotState) << ChestRewardLogicEnums::ChestStateNames.Name(c.saved);
        EXPECT_EQ(chest._state, c.saved);
        // Unlike a chest that reaches Open during play, one loaded as Open has not gone through
        // Opened, which is what turns the particles on.
        EXPECT_FALSE(chest.ChestOpenPtc->isActive());
        engine::Entity::Destroy(&screen->entity());
        Frames(1);
    }
}

TEST_F(ChestFixture, OpeningCreditsEveryRewardOnceSpendsAndSavesOpen) {
    engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
    // The list is static, so events of earlier tests are removed before back() is taken as this
    // chest's event.
    StatisticsManager::recorded.clear();
    // The chest is given exactly its price, so both counters must end at 0.
    const auto [starNeed, keyNeed] = std::pair{Utils::GetStarRequirement(Utils::Chests::Chest_01).first,
                                               Utils::GetKeyRequirement(Utils::Chests::Chest_01).first};
    auto& chest = MapWithChest(ChestState::Close, starNeed, keyNeed);
    // Replaces the chest's own rewards, so that the amounts to expect do not depend on the balance
    // data.
    chest.rewardData = {{0, "Coin", 40}, {1, "Life", 2}, {2, "Energy", 3}, {3, "redAlien", 2}};
    const int coins = Coins();
    const int lives = UserDataManager::GetActiveLifeCount();
    const int energy = SaveJson::Int32(UserDataManager::UserData["energy"]["energyCount"]);
    const int red = UserDataManager::GetAlienItemAmount(1);

    // The payment and the credits happen inside this call; the frames that follow just show the
    // drops.
    chest.OpenActiveChest();
    // Everything is in the save before a single drop has shown.
    EXPECT_EQ(Coins(), coins + 40);
    EXPECT_EQ(UserDataManager::GetActiveLifeCount(), lives + 2);
    EXPECT_EQ(SaveJson::Int32(UserDataManager::UserData["energy"]["energyCount"]), energy + 3);
    EXPECT_EQ(UserDataManager::GetAlienItemAmount(1), red + 2);
    EXPECT_EQ(Score("starsCount"), 0);
    EXPECT_EQ(Score("keysCount"), 0);
    // Save and object differ on purpose during the show: the save already says Open while the
    // chest is still Opened. A game closed halfway therefore loads an open chest and cannot
    // collect again.
    EXPECT_EQ(UserDataManager::UserData["chestReward"][0]["state"], "Open");
    EXPECT_EQ(chest._state, ChestState::Opened);
    ASSERT_FALSE(StatisticsManager::recorded.empty());
    EXPECT_EQ(StatisticsManager::recorded.back().name, "ChestOpenEvent");
    EXPECT_EQ(StatisticsManager::recorded.back().params["chestId"], "Chest_01");

    // A second call and the whole show credit nothing more.
    chest.OpenActiveChest();
    // Long enough for the longest sequence: 31 coins from 0.5 s at 0.1 s steps end near 3.5 s, and
    // the opening closes 0.1 s later.
    Run(5.f);
    EXPECT_EQ(Coins(), coins + 40);
    EXPECT_EQ(SaveJson::Int32(UserDataManager::UserData["energy"]["energyCount"]), energy + 3);
    EXPECT_EQ(UserDataManager::GetAlienItemAmount(1), red + 2);
    EXPECT_EQ(chest._state, ChestState::Open);
}

// OpenActiveChest looks at the chest's state, not at whether the price is there: a Close chest
// with 0 keys opens and stays at 0 keys, while NeedOpen with 5 keys goes to 4. Lock and Open
// refuse and leave the 5 keys alone. Refusing a tap that cannot pay is the click handler's part,
// tested further below.
TEST_F(ChestFixture, KeysNeverGoBelowZeroAndOnlyReachedChestsOpen) {
    struct Case {
        ChestState state;
        int keys;
        bool opens;
        int keysAfter;
    } cases[] = {{ChestState::Close, 0, true, 0},
                 {ChestState::NeedOpen, 5, true, 4},
                 {ChestState::Lock, 5, false, 5},
                 {ChestState::Open, 5, false, 5}};
    for (const auto& c : cases) {
        auto& chest = MapWithChest(c.state, 100, c.keys);
        chest.OpenActiveChest();
        const std::string name = ChestRewardLogicEnums::ChestStateNames.Name(c.state);
        EXPECT_EQ(Score("keysCount"), c.keysAfter) << name;
        // Spent stars are the sign of an opening: the count starts at 100 and falls if the chest
        // opened.
        EXPECT_EQ(Score("starsCount") < 100, c.opens) << name;
        engine::Entity::Destroy(&screen->entity());
        Frames(1);
    }
}

TEST_F(ChestFixture, DropSequencesRunInOrderAndTime) {
    // Waits end on whole frames, so each gap may run up to one frame long.
    constexpr float kFrame = 1.f / 60.f + 1e-4f;
    // Checks the first drop against `first` and the distance between neighbours against `gap`,
    // with 1 ms allowed below and one frame above. A gap of 0.1 s passes from 0.099 to about
    // 0.117. It returns an AssertionResult so that a failure names the time or gap that was off.
    auto gapsOk = [&](const std::vector<float>& times, float first, float gap) {
        if (times.empty()) return ::testing::AssertionFailure() << "no drops";
        if (times[0] < first - 1e-3f || times[0] > first + kFrame)
            return ::testing::AssertionFailure() << "first at " << times[0];
        for (std::size_t i = 1; i < times.size(); ++i) {
            const float d = times[i] - times[i - 1];
            if (d < gap - 1e-3f || d > gap + kFrame) return ::testing::AssertionFailure() << "gap " << i << " is " << d;
        }
        return ::testing::AssertionSuccess();
    };
    auto& chest = MapWithChest(ChestState::Close, 100, 10);
    // The 999 coins show that the number of coin drops does not grow with the amount, whereas
    // energy and aliens drop once per unit.
    chest.rewardData = {{0, "Coin", 999}, {2, "Energy", 3}, {3, "redAlien", 2}};
    drops.clear();
    // Zero is the moment of opening, so the recorded times are the delays themselves.
    clock = 0.f;
    chest.OpenActiveChest();
    while (TimesOf(DropType::Coin).size() < 31 && clock < 8.f) Run(1.f / 60.f);
    // The loop above goes one frame at a time, so this is the frame of the 31st coin, near 0.5 +
    // 30 * 0.1 = 3.5 s; the 8 s limit ends it if coins stop coming. The last energy (about 1.9 s)
    // and the last alien (about 2.5 s) are out by then, so their counts below are final.
    const float lastCoin = clock;
    // Coins: 31 drops 0.1 s apart from 0.5 s, whatever the amount.
    const auto coins = TimesOf(DropType::Coin);
    ASSERT_EQ(coins.size(), 31u);
    EXPECT_TRUE(gapsOk(coins, 0.5f, 0.1f));
    // Energy: one per unit, each followed by 0.7 s; alien charges a second before each.
    const auto energy = TimesOf(DropType::Energy);
    ASSERT_EQ(energy.size(), 3u);
    EXPECT_TRUE(gapsOk(energy, 0.5f, 0.7f));
    const auto red = TimesOf(DropType::redAlien);
    ASSERT_EQ(red.size(), 2u);
    EXPECT_TRUE(gapsOk(red, 1.5f, 1.f));
    // Aliens are passed order 10, the other drops 9.
    for (const auto& d : drops) EXPECT_EQ(d.order, d.type == DropType::redAlien ? 10 : 9);
    // The coin sequence ends the opening 0.1 s after its last drop and opens the next button.
    EXPECT_EQ(chest._state, ChestState::Opened);
    // No frame has run since the last coin, so this asks for 0.08 s and runs five frames, about
    // 0.083 s: still short of the 0.1 s wait. The next Run adds four frames and reaches about 0.15
    // s, past it.
    Run(0.1f - (clock - lastCoin) - 0.02f);
    EXPECT_EQ(chest._state, ChestState::Opened);
    Run(0.04f + kFrame);
    EXPECT_EQ(chest._state, ChestState::Open);
    EXPECT_EQ(std::count(screen->arrivalLog.begin(), screen->arrivalLog.end(), "OpenNext"), 1);
    // 31 coins, 3 energy and 2 aliens; ending the show adds no further drop.
    EXPECT_EQ(drops.size(), 36u);
}

TEST_F(ChestFixture, AChestWithoutCoinsStillEndsItsOpeningAfterItsLastSequence) {
    // `lastEnds` is the end of the longest sequence, counted from the opening: two energy drops of
    // 0.7 s after the 0.5 s start give 1.9 s, and two aliens of 1 s give 2.5 s, which outlasts the
    // single life beside them. Without rewards just 0.1 s remains.
    struct Case {
        BalanceManager::RewardMap rewards;
        float lastEnds;
    } cases[] = {
        {{{2, "Energy", 2}}, 0.5f + 1.4f},
        {{{1, "Life", 1}, {5, "greenAlien", 2}}, 0.5f + 2.f},
        {{}, 0.1f},
    };
    for (const auto& c : cases) {
        auto& chest = MapWithChest(ChestState::Close, 100, 10);
        chest.rewardData = c.rewards;
        chest.OpenActiveChest();
        // Stops 0.05 s before the expected end and then goes 0.1 s beyond it, so an opening that
        // ends too early fails as well as one that ends late or hangs.
        RunFor(c.lastEnds - 0.05f);
        EXPECT_EQ(chest._state, ChestState::Opened) << c.rewards.size() << " rewards";
        RunFor(0.15f);
        EXPECT_EQ(chest._state, ChestState::Open) << c.rewards.size() << " rewards";
        EXPECT_EQ(UserDataManager::UserData["chestReward"][0]["state"], "Open");
        EXPECT_EQ(std::count(screen->arrivalLog.begin(), screen->arrivalLog.end(), "OpenNext"), 1)
            << "the next button opens";
        engine::Entity::Destroy(&screen->entity());
        Frames(1);
    }
}

TEST_F(ChestFixture, ALockedChestTapOnlyShowsItsBubble) {
    // 100 stars and 10 keys leave the lock as the reason for the refusal.
    auto& chest = MapWithChest(ChestState::Lock, 100, 10);
    slot->SelBtnClickHandler();
    RunFor(0.5f);
    EXPECT_TRUE(BubbleShown(chest));
    EXPECT_EQ(chest._state, ChestState::Lock);
    EXPECT_EQ(UserDataManager::UserData["chestReward"][0]["state"], "Lock");
    EXPECT_EQ(Score("starsCount"), 100);
    RunFor(2.f);
    EXPECT_FALSE(BubbleShown(chest)) << "the bubble of a locked chest hides after 2 s";
    // Waits on to 6.5 s after the tap, so that a delayed opening would show too.
    RunFor(4.f);
    EXPECT_EQ(chest._state, ChestState::Lock);
    EXPECT_EQ(Score("keysCount"), 10);
}

// A tap compares stars and keys with the need before it opens. One short of either is enough to
// refuse, and nothing is spent then. NeedOpen does not skip this check, as the last case shows
// with one key too many and one star too few.
TEST_F(ChestFixture, AReachedChestTapOpensWithEnoughElseShowsWhatIsShort) {
    const int starNeed = Utils::GetStarRequirement(Utils::Chests::Chest_01).first;
    const int keyNeed = Utils::GetKeyRequirement(Utils::Chests::Chest_01).first;
    struct Case {
        ChestState state;
        int stars, keys;
        bool opens;
    } cases[] = {{ChestState::Close, starNeed, keyNeed, true},
                 {ChestState::Close, starNeed - 1, keyNeed, false},
                 {ChestState::Close, starNeed, keyNeed - 1, false},
                 {ChestState::NeedOpen, starNeed, keyNeed, true},
                 // made ready by a key flight, but its stars are not all there yet
                 {ChestState::NeedOpen, starNeed - 1, keyNeed + 1, false}};
    for (const auto& c : cases) {
        auto& chest = MapWithChest(c.state, c.stars, c.keys);
        slot->SelBtnClickHandler();
        // Leaves time for a whole opening with the chest's own rewards, so the state has gone past
        // Opened when it is checked.
        RunFor(6.f);
        EXPECT_EQ(chest._state == ChestState::Open, c.opens) << c.stars << " stars, " << c.keys << " keys";
        if (c.opens) EXPECT_EQ(Score("starsCount"), 0);
        else EXPECT_EQ(Score("starsCount"), c.stars);
        engine::Entity::Destroy(&screen->entity());
        Frames(1);
    }
}

TEST_F(ChestFixture, TheBubbleCountsHaveAndNeedAndAnimatesWhatIsShort) {
    // Two stars are too few and five keys enough, so the star side moves and the key side rests.
    // The keys are shown as the 5 owned, not cut to the need.
    auto& chest = MapWithChest(ChestState::Close, 2, 5);
    const int starNeed = Utils::GetStarRequirement(Utils::Chests::Chest_01).first;
    const int keyNeed = Utils::GetKeyRequirement(Utils::Chests::Chest_01).first;
    LocalizationManager::LoadLocKitResource();
    chest.ShowTaskBubble();
    EXPECT_EQ(chest.starGoalLbl->shownText(), "2/" + std::to_string(starNeed));
    EXPECT_EQ(chest.keyGoalLbl->shownText(), "5/" + std::to_string(keyNeed));
    EXPECT_TRUE(chest.ChestRewardInfoStars->enabled());
    EXPECT_FALSE(chest.ChestRewardInfoKeys->enabled());
}

TEST_F(ChestFixture, AShortTapScrollsToTheNearestLevelThatCanStillGiveWhatIsShort) {
    const int starNeed = Utils::GetStarRequirement(Utils::Chests::Chest_01).first;
    const int keyNeed = Utils::GetKeyRequirement(Utils::Chests::Chest_01).first;
    // The star cases differ in `lackingStarsOn` alone: with a star left on level 5 the map scrolls
    // there, with none left before the chest it stays. A missing key leads to the button of level
    // 7.
    struct Case {
        int stars, keys;
        int lackingStarsOn; ///< a level before the chest left with fewer than three stars (0: none)
        int scrollsTo;      ///< button scrolled to (-1: no scroll)
    } cases[] = {
        {starNeed - 1, keyNeed, 5, WorldTables::ButtonByLevel(5)},
        {starNeed, keyNeed - 1, 0, WorldTables::ButtonByLevel(7)}, // the open-space level, key found or not
        {starNeed - 1, keyNeed, 0, -1},                            // every level before has three stars
    };
    for (const auto& c : cases) {
        Progress(kChestButton);
        // Levels 1 to 9 get three collected stars; the case may then take back the third star of
        // one level, which makes it the single place where a star is left.
        for (int l = 1; l < 10; ++l)
            UserDataManager::GetLevelsUserDataArr()[l]["starState"] = {"CollectOnSellector", "CollectOnSellector",
                                                                       "CollectOnSellector"};
        if (c.lackingStarsOn > 0)
            UserDataManager::GetLevelsUserDataArr()[c.lackingStarsOn]["starState"][2] = "NotCollect";
        auto& chest = MapWithChest(ChestState::Close, c.stars, c.keys);
        // Cleared after the map is built, so that a scroll from building is not taken for the
        // tap's; the last case relies on the index staying -1.
        Container(*screen).moveData = {};
        slot->SelBtnClickHandler();
        EXPECT_TRUE(BubbleShown(chest));
        EXPECT_EQ(chest._state, ChestState::Close);
        EXPECT_EQ(Container(*screen).moveData.needSelBtnObjIndex, c.scrollsTo) << c.stars << "/" << c.keys;
        engine::Entity::Destroy(&screen->entity());
        Frames(1);
    }
}
