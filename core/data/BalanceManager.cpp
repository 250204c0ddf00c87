/*
 * Loads the balance table from a JSON resource, repairs it against a list of shape rules and
 * serves its values through static getters. LoadBalance stores the repaired table in the static
 * `balance`; getters reach it through Node and Table, which copies in the built-in defaults while
 * nothing is loaded. A lookup that misses gives a harmless value such as 0, an empty object or a
 * default row. Some values come from a remote or flag source set at run time, with fallbacks
 * behind it. Returned references and pointers can point into `balance`, so they must not be kept
 * across another LoadBalance.
 */
#include "core/data/BalanceManager.hpp"

#include "core/startup/ManagerRule.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/save/SaveEnums.hpp"
#include "core/save/UserDataManager.hpp"
#include "engine/Entity.hpp"
#include "engine/JsonRead.hpp"
#include "engine/Log.hpp"

#include <cctype>
#include <set>
#include <sstream>

namespace {

// The fallback table: every key a getter reads, with the shipped values. Only used for a key
// the data file lacks or holds with the wrong type, so the game stays playable on a bad table.
const char* kDefaultBalanceText = R"([{
  "revision": "default",
  "energy": {"recoveryTime": 900, "fullTankCost": 120},
  "life": {"lifeRecoveryTime": 1200, "lifePackCost": 90},
  "respawn": {"respawnCost": 40, "respawnTimer": 7, "respawnFreeLimit": 2},
  "alienShop": {
    "redAlien": [{"recoveryTime": 1800, "coinPrice": 150, "packAmount": 3, "levelUnlock": 3, "initAmount": 2},
                 {"recoveryTime": 1800, "coinPrice": 150, "packAmount": 3, "levelUnlock": 3, "initAmount": 2}],
    "turquoiseAlien": [{"recoveryTime": 2400, "coinPrice": 180, "packAmount": 3, "levelUnlock": 7, "initAmount": 2},
                       {"recoveryTime": 2400, "coinPrice": 180, "packAmount": 3, "levelUnlock": 7, "initAmount": 2}],
    "greenAlien": [{"recoveryTime": 3000, "coinPrice": 200, "packAmount": 3, "levelUnlock": 11, "initAmount": 2},
                   {"recoveryTime": 3000, "coinPrice": 200, "packAmount": 3, "levelUnlock": 11, "initAmount": 2}],
    "whiteAlien": [{"recoveryTime": 3600, "coinPrice": 250, "packAmount": 2, "levelUnlock": 15, "initAmount": 1},
                   {"recoveryTime": 3600, "coinPrice": 250, "packAmount": 2, "levelUnlock": 15, "initAmount": 1}]
  },
  "packItem": {"unlimEnergy_1h": {"actionTime": 3600}, "unlimEnergy_3h": {"actionTime": 10800}},
  "bank": [{"id": "freepack", "coinsAmount": 25, "itemPacksId": []}],
  "chestCost": [{"stars": 6, "keys": 1}, {"stars": 15, "keys": 2}, {"stars": 27, "keys": 3}, {"stars": 39, "keys": 4},
                {"stars": 51, "keys": 5}, {"stars": 63, "keys": 6}, {"stars": 75, "keys": 7}, {"stars": 90, "keys": 8},
                {"stars": 105, "keys": 9}, {"stars": 120, "keys": 10}, {"stars": 140, "keys": 11}],
  "chestReward": [{"Coin": 50}, {"Coin": 60}, {"Coin": 70}, {"Coin": 80}, {"Coin": 90}, {"Coin": 100},
                  {"Coin": 110}, {"Coin": 120}, {"Coin": 130}, {"Coin": 140}, {"Coin": 150}],
  "dailyQyestReward": {"LowReward": [{"Coin": 20}, {"Coin": 30}, {"Coin": 40}],
                       "MidleReward": [{"Coin": 30}, {"Coin": 45}, {"Coin": 60}],
                       "HighReward": [{"Coin": 40}, {"Coin": 60}, {"Coin": 80}]},
  "characterDailyGift": {"coinGiftMaxCount": 5, "lifeGiftMaxCount": 1},
  "offers": {"lastCallDuration": 3600, "offerStartLevel": 6, "offerDelay": 86400,
             "offerDuration": {"StarterPack": 172800, "NoAds": 172800}},
  "ads": {"oneEnergy": 600, "redAlienCharge": 900, "turquoiseAlienCharge": 900, "greenAlienCharge": 900,
          "whiteAlienCharge": 900, "coinsX2": 300, "respawn": 0, "bankFreeCoins": 1800,
          "gameCompleteInterstitial": 0, "dailyReward": 0},
  "rateUs": {"checkNotification": 5},
  "levelAlienAdvisor": ["yellowAlien"]
}])";

// Aliens whose shop array must exist. yellowAlien is not among them, so GetAlienShopBalance finds
// a row for it only if the data file has one, and otherwise returns the built-in red row.
const std::vector<std::string> kAliens = {"redAlien", "turquoiseAlien", "greenAlien", "whiteAlien"};
const std::vector<std::string> kAlienShopKeys = {"recoveryTime", "coinPrice", "packAmount", "levelUnlock",
                                                 "initAmount"};
// Placement names as GetFreeSpinTimerBalance receives them; each becomes a required number of
// seconds, filled from the built-in table when the file lacks it.
const std::vector<std::string> kAdsKeys = {
    "oneEnergy", "redAlienCharge", "turquoiseAlienCharge", "greenAlienCharge",         "whiteAlienCharge",
    "coinsX2",   "respawn",        "bankFreeCoins",        "gameCompleteInterstitial", "dailyReward"};
const std::vector<std::string> kRewardLevels = {"LowReward", "MidleReward", "HighReward"};

enum class Kind { Number, String, Array, Object, Bool };

// Ranges of the numbers: no wait of the game lasts a year, no price, amount or count reaches
// these caps; past them a value is damage, and a negative one would pay the player or never end.
constexpr double kMaxSeconds = 366.0 * 24 * 3600;
// This cap and the next lie far below the limit of int, so reading a clamped value with get<int>()
// cannot overflow.
constexpr double kMaxPrice = 1e6;
constexpr double kMaxCount = 1e5;

// One rule of the table's shape. Path segments: a key, "*" (every key of an object) or "#"
// (every element of an array). A required value that is missing or mistyped is replaced by the
// default table's value at the same path (or `fallback` under a wildcard); an optional value of
// the wrong type is removed. A number outside lo..hi is clamped; a whole one loses its fraction.
struct Rule {
    std::string path;
    Kind kind;
    bool optional = false;
    // Null means "the empty value of the kind", but only for a rule that ends in a key. A rule
    // that ends in "#" writes this value straight into the array, so it has to give a real one.
    engine::Json fallback = nullptr;
    // The lower bound is always 0. Leaving this at 0 turns the range check off, which is how the
    // rules made by `req` and `opt` work.
    double hi = 0;
    bool whole = false;
};

// A parent's rule stands before those of its children, because Apply never creates a missing
// parent: a child rule that ran first would find nothing to check. With the parent first, a table
// without "life" gets the whole default object, and the two rules below it then find 1200 and 90
// in place.
std::vector<Rule> BuildRules() {
    std::vector<Rule> r;
    auto req = [&](std::string path, Kind k, engine::Json fb = nullptr) {
        r.push_back({std::move(path), k, false, std::move(fb)});
    };
    // Numbers: seconds may hold a fraction; prices, amounts and counts are whole.
    auto secs = [&](std::string path, engine::Json fb = nullptr) {
        r.push_back({std::move(path), Kind::Number, false, std::move(fb), kMaxSeconds, false});
    };
    auto whole = [&](std::string path, double hi, engine::Json fb = nullptr, bool optional = false) {
        r.push_back({std::move(path), Kind::Number, optional, std::move(fb), hi, true});
    };
    auto opt = [&](std::string path, Kind k) { r.push_back({std::move(path), k, true, nullptr}); };
    // A file without a revision ends up with "default", not "0": the built-in table is asked first
    // and has that text. The fallback counts only if the built-in table has none.
    req("revision", Kind::String, "0");
    req("energy", Kind::Object);
    secs("energy/recoveryTime");
    whole("energy/fullTankCost", kMaxPrice);
    req("life", Kind::Object);
    secs("life/lifeRecoveryTime");
    whole("life/lifePackCost", kMaxPrice);
    req("respawn", Kind::Object);
    whole("respawn/respawnCost", kMaxPrice);
    secs("respawn/respawnTimer");
    whole("respawn/respawnFreeLimit", kMaxCount);
    req("alienShop", Kind::Object);
    for (const auto& a : kAliens) req("alienShop/" + a, Kind::Array);
    // The "*" also covers aliens that are not in kAliens. The fallback applies where the built-in
    // table has no such row: a missing coinPrice in redAlien row 1 becomes 150, but in row 2 it
    // becomes 0, since the built-in array has only rows 0 and 1.
    secs("alienShop/*/#/recoveryTime", 0);
    whole("alienShop/*/#/coinPrice", kMaxPrice, 0);
    for (const char* k : {"packAmount", "levelUnlock", "initAmount"})
        whole("alienShop/*/#/" + std::string(k), kMaxCount, 0);
    req("packItem", Kind::Object);
    secs("packItem/*/actionTime", 0);
    req("bank", Kind::Array);
    req("bank/#/id", Kind::String, "");
    whole("bank/#/coinsAmount", kMaxPrice, 0);
    req("bank/#/itemPacksId", Kind::Array, engine::Json::array());
    req("bank/#/itemPacksId/#", Kind::String, "");
    // Optional flags: an absent one stays absent, and one that is not a boolean is removed instead
    // of being guessed.
    opt("bank/#/mostBobular", Kind::Bool);
    opt("bank/#/noAds", Kind::Bool);
    req("chestCost", Kind::Array);
    whole("chestCost/#/stars", kMaxCount, 0);
    whole("chestCost/#/keys", kMaxCount, 0);
    req("chestReward", Kind::Array);
    // A reward entry names only the items it gives, so these keys are optional. Were they
    // required, every entry would be filled up with items it does not grant.
    for (const auto& d : BalanceManager::kDropItemNames) whole("chestReward/#/" + d, kMaxPrice, nullptr, true);
    req("dailyQyestReward", Kind::Object);
    for (const auto& l : kRewardLevels) req("dailyQyestReward/" + l, Kind::Array);
    for (const auto& d : BalanceManager::kDropItemNames) whole("dailyQyestReward/*/#/" + d, kMaxPrice, nullptr, true);
    req("characterDailyGift", Kind::Object);
    whole("characterDailyGift/coinGiftMaxCount", kMaxCount);
    whole("characterDailyGift/lifeGiftMaxCount", kMaxCount);
    req("offers", Kind::Object);
    secs("offers/lastCallDuration");
    whole("offers/offerStartLevel", kMaxCount);
    secs("offers/offerDelay");
    req("offers/offerDuration", Kind::Object);
    secs("offers/offerDuration/StarterPack");
    secs("offers/offerDuration/NoAds");
    req("ads", Kind::Object);
    for (const auto& k : kAdsKeys) secs("ads/" + k);
    req("rateUs", Kind::Object);
    whole("rateUs/checkNotification", kMaxCount);
    req("levelAlienAdvisor", Kind::Array);
    // Ends in "#", so a wrong element gets this fallback directly, without a look at the built-in
    // table.
    req("levelAlienAdvisor/#", Kind::String, "yellowAlien");
    return r;
}

bool HasKind(const engine::Json& v, Kind k) {
    switch (k) {
        case Kind::Number: return v.is_number();
        case Kind::String: return v.is_string();
        case Kind::Array: return v.is_array();
        case Kind::Object: return v.is_object();
        case Kind::Bool: return v.is_boolean();
    }
    return false;
}

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Number: return "a number";
        case Kind::String: return "a text";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
        case Kind::Bool: return "true or false";
    }
    return "?";
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> out;
    std::stringstream ss(path);
    std::string seg;
    while (std::getline(ss, seg, '/')) out.push_back(seg);
    return out;
}

// Walks the built-in table along a path whose wildcards are already replaced by real keys and
// indexes. "chestCost/3/stars" leads to 39, while "chestCost/11/stars" gives null because the
// array ends at index 10. The pointer refers to the static table and must not be freed.
const engine::Json* DefaultAt(const std::string& concretePath) {
    const engine::Json* node = &BalanceManager::DefaultBalance();
    for (const auto& seg : Split(concretePath)) {
        if (node->is_object() && node->contains(seg)) node = &(*node)[seg];
        else if (node->is_array() && !seg.empty() && std::isdigit(static_cast<unsigned char>(seg[0])) &&
                 std::stoul(seg) < node->size())
            node = &(*node)[std::stoul(seg)];
        else return nullptr;
    }
    return node;
}

// A number of the right kind checked against its rule's range; true when it was changed.
bool KeepInRange(engine::Json& v, const std::string& path, const Rule& rule, engine::json::FileValues& said) {
    // Both callers have checked the kind with HasKind first, so a ranged value is known to be a
    // number here.
    if (rule.kind != Kind::Number || rule.hi <= 0) return false;
    engine::Json fixed;
    if (rule.whole) fixed = said.Int(&v, path, 0, static_cast<std::int64_t>(rule.hi), 0);
    else fixed = said.Number(&v, path, 0.0, rule.hi, 0.0);
    // Returning before the assignment keeps a value that was already in range out of the count of
    // replacements.
    if (fixed == v) return false;
    v = std::move(fixed);
    return true;
}

// Applies one rule below `node`; `segs[i..]` is what is left of its path.
void Apply(engine::Json& node, const std::vector<std::string>& segs, std::size_t i, const std::string& at,
           const Rule& rule, int& replaced, std::vector<std::string>* paths, engine::json::FileValues& said) {
    const std::string& seg = segs[i];
    const bool last = i + 1 == segs.size();
    // Goes one level deeper, and does nothing at the last segment. A path that ends in "*" would
    // therefore check nothing; the last "#" is handled in the array loop itself.
    auto visit = [&](engine::Json& child, const std::string& childPath) {
        if (!last) Apply(child, segs, i + 1, childPath, rule, replaced, paths, said);
    };
    if (seg == "*" || seg == "#") {
        if (seg == "*" && node.is_object()) {
            // The recursion changes only what lies inside each child, never the keys of this
            // object, so the iterator stays valid.
            for (auto it = node.begin(); it != node.end(); ++it) visit(it.value(), at + it.key() + "/");
        } else if (seg == "#" && node.is_array()) {
            for (std::size_t k = 0; k < node.size();) {
                const std::string childPath = at + std::to_string(k);
                if (last) {
                    if (paths) paths->push_back(childPath);
                    if (!HasKind(node[k], rule.kind)) {
                        said.Say(childPath, engine::json::Shown(node[k]) + " is not " + KindName(rule.kind) + "; " +
                                                rule.fallback.dump() + " used");
                        // Overwritten in place and not removed, because the position has a
                        // meaning: GetAlienAdviserForLevel reads levelAlienAdvisor by index, and a
                        // removed element would shift the adviser of every later level.
                        node[k] = rule.fallback;
                        ++replaced;
                    } else if (KeepInRange(node[k], childPath, rule, said)) {
                        ++replaced;
                    }
                } else {
                    visit(node[k], childPath + "/");
                }
                ++k;
            }
        }
        return;
    }
    if (!node.is_object()) return;
    const std::string childPath = at + seg;
    if (!last) {
        auto it = node.find(seg);
        // A missing parent is left missing; its own rule, which ran earlier, is the one that fills
        // it in.
        if (it != node.end()) visit(*it, childPath + "/");
        return;
    }
    // Recorded whether the key is present or not, so the list describes what the table must hold.
    // Optional keys are left out.
    if (paths && !rule.optional) paths->push_back(childPath);
    auto it = node.find(seg);
    const bool present = it != node.end();
    if (present && HasKind(*it, rule.kind)) {
        if (KeepInRange(*it, childPath, rule, said)) ++replaced;
        return;
    }
    if (rule.optional) {
        if (present) {
            // The message has to be built before the erase, which destroys the value it shows and
            // invalidates `it`.
            said.Say(childPath, engine::json::Shown(*it) + " is not " + KindName(rule.kind) + "; dropped");
            node.erase(seg);
            ++replaced;
        }
        return;
    }
    // Three sources in order: the built-in value at the same path if it has the right kind, then
    // the rule's fallback, then an empty value of that kind. For a missing "stars", chestCost
    // entry 3 gets 39 from the first, and entry 11 gets 0 from the second.
    const engine::Json* def = DefaultAt(childPath);
    engine::Json value = def && HasKind(*def, rule.kind) ? *def : rule.fallback;
    if (value.is_null())
        value = rule.kind == Kind::Object   ? engine::Json::object()
                : rule.kind == Kind::Array  ? engine::Json::array()
                : rule.kind == Kind::String ? engine::Json("")
                : rule.kind == Kind::Bool   ? engine::Json(false)
                                            : engine::Json(0);
    said.Say(childPath,
             (present ? engine::json::Shown(*it) + " is not " + KindName(rule.kind) : std::string("missing")) + "; " +
                 value.dump() + " used");
    node[seg] = std::move(value);
    ++replaced;
}

// Repairs the table in place and returns how many values were changed; `paths` may be null. An
// empty object counts 15 replacements, one for each required top-level node, because every node is
// copied whole and its children then pass.
int Sanitize(engine::Json& table, std::vector<std::string>* paths) {
    int replaced = 0;
    // Key paths are collected from a copy of a good table, which says nothing.
    engine::json::FileValues said(BalanceManager::kResourcePath);
    // Anything but an object is thrown away here and rebuilt from the defaults by the rules below;
    // the swap itself is not counted.
    if (!table.is_object()) table = engine::Json::object();
    static const std::vector<Rule> rules = BuildRules();
    for (const auto& rule : rules) Apply(table, Split(rule.path), 0, "", rule, replaced, paths, said);
    return replaced;
}

// Lookups of ids that come from outside the table (a pack id, an offer or placement name)
// report a miss once per id rather than once per frame.
void WarnOnce(const std::string& what) {
    static std::set<std::string> told;
    // The whole message is the key, so insert() reports true only the first time a given text
    // turns up.
    if (told.insert(what).second) engine::Log::Warning("Balance: " + what);
}

// One static object, so that getters returning a reference have something that outlives the call
// when a lookup misses.
const engine::Json& EmptyObject() {
    static const engine::Json empty = engine::Json::object();
    return empty;
}

float Number(const engine::Json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_number() ? it->get<float>() : 0.f;
}

// A missing or non-numeric value reads as 0, so a caller cannot tell it from a real 0. A fraction
// would be cut off, but Sanitize has already made prices and counts whole.
int Int(const engine::Json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_number() ? it->get<int>() : 0;
}

// Held in a function-local static, so it exists as soon as anyone asks for it, even while other
// globals are still being set up.
BalanceManager::RemoteIntSource& RemoteSlot() {
    static BalanceManager::RemoteIntSource source;
    return source;
}

BalanceManager::FlagSource& InitInterstitialSlot() {
    static BalanceManager::FlagSource source;
    return source;
}

// Before the first load the defaults stand in, so early readers never see an empty node.
const engine::Json& Table() {
    // This copies the defaults into `balance` itself, so later readers find them there until
    // LoadBalance replaces them. balanceRevision is not touched on this path.
    if (BalanceManager::balance.empty()) BalanceManager::balance = BalanceManager::DefaultBalance();
    return BalanceManager::balance;
}

// A top-level node; an empty object when a hand-set table lacks it.
const engine::Json& Node(const char* key) {
    const engine::Json& t = Table();
    auto it = t.find(key);
    return it != t.end() ? *it : EmptyObject();
}

} // namespace

const engine::Json& BalanceManager::DefaultBalance() {
    static const engine::Json table = [] {
        // The text has the same shape as the data file, an array whose first element is the table.
        // If parsing failed, the result would be an empty object and the repair would rest on the
        // rules' fallbacks alone.
        auto parsed = engine::ParseJson(kDefaultBalanceText);
        return parsed && parsed->is_array() ? (*parsed)[0] : engine::Json::object();
    }();
    return table;
}

int BalanceManager::SanitizeBalance(engine::Json& table) { return Sanitize(table, nullptr); }

std::vector<std::string> BalanceManager::RequiredKeyPaths() {
    // Works on a copy, so asking for the paths never alters the live table. The result holds real
    // keys and indexes, such as "alienShop/redAlien/0/coinPrice", in the order of the rules.
    engine::Json table = balance.empty() ? DefaultBalance() : balance;
    std::vector<std::string> paths;
    Sanitize(table, &paths);
    return paths;
}

void BalanceManager::OnCreate() {
    // When registration is refused, the component leaves before loading, so it does not replace
    // the table already in use.
    if (!RegisterManagerInstance(this, instance)) return;
    LoadBalance();
}

void BalanceManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

engine::Json BalanceManager::LoadBalanceDataTbl() {
    engine::Json table = engine::Json::object();
    if (auto text = ResourceManager::TryLoadTextAssetAsText(kResourcePath)) {
        std::string error;
        auto parsed = engine::ParseJson(*text, &error);
        if (!parsed)
            engine::Log::Error("Balance: " + kResourcePath + " is not JSON (" + error + "); using the built-in table");
        else if (!parsed->is_array() || parsed->empty() || !(*parsed)[0].is_object())
            engine::Log::Error("Balance: " + kResourcePath + " holds no table object; using the built-in table");
        else table = std::move((*parsed)[0]);
    } else {
        engine::Log::Error("Balance: " + kResourcePath + " is missing; using the built-in table");
    }
    // Reached after each of the failures logged above, and also for a file that holds just an
    // empty object, which logs nothing.
    if (table.empty()) {
        table = DefaultBalance();
        return table;
    }
    // Only gaps and bad values are filled: a file whose "energy" has just a recoveryTime of 600
    // keeps it and gets 120 as fullTankCost.
    SanitizeBalance(table);
    return table;
}

void BalanceManager::LoadBalance() {
    balance = LoadBalanceDataTbl();
    // Either path of the load leaves a text under "revision", so the "0" is a last resort. With
    // the built-in table the revision reads "default".
    balanceRevision = balance.value("revision", std::string("0"));
}

const engine::Json& BalanceManager::GetEnergyBalance() { return Node("energy"); }
const engine::Json& BalanceManager::GetRespawnBalance() { return Node("respawn"); }

int BalanceManager::GetRespawnFreeLimit() {
    // In no-ads mode the limit is fixed at 1 and the table's number, 2 by default, is not read.
    if (UserDataManager::GetNOAdsModeState()) return 1;
    return Int(GetRespawnBalance(), "respawnFreeLimit");
}

const engine::Json& BalanceManager::GetAlienShopBalance(Utils::AlienType alienType) {
    const std::string name = Utils::ToString(alienType);
    const engine::Json& shop = Node("alienShop");
    auto it = shop.find(name);
    if (it == shop.end() || !it->is_array() || it->empty()) {
        WarnOnce("no \"alienShop\" entry for " + name);
        return DefaultBalance()["alienShop"]["redAlien"][1];
    }
    // The level used when the save has no element for this alien. An element that lacks "upgrade"
    // gives 0 instead, through Int.
    int upgrade = 1;
    const engine::Json& save = UserDataManager::UserData;
    if (save.contains("alienShop") && save["alienShop"].is_array()) {
        // The save lists aliens by enum value while the balance table uses their names, so the
        // order of the enum's values must match the order in the save.
        const auto i = static_cast<std::size_t>(alienType);
        if (i < save["alienShop"].size()) upgrade = Int(save["alienShop"][i], "upgrade");
    }
    if (upgrade < 0 || static_cast<std::size_t>(upgrade) >= it->size()) {
        WarnOnce("\"alienShop\"." + name + " has no upgrade level " + std::to_string(upgrade) + "; using the last one");
        // With two rows, a saved level of 5 is read as row 1 and a level of -1 as row 0, so the
        // index below is always valid; the empty array was ruled out above.
        upgrade = upgrade < 0 ? 0 : static_cast<int>(it->size()) - 1;
    }
    return (*it)[static_cast<std::size_t>(upgrade)];
}

const engine::Json& BalanceManager::GetPackItemBalance(const std::string& packItemId) {
    const engine::Json& items = Node("packItem");
    auto it = items.find(packItemId);
    if (it == items.end()) {
        WarnOnce("no \"packItem\" named " + packItemId);
        return EmptyObject();
    }
    return *it;
}

const engine::Json& BalanceManager::GetBankBalance() { return Node("bank"); }

// Searches from the front, so of two entries with the same id the first wins. Null means the bank
// has no such product.
const engine::Json* BalanceManager::GetCurrentInAppData(const std::string& inAppId) {
    for (const auto& entry : GetBankBalance())
        if (entry.is_object() && entry.value("id", std::string()) == inAppId) return &entry;
    return nullptr;
}

const engine::Json& BalanceManager::GetChestBalance() { return Node("chestCost"); }

BalanceManager::RewardMap BalanceManager::BuildRewardMap(const engine::Json& entry) {
    RewardMap map;
    if (!entry.is_object()) return map;
    // Goes through kDropItemNames and not through the entry, so the result has a fixed order and
    // each item carries its index in that list. {"Coin": 50} gives a single item with the amount
    // 50; an amount of 0 is kept too.
    for (std::size_t i = 0; i < kDropItemNames.size(); ++i) {
        auto it = entry.find(kDropItemNames[i]);
        if (it != entry.end() && it->is_number())
            map.push_back({static_cast<int>(i), kDropItemNames[i], it->get<int>()});
    }
    return map;
}

BalanceManager::RewardMap BalanceManager::GetChestRewardData(int chestId) {
    const engine::Json& rewards = Node("chestReward");
    // Chest ids count from 0. With the built-in table id 10 gives 150 coins, and id 11 gives an
    // empty map and a warning.
    if (chestId < 0 || static_cast<std::size_t>(chestId) >= rewards.size()) {
        WarnOnce("no \"chestReward\" entry " + std::to_string(chestId));
        return {};
    }
    return BuildRewardMap(rewards[static_cast<std::size_t>(chestId)]);
}

BalanceManager::RewardMap BalanceManager::GetActiveDailyQuestReward(int taskIndex) {
    const auto level = UserDataManager::GetDailyQuestActiveChallengeRewardLevel();
    // This name has to be spelled exactly like the table's keys, "MidleReward" included, or the
    // lookup below misses and the player's reward is empty.
    const std::string name = DailyQuestManagerEnums::RewardLevelNames.Name(level);
    const engine::Json& gifts = Node("dailyQyestReward");
    auto it = gifts.find(name);
    if (it == gifts.end() || !it->is_array() || taskIndex < 0 || static_cast<std::size_t>(taskIndex) >= it->size()) {
        WarnOnce("no \"dailyQyestReward\"." + name + " gift " + std::to_string(taskIndex));
        return {};
    }
    return BuildRewardMap((*it)[static_cast<std::size_t>(taskIndex)]);
}

Utils::AlienType BalanceManager::GetAlienAdviserForLevel(int curSelBtnObjIndex) {
    const engine::Json& advisor = Node("levelAlienAdvisor");
    // A level beyond the list gets yellowAlien without a warning, so the list may be shorter than
    // the number of levels; the built-in one has a single entry.
    if (curSelBtnObjIndex < 0 || static_cast<std::size_t>(curSelBtnObjIndex) >= advisor.size())
        return Utils::AlienType::yellowAlien;
    return Utils::ParseEnum<Utils::AlienType>(advisor[static_cast<std::size_t>(curSelBtnObjIndex)]);
}

float BalanceManager::GetLifeRecoveryTile() { return Number(Node("life"), "lifeRecoveryTime"); }
int BalanceManager::GetPackLifeCost() { return Int(Node("life"), "lifePackCost"); }
int BalanceManager::GetCharacterDailyGiftCoinMaxCount() { return Int(Node("characterDailyGift"), "coinGiftMaxCount"); }
int BalanceManager::GetCharacterDailyGiftLifeMaxCount() { return Int(Node("characterDailyGift"), "lifeGiftMaxCount"); }
float BalanceManager::GetOffersLastCallTimeBalance() { return Number(Node("offers"), "lastCallDuration"); }
int BalanceManager::GetOffersStartLevelBalance() { return Int(Node("offers"), "offerStartLevel"); }
float BalanceManager::GetOffersDelayTimeBalance() { return Number(Node("offers"), "offerDelay"); }

float BalanceManager::GetOffersDurationBalance(const std::string& offerTypeName) {
    const engine::Json& durations =
        Node("offers").contains("offerDuration") ? Node("offers")["offerDuration"] : EmptyObject();
    auto it = durations.find(offerTypeName);
    if (it == durations.end() || !it->is_number()) {
        WarnOnce("no \"offers\".\"offerDuration\" for " + offerTypeName);
        return 0.f;
    }
    return it->get<float>();
}

float BalanceManager::GetFreeSpinTimerBalance(const std::string& freeSpinType) {
    const engine::Json& ads = Node("ads");
    auto it = ads.find(freeSpinType);
    if (it == ads.end() || !it->is_number()) {
        WarnOnce("no \"ads\" cooldown for " + freeSpinType);
        // 0 is also a valid cooldown, as for "respawn" in the built-in table, so only the warning
        // tells an unknown name from a placement without a wait.
        return 0.f;
    }
    return it->get<float>();
}

int BalanceManager::GetLevelNotificationRequest() { return Int(Node("rateUs"), "checkNotification"); }

float BalanceManager::GetEnergyRecoveryTime() { return Number(GetEnergyBalance(), "recoveryTime"); }
int BalanceManager::GetEnergyFullTankCost() { return Int(GetEnergyBalance(), "fullTankCost"); }
int BalanceManager::GetRespawnCost() { return Int(GetRespawnBalance(), "respawnCost"); }
float BalanceManager::GetRespawnTimer() { return Number(GetRespawnBalance(), "respawnTimer"); }

void BalanceManager::SetRemoteIntSource(RemoteIntSource source) { RemoteSlot() = std::move(source); }

int BalanceManager::GetRemoteInt(const std::string& key) {
    // A source that is set but returns no value for the key falls through to the constants below.
    // A returned 0 counts as a value and is passed on.
    if (const auto& source = RemoteSlot())
        if (auto v = source(key)) return *v;
    // The remote configuration's built-in defaults, for runs without it.
    if (key == "rateUsInitLevel") return 9;
    if (key == "rateUsPeriodLevel") return 10;
    if (key == "interstitialInitLevel") return 7;
    if (key == "interstitialPeriodLevel") return 5;
    WarnOnce("no remote value " + key);
    return 0;
}

// One more than the configured number: the built-in 9 gives level 10, and the period below turns
// 10 into 11.
int BalanceManager::GetRateUsDialogShowLevelBalance() { return GetRemoteInt("rateUsInitLevel") + 1; }
int BalanceManager::GetRateUsDialogShowPeriodBalance() { return GetRemoteInt("rateUsPeriodLevel") + 1; }

void BalanceManager::SetInitInterstitialSource(FlagSource source) { InitInterstitialSlot() = std::move(source); }

int BalanceManager::GetGameSceneInterstitialBalance() {
    const auto& source = InitInterstitialSlot();
    // A source that was set takes the place of the saved state; setting an empty function brings
    // the saved state back. True selects the initial level, 7 without a remote value, and false
    // the period, 5.
    const bool init = source ? source() : UserDataManager::IsInitInterstitialGameComplete();
    return GetRemoteInt(init ? "interstitialInitLevel" : "interstitialPeriodLevel");
}
