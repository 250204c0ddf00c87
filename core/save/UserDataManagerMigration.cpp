/*
 * Brings an older save up to the data layout of the running game, one patch version at a time.
 * UserDataPatch walks the list from PatchVersions, asks IsNeedPatch about each entry, runs the
 * initialisers tied to it and records it through UserDataPatchApplyVersion, which moves curVersion
 * forward before the next entry is judged. What they share is the UserData document, whose
 * gameVersion node holds curVersion and the usedDataPath history. The initialisers look for their
 * node or key before they write, which lets a patch meet a save that already has it.
 */
#include "core/save/SaveJson.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "engine/Log.hpp"
#include "core/save/SaveKeys.hpp"

#include <charconv>
#include <cstdlib>
#include <sstream>

using SaveJson::ArrayIn;
using SaveJson::ObjectIn;

// The order must stay ascending: the list is walked once and each applied entry raises curVersion,
// so 1.1.9 placed after 1.2.0 would compare as older and be skipped. An entry needs no code of its
// own; 1.1.2 has no branch in UserDataPatch and is simply recorded.
const std::vector<std::string>& UserDataManager::PatchVersions() {
    static const std::vector<std::string> versions = {"1.0.0", "1.1.0", "1.1.1", "1.1.2", "1.1.4", "1.1.5",
                                                      "1.1.6", "1.1.7", "1.1.8", "1.1.9", "1.2.0"};
    return versions;
}

engine::Json& UserDataManager::GetUserDataPatch() { return ObjectIn(UserData, "gameVersion"); }

// Starts from zeros and reads at most three parts. A part that is missing or not wholly a number
// stays 0: "1.2" gives {1, 2, 0} and "1.x.3" gives {1, 0, 3}. Because of this leniency,
// IsVersionLow asks IsValidVersion about both texts first.
std::array<int, 3> UserDataManager::GetVersionParts(const std::string& version) {
    std::array<int, 3> parts{0, 0, 0};
    std::stringstream ss(version);
    std::string item;
    for (int i = 0; i < 3 && std::getline(ss, item, '.'); ++i) {
        char* end = nullptr;
        long v = std::strtol(item.c_str(), &end, 10);
        parts[i] = (end && *end == '\0' && !item.empty()) ? static_cast<int>(v) : 0;
    }
    return parts;
}

// Each of the first three parts must be a whole, non-negative number that fits an int. from_chars
// takes no leading space or plus sign and has to stop exactly at the end of the part, so "1.2",
// "1..3" and "1.2.3b" all fail.
bool UserDataManager::IsValidVersion(const std::string& version) {
    std::stringstream ss(version);
    std::string item;
    for (int i = 0; i < 3; ++i) {
        if (!std::getline(ss, item, '.') || item.empty()) return false;
        int v = 0;
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
        if (ec != std::errc() || end != item.data() + item.size() || v < 0) return false;
    }
    return true;
}

// Equal versions count as low, because the last part is compared with >=. So "1.1.5" against
// "1.1.5" is true, against "1.1.4" false, and "1.1.9" against "1.2.0" true, as the middle part
// decides before the last is looked at. IsNeedPatch relies on the equal case at both ends of its
// range.
bool UserDataManager::IsVersionLow(const std::string& oldVersion, const std::string& newVersion) {
    // Reading "1.2" as "1.2.0" or a garbled text as "0.0.0" would run every patch on a
    // current save or open an update dialog for a broken remote value.
    if (!IsValidVersion(oldVersion) || !IsValidVersion(newVersion)) {
        engine::Log::Warning("Version compare skipped, not a version: \"" + oldVersion + "\" or \"" + newVersion +
                             "\"");
        return false;
    }
    const auto o = GetVersionParts(oldVersion);
    const auto n = GetVersionParts(newVersion);
    if (o[0] != n[0]) {
        if (n[0] < o[0])
            engine::Log::Warning("Atention! Downgrade save. curVer:" + oldVersion + ", to newVer:" + newVersion);
        return o[0] < n[0];
    }
    if (o[1] != n[1]) return o[1] < n[1];
    return n[2] >= o[2];
}

bool UserDataManager::IsCurrentPatchApply(const std::string& patchVersion) {
    // The is_string test has to come first, since get_ref throws on a value of another type.
    for (const auto& v : ArrayIn(GetUserDataPatch(), "usedDataPath"))
        if (v.is_string() && v.get_ref<const std::string&>() == patchVersion) return true;
    return false;
}

// A patch is due when curVersion <= patchVersion <= gameData.gameVersion and the history does not
// name it. With curVersion 1.1.5 and a game at 1.1.9, patch 1.1.4 is too old, 1.2.0 too new, and
// 1.1.5 itself runs only if usedDataPath lacks it.
bool UserDataManager::IsNeedPatch(const std::string& patchVersion) {
    const std::string cur = SaveJson::Str(GetUserDataPatch()["curVersion"]);
    return IsVersionLow(cur, patchVersion) && IsVersionLow(patchVersion, gameData.gameVersion) &&
           !IsCurrentPatchApply(patchVersion);
}

// Both writes are needed: curVersion rules out the lower patches, and the history entry stops this
// one, which still compares as due while curVersion equals it.
void UserDataManager::UserDataPatchApplyVersion(const std::string& patchVersion) {
    auto& gv = GetUserDataPatch();
    engine::Log::Info("Applay user data path! oldVer:" + SaveJson::Str(gv["curVersion"]) +
                      ", to newVer:" + patchVersion);
    ArrayIn(gv, "usedDataPath").push_back(patchVersion);
    gv["curVersion"] = patchVersion;
}

// Checking the version once up front gives a single warning instead of one from IsVersionLow for
// every list entry. Afterwards curVersion is the last patch applied, not the game's version: a
// game at 1.2.3 leaves 1.2.0.
void UserDataManager::UserDataPatch() {
    const std::string cur = SaveJson::Str(GetUserDataPatch()["curVersion"]);
    if (!IsValidVersion(cur)) {
        engine::Log::Warning("Save \"gameVersion\".\"curVersion\" is not a version: \"" + cur + "\"; no patch runs");
        return;
    }
    for (const std::string& v : PatchVersions()) {
        if (!IsNeedPatch(v)) continue;
        // The sequence carries data: the 1.1.0 chest setup reads the older map only while
        // levelData is absent, and the 1.2.0 branch creates levelData.
        if (v == "1.1.0") {
            InitInterstitialGameCompleteClearCount();
            InitActionUserData();
            InitLifePanel();
            InitCharacterFreeBonus();
            InitChestReward();
        } else if (v == "1.1.1") {
            InitCrashlogSystem();
        } else if (v == "1.1.4") {
            InitInterstitialUserData();
        } else if (v == "1.1.5") {
            InitActionUserData();
        } else if (v == "1.1.8") {
            InitInstallTime();
        } else if (v == "1.2.0") {
            InitDailyQuestSystem();
            InitDailyRewardSystem();
            ReInitLevelSystem();
        }
        UserDataPatchApplyVersion(v);
    }
}

// ---- node initialisers ----------------------------------------------------------------------

void UserDataManager::InitInterstitialGameCompleteClearCount() {
    if (!UserData.contains("ads")) UserData["ads"] = {{"gameSceneInterstitial", 0}, {"noAds", false}};
}

// Serves two patches. At 1.1.0 it creates the node; at 1.1.5 it replaces a lastActivate that still
// has a lastAction key. The record is replaced whole, so its old values are not carried into the
// new keys.
void UserDataManager::InitActionUserData() {
    const engine::Json fresh = {{"lastOfferId", OfferTypeEnums::OfferTypeNames.Name(OfferType::NoAds)},
                                {"lastOfferStartTime", kFixedPastTime}};
    if (!UserData.contains("offers")) {
        UserData["offers"] = {{"lastActivate", fresh}};
        return;
    }
    auto& last = ObjectIn(UserData, "offers")["lastActivate"];
    if (last.is_object() && (last.contains("lastActionId") || last.contains("lastActionStartTime"))) last = fresh;
}

void UserDataManager::InitLifePanel() {
    if (!UserData.contains("life")) UserData["life"] = {{"lifeCount", 3}, {"lifeMaxCount", 3}};
}

void UserDataManager::InitCharacterFreeBonus() {
    if (!UserData.contains("characterDailyGift"))
        UserData["characterDailyGift"] = {
            {"lastGiftTiks", kFixedPastTime}, {SaveKeys::kCoinGiftCollect, 0}, {"lifeGiftCollect", 0}};
}

// Without the node it builds five chests, the first Close and four Lock. The older world flags are
// then laid over the chests by position: the world at place i of selectorsState speaks for chest
// i.
void UserDataManager::InitChestReward() {
    const auto& names = ChestRewardLogicEnums::ChestStateNames;
    if (!UserData.contains("chestReward")) {
        engine::Json chests = engine::Json::array();
        chests.push_back({{"state", names.Name(ChestState::Close)}});
        for (int i = 0; i < 4; ++i) chests.push_back({{"state", names.Name(ChestState::Lock)}});
        UserData["chestReward"] = chests;
    }
    // Only a save from before the level system holds the older map layout: in a later one the
    // world unlock dialog writes "selectorsState" for itself.
    if (UserData.contains("levelData")) return;
    const engine::Json& states = SaveJson::Get(SaveJson::Get(UserData, "selectorsData"), "selectorsState");
    if (!states.is_object()) return;
    auto& chests = ArrayIn(UserData, "chestReward");
    std::size_t i = 0;
    for (const auto& [world, state] : states.items()) {
        // The chest list may come from the save and be shorter than five, so both limits are
        // needed.
        if (i >= 5 || i >= chests.size()) break;
        if (SaveJson::Bool(SaveJson::Get(state, "needKeysFound")))
            SaveJson::ObjectAt(chests, i)["state"] = names.Name(ChestState::NeedOpen);
        ++i;
    }
}

void UserDataManager::InitCrashlogSystem() {
    if (!UserData.contains("crashlog")) UserData["crashlog"] = engine::Json::object();
}

// The test is on the key and not on the node, because InitInterstitialGameCompleteClearCount
// creates "ads" without this key.
void UserDataManager::InitInterstitialUserData() {
    auto& ads = ObjectIn(UserData, "ads");
    if (!ads.contains("isInitInterstitial")) ads["isInitInterstitial"] = false;
}

// Adds a stage at most once, so several patches may mark the same one. Stored elements that are
// not numbers are passed over and stay in the list.
void UserDataManager::SaveTutorialStageAsComplete(int stage) {
    auto& stages = ArrayIn(ObjectIn(UserData, "tutorialData"), "completeStages");
    for (const auto& s : stages)
        if (s.is_number() && SaveJson::Int(s) == stage) return;
    stages.push_back(stage);
}

bool UserDataManager::IsTutorialStageComplete(int stage) {
    const engine::Json& stages = SaveJson::Get(SaveJson::Get(UserData, "tutorialData"), "completeStages");
    if (!stages.is_array()) return false;
    for (const auto& s : stages)
        if (s.is_number() && SaveJson::Int(s) == stage) return true;
    return false;
}

void UserDataManager::InitDailyQuestSystem() {
    // Returning here also skips the tutorial marks below, so the stages of a save that already has
    // the node stay as stored.
    if (UserData.contains("dailyQuestSystem")) return;
    UserData["dailyQuestSystem"] = {{"activityCount", 0}, {SaveKeys::kActiveChallenge, nullptr}};
    // An older player never meets the stages that introduce the daily quest button.
    SaveTutorialStageAsComplete(TutorialStageTable::Number(TutorialStages::kMoveDailyQuestBtnOnPanel));
    SaveTutorialStageAsComplete(TutorialStageTable::Number(TutorialStages::kTapToDailyQuestBtn));
}

void UserDataManager::InitDailyRewardSystem() {
    if (UserData.contains("dailyRewardSystem")) return;
    UserData["dailyRewardSystem"] = {{"activityCount", 0}, {"activeReward", nullptr}};
    SaveTutorialStageAsComplete(TutorialStageTable::Number(TutorialStages::kMoveDailyRewardBtnOnPanel));
    SaveTutorialStageAsComplete(TutorialStageTable::Number(TutorialStages::kTapToDailyRewardBtn));
}

// Turns the older records, grouped by world, into the flat levels list, then derives chests, keys
// and map position from the number of unlocked levels.
void UserDataManager::ReInitLevelSystem() {
    // A save that already has the level system is no older layout, whatever "selectors" holds:
    // the world unlock dialog writes its worlds there (this patch runs again on a save whose
    // patch history was lost).
    const bool hadLevelSystem = UserData.contains("levelData");
    // hadLevelSystem has to be read before this line, which makes the key exist.
    if (!hadLevelSystem) UserData["levelData"] = {{"levels", engine::Json::array()}};
    InitializeUserDataForLevel();

    auto& sel = ObjectIn(UserData, "selectorsData");
    const engine::Json& worlds = SaveJson::Get(sel, "selectors");
    // An empty object is no older layout: earlier default documents carried one, and taking it
    // for an old save would lock every chest and send the map back to its start.
    if (hadLevelSystem || !worlds.is_object() || worlds.empty()) return;

    auto& levels = GetLevelsUserDataArr();
    const auto& starNames = [](bool collected) {
        return Utils::ToString(collected ? Utils::StarState::CollectOnSelector : Utils::StarState::NotCollect);
    };
    // Numbers the unlocked levels in one run across the worlds; locked records get no number.
    // Counting starts at 1, so two worlds with 3 and 2 unlocked levels fill slots 1 to 5 and slot
    // 0 is not written here.
    int n = 0;
    for (const auto& [world, records] : worlds.items()) {
        if (!records.is_array()) continue;
        for (const auto& record : records) {
            if (!record.is_object() || !SaveJson::Bool(SaveJson::Get(record, "levelIsUnlocked"))) continue;
            ++n;
            while (static_cast<int>(levels.size()) <= n) InitLevelUserData(static_cast<int>(levels.size()));
            auto& entry = SaveJson::ObjectAt(levels, static_cast<std::size_t>(n));
            const bool completed = SaveJson::Bool(SaveJson::Get(record, "levelIsCompleted"));
            entry["state"] = Utils::ToString(completed ? Utils::LevelState::Complete : Utils::LevelState::Open);
            const engine::Json& tasks = SaveJson::Get(record, "tasksState");
            auto& stars = ArrayIn(entry, "starState");
            for (std::size_t s = 0; s < 3; ++s) {
                if (stars.size() <= s) stars.push_back(nullptr);
                stars[s] = starNames(SaveJson::Bool(SaveJson::At(tasks, s)));
            }
        }
    }

    engine::Json chests = engine::Json::array();
    for (int i = 0; i < WorldTables::kChestCount; ++i)
        chests.push_back({{"state", ChestRewardLogicEnums::ChestStateNames.Name(ChestState::Lock)}});

    // (unlocked levels needed, level whose key counts as found) per chest of the older map.
    static const std::pair<int, int> kThresholds[] = {{9, 7}, {21, 17}, {33, 28}, {45, 38}, {57, 48}};
    // The thresholds rise, so the rows that pass are the first j, and chest i belongs to row i.
    // With n = 22 the rows for 9 and 21 pass: the keys of levels 7 and 17 are set, j is 2, and
    // chests 0 and 1 become Open.
    int j = 0;
    for (const auto& [needLevels, keyLevel] : kThresholds) {
        if (n < needLevels) continue;
        SetFoundKey(keyLevel, "key1", Utils::StarState::CollectOnSelector);
        ++j;
    }
    for (int i = 0; i < j; ++i) chests[i]["state"] = ChestRewardLogicEnums::ChestStateNames.Name(ChestState::Open);
    UserData["chestReward"] = chests;

    sel.erase("currentLevel");
    // Chests occupy map buttons besides the levels, so both are added: 22 levels and 2 chests give
    // button 24.
    sel["activeSelBtnObj"] = n + j;
    sel["activeSelector"] = WorldTables::SelectorsNames.Name(WorldTables::StaticGetSelectorByBtnIndex(n + j));
}

// A save without the value gets the moment of the patch, in seconds and not in ticks.
void UserDataManager::InitInstallTime() {
    auto& stats = ObjectIn(UserData, "userStatistics");
    if (!stats.contains("installTs")) stats["installTs"] = Utils::TicksToSeconds(Utils::GetCorrectTime());
}

// "levels" is an object here, unlike the array that levelData keeps under the same key.
void UserDataManager::InitCheckpointLevel() {
    if (!UserData.contains("checpointLevels")) UserData["checpointLevels"] = {{"levels", engine::Json::object()}};
}
