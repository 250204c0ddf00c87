#pragma once

#include "stats/AnalyticsSystem.hpp"

#include "engine/Json.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace statstest {

/// Day 0 of build _119 (2021-02-15 00:00 UTC).
inline constexpr std::int64_t kBase119 = 1613347200;
inline constexpr std::int64_t kDay = 86400;

/// One player of the fixtures: the fields every export line of theirs carries.
struct Player {
    explicit Player(std::string id_ = "u1", std::string firstBuild_ = "1.1.9",
                    std::int64_t installTs_ = kBase119 + 3600, std::string country_ = "")
        : id(std::move(id_)), firstBuild(std::move(firstBuild_)), installTs(installTs_), country(std::move(country_)) {}
    std::string id;
    std::string firstBuild;
    std::int64_t installTs;
    std::string country;
};

/// One raw export line as the service writes it.
inline engine::Json Line(const Player& p, const std::string& category, const std::string& eventId, std::int64_t ts,
                         const std::string& sessionId = "s1", int amount = 0, const std::string& adAction = "",
                         const std::string& placement = "") {
    engine::Json data = {{"user_id", p.id}, {"category", category}, {"event_id", eventId},
                         {"client_ts", ts}, {"session_num", 1},     {"session_id", sessionId}};
    if (category == "resource") data["amount"] = amount;
    if (!adAction.empty()) data["ad_action"] = adAction;
    if (!placement.empty()) data["ad_placement"] = placement;
    engine::Json line = {
        {"data", data},
        {"user_meta", {{"first_build", p.firstBuild}, {"install_ts", p.installTs}, {"install_hour", p.installTs}}}};
    if (!p.country.empty()) line["country_code"] = p.country;
    return line;
}

/// A session of `events` lines spread evenly over `seconds`, starting at `start`: a session
/// start first, then level starts and completes of `level` alternating.
inline std::vector<engine::Json> PlainSession(const Player& p, std::int64_t start, std::int64_t seconds, int events,
                                              const std::string& sessionId, const std::string& level = "lvl_001") {
    std::vector<engine::Json> out;
    for (int i = 0; i < events; ++i) {
        const std::int64_t ts = start + (events > 1 ? seconds * i / (events - 1) : 0);
        if (i == 0) out.push_back(Line(p, "user", "", ts, sessionId));
        else out.push_back(Line(p, "progression", (i % 2 ? "Start:" : "Complete:") + level, ts, sessionId));
    }
    return out;
}

inline std::string Text(const std::vector<engine::Json>& lines) {
    std::string s;
    for (const auto& l : lines) s += l.dump() + "\n";
    return s;
}

inline void Append(std::vector<engine::Json>& to, const std::vector<engine::Json>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

/// A fresh system for build _119 with the delivered settings, fed with these lines.
inline void Feed(AnalyticsSystem& a, const std::vector<engine::Json>& lines,
                 AnalyticsSystem::build b = AnalyticsSystem::build::_119, bool clearFraud = true) {
    AnalyticsSystem::needBuild = b;
    AnalyticsSystem::clearFraud = clearFraud;
    a.InitAnalyticsSystems();
    a._usersDict.clear();
    a.ReadEventLines(Text(lines));
    a.FormationSessionStruct();
    if (clearFraud) a.ClearEmptyUser();
}

} // namespace statstest
