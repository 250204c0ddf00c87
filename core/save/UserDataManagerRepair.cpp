#include "core/save/UserDataManager.hpp"

#include "core/save/SaveJson.hpp"
#include "engine/JsonRead.hpp"
#include "engine/Log.hpp"
#include "core/save/SaveKeys.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

enum class Kind { Bool, Int, Number, Text };

// One stored value that code reads, by its node's path and its key.
struct LeafRule {
    const char* node;
    const char* key;
    Kind kind;
    double lo = 0;
    double hi = 0;
};

// Counts stay far below the int range so that sums and differences of two never overflow.
constexpr double kCount = UserDataManager::kMaxCount;
constexpr double kTicks = 9.2e18;

const LeafRule kLeaves[] = {
    {"gameVersion", "curVersion", Kind::Text},
    {"user", "currentSkinIndex", Kind::Int, 0, 5},
    {"user", "privacyPolicyAccept", Kind::Bool},
    {"user", SaveKeys::kPreviousScreen, Kind::Text},
    {"user", "isGravetyActivate", Kind::Bool},
    {"user", "isGOReuseActivate", Kind::Bool},
    {"score", "coinsCount", Kind::Number, 0, kCount},
    {"score", "starsCount", Kind::Int, 0, kCount},
    {"score", "keysCount", Kind::Int, 0, kCount},
    {"userStatistics", "installTs", Kind::Number, 0, 1e12},
    {"userStatistics", "totalStarsCount", Kind::Int, 0, kCount},
    {"userStatistics", "totalFreeCoinsCount", Kind::Number, 0, kCount},
    {"userStatistics", "totalAdsCoinsCount", Kind::Number, 0, kCount},
    // Spending adds its negative amount, so this total runs below zero.
    {"userStatistics", "totalSpentCoinsCount", Kind::Number, -kCount, kCount},
    {"userStatistics/statistics", "completeUniqueLvl", Kind::Int, 0, kCount},
    {"selectorsData", "activeSelBtnObj", Kind::Int, 0, 100000},
    {"selectorsData", "activeSelector", Kind::Text},
    {"options", "soundOn", Kind::Bool},
    {"options", "musicOn", Kind::Bool},
    {"tutorialData", "isFirstStart", Kind::Bool},
    {"tutorialData", "initResource", Kind::Bool},
    {"tutorialData", "isTutorialActive", Kind::Bool},
    {"tutorialData", "tutorialStage", Kind::Int, 0, 100000},
    {"energy", "energyCount", Kind::Int, 0, kCount},
    {"energy", "energyMaxCount", Kind::Int, 1, 1000},
    {"life", "lifeCount", Kind::Int, 0, kCount},
    {"life", "lifeMaxCount", Kind::Int, 1, 1000},
    {"ads", "gameSceneInterstitial", Kind::Int, 0, kCount},
    {"ads", "noAds", Kind::Bool},
    {"ads", "isInitInterstitial", Kind::Bool},
    {"offers/lastActivate", "lastOfferId", Kind::Text},
    {"offers/lastActivate", "lastOfferStartTime", Kind::Int, 0, kTicks},
    {"characterDailyGift", "lastGiftTiks", Kind::Int, 0, kTicks},
    {"characterDailyGift", SaveKeys::kCoinGiftCollect, Kind::Int, 0, kCount},
    {"characterDailyGift", "lifeGiftCollect", Kind::Int, 0, kCount},
    {"dailyQuestSystem", "activityCount", Kind::Int, 0, kCount},
    {"dailyRewardSystem", "activityCount", Kind::Int, 0, kCount},
    {"diaryData", "activeTab", Kind::Text},
    {"diaryData", "activePage", Kind::Text},
    {"rateUsData", "rateUsComplete", Kind::Bool},
    {"rateUsData", "rateUsDialogShowLevel", Kind::Int, 0, 100000},
};

// Fields of the entries of the two arrays of records.
const LeafRule kTimerFields[] = {
    {"", "checkRealTimerTicks", Kind::Int, 0, kTicks},
    {"", "timeToFinish", Kind::Number, 0, 366.0 * 24 * 3600},
};
const LeafRule kShopFields[] = {
    {"", "name", Kind::Text},
    {"", "state", Kind::Int, 0, 5},
    {"", "upgrade", Kind::Int, 1, 1000},
    {"", "amount", Kind::Int, 0, kCount},
    {"", "needOpened", Kind::Bool},
};

engine::Json* NodeAt(engine::Json& doc, const std::string& path) {
    engine::Json* node = &doc;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (!node->is_object()) return nullptr;
        auto it = node->find(path.substr(start, end - start));
        if (it == node->end()) return nullptr;
        node = &*it;
        start = end + 1;
    }
    return node;
}

engine::Json Zero(Kind kind) {
    switch (kind) {
        case Kind::Bool: return false;
        case Kind::Text: return "";
        case Kind::Int:
        case Kind::Number: break;
    }
    return 0;
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Bool: return "true or false";
        case Kind::Int: return "a whole number";
        case Kind::Number: return "a number";
        case Kind::Text: return "a text";
    }
    return "";
}

// True when the value was replaced; logs one line naming the key.
bool RepairLeaf(engine::Json& value, const LeafRule& rule, const std::string& where) {
    if (value.is_null()) return false; // null reads as 0, false or the empty text
    const bool typeOk = rule.kind == Kind::Bool   ? value.is_boolean()
                        : rule.kind == Kind::Text ? value.is_string()
                                                  : value.is_number();
    if (!typeOk) {
        engine::Log::Error("save: " + where + " holds " + value.type_name() + ", not " + KindName(rule.kind) +
                           "; reset to " + Zero(rule.kind).dump());
        value = Zero(rule.kind);
        return true;
    }
    if (rule.kind != Kind::Int && rule.kind != Kind::Number) return false;
    const double d = value.get<double>();
    if (d >= rule.lo && d <= rule.hi) return false;
    if (rule.kind == Kind::Int)
        value = engine::json::Int64Of(value, static_cast<std::int64_t>(rule.lo), static_cast<std::int64_t>(rule.hi), 0);
    else value = engine::json::DoubleOf(value, rule.lo, rule.hi, 0);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.6g", d);
    engine::Log::Error("save: " + where + " = " + shown + " is out of range; clamped to " + value.dump());
    return true;
}

int RepairFields(engine::Json& entry, const LeafRule* begin, const LeafRule* end, const std::string& where) {
    int mended = 0;
    for (const LeafRule* r = begin; r != end; ++r) {
        auto it = entry.find(r->key);
        if (it != entry.end()) mended += RepairLeaf(*it, *r, where + "/" + r->key);
    }
    return mended;
}

// A maximum the player's counts refill up to: without one nothing ever refills. A count of the
// wrong type reads as the full gauge: zero would leave the player waiting for a refill.
int RepairGauge(engine::Json& node, const char* countKey, const char* maxKey, int fallback, const char* where) {
    int mended = 0;
    auto max = node.find(maxKey);
    if (max == node.end() || !max->is_number()) {
        engine::Log::Error(std::string("save: /") + where + "/" + maxKey + " is " +
                           (max == node.end() ? std::string("missing") : std::string("a ") + max->type_name()) +
                           ", not a whole number; set to " + std::to_string(fallback));
        node[maxKey] = fallback;
        ++mended;
    }
    auto count = node.find(countKey);
    if (count != node.end() && !count->is_number() && !count->is_null()) {
        engine::Log::Error(std::string("save: /") + where + "/" + countKey + " is a " + count->type_name() +
                           ", not a whole number; set to the maximum " + node[maxKey].dump());
        *count = node[maxKey];
        ++mended;
    }
    return mended;
}

} // namespace

int UserDataManager::RepairLeafValues() {
    int mended = 0;
    for (const LeafRule& rule : kLeaves) {
        engine::Json* node = NodeAt(UserData, rule.node);
        if (!node || !node->is_object()) continue;
        auto it = node->find(rule.key);
        if (it == node->end()) continue;
        // Gauges of the wrong type are left to the repair below.
        const std::string key = rule.key;
        const bool gauge =
            key == "energyCount" || key == "lifeCount" || key == "energyMaxCount" || key == "lifeMaxCount";
        if (gauge && !it->is_number()) continue;
        mended += RepairLeaf(*it, rule, std::string("/") + rule.node + "/" + rule.key);
    }
    if (engine::Json* energy = NodeAt(UserData, "energy"); energy && energy->is_object())
        mended += RepairGauge(*energy, "energyCount", "energyMaxCount", 5, "energy");
    if (engine::Json* life = NodeAt(UserData, "life"); life && life->is_object())
        mended += RepairGauge(*life, "lifeCount", "lifeMaxCount", 3, "life");

    if (engine::Json* timers = NodeAt(UserData, "realTimer"); timers && timers->is_array()) {
        for (std::size_t i = timers->size(); i-- > 0;) {
            engine::Json& entry = (*timers)[i];
            const std::string where = "/realTimer/" + std::to_string(i);
            // An entry without a text name can never be found again; it only hides the real one.
            const engine::Json* name = engine::json::Find(entry, "name");
            if (!name || !name->is_string()) {
                engine::Log::Error("save: " + where + " has no text \"name\"; entry removed");
                timers->erase(i);
                ++mended;
                continue;
            }
            mended += RepairFields(entry, std::begin(kTimerFields), std::end(kTimerFields), where);
        }
    }
    if (engine::Json* shop = NodeAt(UserData, "alienShop"); shop && shop->is_array()) {
        for (std::size_t i = 0; i < shop->size(); ++i) {
            engine::Json& entry = (*shop)[i];
            const std::string where = "/alienShop/" + std::to_string(i);
            if (!entry.is_object()) {
                engine::Log::Error("save: " + where + " is " + entry.type_name() + ", not an object; rebuilt empty");
                entry = engine::Json::object();
                ++mended;
                continue;
            }
            mended += RepairFields(entry, std::begin(kShopFields), std::end(kShopFields), where);
        }
    }
    return mended;
}

engine::Json UserDataManager::SalvageLevels(const engine::Json& damaged) {
    engine::Json levels = engine::Json::array();
    auto put = [&](long long index, const engine::Json& entry) {
        // Only entries the map can show; a huge index would only make a huge list.
        if (index < 0 || index > WorldTables::kMaxLevelIndex || !entry.is_object()) return;
        while (static_cast<long long>(levels.size()) <= index) levels.push_back(nullptr);
        levels[static_cast<std::size_t>(index)] = entry;
    };
    if (damaged.is_object()) {
        for (const auto& [key, entry] : damaged.items()) {
            long long index = -1;
            const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
            if (ec == std::errc() && end == key.data() + key.size()) put(index, entry);
        }
    } else if (damaged.is_array()) {
        for (std::size_t i = 0; i < damaged.size(); ++i) put(static_cast<long long>(i), damaged[i]);
    }
    // The gaps get the new player's entry, so the list reads like any other.
    const std::string notCollect = Utils::ToString(Utils::StarState::NotCollect);
    for (auto& entry : levels)
        if (entry.is_null())
            entry = {{"state", Utils::ToString(Utils::LevelState::Lock)},
                     {"starState", {notCollect, notCollect, notCollect}},
                     {"keyState", engine::Json::object()}};
    return levels;
}

int UserDataManager::AgreeLevelsWithProgress() {
    InitializeUserDataForLevel();
    auto& sel = SaveJson::ObjectIn(UserData, "selectorsData");
    const int position = static_cast<int>(
        engine::json::Int64Of(SaveJson::Get(sel, "activeSelBtnObj"), 0, WorldTables::kMaxButtonIndex, 0));
    // Everything below the furthest thing the save still knows was won: the map position and
    // each chest that was opened, whose key only a won level gives.
    int reached = position;
    int lastOpenChest = 0;
    int openChests = 0;
    const auto& chests = SaveJson::Get(UserData, "chestReward");
    for (std::size_t c = 0; chests.is_array() && c < chests.size() && c < WorldTables::chestButtons().size(); ++c) {
        const auto state = ChestRewardLogicEnums::ChestStateNames.Parse(SaveJson::Get(chests[c], "state"));
        if (state != ChestState::Open && state != ChestState::Opened) continue;
        ++openChests;
        lastOpenChest = std::max(lastOpenChest, WorldTables::chestButtons()[c]);
        reached = std::max(reached, lastOpenChest);
    }
    int restored = 0;
    for (int button = 1; button < reached; ++button) {
        const int level = WorldTables::LevelByButton(button);
        if (level < 1 || GetLevelState(level) == Utils::LevelState::Complete) continue;
        SetLevelState(level, Utils::LevelState::Complete);
        for (int star = 0; star < 3; ++star) SetLevelStarState(level, star, Utils::StarState::NotCollect);
        ++restored;
    }
    // The first level not won is the one to play. The map stands past every open chest, and
    // never beyond that level.
    int target = std::max(position, lastOpenChest + 1);
    for (int button = 1; button <= WorldTables::kMaxButtonIndex; ++button) {
        const int level = WorldTables::LevelByButton(button);
        if (level < 1 || GetLevelState(level) == Utils::LevelState::Complete) continue;
        if (GetLevelState(level) == Utils::LevelState::Lock) {
            SetLevelState(level, Utils::LevelState::Open);
            ++restored;
        }
        target = std::min(target, button);
        break;
    }
    if (target != position) {
        sel["activeSelBtnObj"] = target;
        sel["activeSelector"] = WorldTables::SelectorsNames.Name(WorldTables::StaticGetSelectorByBtnIndex(target));
    }
    engine::Log::Error("save: /levelData/levels was rebuilt; " + std::to_string(restored) +
                       " level(s) set to agree with map button " + std::to_string(position) + " and " +
                       std::to_string(openChests) + " open chest(s)");
    return restored;
}
