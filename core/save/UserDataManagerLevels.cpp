/*
 * Reads and changes the parts of the static save document that hold level progress, score, map
 * position, the running try and stored checkpoint levels. Level writers go through LevelEntry,
 * which can make missing entries, while level readers go through StoredLevel, which does not. The
 * "game" node ties the parts together: InitializeGameUserData sets its level index, and the
 * current-level questions look up that level's state until ClearGameUserData ends the try. Score
 * changes also report to the CoreHooks callbacks that are set. Nothing here calls SaveUserData, so
 * a change stays in memory until a save is written.
 */
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"
#include "engine/Log.hpp"
#include "core/save/SaveKeys.hpp"

#include <algorithm>
#include <cmath>

using SaveJson::ArrayIn;
using SaveJson::ObjectIn;

namespace {

// For writers only, as it may grow the list. A negative index is raised to 0 before the cast,
// because -1 as an unsigned size would be a huge position.
engine::Json& LevelEntry(int levelIndex) {
    return SaveJson::ObjectAt(UserDataManager::GetLevelsUserDataArr(),
                              static_cast<std::size_t>(std::max(levelIndex, 0)));
}

// Pads a short list to three names so the caller can index 0..2 directly: a list with one stored
// star keeps it and gets two NotCollect names behind it.
engine::Json& StarArray(int lvlIndex) {
    auto& stars = ArrayIn(LevelEntry(lvlIndex), "starState");
    while (stars.size() < 3) stars.push_back(Utils::ToString(Utils::StarState::NotCollect));
    return stars;
}

// Readers below never add to the save: a level, star or key past the stored list reads as its
// default, so looking at the map cannot grow "levels" or make nodes a later write relies on.
const engine::Json& StoredLevel(int levelIndex) {
    // Uses the same clamp as LevelEntry, so a negative index reads the entry that a write with
    // that index would change.
    const auto& levels = SaveJson::Get(SaveJson::Get(UserDataManager::UserData, "levelData"), "levels");
    return SaveJson::At(levels, static_cast<std::size_t>(std::max(levelIndex, 0)));
}

// Keeps whole-number counts within 0..kMaxCount: 3 stars less 5 gives -2, which is stored as 0.
std::int64_t CappedCount(std::int64_t v) {
    return std::clamp<std::int64_t>(v, 0, static_cast<std::int64_t>(UserDataManager::kMaxCount));
}

const engine::Json& StoredSelectors() { return SaveJson::Get(UserDataManager::UserData, "selectorsData"); }

} // namespace

// ---- levels, stars, keys -------------------------------------------------------------------

engine::Json& UserDataManager::GetLevelsUserDataArr() { return ArrayIn(ObjectIn(UserData, "levelData"), "levels"); }

engine::Json UserDataManager::NewLevelEntry() {
    const std::string notCollect = Utils::ToString(Utils::StarState::NotCollect);
    return {{"state", Utils::ToString(Utils::LevelState::Lock)},
            {"starState", {notCollect, notCollect, notCollect}},
            {"keyState", engine::Json::object()}};
}

void UserDataManager::InitLevelUserData(int levelIndex) {
    auto& levels = GetLevelsUserDataArr();
    // Only the next free position is accepted, so the list gets no gaps and a second call for the
    // same level changes nothing.
    if (levelIndex != static_cast<int>(levels.size())) return;
    levels.push_back(NewLevelEntry());
}

void UserDataManager::InitializeUserDataForLevel() {
    // Every new player's load fills all the levels: one entry made, then copied, which costs
    // far fewer allocations than building each from its parts.
    auto& levels = GetLevelsUserDataArr();
    // Level indices start at 0, so the highest index needs one entry more than its own number.
    const auto count = static_cast<std::size_t>(WorldTables::kMaxLevelIndex) + 1;
    // Entries already stored are never touched; a shorter list is only extended at its end.
    if (levels.size() >= count) return;
    const engine::Json entry = NewLevelEntry();
    levels.get_ref<engine::Json::array_t&>().reserve(count);
    while (levels.size() < count) levels.push_back(entry);
}

Utils::LevelState UserDataManager::GetLevelState(int levelIndex) {
    return Utils::ParseEnum<Utils::LevelState>(SaveJson::Get(StoredLevel(levelIndex), "state"));
}

void UserDataManager::SetLevelState(int levelIndex, Utils::LevelState levelState) {
    LevelEntry(levelIndex)["state"] = Utils::ToString(levelState);
}

// Starts at 1, so entry 0 never counts: the states Complete, Complete, Open give 1.
int UserDataManager::GetCompleteLevelCount() {
    const auto& levels = SaveJson::Get(SaveJson::Get(UserData, "levelData"), "levels");
    const int count = levels.is_array() ? static_cast<int>(levels.size()) : 0;
    int complete = 0;
    for (int i = 1; i < count; ++i)
        if (GetLevelState(i) == Utils::LevelState::Complete) ++complete;
    return complete;
}

// True only while the level is still Open, so ask before SetLevelState marks it Complete. Without
// a try the index is -1 and the answer is about entry 0.
bool UserDataManager::IsFirstCompleteCurrentLevel() {
    return GetLevelState(GetCurrentLevelIndex()) == Utils::LevelState::Open;
}

bool UserDataManager::IsCurrentLevelComplete() {
    return GetLevelState(GetCurrentLevelIndex()) == Utils::LevelState::Complete;
}

Utils::StarState UserDataManager::GetLevelStarState(int lvlIndex, int levelStarIndex) {
    // Checked before the cast below, which would turn a negative index into a huge one.
    if (levelStarIndex < 0) return Utils::StarState::NotCollect;
    const auto& stars = SaveJson::Get(StoredLevel(lvlIndex), "starState");
    return Utils::ParseEnum<Utils::StarState>(SaveJson::At(stars, static_cast<std::size_t>(levelStarIndex)));
}

void UserDataManager::SetLevelStarState(int lvlIndex, int levelStarIndex, Utils::StarState starState) {
    // StarArray guarantees just three elements, so a higher index could reach past the end of the
    // list.
    if (levelStarIndex < 0 || levelStarIndex > 2) {
        engine::Log::Error("save: star index " + std::to_string(levelStarIndex) + " outside 0..2 ignored");
        return;
    }
    StarArray(lvlIndex)[static_cast<std::size_t>(levelStarIndex)] = Utils::ToString(starState);
}

// Every state other than NotCollect counts as a star, so the result is 0 to 3 even when the stored
// list is longer.
int UserDataManager::GetLevelCollectStarCount(int lvlIndex) {
    int count = 0;
    for (int s = 0; s < 3; ++s)
        if (GetLevelStarState(lvlIndex, s) != Utils::StarState::NotCollect) ++count;
    return count;
}

void UserDataManager::SetFoundKey(int lvlIndex, const std::string& keyId, Utils::StarState state) {
    GetLevelKeysData(lvlIndex)[keyId] = Utils::ToString(state);
}

bool UserDataManager::IsKeyFound(int lvlIndex, const std::string& keyId) {
    const auto& key = SaveJson::Get(FindLevelKeysData(lvlIndex), keyId);
    return Utils::ParseEnum<Utils::StarState>(key) != Utils::StarState::NotCollect;
}

engine::Json& UserDataManager::GetLevelKeysData(int lvlIndex) { return ObjectIn(LevelEntry(lvlIndex), "keyState"); }

const engine::Json& UserDataManager::FindLevelKeysData(int lvlIndex) {
    // Static, so the reference returned for a missing node stays valid after the call.
    static const engine::Json kNoKeys = engine::Json::object();
    const auto& keys = SaveJson::Get(StoredLevel(lvlIndex), "keyState");
    return keys.is_object() ? keys : kNoKeys;
}

// ---- score -------------------------------------------------------------------------------------

void UserDataManager::ChangeCoinsCountInUserData(double count, const std::string& type, const std::string& itemId) {
    auto& score = ObjectIn(UserData, "score");
    // The load's cap holds in play too, so a count at its cap never needs a repair.
    score["coinsCount"] = std::clamp(SaveJson::Num(score["coinsCount"]) + count, 0.0, kMaxCount);

    const auto& hooks = CoreHooks::Get();
    // The "character" item takes this branch whatever the sign of the count, so it never raises
    // the spent or acquired event.
    if (itemId == "character") {
        if (hooks.addCharacterFreeCoins) hooks.addCharacterFreeCoins();
    } else if (count < 0) {
        // Reports the amount asked for, not the change made: with 30 coins and a count of -50 the
        // balance stops at 0, yet the event says 50.
        if (hooks.itemSpentEvent) hooks.itemSpentEvent("Coins", static_cast<float>(std::fabs(count)), type, itemId);
    } else if (hooks.itemAcquiredEvent) {
        hooks.itemAcquiredEvent("Coins", static_cast<float>(count), type, itemId, 0);
    }

    // Picks at most one running total by type; "Collect" and "Ads" must match exactly, while "Buy"
    // may stand anywhere in the text. Other types change the balance only.
    const char* total = nullptr;
    if (type == "Collect") total = "totalFreeCoinsCount";
    else if (type == "Ads") total = "totalAdsCoinsCount";
    else if (type.find("Buy") != std::string::npos) total = "totalSpentCoinsCount";
    if (total) {
        auto& stats = ObjectIn(UserData, "userStatistics");
        // The count is added with its sign, so spending drives its total below zero: -200 and a
        // purchase of -50 give -250. That is why the lower bound here is -kMaxCount and not 0.
        stats[total] = std::clamp(SaveJson::Num(stats[total]) + count, -kMaxCount, kMaxCount);
    }
}

// Raises both the balance and the lifetime total. SpentStars lowers only the balance, so the two
// drift apart once stars are spent.
void UserDataManager::AddCollectStar(int amount) {
    auto& score = ObjectIn(UserData, "score");
    score["starsCount"] = CappedCount(SaveJson::Int(score["starsCount"]) + amount);
    auto& stats = ObjectIn(UserData, "userStatistics");
    stats["totalStarsCount"] = CappedCount(SaveJson::Int(stats["totalStarsCount"]) + amount);
}

void UserDataManager::SpentStars(int amount) {
    auto& score = ObjectIn(UserData, "score");
    score["starsCount"] = CappedCount(SaveJson::Int(score["starsCount"]) - amount);
}

void UserDataManager::AddKeyItemCount() {
    auto& score = ObjectIn(UserData, "score");
    score["keysCount"] = CappedCount(SaveJson::Int(score["keysCount"]) + 1);
    if (auto& event = CoreHooks::Get().itemAcquiredEvent) event("Key", 1, "Collect", "Level", 0);
}

void UserDataManager::SpentKeyItem(int needKeys, int /*chestId*/) {
    auto& score = ObjectIn(UserData, "score");
    // Subtracted in 64 bits and checked before storing: 2 keys less 3 gives -1, stored as 0, while
    // the event below still reports 3.
    const std::int64_t left = SaveJson::Int(score["keysCount"]) - needKeys;
    score["keysCount"] = left < 0 ? 0 : left;
    if (auto& event = CoreHooks::Get().itemSpentEvent) event("Key", static_cast<float>(needKeys), "Selector", "");
}

// ---- world-map position and the level being started ------------------------------------------

engine::Json& UserDataManager::GetSelectorsUserData() { return ObjectIn(UserData, "selectorsData"); }

void UserDataManager::UpdateActiveSelBtnObjIndex(int index) { GetSelectorsUserData()["activeSelBtnObj"] = index; }

int UserDataManager::GetActiveSelBtnObjIndex() {
    return SaveJson::Int32(SaveJson::Get(StoredSelectors(), "activeSelBtnObj"));
}

UserDataManager::Selectors UserDataManager::GetActiveSelector() {
    return WorldTables::SelectorsNames.Parse(SaveJson::Get(StoredSelectors(), "activeSelector"));
}

void UserDataManager::SetActiveSelector(Selectors newSelector) {
    GetSelectorsUserData()["activeSelector"] = WorldTables::SelectorsNames.Name(newSelector);
}

int UserDataManager::GetLastActiveLevelIndex() {
    const auto& cur = SaveJson::Get(StoredSelectors(), "currentLevel");
    return cur.is_object() ? SaveJson::Int32(SaveJson::Get(cur, "passthroughIndex")) : -1;
}

int UserDataManager::GetLastActiveBtnIndex() {
    const auto& cur = SaveJson::Get(StoredSelectors(), "currentLevel");
    return cur.is_object() ? SaveJson::Int32(SaveJson::Get(cur, "selBtnIndex")) : -1;
}

// Stores null instead of removing the key; the two readers above test for an object and so answer
// -1.
void UserDataManager::ClearLastActiveLevelData() { GetSelectorsUserData()["currentLevel"] = nullptr; }

bool UserDataManager::IsSelectorUnlocked(const std::string& selName) {
    return SaveJson::Bool(
        SaveJson::Get(SaveJson::Get(SaveJson::Get(GetSelectorsUserData(), "selectorsState"), selName), "isUnlock"));
}

// Finds the first unlocked record that has an unfinished task and returns true with its position.
// Locked records and those without a task list are skipped. With record 0 finished, record 1
// locked and record 2 holding true, false, the result is {true, 2}.
std::pair<bool, int> UserDataManager::IsPrevSelectorNeedStarComplete(const std::string& selName) {
    const auto& records = SaveJson::Get(SaveJson::Get(GetSelectorsUserData(), "selectors"), selName);
    if (!records.is_array() || records.empty()) return {false, 0};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        if (!SaveJson::Bool(SaveJson::Get(r, "levelIsUnlocked"))) continue;
        const auto& tasks = SaveJson::Get(r, "tasksState");
        if (!tasks.is_array()) continue;
        for (const auto& t : tasks)
            if (!SaveJson::Bool(t)) return {true, static_cast<int>(i)};
    }
    // With nothing left to do the index is that of the last record, so the flag must be read first
    // to tell the two results apart.
    return {false, static_cast<int>(records.size()) - 1};
}

// Same walk as for the stars, but a record matches when its "isNeedAddKeysEffect" flag is stored
// as false.
std::pair<bool, int> UserDataManager::IsPrevSelectorNeedKeyComplete(const std::string& selName) {
    const auto& records = SaveJson::Get(SaveJson::Get(GetSelectorsUserData(), "selectors"), selName);
    if (!records.is_array() || records.empty()) return {false, 0};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        if (!SaveJson::Bool(SaveJson::Get(r, "levelIsUnlocked"))) continue;
        // A record without the flag does not match. The contains test must come first, since the
        // record is const and indexing it cannot add a missing key.
        if (r.contains("isNeedAddKeysEffect") && !SaveJson::Bool(r["isNeedAddKeysEffect"]))
            return {true, static_cast<int>(i)};
    }
    return {false, static_cast<int>(records.size()) - 1};
}

// ---- the current try -----------------------------------------------------------------------------

void UserDataManager::InitializeGameUserData(int levelIndex) {
    // Replaces the whole node, so whatever an earlier try left there is gone. Most counters start
    // as number text, while the level index is a plain number.
    UserData["game"] = {
        {"currentPlayerPosition", {{"x", "0"}, {"y", "150"}}},
        {"currentFieldPositionY", "576"},
        {"currentPlayerAngle", "0"},
        {"currentPlayerScale", "1"},
        {"currentObjectName", "StartPlanet1Obj"},
        {"currentLevelIndex", levelIndex},
        {"collectCoinsInLevel", "0"},
        {"collectAddedCoinsInLevel", "0"},
        {"collectStarsInLevel", "0"},
        {"collectKeysInLevel", engine::Json::array()},
        {"respawnCount", "0"},
        {"respawnCountForAds", "0"},
        {SaveKeys::kAlienSpent, ""},
        {"isInitLoad", true},
    };
}

// Callers get either an object or null, where null means no try; a missing key is added as null. A
// node of another kind, such as a number, is logged and set to null.
engine::Json& UserDataManager::GetGameUserData() {
    engine::Json& game = UserData["game"];
    if (!game.is_null() && !game.is_object()) {
        engine::Log::Error("save: \"game\" is not an object; the try is dropped");
        game = nullptr;
    }
    return game;
}

void UserDataManager::ClearGameUserData() { UserData["game"] = nullptr; }

int UserDataManager::GetCurrentLevelIndex() {
    const auto& game = GetGameUserData();
    return game.is_object() ? SaveJson::Int32(SaveJson::Get(game, "currentLevelIndex")) : -1;
}

int UserDataManager::GetRespawnCount() { return SaveJson::Int32(SaveJson::Get(GetGameUserData(), "respawnCount")); }

int UserDataManager::GetRespawnCountForAds() {
    return SaveJson::Int32(SaveJson::Get(GetGameUserData(), "respawnCountForAds"));
}

// ---- checkpoint levels ------------------------------------------------------------------------------

bool UserDataManager::TryGetCheckpointLevelUserData(int levelIndex, engine::Json& level) {
    // Cleared first, so each failing return leaves the caller with null and not with an older
    // level.
    level = nullptr;
    // The key's spelling is part of the stored save and must match the one in
    // AddCheckpointLevelInUserData, or stored levels are no longer found.
    const auto& levels = ObjectIn(ObjectIn(UserData, "checpointLevels"), "levels");
    const std::string key = std::to_string(levelIndex);
    const auto& stored = SaveJson::Get(levels, key);
    if (!stored.is_string()) return false;
    std::string err;
    auto parsed = engine::ParseJson(stored.get_ref<const std::string&>(), &err);
    if (!parsed) {
        // A generated level that no longer parses is rebuilt by the caller.
        engine::Log::Error("save: checkpoint level " + key + " is unreadable (" + err + ")");
        return false;
    }
    level = std::move(*parsed);
    return true;
}

// Stores the level as JSON text under its decimal index (level 12 under "12"), the string form
// TryGetCheckpointLevelUserData requires. An earlier text for that level is replaced, and later
// edits to the passed object do not reach the save.
void UserDataManager::AddCheckpointLevelInUserData(int levelIndex, const engine::Json& level) {
    ObjectIn(ObjectIn(UserData, "checpointLevels"), "levels")[std::to_string(levelIndex)] = level.dump();
}
