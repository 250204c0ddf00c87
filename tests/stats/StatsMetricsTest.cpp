// The fifteen chart blocks on small fixtures with hand-checked numbers.
#include "tests/stats/StatsFixture.hpp"

#include <gtest/gtest.h>

namespace {

using A = AnalyticsSystem;
using engine::Json;
using statstest::kBase119;
using statstest::kDay;
using statstest::Line;
using statstest::Player;

/// One extra line inside a session: category, id, amount, ad action, placement.
struct StatsExtra {
    // The defaults let tests write an extra as a short brace list of two to five values. An ad
    // action sits behind the amount, so ad extras must pass a 0 first, as in {"ads", "x", 0,
    // "show", "none"}. Line() writes the amount to the export line for the "resource" category
    // alone.
    StatsExtra(std::string category_, std::string eventId_, int amount_ = 0, std::string adAction_ = "",
               std::string placement_ = "")
        : category(std::move(category_)), eventId(std::move(eventId_)), amount(amount_), adAction(std::move(adAction_)),
          placement(std::move(placement_)) {}
    std::string category, eventId;
    int amount;
    std::string adAction, placement;
};

/// A real session (a start and six neutral lines spread over `length` seconds) on a player's
/// day `day` at `hour`, with the extra lines just after its start.
std::vector<Json> StatsSession(const Player& p, int day, std::int64_t length, const std::string& id,
                               const std::vector<StatsExtra>& extras = {}, int hour = 2) {
    // Integer division cuts the install time down to its UTC midnight, so `day` and `hour` count
    // from the start of the install day and not from the install itself. With the default player
    // (kBase119 + 3600), day 1 and hour 2 give kBase119 + 86400 + 7200.
    const std::int64_t start = p.installTs / kDay * kDay + day * kDay + hour * 3600;
    std::vector<Json> out{Line(p, "user", "", start, id)};
    for (std::size_t i = 0; i < extras.size(); ++i) {
        const auto& e = extras[i];
        // The extras share one timestamp, a second after the start, so they come before the
        // neutral lines and don't change the session's length. Their order in the vector is what
        // places a fail or a respawn after a given level start.
        out.push_back(Line(p, e.category, e.eventId, start + 1, id, e.amount, e.adAction, e.placement));
    }
    // Multiplying before dividing puts the sixth line at exactly start + length, so the session
    // lasts `length` seconds: 59 gives offsets 9, 19, 29, 39, 49 and 59. With the start this makes
    // seven lines, enough for the six-event minimum of a real session; the length must still be 30
    // s or more.
    for (int i = 1; i <= 6; ++i)
        out.push_back(Line(p, "design", "Conversion:BankDialog:Open", start + length * i / 6, id));
    return out;
}

// Labels are stored per group and values per series and then per group, so `series` has no effect
// when the key is "labels". Building a std::string makes the comparison one of text and not of
// pointers.
Json Row(const Json& block, const char* key, std::size_t group, std::size_t series = 0) {
    return key == std::string("labels") ? block["labels"][group] : block["values"][series][group];
}

TEST(StatsNumbers, MinutesAndSecondsTexts) {
    const std::pair<float, const char*> dot[] = {{59.f, "0.59"},  {59.9f, "1.00"}, {120.f, "2.00"},  {65.f, "1.05"},
                                                 {307.f, "5.07"}, {30.f, "0.30"},  {3600.f, "60.00"}};
    // The part after the dot is seconds in two digits, not a decimal fraction: 65 s is "1.05" and
    // 30 s is "0.30". 59.9 s rounds to a full minute and has to carry into "1.00"; "0.60" would be
    // no valid time.
    for (const auto& [s, text] : dot) EXPECT_EQ(A::MinutesDotSeconds(A::ConvertSecondToMinutes(s)), text) << s;
    EXPECT_EQ(A::MinutesAndSeconds(A::ConvertSecondToMinutes(307)), "5m07s");
    EXPECT_EQ(A::FloatText(2.f), "2");
    EXPECT_EQ(A::FloatText(2.25f), "2.25");
    EXPECT_EQ(A::RoundTo(0.125f, 2), 0.12f); // halves go to the even neighbour
    // 0.125, 0.375 and 2.5 have exact binary forms, so these are true ties and not float noise.
    // 0.375 scales to 37.5 and goes up to the even 38, while 2.5 goes down to 2, where rounding
    // halves away from zero would give 3.
    EXPECT_EQ(A::RoundTo(0.375f, 2), 0.38f);
    EXPECT_EQ(A::RoundTo(2.5f, 0), 2.f);
    const char* labels[] = {"0", "1", "2", "3-4", "5-6", "7+"};
    // The cast ties the enumerator values 0 to 5 to the column order of the group charts;
    // reordering UserGroup would move players under the wrong label.
    for (int g = 0; g < 6; ++g) EXPECT_EQ(A::GetSessionGroupName(static_cast<A::UserGroup>(g)), labels[g]);
}

TEST(StatsMetrics, NewAndActiveUsersCountByBuildDay) {
    const Player p{"u", "1.1.9", kBase119 + 3 * kDay + 60}; // installed on build day 3
    std::vector<Json> lines = StatsSession(p, 0, 60, "a");
    // Player day 2 is build day 5, because the install was on build day 3. The active-user series
    // is indexed by build day, so the second session must show up at index 5.
    statstest::Append(lines, StatsSession(p, 2, 60, "b"));
    A a;
    statstest::Feed(a, lines);
    const Json block = a.CreateNewUsersJsData();
    ASSERT_EQ(block["labels"].size(), 6u);
    // The first three windows have one label per day, ending at days 3, 5 and 7, which makes 4, 6
    // and 8 labels. The three later ones add one label each.
    const std::size_t sizes[] = {4, 6, 8, 9, 10, 11};
    for (std::size_t g = 0; g < 6; ++g) EXPECT_EQ(block["labels"][g].size(), sizes[g]);
    EXPECT_EQ(Row(block, "labels", 0), Json::array({"0", "1", "2", "3"}));
    // Build day 3 is the last slot of the shortest window, so this also checks that a window
    // includes its end day. The session on day 5 falls outside it.
    EXPECT_EQ(Row(block, "values", 0, 0), Json::array({0, 0, 0, 1}));
    EXPECT_EQ(Row(block, "values", 1, 0), Json::array({0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Row(block, "values", 1, 1), Json::array({0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(block["dataName"], Json::array({"New Users", "Dau"}));
}

/// Two players: "two" with two sessions on day 0 (60 s, 120 s) and one on day 1 (59 s);
/// "one" with one session of 60 s on day 0.
std::vector<Json> StatsTwoPlayers() {
    const Player two{"two"}, one{"one"};
    // Hours 2 and 5 keep the two sessions of day 0 far more than 900 s apart, so they can't merge
    // into one.
    std::vector<Json> lines = StatsSession(two, 0, 60, "a", {}, 2);
    statstest::Append(lines, StatsSession(two, 0, 120, "b", {}, 5));
    statstest::Append(lines, StatsSession(two, 1, 59, "c"));
    statstest::Append(lines, StatsSession(one, 0, 60, "d"));
    return lines;
}

TEST(StatsMetrics, RetentionCountsASecondSessionOnDayZeroAndReturnsLater) {
    A a;
    statstest::Feed(a, StatsTwoPlayers());
    const Json block = a.CreateRetentionJsData();
    // Day 0 counts a player as returned only with a second session that day: "two" has one and
    // "one" doesn't, so 1 of 2 is 50. On day 1 "two" comes back, which is 50 again, and nobody
    // plays on days 2 and 3.
    EXPECT_EQ(Row(block, "values", 0), Json::array({50, 50, 0, 0}));
    EXPECT_EQ(block["dataName"], Json::array({"Returned User (%)"}));
}

TEST(StatsMetrics, AverageSessionsAndPlayTimePerDay) {
    A a;
    statstest::Feed(a, StatsTwoPlayers());
    const Json block = a.CreateAvgSessionCountPerDayJsData();
    // Each day is divided by the players active on it, not by the whole cohort. Day 0 has 3
    // sessions over 2 players, 1.5; day 1 has 1 session over 1 player, where dividing by both
    // players would give 0.5.
    EXPECT_EQ(Row(block, "values", 0, 0), Json::array({1.5, 1, 0, 0}));
    // Play time uses the same divisor: 60 + 120 + 60 = 240 s over 2 players is 120 s, "2.00", and
    // day 1 is 59 s over 1 player, "0.59". This series holds texts, while the session counts
    // beside it are numbers.
    EXPECT_EQ(Row(block, "values", 0, 1), Json::array({"2.00", "0.59", "0.00", "0.00"}));
}

TEST(StatsMetrics, EngagementSummaryPerWindow) {
    A a;
    statstest::Feed(a, StatsTwoPlayers());
    const Json block = a.CreateEngagementDashboardJsData();
    ASSERT_EQ(block["values"].size(), 6u);
    EXPECT_FALSE(block.contains("labels"));
    // 2 users, 4 sessions, 299 s: 2 sessions each, 149.5 s each, 74.75 s a session.
    EXPECT_EQ(block["values"][0], Json::array({"2", "2", "2m29s", "1m15s"}));
}

TEST(StatsMetrics, DivisionsByZeroWriteZero) {
    A a;
    // With no lines there are no users and no sessions, so the averages and percentages have a
    // zero divisor.
    statstest::Feed(a, {});
    const Json all = a.CollectJsonData();
    const std::string text = all.dump();
    // The JSON library dumps a NaN or infinite number as null, while one already formatted into a
    // text would show as "nan" or "inf". The search is case-sensitive, so the "Inf" inside the key
    // levelInfoTbl is no hit.
    EXPECT_EQ(text.find("null"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_EQ(all["engagementDashboard"]["values"][5], Json::array({"0", "0", "0m00s", "0m00s"}));
    EXPECT_EQ(all["dailyRetention"]["values"][0][0], Json::array({0, 0, 0, 0}));
    EXPECT_EQ(all["avgSessionCountPerDay"]["values"][1][0][0], "0.00");
    // Keys in the order the pages read them.
    const char* keys[] = {"dailyNewUser",
                          "dailyRetention",
                          "avgSessionCountPerDay",
                          "userPerSessionsGroup",
                          "avgSessionsLengthPerGroup",
                          "avgPlayTimePerGroup",
                          "engagementDashboard",
                          "lifeBalancePerSession",
                          "energyBalancePerSession",
                          "userProgress",
                          "levelAttemptTbl",
                          "spentCoinsByItem",
                          "levelInfoTbl",
                          "sessionGroupPerLength",
                          "adsShowPerDay"};
    // The loop checks names and order but would pass if the last blocks were absent; the count
    // after it catches that. The order isn't alphabetical, so the JSON object has to keep its
    // insertion order.
    std::size_t i = 0;
    for (const auto& [k, v] : all.items()) EXPECT_EQ(k, keys[i++]);
    EXPECT_EQ(i, 15u);
}

TEST(StatsMetrics, SessionGroupsAverageOverAllTheGroupsSessions) {
    const Player b{"b"}, c{"c"};
    std::vector<Json> lines = StatsSession(b, 0, 100, "1");
    statstest::Append(lines, StatsSession(b, 1, 200, "2"));
    statstest::Append(lines, StatsSession(c, 0, 150, "3"));
    // The four lengths add up to 801 s. Over 4 sessions that is 200.25 s, "3.20", and over 2
    // players 400.5 s, "6.40". Both players have two sessions, so they share the "2" column.
    statstest::Append(lines, StatsSession(c, 1, 351, "4"));
    A a;
    statstest::Feed(a, lines);
    EXPECT_EQ(Row(a.CreateUserPerSessionsGroupJsData(), "labels", 0), Json::array({"0", "1", "2", "3-4", "5-6", "7+"}));
    EXPECT_EQ(Row(a.CreateUserPerSessionsGroupJsData(), "values", 0), Json::array({0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(Row(a.CreateAvgSessionsLengthPerGroupJsData(), "values", 0),
              Json::array({"0.00", "0.00", "3.20", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(Row(a.CreateAvgPlayTimePerGroupJsData(), "values", 0),
              Json::array({"0.00", "0.00", "6.40", "0.00", "0.00", "0.00"}));
}

TEST(StatsMetrics, GroupMembershipFollowsTheWindowButPlayTimeCountsEverySession) {
    const Player p;
    std::vector<Json> lines = StatsSession(p, 0, 60, "1");
    statstest::Append(lines, StatsSession(p, 1, 60, "2"));
    // Day 10 lies beyond the first three windows but inside the later ones, so the same player
    // moves from the "2" column to "3-4".
    statstest::Append(lines, StatsSession(p, 10, 60, "3"));
    A a;
    statstest::Feed(a, lines);
    const Json groups = a.CreateUserPerSessionsGroupJsData();
    const Json play = a.CreateAvgPlayTimePerGroupJsData();
    for (std::size_t g = 0; g < 6; ++g) {
        SCOPED_TRACE(g);
        const bool early = g < 3; // windows ending at days 3, 5 and 7
        EXPECT_EQ(Row(groups, "values", g), early ? Json::array({0, 0, 1, 0, 0, 0}) : Json::array({0, 0, 0, 1, 0, 0}));
        // Three sessions of 60 s make 180 s, "3.00", in the early windows too. The window picks
        // the column, but the sum still includes the session of day 10.
        EXPECT_EQ(Row(play, "values", g)[early ? 2 : 3], "3.00");
    }
}

TEST(StatsMetrics, EverySessionLengthFallsInOneBand) {
    const Player p;
    std::vector<Json> lines;
    int n = 0;
    // The lengths sit on both sides of the band edges, and the lower edge belongs to the band: 119
    // is below 2m but 120 is 2m-3m, 359 is 5m-6m but 360 and 419 are 6m-7m, and 420 joins 1000 in
    // the last band. The counts add up to the seven sessions.
    for (int len : {119, 120, 359, 360, 419, 420, 1000}) {
        ++n;
        // Using n as the hour gives each session an hour of its own on day 0. The longest lasts
        // 1000 s, so none reaches into the next.
        statstest::Append(lines, StatsSession(p, 0, len, std::to_string(n), {}, n));
    }
    A a;
    statstest::Feed(a, lines);
    const Json block = a.CreateSessionGroupPerLengthJsData();
    EXPECT_EQ(block["dataName"], Json::array({"Session group per length "}));
    EXPECT_EQ(Row(block, "labels", 0), Json::array({"<2m", "2m-3m", "3m-4m", "4m-5m", "5m-6m", "6m-7m", ">7m"}));
    EXPECT_EQ(Row(block, "values", 0), Json::array({1, 1, 0, 0, 1, 2, 2}));
}

/// One player whose sessions have these numbers of respawns paid with a life and energy losses.
std::vector<Json> StatsBalanceSessions(const std::vector<std::pair<int, int>>& lifeAndEnergy) {
    const Player p;
    std::vector<Json> lines;
    int n = 0;
    for (const auto& [life, energy] : lifeAndEnergy) {
        std::vector<StatsExtra> extras;
        for (int i = 0; i < life; ++i) extras.push_back({"resource", "Sink:Respawn:Buy:LooseTrigger", 1});
        for (int i = 0; i < energy; ++i) extras.push_back({"resource", "Sink:Energy:LevelFail:Geyser", 1});
        // Ten sessions fit on a day, at hours 1 to 10, and the eleventh would start the next day.
        // The sessions therefore stay in the order of the input list, which the charts need
        // because they go by session number.
        statstest::Append(lines, StatsSession(p, n / 10, 60, std::to_string(n), extras, n % 10 + 1));
        ++n;
    }
    return lines;
}

TEST(StatsMetrics, LifeAndEnergyBalancePerSessionNumber) {
    const auto lines = StatsBalanceSessions({{5, 6}, {3, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}});
    A a;
    statstest::Feed(a, lines, A::build::_119);
    // The lines are read under _119, since the reader drops players of other builds. Switching the
    // build and initialising again changes only the chart settings: the users already read stay,
    // as the filled rows below show.
    A::needBuild = A::build::_118;
    a.InitAnalyticsSystems();
    Json life = a.CreateLifeBalancePerSessionJsData();
    EXPECT_EQ(Row(life, "labels", 0), Json::array({"0", "1", "2", "3", ">3"}));
    // Five respawns exceed the largest single column of this build, so session 1 lands in ">3".
    // Under _119 the same session gets the exact column "5".
    EXPECT_EQ(Row(life, "values", 0), Json::array({0, 0, 0, 0, 1}));
    EXPECT_EQ(Row(life, "values", 1), Json::array({0, 0, 0, 1, 0}));
    EXPECT_EQ(Row(life, "values", 2), Json::array({1, 0, 0, 0, 0}));
    EXPECT_EQ(Row(life, "values", 6), Json::array({0, 2, 0, 0, 0})); // sessions 7 and 8
    A::needBuild = A::build::_119;
    a.InitAnalyticsSystems();
    life = a.CreateLifeBalancePerSessionJsData();
    EXPECT_EQ(Row(life, "labels", 0), Json::array({"0", "1", "2", "3", "4", "5", ">5"}));
    EXPECT_EQ(Row(life, "values", 0), Json::array({0, 0, 0, 0, 0, 1, 0}));
    const Json energy = a.CreateEnergyBalancePerSessionJsData();
    EXPECT_EQ(Row(energy, "values", 0), Json::array({0, 0, 0, 0, 0, 0, 1}));
    // This is the number of session-number rows, not of columns: sessions 1 to 6 have a row each
    // and the seventh row takes later ones.
    EXPECT_EQ(energy["labels"].size(), 7u);
}

TEST(StatsMetrics, CoinsSpentByItemGrowWithTheDayLimit) {
    const Player p;
    std::vector<Json> lines = StatsSession(
        p, 4, 60, "a",
        {{"resource", "Sink:Coins:Buy:EnergyFullTank", -100}, {"resource", "Sink:Coins:Buy:LifePack", -30}});
    statstest::Append(lines, StatsSession(p, 0, 60, "b", {{"resource", "Sink:Coins:Buy:redAlien", -20}}));
    A a;
    statstest::Feed(a, lines);
    const Json block = a.CreateSpentResourceByTypeJsData();
    EXPECT_EQ(Row(block, "labels", 0), Json::array({"EnergyFullTank", "Respawn", "redAlien", "turquoiseAlien",
                                                    "greenAlien", "whiteAlien", "other"}));
    // The first window ends at day 3, so the purchases of day 4 are left out. Amounts are negative
    // in the export and positive in the chart.
    EXPECT_EQ(Row(block, "values", 0), Json::array({0, 0, 20, 0, 0, 0, 0}));
    // LifePack has no column of its own, so its 30 coins go to "other".
    EXPECT_EQ(Row(block, "values", 1), Json::array({100, 0, 20, 0, 0, 0, 30}));
}

TEST(StatsMetrics, AdsPerDayCountEverySessionOfThePlayersActiveThatDay) {
    const Player p;
    std::vector<Json> lines = StatsSession(p, 0, 60, "a",
                                           {{"ads", "x", 0, "reward_recevied", "respawn"},
                                            {"ads", "x", 0, "reward_recevied", "oneEnergy"},
                                            {"ads", "x", 0, "show", "none"},
                                            {"ads", "x", 0, "show", "respawn"}});
    // The spelling "reward_recevied" is the one the reader matches, so it has to stay as it is.
    statstest::Append(lines, StatsSession(p, 2, 60, "b", {{"ads", "x", 0, "reward_recevied", "respawn"}}));
    A a;
    statstest::Feed(a, lines);
    const Json block = a.CreateShowAdsPerDayJsData();
    // The player has two rewards on day 0 and one on day 2. Both days show 3, because a day adds
    // up the sessions of its active players over their whole history, not only that day's.
    EXPECT_EQ(Row(block, "values", 1, 0), Json::array({3, 0, 3, 0, 0, 0}));
    EXPECT_EQ(Row(block, "values", 1, 1), Json::array({1, 0, 1, 0, 0, 0})); // the rewarded show is not counted
    A none;
    statstest::Feed(none, StatsSession(p, 0, 60, "c"));
    EXPECT_EQ(Row(none.CreateShowAdsPerDayJsData(), "values", 0, 1), Json::array({0, 0, 0, 0}));
}

TEST(StatsMetrics, ProgressCountsPlayersWhoCompletedALevelWithinTheLimit) {
    const Player p, q{"q"};
    std::vector<Json> lines =
        StatsSession(p, 6, 60, "a", {{"progression", "Complete:lvl_005"}, {"progression", "Complete:lvl_005"}});
    statstest::Append(lines, StatsSession(q, 0, 60, "b", {{"progression", "Complete:lvl_005"}}));
    A a;
    statstest::Feed(a, lines);
    const Json block = a.CreateUserProgressJsData();
    EXPECT_EQ(block["labels"][0].size(), 30u);
    EXPECT_EQ(block["labels"][0][4], "05");
    // Player q completes level 5 on day 0 and p on day 6, so p first counts in the third window,
    // which ends at day 7. The two completions of p count once. Level 5 is at index 4.
    const int expected[] = {1, 1, 2, 2, 2, 2};
    for (std::size_t g = 0; g < 6; ++g) EXPECT_EQ(Row(block, "values", g)[4], expected[g]) << g;
}

TEST(StatsMetrics, LevelAttemptAndAlienTables) {
    const Player p;
    const StatsExtra start3{"progression", "Start:lvl_003"}, start4{"progression", "Start:lvl_004"};
    std::vector<Json> lines = StatsSession(p, 0, 60, "a",
                                           {start3,
                                            start3,
                                            {"progression", "Fail:lvl_003"},
                                            start3,
                                            start4,
                                            start4,
                                            {"progression", "Fail:lvl_004"},
                                            {"progression", "Fail:lvl_004"},
                                            start4,
                                            {"progression", "Start:lvl_012"},
                                            {"resource", "Sink:Respawn:Buy:LooseTrigger", 1},
                                            {"resource", "Sink:redAlien:LvlStart:lvl_007", -1},
                                            {"resource", "Sink:redAlien:LvlStart:lvl_007", -1},
                                            {"resource", "Sink:whiteAlien:LvlStart:lvl_007", -1}});
    A a;
    statstest::Feed(a, lines);
    const Json attempts = a.CreateLevelAttemptTblJsData();
    EXPECT_FALSE(attempts.contains("labels"));
    ASSERT_EQ(attempts["values"][0].size(), 57u);
    // After the name come 1 player, 3 starts, 0 completes and 1 fail. The next value goes down by
    // one for the fail, and the last is fails per start in percent: 1 of 3 is 33. Level 4 has 2
    // fails in 3 starts, so -2 and 67.
    EXPECT_EQ(attempts["values"][0][2], Json::array({"lvl_003", 1, 3, 0, 1, -1, 33}));
    EXPECT_EQ(attempts["values"][0][3], Json::array({"lvl_004", 1, 3, 0, 2, -2, 67}));
    EXPECT_EQ(attempts["values"][0][9], Json::array({"lvl_010", 0, 0, 0, 0, 0, 0}));
    // The respawn names no level itself and is credited to the level started last, lvl_012. It
    // raises the sixth value to 1 and isn't counted as a fail.
    EXPECT_EQ(attempts["values"][0][11], Json::array({"lvl_012", 1, 1, 0, 0, 1, 0}));
    const Json info = a.CreateLevelInfoTblJsData();
    ASSERT_EQ(info["labels"].size(), 1u);
    EXPECT_EQ(info["labels"][0].size(), 57u);
    EXPECT_EQ(info["labels"][0][56], "lvl_057");
    EXPECT_EQ(info["values"][0].size(), 57u);
    // Level 7 is at index 6. The two redAlien lines give the first number and the whiteAlien line
    // the last.
    EXPECT_EQ(info["values"][0][6], Json::array({2, 0, 0, 1}));
    EXPECT_EQ(info["values"][1], Json::array());
}

} // namespace
