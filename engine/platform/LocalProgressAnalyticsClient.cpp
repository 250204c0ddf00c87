/*
 * Writes each analytics event twice: in full to the local event file, and as an export line in the
 * service's format. The public event methods append to file_ and then call Export, which builds
 * the "data" part and puts it in waiting_. Once the user source says the player is known, Export
 * writes everything waiting, oldest first, with the player's details and country added. The user
 * source and the clock are static slots shared by all clients, so they should be set before the
 * first event. Initialize gives the client a new session id, which the events after it carry.
 */
#include "engine/platform/LocalProgressAnalyticsClient.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/platform/SystemInfo.hpp"

#include <cctype>
#include <chrono>
#include <cmath>
#include <random>

namespace engine {
namespace {

bool IsHex(const std::string& s, std::size_t len) {
    if (s.size() != len) return false;
    // The unsigned type matters: isxdigit is undefined for negative values, which a plain char can
    // hold.
    for (unsigned char c : s)
        if (!std::isxdigit(c)) return false;
    return true;
}

// A function-local static exists from its first use, so the setter may run during the start of
// other statics. It stays empty until set, and Export checks for that.
LocalProgressAnalyticsClient::ExportUserSource& ExportUserSlot() {
    static LocalProgressAnalyticsClient::ExportUserSource source;
    return source;
}

LocalProgressAnalyticsClient::ExportClock& ExportClockSlot() {
    static LocalProgressAnalyticsClient::ExportClock clock;
    return clock;
}

// Out of line: once inlined, GCC 12 reports a false array-bounds fault on the copies of its result.
[[gnu::noinline]] std::string RandomHex(std::size_t len) {
    // Seeded once per process; later calls go on with the same sequence. 16 divides the
    // generator's 64-bit range evenly, so no digit is favoured.
    static std::mt19937_64 gen{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string s(len, '0');
    for (char& c : s) c = digits[gen() % 16];
    return s;
}

/// The install's own id, made once and kept in the app-data folder.
void ExportUserId(std::string& id) {
    const std::string path = Paths::AppDataFile("progressanalytics-user.txt");
    // A missing file reads as empty, fails the check below and gets a new id. Trailing white space
    // is cut first, so a line break added by an editor does not cost the install its id.
    id = Files::ReadText(path).value_or("");
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    if (IsHex(id, 32)) return;
    id = RandomHex(32);
    if (!Files::WriteAtomic(path, id)) Log::Warning("game analytics: cannot keep the local user id");
}

/// The service's names of the ad actions.
const char* ExportAdAction(IProgressAnalyticsClient::AdAction a) {
    using A = IProgressAnalyticsClient::AdAction;
    switch (a) {
        case A::Show: return "show";
        case A::FailedShow: return "failed_show";
        case A::RewardReceived: return "reward_recevied";
        case A::Clicked: return "clicked";
        case A::Request: return "request";
        case A::Loaded: return "loaded";
    }
    return "";
}

/// Event-id parts joined by ":".
std::string ExportId(std::initializer_list<std::string_view> parts) {
    std::string id;
    // A flag, not a test for an empty id, so an empty first part still gets its separator: "", "a"
    // gives ":a", and "a", "", "b" gives "a::b".
    bool first = true;
    for (auto p : parts) {
        if (!first) id.push_back(':');
        first = false;
        id.append(p);
    }
    return id;
}

} // namespace

void LocalProgressAnalyticsClient::SetExportUserSource(ExportUserSource source) {
    ExportUserSlot() = std::move(source);
}
void LocalProgressAnalyticsClient::SetExportClock(ExportClock clock) { ExportClockSlot() = std::move(clock); }

std::string LocalProgressAnalyticsClient::ExportPath() { return Paths::AppDataFile("progressanalytics.export"); }

void LocalProgressAnalyticsClient::Export(const std::string& category, const std::string& eventId, const Json& extra) {
    if (sessionId_.empty()) sessionId_ = RandomHex(32); // an event before Initialize opens a session too
    // Read per event: the app-data folder may change (tests).
    std::string userId;
    ExportUserId(userId);
    // Without a source the default user counts as known, so lines are written at once with an
    // empty first build and install time 0.
    const ExportUser user = ExportUserSlot() ? ExportUserSlot()() : ExportUser{};
    const std::int64_t now =
        ExportClockSlot()
            ? ExportClockSlot()()
            : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    Json data = Json::object();
    data["user_id"] = userId;
    data["category"] = category;
    data["event_id"] = eventId;
    // The time of the event, fixed here; a line that waits keeps it, and its session id, however
    // late it is written.
    data["client_ts"] = now;
    data["session_num"] = 1;
    data["session_id"] = sessionId_;
    // Copied last, so an extra field with one of the names above replaces it.
    for (const auto& [k, v] : extra.items()) data[k] = v;
    // Queued even when the player is known, so one loop writes the older lines and this one in
    // order.
    waiting_.push_back(std::move(data));
    if (!user.known) {
        // The 1001st waiting line pushes out the first. The warning comes once per client, since
        // the flag is not reset.
        if (waiting_.size() > kMaxWaiting) {
            waiting_.erase(waiting_.begin());
            if (!waitingReported_) {
                waitingReported_ = true;
                Log::Warning("game analytics: the player is still unknown; the oldest lines for " + ExportPath() +
                             " are dropped");
            }
        }
        return;
    }
    // The service tells the country from the connection; here the device's locale tells it,
    // "ZZ" (unknown region) when it names none.
    std::string country = SystemInfo::CountryCode();
    if (country.empty()) country = kUnknownCountry;
    const std::string path = ExportPath();
    for (auto& d : waiting_) {
        // The hour is the install time cut down by integer division: 1700000000 / 3600 is 472222,
        // times 3600 gives 1699999200.
        const Json line = {{"data", std::move(d)},
                           {"user_meta",
                            {{"first_build", user.firstBuild},
                             {"install_ts", user.installTs},
                             {"install_hour", user.installTs / 3600 * 3600}}},
                           {"country_code", country}};
        export_.Append(path, line.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    waiting_.clear();
}

// Bad keys change the "keysValid" field and cause a warning; the session starts all the same.
void LocalProgressAnalyticsClient::Initialize(const std::string& gameKey, const std::string& secretKey) {
    // The keys are checked for shape only; neither is written anywhere.
    const bool keysOk = IsHex(gameKey, 32) && IsHex(secretKey, 40);
    if (!keysOk) Log::Warning("game analytics: keys not set or malformed; events are recorded locally only");
    initialized_ = true;
    file_.Append("initialize", Json{{"keysValid", keysOk}});
    // Set before the "user" line is exported so that line belongs to the new session. Lines still
    // waiting from before keep the id they were made with.
    sessionId_ = RandomHex(32);
    Export("user", "user");
}

void LocalProgressAnalyticsClient::NewDesignEvent(const std::string& eventId, std::optional<double> value) {
    Json p = Json{{"kind", "design"}};
    if (value) p["value"] = *value;
    file_.Append(eventId, p);
    Json extra = Json::object();
    // JSON has no NaN or infinity, so the export leaves such a value out; an absent value stays
    // distinct from 0.
    if (value && std::isfinite(*value)) extra["value"] = *value;
    Export("design", eventId, extra);
}

void LocalProgressAnalyticsClient::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                                       std::optional<int> score) {
    Json p = Json{{"kind", "progression"}, {"status", Name(status)}, {"progression01", progression01}};
    // The score goes to the local file alone; the export line carries the status and progression
    // in its event id.
    if (score) p["score"] = *score;
    file_.Append(std::string("progression:") + Name(status), p);
    Export("progression", ExportId({Name(status), progression01}));
}

void LocalProgressAnalyticsClient::NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                                    const std::string& itemType, const std::string& itemId) {
    file_.Append(std::string("resource:") + Name(flow), Json{{"kind", "resource"},
                                                             {"flow", Name(flow)},
                                                             {"currency", currency},
                                                             {"amount", amount},
                                                             {"itemType", itemType},
                                                             {"itemId", itemId}});
    // The service keeps whole amounts; a sink is written negative, as spent.
    const double whole = std::isfinite(amount) ? std::round(static_cast<double>(amount)) : 0.0;
    // Converting a double that does not fit an integer is undefined, so the size is checked first:
    // NaN, infinity and amounts of a billion or more become 0. A sink of 12.6 rounds to 13 and is
    // exported as -13; a sink given as -5 stays -5. The local file above keeps the unrounded
    // amount.
    const auto n = static_cast<std::int64_t>(std::fabs(whole) < 1e9 ? whole : 0.0);
    Export("resource", ExportId({Name(flow), currency, itemType, itemId}),
           Json{{"amount", flow == ResourceFlow::Sink ? -std::abs(n) : n}});
}

void LocalProgressAnalyticsClient::NewAdEvent(AdAction action, AdType adType, const std::string& adSdkName,
                                              const std::string& adPlacement) {
    file_.Append(std::string("ad:") + Name(action), Json{{"kind", "ad"},
                                                         {"action", Name(action)},
                                                         {"adType", Name(adType)},
                                                         {"adSdkName", adSdkName},
                                                         {"adPlacement", adPlacement}});
    // The export uses the service's action names where the local file uses Name(action), and it
    // leaves the SDK name out.
    Export("ads", ExportId({ExportAdAction(action), Name(adType), adPlacement}),
           Json{{"ad_action", ExportAdAction(action)}, {"ad_type", Name(adType)}, {"ad_placement", adPlacement}});
}

} // namespace engine
