/*
 * Builds a synthetic event log from a seed. Players are drawn until there are enough lines; each
 * is walked through its sessions, and a writer formats every event as a JSON line into one shared
 * vector, which is then sorted by time and joined into text. A single generator is passed by
 * reference through all of it, so adding, removing or reordering one draw changes everything
 * generated after it for the same seed.
 */
#include "stats/SampleExport.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

/// A small generator of our own: std's distributions differ between libraries, and the
/// golden pages need the same text everywhere.
class SampleRandom {
public:
    // The product and sum wrap in 32 bits before they are widened. Seed 0 starts from the added
    // constant rather than from zero, a state the shifts in Next would never leave.
    explicit SampleRandom(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    // A 64-bit xorshift step. The result is bits 16 to 47 of the new state, and the whole state is
    // kept for the next call.
    std::uint32_t Next() {
        std::uint64_t x = state_;
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        state_ = x;
        return static_cast<std::uint32_t>(x >> 16);
    }
    /// In [0, n).
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    // Chance(25) is true for the draws 0 to 24 out of 0 to 99. It uses up one draw whatever the
    // percentage, while Below with n of zero or less uses none.
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

// The two pointers refer to string literals, so copies of a player stay valid. An empty `country`
// means that its lines carry no country field.
struct SamplePlayer {
    std::string id;
    const char* firstBuild;
    const char* country;
    long long installTs;
    long long installHour;
};

// The time is kept beside the text so that sorting needn't parse JSON. Lines with equal times keep
// the order they were written in, because the sort is stable.
struct SampleLine {
    long long ts;
    std::string text;
};

// The length and order of these tables are part of the output: a pick is the draw modulo the
// length, so one more entry changes the picks for every seed.
const char* const kSampleCauses[] = {"LooseTrigger", "DragOut",          "Geyser",         "IcePlanet",
                                     "ObstacleNet",  "TrexPlanetCaught", "ObstacleCrystal"};
const char* const kSampleAliens[] = {"redAlien", "turquoiseAlien", "greenAlien", "whiteAlien"};
const char* const kSampleBuys[] = {"EnergyFullTank", "respawn",    "redAlien", "turquoiseAlien",
                                   "greenAlien",     "whiteAlien", "Energy",   "Life"};
const char* const kSamplePlacements[] = {"respawn", "oneEnergy", "greenAlienCharge", "interstitial", "levelEnd"};
const char* const kSampleDesigns[] = {"Conversion:RateUsDialog:Open",
                                      "Conversion:RateUsDialog:LikeClick",
                                      "Conversion:BankDialog:CloseClick",
                                      "Conversion:BuyEnergyDialog:Open",
                                      "Tutorial:Stage001",
                                      "Tutorial:Stage010",
                                      "Tutorial:StageTutorialDownJump",
                                      "Tutorial:LevelStart"};

template <std::size_t N>
const char* SamplePick(SampleRandom& r, const char* const (&from)[N]) {
    return from[r.Below(static_cast<int>(N))];
}

// Holds references only, so the player and the vector must outlive the writer.
class SampleWriter {
public:
    SampleWriter(const SamplePlayer& p, std::vector<SampleLine>& out) : player_(p), out_(out) {}

    // `extra` is pasted in right after the session id, so it must be empty or start with a comma
    // and hold valid JSON members. No string is escaped here; ids must be free of quotes and
    // backslashes.
    void Event(long long ts, int sessionNum, const std::string& sessionId, const char* category, const std::string& id,
               const char* extra = "") {
        char buf[768];
        // The last three strings make up the country member: "US" gives its key, value and closing
        // quote, while an empty country makes all three empty and the member is left out.
        const int n = std::snprintf(
            buf, sizeof buf,
            "{\"data\": {\"user_id\": \"%s\", \"category\": \"%s\", \"event_id\": \"%s\", \"client_ts\": %lld, "
            "\"session_num\": %d, \"session_id\": \"%s\"%s}, \"user_meta\": {\"first_build\": \"%s\", "
            "\"install_ts\": %lld, \"install_hour\": %lld}%s%s%s}",
            player_.id.c_str(), category, id.c_str(), ts, sessionNum, sessionId.c_str(), extra, player_.firstBuild,
            player_.installTs, player_.installHour, *player_.country ? ", \"country_code\": \"" : "", player_.country,
            *player_.country ? "\"" : "");
        // snprintf returns the length the full text would have had, which may exceed the buffer.
        // The cap of 767 keeps the copy inside it, and a negative result gives an empty line.
        const std::size_t length = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof buf - 1);
        out_.push_back({ts, std::string(buf, length)});
    }
    // The amount is signed: Sink ids are passed with negative amounts, Source ids with zero or
    // more.
    void Resource(long long ts, int sessionNum, const std::string& sessionId, const std::string& id, int amount) {
        char extra[48];
        std::snprintf(extra, sizeof extra, ", \"amount\": %d", amount);
        Event(ts, sessionNum, sessionId, "resource", id, extra);
    }
    void Ad(long long ts, int sessionNum, const std::string& sessionId, const char* action, const char* placement) {
        char extra[128];
        std::snprintf(extra, sizeof extra, ", \"ad_action\": \"%s\", \"ad_placement\": \"%s\"", action, placement);
        Event(ts, sessionNum, sessionId, "ads", "Video", extra);
    }

private:
    const SamplePlayer& player_;
    std::vector<SampleLine>& out_;
};

std::string SampleLevel(int level) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "lvl_%03d", level);
    return buf;
}

/// One player's whole month: sessions on the install day and on later days.
void SampleMonth(SampleRandom& r, const SamplePlayer& p, std::vector<SampleLine>& out) {
    SampleWriter w(p, out);
    // The repeats are the weights: 6 of 16 entries give a single session and one gives 12, an
    // average of 53/16, or about 3.3.
    const int sessionChoices[] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 5, 6, 8, 12};
    const int sessions = sessionChoices[r.Below(16)];
    int day = 0, level = 1;
    long long ts = p.installTs + r.Below(600);
    for (int k = 1; k <= sessions; ++k) {
        if (k > 1) {
            // 70 percent return within 0 to 2 days, the others after 3 to 10. A step of 0 puts
            // another session on the same day.
            const int step = r.Chance(70) ? r.Below(3) : 3 + r.Below(8);
            day += step;
            if (day > 34) break;
            // Integer division cuts the install hour back to midnight UTC. For 1613397600 (14:00)
            // the day starts at 1613347200, and day 2 at 1613520000.
            const long long dayStart = p.installHour / 86400 * 86400 + static_cast<long long>(day) * 86400;
            // One draw per statement: the order of operands is the compiler's choice.
            const long long after = ts + 60 + r.Below(3600);
            // The next session starts at least 60 seconds after the last step, even on the same
            // day. That leaves room for the events written slightly ahead of `ts`, at most 30
            // seconds for an ad reward.
            ts = std::max(after, dayStart + r.Below(86400));
        }
        const std::string sessionId = p.id + "_s" + std::to_string(k);
        w.Event(ts, k, sessionId, "user", "");
        const int steps = r.Chance(20) ? 1 + r.Below(3) : 3 + r.Below(10);
        for (int s = 0; s < steps; ++s) {
            // 2 percent of the steps follow a pause of 1000 to 1499 seconds inside the same
            // session; the others follow after 3 to 52 seconds.
            ts += r.Chance(2) ? 1000 + r.Below(500) : 3 + r.Below(50);
            const int pick = r.Below(100);
            // The bounds are cumulative: 55 percent level attempts, 12 purchases, 8 gains, 15 ads
            // and the remaining 10 design events.
            if (pick < 55) {
                const std::string name = SampleLevel(level);
                if (r.Chance(25))
                    w.Resource(ts, k, sessionId,
                               std::string("Sink:") + SamplePick(r, kSampleAliens) + ":LvlStart:" + name, -1);
                w.Event(ts, k, sessionId, "progression", "Start:" + name);
                ts += 5 + r.Below(80);
                if (r.Chance(60)) {
                    w.Event(ts, k, sessionId, "progression", "Complete:" + name);
                    // Only a completed level moves the player on, up to 62; after a fail the next
                    // attempt is at the same level.
                    level = std::min(level + 1, 62);
                } else {
                    const char* cause = SamplePick(r, kSampleCauses);
                    const int how = r.Below(4);
                    const std::string sink = how == 0   ? "Sink:Respawn:Life:"
                                             : how == 1 ? "Sink:Energy:LvlStart:"
                                             : how == 2 ? "Sink:RespawnPack:Buy:"
                                                        : "Sink:Respawn:Ads:";
                    w.Resource(ts, k, sessionId, sink + cause, -1);
                    // 30 percent of the fails leave only the Sink line with the cause, and no Fail
                    // event.
                    if (r.Chance(70)) w.Event(ts + 1, k, sessionId, "progression", "Fail:" + name);
                }
            } else if (pick < 67) {
                const std::string item = SamplePick(r, kSampleBuys);
                // Spends 10 to 200 coins in steps of ten.
                w.Resource(ts, k, sessionId, "Sink:Coins:Buy:" + item, -(10 + 10 * r.Below(20)));
            } else if (pick < 75) {
                const int src = r.Below(3);
                if (src == 0) w.Resource(ts, k, sessionId, "Source:Coins:Collect:" + SampleLevel(level), r.Below(40));
                else if (src == 1) w.Resource(ts, k, sessionId, "Source:RespawnPack:Buy:Bank", 1);
                else w.Resource(ts, k, sessionId, "Source:Life:Ads:Bank", 1);
            } else if (pick < 90) {
                const char* placement = SamplePick(r, kSamplePlacements);
                w.Ad(ts, k, sessionId, "show", placement);
                // The second roll is made only when the first misses: 75 percent are rewarded, 7.5
                // percent fail to show, and 17.5 percent have the show line alone.
                if (r.Chance(75)) w.Ad(ts + 30, k, sessionId, "reward_recevied", placement);
                else if (r.Chance(30)) w.Ad(ts + 2, k, sessionId, "failed_show", placement);
            } else {
                w.Event(ts, k, sessionId, "design", SamplePick(r, kSampleDesigns));
            }
        }
        if (r.Chance(60)) w.Event(ts + 2, k, sessionId, "session_end", "");
    }
}

} // namespace

std::string SampleExport::Make(std::size_t lines, std::uint32_t seed) {
    SampleRandom r(seed);
    // Build start times as the dashboard knows them; a few players install before theirs.
    const std::pair<const char*, long long> builds[] = {{"1.1.9", 1613347200}, {"1.1.8", 1612656000},
                                                        {"1.1.7", 1610755200}, {"1.1.6", 1609545600},
                                                        {"1.1.2", 1607385600}, {"1.2.0", 1613347200}};
    // The weights add up to 100. A draw of 85 loses 70, then 10, and the remaining 5 is below 8,
    // so it picks index 2, build 1.1.7.
    const int buildWeights[] = {70, 10, 8, 5, 4, 3};
    const char* const countries[] = {"US", "DE", "", "RU", "BR", "", "BY"};
    std::vector<SampleLine> all;
    all.reserve(lines + 256);
    int players = 0;
    while (all.size() < lines) {
        int w = r.Below(100), b = 0;
        while (b < 5 && w >= buildWeights[b]) w -= buildWeights[b++];
        SamplePlayer p;
        p.id = "u" + std::to_string(players++);
        p.firstBuild = builds[b].first;
        // Two of the six entries drawn here are empty, so about a third of the players have no
        // country.
        p.country = r.Chance(4) ? "BY" : countries[r.Below(6)];
        p.installTs = builds[b].second + static_cast<long long>(r.Below(28)) * 86400;
        p.installTs += r.Below(86400);
        // Only an install drawn within the build's first three days lands before its start; a
        // later one just moves three days back.
        if (r.Chance(4)) p.installTs -= 3 * 86400; // before the build came out
        // Rounded down after the shift above, so that the hour matches the final install time.
        p.installHour = p.installTs / 3600 * 3600;
        SampleMonth(r, p, all);
    }
    // The service writes its lines in time order, players interleaved.
    std::stable_sort(all.begin(), all.end(), [](const SampleLine& a, const SampleLine& b) { return a.ts < b.ts; });
    std::string text;
    std::size_t bytes = 0;
    // Counts each line with its newline; the extra 1024 bytes leave room for the odd lines put in
    // below.
    for (const auto& l : all) bytes += l.text.size() + 1;
    text.reserve(bytes + 1024);
    std::size_t n = 0;
    for (const auto& l : all) {
        text += l.text;
        text += '\n';
        // After every 4999th event an extra line goes in that is no valid event. 4999 % 3 is 1,
        // 9998 % 3 is 2 and 14997 % 3 is 0, so the three kinds take turns. They don't count
        // towards `n`.
        if (++n % 4999 == 0) text += n % 3 == 0 ? "{}\n" : n % 3 == 1 ? "not an event line\n" : "{\"data\": 5}\n";
    }
    return text;
}
