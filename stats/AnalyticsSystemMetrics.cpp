/*
 * Computes the chart and table data for the analytics pages from the players in _usersDict, their
 * sessions and their events, and returns it as JSON. MakeTemplates prepares the day ranges, item
 * lists and empty chart skeletons. The Create methods are const: they copy a skeleton, scan the
 * players and append labels and rows, so the skeletons stay empty and can be used again. The
 * shared helpers round, format and group values in one way across charts. CollectJsonData runs the
 * chart builders and puts their results under the keys of one object.
 */
#include "stats/AnalyticsSystem.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <algorithm>

namespace {

using Json = engine::Json;

// Gives each title its own empty row list, so values[k] belongs to dataName[k]. The Create methods
// address those lists by position, for example values[0] for "New Users" and values[1] for "Dau",
// so reordering titles means reordering the pushes too.
Json MetricsTmpl(std::initializer_list<const char*> titles) {
    Json names = Json::array(), values = Json::array();
    for (const char* t : titles) {
        names.push_back(t);
        values.push_back(Json::array());
    }
    return Json{{"dataName", names}, {"labels", Json::array()}, {"values", values}};
}

/// a ÷ b in single precision, 0 when b is 0: no NaN or infinity reaches the chart data.
float MetricsDiv(float a, float b) { return b == 0.f ? 0.f : a / b; }

} // namespace

// Has to run before the Create methods, which index into the skeletons and walk the ranges built
// here. Clearing daysList first lets a repeated call replace the ranges instead of appending a
// second set.
void AnalyticsSystem::MakeTemplates() {
    daysList.clear();
    // Each range is a prefix of allDayList: the first 4 days, the first 6 and so on up to the
    // first 11. The list must therefore hold at least 11 entries, or the end iterator would lie
    // outside it.
    for (std::size_t n : {4u, 6u, 8u, 9u, 10u, 11u})
        daysList.emplace_back(allDayList.begin(), allDayList.begin() + static_cast<std::ptrdiff_t>(n));
    // The order here is also the order of labels and sum slots in CreateSpentResourceByTypeJsData.
    buyItemType = {ItemType::EnergyFullTank, ItemType::Respawn,    ItemType::redAlien,
                   ItemType::turquoiseAlien, ItemType::greenAlien, ItemType::whiteAlien};
    // Purchases of these items share the single "other" slot. An item in neither list is left out
    // of that chart.
    otherBuyItemType = {ItemType::Empty, ItemType::Energy, ItemType::Life, ItemType::RespawnPack};
    // The position in this list is the column of the resource in each row of
    // CreateLevelInfoTblJsData.
    alienItemType = {ResourceType::redAlien, ResourceType::turquoiseAlien, ResourceType::greenAlien,
                     ResourceType::whiteAlien};
    dailyNewUserTmpl = MetricsTmpl({"New Users", "Dau"});
    dailyRetentionTmpl = MetricsTmpl({"Returned User (%)"});
    avgSessionCountPerDayTmpl = MetricsTmpl({"Avg. Sessions Count", "Avg. Play Time"});
    userPerSessionsGroupTmpl = MetricsTmpl({"Sessions Per Group"});
    avgSessionsLengthPerGroupTmpl = MetricsTmpl({"Avg. Session Length"});
    avgPlayTimePerGroupTmpl = MetricsTmpl({"Avg. Play Time"});
    // The dashboard has no labels and no series lists: its rows go straight into values, one for
    // each day range.
    engagementDashboardTmpl = Json{{"dataName", Json::array({"Dashboard"})}, {"values", Json::array()}};
    lifeBalancePerSessionTmpl = MetricsTmpl({"Life Balance Per Session"});
    energyBalancePerSessionTmpl = MetricsTmpl({"Energy Balance Per Session"});
    userProgressTmpl = MetricsTmpl({"Users"});
    // The table starts with one empty series, and each level later appends a whole row to it.
    levelAttemptTblTmpl = Json{{"dataName", Json::array({"Users"})}, {"values", Json::array({Json::array()})}};
    spentCoinsByTypeTmpl = MetricsTmpl({"Spent Coins by Item"});
    levelInfoTblTmpl = MetricsTmpl({"AlienItem Spent by level", "Level fail by type"});
    sessionGroupPerLengthTmpl = MetricsTmpl({"Session group per length "});
    adsShowPerDayTmpl = MetricsTmpl({"Show RewardedAds", "Show Interstitial Ads"});
}

// ---- numbers -------------------------------------------------------------------------------------------

float AnalyticsSystem::RoundTo(float v, int digits) {
    // NaN and infinity become 0, so a bad quotient can't reach the rounding below or the exported
    // data.
    if (!std::isfinite(v)) return 0.f;
    // The scaling is done in double to keep precision that a float product could lose. With one
    // digit, 1.25 becomes 12.5, rounds to the even 12 and comes back as 1.2.
    const double scale = std::pow(10.0, digits);
    // nearbyint under the default rounding mode rounds halves to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(v) * scale) / scale);
}

// Without a precision, to_chars gives the shortest digits that read back as the same float, and
// the fixed format rules out exponents. The longest such text for a float fits in the 64 bytes, so
// the error code needs no check.
std::string AnalyticsSystem::FloatText(float v) {
    if (!std::isfinite(v)) v = 0.f;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    // A small negative number rounded to zero keeps its sign bit and would print as "-0".
    return s == "-0" ? "0" : s;
}

// Goes through the text so that the double is the one nearest to the short decimal form. Widened
// directly, 0.1f would be exported as 0.10000000149 and so on, not as 0.1.
engine::Json AnalyticsSystem::FloatJson(float v) {
    const std::string s = FloatText(v);
    const double d = std::strtod(s.c_str(), nullptr);
    // Whole values are stored as integers, so 50 is written as 50 and not 50.0. The bound lies
    // just below 2^53, where a double still holds each integer exactly and the cast can't
    // overflow.
    if (d == std::floor(d) && std::fabs(d) < 9e15) return Json(static_cast<std::int64_t>(d));
    return Json(d);
}

std::pair<float, float> AnalyticsSystem::ConvertSecondToMinutes(int seconds) {
    return ConvertSecondToMinutes(static_cast<float>(seconds));
}

// Rounds to hundredths of a minute, then turns the fraction back into seconds: 100 s gives 1.67,
// and 0.67 * 60 = 40.2 gives {1, 40}. The rounding moves the time by at most 0.3 s, so ordinary
// whole-second lengths survive it. Rounding before the floor also lets 119.9 s carry over to {2,
// 0} instead of ending as 1 minute and 60 seconds.
std::pair<float, float> AnalyticsSystem::ConvertSecondToMinutes(float seconds) {
    const float r = RoundTo(seconds / 60.f, 2);
    const float minutes = std::floor(r);
    const float secs = std::nearbyint((r - minutes) * 60.f);
    return {minutes, secs};
}

// The digits after the dot are seconds, not a decimal fraction: {1, 30} gives "1.30" for 90 s. The
// zero padding keeps 5 seconds ("1.05") apart from 50 ("1.50").
std::string AnalyticsSystem::MinutesDotSeconds(std::pair<float, float> ms) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(ms.second));
    return FloatText(ms.first) + "." + buf;
}

// The same pair in a form for reading, so {2, 5} gives "2m05s".
std::string AnalyticsSystem::MinutesAndSeconds(std::pair<float, float> ms) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(ms.second));
    return FloatText(ms.first) + "m" + buf + "s";
}

// Derives the label from the enumerator's text: "_34" becomes "3-4", "_7p" becomes "7+" and "_0"
// becomes "0".
std::string AnalyticsSystem::GetSessionGroupName(UserGroup g) {
    std::string s;
    for (char c : Name(g))
        if (c != '_') s += c;
    // This test must come before 'p' is replaced. "7p" also has two characters, and once it read
    // "7+" it would be split into "7-+".
    if (s.size() == 2 && s.find('p') == std::string::npos) s = std::string(1, s[0]) + "-" + s[1];
    for (char& c : s)
        if (c == 'p') c = '+';
    return s;
}

// ---- users, retention and engagement ------------------------------------------------------------------------

engine::Json AnalyticsSystem::CreateNewUsersJsData() const {
    // For each day this counts the players installed on it and the players active on it. The two
    // counts are independent, so a player active on the install day is in both.
    Json out = dailyNewUserTmpl;
    for (const auto& range : daysList) {
        Json labels = Json::array(), fresh = Json::array(), active = Json::array();
        for (int d : range) {
            int n = 0, a = 0;
            // The ranges overlap, and each one is counted afresh from all the players, so no state
            // carries over between them.
            for (const auto& [id, u] : _usersDict) {
                if (u->installDay == d) ++n;
                if (u->HasActivityDay(d)) ++a;
            }
            labels.push_back(std::to_string(d));
            fresh.push_back(n);
            active.push_back(a);
        }
        out["labels"].push_back(labels);
        out["values"][0].push_back(fresh);
        out["values"][1].push_back(active);
    }
    return out;
}

// Gives the percentage of players who came back on each day. The divisor is the number of all
// loaded players and stays the same for each day and range.
engine::Json AnalyticsSystem::CreateRetentionJsData() const {
    Json out = dailyRetentionTmpl;
    const float n = static_cast<float>(_usersDict.size());
    for (const auto& range : daysList) {
        Json labels = Json::array(), row = Json::array();
        for (int d : range) {
            int count = 0;
            for (const auto& [id, u] : _usersDict) {
                // On day 0 a return means more than one session in the first per-day slot, since
                // the first session alone is no return. An empty list counts as not returned and
                // is tested first to keep the index valid.
                if (d == 0 ? (!u->sessionPerDayList.empty() && u->sessionPerDayList[0] > 1) : u->HasRetentionDay(d))
                    ++count;
            }
            labels.push_back(std::to_string(d));
            // One returning player out of three gives 33.33. With no players MetricsDiv yields 0.
            row.push_back(FloatJson(RoundTo(MetricsDiv(static_cast<float>(count), n) * 100.f, 2)));
        }
        out["labels"].push_back(labels);
        out["values"][0].push_back(row);
    }
    return out;
}

engine::Json AnalyticsSystem::CreateAvgSessionCountPerDayJsData() const {
    Json out = avgSessionCountPerDayTmpl;
    for (const auto& range : daysList) {
        Json labels = Json::array(), counts = Json::array(), times = Json::array();
        for (std::size_t i = 0; i < range.size(); ++i) {
            const int d = range[i];
            std::int64_t s = 0, t = 0;
            int a = 0;
            for (const auto& [id, u] : _usersDict) {
                // A player whose list ends before this slot adds nothing to the sum; the check
                // also keeps the read inside the list.
                if (i < u->sessionPerDayList.size()) s += u->sessionPerDayList[i];
                if (i < u->playTimePerDayList.size()) t += u->playTimePerDayList[i];
                if (u->HasRetentionDay(d)) ++a;
            }
            // The averages are per player counted by HasRetentionDay, so 7 sessions over 2 such
            // players give 3.5. The divisor falls back to 1 when there are none, which avoids a
            // division by zero.
            const float div = a == 0 ? 1.f : static_cast<float>(a);
            labels.push_back(std::to_string(d));
            counts.push_back(FloatJson(RoundTo(static_cast<float>(s) / div, 1)));
            // Play time is exported as text because a JSON number would lose the closing zero of
            // "1.30".
            times.push_back(MinutesDotSeconds(ConvertSecondToMinutes(static_cast<float>(t) / div)));
        }
        out["labels"].push_back(labels);
        out["values"][0].push_back(counts);
        out["values"][1].push_back(times);
    }
    return out;
}

// Builds one summary row for each range, cumulative up to its last day: players, sessions per
// player, play time per player and average session length. With 2 players, 3 sessions and 270 s in
// total, the row is "2", "1.5", "2m15s", "1m30s".
engine::Json AnalyticsSystem::CreateEngagementDashboardJsData() const {
    Json out = engagementDashboardTmpl;
    for (const auto& range : daysList) {
        const int w = range.back();
        int users = 0, b = 0;
        std::int64_t m = 0;
        for (const auto& [id, u] : _usersDict) {
            // A player installed after the window is skipped with all their sessions, so the
            // player count and the session sums cover the same people.
            if (u->installDay > w) continue;
            ++users;
            for (const auto& s : u->sessionsList) {
                if (s->retentionDay > w) continue;
                ++b;
                m += s->sessionLength;
            }
        }
        // A window without players or sessions gives zero divisors here; MetricsDiv turns those
        // averages into 0.
        const float fu = static_cast<float>(users), fb = static_cast<float>(b), fm = static_cast<float>(m);
        out["values"].push_back(
            Json::array({std::to_string(users), FloatText(RoundTo(MetricsDiv(fb, fu), 1)),
                         MinutesAndSeconds(ConvertSecondToMinutes(RoundTo(MetricsDiv(fm, fu), 1))),
                         MinutesAndSeconds(ConvertSecondToMinutes(RoundTo(MetricsDiv(fm, fb), 1)))}));
    }
    return out;
}

// ---- session groups and lengths -------------------------------------------------------------------------------

namespace {

// The order of this array sets the order of labels and values in the three per-group charts.
const AnalyticsSystem::UserGroup kMetricsGroups[] = {AnalyticsSystem::UserGroup::_0,  AnalyticsSystem::UserGroup::_1,
                                                     AnalyticsSystem::UserGroup::_2,  AnalyticsSystem::UserGroup::_34,
                                                     AnalyticsSystem::UserGroup::_56, AnalyticsSystem::UserGroup::_7p};

/// Membership by the sessions inside the window (the user-count and play-time metrics).
bool MetricsInGroup(const AnalyticsSystem::User& u, AnalyticsSystem::UserGroup g, int w) {
    using G = AnalyticsSystem::UserGroup;
    // Only sessions up to day w count, so the same player can move to a higher group as the window
    // grows: 2 sessions by one limit and 5 by a later one means _2 first and _56 then.
    int n = 0;
    for (const auto& s : u.sessionsList)
        if (s->retentionDay <= w) ++n;
    // The tag matters only for players with exactly one session, where it separates _0 from _1. A
    // tagged player with 3 sessions is in _34 like anyone else. No player fits two groups, and one
    // with no session in the window fits none.
    const bool fraud = u.HasTag(AnalyticsSystem::UserTag::FraudUser);
    switch (g) {
        case G::_0: return n == 1 && fraud;
        case G::_1: return n == 1 && !fraud;
        case G::_2: return n == 2;
        case G::_34: return n == 3 || n == 4;
        case G::_56: return n == 5 || n == 6;
        case G::_7p: return n > 6;
    }
    return false;
}

/// Group 0 of the session-length metric ignores the window.
bool MetricsInLengthGroup(const AnalyticsSystem::User& u, AnalyticsSystem::UserGroup g, int w) {
    // This tests all the player's sessions. A tagged player whose single session lies after the
    // window is therefore in group 0 here, though MetricsInGroup puts that player in no group.
    if (g == AnalyticsSystem::UserGroup::_0)
        return u.sessionsList.size() == 1 && u.HasTag(AnalyticsSystem::UserTag::FraudUser);
    return MetricsInGroup(u, g, w);
}

} // namespace

// Counts players by group for each range. Players without a session in the window are in no group,
// so a row can add up to less than the number of players.
engine::Json AnalyticsSystem::CreateUserPerSessionsGroupJsData() const {
    Json out = userPerSessionsGroupTmpl;
    for (const auto& range : daysList) {
        Json labels = Json::array(), row = Json::array();
        for (UserGroup g : kMetricsGroups) {
            int n = 0;
            for (const auto& [id, u] : _usersDict)
                if (MetricsInGroup(*u, g, range.back())) ++n;
            labels.push_back(GetSessionGroupName(g));
            row.push_back(n);
        }
        out["labels"].push_back(labels);
        out["values"][0].push_back(row);
    }
    return out;
}

// Averages the session length within each group, with the number of sessions as divisor. The
// window decides who belongs to the group; once a player is in, all their sessions are added,
// later ones included.
engine::Json AnalyticsSystem::CreateAvgSessionsLengthPerGroupJsData() const {
    Json out = avgSessionsLengthPerGroupTmpl;
    for (const auto& range : daysList) {
        Json labels = Json::array(), row = Json::array();
        for (UserGroup g : kMetricsGroups) {
            std::int64_t l = 0, c = 0;
            for (const auto& [id, u] : _usersDict) {
                if (!MetricsInLengthGroup(*u, g, range.back())) continue;
                for (const auto& s : u->sessionsList) {
                    l += s->sessionLength;
                    ++c;
                }
            }
            labels.push_back(GetSessionGroupName(g));
            // The integer division drops the fraction of a second: 200 s over 3 sessions is 66 s,
            // shown as "1.06". An empty group divides 0 by 1 and shows "0.00".
            row.push_back(MinutesDotSeconds(ConvertSecondToMinutes(static_cast<int>(l / (c == 0 ? 1 : c)))));
        }
        out["labels"].push_back(labels);
        out["values"][0].push_back(row);
    }
    return out;
}

// Adds up the same session lengths as the chart before it but divides by players, and group 0
// follows the window here. For 2 players with 4 sessions and 600 s in total, this gives "5.00"
// where the average session length is "2.30".
engine::Json AnalyticsSystem::CreateAvgPlayTimePerGroupJsData() const {
    Json out = avgPlayTimePerGroupTmpl;
    for (const auto& range : daysList) {
        Json labels = Json::array(), row = Json::array();
        for (UserGroup g : kMetricsGroups) {
            std::int64_t l = 0, k = 0;
            for (const auto& [id, u] : _usersDict) {
                if (!MetricsInGroup(*u, g, range.back())) continue;
                ++k;
                for (const auto& s : u->sessionsList) l += s->sessionLength;
            }
            labels.push_back(GetSessionGroupName(g));
            row.push_back(MinutesDotSeconds(ConvertSecondToMinutes(static_cast<int>(l / (k == 0 ? 1 : k)))));
        }
        out["labels"].push_back(labels);
        out["values"][0].push_back(row);
    }
    return out;
}

engine::Json AnalyticsSystem::CreateSessionGroupPerLengthJsData() const {
    Json out = sessionGroupPerLengthTmpl;
    // Only the whole minutes reach the label, so a limit of 90 s would read "1m".
    auto limitText = [](int limit) { return FloatText(ConvertSecondToMinutes(limit).first) + "m"; };
    // Bands: below the first limit, one between each pair of limits, and at least the last one;
    // so every length falls in exactly one band.
    struct Band {
        std::string label;
        std::int64_t from, to; // [from, to)
    };
    std::vector<Band> bands;
    // The limits are seconds and must be ascending, and the list can't be empty because front and
    // back are read. Limits of 60 and 180 give "<1m", "1m-3m" and ">3m", and a session of exactly
    // 180 s falls in the last band.
    const auto& lim = sessionsLengthGroupList;
    bands.push_back({"<" + limitText(lim.front()), std::numeric_limits<std::int64_t>::min(), lim.front()});
    for (std::size_t i = 1; i < lim.size(); ++i)
        bands.push_back({limitText(lim[i - 1]) + "-" + limitText(lim[i]), lim[i - 1], lim[i]});
    bands.push_back({">" + limitText(lim.back()), lim.back(), std::numeric_limits<std::int64_t>::max()});
    for (const auto& range : daysList) {
        Json labels = Json::array(), row = Json::array();
        for (const Band& b : bands) {
            // Sessions are counted here, not players, so one player can add to several bands.
            int n = 0;
            for (const auto& [id, u] : _usersDict)
                for (const auto& s : u->sessionsList)
                    if (s->retentionDay <= range.back() && s->sessionLength >= b.from && s->sessionLength < b.to) ++n;
            labels.push_back(b.label);
            row.push_back(n);
        }
        out["labels"].push_back(labels);
        out["values"][0].push_back(row);
    }
    return out;
}

// ---- lives, energy, coins and ads -------------------------------------------------------------------------------

namespace {

// Builds one histogram for each entry of sessionsNumList, showing how many sessions had each
// balance of the given resource. The life and energy charts share it and differ in template,
// resource and cap. The template comes by value, so filling it leaves the member untouched.
engine::Json MetricsBalancePerSession(const AnalyticsSystem& a, engine::Json out, AnalyticsSystem::ResourceType entry,
                                      int cap) {
    const auto& nums = AnalyticsSystem::sessionsNumList;
    for (std::size_t k = 0; k < nums.size(); ++k) {
        const bool last = k + 1 == nums.size();
        // Slots 0 to cap hold exact balances and one more takes the rest. A cap of 5 gives 7
        // slots, with index 6 labelled ">5".
        std::vector<int> row(static_cast<std::size_t>(cap) + 2, 0);
        for (const auto& [id, u] : a._usersDict) {
            for (const auto& s : u->sessionsList) {
                // The last entry stands for that session number and all later ones, while the
                // others match their number exactly.
                if (last ? s->sessionNum < nums[k] : s->sessionNum != nums[k]) continue;
                const auto it = s->resourceBalance.find(entry);
                // A session without an entry for the resource counts as a balance of 0.
                const int v = it == s->resourceBalance.end() ? 0 : it->second;
                // A balance outside 0 to cap, negative ones included, goes to the extra slot,
                // which keeps the index inside the row.
                ++row[v >= 0 && v <= cap ? static_cast<std::size_t>(v) : static_cast<std::size_t>(cap) + 1];
            }
        }
        engine::Json labels = engine::Json::array();
        for (int i = 0; i <= cap; ++i) labels.push_back(std::to_string(i));
        labels.push_back(">" + std::to_string(cap));
        out["labels"].push_back(labels);
        out["values"][0].push_back(row);
    }
    return out;
}

} // namespace

engine::Json AnalyticsSystem::CreateLifeBalancePerSessionJsData() const {
    return MetricsBalancePerSession(*this, lifeBalancePerSessionTmpl, ResourceType::Life, maxLifeCount);
}

engine::Json AnalyticsSystem::CreateEnergyBalancePerSessionJsData() const {
    return MetricsBalancePerSession(*this, energyBalancePerSessionTmpl, ResourceType::Energy, maxEnergyCount);
}

engine::Json AnalyticsSystem::CreateSpentResourceByTypeJsData() const {
    Json out = spentCoinsByTypeTmpl;
    // One pass over the events: per day limit, the coins spent on each bought item and on the
    // others together (the last slot).
    const std::size_t others = buyItemType.size();
    // Indexed as sums[day limit][slot]. The 64-bit sums leave room for many int amounts.
    std::vector<std::vector<std::int64_t>> sums(allDayGroup.size(), std::vector<std::int64_t>(others + 1, 0));
    // The individual items are searched first, so one listed in both places keeps its own slot. An
    // empty result means the item isn't charted.
    auto slotOf = [&](ItemType i) -> std::optional<std::size_t> {
        const auto it = std::find(buyItemType.begin(), buyItemType.end(), i);
        if (it != buyItemType.end()) return static_cast<std::size_t>(it - buyItemType.begin());
        if (std::find(otherBuyItemType.begin(), otherBuyItemType.end(), i) != otherBuyItemType.end()) return others;
        return std::nullopt;
    };
    for (const auto& [id, u] : _usersDict)
        for (const auto& s : u->sessionsList)
            for (const auto& e : s->sessionEvents) {
                if (e.eventType != EventType::SinkResource || e.actionType != ActionType::Buy) continue;
                const auto slot = slotOf(e.itemType);
                if (!slot) continue;
                // The windows are cumulative: an amount spent on day 2 is added for each limit of
                // 2 or more.
                for (std::size_t k = 0; k < allDayGroup.size(); ++k)
                    if (s->retentionDay <= allDayGroup[k]) sums[k][*slot] += e.amount;
            }
    for (std::size_t k = 0; k < allDayGroup.size(); ++k) {
        Json labels = Json::array(), row = Json::array();
        for (std::size_t t = 0; t < others; ++t) {
            labels.push_back(Name(buyItemType[t]));
            // The sign is flipped for the chart, so a total of -150 is exported as 150.
            row.push_back(-sums[k][t]);
        }
        labels.push_back("other");
        row.push_back(-sums[k][others]);
        out["labels"].push_back(labels);
        out["values"][0].push_back(row);
    }
    return out;
}

engine::Json AnalyticsSystem::CreateShowAdsPerDayJsData() const {
    Json out = adsShowPerDayTmpl;
    // Each player's ads over all their sessions, counted once; the days then add up players.
    std::vector<std::pair<int, int>> adsOf;
    // adsOf[k] belongs to _usersDict[k]. The second loop relies on this, so both have to walk the
    // players in the same order and neither may skip an entry.
    adsOf.reserve(_usersDict.size());
    for (const auto& [id, u] : _usersDict) {
        int r = 0, i = 0;
        for (const auto& s : u->sessionsList)
            for (const auto& e : s->sessionEvents) {
                if (e.eventType == EventType::AdsRewardReceived) ++r;
                if (e.IsInterstitialShow()) ++i;
            }
        adsOf.emplace_back(r, i);
    }
    for (const auto& range : daysList) {
        Json labels = Json::array(), rewarded = Json::array(), interstitial = Json::array();
        for (int d : range) {
            int r = 0, i = 0;
            for (std::size_t k = 0; k < _usersDict.size(); ++k) {
                // The player's whole total is added to each day they have retention for. With 3
                // rewarded ads and retention on days 0 and 1, both days get 3, so the days of a
                // row don't add up to the number of ads.
                if (!_usersDict[k].second->HasRetentionDay(d)) continue;
                r += adsOf[k].first;
                i += adsOf[k].second;
            }
            labels.push_back(std::to_string(d));
            rewarded.push_back(r);
            interstitial.push_back(i);
        }
        out["labels"].push_back(labels);
        out["values"][0].push_back(rewarded);
        out["values"][1].push_back(interstitial);
    }
    return out;
}

// ---- progress and levels -------------------------------------------------------------------------------------

namespace {

// Pads to three digits, so level 7 gives "lvl_007" and names sort in level order up to 999. The 16
// bytes hold the prefix, any int and the terminator.
std::string MetricsLevelName(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "lvl_%03d", i);
    return buf;
}

} // namespace

engine::Json AnalyticsSystem::CreateUserProgressJsData() const {
    Json out = userProgressTmpl;
    // The chart has a fixed 30 levels. The vectors have one slot more so that a level number can
    // be used directly as index; slot 0 stays unused.
    constexpr int kLevels = 30;
    // One pass over the events: the earliest day each player completed each level; a player
    // counts for every day limit at or past it.
    std::vector<std::vector<int>> players(allDayGroup.size(), std::vector<int>(kLevels + 1, 0));
    std::vector<int> firstDay(kLevels + 1);
    for (const auto& [id, u] : _usersDict) {
        // The vector is reused for each player and must be reset, or one player's completions
        // would pass to the next. The maximum marks a level not completed.
        std::fill(firstDay.begin(), firstDay.end(), std::numeric_limits<int>::max());
        for (const auto& s : u->sessionsList)
            for (const auto& e : s->sessionEvents)
                if (e.eventType == EventType::LevelComplete && e.levelIndex >= 1 && e.levelIndex <= kLevels)
                    firstDay[static_cast<std::size_t>(e.levelIndex)] =
                        std::min(firstDay[static_cast<std::size_t>(e.levelIndex)], s->retentionDay);
        // A level completed on days 3 and 5 has first day 3, so the player counts for a limit of 4
        // but not for 2. Repeated completions never count a player twice.
        for (std::size_t k = 0; k < allDayGroup.size(); ++k)
            for (int level = 1; level <= kLevels; ++level)
                if (firstDay[static_cast<std::size_t>(level)] <= allDayGroup[k])
                    ++players[k][static_cast<std::size_t>(level)];
    }
    for (std::size_t k = 0; k < allDayGroup.size(); ++k) {
        Json labels = Json::array(), row = Json::array();
        for (int level = 1; level <= kLevels; ++level) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%02d", level);
            labels.push_back(buf);
            row.push_back(players[k][static_cast<std::size_t>(level)]);
        }
        out["labels"].push_back(labels);
        out["values"][0].push_back(row);
    }
    return out;
}

engine::Json AnalyticsSystem::CreateLevelAttemptTblJsData() const {
    Json out = levelAttemptTblTmpl;
    struct LevelCounts {
        int users = 0, starts = 0, completes = 0, fails = 0, failCategory = 0;
    };
    // A negative maxLvlNum is raised to 0 first; cast as it is, it would wrap to a huge size.
    const auto levels = static_cast<std::size_t>(std::max(maxLvlNum, 0));
    // One pass over the events, counts by level; a player counts once per level they started.
    std::vector<LevelCounts> counts(levels + 1);
    std::vector<char> started(levels + 1);
    for (const auto& [id, u] : _usersDict) {
        // The flags belong to one player at a time, and without this reset later players would
        // count as having started the levels of earlier ones.
        std::fill(started.begin(), started.end(), 0);
        for (const auto& s : u->sessionsList)
            for (const auto& e : s->sessionEvents) {
                // Events outside levels 1 to maxLvlNum are skipped, which keeps the indexes into
                // counts and started valid.
                if (e.levelIndex < 1 || e.levelIndex > maxLvlNum) continue;
                const auto l = static_cast<std::size_t>(e.levelIndex);
                LevelCounts& c = counts[l];
                if (e.eventType == EventType::LevelStart) {
                    started[l] = 1;
                    ++c.starts;
                }
                if (e.eventType == EventType::LevelComplete) ++c.completes;
                if (e.eventType == EventType::LevelFail) ++c.fails;
                // Tested by category and apart from the event type, so a single event can raise
                // both fail counters. The table shows the difference: 5 by category and 3 by type
                // give 2.
                if (e.eventCategory == EventCategory::Fail) ++c.failCategory;
            }
        for (std::size_t l = 1; l <= levels; ++l)
            if (started[l]) ++counts[l].users;
    }
    for (int level = 1; level <= maxLvlNum; ++level) {
        const LevelCounts& c = counts[static_cast<std::size_t>(level)];
        const float b = c.starts == 0 ? 1.f : static_cast<float>(c.starts);
        // Rounding comes before the multiplication, so the rate is a whole percentage: 1 fail in 3
        // starts gives 0.33 and then 33. A level without starts divides by 1.
        const float rate = RoundTo(static_cast<float>(c.fails) / b, 2) * 100.f;
        out["values"][0].push_back(Json::array({MetricsLevelName(level), c.users, c.starts, c.completes, c.fails,
                                                c.failCategory - c.fails, FloatJson(rate)}));
    }
    return out;
}

engine::Json AnalyticsSystem::CreateLevelInfoTblJsData() const {
    Json out = levelInfoTblTmpl;
    Json names = Json::array();
    for (int level = 1; level <= maxLvlNum; ++level) names.push_back(MetricsLevelName(level));
    // The labels hold a single list of level names here, where the day-range charts append one
    // list for each range. Row l - 1 of values[0] belongs to the level at the same position in
    // this list.
    out["labels"].push_back(names);
    const auto levels = static_cast<std::size_t>(std::max(maxLvlNum, 0));
    // One pass over the events: the alien charges spent, by level and alien.
    std::vector<std::vector<std::int64_t>> sums(levels + 1, std::vector<std::int64_t>(alienItemType.size(), 0));
    for (const auto& [id, u] : _usersDict)
        for (const auto& s : u->sessionsList)
            for (const auto& e : s->sessionEvents) {
                // Spending counts whatever its action type, unlike the coin chart, which requires
                // Buy. The level check keeps the row index in bounds.
                if (e.eventType != EventType::SinkResource || e.levelIndex < 1 || e.levelIndex > maxLvlNum) continue;
                for (std::size_t a = 0; a < alienItemType.size(); ++a)
                    if (e.resourceType == alienItemType[a]) sums[static_cast<std::size_t>(e.levelIndex)][a] += e.amount;
            }
    for (std::size_t l = 1; l <= levels; ++l) {
        Json row = Json::array();
        // The sign is flipped as in the coin chart, so a sum of -4 is written as 4, with the
        // columns in the order of alienItemType.
        for (std::int64_t sum : sums[l]) row.push_back(-sum);
        out["values"][0].push_back(row);
    }
    return out;
}

// The "refused" entry is summed here from the two separate counters, so it can't drift from them.
// This object isn't part of CollectJsonData and has to be requested on its own.
engine::Json AnalyticsSystem::ReadCountsJsData() const {
    return Json{{"lines", readCounts.lines},
                {"refusedClientTime", readCounts.refusedClientTime},
                {"skippedMalformed", readCounts.skippedMalformed},
                {"refused", readCounts.refusedClientTime + readCounts.skippedMalformed}};
}

// The keys are fixed strings that readers of the data depend on, and they don't all follow the
// method names: spentCoinsByItem comes from CreateSpentResourceByTypeJsData. The builders read the
// current players at the time of the call, so loading has to be finished first.
engine::Json AnalyticsSystem::CollectJsonData() const {
    Json out = Json::object();
    out["dailyNewUser"] = CreateNewUsersJsData();
    out["dailyRetention"] = CreateRetentionJsData();
    out["avgSessionCountPerDay"] = CreateAvgSessionCountPerDayJsData();
    out["userPerSessionsGroup"] = CreateUserPerSessionsGroupJsData();
    out["avgSessionsLengthPerGroup"] = CreateAvgSessionsLengthPerGroupJsData();
    out["avgPlayTimePerGroup"] = CreateAvgPlayTimePerGroupJsData();
    out["engagementDashboard"] = CreateEngagementDashboardJsData();
    out["lifeBalancePerSession"] = CreateLifeBalancePerSessionJsData();
    out["energyBalancePerSession"] = CreateEnergyBalancePerSessionJsData();
    out["userProgress"] = CreateUserProgressJsData();
    out["levelAttemptTbl"] = CreateLevelAttemptTblJsData();
    out["spentCoinsByItem"] = CreateSpentResourceByTypeJsData();
    out["levelInfoTbl"] = CreateLevelInfoTblJsData();
    out["sessionGroupPerLength"] = CreateSessionGroupPerLengthJsData();
    out["adsShowPerDay"] = CreateShowAdsPerDayJsData();
    return out;
}
