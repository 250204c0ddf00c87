/*
 * Turns a log of game events, one JSON object per line, into users, their sessions and per-user
 * tallies. ReadEventLines filters the lines and decodes each kept one into an Event under its
 * User; FormationSessionStruct then sorts those events, cuts them into Sessions and fills the
 * user's lists; ClearEmptyUser drops users left without sessions. The steps must run in that
 * order, since each one reads what the step before has stored. They share the static settings,
 * such as needBuild and clearFraud, which must be set before the first step and left alone until
 * the last.
 */
#include "stats/AnalyticsSystem.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

using Json = engine::Json;

// Pairs an enumeration with its texts by position: entry i is the text of the enumerator whose
// value is i. Adding, removing or moving an enumerator needs the same change in its table, or
// later values get the wrong text.
template <class E>
struct AnalyticsEnumNames {
    std::vector<std::string> names;
    const std::string& Name(E v) const {
        // Name returns a reference, so the empty text for a value outside the table has to outlive
        // the call.
        static const std::string kNone;
        const auto i = static_cast<std::size_t>(v);
        return i < names.size() ? names[i] : kNone;
    }
    // Compares exactly, case included, and gives nullopt for an unknown text so that the caller
    // picks the fallback.
    std::optional<E> Parse(const std::string& s) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return static_cast<E>(i);
        return std::nullopt;
    }
};

// The underscore form is what the User constructor builds from a version: "1.1.9" becomes "_119"
// and is looked up here.
const AnalyticsEnumNames<AnalyticsSystem::build> kBuildNames{{"_119", "_118", "_117", "_116", "_112"}};
const AnalyticsEnumNames<AnalyticsSystem::date> kDateNames{{"_12_20", "_01_21", "_02_21", "_03_21"}};
const AnalyticsEnumNames<AnalyticsSystem::UserTag> kTagNames{{"AllUsers", "FrodUser", "Users_1_Sessions",
                                                              "Users_2_Sessions", "Users_3_Sessions",
                                                              "Users_4_Sessions", "Users_5p_Sessions"}};
const AnalyticsEnumNames<AnalyticsSystem::UserGroup> kGroupNames{{"_0", "_1", "_2", "_34", "_56", "_7p"}};
const AnalyticsEnumNames<AnalyticsSystem::EventCategory> kCategoryNames{
    {"Empty", "Sessions", "Progression", "Ads", "Resource", "Fail", "Convertion", "Tutorial"}};
// These texts are matched against parts of logged event ids, so their spelling has to follow the
// log and not the enumerator names. Their order matters too: GetEventType tests ranges, from
// "LooseTrigger" to "ObstacleCrystal" for lost tries and from "Stage001" onward for tutorial
// stages.
const AnalyticsEnumNames<AnalyticsSystem::EventType> kTypeNames{{"Empty",
                                                                 "SessionStart",
                                                                 "SessionEnd",
                                                                 "LevelStart",
                                                                 "LevelFail",
                                                                 "LevelComplete",
                                                                 "SourceResource",
                                                                 "SinkResource",
                                                                 "AdsShow",
                                                                 "AdsFaledShow",
                                                                 "AdsRewardRecevied",
                                                                 "Open",
                                                                 "Like",
                                                                 "Dislike",
                                                                 "Close",
                                                                 "LooseTrigger",
                                                                 "LooseTriggerUp",
                                                                 "LooseTriggerBorder",
                                                                 "LooseTriggerOpenSpace",
                                                                 "DragOut",
                                                                 "DragOutBorder",
                                                                 "Geyser",
                                                                 "IcePlanet",
                                                                 "ObstacleMrGreen",
                                                                 "ObstacleTulip",
                                                                 "BubblePlanet",
                                                                 "BombPlanet",
                                                                 "ObstacleNet",
                                                                 "TrexPlanetCaught",
                                                                 "ObstacleLightning",
                                                                 "ObstacleCrystal",
                                                                 "Stage001",
                                                                 "Stage005",
                                                                 "Stage010",
                                                                 "Stage020",
                                                                 "Stage030",
                                                                 "Stage040",
                                                                 "Stage050",
                                                                 "Stage055",
                                                                 "Stage056",
                                                                 "Stage060",
                                                                 "Stage070",
                                                                 "Stage080",
                                                                 "Stage090",
                                                                 "Stage100",
                                                                 "Stage110",
                                                                 "Stage116",
                                                                 "Stage117",
                                                                 "Stage120",
                                                                 "Stage130",
                                                                 "Stage140",
                                                                 "Stage150",
                                                                 "Stage160",
                                                                 "Stage170",
                                                                 "Stage180",
                                                                 "Stage190",
                                                                 "Stage200",
                                                                 "Stage210",
                                                                 "Stage220",
                                                                 "Stage230",
                                                                 "Stage240",
                                                                 "StageTutorialDownJump",
                                                                 "StageTutorialLooseTriggerBorder"}};
const AnalyticsEnumNames<AnalyticsSystem::ResourceType> kResourceNames{
    {"Empty", "Coins", "Star", "Key", "Energy", "RespawnPack", "Life", "Respawn", "redAlien", "turquoiseAlien",
     "greenAlien", "whiteAlien", "Interstitial", "coinsX2", "bankFreeCoins"}};
const AnalyticsEnumNames<AnalyticsSystem::ActionType> kActionNames{
    {"Empty", "Ads", "Buy", "Init", "Collect", "LevelFail", "LvlStart", "RateUsDialog", "BankDialog", "RespawnDialog",
     "BuyEnergyDialog", "BuyAlienDialog"}};
const AnalyticsEnumNames<AnalyticsSystem::ItemType> kItemNames{{"Empty", "Energy", "EnergyFullTank", "RespawnPack",
                                                                "Life", "Respawn", "redAlien", "turquoiseAlien",
                                                                "greenAlien", "whiteAlien"}};

// Outside values are checked for type and range: a wrong type reads as the fallback.
const Json* AnalyticsMember(const Json& obj, const char* key) {
    // Returns a pointer into `obj`, valid while that object lives and is not changed. Null means
    // that the key is missing or `obj` is no object; a key holding JSON null gives a non-null
    // pointer.
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Numbers are not turned into text: an id logged as 42 reads as empty, while "42" reads as "42".
std::string AnalyticsText(const Json& obj, const char* key) {
    const Json* v = AnalyticsMember(obj, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

/// A whole number; a fraction is cut toward zero, anything else (NaN, 1e308, text) gives 0.
std::int64_t AnalyticsWhole(const Json& obj, const char* key) {
    const Json* v = AnalyticsMember(obj, key);
    if (!v) return 0;
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? 0
                                                                                        : static_cast<std::int64_t>(u);
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Converting a double outside the integer's range is undefined in C++, so the size is
        // tested before the cast. The bound lies just under 2^53, up to which a double holds every
        // whole number exactly.
        if (!std::isfinite(d) || std::fabs(d) > 9e15) return 0;
        // The cast cuts the fraction: 12.9 gives 12 and -12.9 gives -12.
        return static_cast<std::int64_t>(d);
    }
    return 0;
}

// Limits the value to the range of int instead of letting it wrap: 5000000000 becomes 2147483647,
// not some unrelated number.
int AnalyticsInt32(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// "client_ts" is read as text and then as a whole number: 0 when the text is not one.
std::int64_t AnalyticsClientTs(const Json& data) {
    const Json* v = AnalyticsMember(data, "client_ts");
    if (!v) return 0;
    std::string text;
    if (v->is_string()) text = v->get<std::string>();
    else if (v->is_number_integer() || v->is_number_unsigned()) text = v->dump();
    else if (v->is_number_float()) {
        const double d = v->get<double>();
        // A time with a fraction is refused here, unlike in AnalyticsWhole, which cuts it.
        // 1613347200.0 passes and 1613347200.5 gives 0.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return 0;
        return static_cast<std::int64_t>(d);
    } else return 0;
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text has to be used up. from_chars skips no blanks and takes no plus sign, so
    // "12x", " 12", "+12" and an empty text all give 0.
    return ec == std::errc() && end == text.data() + text.size() ? out : 0;
}

/// Whether "client_ts" holds a whole number of Unix seconds from 0 to `maxTs`, as a number or
/// as its text; the decoding reads anything else as 0, which a line must not pass for.
bool AnalyticsClientTsValid(const Json& data, std::int64_t maxTs) {
    const Json* v = AnalyticsMember(data, "client_ts");
    if (!v) return false;
    // Starts outside the accepted range, so a branch that cannot read the value leaves it refused
    // by the final test.
    std::int64_t ts = -1;
    if (v->is_number_integer()) {
        ts = v->get<std::int64_t>();
    } else if (v->is_number_unsigned()) {
        if (v->get<std::uint64_t>() <= static_cast<std::uint64_t>(maxTs)) ts = v->get<std::int64_t>();
    } else if (v->is_number_float()) {
        const double d = v->get<double>();
        // The range is tested on the double before the cast, so 1e300 is never converted.
        if (std::isfinite(d) && d == std::floor(d) && d >= 0 && d <= static_cast<double>(maxTs))
            ts = static_cast<std::int64_t>(d);
    } else if (v->is_string()) {
        const std::string& text = v->get_ref<const std::string&>();
        std::int64_t out = -1;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (ec == std::errc() && end == text.data() + text.size()) ts = out;
    }
    // Unlike AnalyticsClientTs, this tells a logged 0 from an unreadable value: "0" passes and "x"
    // does not.
    return ts >= 0 && ts <= maxTs;
}

// Yields one part more than there are colons and keeps empty ones: "Sink:Respawn:Life" gives three
// parts, "a::b" gives "a", "" and "b", and an empty text gives a single empty part.
std::vector<std::string> AnalyticsSplit(const std::string& s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == ':') {
            parts.push_back(cur);
            cur.clear();
        } else cur += c;
    }
    parts.push_back(cur);
    return parts;
}

bool AnalyticsIsAlien(const std::string& s) {
    return s == "redAlien" || s == "turquoiseAlien" || s == "greenAlien" || s == "whiteAlien";
}

/// The rewarded-video placements; an ad shown on any other placement is an interstitial.
bool AnalyticsIsRewardedPlacement(const std::string& p) {
    // The comparison is exact, which is why "respawn" and "Respawn" both stand here. A new
    // rewarded placement has to be added, or its shows are counted as interstitials.
    static const char* const kRewarded[] = {
        "oneEnergy", "redAlienCharge", "turquoiseAlienCharge", "greenAlienCharge", "whiteAlienCharge",
        "respawn",   "bankFreeCoins",  "dailyReward",          "AddItem",          "Respawn"};
    for (const char* r : kRewarded)
        if (p == r) return true;
    return false;
}

} // namespace

// ---- enumerations --------------------------------------------------------------------------------

const std::string& AnalyticsSystem::Name(build v) { return kBuildNames.Name(v); }
const std::string& AnalyticsSystem::Name(date v) { return kDateNames.Name(v); }
const std::string& AnalyticsSystem::Name(UserTag v) { return kTagNames.Name(v); }
const std::string& AnalyticsSystem::Name(UserGroup v) { return kGroupNames.Name(v); }
const std::string& AnalyticsSystem::Name(EventCategory v) { return kCategoryNames.Name(v); }
const std::string& AnalyticsSystem::Name(EventType v) { return kTypeNames.Name(v); }
const std::string& AnalyticsSystem::Name(ResourceType v) { return kResourceNames.Name(v); }
const std::string& AnalyticsSystem::Name(ActionType v) { return kActionNames.Name(v); }
const std::string& AnalyticsSystem::Name(ItemType v) { return kItemNames.Name(v); }
std::optional<AnalyticsSystem::build> AnalyticsSystem::ParseBuild(const std::string& s) { return kBuildNames.Parse(s); }
std::optional<AnalyticsSystem::date> AnalyticsSystem::ParseDate(const std::string& s) { return kDateNames.Parse(s); }
std::optional<AnalyticsSystem::EventType> AnalyticsSystem::ParseEventType(const std::string& s) {
    return kTypeNames.Parse(s);
}

// The list is built on the first call and shared after that, so the returned reference stays valid
// until the program ends.
const std::vector<AnalyticsSystem::build>& AnalyticsSystem::AllBuilds() {
    static const std::vector<build> all{build::_119, build::_118, build::_117, build::_116, build::_112};
    return all;
}

const std::vector<AnalyticsSystem::date>& AnalyticsSystem::AllDates() {
    static const std::vector<date> all{date::_12_20, date::_01_21, date::_02_21, date::_03_21};
    return all;
}

// ---- settings ----------------------------------------------------------------------------------------

AnalyticsSystem::build AnalyticsSystem::needBuild = AnalyticsSystem::build::_119;
AnalyticsSystem::date AnalyticsSystem::needDate = AnalyticsSystem::date::_03_21;
// Decides which sessions reach a user's sessionsList: when true only the real ones, when false
// also empty and short ones. ClearEmptyUser does nothing when it is false.
bool AnalyticsSystem::clearFraud = true;
// A starting value; InitAnalyticsSystems sets it again from needBuild.
int AnalyticsSystem::maxLifeCount = 3;
int AnalyticsSystem::maxEnergyCount = 5;
AnalyticsSystem::build AnalyticsSystem::lastBuild = AnalyticsSystem::build::_119;
// In seconds: a session that lasts less counts as empty.
int AnalyticsSystem::minSessionLength = 30;
// In seconds, 15 minutes. A pause of exactly this length already starts a new session.
int AnalyticsSystem::maxEventDeltaTime = 900;
// The length of the per-level lists: levels 1 to 57 take slots 0 to 56, and events of other levels
// are not tallied.
int AnalyticsSystem::maxLvlNum = 57;
// The start of each build in Unix seconds. Each value is a multiple of 86400, that is midnight UTC
// (1613347200 = 18673 * 86400), so that day numbers counted from it change at midnight.
// ReadEventLines also uses the entry of needBuild as the earliest install time it accepts.
const std::vector<std::pair<AnalyticsSystem::build, std::int64_t>> AnalyticsSystem::baseTsVer{
    {build::_119, 1613347200},
    {build::_118, 1612656000},
    {build::_117, 1610755200},
    {build::_116, 1609545600},
    {build::_112, 1607385600}};
const std::vector<int> AnalyticsSystem::allDayGroup{3, 5, 7, 14, 21, 28};
// The retention days that have a slot in sessionPerDayList and playTimePerDayList, by position:
// day 7 is slot 7, but day 14 is slot 8. Changing this list changes the length and meaning of
// both.
const std::vector<int> AnalyticsSystem::allDayList{0, 1, 2, 3, 4, 5, 6, 7, 14, 21, 28};
const std::vector<int> AnalyticsSystem::sessionsNumList{1, 2, 3, 4, 5, 6, 7};
const std::vector<int> AnalyticsSystem::sessionsLengthGroupList{120, 180, 240, 300, 360, 420};
AnalyticsSystem::DataFilePath AnalyticsSystem::path;
std::string AnalyticsSystem::siteFolderName = "orbitrun.analytics";
std::string AnalyticsSystem::rootFolder;
std::string AnalyticsSystem::siteTemplateFolder;

// A build without an entry gives 0, so days counted from it would start at the Unix epoch.
std::int64_t AnalyticsSystem::BaseTs(build b) {
    for (const auto& [k, ts] : baseTsVer)
        if (k == b) return ts;
    return 0;
}

// ---- Event ---------------------------------------------------------------------------------------------

AnalyticsSystem::Event::Event(const Json& line) {
    // Gives `data` something to refer to when the line has no usable "data" object; each field
    // then reads as its fallback.
    static const Json kEmpty = Json::object();
    const Json* dataPtr = AnalyticsMember(line, "data");
    const Json& data = dataPtr && dataPtr->is_object() ? *dataPtr : kEmpty;
    const std::string category = AnalyticsText(data, "category");
    // The parts of the event id are what the Get methods below work on, so they have to be filled
    // before the first of those calls.
    parts_ = AnalyticsSplit(AnalyticsText(data, "event_id"));

    // The order of these assignments is fixed by what each step reads: the type needs the
    // category, the action needs the category, the item needs type and action, the level name
    // needs all of these, and the amount needs category, type and resource. Moving one up would
    // make it read a field that is not set yet.
    eventCategory = GetEventCategory(category);
    clientTs = AnalyticsClientTs(data);
    sessionNum = AnalyticsInt32(AnalyticsWhole(data, "session_num"));
    sessionId = AnalyticsText(data, "session_id");
    eventType = GetEventType(category, AnalyticsText(data, "ad_action"));
    resourceType = GetResourceType();
    actionType = GetActionType();
    itemType = GetItemType();
    GetLevelName();
    amount = GetEventAmount(data);
    if (eventCategory == EventCategory::Ads) adPlacement = AnalyticsText(data, "ad_placement");
    // The parts serve the decoding alone. From here on Part gives an empty text for any index, so
    // a Get method called later would match no rule.
    parts_ = {};
}

// Numbers are written as text. This is a short form for debugging: the item, the session id and
// the ad placement are left out, so an Event cannot be rebuilt from it.
engine::Json AnalyticsSystem::Event::ShortSourceJson() const {
    return Json{{"clientTs", std::to_string(clientTs)},
                {"sessionNum", std::to_string(sessionNum)},
                {"eventCategory", Name(eventCategory)},
                {"eventType", Name(eventType)},
                {"resourceType", Name(resourceType)},
                {"actionType", Name(actionType)},
                {"levelName", levelName},
                {"amount", std::to_string(amount)}};
}

// An empty or unknown placement counts as an interstitial, since just the rewarded ones are
// listed.
bool AnalyticsSystem::Event::IsInterstitialShow() const {
    return eventType == EventType::AdsShow && !AnalyticsIsRewardedPlacement(adPlacement);
}

const std::string& AnalyticsSystem::Event::Part(std::size_t i) const {
    // A malformed id with fewer parts reads its missing parts as empty, so it matches no rule.
    static const std::string kNone;
    return i < parts_.size() ? parts_[i] : kNone;
}

// Looks at the logged category and, for resource and design events, at the start of the event id.
// Design events other than conversions and tutorials come out as Empty, as do unknown categories.
AnalyticsSystem::EventCategory AnalyticsSystem::Event::GetEventCategory(const std::string& category) const {
    if (category == "user" || category == "session_end") return EventCategory::Sessions;
    if (category == "progression") return EventCategory::Progression;
    if (category == "ads") return EventCategory::Ads;
    if (category == "resource") {
        const std::string& p1 = Part(1);
        // Spending energy or a respawn marks a lost try, so it leaves the Resource category:
        // "Sink:Respawn:Life:LooseTrigger" is a Fail, while "Sink:redAlien:LvlStart:lvl_012" and
        // "Source:Energy:Buy" stay Resource. Such events therefore never get the type
        // SinkResource.
        if (Part(0) == "Sink" && (p1 == "Energy" || p1 == "Respawn" || p1 == "RespawnPack")) return EventCategory::Fail;
        return EventCategory::Resource;
    }
    if (category == "design") {
        if (Part(0) == "Conversion") return EventCategory::Conversion;
        if (Part(0) == "Tutorial") return EventCategory::Tutorial;
    }
    return EventCategory::Empty;
}

AnalyticsSystem::EventType AnalyticsSystem::Event::GetEventType(const std::string& category,
                                                                const std::string& adAction) const {
    switch (eventCategory) {
        // Just "user" and "session_end" lead to Sessions, so anything that is not "user" is an
        // end.
        case EventCategory::Sessions: return category == "user" ? EventType::SessionStart : EventType::SessionEnd;
        case EventCategory::Progression:
            if (Part(0) == "Start") return EventType::LevelStart;
            if (Part(0) == "Complete") return EventType::LevelComplete;
            if (Part(0) == "Fail") return EventType::LevelFail;
            return EventType::Empty;
        case EventCategory::Ads:
            if (adAction == "show") return EventType::AdsShow;
            if (adAction == "failed_show") return EventType::AdsFailedShow;
            if (adAction == "reward_recevied") return EventType::AdsRewardReceived;
            return EventType::Empty;
        case EventCategory::Resource:
            if (Part(0) == "Source") return EventType::SourceResource;
            if (Part(0) == "Sink") return EventType::SinkResource;
            return EventType::Empty;
        case EventCategory::Fail: {
            const auto t = ParseEventType(Part(3));
            // The fourth part names the cause of the loss. The range keeps out texts that are
            // valid event types but no causes: "Open" in that place gives Empty.
            if (t && *t >= EventType::LoseTrigger && *t <= EventType::ObstacleCrystal) return *t;
            return EventType::Empty;
        }
        case EventCategory::Conversion:
            // The third part holds what was done; the dialog itself is in the second part, which
            // GetActionType reads. "Conversion:BankDialog:Open" becomes type Open with action
            // BankDialog.
            if (Part(2) == "Open") return EventType::Open;
            if (Part(2) == "LikeClick") return EventType::Like;
            if (Part(2) == "DislikeClick") return EventType::Dislike;
            if (Part(2) == "CloseClick") return EventType::Close;
            return EventType::Empty;
        case EventCategory::Tutorial: {
            // Only tutorial stages: "Tutorial:LevelStart" must not pose as a progression event.
            const auto t = ParseEventType(Part(1));
            return t && *t >= EventType::Stage001 ? *t : EventType::Empty;
        }
        case EventCategory::Empty: break;
    }
    return EventType::Empty;
}

// For a Resource event the second part usually names the resource directly. For a Fail it tells
// what the lost try cost, and there a respawn needs the third part as well: paid by an ad or a
// purchase it is Respawn, paid from the stock it is Life.
AnalyticsSystem::ResourceType AnalyticsSystem::Event::GetResourceType() const {
    const std::string &p0 = Part(0), &p1 = Part(1), &p2 = Part(2);
    if (eventCategory == EventCategory::Resource) {
        static const std::pair<const char*, ResourceType> kDirect[] = {{"Coins", ResourceType::Coins},
                                                                       {"Star", ResourceType::Star},
                                                                       {"Key", ResourceType::Key},
                                                                       {"Energy", ResourceType::Energy},
                                                                       {"RespawnPack", ResourceType::RespawnPack},
                                                                       {"redAlien", ResourceType::redAlien},
                                                                       {"turquoiseAlien", ResourceType::turquoiseAlien},
                                                                       {"greenAlien", ResourceType::greenAlien},
                                                                       {"whiteAlien", ResourceType::whiteAlien}};
        for (const auto& [n, r] : kDirect)
            if (p1 == n) return r;
        if (p1 == "Respawn" && p0 == "Sink" && (p2 == "Ads" || p2 == "Buy")) return ResourceType::Respawn;
        if (p1 == "Respawn" && p0 == "Sink" && p2 == "Life") return ResourceType::Life;
        // Gained lives are logged under the name "Life", while spent ones appear as "Respawn" with
        // "Life" in the third part; both end up as the same resource.
        if (p1 == "Life" && p0 == "Source") return ResourceType::Life;
        return ResourceType::Empty;
    }
    if (eventCategory == EventCategory::Fail) {
        if (p1 == "Energy") return ResourceType::Energy;
        if (p1 == "Respawn" && (p2 == "Ads" || p2 == "Buy")) return ResourceType::Respawn;
        if (p1 == "Respawn" && p2 == "Life") return ResourceType::Life;
        // A spent pack is booked as a life, so it counts together with the other lost lives.
        if (p1 == "RespawnPack" && p0 == "Sink") return ResourceType::Life;
    }
    return ResourceType::Empty;
}

// Conversions take the action from the second part, the dialog, and resource events from the
// third, the reason. Other categories, Fail among them, have no action, and neither has a text
// missing from the tables.
AnalyticsSystem::ActionType AnalyticsSystem::Event::GetActionType() const {
    if (eventCategory == EventCategory::Conversion) {
        static const std::pair<const char*, ActionType> kDialogs[] = {{"RateUsDialog", ActionType::RateUsDialog},
                                                                      {"BankDialog", ActionType::BankDialog},
                                                                      {"RespawnDialog", ActionType::RespawnDialog},
                                                                      {"BuyEnergyDialog", ActionType::BuyEnergyDialog},
                                                                      {"BuyAlienDialog", ActionType::BuyAlienDialog}};
        for (const auto& [n, a] : kDialogs)
            if (Part(1) == n) return a;
    } else if (eventCategory == EventCategory::Resource) {
        static const std::pair<const char*, ActionType> kReasons[] = {{"Ads", ActionType::Ads},
                                                                      {"Buy", ActionType::Buy},
                                                                      {"Init", ActionType::Init},
                                                                      {"Collect", ActionType::Collect},
                                                                      {"LevelFail", ActionType::LevelFail},
                                                                      {"LvlStart", ActionType::LvlStart},
                                                                      {"Life", ActionType::LevelFail}};
        for (const auto& [n, a] : kReasons)
            if (Part(2) == n) return a;
    }
    return ActionType::Empty;
}

AnalyticsSystem::ItemType AnalyticsSystem::Event::GetItemType() const {
    // An item is what a resource was spent on, so gains and events outside the Resource category
    // have none.
    if (eventType != EventType::SinkResource) return ItemType::Empty;
    auto alien = [](const std::string& s) {
        if (s == "redAlien") return ItemType::redAlien;
        if (s == "turquoiseAlien") return ItemType::turquoiseAlien;
        if (s == "greenAlien") return ItemType::greenAlien;
        if (s == "whiteAlien") return ItemType::whiteAlien;
        return ItemType::Empty;
    };
    ItemType item = ItemType::Empty;
    const std::string& p3 = Part(3);
    if (p3 == "respawn") item = ItemType::Respawn;
    else if (p3 == "EnergyFullTank") item = ItemType::EnergyFullTank;
    else item = alien(p3);
    // When an alien is taken into a level, the alien is itself the resource spent and the fourth
    // part is the level's name. "Sink:redAlien:LvlStart:lvl_012" finds no item in "lvl_012" and
    // takes redAlien from the second part.
    if (actionType == ActionType::LvlStart && AnalyticsIsAlien(Part(1))) item = alien(Part(1));
    return item;
}

// Finds a name in two kinds of events: progression events carry it in the second part, and aliens
// spent at a level start carry it in the fourth. Fail events get theirs later, from
// CollectLevelNameValue.
void AnalyticsSystem::Event::GetLevelName() {
    std::optional<std::string> name;
    if (eventCategory == EventCategory::Progression) name = Part(1);
    else if (eventCategory == EventCategory::Resource && actionType == ActionType::LvlStart &&
             eventType == EventType::SinkResource &&
             (itemType == ItemType::redAlien || itemType == ItemType::turquoiseAlien ||
              itemType == ItemType::greenAlien || itemType == ItemType::whiteAlien))
        name = Part(3);
    if (!name) return; // "lvl_000" and -1
    levelName = *name;
    // From here 0 means a name without a readable number, which differs from the -1 of an event
    // that names no level.
    levelIndex = 0;
    // The number is the last two characters: "lvl_012" gives 12. Both have to be digits: "lvl_1x"
    // stops after the "1", so end is not b + 2 and the index stays 0. The test for v >= 0 refuses
    // "-5", which from_chars would accept.
    if (name->size() >= 2) {
        const char* b = name->data() + name->size() - 2;
        int v = 0;
        const auto [end, ec] = std::from_chars(b, b + 2, v);
        if (ec == std::errc() && end == b + 2 && v >= 0) levelIndex = v;
    }
}

int AnalyticsSystem::Event::GetEventAmount(const Json& data) const {
    if (eventCategory == EventCategory::Resource) {
        // A gained pack counts as three, whatever amount was logged.
        if (resourceType == ResourceType::RespawnPack && eventType == EventType::SourceResource) return 3;
        return AnalyticsInt32(AnalyticsWhole(data, "amount"));
    }
    // A Fail event paid by an ad or a purchase has the resource Respawn and so falls through to 0;
    // just energy and lives have an amount here.
    if (eventCategory == EventCategory::Fail &&
        (resourceType == ResourceType::Energy || resourceType == ResourceType::Life))
        return AnalyticsInt32(AnalyticsWhole(data, "amount"));
    return 0;
}

// ---- User ------------------------------------------------------------------------------------------------

AnalyticsSystem::User::User(const Json& line) {
    // Built from the first line seen for a user; ReadEventLines does not build it again, so build,
    // country and install data of later lines have no effect. "country_code" is read from the top
    // of the line, not from "data".
    static const Json kEmpty = Json::object();
    const Json* dataPtr = AnalyticsMember(line, "data");
    const Json* metaPtr = AnalyticsMember(line, "user_meta");
    const Json& data = dataPtr && dataPtr->is_object() ? *dataPtr : kEmpty;
    const Json& meta = metaPtr && metaPtr->is_object() ? *metaPtr : kEmpty;
    id = AnalyticsText(data, "user_id");
    countryCode = AnalyticsText(line, "country_code");
    firstBuild = AnalyticsText(meta, "first_build");
    // Builds the key for ParseBuild by dropping the dots: "1.1.8" gives "_118".
    std::string key = "_";
    for (char c : firstBuild)
        if (c != '.') key += c;
    const auto b = ParseBuild(key);
    // An unknown version such as "1.2.0" is treated as _112; this flag keeps the difference, so
    // that ReadEventLines can count and report such users.
    knownBuild = b.has_value();
    shortVersion = b.value_or(build::_112);
    baseTs = BaseTs(shortVersion);
    installTs = AnalyticsWhole(meta, "install_ts");
    // Dividing and multiplying whole numbers cuts the time down to midnight UTC: 1613386800
    // (11:00) becomes 1613347200. Retention days are counted from this value and not from the
    // exact install time, so day 1 starts at the next midnight.
    cohortDayTs = AnalyticsWhole(meta, "install_hour") / 86400 * 86400;
    // Whole days from the start of the user's build to the install day: 172800 seconds later gives
    // 2.
    installDay = AnalyticsInt32((cohortDayTs - baseTs) / 86400);
    // Enters these resources with 0, so that they are present in the balance even if no event
    // touches them.
    for (ResourceType r : {ResourceType::Life, ResourceType::Energy, ResourceType::Coins, ResourceType::redAlien,
                           ResourceType::turquoiseAlien, ResourceType::greenAlien, ResourceType::whiteAlien})
        totalResourceBalance[r] = 0;
}

bool AnalyticsSystem::User::HasTag(UserTag t) const {
    return std::find(userTag.begin(), userTag.end(), t) != userTag.end();
}
// CollectActivityValue asks this before it adds a day, which keeps each day in the list once.
bool AnalyticsSystem::User::HasRetentionDay(int d) const {
    return std::find(retentionDays.begin(), retentionDays.end(), d) != retentionDays.end();
}
bool AnalyticsSystem::User::HasActivityDay(int d) const {
    return std::find(activityDays.begin(), activityDays.end(), d) != activityDays.end();
}

// ---- Session ---------------------------------------------------------------------------------------------

AnalyticsSystem::Session::Session(User& owner, std::vector<Event> events)
    : user(&owner), sessionEvents(std::move(events)) {
    // Start and finish come from the first and last event, so the events must arrive sorted by
    // time; FormationSessionStruct sorts them before it builds a session.
    if (!sessionEvents.empty()) {
        sessionStartTs = sessionEvents.front().clientTs;
        sessionFinishTs = sessionEvents.back().clientTs;
    }
    sessionLength = sessionFinishTs - sessionStartTs;
    // Either condition is enough: 6 events in 29 seconds are empty, as are 5 events in an hour. 6
    // events in 30 seconds are not.
    isEmptySession = sessionLength < minSessionLength || sessionEvents.size() <= 5;
    int starts = 0, progressOrFail = 0;
    for (const auto& e : sessionEvents) {
        if (e.eventType == EventType::LevelStart) ++starts;
        if (e.eventCategory == EventCategory::Progression || e.eventCategory == EventCategory::Fail) ++progressOrFail;
    }
    // A LevelStart is itself a progression event and counts in both numbers, so at most one in the
    // second means that a level was started and no completion, failure or loss followed. An empty
    // session is not marked short as well, so the two flags exclude each other.
    isShortSession = starts >= 1 && progressOrFail <= 1 && !isEmptySession;
    // Days since the user's install day: with that day at 1613347200, a session starting at
    // 1613440000 is 92800 seconds later and falls on day 1.
    retentionDay = AnalyticsInt32((sessionStartTs - owner.cohortDayTs) / 86400);
    // The same division, but counted from the start of the build, so that users who installed on
    // different days share one scale.
    activityDay = AnalyticsInt32((sessionStartTs - owner.baseTs) / 86400);
    for (ResourceType r : {ResourceType::Life, ResourceType::Energy, ResourceType::Coins, ResourceType::redAlien,
                           ResourceType::turquoiseAlien, ResourceType::greenAlien, ResourceType::whiteAlien})
        resourceBalance[r] = 0;
    // Counts lost tries, not amounts: each Fail event adds 1, whatever `amount` it carries, and
    // the balance is therefore a number of losses.
    for (const auto& e : sessionEvents) {
        if (e.eventCategory != EventCategory::Fail) continue;
        if (e.resourceType == ResourceType::Life || e.resourceType == ResourceType::Respawn ||
            e.resourceType == ResourceType::RespawnPack)
            ++resourceBalance[ResourceType::Life];
        if (e.resourceType == ResourceType::Energy) ++resourceBalance[ResourceType::Energy];
    }
}

// The pointers lead into sessionEvents and hold as long as the session lives and that list is not
// changed. Their order is the events' order in time.
std::vector<const AnalyticsSystem::Event*> AnalyticsSystem::Session::EventsOfType(EventType type) const {
    std::vector<const Event*> out;
    for (const auto& e : sessionEvents)
        if (e.eventType == type) out.push_back(&e);
    return out;
}

std::vector<const AnalyticsSystem::Event*> AnalyticsSystem::Session::GetLevelStartEventList() const {
    return EventsOfType(EventType::LevelStart);
}
std::vector<const AnalyticsSystem::Event*> AnalyticsSystem::Session::GetLevelCompleteEventList() const {
    return EventsOfType(EventType::LevelComplete);
}
std::vector<const AnalyticsSystem::Event*> AnalyticsSystem::Session::GetLevelFailEventList() const {
    return EventsOfType(EventType::LevelFail);
}

// A debugging view of one session with the short form of its events. Its numbers are written as
// text, as in ShortSourceJson.
engine::Json AnalyticsSystem::Session::debugJsonSession() const {
    Json events = Json::array();
    for (const auto& e : sessionEvents) events.push_back(e.ShortSourceJson());
    return Json{{"sessionLenght", std::to_string(sessionLength)},
                {"sessionNum", std::to_string(sessionNum)},
                {"retentionDay", std::to_string(retentionDay)},
                {"debugJsonEvents", events}};
}

// ---- reading and forming -------------------------------------------------------------------------------------

AnalyticsSystem::User* AnalyticsSystem::FindUser(const std::string& id) {
    // Searches the list from the front, which suits single lookups; ReadEventLines builds a hash
    // map instead. The user stays owned by the list, so the pointer must not be kept past a
    // ClearEmptyUser that may drop it.
    for (auto& [k, u] : _usersDict)
        if (k == id) return u.get();
    return nullptr;
}

// Has to be called again after needBuild changes, because the life limit depends on it: 5 for _119
// and 3 for the others.
void AnalyticsSystem::InitAnalyticsSystems() { maxLifeCount = needBuild == build::_119 ? 5 : 3; }

// False means that the file could not be read, and then users and readCounts stay as they were.
// True says nothing about the content: a file whose lines are all skipped also returns true.
bool AnalyticsSystem::ReadEventFileAndCreateUserStruct() {
    const std::string file = BuildEventFile(needBuild);
    std::string text, error;
    if (engine::Files::Read(file, text, &error) != engine::Files::ReadStatus::Ok) {
        engine::Log::Error("stats: cannot read the event file " + file + (error.empty() ? "" : ": " + error));
        return false;
    }
    ReadEventLines(text, "the event file " + file);
    return true;
}

// Takes each line through the same stages: length, JSON form, device time, then the user's
// country, build and install time. A line leaves at the first stage that refuses it and is counted
// just there, so the counters do not overlap. Users add up over several calls, while the counters
// start again with each call.
void AnalyticsSystem::ReadEventLines(const std::string& text, const std::string& source) {
    readCounts = {};
    std::string firstRefusedTime;
    // Users by id, so that each line finds its user in one step; the users already read count too.
    std::unordered_map<std::string, User*> users;
    users.reserve(_usersDict.size());
    for (auto& [id, u] : _usersDict) users.emplace(id, u.get());
    // A user whose lines are filtered out is not stored, so every further line of theirs builds a
    // new User. This set makes an unknown build count once per user and not once per line.
    std::unordered_set<std::string> unknownSeen;
    const std::int64_t buildStart = BaseTs(needBuild);
    std::string line;
    for (std::size_t from = 0; from < text.size();) {
        // find gives npos when the last line has no line break, and min turns that into the end of
        // the text. `from` then becomes size + 1 and the loop ends; a final line break adds no
        // extra empty line.
        const std::size_t end = std::min(text.find('\n', from), text.size());
        line.assign(text, from, end - from);
        from = end + 1;
        // Files with Windows line ends leave a carriage return here; it is removed first so that
        // it does not count toward the length tested below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++readCounts.lines;
        if (line.size() <= 3) {
            ++readCounts.skippedShort;
            continue;
        }
        auto parsed = engine::ParseJson(line);
        // Points into `parsed`, which lives until the end of this round of the loop.
        const Json* data = parsed ? AnalyticsMember(*parsed, "data") : nullptr;
        if (!parsed || !parsed->is_object() || !data || !data->is_object()) {
            ++readCounts.skippedMalformed;
            continue;
        }
        // A device time that is no time at all (1e300, "nan", "x") would sort the event first.
        if (!AnalyticsClientTsValid(*data, kMaxClientTs)) {
            // The old value is compared, so just the first refused line supplies the example for
            // the warning, while each one is counted.
            if (readCounts.refusedClientTime++ == 0) {
                const Json* ts = AnalyticsMember(*data, "client_ts");
                // By default dump throws on text that is not valid UTF-8; the replace handler
                // writes a substitute character instead. The example is cut to 40 bytes to keep
                // the log line short.
                firstRefusedTime = ts ? ts->dump(-1, ' ', false, Json::error_handler_t::replace).substr(0, 40) : "none";
            }
            continue;
        }
        std::string id = AnalyticsText(*data, "user_id");
        const auto known = users.find(id);
        User* user = known == users.end() ? nullptr : known->second;
        std::unique_ptr<User> fresh;
        if (!user) {
            fresh = std::make_unique<User>(*parsed);
            user = fresh.get();
            if (!user->knownBuild && unknownSeen.insert(id).second) ++readCounts.unknownBuildUsers;
        }
        // The filters look at the stored user and not at the line, so all lines of one user are
        // judged by the data of the first.
        if (user->countryCode == "BY") {
            ++readCounts.droppedCountry;
            continue;
        }
        if (user->shortVersion != needBuild) {
            ++readCounts.droppedBuild;
            continue;
        }
        // An install time that is missing or unreadable is 0 and is dropped here too, as long as
        // the build has a start time.
        if (user->installTs < buildStart) {
            ++readCounts.droppedInstall;
            continue;
        }
        // A new user is stored after passing the filters, so the list holds no user without an
        // event. The map copies the id before the next statement moves it. Moving the unique_ptr
        // leaves the User at its address, so `user`, the map's pointers and the sessions' owner
        // pointers stay valid while the list grows.
        if (fresh) {
            users.emplace(id, user);
            _usersDict.emplace_back(std::move(id), std::move(fresh));
        }
        user->AddBaseEvent(Event(*parsed));
    }
    if (readCounts.skippedMalformed > 0)
        engine::Log::Warning("stats: " + std::to_string(readCounts.skippedMalformed) + " lines of " + source +
                             " were not event objects with \"data\" and were skipped");
    if (readCounts.refusedClientTime > 0)
        engine::Log::Warning("stats: " + std::to_string(readCounts.refusedClientTime) + " lines of " + source +
                             " have a \"data\".\"client_ts\" that is no whole number of Unix seconds from 0 to " +
                             std::to_string(kMaxClientTs) + " (the first: " + firstRefusedTime + ") and were refused");
    if (readCounts.unknownBuildUsers > 0)
        engine::Log::Warning("stats: " + std::to_string(readCounts.unknownBuildUsers) +
                             " users of an unknown first build were read as _112");
}

// Run it once after reading. The events are moved out of baseEventList into sessions, and
// CollectActivityValue adds tags without looking for existing ones, so a second run would add them
// again.
void AnalyticsSystem::FormationSessionStruct() {
    for (auto& [id, userPtr] : _usersDict) {
        User& u = *userPtr;
        auto& evs = u.baseEventList;
        // The sort has to be stable: times are whole seconds, and events of the same second keep
        // the order in which they were read, such as a start before its fail.
        std::stable_sort(evs.begin(), evs.end(),
                         [](const Event& a, const Event& b) { return a.clientTs < b.clientTs; });
        if (!evs.empty()) {
            // The first event keeps its logged number and the count runs on from it; the logged
            // numbers of the later events are replaced.
            int running = evs.front().sessionNum;
            for (std::size_t i = 1; i < evs.size(); ++i) {
                const std::int64_t gap = evs[i].clientTs - evs[i - 1].clientTs;
                // With the same session id and times 0, 100 and 1000, the second event stays in
                // the session (gap 100) and the third opens a new one (gap 900). A changed session
                // id opens one without any pause. Neither test reads sessionNum, so overwriting it
                // on the way is harmless.
                if ((gap < 0 ? -gap : gap) >= maxEventDeltaTime || evs[i].sessionId != evs[i - 1].sessionId) ++running;
                evs[i].sessionNum = running;
            }
        }
        // Sessions in the order their numbers first appear; the events move into them.
        std::vector<std::pair<int, std::vector<Event>>> groups;
        std::unordered_map<int, std::size_t> groupOf;
        for (auto& e : evs) {
            // groups.size() is the position a new group is about to take; for a number already
            // known, emplace changes nothing and returns the stored position.
            const auto [it, added] = groupOf.emplace(e.sessionNum, groups.size());
            if (added) groups.emplace_back(e.sessionNum, std::vector<Event>{});
            groups[it->second].second.push_back(std::move(e));
        }
        // What is left in the list are moved-from events, which must not be read; shrink_to_fit
        // asks for their memory back before the next user is handled.
        evs.clear();
        evs.shrink_to_fit();
        for (auto& [num, list] : groups) {
            auto s = std::make_shared<Session>(u, std::move(list));
            // Numbers follow the position in sessionsList, starting at 1. With three groups of
            // which the second is empty, clearFraud off gives 1, 2 and 3; clearFraud on leaves the
            // second out and gives the third the number 2.
            if (!clearFraud) {
                s->sessionNum = static_cast<int>(u.sessionsList.size()) + 1;
                u.sessionsList.push_back(s);
            }
            if (s->isEmptySession || s->isShortSession) {
                u.emptySessionsList.push_back(s);
            } else {
                if (clearFraud) {
                    s->sessionNum = static_cast<int>(u.sessionsList.size()) + 1;
                    u.sessionsList.push_back(s);
                }
                // Filled the same way for either setting. The lists share the Session objects, so
                // a change made through one list shows in the other.
                u.realSessionsList.push_back(s);
            }
        }
        CollectActivityValue(u);
        CollectLevelNameValue(u);
    }
}

// Computes its values from sessionsList, so what it covers depends on clearFraud. Level tallies
// and day lists are set to zero first; retention days, activity days and tags are added to what is
// there.
void AnalyticsSystem::CollectActivityValue(User& u) const {
    for (const auto& s : u.sessionsList) {
        if (!u.HasRetentionDay(s->retentionDay)) u.retentionDays.push_back(s->retentionDay);
        if (!u.HasActivityDay(s->activityDay)) u.activityDays.push_back(s->activityDay);
    }
    // The sessions are in time order, so the last one holds the latest event.
    u.lastActiveTS = u.sessionsList.empty() ? 0 : u.sessionsList.back()->sessionFinishTs;
    u.LifeTime = u.lastActiveTS - u.installTs;
    u.sessionPerDayList.assign(allDayList.size(), 0);
    u.playTimePerDayList.assign(allDayList.size(), 0);
    u.playTime = 0;
    for (const auto& s : u.sessionsList) {
        u.playTime += s->sessionLength;
        // A session counts in a slot when its day matches exactly: day 14 adds to slot 8, while
        // day 10 matches no slot and adds to the total playTime alone.
        for (std::size_t i = 0; i < allDayList.size(); ++i) {
            if (s->retentionDay != allDayList[i]) continue;
            ++u.sessionPerDayList[i];
            u.playTimePerDayList[i] += s->sessionLength;
        }
    }
    u.levelStartList.assign(static_cast<std::size_t>(maxLvlNum), 0);
    u.levelCompleteList.assign(static_cast<std::size_t>(maxLvlNum), 0);
    u.levelFailList.assign(static_cast<std::size_t>(maxLvlNum), 0);
    for (const auto& s : u.sessionsList) {
        for (const auto& e : s->sessionEvents) {
            // Leaves out events without a level (-1), names without a number (0) and levels past
            // the lists, so the index below stays inside them: level 12 goes to slot 11.
            if (e.levelIndex < 1 || e.levelIndex > maxLvlNum) continue;
            const auto i = static_cast<std::size_t>(e.levelIndex - 1);
            if (e.eventType == EventType::LevelStart) ++u.levelStartList[i];
            else if (e.eventType == EventType::LevelComplete) ++u.levelCompleteList[i];
            else if (e.eventType == EventType::LevelFail) ++u.levelFailList[i];
        }
    }
    switch (u.sessionsList.size()) {
        case 1:
            u.userTag.push_back(UserTag::Users_1_Sessions);
            // Reached with clearFraud off, because otherwise an empty session does not get into
            // sessionsList.
            if (u.sessionsList.front()->isEmptySession) u.userTag.push_back(UserTag::FraudUser);
            break;
        case 2: u.userTag.push_back(UserTag::Users_2_Sessions); break;
        case 3: u.userTag.push_back(UserTag::Users_3_Sessions); break;
        case 4: u.userTag.push_back(UserTag::Users_4_Sessions); break;
        case 5: u.userTag.push_back(UserTag::Users_5p_Sessions); break;
        default: break;
    }
}

// Gives each Fail event the level of the last progression event before it, as its own id carries
// none. The level is carried across sessions: after a start of lvl_012, a loss in the next session
// still belongs to lvl_012. A loss before any progression event gets "lvl_000" and -1. Just the
// sessions in sessionsList are walked.
void AnalyticsSystem::CollectLevelNameValue(User& u) {
    std::string name = "lvl_000";
    int index = -1;
    for (auto& s : u.sessionsList) {
        for (auto& e : s->sessionEvents) {
            if (e.eventCategory == EventCategory::Progression) {
                name = e.levelName;
                index = e.levelIndex;
            } else if (e.eventCategory == EventCategory::Fail) {
                e.levelName = name;
                e.levelIndex = index;
            }
        }
    }
}

// Has to follow FormationSessionStruct: before it every sessionsList is empty, and with clearFraud
// on all users would be dropped.
void AnalyticsSystem::ClearEmptyUser() {
    if (!clearFraud) return;
    decltype(_usersDict) kept;
    for (auto& entry : _usersDict) {
        if (entry.second->sessionsList.empty()) engine::Log::Info("EmpltyUser: " + entry.first);
        else kept.push_back(std::move(entry));
    }
    // This destroys the users that were not moved to `kept`, together with their empty and short
    // sessions. The kept ones stay at their addresses and in their order, so pointers to them
    // still hold.
    _usersDict = std::move(kept);
}
