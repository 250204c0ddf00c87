/*
 * Checks the diary dialog with its tabs, pages and navigation panel, and the table its pages are
 * built from. Tabs, arrows and dots all end in a change of the active page in the save; the page
 * then fades and its elements are rebuilt, so tests let about a second pass before they read the
 * result. The saved diary data is the state shared by all the parts, and many tests edit it
 * between steps to set up a case. The tests at the end need no map: they examine the shipped table
 * and the messages given for malformed ones.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/map/CreateNavigationPanel.hpp"
#include "worldmap/diary/DiaryDialog.hpp"
#include "worldmap/diary/DiaryTabLogic.hpp"
#include "worldmap/map/DotNavigationBtnLogic.hpp"
#include "worldmap/map/NavigationPanelLogic.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Resources.hpp"
#include "engine/Templates.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprites.hpp"
#include "engine/ui/Text.hpp"

#include <set>
#include <sstream>

using maptest::MapFixture;

namespace {

// The helpers are static and take the dialog as an argument, so they also serve the copy that is
// spawned without a map screen.
class DiaryFixture : public MapFixture {
protected:
    DiaryDialog& OpenedDiary() {
        Progress(12);
        screen = &BuildMap("");
        DiaryDialog* d = screen->_diaryDialog.get();
        EXPECT_NE(d, nullptr);
        screen->SelectorScreenOpenDiaryDialog();
        RunFor(0.5f);
        // The tests go on to use the dialog's tabs and panel directly, so its start has to be over
        // by now.
        EXPECT_TRUE(d->startDone());
        return *d;
    }
    // A reference into the save itself: what a test writes through it is what the dialog reads
    // next.
    static engine::Json& Diary() { return Utils::GetDiaryUserData(); }
    static bool InList(const char* list, const std::string& name) {
        for (const auto& e : Diary()[list])
            if (e == name) return true;
        return false;
    }
    static std::vector<std::string> Elements(DiaryDialog& d) {
        std::vector<std::string> out;
        // A destroyed child can still be in the list, so it is left out and only the current
        // page's elements count, in child order.
        for (const auto& c : d.ContainsCnt->children())
            if (!c->isDestroyed()) out.push_back(c->name());
        return out;
    }
    static DiaryTabLogic& Tab(DiaryDialog& d, int i) {
        return *d.tabsObj[static_cast<std::size_t>(i)]->GetComponent<DiaryTabLogic>();
    }
    static NavigationPanelLogic& Nav(DiaryDialog& d) {
        return *d.NavigationPanelObj->GetComponent<NavigationPanelLogic>();
    }
    // An absent button counts as not clickable, so a missing object fails a check instead of
    // ending the test run.
    static bool Clickable(const engine::Ref<engine::Entity>& o) {
        return o && o->GetComponent<engine::Button>()->interactable;
    }
    static std::string PageNumber(DiaryDialog& d) { return d.PageNumberObj->GetComponent<engine::Text>()->text; }
    // Calls the panel's handler by arrow name and passes by the button's interactable flag. That
    // lets a test press an arrow that is disabled and check that the handler itself refuses.
    void ClickArrow(DiaryDialog& d, bool right) {
        Nav(d).LoadNextOrPreviousDiaryPage(right ? NavigationPanelLogic::kRightArrowName
                                                 : NavigationPanelLogic::kLeftArrowName);
    }
    SelectorsScreen* screen = nullptr;
};

} // namespace

// The page lists in the save join tab and page, as in StoryPage02, while activePage holds Page02
// alone. Element names join the page, the type and the place in the page's list counted from 1, as
// in Page01label2.
TEST_F(DiaryFixture, TheFirstOpeningShowsTheFirstStoryPageAndMakesTheNextTwoNew) {
    Diary()["openPages"] = engine::Json::array();
    auto& d = OpenedDiary();
    EXPECT_TRUE(InList("openPages", "StoryPage01"));
    EXPECT_FALSE(InList("checkNewPages", "StoryPage01")) << "seen at once";
    EXPECT_TRUE(InList("checkNewPages", "StoryPage02"));
    EXPECT_TRUE(InList("checkNewPages", "StoryPage03"));
    EXPECT_EQ(Elements(d), (std::vector<std::string>{"Page01image1", "Page01label2"}));
    EXPECT_FALSE(d.LockPageObj->isActive());
    EXPECT_EQ(PageNumber(d), "1");
    EXPECT_FALSE(Tab(d, 0).checkObj->isActive()) << "the Story mark shows from the next change on";
    EXPECT_FALSE(Clickable(d.tabsObj[0])) << "the active tab";
    EXPECT_TRUE(Clickable(d.tabsObj[1]));
    // The next page change shows the mark of the two pages still new.
    ClickArrow(d, true);
    RunFor(1.f);
    EXPECT_EQ(Diary()["activePage"], "Page02");
    EXPECT_EQ(Elements(d), (std::vector<std::string>{"Page02image1", "Page02label2"}));
    EXPECT_TRUE(Tab(d, 0).checkObj->isActive()) << "Page03 is still new";
    EXPECT_FALSE(InList("checkNewPages", "StoryPage02"));
}

// A tab the table lacks opens the story with one line naming the key; a known one says nothing.
TEST_F(DiaryFixture, AnUnknownActiveTabOpensTheStoryWithALine) {
    std::vector<std::string> lines;
    const int id = engine::Log::AddListener([&](engine::Log::Level level, std::string_view msg) {
        // Keeps only lines about this key, so an unrelated warning from building the map cannot
        // upset the count of one.
        if (level >= engine::Log::Level::Warning && msg.find("activeTab") != std::string_view::npos)
            lines.emplace_back(msg);
    });
    // Lowered for this test, because at the Error level set again below the warning would not get
    // through.
    engine::Log::SetMinLevel(engine::Log::Level::Warning);
    Progress(12);
    screen = &BuildMap("");
    // Written after the map is built and before the dialog opens, which is why this test cannot
    // use OpenedDiary.
    Diary()["activeTab"] = "Wat";
    screen->SelectorScreenOpenDiaryDialog();
    RunFor(0.5f);
    // The listener refers to a local vector, and a failed ASSERT leaves the function at once. Both
    // log settings are therefore undone before the first check.
    engine::Log::RemoveListener(id);
    engine::Log::SetMinLevel(engine::Log::Level::Error);
    ASSERT_TRUE(screen->_diaryDialog.get() && screen->_diaryDialog->startDone());
    EXPECT_EQ(Diary()["activeTab"], "Story");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/diaryData/activeTab: \"Wat\" is no tab of JsonData/diary; using \"Story\""),
              std::string::npos)
        << lines[0];
}

TEST_F(DiaryFixture, NavigationStopsAtBothEndsAndDotsOpenTheirPage) {
    auto& d = OpenedDiary();
    auto& nav = Nav(d);
    // Stops here on a wrong count, since the lines below index up to the third dot.
    ASSERT_EQ(nav.dotNavBtn.size(), 3u);
    EXPECT_FALSE(Clickable(nav.leftNavBtn));
    EXPECT_TRUE(Clickable(nav.rightNavBtn));
    EXPECT_FALSE(Clickable(nav.dotNavBtn[0]));
    EXPECT_TRUE(Clickable(nav.dotNavBtn[2]));
    EXPECT_EQ(nav.dotNavBtn[1]->name(), "DotNavBtn02");
    // A dot jumps straight to its page, here from the first to the third, without passing the
    // second.
    nav.dotNavBtn[2]->GetComponent<DotNavigationBtnLogic>()->DotNavigationClickHandler();
    RunFor(1.f);
    EXPECT_EQ(Diary()["activePage"], "Page03");
    EXPECT_EQ(PageNumber(d), "3");
    EXPECT_TRUE(Clickable(nav.leftNavBtn));
    EXPECT_FALSE(Clickable(nav.rightNavBtn));
    ClickArrow(d, true); // past the last page: nothing to open
    RunFor(1.f);
    EXPECT_EQ(Diary()["activePage"], "Page03");
    ClickArrow(d, false);
    RunFor(1.f);
    EXPECT_EQ(Diary()["activePage"], "Page02");
}

TEST_F(DiaryFixture, OnlyTheCurrentPagesDotIsMarked) {
    auto& d = OpenedDiary();
    auto& nav = Nav(d);
    ASSERT_EQ(nav.dotNavBtn.size(), 3u);
    // Collects the page numbers of all dots whose colour is not the plain one. Comparing the whole
    // list catches two marked dots as well as none.
    auto marked = [&] {
        std::vector<int> out;
        for (std::size_t i = 0; i < nav.dotNavBtn.size(); ++i)
            if (nav.dotNavBtn[i]->GetComponent<engine::Image>()->color != NavigationPanelLogic::kOtherPageDotColor)
                out.push_back(static_cast<int>(i) + 1);
        return out;
    };
    EXPECT_EQ(marked(), std::vector<int>{1});
    nav.dotNavBtn[2]->GetComponent<DotNavigationBtnLogic>()->DotNavigationClickHandler();
    RunFor(1.f);
    EXPECT_EQ(marked(), std::vector<int>{3});
    ClickArrow(d, false);
    RunFor(1.f);
    EXPECT_EQ(marked(), std::vector<int>{2});
}

TEST_F(DiaryFixture, NavigationIsBlockedWhileThePageFades) {
    auto& d = OpenedDiary();
    ClickArrow(d, true);
    // Despite its name, the flag is true while a page change is under way and false once it is
    // over. Clicks are ignored as long as it is set.
    EXPECT_TRUE(Nav(d).isPageLoaded);
    Frames(2);
    ClickArrow(d, true);
    Nav(d).dotNavBtn[0]->GetComponent<DotNavigationBtnLogic>()->DotNavigationClickHandler();
    // The first click has already saved Page02. Had the second arrow click got through, this would
    // be Page03; had the dot click, Page01.
    EXPECT_EQ(Diary()["activePage"], "Page02") << "clicks during the fade do nothing";
    RunFor(1.f);
    EXPECT_FALSE(Nav(d).isPageLoaded);
    EXPECT_EQ(Diary()["activePage"], "Page02");
    EXPECT_EQ(d.ContainsCnt->GetComponent<CommonDialog>()->state(), CommonDialog::DialogState::Open);
    // Shows that the block is lifted after the fade and does not stay on for good.
    ClickArrow(d, true);
    RunFor(1.f);
    EXPECT_EQ(Diary()["activePage"], "Page03");
}

TEST_F(DiaryFixture, TabsOpenTheirFirstNewPageElseTheLastShownAndLockedPagesShowTheirCover) {
    auto& d = OpenedDiary();
    Tab(d, 0).DiaryBtnClickHandler(); // the active tab: nothing
    EXPECT_FALSE(d.IsRoutineRunning(DiaryDialog::kChangeTabRoutine));
    // No obstacle page is new, so the tab falls back to the page it showed last. Page04 is used
    // because opening the first page by default would look the same as Page01.
    Diary()["lastActivePageOnTabs"]["Obstacle"] = "Page04";
    Tab(d, 1).DiaryBtnClickHandler();
    RunFor(1.f);
    EXPECT_EQ(Diary()["activeTab"], "Obstacle");
    EXPECT_EQ(Diary()["activePage"], "Page04");
    EXPECT_TRUE(d.LockPageObj->isActive()) << "nothing unlocks obstacle pages";
    EXPECT_TRUE(d.PageNumberObj->isActive());
    EXPECT_EQ(PageNumber(d), "4");
    EXPECT_TRUE(Elements(d).empty());
    EXPECT_EQ(Nav(d).dotNavBtn.size(), 6u);
    EXPECT_EQ(Nav(d).navigationObjectName, "Obstacle");
    // Back on Story, its first new page opens.
    Tab(d, 0).DiaryBtnClickHandler();
    RunFor(1.f);
    // Page01 was the last page shown on Story, but Page02 is still new and a new page goes first.
    EXPECT_EQ(Diary()["activePage"], "Page02");
    EXPECT_FALSE(d.LockPageObj->isActive());
}

TEST_F(DiaryFixture, NewPageNamesMatchTabAndPageExactly) {
    auto& d = OpenedDiary();
    // Leaves Story first, because a click on the tab already active does nothing and the later
    // return to Story would not be tested.
    Tab(d, 2).DiaryBtnClickHandler();
    RunFor(1.f);
    // Names that merely contain a tab or page name are not new pages of it.
    Diary()["checkNewPages"] = engine::Json::array({"PlanetStoryPage02", "StoryPage0", "ObstaclePage01x", 7});
    // A search for part of a name would find StoryPage02 inside PlanetStoryPage02 and open Page02.
    // With exact names nothing is new, so Story has to open Page03, the page remembered here.
    Diary()["lastActivePageOnTabs"]["Story"] = "Page03";
    d.UpdateTabsCheckObj();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Tab(d, i).checkObj->isActive()) << "tab " << i;
    EXPECT_EQ(DiaryDialog::FirstNewPageOnTab(d.diaryDataTbl, "Story"), "");
    Tab(d, 0).DiaryBtnClickHandler();
    RunFor(1.f);
    EXPECT_EQ(Diary()["activePage"], "Page03");
    // The counterpart: an exact name lights the tab's mark and is found as Page05.
    Diary()["checkNewPages"] = engine::Json::array({"ObstaclePage05"});
    d.UpdateTabsCheckObj();
    EXPECT_TRUE(Tab(d, 1).checkObj->isActive());
    EXPECT_EQ(DiaryDialog::FirstNewPageOnTab(d.diaryDataTbl, "Obstacle"), "Page05");
}

TEST_F(DiaryFixture, UnknownElementsAreSkippedAndTheRestKeepTheirPosition) {
    auto& d = OpenedDiary();
    // Clears the page built on opening and lets a frame pass, so that only elements from the table
    // below are counted.
    d.DestroyPageElements();
    Frames(1);
    // Of the five elements only the second and third can be built: the first has an unknown type,
    // the fourth has text for x, and the fifth has a negative width and a huge height. The names
    // still end in 2 and 3, since the number is the place in the table and not a count of what was
    // built.
    d.diaryDataTbl = engine::Json::parse(R"([{"id": "Story", "contains": [{"id": "Page02", "contains": [
        {"type": "video", "rect": {"x": 0, "y": 0, "w": 10, "h": 10}},
        {"type": "label", "rect": {"x": 5, "y": 6, "w": 300, "h": 80}, "textId": "diaryTitleLbl"},
        {"type": "image", "rect": {"x": -7, "y": 8, "w": 100, "h": 120}, "sprite": "page_net"},
        {"type": "image", "rect": {"x": "left", "y": 8, "w": 100, "h": 120}, "sprite": "page_net"},
        {"type": "image", "rect": {"x": 1, "y": 8, "w": -5, "h": 1e300}, "sprite": "page_net"}]}]}])");
    Diary()["activePage"] = "Page02";
    d.CreateDiaryPageElement();
    EXPECT_EQ(Elements(d), (std::vector<std::string>{"Page02label2", "Page02image3"}));
    engine::Entity* img = d.ContainsCnt->FindChild("Page02image3");
    ASSERT_NE(img, nullptr);
    // The rect's x becomes the local position and its h the size offset, unchanged.
    EXPECT_EQ(img->transform().localPosition.x, -7.f);
    EXPECT_EQ(img->transform().sizeOffset.y, 120.f);
}

TEST_F(DiaryFixture, AFivePageTabLaysItsButtonsOutAroundTheMiddle) {
    auto& d = OpenedDiary();
    auto* builder = d.NavigationPanelObj->GetComponent<CreateNavigationPanel>();
    // The panel for the Story tab already exists, so its buttons are removed before five new ones
    // are made.
    builder->DestroyNavPanel();
    builder->CreateNavPanel(engine::Json::array({1, 2, 3, 4, 5}), "Planet", d.entity());
    auto& nav = Nav(d);
    ASSERT_EQ(nav.dotNavBtn.size(), 5u);
    // Dots are 80 apart with the middle one at 0, so dot i of five sits at (i - 2) * 80. The
    // arrows stand one more step outside the end dots, at -240 and 240.
    const float want[] = {-160, -80, 0, 80, 160};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(nav.dotNavBtn[static_cast<std::size_t>(i)]->transform().localPosition.x, want[i]);
    EXPECT_FLOAT_EQ(nav.leftNavBtn->transform().localPosition.x, -240.f);
    EXPECT_FLOAT_EQ(nav.rightNavBtn->transform().localPosition.x, 240.f);
    EXPECT_EQ(nav.rightNavBtn->name(), "RigthArrowNavBtn");
    EXPECT_FLOAT_EQ(d.NavigationPanelObj->transform().scale.x, 0.65f);
}

TEST_F(DiaryFixture, TheLevelScreensCopySwitchesItsOwnTabsWithoutAMap) {
    // Spawn finds the dialog by its template name, so the templates have to be registered first.
    DiaryDialog::RegisterTemplates();
    auto& root = engine::Entity::Create(ScreenNames::kScreenRootName);
    root.SetTag("GameScreen");
    UiFactory::MakeCanvas(root);
    engine::Entity* obj = engine::Templates::Spawn(DiaryDialog::kTemplate, &root);
    ASSERT_NE(obj, nullptr);
    auto* d = obj->GetComponent<DiaryDialog>();
    d->OpenDiaryDialog();
    RunFor(0.5f);
    // Confirms that there is no map screen, so the tab changes below have to work from the dialog
    // alone.
    ASSERT_EQ(Utils::GetSelectorScreenObj<SelectorsScreen>().second, nullptr);
    Tab(*d, 2).DiaryBtnClickHandler();
    RunFor(1.f);
    EXPECT_EQ(Diary()["activeTab"], "Planet");
    EXPECT_EQ(Nav(*d).navigationObjectName, "Planet");
    EXPECT_TRUE(d->LockPageObj->isActive());
    Tab(*d, 0).DiaryBtnClickHandler();
    RunFor(1.f);
    EXPECT_FALSE(d->LockPageObj->isActive());
    EXPECT_FALSE(Elements(*d).empty());
    d->CloseDiaryDialog();
    RunFor(1.f);
    // Closing only switches the object off; it still exists and can be asked.
    EXPECT_FALSE(obj->isActive());
}

// The shipped content: three tabs, every element a known type with a picture or a text that
// exists in all six languages.
TEST(DiaryContent, EveryElementIsKnownAndEveryLabelIsLocalizedInSixLanguages) {
    // A plain test has no fixture to set the data folder, so it does so itself before the first
    // load.
    engine::Paths::SetDataDir(ORBITRUN_DATA_DIR);
    const engine::Json table = Utils::LoadDiaryDataTbl();
    ASSERT_TRUE(table.is_array());
    ASSERT_EQ(table.size(), 3u);
    const auto text = engine::Resources::LoadText(LocalizationManager::kLocKitResource);
    ASSERT_TRUE(text);
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream ls(line);
        // An empty cell at the end of a line is not returned by getline, so a missing last
        // language shows up as six cells instead of seven. An empty cell in the middle is kept and
        // caught by the check on each column.
        for (std::string cell; std::getline(ls, cell, '\t');) cells.push_back(cell);
        if (!cells.empty()) rows[cells[0]] = cells;
    }
    const std::vector<std::string> tabIds = {"Story", "Obstacle", "Planet"};
    for (std::size_t t = 0; t < table.size(); ++t) {
        EXPECT_EQ(table[t]["id"], tabIds[t]);
        // Made anew for each tab: page ids have to differ within a tab, while Page01 may occur in
        // all three.
        std::set<std::string> pageIds;
        for (const auto& page : table[t]["contains"]) {
            const std::string id = page["id"];
            EXPECT_TRUE(pageIds.insert(id).second) << "page " << id << " twice";
            bool image = false, label = false;
            for (const auto& e : page["contains"]) {
                EXPECT_TRUE(DiaryDialog::IsElementUsable(e)) << tabIds[t] << id << " " << e.dump();
                if (e["type"] == "image") {
                    image = true;
                    const std::string sprite =
                        ResourceManager::LoadTexture(DiaryDialog::kPageSpritePath + e["sprite"].get<std::string>());
                    // A sprite name that resolves only to a fallback picture counts as missing.
                    EXPECT_FALSE(engine::Sprites::FallsBack(sprite)) << sprite;
                } else {
                    label = true;
                    const std::string key = e["textId"];
                    // Has to stop the test on a missing key, because rows[key] would quietly add
                    // an empty row for it.
                    ASSERT_TRUE(rows.count(key)) << key;
                    // One cell for the key and six for the languages.
                    ASSERT_EQ(rows[key].size(), 7u) << key;
                    for (std::size_t c = 1; c < 7; ++c) EXPECT_FALSE(rows[key][c].empty()) << key << " column " << c;
                }
            }
            EXPECT_TRUE(image && label) << tabIds[t] << id << " has a picture and a line";
        }
    }
    // The tests above open Story's pages by these ids, so they are pinned exactly. For the other
    // tabs a minimum number is enough.
    EXPECT_EQ(DiaryDialog::PageIds(table, "Story"), (std::vector<std::string>{"Page01", "Page02", "Page03"}));
    EXPECT_GE(DiaryDialog::PageIds(table, "Obstacle").size(), 5u);
    EXPECT_GE(DiaryDialog::PageIds(table, "Planet").size(), 5u);
}

// Each table breaks one rule and has to yield one line. The video element also lacks a rect, yet a
// single line is expected, so an unknown type ends the checks on that element.
TEST(DiaryTable, EachPartItCannotShowIsSaidOnceNamingTheTableAndTheKey) {
    struct Case {
        const char* table;
        const char* key; // nullptr: a valid table says nothing
        const char* what;
    };
    // Keys are paths with places counted from 0: 0/contains/0/rect would be the rect of the first
    // tab's first page, and a further contains/0 leads to that page's first element.
    const Case cases[] = {
        {R"([{"id": "Story", "contains": [{"id": "Page01", "contains": [
            {"type": "image", "rect": {"x": 0, "y": 1, "w": 2, "h": 3}, "sprite": "a"},
            {"type": "label", "rect": {"x": 0, "y": 1, "w": 2, "h": 3}, "textId": "b"}]}]}])",
         nullptr, nullptr},
        {R"([{"id": "Story"}])", "0/contains", "missing where a list"},
        {R"([{"id": 5, "contains": []}])", "0/id", "5 where a non-empty text"},
        {R"([{"id": "Story", "contains": [{"id": "Page01", "contains": {}}]}])", "0/contains/0/contains",
         "{} where a list"},
        {R"([{"id": "Story", "contains": [{"id": "P", "contains": [{"type": "video"}]}]}])",
         "0/contains/0/contains/0/type", "\"video\" is neither"},
        {R"([{"id": "Story", "contains": [{"id": "P", "contains": [
            {"type": "image", "rect": {"x": "left", "y": 1, "w": 2, "h": 3}, "sprite": "a"}]}]}])",
         "0/contains/0/contains/0/rect/x", "\"left\" is no place"},
        {R"([{"id": "Story", "contains": [{"id": "P", "contains": [
            {"type": "image", "rect": {"x": 0, "y": 1, "w": -5, "h": 3}, "sprite": "a"}]}]}])",
         "0/contains/0/contains/0/rect/w", "-5 is no place"},
        {R"([{"id": "Story", "contains": [{"id": "P", "contains": [
            {"type": "label", "rect": {"x": 0, "y": 1, "w": 2, "h": 3}}]}]}])",
         "0/contains/0/contains/0/textId", "missing where a non-empty text"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        auto old = engine::Log::SetSink([&](engine::Log::Level, std::string_view m) { lines.emplace_back(m); });
        const int said = DiaryDialog::SayTableFaults(*engine::ParseJson(c.table));
        // The sink writes to a vector local to this pass, so the old one goes back before any
        // check can leave the function.
        engine::Log::SetSink(old);
        if (!c.key) {
            EXPECT_EQ(said, 0) << c.table;
            EXPECT_TRUE(lines.empty()) << c.table;
            // A valid table has no line to look at, so the checks on lines[0] are skipped.
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.table;
        EXPECT_EQ(said, 1);
        // A result of 0 from rfind with start 0 means the line begins with this text, so the table
        // and the full key path must come first.
        EXPECT_EQ(lines[0].rfind(std::string("JsonData/diary key \"") + c.key + "\": ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.what), std::string::npos) << lines[0];
    }
}

TEST(DiaryTable, TheShippedTableSaysNothing) {
    engine::Paths::SetDataDir(ORBITRUN_DATA_DIR);
    std::vector<std::string> lines;
    auto old = engine::Log::SetSink([&](engine::Log::Level, std::string_view m) { lines.emplace_back(m); });
    // Loaded while the sink is in place, so anything logged by the loading itself counts as well.
    const engine::Json table = Utils::LoadDiaryDataTbl();
    const int said = DiaryDialog::SayTableFaults(table);
    engine::Log::SetSink(old);
    // An empty table would say nothing either, so the silence means something only if there are
    // tabs to check.
    EXPECT_GT(table.size(), 0u);
    EXPECT_EQ(said, 0);
    // The message is evaluated only when the check fails, and then there is at least one line to
    // show.
    EXPECT_TRUE(lines.empty()) << lines.front();
}
