/*
 * Checks how level buttons, their stars and the star counter follow the save, and what a click on
 * a button changes. Tests write the save first and build the map afterwards, because the look, the
 * stars to fly in and the first counter value are settled during the build. Flights then advance
 * only as frames run. The counter starts at the balance less the stars still to land and climbs
 * back as they arrive. Level numbers and button numbers are different scales: level 11 sits on
 * button 12 and level 70 on button 77.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/map/LevelBtnStarPanelLogic.hpp"
#include "worldmap/map/LevelPathLogic.hpp"
#include "worldmap/map/SelectorStarPanelLogic.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/ui/Text.hpp"

using maptest::MapFixture;
using LS = Utils::LevelState;
using SS = Utils::StarState;

namespace {

// Looks the slot up by level number, whereas Progress and SelectorCntMoveToActualLevel are given
// button numbers.
LevelBtnLogic& Button(SelectorsScreen& s, int level) {
    SelBtnObj* slot = s._selectorCntLogic->GetSelBtnObjByLevelIndex(level);
    EXPECT_NE(slot, nullptr) << "level " << level;
    return *slot->_levelBtnLogic;
}

// An empty reference counts as not shown, so a true result proves that the object exists as well
// as that it is active.
bool Shown(const engine::Ref<engine::Entity>& o) { return o && o->isActive(); }

std::string Counter(SelectorsScreen& s) {
    return s._selectorStarPanelLogic->starsCounterObj->GetComponent<engine::Text>()->text;
}

void SetStars(int level, SS a, SS b, SS c) {
    UserDataManager::SetLevelStarState(level, 0, a);
    UserDataManager::SetLevelStarState(level, 1, b);
    UserDataManager::SetLevelStarState(level, 2, c);
}

} // namespace

// Opened is the state in between: it still shows the lock and no button, like Lock, but its
// animator runs and its stars are visible. In Lock both the filled and the empty stars stay
// hidden, whatever the save says about them.
TEST_F(MapFixture, ButtonLookFollowsTheSavedState) {
    struct Case {
        int level;
        LS state;
        bool lock, button;
    };
    const Case cases[] = {{2, LS::Lock, true, false},
                          {3, LS::Opened, true, false},
                          {4, LS::Open, false, true},
                          {5, LS::Complete, false, true}};
    Progress(1);
    // Has to follow Progress, which sets up the save itself, so that these four states are the
    // ones the map reads.
    for (const auto& c : cases) UserDataManager::SetLevelState(c.level, c.state);
    // A collected star beside a missing one lets each button show both looks: slot 0 filled
    // without its empty frame, slot 1 the other way round.
    for (const auto& c : cases) SetStars(c.level, SS::CollectOnSelector, SS::NotCollect, SS::CollectOnSelector);
    auto& s = BuildMap();
    for (const auto& c : cases) {
        auto& b = Button(s, c.level);
        EXPECT_EQ(b._state, c.state);
        EXPECT_EQ(Shown(b._levelLockObj), c.lock) << c.level;
        EXPECT_EQ(Shown(b._levelBtnObj), c.button) << c.level;
        EXPECT_EQ(b._levelBtnAnimator->enabled(), c.state == LS::Opened) << c.level;
        auto& stars = *b._levelBtnStarPanelLogic;
        const bool locked = c.state == LS::Lock;
        EXPECT_EQ(Shown(stars.lvlBtnUpStar[0]), !locked) << c.level;
        EXPECT_FALSE(Shown(stars.lvlBtnUpStar[1]));
        EXPECT_EQ(Shown(stars.lvlBtnEmptyStar[1]), !locked) << c.level;
        EXPECT_FALSE(Shown(stars.lvlBtnEmptyStar[0]));
        EXPECT_EQ(b._levelNumLbl->text, std::to_string(c.level));
    }
    EXPECT_NEAR(Button(s, 2)._levelPathLogic->TintAlpha(), LevelPathLogic::kLockAlpha, 1e-4);
    EXPECT_NEAR(Button(s, 4)._levelPathLogic->TintAlpha(), LevelPathLogic::kOpenAlpha, 1e-4);
    EXPECT_FALSE(Button(s, 1)._levelPathLogic); // nothing leads to level 1
}

// The empty key frame is shown in all four cases and only the filled key depends on the save.
// CollectOnComplete does not count as found here, unlike the states for a key taken in the level
// or already on the map.
TEST_F(MapFixture, OpenSpaceButtonShowsTheKeyNotTheNumber) {
    Progress(9);
    struct Case {
        const char* keyState;
        bool found;
    };
    const Case cases[] = {
        {"CollectInLevel", true}, {"CollectOnSellector", true}, {"NotCollect", false}, {"CollectOnComplete", false}};
    for (const auto& c : cases) {
        // Each case needs a fresh map, and clearing the world takes the DialogManager with it, so
        // one is created again before the build.
        engine::World::Get().Clear();
        engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
        UserDataManager::GetLevelKeysData(7) = {{"key_1", c.keyState}};
        auto& s = BuildMap();
        auto& b = Button(s, 7);
        EXPECT_FALSE(b._levelNumLbl->entity().isActive());
        EXPECT_TRUE(Shown(b._emptyKeyItemObj));
        EXPECT_EQ(Shown(b._collectKeyItemObj), c.found) << c.keyState;
    }
}

TEST_F(MapFixture, AnOpenLevelWithoutAFileDoesNotStart) {
    Progress(WorldTables::ButtonByLevel(40));
    // Stands for a saved game in progress; a refused click must leave it, while a successful start
    // clears it.
    UserDataManager::UserData["game"] = {{"currentLevelIndex", 4}};
    // Every map level ships a file: level 40's is taken away here.
    levelFileExists = [](int level) { return level != 40; };
    auto& s = BuildMap();
    s._selectorCntLogic->activeSelector = WorldTables::Selectors::sel_04;
    Button(s, 40).PlayLvlBtnClick(); // open, but without its level file
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(UserDataManager::UserData["game"].is_null());
}

// A click on the locked level changes nothing. A click on a complete level starts it, records it
// as the current level with both its level and button number, stores the active page by name and
// clears the saved game. An open level starts as well.
TEST_F(MapFixture, OnlyAPlayableLevelWithAFileStarts) {
    Progress(14);
    UserDataManager::SetLevelState(12, LS::Lock);
    UserDataManager::SetLevelState(13, LS::Open);
    UserDataManager::UserData["game"] = {{"currentLevelIndex", 4}};
    auto& s = BuildMap();
    s._selectorCntLogic->activeSelector = WorldTables::Selectors::sel_02;

    Button(s, 12).PlayLvlBtnClick(); // locked
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(UserDataManager::UserData["game"].is_null());

    Button(s, 11).PlayLvlBtnClick(); // complete
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], std::make_pair(11, false));
    const auto& cur = UserDataManager::GetSelectorsUserData()["currentLevel"];
    EXPECT_EQ(cur["passthroughIndex"], 11);
    EXPECT_EQ(cur["selBtnIndex"], 12);
    EXPECT_EQ(cur["lvlTag"], "Level");
    EXPECT_EQ(cur["isRestart"], false);
    EXPECT_TRUE(UserDataManager::UserData["game"].is_null());
    EXPECT_EQ(UserDataManager::GetSelectorsUserData()["activeSelector"], "sel_02");

    // Replaces the file lookup, so the start of level 13 depends on its state alone.
    levelFileExists = [](int) { return true; };
    Button(s, 13).PlayLvlBtnClick();
    EXPECT_EQ(started.size(), 2u);
}

// The balance of 10 already includes the three stars of level 3, so the counter opens at 10 - 3 =
// 7 and gains one per landing. The CollectInLevel star of level 2 is not among those to fly, or
// the counter would open at 6.
TEST_F(MapFixture, StarsWonFlyInOnceAndTheCounterNeverPassesTheBalance) {
    Progress(5);
    SetStars(3, SS::CollectOnComplete, SS::CollectOnComplete, SS::CollectOnComplete);
    SetStars(2, SS::CollectInLevel, SS::CollectOnSelector, SS::NotCollect);
    UserDataManager::UserData["score"]["starsCount"] = 10;
    int goals = 0;
    dailyQuestCompleteGoal = [&](DailyQuestManagerEnums::TaskType t, int, int level) {
        if (t == DailyQuestManagerEnums::TaskType::CollectStar && level == 3) ++goals;
    };
    auto& s = BuildMap();
    // The save is already updated when the build ends, before a star has landed, so building the
    // map again would not fly them a second time.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(UserDataManager::GetLevelStarState(3, i), SS::CollectOnSelector);
    EXPECT_EQ(goals, 3);
    EXPECT_EQ(Counter(s), "7");
    EXPECT_FLOAT_EQ(s.delayAddNewStar, 1.0f);
    auto& stars = *Button(s, 3)._levelBtnStarPanelLogic;
    EXPECT_FALSE(Shown(stars.lvlBtnUpStar[0]));
    RunFor(0.62f);
    EXPECT_TRUE(Shown(stars.lvlBtnUpStar[0]));
    EXPECT_FALSE(Shown(stars.lvlBtnUpStar[1]));
    EXPECT_EQ(Counter(s), "8");
    RunFor(0.5f);
    EXPECT_EQ(Counter(s), "10");
    RunFor(1.f);
    EXPECT_EQ(Counter(s), "10");

    // A CollectInLevel star keeps the template's look (empty frame shown, filled hidden).
    auto& two = *Button(s, 2)._levelBtnStarPanelLogic;
    EXPECT_FALSE(Shown(two.lvlBtnUpStar[0]));
    EXPECT_TRUE(Shown(two.lvlBtnEmptyStar[0]));
}

// The two new stars are on a page that does not exist yet, so the counter first shows the full 20.
// When scrolling builds the page, they are taken off, giving 18, and come back as they land.
// Adding them without that step would show 22.
TEST_F(MapFixture, StarsOfAPageBuiltWhileScrollingDoNotInflateTheCounter) {
    Progress(80);
    Played(WorldTables::LevelByButton(30));
    SetStars(70, SS::CollectOnComplete, SS::CollectOnComplete, SS::NotCollect); // button 77, page sel_09
    UserDataManager::UserData["score"]["starsCount"] = 20;
    auto& s = BuildMap();
    auto& cnt = *s._selectorCntLogic;
    EXPECT_FALSE(cnt.IsSelectorCreate(WorldTables::Selectors::sel_09));
    EXPECT_EQ(Counter(s), "20");
    cnt.SelectorCntMoveToActualLevel(77, false);
    // Start values outside the expected range, so the first frame replaces both.
    int most = 0, least = 100;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        const int shown = std::stoi(Counter(s));
        most = std::max(most, shown);
        least = std::min(least, shown);
    }
    EXPECT_LE(most, 20);
    EXPECT_EQ(least, 18);
    EXPECT_EQ(Counter(s), "20");
}

// One star of four is in flight, so the counter shows 3. Its page goes before the landing could
// add the star, yet the counter must still reach 4 within a few frames.
TEST_F(MapFixture, ScrollingAwayMidFlightStillLetsTheCounterReachTheBalance) {
    Progress(20);
    SetStars(18, SS::CollectOnComplete, SS::NotCollect, SS::NotCollect);
    UserDataManager::UserData["score"]["starsCount"] = 4;
    auto& s = BuildMap();
    EXPECT_EQ(Counter(s), "3");
    // Jump far away at once: the page with the flying star is destroyed before it lands.
    s._selectorCntLogic->selectorCnt->transform().localPosition.x = -768.f * 9;
    Frames(3);
    EXPECT_FALSE(s._selectorCntLogic->IsSelectorCreate(WorldTables::Selectors::sel_03));
    EXPECT_EQ(Counter(s), "4");
}

// Needs no map, as only the panel's own count is used. One update is made per weight's worth of
// stars: 1 / 1 = 1 call and 20 / 2 = 10 calls. The count is signed and may end below zero.
TEST(SelectorStarPanel, SpendingCountsDownByTheWeight) {
    struct Case {
        int stars, weight, expectedAfterAll;
    };
    const Case cases[] = {{1, 1, 0}, {20, 2, -20}};
    for (const auto& c : cases) {
        SelectorStarPanelLogic panel;
        panel.InitSelStarPanelForRemoved(c.stars, c.weight);
        for (int i = 0; i < c.stars / c.weight; ++i) panel.UpdateRemovedStarCount();
        EXPECT_EQ(panel.removeStarCount, c.expectedAfterAll) << c.stars;
    }
}
