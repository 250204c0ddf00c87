// Decoding export lines, reading a build's users and forming their sessions.
#include "tests/stats/StatsFixture.hpp"

#include "engine/Files.hpp"
#include "tests/engine/platform/LogCapture.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using A = AnalyticsSystem;
using statstest::kBase119;
using statstest::kDay;
using statstest::Line;
using statstest::Player;

// One row of the decoding table. The first four fields go into the export line and the rest are
// what the event must read as. `amount` is the number sent and `amountRead` the number kept, which
// can differ.
struct StatsDecodeCase {
    const char* category;
    const char* eventId;
    const char* adAction;
    int amount;
    A::EventCategory cat;
    A::EventType type;
    A::ResourceType res;
    A::ActionType action;
    A::ItemType item;
    const char* level;
    int levelIndex;
    int amountRead;
};

TEST(StatsDecode, EventIdsReadAsTheirKindTypeResourceActionItemLevelAndAmount) {
    using C = A::EventCategory;
    using T = A::EventType;
    using R = A::ResourceType;
    using Ac = A::ActionType;
    using I = A::ItemType;
    // "lvl_000" with index -1 means the event names no level. An index of 0 means a level was
    // expected but gave no usable number: "Start" alone reads as an empty name and 0, and lvl_100
    // keeps its name but also gets 0. Amounts aren't simply copied either: one RespawnPack reads
    // as 3, and a Respawn bought after LooseTrigger reads as 0. A "resource" line whose last part
    // is a cause such as Geyser or DragOut moves to the Fail category.
    const StatsDecodeCase cases[] = {
        {"user", "", "", 0, C::Sessions, T::SessionStart, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1, 0},
        {"session_end", "", "", 0, C::Sessions, T::SessionEnd, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1, 0},
        {"progression", "Start:lvl_005", "", 0, C::Progression, T::LevelStart, R::Empty, Ac::Empty, I::Empty, "lvl_005",
         5, 0},
        {"progression", "Complete:lvl_100", "", 0, C::Progression, T::LevelComplete, R::Empty, Ac::Empty, I::Empty,
         "lvl_100", 0, 0},
        {"progression", "Fail:lvl_012", "", 0, C::Progression, T::LevelFail, R::Empty, Ac::Empty, I::Empty, "lvl_012",
         12, 0},
        // Fewer parts than the rule needs: the missing ones read as empty.
        {"progression", "Start", "", 0, C::Progression, T::LevelStart, R::Empty, Ac::Empty, I::Empty, "", 0, 0},
        {"ads", "x", "show", 0, C::Ads, T::AdsShow, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1, 0},
        {"ads", "x", "failed_show", 0, C::Ads, T::AdsFailedShow, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1, 0},
        {"ads", "x", "reward_recevied", 0, C::Ads, T::AdsRewardReceived, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1,
         0},
        {"resource", "Sink:Coins:Buy:EnergyFullTank", "", -100, C::Resource, T::SinkResource, R::Coins, Ac::Buy,
         I::EnergyFullTank, "lvl_000", -1, -100},
        {"resource", "Sink:Coins:Buy:respawn", "", -50, C::Resource, T::SinkResource, R::Coins, Ac::Buy, I::Respawn,
         "lvl_000", -1, -50},
        {"resource", "Sink:redAlien:LvlStart:lvl_007", "", -1, C::Resource, T::SinkResource, R::redAlien, Ac::LvlStart,
         I::redAlien, "lvl_007", 7, -1},
        {"resource", "Source:RespawnPack:Buy:pack", "", 1, C::Resource, T::SourceResource, R::RespawnPack, Ac::Buy,
         I::Empty, "lvl_000", -1, 3},
        {"resource", "Source:Life:Collect:character", "", 1, C::Resource, T::SourceResource, R::Life, Ac::Collect,
         I::Empty, "lvl_000", -1, 1},
        {"resource", "Source:Respawn:Life:x", "", 1, C::Resource, T::SourceResource, R::Empty, Ac::LevelFail, I::Empty,
         "lvl_000", -1, 1},
        {"resource", "Sink:Energy:LevelFail:Geyser", "", 1, C::Fail, T::Geyser, R::Energy, Ac::Empty, I::Empty,
         "lvl_000", -1, 1},
        {"resource", "Sink:Respawn:Buy:LooseTrigger", "", 1, C::Fail, T::LoseTrigger, R::Respawn, Ac::Empty, I::Empty,
         "lvl_000", -1, 0},
        {"resource", "Sink:Respawn:Life:DragOut", "", 1, C::Fail, T::DragOut, R::Life, Ac::Empty, I::Empty, "lvl_000",
         -1, 1},
        {"resource", "Sink:RespawnPack:Buy:IcePlanet", "", 1, C::Fail, T::IcePlanet, R::Life, Ac::Empty, I::Empty,
         "lvl_000", -1, 1},
        {"resource", "Sink:Respawn", "", 1, C::Fail, T::Empty, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1, 0},
        {"resource", "", "", 1, C::Resource, T::Empty, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1, 1},
        {"design", "Conversion:BankDialog:Open", "", 0, C::Conversion, T::Open, R::Empty, Ac::BankDialog, I::Empty,
         "lvl_000", -1, 0},
        {"design", "Conversion:RateUsDialog:LikeClick", "", 0, C::Conversion, T::Like, R::Empty, Ac::RateUsDialog,
         I::Empty, "lvl_000", -1, 0},
        {"design", "Conversion", "", 0, C::Conversion, T::Empty, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1, 0},
        {"design", "Tutorial:Stage010", "", 0, C::Tutorial, T::Stage010, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1,
         0},
        {"design", "Tutorial:StageTutorialDownJump:lvl_004", "", 0, C::Tutorial, T::StageTutorialDownJump, R::Empty,
         Ac::Empty, I::Empty, "lvl_000", -1, 0},
        {"design", "Tutorial", "", 0, C::Tutorial, T::Empty, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1, 0},
        {"design", "Tutorial:LevelStart", "", 0, C::Tutorial, T::Empty, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1,
         0},
        {"design", "Other:x", "", 0, C::Empty, T::Empty, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1, 0},
        {"weird", "Start:lvl_001", "", 0, C::Empty, T::Empty, R::Empty, Ac::Empty, I::Empty, "lvl_000", -1, 0},
    };
    for (const auto& c : cases) {
        // The three inputs together name the row in a failure message, since many rows share a
        // category.
        SCOPED_TRACE(std::string(c.category) + " " + c.eventId + " " + c.adAction);
        // Line() leaves out an empty ad action and writes the amount for resources alone, so the
        // other rows also check that absent fields read as empty or 0.
        const A::Event e(Line(Player{}, c.category, c.eventId, 100, "s", c.amount, c.adAction));
        EXPECT_EQ(e.eventCategory, c.cat);
        EXPECT_EQ(e.eventType, c.type);
        EXPECT_EQ(e.resourceType, c.res);
        EXPECT_EQ(e.actionType, c.action);
        EXPECT_EQ(e.itemType, c.item);
        EXPECT_EQ(e.levelName, c.level);
        EXPECT_EQ(e.levelIndex, c.levelIndex);
        EXPECT_EQ(e.amount, c.amountRead);
    }
}

TEST(StatsDecode, WrongTypesAndOutOfRangeNumbersReadAsZeroOrEmpty) {
    engine::Json line = Line(Player{}, "resource", "Sink:Coins:Buy:EnergyFullTank", 100);
    // Text that merely starts with digits must be refused as a whole; a parser that stops at the
    // first bad character would return 16133.
    line["data"]["client_ts"] = "16133x";
    line["data"]["session_num"] = "seven";
    // This is far beyond the range of an int, and casting such a double is undefined in C++. The
    // reader has to check the range first and give 0.
    line["data"]["amount"] = 1e308;
    // A number isn't turned into text, so the session id is empty and not "12".
    line["data"]["session_id"] = 12;
    const A::Event e(line);
    EXPECT_EQ(e.clientTs, 0);
    EXPECT_EQ(e.sessionNum, 0);
    EXPECT_EQ(e.amount, 0);
    EXPECT_EQ(e.sessionId, "");
    // A time sent as text is accepted when the whole text is a number.
    line["data"]["client_ts"] = "1613347201";
    EXPECT_EQ(A::Event(line).clientTs, 1613347201);
    line["data"]["client_ts"] = 1613347201.5; // not a whole number
    EXPECT_EQ(A::Event(line).clientTs, 0);
    // The short form writes the event type by name, and it still works on an event whose time was
    // refused.
    EXPECT_EQ(A::Event(line).ShortSourceJson()["eventType"], "SinkResource");
}

TEST(StatsDecode, AnInterstitialIsAShowOnNoRewardedPlacement) {
    const Player p;
    EXPECT_TRUE(A::Event(Line(p, "ads", "x", 1, "s", 0, "show", "none")).IsInterstitialShow());
    // With no placement argument Line() leaves the field out, and a missing placement counts the
    // same as "none".
    EXPECT_TRUE(A::Event(Line(p, "ads", "x", 1, "s", 0, "show")).IsInterstitialShow());
    EXPECT_FALSE(A::Event(Line(p, "ads", "x", 1, "s", 0, "show", "respawn")).IsInterstitialShow());
    EXPECT_FALSE(A::Event(Line(p, "ads", "x", 1, "s", 0, "show", "redAlienCharge")).IsInterstitialShow());
    // The placement alone doesn't decide: a received reward is not a show, even on "none".
    EXPECT_FALSE(A::Event(Line(p, "ads", "x", 1, "s", 0, "reward_recevied", "none")).IsInterstitialShow());
}

TEST(StatsDecode, EveryTutorialStageTheGameSendsIsKnown) {
    // These four stages are checked whatever tutorial.json says; the stages found in the file are
    // added to them.
    std::vector<std::string> stages = {"Stage001", "Stage005", "StageTutorialDownJump",
                                       "StageTutorialLooseTriggerBorder"};
    auto text = engine::Files::ReadText(std::string(ORBITRUN_DATA_DIR) + "/JsonData/tutorial.json");
    ASSERT_TRUE(text);
    auto doc = engine::ParseJson(*text);
    ASSERT_TRUE(doc);
    std::vector<engine::Json> nodes;
    // The file may hold its nodes as a list or as an object with named nodes. Both are copied into
    // one list so that the filter below is written once.
    if (doc->is_array())
        for (const auto& n : *doc) nodes.push_back(n);
    else
        for (const auto& [k, n] : doc->items()) nodes.push_back(n);
    for (const auto& n : nodes) {
        // The order of the tests matters, because value() throws on anything but an object. The
        // key "analitycsStep" is spelled as in the data, and nodes without it count as false and
        // are skipped.
        if (!n.is_object() || !n.value("analitycsStep", false) || !n.contains("stageIndex")) continue;
        char id[16];
        // The number is padded to three digits, so 5 becomes "Stage005" and 10 "Stage010". The
        // buffer of 16 fits "Stage", the ten digits of the largest int and the closing zero.
        std::snprintf(id, sizeof id, "Stage%03d", n["stageIndex"].get<int>());
        stages.push_back(id);
    }
    // Four stages were put in by hand, so more than 10 means at least seven came from the file.
    // Without this a renamed key would leave the file unchecked and the test would still pass.
    ASSERT_GT(stages.size(), 10u);
    for (const auto& s : stages) {
        const A::Event e(Line(Player{}, "design", "Tutorial:" + s + ":lvl_003", 1));
        EXPECT_NE(e.eventType, A::EventType::Empty) << s << " is not a known tutorial stage";
    }
}

// ---- reading a build's file ---------------------------------------------------------------------------------

TEST(StatsRead, ShortMalformedAndForeignLinesAreSkippedAndCounted) {
    // The test calls ReadEventLines directly and not through Feed(), so the counters and users are
    // seen before any session is formed.
    A a;
    A::needBuild = A::build::_119;
    const Player ok{"ok"};
    const Player by{"by", "1.1.9", kBase119 + 10, "BY"};
    const Player old{"old", "1.1.8", kBase119 + 10};
    // Ten seconds before day 0 of the build. The version fits, so the install time alone gets this
    // player dropped.
    const Player early{"early", "1.1.9", kBase119 - 10};
    const Player newer{"newer", "1.2.0", kBase119 + 10};
    std::string text = "abc\n";                      // three characters: skipped
    text += "abcd\n";                                // four: parsed, not JSON
    text += "{\"nodata\":1}\n{\"data\":5}\n[1,2]\n"; // JSON without a "data" object
    for (const Player* p : {&ok, &by, &old, &early, &newer}) text += Line(*p, "user", "", kBase119 + 100).dump() + "\n";
    // This line ends in a carriage return and a line feed, and it must still parse and count as
    // the second event of "ok".
    text += Line(ok, "progression", "Start:lvl_001", kBase119 + 110).dump() + "\r\n";
    a.ReadEventLines(text);
    EXPECT_EQ(a.readCounts.skippedShort, 1);
    // The four are "abcd", the object without "data", the one whose "data" is a number, and the
    // array.
    EXPECT_EQ(a.readCounts.skippedMalformed, 4);
    EXPECT_EQ(a.readCounts.droppedCountry, 1);
    EXPECT_EQ(a.readCounts.droppedBuild, 2); // 1.1.8, and 1.2.0 read as _112
    EXPECT_EQ(a.readCounts.droppedInstall, 1);
    // The player with 1.2.0 is counted twice, here and under droppedBuild: the unknown version is
    // noted first and then read as a build that isn't the wanted one.
    EXPECT_EQ(a.readCounts.unknownBuildUsers, 1);
    ASSERT_EQ(a._usersDict.size(), 1u);
    EXPECT_EQ(a._usersDict[0].first, "ok");
    EXPECT_EQ(a._usersDict[0].second->baseEventList.size(), 2u);
}

TEST(StatsRead, ClientTimesThatAreNoTimeAreRefusedCountedAndSaidOnce) {
    A a;
    A::needBuild = A::build::_119;
    const Player p{"u"};
    // A discarded value serves as a mark for "remove the key", which no ordinary JSON value could
    // do, since null is a case of its own here.
    const engine::Json gone(engine::Json::value_t::discarded);
    const struct {
        engine::Json ts;
        bool kept;
    } cases[] = {
        {1e300, false},       {"nan", false},        {"x", false},
        {-5, false},          {1613347201.5, false}, {"16133x", false},
        {nullptr, false},     {gone, false},         {A::kMaxClientTs + 1, false},
        {kBase119 + 7, true}, {"1613347300", true},  {1613347400.0, true},
    };
    std::string text;
    for (const auto& c : cases) {
        // The time 0 is only a filler and is replaced or erased below before the line is written.
        engine::Json line = Line(p, "progression", "Start:lvl_001", 0);
        if (c.ts.is_discarded()) line["data"].erase("client_ts");
        else line["data"]["client_ts"] = c.ts;
        text += line.dump() + "\n";
    }
    // The capture has to exist before the reading starts, or the warning would be missed.
    testsupport::LogCapture log;
    // The second argument names the source of the text, and the log line repeats it so that a
    // reader can tell which file was meant.
    a.ReadEventLines(text, "the event file F");
    // Nine of the twelve cases are refused. The kept ones are a whole number, a text of digits and
    // a double with no fraction, so the type doesn't matter as long as the value is a whole number
    // within the limit.
    EXPECT_EQ(a.readCounts.refusedClientTime, 9);
    ASSERT_EQ(a._usersDict.size(), 1u);
    std::vector<std::int64_t> kept;
    for (const auto& e : a._usersDict[0].second->baseEventList) kept.push_back(e.clientTs);
    EXPECT_EQ(kept, (std::vector<std::int64_t>{kBase119 + 7, 1613347300, 1613347400}));
    EXPECT_EQ(log.Count("stats: 9 lines of the event file F have a \"data\".\"client_ts\" that is no whole number"), 1)
        << (log.lines.empty() ? "" : log.lines.back());
    // The log line quotes the first refused value only, here 1e300 as the JSON library prints it.
    // Together with the check below it shows that nine bad lines make one message and not nine.
    EXPECT_EQ(log.Count("(the first: 1e+300)"), 1);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(StatsRead, AnUnknownFirstBuildReadsAsTheOldestBuild) {
    A a;
    // The unknown version is read as _112, so the player is kept only when that build is the
    // wanted one. Under _119 the same line would be dropped.
    A::needBuild = A::build::_112;
    const Player newer{"newer", "1.2.0", kBase119};
    a.ReadEventLines(Line(newer, "user", "", kBase119 + 5).dump() + "\n");
    ASSERT_EQ(a._usersDict.size(), 1u);
    const A::User& u = *a._usersDict[0].second;
    EXPECT_EQ(u.shortVersion, A::build::_112);
    // The version says _112 like that of a genuine player of the build, so this flag is the only
    // way to tell the two apart.
    EXPECT_FALSE(u.knownBuild);
    // Midnight UTC on day 0 of _112, which is 69 days before kBase119. Days of this player are
    // counted from here.
    EXPECT_EQ(u.baseTs, 1607385600);
    EXPECT_EQ(a.readCounts.unknownBuildUsers, 1);
}

TEST(StatsRead, TheUserIsMadeFromItsFirstLine) {
    A a;
    A::needBuild = A::build::_119;
    const Player p{"u", "1.1.9", kBase119 + 3 * kDay + 5000};
    a.ReadEventLines(Line(p, "user", "", kBase119 + 3 * kDay + 6000).dump() + "\n");
    const A::User& u = *a._usersDict.at(0).second;
    // The install time is cut to its midnight: 5000 s into build day 3 gives the start of day 3.
    // The exact time is kept separately in installTs.
    EXPECT_EQ(u.cohortDayTs, kBase119 + 3 * kDay);
    EXPECT_EQ(u.installDay, 3);
    EXPECT_EQ(u.installTs, p.installTs);
    // The tags that depend on the number of sessions are not there yet, because reading forms no
    // sessions.
    EXPECT_EQ(u.userTag, std::vector<A::UserTag>{A::UserTag::AllUsers});
}

// ---- sessions -------------------------------------------------------------------------------------------------

/// Lines of one user: `events` lines at these times, all of session id "s" unless given.
std::vector<engine::Json> StatsTimedLines(const Player& p, const std::vector<std::int64_t>& offsets,
                                          const std::vector<std::string>& ids = {}) {
    std::vector<engine::Json> out;
    // `ids` must be empty or as long as `offsets`, since it is indexed with the same counter. The
    // offsets count from two hours into day 0, an hour after the default install.
    for (std::size_t i = 0; i < offsets.size(); ++i)
        out.push_back(
            Line(p, "design", "Conversion:BankDialog:Open", kBase119 + 7200 + offsets[i], ids.empty() ? "s" : ids[i]));
    return out;
}

TEST(StatsSessions, GapsAndSessionIdsSplitSessions) {
    const Player p;
    struct Case {
        const char* name;
        std::vector<std::int64_t> offsets;
        std::vector<std::string> ids;
        std::vector<std::size_t> sizes; // events per session, with every session counted
    };
    // A pause of 900 s already splits, 899 doesn't. The id case has pauses of only 10 s, so the
    // changed id alone makes the cut. In the last case the times run backwards once, and without
    // sorting the step from 20 to 0 could be misread.
    const Case cases[] = {
        {"899 s apart stay together", {0, 899}, {}, {2}},
        {"900 s apart split", {0, 900}, {}, {1, 1}},
        {"a changed id splits", {0, 10, 20}, {"a", "a", "b"}, {2, 1}},
        {"out of order lines are sorted first", {20, 0, 10}, {}, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        A a;
        // With clearing on, these tiny sessions would count as empty and leave the list. Turning
        // it off keeps them visible, so the test sees the splitting rule alone.
        statstest::Feed(a, StatsTimedLines(p, c.offsets, c.ids), A::build::_119, false);
        ASSERT_EQ(a._usersDict.size(), 1u);
        const auto& list = a._usersDict[0].second->sessionsList;
        ASSERT_EQ(list.size(), c.sizes.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->sessionEvents.size(), c.sizes[i]);
            // Session numbers start at 1 and follow the order of time.
            EXPECT_EQ(list[i]->sessionNum, static_cast<int>(i) + 1);
        }
    }
}

TEST(StatsSessions, EmptyAndShortSessions) {
    const Player p;
    const std::int64_t t0 = kBase119 + 7200;
    auto design = [&](std::int64_t at) { return Line(p, "design", "Conversion:BankDialog:Open", t0 + at); };
    struct Case {
        const char* name;
        std::vector<engine::Json> lines;
        bool empty, shortOne;
        std::int64_t length;
    };
    // A session is empty if it is shorter than 30 s or has fewer than 6 events. The first case has
    // six events and fails on time alone, the second lasts 400 s and fails on the count alone, and
    // the third meets both limits exactly. The pauses of 100 s are well below the 900 s that would
    // split a session. In the last two cases a single level start without a complete makes a
    // session short, and adding the complete undoes it.
    const Case cases[] = {
        {"29 s is empty", {design(0), design(5), design(10), design(15), design(20), design(29)}, true, false, 29},
        {"5 events is empty however long",
         {design(0), design(100), design(200), design(300), design(400)},
         true,
         false,
         400},
        {"30 s and 6 events is not empty",
         {design(0), design(5), design(10), design(15), design(20), design(30)},
         false,
         false,
         30},
        {"one event has length 0", {design(0)}, true, false, 0},
        {"one level start alone is short",
         {design(0), Line(p, "progression", "Start:lvl_002", t0 + 5), design(10), design(15), design(20), design(40)},
         false,
         true,
         40},
        {"a start and a complete is not short",
         {design(0), Line(p, "progression", "Start:lvl_002", t0 + 5),
          Line(p, "progression", "Complete:lvl_002", t0 + 9), design(15), design(20), design(40)},
         false,
         false,
         40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        A a;
        statstest::Feed(a, c.lines, A::build::_119, false);
        // at() throws if the user or the session is missing, so a lost session fails the test and
        // isn't read out of bounds.
        const auto& s = *a._usersDict.at(0).second->sessionsList.at(0);
        EXPECT_EQ(s.isEmptySession, c.empty);
        EXPECT_EQ(s.isShortSession, c.shortOne);
        // The length is the last time minus the first, which makes it 0 for a single event.
        EXPECT_EQ(s.sessionLength, c.length);
    }
}

TEST(StatsSessions, OnlyRealSessionsAreNumberedAndUsersWithoutThemAreDropped) {
    const Player p{"keeps"}, q{"drops"};
    std::vector<engine::Json> lines;
    const std::int64_t t0 = kBase119 + 7200;
    statstest::Append(lines, statstest::PlainSession(p, t0, 60, 8, "a"));
    // Session "a" ends at 60, so this one starts 940 s later, and "c" follows 990 s after its end.
    // Both pauses are over the limit, and the ids differ as well.
    statstest::Append(lines, statstest::PlainSession(p, t0 + 1000, 10, 3, "b")); // empty
    statstest::Append(lines, statstest::PlainSession(p, t0 + 2000, 60, 8, "c"));
    statstest::Append(lines, statstest::PlainSession(q, t0, 10, 2, "d"));
    {
        A a;
        statstest::Feed(a, lines);
        ASSERT_EQ(a._usersDict.size(), 1u);
        const A::User& u = *a._usersDict[0].second;
        ASSERT_EQ(u.sessionsList.size(), 2u);
        EXPECT_EQ(u.sessionsList[0]->sessionNum, 1);
        // This is session "c". It gets number 2 although it was the third in time, because the
        // empty one in between is moved to its own list and takes no number.
        EXPECT_EQ(u.sessionsList[1]->sessionNum, 2);
        ASSERT_EQ(u.emptySessionsList.size(), 1u);
        // Number 0 marks a session that was left out of the numbering.
        EXPECT_EQ(u.emptySessionsList[0]->sessionNum, 0);
        EXPECT_EQ(u.realSessionsList.size(), 2u);
        EXPECT_TRUE(u.HasTag(A::UserTag::Users_2_Sessions));
    }
    {
        A a;
        // Passing false also keeps Feed() from calling ClearEmptyUser, so the player "drops"
        // stays. Feed() sets the static flags on each call, so this choice doesn't reach the next
        // test that uses it.
        statstest::Feed(a, lines, A::build::_119, false);
        ASSERT_EQ(a._usersDict.size(), 2u);
        const A::User& u = *a._usersDict[0].second;
        ASSERT_EQ(u.sessionsList.size(), 3u);
        // The empty session now holds number 2 and pushes "c" to 3. The list of real sessions is
        // the same in both modes.
        EXPECT_EQ(u.sessionsList[2]->sessionNum, 3);
        EXPECT_EQ(u.realSessionsList.size(), 2u);
        const A::User& v = *a._usersDict[1].second;
        EXPECT_TRUE(v.HasTag(A::UserTag::Users_1_Sessions));
        // The player's only session is empty, so the player is marked as fraud and also keeps the
        // tag for one session.
        EXPECT_TRUE(v.HasTag(A::UserTag::FraudUser));
    }
}

TEST(StatsSessions, TagsFollowTheSessionCount) {
    const Player p;
    // Sessions start 2000 s apart and last 60 s, so they stay separate, and even six of them fit
    // into day 0. Eight lines over 60 s make each a real session, which keeps the clearing from
    // changing the count.
    for (int n : {1, 4, 5, 6}) {
        SCOPED_TRACE(n);
        std::vector<engine::Json> lines;
        for (int i = 0; i < n; ++i)
            statstest::Append(lines, statstest::PlainSession(p, kBase119 + 7200 + i * 2000, 60, 8, std::to_string(i)));
        A a;
        statstest::Feed(a, lines);
        const auto& tags = a._usersDict.at(0).second->userTag;
        const std::vector<A::UserTag> expected =
            n == 1   ? std::vector<A::UserTag>{A::UserTag::AllUsers, A::UserTag::Users_1_Sessions}
            : n == 4 ? std::vector<A::UserTag>{A::UserTag::AllUsers, A::UserTag::Users_4_Sessions}
            : n == 5 ? std::vector<A::UserTag>{A::UserTag::AllUsers, A::UserTag::Users_5p_Sessions}
                     : std::vector<A::UserTag>{A::UserTag::AllUsers};
        EXPECT_EQ(tags, expected);
    }
}

TEST(StatsSessions, DaysListsAndFailLevelsAreCollected) {
    const Player p{"u", "1.1.9", kBase119 + 2 * kDay + 3600}; // installed on build day 2
    const std::int64_t day0 = kBase119 + 2 * kDay;
    std::vector<engine::Json> lines;
    // Day 0: a fail before any level, then level 3 started and a respawn paid with a life.
    lines.push_back(Line(p, "user", "", day0 + 4000, "a"));
    // No level has been started yet, so this fail has nothing to inherit and stays at lvl_000 with
    // index -1.
    lines.push_back(Line(p, "resource", "Sink:Energy:LevelFail:Geyser", day0 + 4001, "a", 1));
    lines.push_back(Line(p, "progression", "Start:lvl_003", day0 + 4010, "a"));
    // The line names no level, so it takes the one started last, lvl_003.
    lines.push_back(Line(p, "resource", "Sink:Respawn:Life:DragOut", day0 + 4020, "a", 1));
    lines.push_back(Line(p, "progression", "Complete:lvl_003", day0 + 4030, "a"));
    // Level 58 is one past the 57 levels of the per-level lists. It shows that such a level is
    // still tracked in the session but left out of those lists.
    lines.push_back(Line(p, "progression", "Start:lvl_058", day0 + 4040, "a"));
    lines.push_back(Line(p, "progression", "Fail:lvl_058", day0 + 4060, "a"));
    // Day 1: a session whose first event is a fail: it carries level 58 from the day before.
    lines.push_back(Line(p, "resource", "Sink:RespawnPack:Buy:IcePlanet", day0 + kDay + 100, "b", 1));
    // Seven lines give one session start, three level starts and three completes of level 4. They
    // share the id "b" and begin 10 s after the fail, so they join its session.
    statstest::Append(lines, statstest::PlainSession(p, day0 + kDay + 110, 100, 7, "b", "lvl_004"));
    A a;
    statstest::Feed(a, lines);
    const A::User& u = *a._usersDict.at(0).second;
    ASSERT_EQ(u.sessionsList.size(), 2u);
    const auto& first = u.sessionsList[0]->sessionEvents;
    EXPECT_EQ(first[1].levelName, "lvl_000");
    EXPECT_EQ(first[1].levelIndex, -1);
    EXPECT_EQ(first[3].levelName, "lvl_003");
    EXPECT_EQ(first[3].levelIndex, 3);
    // The current level belongs to the user and not to the session, so it survives the night and
    // the new session id.
    EXPECT_EQ(u.sessionsList[1]->sessionEvents[0].levelIndex, 58);
    EXPECT_EQ(u.sessionsList[0]->GetLevelStartEventList().size(), 2u);
    EXPECT_EQ(u.sessionsList[0]->GetLevelCompleteEventList().size(), 1u);
    // Only the "Fail:" line is listed here. The Geyser and DragOut lines are fails by category but
    // not level fails.
    ASSERT_EQ(u.sessionsList[0]->GetLevelFailEventList().size(), 1u);
    EXPECT_EQ(u.sessionsList[0]->GetLevelFailEventList()[0]->levelName, "lvl_058");
    EXPECT_EQ(u.sessionsList[0]->resourceBalance.at(A::ResourceType::Life), 1);
    EXPECT_EQ(u.sessionsList[0]->resourceBalance.at(A::ResourceType::Energy), 1);
    // A respawn from a RespawnPack is booked as a life, so it counts in the same balance as the
    // one paid directly.
    EXPECT_EQ(u.sessionsList[1]->resourceBalance.at(A::ResourceType::Life), 1);
    EXPECT_EQ(u.retentionDays, (std::vector<int>{0, 1}));
    // The same two days on two scales: retention days count from the player's install day,
    // activity days from day 0 of the build. The install was on build day 2, so 0 and 1 become 2
    // and 3.
    EXPECT_EQ(u.activityDays, (std::vector<int>{2, 3}));
    EXPECT_EQ(u.sessionPerDayList[0], 1);
    EXPECT_EQ(u.sessionPerDayList[1], 1);
    EXPECT_EQ(u.playTimePerDayList[0], 60);
    // The session runs from the fail at 100 to the last plain line at 210, so it lasts 110 s and
    // not the 100 s of the plain part. With the 60 s of day 0 the total is 170.
    EXPECT_EQ(u.playTimePerDayList[1], 110);
    EXPECT_EQ(u.playTime, 170);
    EXPECT_EQ(u.lastActiveTS, day0 + kDay + 210);
    // Measured from the exact install time, not from its midnight: 86400 + 210 - 3600 = 83010 s.
    EXPECT_EQ(u.LifeTime, u.lastActiveTS - p.installTs);
    ASSERT_EQ(u.levelStartList.size(), 57u);
    // The lists start with level 1, so level 3 is at index 2 and level 4 at index 3.
    EXPECT_EQ(u.levelStartList[2], 1);
    EXPECT_EQ(u.levelCompleteList[2], 1);
    EXPECT_EQ(u.levelStartList[3], 3); // the plain session starts level 4 three times
    // The only "Fail:" line is for level 58, which would need index 57 in a list of 57. It is left
    // out, so the zeros fill the list.
    EXPECT_EQ(std::count(u.levelFailList.begin(), u.levelFailList.end(), 0), 57); // level 58 is not listed
}

} // namespace
