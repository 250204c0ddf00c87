/*
 * Checks the scrolling container of the world map: the tables that turn a button number into a
 * world and a level, the window of live pages, the scroll targets and ends, and the unlocking of
 * the next button. The map cases follow one path: progress goes into the save, BuildMap builds a
 * screen from it, Container hands out the container, and frames or simulated seconds are stepped
 * before its state is read back. The save has to be filled before the build, because the first
 * page window and start position are checked right after it. Table cases use a bare container with
 * no map behind it.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/map/LevelPathLogic.hpp"
#include "worldmap/map/SelectorObjLogic.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/ui/Canvas.hpp"

#include <cmath>
#include <limits>

using maptest::MapFixture;
using Selectors = WorldTables::Selectors;

namespace {

// Null entries are skipped and the order of the list is kept, so the result can be compared with
// an ordered list of worlds.
std::vector<Selectors> LiveWorlds(const SelectorCntLogic& cnt) {
    std::vector<Selectors> worlds;
    for (const auto& p : cnt.showSelectorObj)
        if (p) worlds.push_back(p->curSelId);
    return worlds;
}

// Counts from the child entities instead of showSelectorObj, so a page dropped from the list but
// still standing is counted too. Children already marked destroyed are left out.
int LivePageObjects(const SelectorCntLogic& cnt) {
    int n = 0;
    for (const auto& child : cnt.selectorCnt->children())
        if (!child->isDestroyed() && child->GetComponent<SelectorObjLogic>()) ++n;
    return n;
}

} // namespace

TEST(SelectorTables, ButtonToWorldAndLevelToButton) {
    struct Case {
        int button;
        Selectors world;
        int level;
    };
    // A chest takes a button number but no level number, so the two drift apart by one at each
    // chest. Button 10 is a chest and gives -1, button 11 is level 10, and button 98 has nine
    // chests before it, which makes it level 89. Numbers outside the map, 0 and 109, fall back to
    // sel_01 and -1.
    const Case cases[] = {
        {1, Selectors::sel_01, 1},    {6, Selectors::sel_01, 6},   {7, Selectors::sel_02, 7},
        {10, Selectors::sel_02, -1},  {11, Selectors::sel_02, 10}, {16, Selectors::sel_02, 15},
        {17, Selectors::sel_03, 16},  {25, Selectors::sel_03, 23}, {26, Selectors::sel_04, 24},
        {97, Selectors::sel_10, -1},  {98, Selectors::sel_11, 89}, {107, Selectors::sel_11, 98},
        {108, Selectors::sel_11, -1}, {0, Selectors::sel_01, -1},  {109, Selectors::sel_01, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SelectorCntLogic::StaticGetSelectorByBtnIndex(c.button), c.world) << "button " << c.button;
        EXPECT_EQ(WorldTables::LevelByButton(c.button), c.level) << "button " << c.button;
        // The way back is asked for real levels alone: -1 is shared by the chests and the numbers
        // outside the map, so it has no single button.
        if (c.level > 0) {
            EXPECT_EQ(WorldTables::ButtonByLevel(c.level), c.button) << "level " << c.level;
        }
    }
    SelectorCntLogic cnt;
    // Level 98 is the last one, at button 107. Level 99 is past the end and falls back to sel_01,
    // as the button numbers outside the map do.
    EXPECT_EQ(cnt.GetSelectorByLevelIndex(98), Selectors::sel_11);
    EXPECT_EQ(cnt.GetSelectorByLevelIndex(99), Selectors::sel_01);
    EXPECT_EQ(cnt.GetLevelTypeByLevelIndex(17), Utils::LevelType::OpenSpaceLevel);
    EXPECT_EQ(cnt.GetLevelTypeByLevelIndex(18), Utils::LevelType::Level);
}

TEST(SelectorTables, PagesHoldEveryButtonOnceInOrder) {
    SelectorPageLayout::Reload();
    const auto& pages = SelectorPageLayout::Pages();
    ASSERT_EQ(pages.size(), 12u);
    int next = 1, chests = 0, openSpace = 0, levels = 0;
    for (std::size_t w = 0; w < pages.size(); ++w) {
        ASSERT_EQ(pages[w].slots.size(), WorldTables::btnOnSelector()[w].size());
        int pageChests = 0;
        for (const auto& s : pages[w].slots) {
            // The count runs on from page to page, so a missing, repeated or swapped button
            // anywhere makes the numbers disagree from there on.
            EXPECT_EQ(s.buttonIndex, next++);
            // An open-space level counts as a level as well, so levels and chests together make up
            // all the buttons.
            if (s.type == Utils::LevelType::ChestReward) ++pageChests;
            else ++levels;
            if (s.type == Utils::LevelType::OpenSpaceLevel) ++openSpace;
        }
        // The first and the twelfth world have no chest; the ten between them hold one each.
        EXPECT_EQ(pageChests, w >= 1 && w <= 10 ? 1 : 0) << "world " << w;
        chests += pageChests;
    }
    EXPECT_EQ(next - 1, SelectorCntLogic::kMaxButtonIndex);
    EXPECT_EQ(levels, SelectorCntLogic::kMaxLevelIndex);
    EXPECT_EQ(chests, 10);
    EXPECT_EQ(openSpace, 10);
}

TEST_F(MapFixture, ReturnButtonIsThePlayedOneOnlyWhenFarBehind) {
    struct Case {
        int played;
        int furthest;
        int expected;
    };
    // Three buttons behind the furthest (49 against 52) returns the played one, while two behind
    // (50) already gives the furthest. With nothing played, or with the furthest itself played,
    // the answer is 52.
    const Case cases[] = {{49, 52, 49}, {50, 52, 52}, {-1, 52, 52}, {52, 52, 52}};
    SelectorCntLogic cnt;
    for (const auto& c : cases) {
        Progress(c.furthest);
        // The cases count in buttons but the save records a level, hence the conversion. Without
        // the clearing, the record of the case before would stand in for "nothing played".
        if (c.played > 0) Played(WorldTables::LevelByButton(c.played));
        else UserDataManager::ClearLastActiveLevelData();
        EXPECT_EQ(cnt.GetLastActiveSelBtnObjIndex(), c.expected) << "played " << c.played;
    }
}

TEST_F(MapFixture, LiveWindowAroundTheButtonShown) {
    struct Case {
        int furthest;
        std::vector<Selectors> window;
    };
    // The window normally holds four pages. For button 100, in sel_11, it shrinks to three, as no
    // world follows sel_12.
    const Case cases[] = {
        {1, {Selectors::sel_01, Selectors::sel_02, Selectors::sel_03, Selectors::sel_04}},
        {40, {Selectors::sel_04, Selectors::sel_05, Selectors::sel_06, Selectors::sel_07}},
        {100, {Selectors::sel_10, Selectors::sel_11, Selectors::sel_12}},
    };
    for (const auto& c : cases) {
        // The map of the previous case has to go before the next is built, and the emptied world
        // needs a DialogManager again.
        engine::World::Get().Clear();
        engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
        Progress(c.furthest);
        auto& s = BuildMap();
        auto& cnt = Container(s);
        EXPECT_EQ(LiveWorlds(cnt), c.window) << "furthest " << c.furthest;
        SelBtnObj* slot = cnt.GetSelBtnObjByIndex(c.furthest);
        ASSERT_NE(slot, nullptr);
        // Button 1 opens at the scroll end and not at its slot, so the position is compared for
        // the button in the middle of the map.
        if (c.furthest == 40) {
            EXPECT_FLOAT_EQ(cnt.contentX(), slot->_globalPosition.x);
        }
    }
}

TEST_F(MapFixture, ScrollAcrossTheMapKeepsAtMostFourPagesAndFindsALatePage) {
    Progress(1);
    auto& s = BuildMap();
    auto& cnt = Container(s);
    cnt.SelectorCntMoveToActualLevel(100, false);
    EXPECT_EQ(cnt.moveData.needSelBtnObj.get(), nullptr); // its page is not live yet
    int most = 0;
    // The limit of 900 frames turns a scroll that never ends into a failed check below instead of
    // a hanging test.
    for (int i = 0; i < 900 && cnt.isSelectorCntMove; ++i) {
        Frames(1);
        // The peak is taken after each frame, since a page too many could be there for a moment
        // and be gone when the scroll stops.
        most = std::max(most, LivePageObjects(cnt));
        ASSERT_LE(static_cast<int>(cnt.showSelectorObj.size()), 4);
    }
    EXPECT_FALSE(cnt.isSelectorCntMove);
    EXPECT_LE(most, 4);
    // The target slot was unknown at the start and is filled in on the way, once its page has come
    // alive; the scroll then ends exactly on it.
    ASSERT_NE(cnt.moveData.needSelBtnObj.get(), nullptr);
    EXPECT_EQ(cnt.moveData.needSelBtnObj->_buttonIndex, 100);
    EXPECT_FLOAT_EQ(cnt.contentX(), cnt.moveData.needSelBtnObj->_globalPosition.x);
    EXPECT_EQ(cnt.activeSelector, Selectors::sel_11);
}

TEST_F(MapFixture, StartAndScrollTargetAreTheSlotItselfNearTheEndsToo) {
    // Buttons next to the ends whose slots lie beyond the scroll ends: the map still opens
    // and scrolls to the slot, only buttons below 5 and above 107 go to the ends.
    bool beyondAnEnd = false;
    for (int button : {5, 6, 7, 104, 105, 106, 107}) {
        engine::World::Get().Clear();
        engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
        Progress(button);
        auto& s = BuildMap();
        auto& cnt = Container(s);
        SelBtnObj* slot = cnt.GetSelBtnObjByIndex(button);
        ASSERT_NE(slot, nullptr) << button;
        const float slotX = slot->_globalPosition.x;
        EXPECT_FLOAT_EQ(cnt.contentX(), slotX) << "start at button " << button;
        const float left = cnt.GetContentLeftPosition(cnt.entity()).x;
        const float right = cnt.GetContentRightPosition(cnt.entity()).x;
        // The content moves towards negative x as the map goes right, so the left end is the
        // larger number and "beyond" means above left or below right.
        if (slotX > left || slotX < right) beyondAnEnd = true;
        cnt.SelectorCntMoveToActualLevel(button, false);
        EXPECT_FLOAT_EQ(cnt.moveData.finPos.x, slotX) << "scroll to button " << button;
    }
    EXPECT_TRUE(beyondAnEnd) << "no slot lies beyond an end: the cases show nothing";
}

TEST_F(MapFixture, PageIndexStaysWithinTheWorldsWhateverTheScrollPosition) {
    SelectorCntLogic cnt;
    struct Case {
        float x;
        int page;
    };
    // Pages are 768 wide and the content runs negative: -767 is still page 0, -768 is page 1 and
    // -8448, eleven widths, is page 11. Further out the index stays at 11, and positive values and
    // NaN give 0.
    const Case cases[] = {{5000.f, 0}, {1.f, 0},      {0.f, 0},      {-767.f, 0},
                          {-768.f, 1}, {-8448.f, 11}, {-1.0e6f, 11}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(cnt.PageIndexForContentX(c.x), c.page) << c.x;

    Progress(20);
    auto& s = BuildMap();
    auto& map = Container(s);
    // The content is put far past both ends by hand, without a scroll, and one frame lets the map
    // work out its active world and visible pages from there.
    for (float x : {4000.f, -50000.f, 10.f}) {
        map.selectorCnt->transform().localPosition.x = x;
        Frames(1);
        const int active = static_cast<int>(map.activeSelector);
        EXPECT_GE(active, 0);
        EXPECT_LT(active, WorldTables::kSelectorsLength);
        EXPECT_FALSE(map.visibleSel.empty());
        EXPECT_LE(map.visibleSel.size(), 4u);
    }
}

TEST_F(MapFixture, ScrollEndsAreInCanvasUnitsOnAnyScreen) {
    Progress(50);
    auto& s = BuildMap();
    auto& cnt = Container(s);
    // The map's own canvas matches width: its view is 1080 units on both screens.
    for (auto size : {std::pair{540, 960}, std::pair{1440, 2560}}) {
        engine::Screen::SetSize(size.first, size.second);
        const float left = cnt.GetContentLeftPosition(cnt.entity()).x;
        const float right = cnt.GetContentRightPosition(cnt.entity()).x;
        // Half the view of 1080 is 540, which gives the left end. The right end is eleven page
        // widths less that half: 8448 - 540 = 7908, negated.
        EXPECT_FLOAT_EQ(left, -540.f);
        EXPECT_FLOAT_EQ(right, -(768.f * 11.f - 540.f));
        // Buttons 3 and 108 lie outside the range 5 to 107, so they scroll to the ends and not to
        // their slots.
        for (auto [button, expected] : {std::pair{3, left}, std::pair{108, right}}) {
            cnt.SelectorCntMoveToActualLevel(button, false);
            for (int i = 0; i < 900 && cnt.isSelectorCntMove; ++i) Frames(1);
            EXPECT_FLOAT_EQ(cnt.contentX(), expected) << "button " << button;
        }
        cnt.SelectorCntMoveToActualLevel(40, false);
        for (int i = 0; i < 900 && cnt.isSelectorCntMove; ++i) Frames(1);
        ASSERT_NE(cnt.GetSelBtnObjByIndex(40), nullptr);
        EXPECT_FLOAT_EQ(cnt.contentX(), cnt.GetSelBtnObjByIndex(40)->_globalPosition.x);
    }
    // A canvas that matches height: the view width follows the screen, the right end keeps the
    // last world's right edge at the view's right edge.
    auto& other = engine::Entity::Create("OtherCanvas");
    auto& canvas = other.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {768, 1024};
    canvas.matchWidthOrHeight = 1.f;
    for (auto size : {std::pair{540, 960}, std::pair{1080, 1080}}) {
        engine::Screen::SetSize(size.first, size.second);
        const float view = SelectorCntLogic::ViewWidth(other);
        // The height is fixed at 1024 units, so 540x960 gives a width of 576 and a square screen
        // 1024. For 576 the right end is -(8448 - 288) = -8160, and taking off half the view again
        // gives -8448.
        EXPECT_NEAR(view, 1024.f * size.first / size.second, 0.5f);
        EXPECT_NEAR(cnt.GetContentRightPosition(other).x - 0.5f * view, -768.f * 11.f, 0.01f);
    }
}

TEST_F(MapFixture, OpenNextUnlocksTheButtonAfterACompletedOne) {
    Progress(8);
    // Below the first chest, button 10, level and button numbers are the same, so 8 and 9 stand
    // for both here.
    UserDataManager::SetLevelState(8, Utils::LevelState::Complete);
    Played(8);
    UserDataManager::SetLevelState(9, Utils::LevelState::Open);
    auto& s = BuildMap();
    auto& cnt = Container(s);
    cnt.OpenNextSelBtnObjIfNeed(); // the next level is already open: nothing to do
    EXPECT_TRUE(s.arrivalLog.empty());
    EXPECT_EQ(UserDataManager::GetActiveSelBtnObjIndex(), 8);
    // With level 9 locked again the same call on the same map now acts: it moves the furthest
    // button to 9 and opens the level.
    UserDataManager::SetLevelState(9, Utils::LevelState::Lock);
    cnt.OpenNextSelBtnObjIfNeed();
    EXPECT_EQ(UserDataManager::GetActiveSelBtnObjIndex(), 9); // saved at once
    EXPECT_EQ(UserDataManager::GetLevelState(9), Utils::LevelState::Open);
    RunFor(3.f);
    EXPECT_FALSE(cnt.isSelectorCntMove);
    // The unlock switches the path piece's animator on (its first state is the show clip).
    LevelBtnLogic* btn9 = cnt.GetSelBtnObjByIndex(9)->_levelBtnLogic.get();
    ASSERT_NE(btn9, nullptr);
    ASSERT_NE(btn9->_levelPathLogic.get(), nullptr);
    engine::Animator* pathAnim = btn9->_levelPathLogic->_levelPathAnimator.get();
    ASSERT_NE(pathAnim, nullptr);
    EXPECT_TRUE(pathAnim->enabled());

    // Next is a chest in Lock: its unlock effect saves it Close.
    UserDataManager::SetLevelState(9, Utils::LevelState::Complete);
    Played(9);
    engine::World::Get().Clear();
    engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
    auto& s2 = BuildMap();
    Container(s2).OpenNextSelBtnObjIfNeed();
    // Chest 0 sits at button 10. Its state and the furthest button are read without stepping a
    // frame, so both must be saved within the call itself.
    EXPECT_EQ(UserDataManager::GetChestRewardState(0), ChestRewardLogicEnums::ChestState::Close);
    EXPECT_EQ(UserDataManager::GetActiveSelBtnObjIndex(), 10);
}

TEST_F(MapFixture, OpenNextReachesAChestItsKeysMadeReadyAhead) {
    // More keys than the chest asks for flew to it before the road got there: it waits ready
    // ("NeedOpen") behind the last level won. The road still has to reach it, or nothing would
    // ever open the level behind it.
    Progress(9);
    UserDataManager::SetLevelState(9, Utils::LevelState::Complete);
    Played(9);
    UserDataManager::SetChestRewardState(0, ChestRewardLogicEnums::ChestState::NeedOpen);
    auto& s = BuildMap();
    Container(s).OpenNextSelBtnObjIfNeed();
    EXPECT_EQ(UserDataManager::GetActiveSelBtnObjIndex(), 10);
    // Reaching the chest saves it as Close from NeedOpen too, the same result as from Lock in the
    // test above.
    EXPECT_EQ(UserDataManager::GetChestRewardState(0), ChestRewardLogicEnums::ChestState::Close);
}
