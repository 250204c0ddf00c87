/*
 * Checks the game's balance table in three states: as shipped, damaged value by value, and
 * unreadable as a whole. The shipped file must hold each listed key with the right type and pass
 * SanitizeBalance untouched. Damaged tables go through the same function, which repairs them in
 * place, logs a warning for each repair and returns how many it made. The last tests read values
 * through the getters, which combine the static table with the player's save and an optional
 * remote source. Most tests work on that static table, and some point the data folder at a
 * temporary directory before loading it again.
 */
#include "core/data/BalanceManager.hpp"

#include "engine/Files.hpp"
#include "engine/Resources.hpp"
#include "tests/core/data/DataTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

using datatest::DataFixture;

// The kinds of JSON value the key list tells apart. Num covers whole numbers and fractions alike,
// so a time written as 900 or 900.0 passes.
enum class T { Num, Text, Arr, Obj };

bool Is(const engine::Json& v, T t) {
    switch (t) {
        case T::Num: return v.is_number();
        case T::Text: return v.is_string();
        case T::Arr: return v.is_array();
        case T::Obj: return v.is_object();
    }
    // Reached only for a value outside the enumeration, as each case above returns.
    return false;
}

// Follows a path such as "alienShop/redAlien/0" one segment at a time: two object keys, then an
// array index. Returns null as soon as a step does not exist. The result points into root, so it
// is valid only while root lives and is not changed.
const engine::Json* At(const engine::Json& root, const std::string& path) {
    const engine::Json* node = &root;
    std::size_t start = 0;
    // After the last segment, start becomes size + 1, which ends the loop. Comparing with <= means
    // that an empty path is still looked up as one empty key instead of returning the root.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string seg = path.substr(start, end - start);
        if (node->is_array()) {
            // Below an array the segment must be a decimal index, because stoul throws on other
            // text.
            const auto i = std::stoul(seg);
            if (i >= node->size()) return nullptr;
            node = &(*node)[i];
        } else if (node->is_object() && node->contains(seg)) {
            node = &(*node)[seg];
        } else {
            return nullptr;
        }
        start = end + 1;
    }
    return node;
}

// The shipped table itself, parsed the way the game reads it, before any repair.
engine::Json ShippedTable() {
    auto text = ResourceManager::TryLoadTextAssetAsText("JsonData/balance");
    EXPECT_TRUE(text.has_value());
    // A missing file becomes empty text, which does not parse, so the function reports the failure
    // and returns a null value instead of dereferencing an empty optional.
    auto parsed = engine::ParseJson(text.value_or(""));
    EXPECT_TRUE(parsed && parsed->is_array());
    // The file wraps the table in an array; the table itself is its first element.
    return parsed ? (*parsed)[0] : engine::Json();
}

TEST_F(DataFixture, ShippedBalanceHoldsEveryKeyWithItsType) {
    const engine::Json table = ShippedTable();
    struct Key {
        const char* path;
        T type;
    };
    // Every key a reader of the table relies on.
    const Key keys[] = {
        {"revision", T::Text},
        {"energy/recoveryTime", T::Num},
        {"energy/fullTankCost", T::Num},
        {"life/lifeRecoveryTime", T::Num},
        {"life/lifePackCost", T::Num},
        {"respawn/respawnCost", T::Num},
        {"respawn/respawnTimer", T::Num},
        {"respawn/respawnFreeLimit", T::Num},
        {"packItem", T::Obj},
        {"bank", T::Arr},
        {"chestCost", T::Arr},
        {"chestReward", T::Arr},
        {"dailyQyestReward/LowReward", T::Arr},
        {"dailyQyestReward/MidleReward", T::Arr},
        {"dailyQyestReward/HighReward", T::Arr},
        {"characterDailyGift/coinGiftMaxCount", T::Num},
        {"characterDailyGift/lifeGiftMaxCount", T::Num},
        {"offers/lastCallDuration", T::Num},
        {"offers/offerStartLevel", T::Num},
        {"offers/offerDelay", T::Num},
        {"offers/offerDuration/StarterPack", T::Num},
        {"offers/offerDuration/NoAds", T::Num},
        {"rateUs/checkNotification", T::Num},
        {"levelAlienAdvisor", T::Arr},
    };
    for (const auto& k : keys) {
        // The assertion on the pointer comes first because the type check below dereferences it.
        // It stops the test at the first missing key and prints its path.
        const engine::Json* v = At(table, k.path);
        ASSERT_NE(v, nullptr) << k.path;
        EXPECT_TRUE(Is(*v, k.type)) << k.path;
    }
    for (const char* alien : {"redAlien", "turquoiseAlien", "greenAlien", "whiteAlien"}) {
        const engine::Json* levels = At(table, std::string("alienShop/") + alien);
        // Each alien needs at least two levels in its shop list, the starting one and an upgrade.
        ASSERT_TRUE(levels && levels->is_array() && levels->size() >= 2) << alien;
        for (const auto& level : *levels)
            for (const char* key : {"recoveryTime", "coinPrice", "packAmount", "levelUnlock", "initAmount"})
                EXPECT_TRUE(level.contains(key) && level[key].is_number()) << alien << " " << key;
    }
    // contains is asked first because the table is const, and operator[] on a const object must
    // not be given a key it lacks.
    for (const char* placement : {"oneEnergy", "redAlienCharge", "turquoiseAlienCharge", "greenAlienCharge",
                                  "whiteAlienCharge", "coinsX2", "respawn", "bankFreeCoins", "dailyReward"})
        EXPECT_TRUE(table["ads"].contains(placement) && table["ads"][placement].is_number()) << placement;
    // Costs and rewards are separate lists, so they have to be equally long for each chest to have
    // both.
    EXPECT_EQ(table["chestCost"].size(), 11u);
    EXPECT_EQ(table["chestReward"].size(), 11u);
    for (const auto& chest : table["chestCost"]) EXPECT_TRUE(chest["stars"].is_number() && chest["keys"].is_number());
    for (const auto& pack : table["bank"]) {
        EXPECT_TRUE(pack["id"].is_string());
        EXPECT_TRUE(pack["coinsAmount"].is_number());
        EXPECT_TRUE(pack["itemPacksId"].is_array());
        // Packs refer to items by id. Each id must exist in packItem, or a bank pack would offer
        // something that has no definition.
        for (const auto& item : pack["itemPacksId"])
            EXPECT_TRUE(table["packItem"].contains(item.get<std::string>())) << item;
    }
    for (const auto& name : table["levelAlienAdvisor"]) EXPECT_TRUE(name.is_string());

    // And the repair pass agrees: nothing in the shipped table needs replacing.
    engine::Json copy = table;
    // The function writes into its argument, hence the copy of the const table. A result of 0
    // means that no value was replaced or removed.
    EXPECT_EQ(BalanceManager::SanitizeBalance(copy), 0);
    EXPECT_EQ(CountLines(engine::Log::Level::Warning), 0);
}

TEST_F(DataFixture, EveryPathTheGettersReadIsPresentAfterLoad) {
    // The getters' own list of paths is checked here, so a key added to it must also be present in
    // the loaded table.
    for (const auto& path : BalanceManager::RequiredKeyPaths())
        EXPECT_NE(At(BalanceManager::balance, path), nullptr) << path;
    EXPECT_NE(BalanceManager::balanceRevision, "0");
}

TEST_F(DataFixture, BrokenValuesFallBackWithOneLineEach) {
    engine::Json table = BalanceManager::DefaultBalance();
    // Four different kinds of damage: a wrong type, a missing key, a bad reward amount and a list
    // entry that is not a name. Each counts once, which gives the 4 expected below.
    table["energy"]["recoveryTime"] = "soon";
    table["life"].erase("lifePackCost");
    table["chestReward"][0]["Coin"] = "many";
    table["levelAlienAdvisor"] = engine::Json::array({"redAlien", 5});
    EXPECT_EQ(BalanceManager::SanitizeBalance(table), 4);
    EXPECT_EQ(CountLines(engine::Log::Level::Warning, "JsonData/balance key \""), 4);
    EXPECT_EQ(CountLines(engine::Log::Level::Warning, "energy/recoveryTime"), 1);
    // Required values come back from the built-in table. A bad reward entry is removed instead,
    // and a bad advisor entry becomes yellowAlien.
    EXPECT_EQ(table["energy"]["recoveryTime"], BalanceManager::DefaultBalance()["energy"]["recoveryTime"]);
    EXPECT_EQ(table["life"]["lifePackCost"], BalanceManager::DefaultBalance()["life"]["lifePackCost"]);
    EXPECT_FALSE(table["chestReward"][0].contains("Coin"));
    EXPECT_EQ(table["levelAlienAdvisor"][1], "yellowAlien");
}

// One kind of damage to the loaded table and what the repair must make of it.
struct BalanceDamage {
    const char* name;
    const char* pointer;
    const char* damaged;      // JSON text stored at the pointer; nullptr removes the value
    const char* key;          // the key the one line names
    const char* read;         // JSON text read back; nullptr: the value is gone
    const char* at = nullptr; // where it is read back, when not at the pointer
    // GoogleTest finds this function by argument type and prints the short name in its messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const BalanceDamage& c, std::ostream* os) { *os << c.name; }
};

class BalanceTableDamage : public DataFixture, public ::testing::WithParamInterface<BalanceDamage> {};

TEST_P(BalanceTableDamage, IsReadWithOneLineNamingTheFileAndKey) {
    const BalanceDamage& c = GetParam();
    // Works on a copy, so the loaded table stays whole for the other cases.
    engine::Json table = BalanceManager::balance;
    const engine::Json::json_pointer ptr(c.pointer);
    // Writing through a pointer that ends in "-" appends to the array. Removal goes through the
    // parent, since erase is a call on the container; it takes the last part of the pointer as a
    // text key, so a case that removes a value must name an object member.
    if (c.damaged) table[ptr] = *engine::ParseJson(c.damaged);
    else table[ptr.parent_pointer()].erase(ptr.back());
    // Lines written while the fixture was loading must not be counted below.
    logLines.clear();

    EXPECT_EQ(BalanceManager::SanitizeBalance(table), 1);
    EXPECT_EQ(CountLines(engine::Log::Level::Debug), 1);
    EXPECT_EQ(CountLines(engine::Log::Level::Warning, std::string("JsonData/balance key \"") + c.key + "\": "), 1);
    // An appended value cannot be read back through "-", so such a case gives the real index in
    // at.
    const engine::Json::json_pointer readAt(c.at ? c.at : c.pointer);
    if (c.read) {
        ASSERT_TRUE(table.contains(readAt));
        EXPECT_EQ(table[readAt], *engine::ParseJson(c.read));
    } else {
        EXPECT_FALSE(table.contains(readAt));
    }
    // What was read is what the rules take: a second pass finds nothing.
    EXPECT_EQ(BalanceManager::SanitizeBalance(table), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceTableDamage,
    ::testing::Values(BalanceDamage{"TimeAsText", "/energy/recoveryTime", "\"soon\"", "energy/recoveryTime", "900"},
                      BalanceDamage{"TimeNull", "/energy/recoveryTime", "null", "energy/recoveryTime", "900"},
                      BalanceDamage{"TimeNegative", "/life/lifeRecoveryTime", "-5", "life/lifeRecoveryTime", "0.0"},
                      BalanceDamage{"TimeHuge", "/respawn/respawnTimer", "1e300", "respawn/respawnTimer", "31622400.0"},
                      BalanceDamage{"CostWithAFraction", "/energy/fullTankCost", "120.5", "energy/fullTankCost", "120"},
                      BalanceDamage{"CostHuge", "/respawn/respawnCost", "1e300", "respawn/respawnCost", "1000000"},
                      BalanceDamage{"CountMissing", "/characterDailyGift/coinGiftMaxCount", nullptr,
                                    "characterDailyGift/coinGiftMaxCount", "5"},
                      BalanceDamage{"ShopPriceAsText", "/alienShop/redAlien/0/coinPrice", "\"x\"",
                                    "alienShop/redAlien/0/coinPrice", "150"},
                      BalanceDamage{"RewardAsText", "/chestReward/0/Coin", "\"many\"", "chestReward/0/Coin", nullptr},
                      BalanceDamage{"RewardNegative", "/chestReward/1/Coin", "-50", "chestReward/1/Coin", "0"},
                      BalanceDamage{"AdvisorNumber", "/levelAlienAdvisor/0", "5", "levelAlienAdvisor/0",
                                    "\"yellowAlien\""},
                      BalanceDamage{"BankIdNull", "/bank/0/id", "null", "bank/0/id", "\"freepack\""},
                      BalanceDamage{"PackIdNumber", "/bank/0/itemPacksId/-", "7", "bank/0/itemPacksId/0", "\"\"",
                                    "/bank/0/itemPacksId/0"},
                      BalanceDamage{"StickerAsText", "/bank/1/mostBobular", "\"yes\"", "bank/1/mostBobular", nullptr},
                      BalanceDamage{"NodeAsText", "/offers", "\"x\"", "offers", nullptr, "/offers/bogus"},
                      BalanceDamage{"RevisionNumber", "/revision", "3", "revision", "\"default\""}),
    [](const ::testing::TestParamInfo<BalanceDamage>& p) { return std::string(p.param.name); });

// The shipped table as text that is valid in other ways: nothing is said and the same table is read.
TEST_F(DataFixture, ValidTextsOfTheBalanceTableSayNothing) {
    // Read before the data folder is switched below, while the path still leads to the shipped
    // file.
    const std::string text = *engine::Resources::LoadText(BalanceManager::kResourcePath);
    // A copy, because LoadBalance overwrites the static table in each round.
    const engine::Json shipped = BalanceManager::balance;
    const auto dir = appData / "data";
    std::filesystem::create_directories(dir / "JsonData");
    engine::Paths::SetDataDir(dir.string());
    // The first variant starts with the UTF-8 byte order mark; the second has a block comment
    // before the table and a line comment after it.
    for (const std::string& variant : {"\xEF\xBB\xBF" + text, "/* tuned by hand */\n" + text + "\n// end"}) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadBalance opens it.
        std::ofstream(dir / "JsonData" / "balance.json", std::ios::trunc) << variant;
        logLines.clear();
        BalanceManager::LoadBalance();
        EXPECT_EQ(CountLines(engine::Log::Level::Warning), 0) << variant.substr(0, 20);
        EXPECT_EQ(BalanceManager::balance, shipped);
    }
}

TEST_F(DataFixture, UnreadableTableUsesBuiltInOne) {
    const auto dir = appData / "data";
    std::filesystem::create_directories(dir / "JsonData");
    // The text breaks off after a key, so it cannot be parsed at all and there is nothing to
    // repair value by value.
    std::ofstream(dir / "JsonData" / "balance.json") << "[ { \"energy\": ";
    engine::Paths::SetDataDir(dir.string());
    BalanceManager::LoadBalance();
    // Unlike a single bad value, which is a warning, a table that cannot be read is logged as one
    // error and replaced as a whole by the built-in one.
    EXPECT_EQ(CountLines(engine::Log::Level::Error, "JsonData/balance"), 1);
    EXPECT_EQ(BalanceManager::balance, BalanceManager::DefaultBalance());
    EXPECT_EQ(BalanceManager::GetEnergyRecoveryTime(), 900.f);
}

TEST_F(DataFixture, RewardMapsKeepDropItemOrder) {
    // The alien is given first, yet Coin must come out first: the result follows the items' own
    // indices, here 0 and 6.
    const auto map = BalanceManager::BuildRewardMap({{"whiteAlien", 2}, {"Coin", 40}});
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0], (BalanceManager::RewardItem{0, "Coin", 40}));
    EXPECT_EQ(map[1], (BalanceManager::RewardItem{6, "whiteAlien", 2}));
    // There are 11 chests, so 99 is out of range and gives an empty map.
    EXPECT_TRUE(BalanceManager::GetChestRewardData(99).empty());
}

TEST_F(DataFixture, GettersFollowTheTableAndTheSave) {
    // The size is one past the last index of the list. This level and a negative one both get
    // yellowAlien instead of reading outside the list.
    const auto size = static_cast<int>(BalanceManager::balance["levelAlienAdvisor"].size());
    EXPECT_EQ(BalanceManager::GetAlienAdviserForLevel(size), Utils::AlienType::yellowAlien);
    EXPECT_EQ(BalanceManager::GetAlienAdviserForLevel(-1), Utils::AlienType::yellowAlien);

    // With noAds set in the save the limit is 1 whatever the table says; without it the table's
    // value counts.
    UserDataManager::UserData["ads"] = {{"noAds", true}};
    EXPECT_EQ(BalanceManager::GetRespawnFreeLimit(), 1);
    UserDataManager::UserData["ads"]["noAds"] = false;
    EXPECT_EQ(BalanceManager::GetRespawnFreeLimit(), BalanceManager::balance["respawn"]["respawnFreeLimit"].get<int>());

    // No remote source has been set in this test yet, so these are the built-in answers.
    EXPECT_EQ(BalanceManager::GetRateUsDialogShowLevelBalance(), 10);
    EXPECT_EQ(BalanceManager::GetRateUsDialogShowPeriodBalance(), 11);
    // The source answers for a single key and returns nullopt for others. Its 4 is read back as 5
    // because the getter adds one to the remote value.
    BalanceManager::SetRemoteIntSource([](const std::string& key) -> std::optional<int> {
        if (key == "rateUsInitLevel") return 4;
        return std::nullopt;
    });
    EXPECT_EQ(BalanceManager::GetRateUsDialogShowLevelBalance(), 5);

    EXPECT_NE(BalanceManager::GetCurrentInAppData("starterPack"), nullptr);
    EXPECT_EQ(BalanceManager::GetCurrentInAppData("nope"), nullptr);
    EXPECT_GT(BalanceManager::GetOffersDurationBalance("StarterPack"), 0.f);
    EXPECT_EQ(BalanceManager::GetOffersDurationBalance("Bogus"), 0.f);
    // The call is repeated on purpose: two requests for the same unknown id must leave only one
    // warning.
    EXPECT_EQ(BalanceManager::GetOffersDurationBalance("Bogus"), 0.f);
    EXPECT_EQ(CountLines(engine::Log::Level::Warning, "Bogus"), 1) << "an unknown id is reported once";

    // The red alien's upgrade is in the second entry of the save. Its value 2 picks index 2 of the
    // shop list.
    UserDataManager::UserData["alienShop"] = engine::Json::array({{{"upgrade", 1}}, {{"upgrade", 2}}});
    EXPECT_EQ(BalanceManager::GetAlienShopBalance(Utils::AlienType::redAlien),
              BalanceManager::balance["alienShop"]["redAlien"][2]);
    // An upgrade beyond the end of the list is held at the last level, so a save with 40 still
    // gets a price.
    UserDataManager::UserData["alienShop"][1]["upgrade"] = 40;
    EXPECT_EQ(BalanceManager::GetAlienShopBalance(Utils::AlienType::redAlien),
              BalanceManager::balance["alienShop"]["redAlien"].back());
}

TEST_F(DataFixture, ManagerRegistersOnceAndLoads) {
    // The table is emptied first, so finding "energy" afterwards proves that creating the manager
    // loaded it.
    BalanceManager::balance = engine::Json::object();
    auto& first = engine::Entity::Create("BalanceManager").AddComponent<BalanceManager>();
    EXPECT_EQ(BalanceManager::instance, &first);
    EXPECT_TRUE(first.entity().persistent());
    EXPECT_TRUE(BalanceManager::balance.contains("energy"));
    // The duplicate marks its own entity as destroyed during creation and leaves instance pointing
    // to the first one.
    auto& second = engine::Entity::Create("BalanceManager").AddComponent<BalanceManager>();
    EXPECT_EQ(BalanceManager::instance, &first);
    EXPECT_TRUE(second.entity().isDestroyed());
    // The destroyed flag is read before this frame runs, because the reference to the second
    // manager must not be relied on afterwards.
    Frames(1);
}

} // namespace
