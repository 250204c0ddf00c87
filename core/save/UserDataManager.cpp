#include "core/save/UserDataManager.hpp"

#include "core/startup/ManagerRule.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "engine/Files.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/Prefs.hpp"
#include "engine/platform/SystemInfo.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

UserDataManager::SaveReportHook& ReportHook() {
    static UserDataManager::SaveReportHook hook;
    return hook;
}

// Where the load took its text from; a failure in the load steps keeps a stored text aside.
bool gLoadedFromStore = false;
// Set when the load found the won levels damaged or gone; the map position and the chests
// then say what they held.
bool gLevelsRebuilt = false;
// Nodes of the stored text read as empty because they passed the key limit.
int gEmptiedNodes = 0;
// Top-level nodes that hold no progress: past the key limit they are read as empty rather
// than losing the whole save.
const char* const kProgressFreeNodes[] = {"crashlog"};
constexpr const char* kLevelsPointer = "/levelData/levels";

std::string KeptAsideTime() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Big texts live in files of their own: prefs.json is rewritten at every scene switch.
std::string KeepAsideInFile(const std::string& text) {
    namespace fs = std::filesystem;
    std::string stamp = KeptAsideTime();
    for (char& c : stamp)
        if (c == ' ' || c == ':') c = '-';
    auto keptFiles = [] {
        std::vector<fs::path> kept;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(engine::Paths::AppDataDir(), ec)) {
            const std::string f = e.path().filename().string();
            if (f.rfind(UserDataManager::kBrokenSaveKey + "-", 0) == 0 && e.path().extension() == ".json")
                kept.push_back(e.path());
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    };
    // A counter after the time, above any of the same second still kept: the names sort by
    // age, and a name freed by the cleanup is never taken again by a newer original.
    const std::string base = UserDataManager::kBrokenSaveKey + "-" + stamp + "-";
    int last = 0;
    for (const auto& p : keptFiles()) {
        const std::string f = p.filename().string();
        if (f.rfind(base, 0) == 0) last = std::max(last, std::atoi(f.c_str() + base.size()));
    }
    char counter[16];
    std::snprintf(counter, sizeof counter, "%03d", last + 1);
    const std::string name = base + counter + ".json";
    if (!engine::Files::WriteAtomic(engine::Paths::AppDataFile(name), text))
        return "nowhere: " + name + " cannot be written";
    // The few newest stay.
    const auto kept = keptFiles();
    std::error_code ec;
    for (std::size_t i = 0; i + UserDataManager::kKeptBrokenSaves < kept.size(); ++i) fs::remove(kept[i], ec);
    return name;
}

// Where the text was kept, for the log line.
std::string KeepAside(const std::string& text) {
    if (text.size() > UserDataManager::kMaxBrokenSaveInPrefs) return KeepAsideInFile(text);
    const std::string kept = "\"" + UserDataManager::kBrokenSaveKey + "\"";
    // The same original found again at a later start is kept once: a second copy would push
    // an older original out.
    for (int i = 0; i < UserDataManager::kKeptBrokenSaves; ++i) {
        const std::string slot = UserDataManager::BrokenSaveSlot(i);
        if (engine::Prefs::HasKey(slot) && engine::Prefs::GetString(slot) == text) return "\"" + slot + "\"";
    }
    for (int i = UserDataManager::kKeptBrokenSaves - 1; i > 0; --i) {
        const std::string from = UserDataManager::BrokenSaveSlot(i - 1);
        const std::string to = UserDataManager::BrokenSaveSlot(i);
        if (!engine::Prefs::HasKey(from)) continue;
        engine::Prefs::SetString(to, engine::Prefs::GetString(from));
        engine::Prefs::SetString(to + ".time", engine::Prefs::GetString(from + ".time"));
    }
    engine::Prefs::SetString(UserDataManager::kBrokenSaveKey, text);
    engine::Prefs::SetString(UserDataManager::kBrokenSaveKey + ".time", KeptAsideTime());
    // Flushed now so the old text survives even if the game dies before the next save point;
    // "Save" itself is left as it is until then.
    engine::Prefs::Save();
    return kept;
}

void KeepBrokenSave(const std::string& text, const std::string& reason) {
    const std::string kept = KeepAside(text);
    engine::Log::Error("save: the stored \"" + UserDataManager::kSaveKey + "\" cannot be used (" + reason +
                       "); starting from the default document, the old text is kept in " + kept);
}

// The repairs drop what they replace at the next write; the text as it was stays beside it.
void KeepRepairedSave(const std::string& text, int mended) {
    const std::string kept = KeepAside(text);
    engine::Log::Error("save: " + std::to_string(mended) + " damaged value(s) repaired; the stored text is kept in " +
                       kept);
}

// Same content as data/UserData/UserData.json: the game must start even when the shipped
// default is missing or damaged. Version 1.0.0, so the patches build the remaining nodes. It
// holds no node of the older map layout ("selectors", "selectorsState"): the level-system patch
// would take it for an old save and reset the chests and the map position. The ten chests are
// here because that patch no longer makes them for a new player.
const char* const kBuiltInDefault = R"JSON([
  {
    "gameVersion": { "curVersion": "1.0.0", "usedDataPath": [] },
    "user": { "currentSkinIndex": 0, "privacyPolicyAccept": false, "previusScreen": "main",
              "isGravetyActivate": false, "isGOReuseActivate": true },
    "score": { "coinsCount": 0, "starsCount": 0, "keysCount": 0 },
    "userStatistics": { "totalStarsCount": 0, "totalFreeCoinsCount": 0, "totalAdsCoinsCount": 0,
                        "totalSpentCoinsCount": 0 },
    "selectorsData": { "activeSelBtnObj": 0, "activeSelector": "sel_01" },
    "checpointLevels": { "levels": {} },
    "options": { "soundOn": true, "musicOn": true },
    "tutorialData": { "isFirstStart": true, "initResource": false, "isTutorialActive": false,
                      "tutorialStage": 0, "completeStages": [] },
    "energy": { "energyCount": 5, "energyMaxCount": 5 },
    "alienShop": [],
    "realTimer": [],
    "chestReward": [ {"state": "Lock"}, {"state": "Lock"}, {"state": "Lock"}, {"state": "Lock"}, {"state": "Lock"},
                     {"state": "Lock"}, {"state": "Lock"}, {"state": "Lock"}, {"state": "Lock"}, {"state": "Lock"} ],
    "ads": { "gameSceneInterstitial": 0, "noAds": false, "isInitInterstitial": true },
    "diaryData": { "activeTab": "Story", "activePage": "Page01", "openPages": ["StoryPage01"], "checkNewPages": [],
                   "lastActivePageOnTabs": { "Story": "Page01", "Obstacle": "Page01", "Planet": "Page01" } },
    "rateUsData": { "rateUsComplete": false, "rateUsDialogShowLevel": 0 },
    "dailyQuestSystem": { "activityCount": 0, "activeChalenge": null },
    "dailyRewardSystem": { "activityCount": 0, "activeReward": null }
  }
])JSON";

// Container nodes that code reads, parents before children.
struct ShapeRule {
    const char* pointer;
    bool isArray;
};
const ShapeRule kShape[] = {
    {"/gameVersion", false},
    {"/gameVersion/usedDataPath", true},
    {"/user", false},
    {"/score", false},
    {"/userStatistics", false},
    {"/userStatistics/statistics", false},
    {"/selectorsData", false},
    {"/levelData", false},
    {"/levelData/levels", true},
    {"/checpointLevels", false},
    {"/checpointLevels/levels", false},
    {"/options", false},
    {"/tutorialData", false},
    {"/tutorialData/completeStages", true},
    {"/energy", false},
    {"/life", false},
    {"/alienShop", true},
    {"/realTimer", true},
    {"/ads", false},
    {"/offers", false},
    {"/offers/lastActivate", false},
    {"/characterDailyGift", false},
    {"/chestReward", true},
    {"/dailyQuestSystem", false},
    {"/dailyRewardSystem", false},
    {"/diaryData", false},
    {"/diaryData/openPages", true},
    {"/diaryData/checkNewPages", true},
    {"/diaryData/lastActivePageOnTabs", false},
    {"/rateUsData", false},
    {"/crashlog", false},
};

} // namespace

// ---- lifecycle ---------------------------------------------------------------------------

void UserDataManager::OnCreate() {
    if (!RegisterManagerInstance(this, instance)) return;
    InitializeManager();
}

void UserDataManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

void UserDataManager::OnAppPause(bool paused) {
    if (paused) SaveUserData();
}

void UserDataManager::OnAppQuit() { SaveUserData(); }

void UserDataManager::InitializeManager() {
    // The store stamps whatever "Save" holds before anything is compared, so every stored
    // save loads; the checksum is only a record for later inspection.
    _safePrefs = std::make_unique<SafePrefs>(gameData.saveChecksumSalt, std::vector<std::string>{kSaveKey});
    LoadUserDataInPreferences();
    RunLoadSteps();
}

void UserDataManager::InitInstallVersion() {
    auto& gv = SaveJson::ObjectIn(UserData, "gameVersion");
    if (gv.contains("installVersion") && gv["installVersion"].is_string() &&
        IsValidVersion(gv["installVersion"].get<std::string>()))
        return;
    const std::string cur = SaveJson::Str(gv["curVersion"]);
    gv["installVersion"] = gLoadedFromStore && IsValidVersion(cur) ? cur : gameData.gameVersion;
}

std::string UserDataManager::GetFirstInstalledVersion() {
    const auto& gv = SaveJson::Get(UserData, "gameVersion");
    const auto& first = SaveJson::Get(gv, "installVersion");
    if (first.is_string()) return first.get<std::string>();
    for (const auto& v : SaveJson::Get(gv, "usedDataPath"))
        if (v.is_string()) return v.get<std::string>();
    return gameData.gameVersion;
}

void UserDataManager::RunLoadSteps() {
    gLevelsRebuilt = false;
    const std::string storedText = gLoadedFromStore ? engine::Prefs::GetString(kSaveKey) : std::string();
    auto steps = [] {
        int mended = RepairDocumentShape(false);
        SaveJson::ObjectIn(UserData, "user")["currentSkinIndex"] = 0;
        InitInstallTime();
        InitInstallVersion();
        UserDataPatch();
        FillAlienShopIfEmpty();
        auto& stats = SaveJson::ObjectIn(UserData, "userStatistics");
        if (!stats.contains("statistics")) stats["statistics"] = {{"completeUniqueLvl", 0}};
        mended += RepairDocumentShape(true);
        mended += RepairLeafValues();
        bool levelStatesLost = false;
        mended += RepairRecordValues(levelStatesLost);
        if (levelStatesLost) gLevelsRebuilt = true;
        // The position first: the agreement reads it.
        mended += RepairMapPosition();
        if (gLevelsRebuilt && gLoadedFromStore) AgreeLevelsWithProgress();
        return mended;
    };
    try {
        const int mended = steps() + gEmptiedNodes;
        if (mended > 0 && gLoadedFromStore) KeepRepairedSave(storedText, mended);
    } catch (const engine::Json::exception& e) {
        // A document that parses but cannot be walked: keep what was stored and start fresh.
        if (gLoadedFromStore) KeepBrokenSave(storedText, e.what());
        else engine::Log::Error(std::string("save: the default document cannot be used (") + e.what() + ")");
        gLoadedFromStore = false;
        UserData = BuiltInDefaultDocument();
        steps();
    }
}

void UserDataManager::FillAlienShopIfEmpty() {
    auto& shop = SaveJson::ArrayIn(UserData, "alienShop");
    if (!shop.empty()) return;
    // Item states: 1 Open, 2 NeedUlock, 3 NeedUpdate.
    const int states[6] = {1, 2, 2, 2, 2, 3};
    for (int i = 0; i < 6; ++i)
        shop.push_back({{"name", UserSkinManager::GetAlienNameByType(i)},
                        {"state", states[i]},
                        {"upgrade", 1},
                        {"amount", 0},
                        {"needOpened", false}});
}

// ---- load and write ----------------------------------------------------------------------

std::optional<engine::Json> UserDataManager::ParseSaveText(const std::string& text, std::string* error,
                                                           std::vector<std::string>* emptiedNodes) {
    std::string err;
    std::vector<std::vector<std::string>> emptied;
    engine::JsonLimits limits{kMaxSaveBytes, engine::kMaxJsonObjectKeys, {}, &emptied};
    // Path "0" then the node's key: the document is element 0 of the stored array.
    limits.emptyWhenOverKeys = [](const std::vector<std::string>& path) {
        return path.size() == 2 && path[0] == "0" &&
               std::find(std::begin(kProgressFreeNodes), std::end(kProgressFreeNodes), path[1]) !=
                   std::end(kProgressFreeNodes);
    };
    auto parsed = engine::ParseJson(text, &err, limits);
    if (!parsed) {
        if (error) *error = "not JSON: " + err;
        return std::nullopt;
    }
    if (!parsed->is_array() || parsed->size() != 1 || !(*parsed)[0].is_object()) {
        if (error) *error = "not a one-element array holding an object";
        return std::nullopt;
    }
    if (emptiedNodes)
        for (const auto& path : emptied) emptiedNodes->push_back(path.back());
    return std::move((*parsed)[0]);
}

std::string UserDataManager::BrokenSaveSlot(int i) {
    return i == 0 ? kBrokenSaveKey : kBrokenSaveKey + "." + std::to_string(i);
}

engine::Json UserDataManager::BuiltInDefaultDocument() {
    // A constant text: parsed once, then every fallback and fresh document is a copy.
    static const engine::Json parsed = (*engine::ParseJson(kBuiltInDefault))[0];
    return parsed;
}

engine::Json UserDataManager::LoadDefaultDocument() {
    auto text = ResourceManager::TryLoadTextAssetAsText(kDefaultResource);
    if (!text) {
        engine::Log::Error("save: default document \"" + kDefaultResource + "\" is missing; using the built-in one");
        return BuiltInDefaultDocument();
    }
    // The shipped text is the same at every ask (each new player, each unreadable save, each
    // reset): its parse is kept while the text stays as it was read.
    static std::string keptText;
    static engine::Json keptDocument;
    if (!keptDocument.is_object() || *text != keptText) {
        std::string err;
        auto parsed = engine::ParseJson(*text, &err);
        if (!parsed || !parsed->is_array() || parsed->empty() || !(*parsed)[0].is_object()) {
            engine::Log::Error("save: default document \"" + kDefaultResource + "\" is unreadable (" +
                               (err.empty() ? std::string("no object at element 0") : err) +
                               "); using the built-in one");
            return BuiltInDefaultDocument();
        }
        keptDocument = std::move((*parsed)[0]);
        keptText = *text;
    }
    UserDataString = std::move(*text);
    return keptDocument;
}

void UserDataManager::LoadUserDataInPreferences() {
    gLoadedFromStore = false;
    gEmptiedNodes = 0;
    if (!engine::Prefs::HasKey(kSaveKey)) {
        UserData = LoadDefaultDocument();
    } else {
        std::string text = engine::Prefs::GetString(kSaveKey);
        std::string err;
        std::vector<std::string> emptied;
        if (auto doc = ParseSaveText(text, &err, &emptied)) {
            UserData = std::move(*doc);
            UserDataString = std::move(text);
            gLoadedFromStore = true;
            for (const auto& node : emptied)
                engine::Log::Error("save: /" + node + " holds more than " + std::to_string(engine::kMaxJsonObjectKeys) +
                                   " keys and no progress; read as empty");
            gEmptiedNodes = static_cast<int>(emptied.size());
        } else {
            KeepBrokenSave(text, err);
            UserData = LoadDefaultDocument();
        }
    }
    isLoaded = true;
}

std::string UserDataManager::SerializeUserData() {
    engine::Json arr = engine::Json::array();
    arr.push_back(UserData);
    return engine::PrettyJson(arr);
}

void UserDataManager::SaveUserData() {
    // Before the load the document is empty; writing it would replace a good save.
    if (!isLoaded) {
        engine::Log::Warning("save: no document loaded yet; write skipped");
        return;
    }
    SavePreferences(SerializeUserData());
}

void UserDataManager::StoreNodeNow(const std::string& node) {
    if (!isLoaded || !UserData.is_object() || !UserData.contains(node)) return;
    std::optional<engine::Json> stored =
        engine::Prefs::HasKey(kSaveKey) ? ParseSaveText(engine::Prefs::GetString(kSaveKey)) : std::nullopt;
    if (!stored) {
        SaveUserData();
        return;
    }
    // The rest of the document may be half-way through a change that just failed its check.
    (*stored)[node] = UserData[node];
    engine::Json arr = engine::Json::array();
    arr.push_back(std::move(*stored));
    SavePreferences(engine::PrettyJson(arr));
}

void UserDataManager::SavePreferences(const std::string& arraySaveToString) {
    engine::Prefs::SetString(kSaveKey, arraySaveToString);
    if (_safePrefs) _safePrefs->Save();
    else _safePrefs = std::make_unique<SafePrefs>(gameData.saveChecksumSalt, std::vector<std::string>{kSaveKey});
}

void UserDataManager::ReloadUserDataToDefault() {
    UserData = LoadDefaultDocument();
    isLoaded = true;
    SaveUserData();
}

void UserDataManager::LoadUserDataInFile() {
    path = engine::Paths::AppDataFile(kSaveFileName);
    auto text = engine::Files::Exists(path) ? engine::Files::ReadText(path, kMaxSaveBytes) : std::nullopt;
    std::string err;
    std::optional<engine::Json> doc = text ? ParseSaveText(*text, &err) : std::nullopt;
    if (doc) {
        UserData = std::move(*doc);
        UserDataString = *text;
    } else {
        if (text)
            engine::Log::Error("save: \"" + kSaveFileName + "\" is unreadable (" + err +
                               "); using the default document");
        UserData = LoadDefaultDocument();
    }
    isLoaded = true;
}

void UserDataManager::SaveFileJSON(const std::string& arraySaveToString) {
    path = engine::Paths::AppDataFile(kSaveFileName);
    if (!engine::Files::WriteAtomic(path, arraySaveToString)) engine::Log::Error("save: cannot write " + path);
}

int UserDataManager::RepairDocumentShape(bool fillMissing) {
    if (!UserData.is_object()) UserData = engine::Json::object();
    int mended = 0;
    for (const ShapeRule& rule : kShape) {
        const engine::Json::json_pointer ptr(rule.pointer);
        const engine::Json::json_pointer parentPtr = ptr.parent_pointer();
        if (!UserData.contains(parentPtr)) continue;
        engine::Json& parent = UserData[parentPtr];
        if (!parent.is_object()) continue;
        const std::string key = ptr.back();
        auto it = parent.find(key);
        const bool levels = std::string(rule.pointer) == kLevelsPointer;
        if (it != parent.end()) {
            if (rule.isArray ? it->is_array() : it->is_object()) continue;
            ++mended;
            if (levels) {
                // The won levels are the save's worth: every entry that can be read stays.
                engine::Json kept = SalvageLevels(*it);
                engine::Log::Error(std::string("save: node ") + rule.pointer + " is " + it->type_name() +
                                   ", not a list; rebuilt keeping " + std::to_string(kept.size()) +
                                   " readable place(s)");
                *it = std::move(kept);
                gLevelsRebuilt = true;
                continue;
            }
            engine::Log::Error(std::string("save: node ") + rule.pointer + " has the wrong kind; rebuilt");
            // Removed first, so a patch that makes the node can still run; refilled below.
            parent.erase(it);
            if (!fillMissing) continue;
        } else if (!fillMissing) {
            continue;
        } else {
            engine::Log::Error(std::string("save: node ") + rule.pointer + " is missing; added empty");
            ++mended;
            if (levels || std::string(rule.pointer) == "/levelData") gLevelsRebuilt = true;
        }
        parent[key] = rule.isArray ? engine::Json::array() : engine::Json::object();
    }
    return mended;
}

// ---- save report ---------------------------------------------------------------------------

void UserDataManager::SetSaveReportHook(SaveReportHook hook) { ReportHook() = std::move(hook); }

UserDataManager::DeviceInfo UserDataManager::deviceInfo() {
    // Read at each report: the language is the player's own, whatever it is at that moment.
    DeviceInfo d;
    d.systemLanguage = engine::SystemInfo::LanguageName(engine::SystemInfo::Language());
    d.operatingSystem = engine::SystemInfo::OperatingSystem();
    d.deviceName = engine::SystemInfo::DeviceName();
    d.deviceModel = engine::SystemInfo::DeviceModel();
    return d;
}

std::string UserDataManager::ReportDateTimeText() { return GeneralDateTimeText(std::time(nullptr)); }

std::string UserDataManager::GeneralDateTimeText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, hour12,
                  tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return buf;
}

std::string UserDataManager::BuildSaveReportCaption(const std::string& placement) {
    const DeviceInfo d = deviceInfo();
    return "\xF0\x9F\x97\x82\n"
           "Date: " +
           ReportDateTimeText() +
           "\n"
           "Region: " +
           d.systemLanguage +
           "\n"
           "Project: " +
           gameData.productName + " v." + gameData.gameVersion +
           "\n"
           "Platform: " +
           d.operatingSystem +
           "\n"
           "Device: " +
           d.deviceName + " model:" + d.deviceModel +
           "\n\n"
           "Placement: " +
           placement;
}

void UserDataManager::SendSaveToTelegram(const std::string& placement) {
    const std::string caption = BuildSaveReportCaption(placement);
    const std::string file = SerializeUserData();
    if (ReportHook()) ReportHook()(caption, kSaveFileName, file);
    else engine::Log::Info("save report: " + placement);
}
