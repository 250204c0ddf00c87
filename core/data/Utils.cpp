/*
 * Gathers the helpers the game shares: names of enumerations, local time in ticks, the current
 * screen and its level type, tag tests, save nodes, table files, diary navigation, chest costs and
 * connectivity. Most state lives outside, in the save document UserDataManager::UserData: lookups
 * through SaveNode leave it unchanged, while the functions that return a mutable node add what is
 * missing. Outside layers plug in through setters that fill static slots (clock, level data, fail
 * state, reachability, page request), and an empty slot falls back to a default. The diary
 * functions take the table from the caller but read the active tab and page from the save, so both
 * must use the same ids.
 */
#include "core/data/Utils.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/EnumNameTable.hpp"
#include "core/startup/MainFunction.hpp"
#include "core/startup/MainScreen.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "engine/Input.hpp"
#include "engine/JsonRead.hpp"
#include "engine/platform/Http.hpp"
#include "engine/platform/Network.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

namespace {

constexpr EnumNameTable<Utils::LevelType, 4> kLevelTypeNames{
    {"Level", "OpenSpaceLevel", "ChestReward", "CheckPointLevel"}};
constexpr EnumNameTable<Utils::LevelState, 4> kLevelStateNames{{"Lock", "Opened", "Open", "Complete"}};
constexpr EnumNameTable<Utils::StarState, 4> kStarStateNames{
    {"NotCollect", "CollectInLevel", "CollectOnComplete", "CollectOnSellector"}};
constexpr EnumNameTable<Utils::AlienType, 5> kAlienTypeNames{
    {"yellowAlien", "redAlien", "turquoiseAlien", "greenAlien", "whiteAlien"}};
constexpr EnumNameTable<Utils::Chests, 11> kChestNames{{"Chest_01", "Chest_02", "Chest_03", "Chest_04", "Chest_05",
                                                        "Chest_06", "Chest_07", "Chest_08", "Chest_09", "Chest_10",
                                                        "Chest_11"}};

// Compares whole strings, case included; an empty list contains nothing.
bool Contains(const std::vector<std::string>& set, const std::string& tag) {
    return std::find(set.begin(), set.end(), tag) != set.end();
}

// The device clock as local civil time. The offset is read per call so a change of time zone
// shows at once, as it does on the phone.
std::int64_t DeviceLocalTicks() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The system clock counts from 1970 in UTC; dividing nanoseconds by 100 gives ticks of 100 ns,
    // the unit the offset below must share.
    const std::int64_t utcTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    // tm_gmtoff is the number of seconds east of UTC, daylight saving included: two hours ahead
    // adds 7200 * TicksPerSecond, and a zone west of UTC subtracts.
    return utcTicks + static_cast<std::int64_t>(local.tm_gmtoff) * Utils::TicksPerSecond;
}

// A static inside a function is built on first use, so a setter may run during another file's
// static initialisation. The other slots below work the same way.
Utils::TimeSource& TimeSourceSlot() {
    static Utils::TimeSource source;
    return source;
}

// Keyed by the tag of the screen root. Holds no empty functions, because SetLevelDataSource erases
// the entry instead of storing one; GetCurrentLevelType relies on this when it calls what it
// finds.
std::map<std::string, Utils::LevelDataSource>& LevelDataSources() {
    static std::map<std::string, Utils::LevelDataSource> sources;
    return sources;
}

std::function<Utils::PlayerFailState()>& FailStateSource() {
    static std::function<Utils::PlayerFailState()> source;
    return source;
}

Utils::ReachabilityProbe& ReachabilitySlot() {
    static Utils::ReachabilityProbe probe;
    return probe;
}

Utils::PageRequest& PageRequestSlot() {
    static Utils::PageRequest request;
    return request;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of blanks alone ends here; without the test, substr would get npos as its start and
    // throw.
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Accepts a number or a number written as text, so 12 and "12" both give 12. A missing key,
// another type or unreadable text gives 0, which callers cannot tell from a stored 0.
int JsonInt(const engine::Json& node, const char* key) {
    if (!node.is_object()) return 0;
    auto it = node.find(key);
    if (it == node.end()) return 0;
    if (it->is_number()) return engine::json::GetInt(node, key, 0);
    if (it->is_string()) return Utils::ConvertStringToInt(it->get<std::string>());
    return 0;
}

// Does not convert: a numeric value reads as empty text, so an id stored as the number 5 does not
// match "5" in FindById.
std::string JsonText(const engine::Json& node, const char* key) {
    if (!node.is_object()) return {};
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A table file is an array; some tools wrap the table itself as element 0.
const engine::Json& Rows(const engine::Json& tbl) {
    // [[a, b]] yields the inner array, while [a] with an object a stays as it is, so a table of
    // one row is not mistaken for a wrapper. The result refers into the argument, which must
    // outlive it.
    if (tbl.is_array() && tbl.size() == 1 && tbl[0].is_array()) return tbl[0];
    return tbl;
}

// Returns the first match, so a later row with the same id is not reached. `index` is written only
// on a match; callers set it to their default beforehand. The pointer refers into `rows` and owns
// nothing.
const engine::Json* FindById(const engine::Json& rows, const std::string& id, int* index = nullptr) {
    if (!rows.is_array()) return nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].is_object() && JsonText(rows[i], "id") == id) {
            if (index) *index = static_cast<int>(i);
            return &rows[i];
        }
    return nullptr;
}

// Reads a top-level save node without adding it when it is missing.
const engine::Json& SaveNode(const char* key) {
    // One shared null value stands for a missing node. It lets callers pass the result straight to
    // JsonInt or JsonText, which turn it into 0 or empty text.
    static const engine::Json none;
    const engine::Json& doc = UserDataManager::UserData;
    if (!doc.is_object()) return none;
    auto it = doc.find(key);
    return it != doc.end() ? *it : none;
}

// For callers that need a real array in the save: a missing key is added, and a value of another
// type is replaced by an empty array, losing what it held.
engine::Json& ArrayNode(engine::Json& parent, const char* key) {
    engine::Json& node = parent[key];
    if (!node.is_array()) node = engine::Json::array();
    return node;
}

} // namespace

// ---- enumeration names ----------------------------------------------------------------------

std::string Utils::ToString(LevelType v) { return kLevelTypeNames.Name(v); }
std::string Utils::ToString(LevelState v) { return kLevelStateNames.Name(v); }
std::string Utils::ToString(StarState v) { return kStarStateNames.Name(v); }
std::string Utils::ToString(AlienType v) { return kAlienTypeNames.Name(v); }
std::string Utils::ToString(Chests v) { return kChestNames.Name(v); }
bool Utils::TryParse(std::string_view name, LevelType& out) { return kLevelTypeNames.TryParse(name, out); }
bool Utils::TryParse(std::string_view name, LevelState& out) { return kLevelStateNames.TryParse(name, out); }
bool Utils::TryParse(std::string_view name, StarState& out) { return kStarStateNames.TryParse(name, out); }
bool Utils::TryParse(std::string_view name, AlienType& out) { return kAlienTypeNames.TryParse(name, out); }
bool Utils::TryParse(std::string_view name, Chests& out) { return kChestNames.TryParse(name, out); }

// ---- time base ------------------------------------------------------------------------------

std::int64_t Utils::CivilTicks(const DateTime& dt) {
    using namespace std::chrono;
    // Gives whole days since 1 January 1970, with no time zone applied. Nothing is range-checked
    // here, but a day past the end of a valid month runs on into the next: 31 April counts as 1
    // May.
    const sys_days day =
        year{dt.year} / month{static_cast<unsigned>(dt.month)} / std::chrono::day{static_cast<unsigned>(dt.day)};
    // The day count is widened before multiplying, because from 24,856 days after 1970 the seconds
    // no longer fit 32 bits. For example, 2 January 1970 01:00:00 gives 86,400 + 3,600 = 90,000
    // seconds.
    const std::int64_t seconds = static_cast<std::int64_t>(day.time_since_epoch().count()) * 86'400 + dt.hour * 3600 +
                                 dt.minute * 60 + dt.second;
    return seconds * TicksPerSecond;
}

// Computed during static initialisation, so code that runs in another file's static initialiser
// may still see 0 here.
const std::int64_t Utils::referenceTimeSpan = Utils::CivilTicks(Utils::referenceDateTime);

// An empty source brings back the device clock. A source must return local civil ticks counted
// from 1970, since the result is compared with CivilTicks values and cut at midnights.
void Utils::SetTimeSource(TimeSource source) { TimeSourceSlot() = std::move(source); }

std::int64_t Utils::LocalNowTicks() {
    const auto& source = TimeSourceSlot();
    return source ? source() : DeviceLocalTicks();
}

// Ticks since the reference date in local time, negative before it. With the device clock, a move
// to a zone one hour further east raises the value by 3600 seconds' worth although no time has
// passed.
std::int64_t Utils::GetCorrectTime() { return LocalNowTicks() - referenceTimeSpan; }

std::int64_t Utils::GetRemainingTimeToEndDay() {
    const std::int64_t now = LocalNowTicks();
    // Cuts down to the last local midnight. At 23:00 the result is one hour; exactly at midnight
    // it is a whole day, so the result is at least 1 tick and at most TicksPerDay. One tick before
    // 1970 the division gives 0, the correction moves the start back a day, and 1 tick remains.
    std::int64_t dayStart = now / TicksPerDay * TicksPerDay;
    if (dayStart > now) dayStart -= TicksPerDay; // before 1970: division rounds towards zero
    return dayStart + TicksPerDay - now;
}

// ---- current screen ------------------------------------------------------------------------

engine::Entity* Utils::GetCurrentScreenObj() { return engine::Entity::Find(ScreenNames::kScreenRootName); }

engine::Entity* Utils::GetScreenObjWithTag(const std::string& tag) {
    // While a scene loads two roots named "Camera" may be alive; the tag picks the right one.
    engine::Entity* found = nullptr;
    // The visit is not broken off at a match, so `!found` is what keeps the first one from being
    // overwritten. Inactive roots and those already destroyed are passed over.
    engine::World::Get().ForEachObject([&](engine::Entity& o) {
        if (!found && o.name() == ScreenNames::kScreenRootName && o.CompareTag(tag) && o.isActiveInTree() &&
            !o.isDestroyed())
            found = &o;
    });
    return found;
}

std::pair<engine::Entity*, MainScreen*> Utils::GetMainScreenObj() {
    return GetScreenObjAndController<MainScreen>(ScreenNames::kMainScreenTag);
}

bool Utils::IsWidescreenDevice() {
    engine::Entity* screen = GetCurrentScreenObj();
    // A missing screen, or one without a MainFunction component, counts as not widescreen.
    auto* main = screen ? screen->GetComponent<MainFunction>() : nullptr;
    return main && main->isWidescreenDevice;
}

void Utils::SetLevelDataSource(const std::string& screenTag, LevelDataSource source) {
    if (source) LevelDataSources()[screenTag] = std::move(source);
    else LevelDataSources().erase(screenTag);
}

// Takes either a whole level document, whose element 0 is the level object, or that object alone.
// An empty array, another kind of value or a missing "level_type" gives the plain Level type.
Utils::LevelType Utils::GetLevelType(const engine::Json& level) {
    const engine::Json* obj = &level;
    if (level.is_array()) {
        if (level.empty()) return LevelType::Level;
        obj = &level[0];
    }
    if (!obj->is_object()) return LevelType::Level;
    auto it = obj->find("level_type");
    return it == obj->end() ? LevelType::Level : ParseEnum<LevelType>(*it);
}

Utils::LevelType Utils::GetCurrentLevelType() {
    engine::Entity* screen = GetCurrentScreenObj();
    if (!screen) return LevelType::Level;
    // The tag of the current screen picks the source, and the source supplies the level document.
    // No screen, no source for its tag or a null document all end in LevelType::Level.
    auto it = LevelDataSources().find(screen->tag());
    if (it == LevelDataSources().end()) return LevelType::Level;
    const engine::Json* level = it->second();
    return level ? GetLevelType(*level) : LevelType::Level;
}

// ---- tag tests -----------------------------------------------------------------------------

bool Utils::IsPlanetTag(const std::string& tag) { return Contains(planetTag, tag); }
bool Utils::IsBorderTag(const std::string& tag) { return Contains(borderTag, tag); }
bool Utils::IsPlanetPiecesCntTag(const std::string& tag) { return Contains(piecesCntPlanetTag, tag); }
bool Utils::IsPausedObjTag(const std::string& tag) { return Contains(pausedObjTag, tag); }
bool Utils::IsDisappearPlanetTag(const std::string& tag) { return Contains(disappearPlanetTag, tag); }
bool Utils::IsObstacleTag(const std::string& tag) { return Contains(obstacleTag, tag); }
bool Utils::IsTimerPlanetTag(const std::string& tag) { return Contains(timerPlanetTag, tag); }
bool Utils::IsCoinsCntTag(const std::string& tag) { return Contains(coinsCntTag, tag); }
bool Utils::IsExcludePlanetTag(const std::string& tag) { return Contains(excludePlanetTag, tag); }

// ---- level names ---------------------------------------------------------------------------

std::string Utils::GetLevelNameByIndex(int levelIndex) {
    char buf[32];
    // Pads to three digits, so 7 becomes "lvl_007", while 1234 keeps all four. The buffer holds
    // the text of any int.
    std::snprintf(buf, sizeof buf, "lvl_%03d", levelIndex);
    return buf;
}

int Utils::GetLevelIndexByName(const std::string& levelName) {
    // Skips four characters without checking that they are "lvl_", then reads up to three:
    // "lvl_012" gives 12. It reverses GetLevelNameByIndex for 0 to 999. Shorter names, or a
    // non-digit among the three, give 0.
    if (levelName.size() <= 4) return 0;
    return ConvertStringToInt(levelName.substr(4, 3));
}

int Utils::GetLvlIndexByFullName(const std::string& fullName) {
    // The last two characters are a one-based number and the result is zero-based: a name ending
    // in "12" gives 11. A tail that is not a number gives -1, so callers must expect a negative
    // index.
    const std::string tail = fullName.size() >= 2 ? fullName.substr(fullName.size() - 2) : fullName;
    return ConvertStringToInt(tail) - 1;
}

int Utils::LevelGetPassthroughIndex(int selIndex, int LevelIndex, const engine::Json* selDataTbl) {
    // Declared outside the block because `rows` refers into it until the end. A null table means
    // the file is read and parsed on this call, so a caller that loops should pass its own.
    engine::Json loaded;
    if (!selDataTbl) {
        loaded = LoadSelectorsData();
        selDataTbl = &loaded;
    }
    const engine::Json& rows = Rows(*selDataTbl);
    int index = LevelIndex;
    // Adds the field sizes of the selectors before selIndex. With fields of 3 x 4 and 2 x 5,
    // selIndex 2 and LevelIndex 3 give 3 + 12 + 10 = 25. A selIndex past the table adds only the
    // rows there are, and a row without "level_field" adds nothing.
    for (int i = 0; i < selIndex && rows.is_array() && i < static_cast<int>(rows.size()); ++i) {
        const engine::Json& row = rows[static_cast<std::size_t>(i)];
        if (!row.is_object() || !row.contains("level_field")) continue;
        index += JsonInt(row["level_field"], "col") * JsonInt(row["level_field"], "row");
    }
    return index;
}

std::string Utils::GetCurrentSelectorName() { return JsonText(SaveNode("selectorsData"), "activeSelector"); }

Utils::LevelNameForStatistics Utils::GetLevelNameForStatistics() {
    // These values are returned whole when the save has no current level object.
    LevelNameForStatistics r{"sel_00", "lvl_000", 0};
    const engine::Json& sel = SaveNode("selectorsData");
    if (!sel.is_object()) return r;
    auto it = sel.find("currentLevel");
    if (it == sel.end() || !it->is_object()) return r;
    if (it->contains("selName") && (*it)["selName"].is_string()) r.selName = (*it)["selName"].get<std::string>();
    r.levelIndex = JsonInt(*it, "passthroughIndex");
    // The name is built from the stored passthrough index, so the two always agree: index 7 gives
    // "lvl_007", and a missing index gives 0 and "lvl_000".
    r.levelName = GetLevelNameByIndex(r.levelIndex);
    return r;
}

int Utils::ConvertStringToInt(const std::string& strToInt) {
    std::string s = Trim(strToInt);
    // from_chars accepts neither leading blanks nor a plus sign, hence the trim and this removal.
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: "12a" and "3.5" give 0, as do empty text and a number too
    // large for an int. Failure thus looks the same as a real 0.
    return ec == std::errc() && p == s.data() + s.size() && !s.empty() ? v : 0;
}

float Utils::ConvertStringToFloat(const std::string& strToFloat) {
    std::string s = Trim(strToFloat);
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    float v = 0;
    // Reads a point as the decimal sign whatever the locale: "1.5" works, while "1,5" stops at the
    // comma and gives 0. A value out of float range gives 0 too.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty() ? v : 0.f;
}

// ---- save nodes ----------------------------------------------------------------------------

engine::Json& Utils::GetCurrentScoreUserData() { return UserDataManager::UserData["score"]; }
// Like its neighbours, returns the live node of the save, so writes through it change the save,
// and asking for a missing node adds it. SaveNode is the way to look without adding.
engine::Json& Utils::GetUserStatisticsUserData() { return UserDataManager::UserData["userStatistics"]; }
engine::Json& Utils::GetCurrentUserParamUserData() { return UserDataManager::UserData["user"]; }
engine::Json& Utils::GetTutorialUserData() { return UserDataManager::UserData["tutorialData"]; }
engine::Json& Utils::GetDiaryUserData() { return UserDataManager::UserData["diaryData"]; }
engine::Json& Utils::GetCurSelectorsUserData(const std::string& selName) {
    return UserDataManager::UserData["selectorsData"]["selectors"][selName];
}

// ---- content files -------------------------------------------------------------------------

engine::Json Utils::LoadJsonArrayResource(const std::string& resourcePath) {
    // The optional keeps a missing file, already logged by the loader, apart from an empty one,
    // which goes on to the parser. Comments are stripped before parsing, since they are not JSON.
    auto text = ResourceManager::TryLoadTextAssetAsText(resourcePath);
    if (!text) return engine::Json::array();
    std::string error;
    auto parsed = engine::ParseJson(*text, &error);
    if (!parsed) {
        engine::Log::Error("Utils: " + resourcePath + " is not JSON (" + error + "); using an empty table");
        return engine::Json::array();
    }
    if (!parsed->is_array()) {
        engine::Log::Error("Utils: " + resourcePath + " is not a JSON array; using an empty table");
        return engine::Json::array();
    }
    // `*parsed` is not a plain local variable, so without the move the whole table would be
    // copied.
    return std::move(*parsed);
}

// This and the two loaders below parse the file on each call and keep nothing; hold on to the
// result when it is needed repeatedly.
engine::Json Utils::LoadTutorialData() { return LoadJsonArrayResource("JsonData/tutorial"); }
engine::Json Utils::LoadDiaryDataTbl() { return LoadJsonArrayResource("JsonData/diary"); }
engine::Json Utils::LoadSelectorsData() { return LoadJsonArrayResource("JsonData/selectors"); }

// ---- diary navigation ----------------------------------------------------------------------

namespace {
// The pointer refers into the caller's table, so a temporary table must not be passed. `index`
// stays as it was when the saved tab is not in the table.
const engine::Json* ActiveTab(const engine::Json& diaryDataTbl, int* index = nullptr) {
    const std::string tab = JsonText(SaveNode("diaryData"), "activeTab");
    return FindById(Rows(diaryDataTbl), tab, index);
}
const engine::Json* ActivePage(const engine::Json& diaryDataTbl, int* index = nullptr) {
    // The tab is looked up without passing `index`, so when the page is not found the caller's
    // default remains rather than the tab's position.
    const engine::Json* tab = ActiveTab(diaryDataTbl);
    if (!tab || !tab->contains("contains")) return nullptr;
    const std::string page = JsonText(SaveNode("diaryData"), "activePage");
    return FindById((*tab)["contains"], page, index);
}
} // namespace

engine::Json Utils::DiaryGetContainsCurrentTab(const engine::Json& diaryDataTbl) {
    const engine::Json* tab = ActiveTab(diaryDataTbl);
    if (!tab) return engine::Json::array();
    // A tab without contents gives null, whereas an unknown tab gives an empty array above;
    // callers can tell the two apart. The contents are returned as a copy.
    return tab->contains("contains") ? (*tab)["contains"] : engine::Json();
}

engine::Json Utils::DiaryGetContainsCurrentPage(const engine::Json& diaryDataTbl) {
    const engine::Json* tab = ActiveTab(diaryDataTbl);
    if (!tab) return engine::Json::array();
    // Tested here because ActivePage returns a null pointer both for a tab without contents and
    // for an unknown page; without this line the first case would give an empty array instead of
    // null.
    if (!tab->contains("contains")) return engine::Json();
    const engine::Json* page = ActivePage(diaryDataTbl);
    if (!page) return engine::Json::array();
    return page->contains("contains") ? (*page)["contains"] : engine::Json();
}

int Utils::GetCurrentTabIndex(const engine::Json& diaryDataTbl) {
    // 0 means either the first tab or that the saved tab was not found. GetCurrentPageIndex does
    // the same for pages.
    int index = 0;
    ActiveTab(diaryDataTbl, &index);
    return index;
}

int Utils::GetCurrentPageIndex(const engine::Json& diaryDataTbl) {
    int index = 0;
    ActivePage(diaryDataTbl, &index);
    return index;
}

bool Utils::IsCurrentPageUnlocked(const std::string& activeTab, const std::string& activePage) {
    // Although this is a question, ArrayNode adds "openPages" to the save when it is missing. A
    // page's key is the tab id and the page id joined without a separator, so ids must be chosen
    // so that no two pairs join to the same text.
    const engine::Json& open = ArrayNode(GetDiaryUserData(), "openPages");
    return std::find(open.begin(), open.end(), engine::Json(activeTab + activePage)) != open.end();
}

void Utils::SetPageUnlock(const std::string& activeTab, const std::string& activePage) {
    // Keeps both lists free of duplicates, and keeps a page already looked at and taken off
    // "checkNewPages" from being marked new again.
    if (IsCurrentPageUnlocked(activeTab, activePage)) return;
    ArrayNode(GetDiaryUserData(), "openPages").push_back(activeTab + activePage);
    ArrayNode(GetDiaryUserData(), "checkNewPages").push_back(activeTab + activePage);
}

void Utils::RemoveCheckPage(const std::string& activeTab, const std::string& activePage) {
    engine::Json& check = ArrayNode(GetDiaryUserData(), "checkNewPages");
    auto it = std::find(check.begin(), check.end(), engine::Json(activeTab + activePage));
    // Erases one entry, which is enough because SetPageUnlock adds a key once. The page stays in
    // "openPages" and so remains unlocked.
    if (it != check.end()) check.erase(it);
}

engine::Json& Utils::GetCheckNewPagesOnTabsData() { return ArrayNode(GetDiaryUserData(), "checkNewPages"); }

// Prefers a newly unlocked page of the tab over the page last shown there. Of a key such as "tabA"
// + "page3" it removes the tab's name and returns "page3". Nothing is taken off the list; that is
// RemoveCheckPage's part.
std::string Utils::GetFirstOpenPageOnCurrentTab(const std::string& tabName) {
    for (const auto& entry : GetCheckNewPagesOnTabsData()) {
        if (!entry.is_string()) continue;
        std::string key = entry.get<std::string>();
        // The test for an empty name is needed: find would match it at once and erase would remove
        // nothing, so the loop below would never end.
        if (tabName.empty() || key.find(tabName) == std::string::npos) continue;
        for (auto pos = key.find(tabName); pos != std::string::npos; pos = key.find(tabName, pos))
            key.erase(pos, tabName.size());
        return key;
    }
    engine::Json& last = GetDiaryUserData()["lastActivePageOnTabs"];
    return JsonText(last, tabName.c_str());
}

void Utils::UpdateLastActivePageOnTab(const std::string& tabName, const std::string& pageName) {
    engine::Json& last = GetDiaryUserData()["lastActivePageOnTabs"];
    // A node just added is null; this makes it, or a value of another type, an object that can be
    // indexed by tab name.
    if (!last.is_object()) last = engine::Json::object();
    last[tabName] = pageName;
}

// ---- chest requirements --------------------------------------------------------------------

std::pair<int, int> Utils::GetStarRequirement(Chests chest) {
    const engine::Json& cost = BalanceManager::GetChestBalance();
    const auto i = static_cast<std::size_t>(chest);
    // The enumerator's number is the row of the chest in the balance table. A chest past its end
    // costs 0, which a player with no stars also meets. The pair is what is needed, then what the
    // player has.
    const int need = i < cost.size() ? JsonInt(cost[i], "stars") : 0;
    return {need, JsonInt(SaveNode("score"), "starsCount")};
}

std::pair<int, int> Utils::GetKeyRequirement(Chests chest) {
    const engine::Json& cost = BalanceManager::GetChestBalance();
    const auto i = static_cast<std::size_t>(chest);
    const int need = i < cost.size() ? JsonInt(cost[i], "keys") : 0;
    return {need, JsonInt(SaveNode("score"), "keysCount")};
}

// ---- geometry and patterns -----------------------------------------------------------------

float Utils::GetPlanetRadiusWithScale(const engine::Entity& planetObj) { return planetObj.transform().scale.x * 256.f; }

engine::Vec3 Utils::GetObstaclePositionOnPlanet(const engine::Entity& planetObj, const engine::Entity& obstacleObj) {
    // With planet scale 1 the radius is 256; with obstacle scale 1 the crystal then sits at y =
    // (256 - 40) / 2 = 108 and the tulip at 20 + 128 = 148. Any other tag gives the zero vector,
    // without the planet's x.
    const float r = GetPlanetRadiusWithScale(planetObj);
    const float s = obstacleObj.transform().scale.x;
    const float x = planetObj.transform().localPosition.x;
    if (obstacleObj.CompareTag(FieldTags::kObstacleCrystal)) return {x, (r - 40.f * s) * 0.5f, 0.f};
    if (obstacleObj.CompareTag(FieldTags::kObstacleTulip)) return {x, 20.f * s + r * 0.5f, 0.f};
    return {};
}

int Utils::GetDeltaForAsteroidField(const engine::Json& personObject) {
    if (JsonText(personObject, "tag") != FieldTags::kAsteroid) return 0;
    auto it = personObject.find("height_field");
    if (it == personObject.end() || !it->is_number()) return 0;
    // floor rounds down for negative heights too: 5 gives 2 and -3 gives -2, where a plain cast
    // would give -1.
    return static_cast<int>(std::floor(engine::json::DoubleOf(*it, -1e9, 1e9, 0.0) / 2.0));
}

int Utils::GetCoinsCountByPattern(const std::string& coinsPattern) {
    return static_cast<int>(std::count(coinsPattern.begin(), coinsPattern.end(), '#'));
}

int Utils::GetCoinsCountByPattern(const engine::Json& coinsPattern) {
    if (coinsPattern.is_string()) return GetCoinsCountByPattern(coinsPattern.get<std::string>());
    // Sums over the rows and skips those that are not text: ["#.#", "##"] gives 4.
    int n = 0;
    if (coinsPattern.is_array())
        for (const auto& row : coinsPattern)
            if (row.is_string()) n += GetCoinsCountByPattern(row.get<std::string>());
    return n;
}

std::string Utils::GetBorderTypeBySprite(const std::string& spriteName) {
    for (const char* kind : {"border_ice", "border_sand", "border_volcano", "border_stone"})
        if (spriteName.find(kind) != std::string::npos) return kind;
    // Also the answer for an empty sprite name, which GetBorderType passes when it finds no image
    // on the object or below it.
    return "border_grass";
}

std::string Utils::GetBorderType(const engine::Entity& borderObj) {
    const auto* image = borderObj.GetComponent<engine::Image>();
    if (!image) image = borderObj.GetComponentBelow<engine::Image>(true);
    return GetBorderTypeBySprite(image ? image->sprite : std::string());
}

float Utils::GetYScaleIndexForCanvasScaler(const engine::Entity& canvasScalerObj) {
    const auto* canvas = canvasScalerObj.GetComponent<engine::Canvas>();
    const float refWidth = canvas ? canvas->referenceResolution.x : 0.f;
    // Despite the name, the ratio is between widths: a screen 1440 wide with a reference width of
    // 1080 gives about 1.33. Without a canvas or a reference width the scale is 1.
    return refWidth > 0 ? static_cast<float>(engine::Screen::width) / refWidth : 1.f;
}

float Utils::GetScreenRatio() {
    // Width over height: 1080 x 1920 gives 0.5625. The casts prevent an integer division, which
    // would give 0 on any portrait screen.
    return engine::Screen::height > 0
               ? static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height)
               : 0.f;
}

double Utils::RoundToFraction(double value, double fraction) {
    // Avoids a division by zero and leaves the value unrounded. Otherwise 7.3 in steps of 0.5
    // becomes 14.6, then 15, then 7.5; in steps of 1, 2.5 gives 2 and 3.5 gives 4.
    if (fraction == 0) return value;
    // std::nearbyint uses the default rounding mode, which sends exact halves to even.
    return std::nearbyint(value / fraction) * fraction;
}

// Tests divisibility by `mode`, not only by two: 9 with mode 3 is true. Mode 0 gives false instead
// of dividing by zero.
bool Utils::IsEven(int a, int mode) { return mode != 0 && a % mode == 0; }

void Utils::SortMassive(Massive& massive) {
    // Largest element 0 first. Rows with equal values keep their order here and in
    // InverseSortMassive, so the two results are not exact mirrors when there are ties.
    std::stable_sort(massive.begin(), massive.end(), [](const auto& a, const auto& b) { return a[0] > b[0]; });
}

void Utils::InverseSortMassive(Massive& massive) {
    std::stable_sort(massive.begin(), massive.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
}

// ---- fail-reason names ---------------------------------------------------------------------

void Utils::SetPlayerFailStateSource(std::function<PlayerFailState()> source) { FailStateSource() = std::move(source); }

std::string Utils::GetLoseTriggerCompleteType(const PlayerFailState& s, bool openSpaceLevel) {
    // The order decides when several conditions hold. A fall wins over everything; a player who
    // has not moved gets the plain reason even in open space; the upper trigger counts only for a
    // moving player in another kind of level.
    if (s.isPlayerFall) return ResultNames::kLoseTriggerBorder;
    if (!s.isPlayerMove) return ResultNames::kLoseTrigger;
    if (openSpaceLevel) return ResultNames::kLoseTriggerOpenSpace;
    if (s.activeObjectName == FieldTags::kUpLoseTrigger) return ResultNames::kLoseTriggerUp;
    return ResultNames::kLoseTrigger;
}

std::string Utils::GetLoseTriggerCompleteType() {
    // Takes one snapshot of the state, so the checks all see the same moment. Without a source,
    // the defaults of PlayerFailState decide.
    const PlayerFailState s = FailStateSource() ? FailStateSource()() : PlayerFailState{};
    return GetLoseTriggerCompleteType(s, isOpenSpaceLevel());
}

std::string Utils::GetDragOutCompleteType(const PlayerFailState& s) {
    return s.isPlayerFall ? ResultNames::kDragOutBorder : ResultNames::kDragOut;
}

std::string Utils::GetDragOutCompleteType() {
    return GetDragOutCompleteType(FailStateSource() ? FailStateSource()() : PlayerFailState{});
}

// ---- rate-us -------------------------------------------------------------------------------

bool Utils::CheckNeedOpenRateUsDialog(bool checkInLevel) {
    const engine::Json& stored = SaveNode("rateUsData");
    if (SaveJson::Bool(SaveJson::Get(stored, "rateUsComplete"))) return false;

    int p = JsonInt(SaveNode("selectorsData"), "activeSelBtnObj");
    // A check inside a level looks one place ahead and, as the block below shows, writes nothing,
    // so it may be repeated freely.
    if (checkInLevel) p += 1;
    const int first = BalanceManager::GetRateUsDialogShowLevelBalance();
    const int period = BalanceManager::GetRateUsDialogShowPeriodBalance();
    const int shown = JsonInt(stored, "rateUsDialogShowLevel");
    // The second place is kept beside the first: arriving there again must not repeat the prompt.
    if (shown != 0 && JsonInt(stored, "rateUsDialogSecondShowLevel") != 0) return false;
    // With first 5 and period 10, the prompt is due at place 5 and, once 5 is stored, at place 15;
    // storing 15 as the second place ends it for good. A stored 0 means not shown yet. The
    // comparison is exact, so a place that was passed over is not made up for later.
    const bool due = shown == 0 ? p == first : p == shown + period;
    if (!due) return false;
    if (!checkInLevel) {
        // `stored` is read-only and may be the shared null of SaveNode, so the write goes through
        // the save itself.
        engine::Json& rate = SaveJson::ObjectIn(UserDataManager::UserData, "rateUsData");
        if (shown == 0) rate["rateUsDialogShowLevel"] = first;
        else rate["rateUsDialogSecondShowLevel"] = p;
    }
    return true;
}

// ---- JSON and logging ----------------------------------------------------------------------

engine::Json Utils::DeepCopy(const engine::Json& curJsonObj) {
    // Goes through text, so the result shares nothing with the source. Text that cannot be parsed
    // back gives null.
    auto parsed = engine::ParseJson(curJsonObj.dump());
    return parsed ? std::move(*parsed) : engine::Json();
}

void Utils::PrintRelease(std::initializer_list<std::string_view> parts) {
    std::string line;
    for (auto p : parts) line += p;
    engine::Log::Info(line);
}

void Utils::DebugCheckTime(const std::string& mes, bool isStart) {
    const std::int64_t now = GetCorrectTime();
    // Logs ticks since the last start, then both times. There is one start mark for everybody, so
    // a second start before the end replaces the first; after an end it is 0, and the first figure
    // is then no duration.
    engine::Log::Info(mes + std::to_string(now - prevTicks) + " " + std::to_string(prevTicks) + " " +
                      std::to_string(now));
    prevTicks = isStart ? now : 0;
}

// ---- connectivity --------------------------------------------------------------------------

void Utils::SetReachabilityProbe(ReachabilityProbe probe) { ReachabilitySlot() = std::move(probe); }
void Utils::SetPageRequest(PageRequest request) { PageRequestSlot() = std::move(request); }

bool Utils::CheckInternetConnection() {
    if (const auto& probe = ReachabilitySlot()) return probe();
    // Without a probe address the network layer reports NotReachable: offline by default.
    return engine::Network::Reachability() != engine::Network::NetworkReachability::NotReachable;
}

engine::Routine Utils::CheckRealInternetConnection(std::function<void(bool)> action) {
    // A copy held in the routine's frame, so replacing the hook during the wait does not affect
    // this run.
    PageRequest request = PageRequestSlot();
    if (!request)
        request = [](const std::string& url, std::function<void(bool)> done) {
            engine::Http::Get(url, {}, [done = std::move(done)](const engine::HttpResult& r) { done(r.ok()); });
        };
    // When the device already reports no network, the answer is false at once and no page is asked
    // for.
    if (!CheckInternetConnection()) {
        if (action) action(false);
        co_return;
    }
    // The answer may come after this routine was stopped; the shared state outlives it.
    struct Result {
        bool done = false;
        bool ok = false;
    };
    auto result = std::make_shared<Result>();
    request(realConnectionProbeUrl, [result](bool ok) {
        result->done = true;
        result->ok = ok;
    });
    // A plain pointer in the condition: `result` lives in this frame for the whole wait.
    const Result* pending = result.get();
    // Also works when the answer comes during the request call itself, since `done` is then
    // already set. There is no time limit here: a request that never answers keeps the routine
    // waiting until it is stopped.
    co_await engine::WaitUntil([pending] { return pending->done; });
    if (action) action(result->ok);
}

void Utils::Start() {
    // The answer is discarded here; code that needs it has to run CheckRealInternetConnection with
    // its own action.
    StartRoutine("CheckRealInternetConnection", CheckRealInternetConnection([](bool) {}));
}
