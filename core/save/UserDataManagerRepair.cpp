/*
 * Checks a save value by value, replaces what the game could not read and logs what changed.
 * RepairLeafValues tests single values against rule tables, RepairRecordValues handles lists and
 * stored names, and RepairMapPosition holds the map position to the buttons that exist. The first
 * belongs before the other two, which take an empty text as already dealt with. For a damaged
 * levels list, SalvageLevels gathers the entries still readable into a new list, and
 * AgreeLevelsWithProgress makes the level states in UserData fit the map position and the opened
 * chests.
 */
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
#include <string_view>

namespace {

// Int and Number pass the same type test in RepairLeaf. They differ in the function that brings
// them into range, Int64Of or DoubleOf, and in the wording of the log.
enum class Kind { Bool, Int, Number, Text };

// One stored value that code reads, by its node's path and its key.
struct LeafRule {
    // Object keys joined by '/', as NodeAt takes them. It is empty in the tables for array
    // entries, where the caller already holds the entry.
    const char* node;
    const char* key;
    Kind kind;
    // Both bounds are inclusive and are read for Int and Number only; Bool and Text rules leave
    // them at 0.
    double lo = 0;
    double hi = 0;
};

// Counts stay far below the int range so that sums and differences of two never overflow.
constexpr double kCount = UserDataManager::kMaxCount;
// Just below the largest std::int64_t, about 9.223e18, so that RepairLeaf can cast this bound to
// that type without overflow.
constexpr double kTicks = 9.2e18;

// A row whose node or key is absent from the save has no effect. The ranges are broad limits:
// activeSelBtnObj may reach 1e9 here, and RepairMapPosition is what compares it with the real map.
// The energy and life rows act on numbers only, as other types are left to RepairGauge.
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
    {"selectorsData", "activeSelBtnObj", Kind::Int, 0, 1e9},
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
// RepairFields applies these rows to each object in alienShop; a field that an entry lacks is not
// added.
const LeafRule kShopFields[] = {
    {"", "name", Kind::Text},
    {"", "state", Kind::Int, 0, 5},
    {"", "upgrade", Kind::Int, 1, 1000},
    {"", "amount", Kind::Int, 0, kCount},
    {"", "needOpened", Kind::Bool},
};

// Follows the path one object at a time and returns null once a step is missing or is not an
// object; it creates nothing. For "offers/lastActivate" the first pass ends at 6 and sets start to
// 7, the second ends at 19 and sets start to 20, which is past the size and ends the loop. The
// kind of the final node is not checked, so callers test is_array or is_object themselves.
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

// Text becomes "" and not a default name. RepairRecordValues and RepairMapPosition recognise the
// empty text in the leaves they share with kLeaves and let it stand.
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
    // Null would read as 0, false or the empty text: stored so, and said.
    if (value.is_null()) {
        engine::Log::Error("save: " + where + " holds null, not " + std::string(KindName(rule.kind)) + "; set to " +
                           Zero(rule.kind).dump());
        value = Zero(rule.kind);
        return true;
    }
    const bool typeOk = rule.kind == Kind::Bool   ? value.is_boolean()
                        : rule.kind == Kind::Text ? value.is_string()
                                                  : value.is_number();
    if (!typeOk) {
        engine::Log::Error("save: " + where + " holds " + value.type_name() + ", not " + KindName(rule.kind) +
                           "; reset to " + Zero(rule.kind).dump());
        value = Zero(rule.kind);
        return true;
    }
    // Bool and Text have no range, so the right type is all they need.
    if (rule.kind != Kind::Int && rule.kind != Kind::Number) return false;
    // d keeps the stored number for the log line, because value is overwritten before that line is
    // written. A starsCount of -3 fails the lower bound of 0 and goes on to the correction, while
    // exactly 0 is left alone.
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

// Keys the entry lacks are skipped, and the node text of the rows is not used. Each true from
// RepairLeaf adds 1 to the count.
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
    // The maximum is settled first, because the count may be copied from it. An energy node
    // holding just {"energyCount": "x"} gets energyMaxCount 5, then energyCount 5, and the
    // function returns 2.
    auto max = node.find(maxKey);
    if (max == node.end() || !max->is_number()) {
        engine::Log::Error(std::string("save: /") + where + "/" + maxKey + " is " +
                           (max == node.end() ? std::string("missing") : std::string("a ") + max->type_name()) +
                           ", not a whole number; set to " + std::to_string(fallback));
        node[maxKey] = fallback;
        ++mended;
    }
    auto count = node.find(countKey);
    // A missing count stays missing. Null is not a number, so it is filled up to the maximum like
    // any other wrong type.
    if (count != node.end() && !count->is_number()) {
        engine::Log::Error(std::string("save: /") + where + "/" + countKey + " is " +
                           (count->is_null() ? std::string("null") : std::string("a ") + count->type_name()) +
                           ", not a whole number; set to the maximum " + node[maxKey].dump());
        *count = node[maxKey];
        ++mended;
    }
    return mended;
}

// The stored text of a value for a log line, cut short.
std::string Shown(const engine::Json& v) {
    // The replace handler matters: by default dump throws on text that is not valid UTF-8, and
    // then the log line would end the repair. The indent of -1 keeps the value on one line.
    std::string t = v.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    return t.size() > 40 ? t.substr(0, 40) + "..." : t;
}

// A stored member name (`isName` says which texts are); anything else becomes `fallback` with
// one line.
bool RepairName(engine::Json& value, bool (*isName)(std::string_view), const std::string& fallback, const char* what,
                const std::string& where) {
    // The is_string test guards get_ref, which throws on other types. Null, numbers and objects
    // therefore fall through to the fallback, as unknown names do.
    if (value.is_string() && isName(value.get_ref<const std::string&>())) return false;
    engine::Log::Error("save: " + where + ": " + Shown(value) + " is not " + what + "; using \"" + fallback + "\"");
    value = fallback;
    return true;
}

// Only whether the name parses matters, so the parsed value is thrown away. This and the two
// functions below have the signature that RepairName takes as a function pointer.
bool IsLevelStateName(std::string_view name) {
    Utils::LevelState v{};
    return Utils::TryParse(name, v);
}
bool IsStarStateName(std::string_view name) {
    Utils::StarState v{};
    return Utils::TryParse(name, v);
}
bool IsChestStateName(std::string_view name) {
    ChestRewardLogicEnums::ChestState v{};
    return ChestRewardLogicEnums::ChestStateNames.TryParse(name, v);
}

// A key the entry lacks reads as its default and is left out, as the game writes entries it
// only touched in part.
int RepairLevelEntry(engine::Json& entry, const std::string& where, bool& stateLost) {
    if (!entry.is_object()) {
        engine::Log::Error("save: " + where + ": " + Shown(entry) + " is not a level entry; using a locked level");
        entry = UserDataManager::NewLevelEntry();
        // The flag is set here and never cleared, so one variable can be passed through a whole
        // list and tells at the end whether a state was lost. Mended stars or keys do not set it.
        stateLost = true;
        return 1;
    }
    int mended = 0;
    const std::string notCollect = Utils::ToString(Utils::StarState::NotCollect);
    if (auto state = entry.find("state");
        state != entry.end() && RepairName(*state, IsLevelStateName, Utils::ToString(Utils::LevelState::Lock),
                                           "a level state", where + "/state")) {
        stateLost = true;
        ++mended;
    }
    if (auto stars = entry.find("starState"); stars != entry.end()) {
        if (!stars->is_array() || stars->size() != 3) {
            engine::Log::Error("save: " + where + "/starState: " + Shown(*stars) +
                               " is not a list of three star states; missing ones read \"" + notCollect + "\"");
            // Readable elements keep their places: a list of two keeps both and gains one, a list
            // of four loses its last, and a value that is no list gives three times notCollect.
            // The loop further down then checks the names that were kept.
            engine::Json fixed = engine::Json::array();
            for (std::size_t i = 0; i < 3; ++i)
                fixed.push_back(stars->is_array() && i < stars->size() ? (*stars)[i] : engine::Json(notCollect));
            *stars = std::move(fixed);
            ++mended;
        }
        for (std::size_t i = 0; i < stars->size(); ++i)
            mended += RepairName((*stars)[i], IsStarStateName, notCollect, "a star state",
                                 where + "/starState/" + std::to_string(i));
    }
    if (auto keys = entry.find("keyState"); keys != entry.end()) {
        if (!keys->is_object()) {
            engine::Log::Error("save: " + where + "/keyState: " + Shown(*keys) + " is not an object of keys; emptied");
            *keys = engine::Json::object();
            return mended + 1;
        }
        for (auto& [id, keyState] : keys->items())
            mended += RepairName(keyState, IsStarStateName, notCollect, "a star state", where + "/keyState/" + id);
    }
    return mended;
}

// Elements of a list that must all be of one kind; the others are dropped, each said.
template <class Keep>
int DropElements(engine::Json& list, const std::string& where, const char* what, Keep keep) {
    int mended = 0;
    // Running from the back means erase(i) moves only elements already checked, and the logged
    // positions are those of the stored list. If numbers are kept, [3, "x", 7, null] loses place
    // 3, then place 1, and ends as [3, 7].
    for (std::size_t i = list.size(); i-- > 0;) {
        if (keep(list[i])) continue;
        engine::Log::Error("save: " + where + "/" + std::to_string(i) + ": " + Shown(list[i]) + " is not " + what +
                           "; dropped");
        list.erase(i);
        ++mended;
    }
    return mended;
}

} // namespace

// Covers the lists and stored names that the rows of kLeaves cannot describe. levelStatesLost is
// reset here and comes back true when at least one level's state had to be replaced; the returned
// count alone cannot tell that from a mended star.
int UserDataManager::RepairRecordValues(bool& levelStatesLost) {
    int mended = 0;
    levelStatesLost = false;
    if (engine::Json* levels = NodeAt(UserData, "levelData/levels"); levels && levels->is_array())
        for (std::size_t i = 0; i < levels->size(); ++i)
            mended += RepairLevelEntry((*levels)[i], "/levelData/levels/" + std::to_string(i), levelStatesLost);
    if (engine::Json* chests = NodeAt(UserData, "chestReward"); chests && chests->is_array()) {
        for (std::size_t i = 0; i < chests->size(); ++i) {
            engine::Json& chest = (*chests)[i];
            const std::string where = "/chestReward/" + std::to_string(i);
            if (!chest.is_object()) {
                engine::Log::Error("save: " + where + ": " + Shown(chest) + " is not a chest entry; using \"" +
                                   ChestRewardLogicEnums::ChestStateNames.Name(ChestState::Lock) + "\"");
                chest = {{"state", ChestRewardLogicEnums::ChestStateNames.Name(ChestState::Lock)}};
                ++mended;
                continue;
            }
            // operator[] adds a null "state" to a chest that has none, and RepairName turns that
            // into Lock. So a chest always ends up with a state, while a level entry may go
            // without one.
            mended += RepairName(chest["state"], IsChestStateName,
                                 ChestRewardLogicEnums::ChestStateNames.Name(ChestState::Lock), "a chest state",
                                 where + "/state");
        }
    }
    if (engine::Json* stages = NodeAt(UserData, "tutorialData/completeStages"); stages && stages->is_array())
        mended += DropElements(*stages, "/tutorialData/completeStages", "a stage number", [](const engine::Json& v) {
            // is_number_integer turns away 3.0 as well as texts, and it has to come first because
            // get throws on a value that is not a number. The upper limit is the one kLeaves sets
            // for tutorialStage.
            return v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= 100000;
        });
    // Names of the offer and the daily quest; an empty text was a value of the wrong type,
    // already said above.
    auto repairNamed = [&](engine::Json* node, const char* key, bool (*isName)(std::string_view),
                           const std::string& fallback, const char* what, const std::string& where) {
        // A missing node, a missing key and an empty text are all passed over. mended is captured
        // by reference, so each repair adds to the total of the whole function.
        if (!node || !node->is_object()) return;
        auto it = node->find(key);
        if (it == node->end() || (it->is_string() && it->get_ref<const std::string&>().empty())) return;
        mended += RepairName(*it, isName, fallback, what, where + "/" + key);
    };
    using Quest = DailyQuestManagerEnums;
    // The unary plus turns a lambda without captures into the plain function pointer the parameter
    // asks for. An unknown offer becomes None, not the NoAds that a fresh record from
    // InitActionUserData starts with.
    repairNamed(
        NodeAt(UserData, "offers/lastActivate"), "lastOfferId",
        +[](std::string_view n) {
            OfferType v{};
            return OfferTypeEnums::OfferTypeNames.TryParse(n, v);
        },
        OfferTypeEnums::OfferTypeNames.Name(OfferType::None), "an offer", "/offers/lastActivate");
    const auto isQuestState = +[](std::string_view n) {
        Quest::UIState v{};
        return Quest::UIStateNames.TryParse(n, v);
    };
    const std::string firstQuestState = Quest::UIStateNames.Name(Quest::UIState::Available);
    // Only an object is looked into, so a null here stays null and is not counted as damage.
    if (engine::Json* quest = NodeAt(UserData, "dailyQuestSystem/activeChalenge"); quest && quest->is_object()) {
        const std::string where = "/dailyQuestSystem/activeChalenge";
        repairNamed(
            quest, "rewardLevel",
            +[](std::string_view n) {
                Quest::RewardLevel v{};
                return Quest::RewardLevelNames.TryParse(n, v);
            },
            Quest::RewardLevelNames.Name(Quest::RewardLevel::LowReward), "a reward level", where);
        // Gifts are bare state names in an array, so they go straight to RepairName. The exemption
        // that repairNamed makes for an empty text does not cover them.
        if (auto gifts = quest->find("gifts"); gifts != quest->end() && gifts->is_array())
            for (std::size_t i = 0; i < gifts->size(); ++i)
                mended += RepairName((*gifts)[i], isQuestState, firstQuestState, "a quest state",
                                     where + "/gifts/" + std::to_string(i));
        if (auto tasks = quest->find("task"); tasks != quest->end() && tasks->is_array())
            for (std::size_t i = 0; i < tasks->size(); ++i) {
                const std::string at = where + "/task/" + std::to_string(i);
                // A task that is not an object is left as it is, because repairNamed returns at
                // once for it.
                repairNamed(
                    &(*tasks)[i], "type",
                    +[](std::string_view n) {
                        Quest::TaskType v{};
                        return Quest::TaskTypeNames.TryParse(n, v);
                    },
                    Quest::TaskTypeNames.Name(Quest::TaskType::CompleteLevel), "a quest task", at);
                repairNamed(&(*tasks)[i], "state", isQuestState, firstQuestState, "a quest state", at);
            }
    }
    const auto isText = [](const engine::Json& v) { return v.is_string(); };
    for (const char* list : {"diaryData/openPages", "diaryData/checkNewPages"})
        if (engine::Json* pages = NodeAt(UserData, list); pages && pages->is_array())
            mended += DropElements(*pages, std::string("/") + list, "a page id", isText);
    if (engine::Json* tabs = NodeAt(UserData, "diaryData/lastActivePageOnTabs"); tabs && tabs->is_object()) {
        // erase returns the iterator after the removed member, so the loop steps forward itself
        // only when it keeps one. The key is logged before the erase, while the iterator is still
        // valid.
        for (auto it = tabs->begin(); it != tabs->end();) {
            if (it->is_string()) {
                ++it;
                continue;
            }
            engine::Log::Error("save: /diaryData/lastActivePageOnTabs/" + it.key() + ": " + Shown(*it) +
                               " is not a page id; dropped");
            it = tabs->erase(it);
            ++mended;
        }
    }
    return mended;
}

// The position is settled before the world, because an unknown world name is replaced by the world
// of that position. The level to start is checked last and is cleared, not guessed, when it does
// not fit the map.
int UserDataManager::RepairMapPosition() {
    engine::Json* sel = NodeAt(UserData, "selectorsData");
    if (!sel || !sel->is_object()) return 0;
    int mended = 0;
    engine::Json& position = (*sel)["activeSelBtnObj"];
    // A position that is not a number counts as 0, which is in range, so it does not trigger the
    // search below.
    const std::int64_t stored = position.is_number() ? SaveJson::Int(position) : 0;
    if (stored < 0 || stored > WorldTables::kMaxButtonIndex) {
        // Past the map there is nothing to stand on: the first level left to play is where the
        // player goes on.
        int target = 0;
        // Buttons without a level, such as those of chests, give a value below 1 and are skipped.
        // If the levels on buttons 1 to 8 are Complete and button 9 has a level that is not,
        // target becomes 9. If there is no such level, target keeps 0.
        for (int button = 1; button <= WorldTables::kMaxButtonIndex; ++button) {
            const int level = WorldTables::LevelByButton(button);
            if (level < 1 || GetLevelState(level) == Utils::LevelState::Complete) continue;
            target = button;
            break;
        }
        engine::Log::Error("save: /selectorsData/activeSelBtnObj: " + Shown(position) + " is outside the map's 0 .. " +
                           std::to_string(WorldTables::kMaxButtonIndex) + " buttons; set to " + std::to_string(target) +
                           ", the first level left to play");
        position = target;
        (*sel)["activeSelector"] = WorldTables::SelectorsNames.Name(WorldTables::StaticGetSelectorByBtnIndex(target));
        ++mended;
    }
    engine::Json& world = (*sel)["activeSelector"];
    WorldTables::Selectors parsed{};
    // An empty text passes, since RepairLeafValues puts one in place of a value of the wrong type.
    // Only a name that is present and unknown is replaced.
    if (world.is_string() && !world.get_ref<const std::string&>().empty() &&
        !WorldTables::SelectorsNames.TryParse(world.get_ref<const std::string&>(), parsed)) {
        const std::string name =
            WorldTables::SelectorsNames.Name(WorldTables::StaticGetSelectorByBtnIndex(SaveJson::Int32(position)));
        engine::Log::Error("save: /selectorsData/activeSelector: " + Shown(world) + " is not a world; using \"" + name +
                           "\", the world of the map position");
        world = name;
        ++mended;
    }
    auto current = sel->find("currentLevel");
    if (current != sel->end() && !current->is_null()) {
        // level and button point into *current, so they must not be used once it is set to null
        // below. The text in why is complete before that happens.
        const engine::Json* level = engine::json::Find(*current, "passthroughIndex");
        const engine::Json* button = engine::json::Find(*current, "selBtnIndex");
        const auto inRange = [](const engine::Json* v, int lo, int hi) {
            return v && v->is_number_integer() && v->get<std::int64_t>() >= lo && v->get<std::int64_t>() <= hi;
        };
        std::string why;
        // The tests go from the outside in and stop at the first failure, so the log gives one
        // cause. Levels count from 1 here while buttons count from 0, hence the different lower
        // bounds.
        if (!current->is_object()) why = Shown(*current) + " is not a level to start";
        else if (!inRange(level, 1, WorldTables::kMaxLevelIndex))
            why = "\"passthroughIndex\" " + (level ? Shown(*level) : std::string("missing")) + " names no level";
        else if (!inRange(button, 0, WorldTables::kMaxButtonIndex))
            why = "\"selBtnIndex\" " + (button ? Shown(*button) : std::string("missing")) + " names no map button";
        if (!why.empty()) {
            engine::Log::Error("save: /selectorsData/currentLevel: " + why + "; cleared");
            *current = nullptr;
            ++mended;
        }
    }
    return mended;
}

// Works through the rows of kLeaves, then the two gauges, then the two arrays of records. A gauge
// value that is a number meets its range in the first step, so an energyCount of -4 is handled
// there, and RepairGauge is left with wrong types and a missing maximum.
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
        // Without this exit RepairLeaf would turn a lifeCount of null into 0, and RepairGauge, now
        // seeing a number, would not fill it up to the maximum.
        if (gauge && !it->is_number()) continue;
        mended += RepairLeaf(*it, rule, std::string("/") + rule.node + "/" + rule.key);
    }
    if (engine::Json* energy = NodeAt(UserData, "energy"); energy && energy->is_object())
        mended += RepairGauge(*energy, "energyCount", "energyMaxCount", 5, "energy");
    if (engine::Json* life = NodeAt(UserData, "life"); life && life->is_object())
        mended += RepairGauge(*life, "lifeCount", "lifeMaxCount", 3, "life");

    if (engine::Json* timers = NodeAt(UserData, "realTimer"); timers && timers->is_array()) {
        // Goes from the back because entries may be erased on the way, as in DropElements.
        for (std::size_t i = timers->size(); i-- > 0;) {
            engine::Json& entry = (*timers)[i];
            const std::string where = "/realTimer/" + std::to_string(i);
            // An entry without a text name can never be found again; it only hides the real one.
            const engine::Json* name = engine::json::Find(entry, "name");
            if (!name || !name->is_string()) {
                engine::Log::Error("save: " + where + " has no text \"name\"; entry removed");
                // entry and name refer to the element that is removed here, so nothing after this
                // may touch them; the continue below is required.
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
                // The entry is emptied in place and not removed, so the ones after it keep their
                // index.
                entry = engine::Json::object();
                ++mended;
                continue;
            }
            mended += RepairFields(entry, std::begin(kShopFields), std::end(kShopFields), where);
        }
    }
    return mended;
}

// Accepts an object whose keys are level numbers or an array with some broken entries; any other
// kind gives an empty list. {"2": entry} becomes two new entries followed by the saved one. What
// is inside an entry is copied unchecked; looking into it is the work of RepairRecordValues.
engine::Json UserDataManager::SalvageLevels(const engine::Json& damaged) {
    engine::Json levels = engine::Json::array();
    // Fills the places up to index with null as a mark for a gap. Only objects are stored, so the
    // last loop cannot mistake a saved entry for a gap. A broken entry at the end of an array
    // leaves no gap and just shortens the list.
    auto put = [&](long long index, const engine::Json& entry) {
        // Only entries the map can show; a huge index would only make a huge list.
        if (index < 0 || index > WorldTables::kMaxLevelIndex || !entry.is_object()) return;
        while (static_cast<long long>(levels.size()) <= index) levels.push_back(nullptr);
        levels[static_cast<std::size_t>(index)] = entry;
    };
    if (damaged.is_object()) {
        for (const auto& [key, entry] : damaged.items()) {
            long long index = -1;
            // The key must be a number to its last character: "12" passes, while "12a" stops
            // from_chars early and is ignored.
            const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
            if (ec == std::errc() && end == key.data() + key.size()) put(index, entry);
        }
    } else if (damaged.is_array()) {
        for (std::size_t i = 0; i < damaged.size(); ++i) put(static_cast<long long>(i), damaged[i]);
    }
    // The gaps get the new player's entry, so the list reads like any other.
    for (auto& entry : levels)
        if (entry.is_null()) entry = NewLevelEntry();
    return levels;
}

// Works out from the rest of the save which levels must have been won. Take position 5 and an
// opened chest on button 11, where no level sits: reached is 11, the levels on buttons 1 to 10
// become Complete, and target starts at max(5, 11 + 1) = 12. The second walk over the buttons then
// finds the level to play, and the position is rewritten if it changed.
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
    // Both size limits are needed, since the saved list may be longer than the table of chest
    // buttons that is indexed below. A save without a chest list fails is_array and skips the
    // loop.
    for (std::size_t c = 0; chests.is_array() && c < chests.size() && c < WorldTables::chestButtons().size(); ++c) {
        const auto state = ChestRewardLogicEnums::ChestStateNames.Parse(SaveJson::Get(chests[c], "state"));
        // NeedOpen does not count, so a chest that still waits to be opened does not move reached.
        if (state != ChestState::Open && state != ChestState::Opened) continue;
        ++openChests;
        lastOpenChest = std::max(lastOpenChest, WorldTables::chestButtons()[c]);
        reached = std::max(reached, lastOpenChest);
    }
    int restored = 0;
    // The furthest button itself is left out: standing on a level does not show that it was won.
    for (int button = 1; button < reached; ++button) {
        const int level = WorldTables::LevelByButton(button);
        if (level < 1 || GetLevelState(level) == Utils::LevelState::Complete) continue;
        // Its stars stay as stored: a rebuilt entry's are "NotCollect" already, and a readable
        // star is the player's.
        SetLevelState(level, Utils::LevelState::Complete);
        ++restored;
    }
    // The first level not won is the one to play. The map stands past every open chest, and
    // never beyond that level.
    int target = std::max(position, lastOpenChest + 1);
    // Stops at the first level that is not Complete and opens it if it is Lock; restored counts
    // that too, so the result covers both loops. If all are Complete, target stays as computed
    // above. Without an open chest lastOpenChest + 1 is 1, so a position of 0 moves to button 1.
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
    // Position and world name are written together so that they agree; when the position does not
    // change, both stay as stored.
    if (target != position) {
        sel["activeSelBtnObj"] = target;
        sel["activeSelector"] = WorldTables::SelectorsNames.Name(WorldTables::StaticGetSelectorByBtnIndex(target));
    }
    // position is still the value from before the move, the one the levels were fitted to. The
    // line is written even when restored is 0.
    engine::Log::Error("save: /levelData/levels was rebuilt; " + std::to_string(restored) +
                       " level(s) set to agree with map button " + std::to_string(position) + " and " +
                       std::to_string(openChests) + " open chest(s)");
    return restored;
}
