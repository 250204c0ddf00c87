/*
 * Pins the shared helpers for names, tags, sorting, time, the rating dialog, the diary and the
 * connection check. Plain cases call helpers that need no state; cases on DataFixture first write
 * the save, move the clock or build entities, and then ask the helper. Much of it is about bad
 * input, which gives a fallback such as zero, the first enum member or an empty array instead of
 * an exception. Probes, page requests and level sources set here are cleared by the test itself,
 * since the fixture's TearDown does not reset them.
 */
#include "core/data/Utils.hpp"

#include "core/ui/FieldTags.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/core/data/DataTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using datatest::DataFixture;
using LevelType = Utils::LevelType;

TEST(Utils, LevelNamesAndNumbers) {
    EXPECT_EQ(Utils::GetLevelNameByIndex(7), "lvl_007");
    EXPECT_EQ(Utils::GetLevelNameByIndex(98), "lvl_098");
    // Three digits are the least width, not a limit, so larger numbers grow the name instead of
    // being cut.
    EXPECT_EQ(Utils::GetLevelNameByIndex(1000), "lvl_1000");
    EXPECT_EQ(Utils::GetLevelNameByIndex(0), "lvl_000");
    EXPECT_EQ(Utils::GetLevelIndexByName("lvl_042"), 42);
    EXPECT_EQ(Utils::GetLevelIndexByName("lvl_003_tutorial"), 3);
    // The digits must follow the prefix directly; the 4 behind the x is not picked out.
    EXPECT_EQ(Utils::GetLevelIndexByName("lvl_x4z"), 0);
    EXPECT_EQ(Utils::GetLevelIndexByName("lvl"), 0);
    // The name counts from one and the index from zero, so 03 gives 2.
    EXPECT_EQ(Utils::GetLvlIndexByFullName("sel_03"), 2);
    EXPECT_EQ(Utils::ConvertStringToInt(" 12 "), 12);
    // Blanks around the number are accepted, but one stray letter turns the whole text into 0, not
    // into 12.
    EXPECT_EQ(Utils::ConvertStringToInt("12a"), 0);
    EXPECT_FLOAT_EQ(Utils::ConvertStringToFloat("2.5"), 2.5f);
    EXPECT_FLOAT_EQ(Utils::ConvertStringToFloat("abc"), 0.f);
}

TEST(Utils, EnumNameParsingGivesMemberZeroForUnknownNames) {
    struct Case {
        const char* name;
        int levelType;
        int alien;
    };
    // Each name is parsed as both enums. A name that belongs to one of them gives 0 in the other,
    // and so do a different case, a trailing blank and an empty text.
    const Case cases[] = {
        {"Level", 0, 0},           {"OpenSpaceLevel", 1, 0}, {"CheckPointLevel", 3, 0}, {"ChestReward", 2, 0},
        {"whiteAlien", 0, 4},      {"redAlien", 0, 1},       {"openspacelevel", 0, 0},  {"", 0, 0},
        {"OpenSpaceLevel ", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(Utils::ParseEnum<LevelType>(c.name)), c.levelType) << c.name;
        EXPECT_EQ(static_cast<int>(Utils::ParseEnum<Utils::AlienType>(c.name)), c.alien) << c.name;
    }
    // The text with a double l must read as CollectOnSelector, whose name has a single one.
    EXPECT_EQ(Utils::ParseEnum<Utils::StarState>(engine::Json("CollectOnSellector")),
              Utils::StarState::CollectOnSelector);
    // A JSON number is taken as the member's value instead of being looked up by name.
    EXPECT_EQ(Utils::ParseEnum<Utils::LevelState>(engine::Json(3)), Utils::LevelState::Lock);
    EXPECT_EQ(Utils::ParseEnum<Utils::Chests>("Chest_11"), Utils::Chests::Chest_11);
    EXPECT_EQ(Utils::ToString(Utils::LevelState::Complete), "Complete");
    EXPECT_EQ(Utils::ToString(Utils::Chests::Chest_07), "Chest_07");
}

TEST(Utils, TagTests) {
    // The tag groups overlap without containing each other: BubblePlanet counts as disappearing
    // and has pieces but is no timer planet, and Asteroid can be paused without being a planet.
    // Matching is case-sensitive, so "planet" fails.
    EXPECT_TRUE(Utils::IsTimerPlanetTag("BombPlanet"));
    EXPECT_FALSE(Utils::IsTimerPlanetTag("BubblePlanet"));
    EXPECT_TRUE(Utils::IsPlanetTag("TrexPlanet"));
    EXPECT_FALSE(Utils::IsPlanetTag("Asteroid"));
    EXPECT_TRUE(Utils::IsPausedObjTag("Asteroid"));
    EXPECT_TRUE(Utils::IsExcludePlanetTag("CheckPointPlanet"));
    EXPECT_TRUE(Utils::IsCoinsCntTag("CoinsField"));
    EXPECT_TRUE(Utils::IsObstacleTag("ObstacleMrGreen"));
    EXPECT_TRUE(Utils::IsBorderTag("RightBorder"));
    EXPECT_TRUE(Utils::IsPlanetPiecesCntTag("GeyserPlanet"));
    EXPECT_FALSE(Utils::IsPlanetPiecesCntTag("BombPlanet"));
    EXPECT_TRUE(Utils::IsDisappearPlanetTag("BubblePlanet"));
    EXPECT_FALSE(Utils::IsPlanetTag("planet"));
}

TEST(Utils, CaughtPlayerTagStartsWithCyrillicEs) {
    // On screen the tag looks the same as the Latin spelling but compares unequal to it. Code that
    // tests for this tag has to use the constant, not a typed literal.
    const std::string& tag = FieldTags::kPlayerCaught;
    // "Player" then U+0421 (UTF-8 D0 A1) then "aught".
    ASSERT_EQ(tag.size(), std::string("Player").size() + 2 + std::string("aught").size());
    EXPECT_EQ(tag.substr(0, 6), "Player");
    // char may be signed, in which case this byte would be negative and never equal 0xD0 without
    // the cast.
    EXPECT_EQ(static_cast<unsigned char>(tag[6]), 0xD0);
    EXPECT_EQ(static_cast<unsigned char>(tag[7]), 0xA1);
    EXPECT_NE(tag, "PlayerCaught");
    // The literal is split because a hex escape takes in every hex digit that follows: joined up,
    // the a of "aught" would become part of \xA1.
    EXPECT_EQ(tag, "Player\xD0\xA1"
                   "aught");
}

TEST(Utils, PatternsAndRounding) {
    EXPECT_EQ(Utils::GetCoinsCountByPattern("#-#-#"), 3);
    // Counts the # signs over all rows: 2 + 1 + 0 = 3.
    EXPECT_EQ(Utils::GetCoinsCountByPattern(engine::Json::array({"##-", "-#", ""})), 3);
    // Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4. With a step of 0.5,
    // 0.7 is 1.4 steps, which rounds to one step.
    EXPECT_DOUBLE_EQ(Utils::RoundToFraction(2.5, 1), 2);
    EXPECT_DOUBLE_EQ(Utils::RoundToFraction(3.5, 1), 4);
    EXPECT_DOUBLE_EQ(Utils::RoundToFraction(0.7, 0.5), 0.5);
    // Half the height in whole numbers, 7 / 2 = 3, and only for the Asteroid tag.
    EXPECT_EQ(Utils::GetDeltaForAsteroidField({{"tag", "Asteroid"}, {"height_field", 7}}), 3);
    EXPECT_EQ(Utils::GetDeltaForAsteroidField({{"tag", "Planet"}, {"height_field", 7}}), 0);
    EXPECT_TRUE(Utils::IsEven(6, 3));
    // The second argument is the divisor; zero answers false instead of dividing by it.
    EXPECT_FALSE(Utils::IsEven(6, 0));
    EXPECT_EQ(Utils::GetBorderTypeBySprite("border_volcano_03"), "border_volcano");
    // A sprite name that is not recognised falls back to the grass border.
    EXPECT_EQ(Utils::GetBorderTypeBySprite("whatever"), "border_grass");

    Utils::Massive m = {{1, 10}, {3, 30}, {1, 11}, {2, 20}};
    Utils::SortMassive(m);
    // Descending by the first value, with equal ones kept in their order: {1, 10} stays before {1,
    // 11}. The ascending sort below keeps that order too.
    EXPECT_EQ(m, (Utils::Massive{{3, 30}, {2, 20}, {1, 10}, {1, 11}}));
    Utils::InverseSortMassive(m);
    EXPECT_EQ(m, (Utils::Massive{{1, 10}, {1, 11}, {2, 20}, {3, 30}}));
}

TEST(Utils, FailReasonNames) {
    using S = Utils::PlayerFailState;
    // The first flag wins even with the second set. After it, the second flag has to be set before
    // open space or the trigger name counts, which is why the fifth case gives the plain name
    // despite both.
    EXPECT_EQ(Utils::GetLoseTriggerCompleteType(S{true, true, ""}, false), "LooseTriggerBorder");
    EXPECT_EQ(Utils::GetLoseTriggerCompleteType(S{false, true, ""}, true), "LooseTriggerOpenSpace");
    EXPECT_EQ(Utils::GetLoseTriggerCompleteType(S{false, true, "UpLooseTrigger"}, false), "LooseTriggerUp");
    EXPECT_EQ(Utils::GetLoseTriggerCompleteType(S{false, true, "Other"}, false), "LooseTrigger");
    EXPECT_EQ(Utils::GetLoseTriggerCompleteType(S{false, false, "UpLooseTrigger"}, true), "LooseTrigger");
    EXPECT_EQ(Utils::GetDragOutCompleteType(S{true, false, ""}), "DragOutBorder");
    EXPECT_EQ(Utils::GetDragOutCompleteType(S{false, true, ""}), "DragOut");
}

TEST(Utils, DeepCopyIsIndependent) {
    engine::Json original = {{"a", {{"b", engine::Json::array({1, 2})}}}, {"s", "x"}};
    engine::Json copy = Utils::DeepCopy(original);
    EXPECT_EQ(copy, original);
    // Changes a nested array, because a copy of the outer level alone would still share it with
    // the source.
    copy["a"]["b"].push_back(3);
    copy["s"] = "y";
    EXPECT_EQ(original["a"]["b"].size(), 2u);
    EXPECT_EQ(original["s"], "x");
    EXPECT_EQ(Utils::DeepCopy(engine::Json::array({1, "two"})), engine::Json::array({1, "two"}));
}

TEST_F(DataFixture, PrintReleaseJoinsAndPrintStaysSilent) {
    Utils::Print("never", "shown");
    Utils::PrintRelease("coins: ", std::string("12"), " of ", "30");
    // A single line proves both halves: Print wrote nothing, and PrintRelease joined its pieces
    // into one line with no separator.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].text, "coins: 12 of 30");
}

TEST_F(DataFixture, TimeBaseCountsLocalTicksSinceReference) {
    SetNow(Utils::CivilTicks({1986, 10, 10, 10, 10, 10}));
    // The time base starts at 1986-10-10 10:10:10, so that moment is zero and a day and a second
    // later is exactly their sum.
    EXPECT_EQ(Utils::GetCorrectTime(), 0);
    SetNow(Utils::CivilTicks({1986, 10, 11, 10, 10, 11}));
    EXPECT_EQ(Utils::GetCorrectTime(), Utils::TicksPerDay + Utils::TicksPerSecond);
    // 2000-01-01 00:00:00 is 4830 days, 13 h 49 min 50 s after the reference.
    SetNow(Utils::CivilTicks({2000, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Utils::GetCorrectTime(), (4830LL * 86400 + 13 * 3600 + 49 * 60 + 50) * Utils::TicksPerSecond);
    // Seconds from 1970 to the reference: 6126 days are 529286400, and 10:10:10 adds 36610.
    EXPECT_EQ(Utils::referenceTimeSpan, 529323010LL * Utils::TicksPerSecond);

    SetNow(Utils::CivilTicks({2024, 3, 1, 23, 59, 0}));
    EXPECT_EQ(Utils::GetRemainingTimeToEndDay(), 60 * Utils::TicksPerSecond);
    SetNow(Utils::CivilTicks({2024, 3, 1, 0, 0, 0}));
    // Exactly at midnight a full day remains, not zero.
    EXPECT_EQ(Utils::GetRemainingTimeToEndDay(), Utils::TicksPerDay);
}

TEST_F(DataFixture, DeviceClockIsUsedWithoutASource) {
    // Takes the fixture's fake clock away. The real clock keeps moving, so only a lower bound can
    // be checked.
    Utils::SetTimeSource({});
    const std::int64_t a = Utils::GetCorrectTime();
    // Somewhere after 2020 in the time base: more than 34 years of ticks.
    EXPECT_GT(a, 34LL * 365 * Utils::TicksPerDay);
}

TEST_F(DataFixture, RateUsCheckTable) {
    // With first level 10 and period 11 (remote 9 and 10, plus 1).
    struct Step {
        int position;
        bool inLevel;
        bool due;
        int storedAfter;
        int secondAfter;
    };
    // Inside a level the check looks one position ahead and stores nothing: at 9 it is due because
    // 10 comes next. On the map, 10 is due and stored, so asking again is not. The second showing
    // falls at 10 + 11 = 21 and is stored under its own key. After that nothing is due, not even
    // at 32.
    const Step steps[] = {
        {9, false, false, 0, 0},    {9, true, true, 0, 0},      {10, false, true, 10, 0},   {10, false, false, 10, 0},
        {20, true, true, 10, 0},    {21, false, true, 10, 21},  {21, false, false, 10, 21}, {20, true, false, 10, 21},
        {32, false, false, 10, 21}, {22, false, false, 10, 21},
    };
    UserDataManager::UserData["rateUsData"] = {{"rateUsComplete", false}, {"rateUsDialogShowLevel", 0}};
    for (const auto& s : steps) {
        UserDataManager::UserData["selectorsData"]["activeSelBtnObj"] = s.position;
        EXPECT_EQ(Utils::CheckNeedOpenRateUsDialog(s.inLevel), s.due) << "position " << s.position;
        const auto& rate = UserDataManager::UserData["rateUsData"];
        EXPECT_EQ(rate["rateUsDialogShowLevel"], s.storedAfter) << "position " << s.position;
        // The second key does not exist until the second showing, so it is read with a default.
        EXPECT_EQ(rate.value("rateUsDialogSecondShowLevel", 0), s.secondAfter) << "position " << s.position;
    }
    UserDataManager::UserData["rateUsData"] = {{"rateUsComplete", true}, {"rateUsDialogShowLevel", 0}};
    // Position 10 with nothing stored would be due, so the false below comes from the complete
    // flag alone.
    UserDataManager::UserData["selectorsData"]["activeSelBtnObj"] = 10;
    EXPECT_FALSE(Utils::CheckNeedOpenRateUsDialog(false));
    // A wrong type in the stored node reads as not complete, and throws nothing.
    UserDataManager::UserData["rateUsData"] = {{"rateUsComplete", "yes"}, {"rateUsDialogShowLevel", "x"}};
    // The position is still 10 from above, and the unreadable stored level counts as not yet
    // shown.
    EXPECT_TRUE(Utils::CheckNeedOpenRateUsDialog(false));
}

TEST_F(DataFixture, LevelNameForStatistics) {
    auto none = Utils::GetLevelNameForStatistics();
    EXPECT_EQ(none.selName, "sel_00");
    EXPECT_EQ(none.levelName, "lvl_000");
    EXPECT_EQ(none.levelIndex, 0);
    EXPECT_FALSE(UserDataManager::UserData.contains("selectorsData")) << "a read must not add save nodes";
    // The level name is built from passthroughIndex, so 12 gives lvl_012, while selName is passed
    // on as stored.
    UserDataManager::UserData["selectorsData"]["currentLevel"] = {{"passthroughIndex", 12}, {"selName", "sel_02"}};
    auto cur = Utils::GetLevelNameForStatistics();
    EXPECT_EQ(cur.selName, "sel_02");
    EXPECT_EQ(cur.levelName, "lvl_012");
    EXPECT_EQ(cur.levelIndex, 12);
}

TEST_F(DataFixture, ScreenLookupsAndLevelType) {
    EXPECT_EQ(Utils::GetCurrentScreenObj(), nullptr);
    EXPECT_EQ(Utils::GetCurrentLevelType(), LevelType::Level);
    auto& cam = engine::Entity::Create("Camera");
    cam.SetTag(ScreenNames::kGameScreenTag);
    EXPECT_EQ(Utils::GetScreenObjWithTag(ScreenNames::kGameScreenTag), &cam);
    EXPECT_EQ(Utils::GetScreenObjWithTag(ScreenNames::kSelectorScreenTag), nullptr);
    // The root is found but carries no such component, so the controller is null.
    EXPECT_EQ(Utils::GetScreenController<engine::Image>(ScreenNames::kGameScreenTag), nullptr);
    // The pair lookups answer the screen root and its controller, and off their own screen the
    // root with no controller (a text stands in for a controller: core cannot see the screens).
    auto& ctl = cam.AddComponent<engine::Text>();
    auto [gameObj, gameCtl] = Utils::GetGameScreenObj<engine::Text>();
    EXPECT_EQ(gameObj, &cam);
    EXPECT_EQ(gameCtl, &ctl);
    auto [mapObj, mapCtl] = Utils::GetSelectorScreenObj<engine::Text>();
    EXPECT_EQ(mapObj, &cam);
    EXPECT_EQ(mapCtl, nullptr) << "the level's root is not the map";

    engine::Json level = engine::Json::array({{{"level_type", "OpenSpaceLevel"}}});
    // The source hands out a pointer to the local level, so the edits below show at once. It must
    // be cleared before the test ends, or it would point to a dead object.
    Utils::SetLevelDataSource(ScreenNames::kGameScreenTag, [&level] { return &level; });
    EXPECT_TRUE(Utils::isOpenSpaceLevel());
    // An unknown type name falls back to the first member, Level.
    level[0]["level_type"] = "Nonsense";
    EXPECT_EQ(Utils::GetCurrentLevelType(), LevelType::Level);
    level[0]["level_type"] = "CheckPointLevel";
    EXPECT_EQ(Utils::GetCurrentLevelType(), LevelType::CheckPointLevel);
    cam.SetTag(ScreenNames::kSelectorScreenTag);
    // The source still says CheckPointLevel, but off the game screen it is not asked.
    EXPECT_EQ(Utils::GetCurrentLevelType(), LevelType::Level);
    Utils::SetLevelDataSource(ScreenNames::kGameScreenTag, {});
}

TEST_F(DataFixture, DiaryNavigation) {
    // Tabs contain pages, and pages contain the entries to show. tabB has no contains key at all,
    // which is used below.
    const engine::Json diary = engine::Json::array({
        {{"id", "tabA"},
         {"contains", engine::Json::array({{{"id", "p1"}, {"contains", engine::Json::array({1})}},
                                           {{"id", "p2"}, {"contains", engine::Json::array({2})}}})}},
        {{"id", "tabB"}},
    });
    UserDataManager::UserData["diaryData"] = {{"activeTab", "tabA"},
                                              {"activePage", "p2"},
                                              {"openPages", engine::Json::array()},
                                              {"checkNewPages", engine::Json::array()},
                                              {"lastActivePageOnTabs", engine::Json::object()}};
    EXPECT_EQ(Utils::DiaryGetContainsCurrentPage(diary), engine::Json::array({2}));
    EXPECT_EQ(Utils::GetCurrentTabIndex(diary), 0);
    EXPECT_EQ(Utils::GetCurrentPageIndex(diary), 1);
    UserDataManager::UserData["diaryData"]["activeTab"] = "tabB";
    // A known tab without contents gives null, while an unknown tab gives an empty array. Callers
    // have to expect both.
    EXPECT_TRUE(Utils::DiaryGetContainsCurrentTab(diary).is_null());
    EXPECT_EQ(Utils::GetCurrentTabIndex(diary), 1);
    UserDataManager::UserData["diaryData"]["activeTab"] = "nope";
    EXPECT_EQ(Utils::DiaryGetContainsCurrentTab(diary), engine::Json::array());

    Utils::SetPageUnlock("tabA", "p2");
    // Repeated on purpose: the list of new pages must not receive the same page twice.
    Utils::SetPageUnlock("tabA", "p2");
    EXPECT_TRUE(Utils::IsCurrentPageUnlocked("tabA", "p2"));
    EXPECT_EQ(Utils::GetCheckNewPagesOnTabsData().size(), 1u);
    // A page still marked as new comes first. Once it is removed, the last active page of the tab,
    // p1, is the answer.
    EXPECT_EQ(Utils::GetFirstOpenPageOnCurrentTab("tabA"), "p2");
    Utils::RemoveCheckPage("tabA", "p2");
    Utils::UpdateLastActivePageOnTab("tabA", "p1");
    EXPECT_EQ(Utils::GetFirstOpenPageOnCurrentTab("tabA"), "p1");
}

TEST_F(DataFixture, FirstOpenPageDropsEveryOccurrenceOfTheTabName) {
    UserDataManager::UserData["diaryData"]["checkNewPages"] = {"tabBpage1", "tabApage_tabA_2", "tabApage3"};
    // Entries are tab and page names run together, and the first one for the tab is used. Both
    // tabA in "tabApage_tabA_2" go, not just the leading one, which leaves "page__2".
    EXPECT_EQ(Utils::GetFirstOpenPageOnCurrentTab("tabA"), "page__2");
    EXPECT_EQ(Utils::GetFirstOpenPageOnCurrentTab("tabB"), "page1");
}

TEST_F(DataFixture, ChestRequirementsComeFromBalanceAndSave) {
    UserDataManager::UserData["score"] = {{"starsCount", 8}, {"keysCount", 1}};
    const auto stars = Utils::GetStarRequirement(Utils::Chests::Chest_01);
    // The first number is the need from the balance and the second is what the player owns in the
    // save. Chest_01 reads balance entry 0.
    EXPECT_EQ(stars.first, BalanceManager::GetChestBalance()[0]["stars"].get<int>());
    EXPECT_EQ(stars.second, 8);
    EXPECT_EQ(Utils::GetKeyRequirement(Utils::Chests::Chest_11).second, 1);
}

TEST_F(DataFixture, ConnectivityWithoutANetworkReportsNone) {
    EXPECT_FALSE(Utils::CheckInternetConnection());
    auto& obj = engine::Entity::Create("Probe");
    auto& utils = obj.AddComponent<Utils>();
    int answers = 0;
    // Starts as true so that the false below can only have come from the callback.
    bool result = true;
    utils.StartRoutine("probe", utils.CheckRealInternetConnection([&](bool ok) {
        ++answers;
        result = ok;
    }));
    Frames(2);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(result);
}

TEST_F(DataFixture, ConnectivityProbeAsksTheSetAddress) {
    // Reports a network, and the check then goes on to ask for a page.
    Utils::SetReachabilityProbe([] { return true; });
    std::string asked;
    std::vector<std::function<void(bool)>> pending;
    Utils::SetPageRequest([&](const std::string& url, std::function<void(bool)> done) {
        asked = url;
        // Holds the answers back, which shows that no result is given while a request is open. The
        // optional keeps "no answer yet" apart from false.
        pending.push_back(std::move(done));
    });
    auto& utils = engine::Entity::Create("Probe").AddComponent<Utils>();
    std::optional<bool> result;
    utils.StartRoutine("probe", utils.CheckRealInternetConnection([&](bool ok) { result = ok; }));
    Frames(2);
    EXPECT_EQ(asked, Utils::realConnectionProbeUrl);
    EXPECT_FALSE(result.has_value());
    // Ours and the one the component starts at its first frame.
    ASSERT_EQ(pending.size(), 2u);
    // Answers both requests, so the component's own routine is not left waiting either. The result
    // is read after one more frame.
    for (auto& done : pending) done(true);
    Frames(1);
    EXPECT_EQ(result, true);
    // The page request captures locals of this test by reference, so it must not outlive them.
    Utils::SetReachabilityProbe({});
    Utils::SetPageRequest({});
}

} // namespace
