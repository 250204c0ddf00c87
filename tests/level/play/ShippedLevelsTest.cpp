#include "tests/level/support/AimPlayFixture.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/WorldTables.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/field/FieldTuning.hpp"
#include "level/format/LevelFileValidator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Json;

Json ShippedLevelsLoad(int level) {
    const Json doc = ResourceManager::LoadLevel(Utils::GetLevelNameByIndex(level), "");
    return doc.is_array() && !doc.empty() ? doc[0] : Json();
}

// A number of a row, 0 when the row has none (the reads of a missing key must not throw).
double ShippedLevelsNum(const Json& row, const std::string& key) { return SaveJson::Num(SaveJson::Get(row, key)); }
double ShippedLevelsAt(const Json& row, const std::string& axis) {
    return SaveJson::Num(SaveJson::Get(SaveJson::Get(row, "position"), axis));
}

// The coins the field builder makes of one row: none with a start, checkpoint or home planet,
// whose items it ignores; a line's and a circle's slots as its pattern and spacing give them;
// a field's coins only of the type "Coin".
int ShippedLevelsBuiltCoins(const Json& row) {
    const std::string tag = row.value("tag", "");
    if (tag == FieldTags::kStartPlanet || tag == FieldTags::kCheckPointPlanet || tag == FieldTags::kHomePlanet)
        return 0;
    auto marks = [](const std::string& s, std::size_t slots) {
        return static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(std::min(slots, s.size())), '#'));
    };
    int n = 0;
    for (const auto& item : row.value("additional", Json::array())) {
        const std::string kind = item.value("tag", "");
        const Json& p = item.contains("pattern") ? item["pattern"] : Json();
        if (kind == FieldTags::kCoinsLine && p.is_string()) {
            n += marks(p.get<std::string>(), std::string::npos);
        } else if (kind == FieldTags::kCoinsCircle && p.is_string()) {
            const int delta = SaveJson::Int32(SaveJson::Get(item, "delta_angle"));
            n += delta > 0 ? marks(p.get<std::string>(), static_cast<std::size_t>(360 / delta)) : 0;
        } else if (kind == FieldTags::kCoinsField && p.is_array() && item.value("type", "") == FieldTags::kCoin) {
            for (const auto& r : p)
                if (r.is_string()) n += marks(r.get<std::string>(), std::string::npos);
        }
    }
    return n;
}

// The keys a chest can count on: those of the open-space levels, the only ones the map's key
// step, the buttons' found-key picture and the chest's hint look at.
int ShippedLevelsKeys(const Json& head) {
    if (Utils::GetLevelType(Json::array({head})) != Utils::LevelType::OpenSpaceLevel) return 0;
    int keys = 0;
    for (const auto& row : head["objects"])
        for (const auto& item : row.value("additional", Json::array()))
            keys += item.value("tag", "") == FieldTags::kKey;
    return keys;
}

// One row as a player sees it: its kind, where it stands, how fast it turns and what it holds.
std::string ShippedLevelsRowShape(const Json& row) {
    std::string s = row.value("tag", "");
    if (row.contains("section_count")) return s + "x" + std::to_string(SaveJson::Int32(row["section_count"]));
    if (row.contains("position"))
        s += "@" + std::to_string(static_cast<int>(std::lround(ShippedLevelsAt(row, "x") / 20.f)));
    s += "~" + std::to_string(static_cast<int>(std::lround(ShippedLevelsNum(row, "rotate_speed") / 10.f)));
    std::vector<std::string> items;
    for (const auto& item : row.value("additional", Json::array())) items.push_back(item.value("tag", ""));
    std::sort(items.begin(), items.end());
    for (const auto& i : items) s += "+" + i;
    return s;
}

// The stars the auto-player below is sure to earn in a level: two where the coins of the
// second threshold lie on its straight way up, one in the levels whose coins wait beside the
// way (the hazard, obstacle and belt levels before the fifth world, and the drawn checkpoint levels).
int ShippedLevelsSureStars(int level, const Json& head) {
    if (level >= 13 && level <= 36) return 1;
    return Utils::GetLevelType(Json::array({head})) == Utils::LevelType::CheckPointLevel ? 1 : 2;
}

// ---- every shipped level, checked on file ------------------------------------------------------

TEST(ShippedLevels, EveryMapLevelIsAValidFileCountingTheCoinsItBuildsAndReachableStars) {
    for (int level = 1; level <= WorldTables::kMaxLevelIndex; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Json doc = ResourceManager::LoadLevel(Utils::GetLevelNameByIndex(level), "");
        ASSERT_TRUE(doc.is_array() && !doc.empty()) << "no level file";
        EXPECT_EQ(LevelFileValidator::FindProblem(doc).value_or(""), "");
        const Json& head = doc[0];
        const Utils::LevelType type = Utils::GetLevelType(doc);
        // The map shows an open-space button for these; the level plays as one too.
        EXPECT_EQ(type == Utils::LevelType::OpenSpaceLevel, WorldTables::IsOpenSpaceLevel(level));
        const int t1 = SaveJson::Int32(head["tasks"]["task_1"]), t2 = SaveJson::Int32(head["tasks"]["task_2"]),
                  t3 = SaveJson::Int32(head["tasks"]["task_3"]), coins = SaveJson::Int32(head["coins_in_level"]);
        EXPECT_GT(t1, 0);
        EXPECT_LT(t1, t2);
        EXPECT_LT(t2, t3);
        EXPECT_LE(t3, coins);
        // Key ids tell the keys of a level apart in the save; the map sends a player who lacks
        // keys to the open-space levels.
        std::set<std::string> ids;
        for (const auto& row : head["objects"])
            for (const auto& item : row.value("additional", Json::array()))
                if (item.value("tag", "") == FieldTags::kKey) {
                    EXPECT_TRUE(ids.insert(item.value("id", "")).second) << "key id twice";
                }
        if (type == Utils::LevelType::OpenSpaceLevel) {
            EXPECT_FALSE(ids.empty()) << "an open-space level without a key";
        }
        if (type == Utils::LevelType::CheckPointLevel) {
            // Its coins come with the drawn rows: every draw must fill the bar and reach the third star.
            const Json base = ResourceManager::LoadLevel("level_data_base", "");
            int fewest = 0, most = 0;
            for (const auto& row : head["objects"]) {
                const int count = SaveJson::Int32(SaveJson::Get(row, "section_count"));
                if (count <= 0) continue;
                const Json& kinds = base.is_array() && !base.empty() ? base[0] : Json();
                const Json& pool = SaveJson::Get(kinds, row.value("tag", ""));
                ASSERT_TRUE(pool.is_array() && !pool.empty()) << row.value("tag", "");
                int lo = 1 << 20, hi = 0;
                for (const auto& drawn : pool) {
                    lo = std::min(lo, ShippedLevelsBuiltCoins(drawn));
                    hi = std::max(hi, ShippedLevelsBuiltCoins(drawn));
                }
                fewest += lo * count;
                most += hi * count;
            }
            EXPECT_LE(t3, fewest);
            EXPECT_LE(fewest, coins);
            EXPECT_LE(coins, most);
            continue;
        }
        int built = 0;
        for (const auto& row : head["objects"]) built += ShippedLevelsBuiltCoins(row);
        EXPECT_EQ(built, coins) << "the bar fills with the coins the field builds";
    }
}

// A new player's first levels turn slowly: every hop leaves at least a quarter of a second in
// which a tap lands on the next planet.
TEST(ShippedLevels, TheFirstWorldsLeaveWideTapWindows) {
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Json head = ShippedLevelsLoad(level);
        const Json& rows = head["objects"];
        ASSERT_TRUE(rows.is_array());
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            const Json &from = rows[i], &to = rows[i + 1];
            const double speed = std::fabs(ShippedLevelsNum(from, "rotate_speed"));
            if (speed <= 0.0) continue; // held still, pointing at the next planet
            const double dx = ShippedLevelsAt(to, "x") - ShippedLevelsAt(from, "x");
            const double dy = ShippedLevelsAt(to, "y") - ShippedLevelsAt(from, "y");
            const double radius = 90.0 * ShippedLevelsNum(to, "scale_index");
            const double window = 2.0 * std::atan(radius / std::hypot(dx, dy)) * 180.0 / 3.14159265358979 / speed;
            EXPECT_GE(window, 0.25) << "hop from row " << i;
        }
    }
}

// The belts of the fifth world come in with slower planets; from there on every world turns
// its plain planets faster on average than the one before, and climbs at least as high.
TEST(ShippedLevels, FromTheFifthWorldOnEachWorldIsFasterAndLonger) {
    double lastSpeed = 0, lastRows = 0;
    for (std::size_t w = 4; w < WorldTables::levelOnSelector().size(); ++w) {
        const auto& levels = WorldTables::levelOnSelector()[w];
        if (levels.empty()) continue;
        SCOPED_TRACE("world " + std::to_string(w + 1));
        double speed = 0, rows = 0;
        int planets = 0;
        for (int level : levels) {
            const Json head = ShippedLevelsLoad(level);
            for (const auto& row : head["objects"]) {
                // A sector row of a checkpoint level stands for the rows it draws.
                const int drawn = row.contains("section_count") ? SaveJson::Int32(row["section_count"]) : 1;
                rows += static_cast<double>(drawn) / static_cast<double>(levels.size());
                if (row.value("tag", "") == FieldTags::kPlanet) {
                    speed += std::fabs(ShippedLevelsNum(row, "rotate_speed"));
                    ++planets;
                }
            }
        }
        ASSERT_GT(planets, 0);
        speed /= planets;
        EXPECT_GT(speed, lastSpeed);
        EXPECT_GE(rows, lastRows);
        lastSpeed = speed;
        lastRows = rows;
    }
}

// Two levels whose rows are all but the same give the player nothing new.
TEST(ShippedLevels, NoLevelIsANearCopyOfAnother) {
    std::vector<std::vector<std::string>> shapes;
    for (int level = 1; level <= WorldTables::kMaxLevelIndex; ++level) {
        std::vector<std::string> rows;
        const Json head = ShippedLevelsLoad(level);
        for (const auto& row : head["objects"]) rows.push_back(ShippedLevelsRowShape(row));
        ASSERT_FALSE(rows.empty()) << "level " << level;
        shapes.push_back(rows);
    }
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = a + 1; b < shapes.size(); ++b) {
            if (shapes[a].size() != shapes[b].size()) continue;
            std::size_t same = 0;
            for (std::size_t i = 0; i < shapes[a].size(); ++i) same += shapes[a][i] == shapes[b][i];
            // Start and home planets always match; the rows between must mostly differ.
            EXPECT_LT(same * 10, shapes[a].size() * 8) << "levels " << a + 1 << " and " << b + 1;
        }
}

// Every chest spends its stars and keys, so the levels before a chest must hold what it asks
// for. A row counts either all the chests so far from level 1 on, or one chest from the levels
// after the chest before it; and the stars either as the auto-player below is sure to earn
// them, or three where a level's coins reach the third threshold, or three in every level.
TEST(ShippedLevels, TheLevelsBeforeEachChestCarryItsStarsAndKeys) {
    BalanceManager::LoadBalance();
    const Json& costs = BalanceManager::GetChestBalance();
    ASSERT_TRUE(costs.is_array());
    ASSERT_GE(costs.size(), static_cast<std::size_t>(WorldTables::kChestCount));
    const auto& chests = WorldTables::chestButtons();
    enum class Stars { Sure, WhereTheCoinsReach, Three };
    const struct {
        const char* what;
        int firstChest, lastChest;
        bool sinceChestBefore;
        Stars stars;
    } cases[] = {
        {"every chest so far, sure stars", 0, WorldTables::kChestCount - 1, false, Stars::Sure},
        {"the first three chests so far, stars the coins reach", 0, 2, false, Stars::WhereTheCoinsReach},
        {"every chest alone, from the levels after the chest before it", 0, WorldTables::kChestCount - 1, true,
         Stars::Three},
    };
    for (const auto& c : cases)
        for (int chest = c.firstChest; chest <= c.lastChest; ++chest) {
            SCOPED_TRACE(std::string(c.what) + ": chest " + std::to_string(chest + 1));
            int needStars = 0, needKeys = 0;
            for (int paid = c.sinceChestBefore ? chest : 0; paid <= chest; ++paid) {
                needStars += SaveJson::Int32(costs[static_cast<std::size_t>(paid)]["stars"]);
                needKeys += SaveJson::Int32(costs[static_cast<std::size_t>(paid)]["keys"]);
            }
            const int fromButton = c.sinceChestBefore && chest > 0 ? chests[static_cast<std::size_t>(chest - 1)] : 0;
            const int toButton = chests[static_cast<std::size_t>(chest)];
            int stars = 0, keys = 0, levels = 0;
            for (int level = 1; level <= WorldTables::kMaxLevelIndex; ++level) {
                const int button = WorldTables::ButtonByLevel(level);
                if (button <= fromButton || button >= toButton) continue;
                const Json head = ShippedLevelsLoad(level);
                ASSERT_TRUE(head.is_object()) << "level " << level;
                ++levels;
                switch (c.stars) {
                    case Stars::Sure: stars += ShippedLevelsSureStars(level, head); break;
                    case Stars::WhereTheCoinsReach:
                        if (SaveJson::Int32(head["tasks"]["task_3"]) <= SaveJson::Int32(head["coins_in_level"]))
                            stars += 3;
                        break;
                    case Stars::Three: stars += 3; break;
                }
                keys += ShippedLevelsKeys(head);
            }
            // Between two chests every button is a level.
            if (c.sinceChestBefore) {
                EXPECT_EQ(levels, toButton - fromButton - 1);
            }
            EXPECT_GE(stars, needStars);
            EXPECT_GE(keys, needKeys);
        }
    EXPECT_EQ(WorldTables::LevelByButton(chests[1] - 1), 21);
}

// A key lies in an open-space level on the way between two planets, clear of every coin and of
// both planets, so that it is seen and taken alone.
TEST(ShippedLevels, KeysLieInTheOpenSpaceLevelsClearOfTheCoinsAndPlanets) {
    struct Spot {
        float x, y;
    };
    for (int level = 1; level <= WorldTables::kMaxLevelIndex; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Json head = ShippedLevelsLoad(level);
        const bool openSpace = Utils::GetLevelType(Json::array({head})) == Utils::LevelType::OpenSpaceLevel;
        std::vector<Spot> keys, coins, planets;
        for (const auto& row : head["objects"]) {
            const auto rowY = static_cast<float>(ShippedLevelsAt(row, "y"));
            planets.push_back({static_cast<float>(ShippedLevelsAt(row, "x")), rowY});
            for (const auto& item : row.value("additional", Json::array())) {
                const std::string tag = item.value("tag", "");
                if (tag == FieldTags::kKey) {
                    // The field builds no items on the start, home and checkpoint planets' rows.
                    EXPECT_FALSE(Utils::IsExcludePlanetTag(row.value("tag", ""))) << "a key that is never built";
                    keys.push_back({static_cast<float>(ShippedLevelsAt(item, "x")),
                                    rowY + static_cast<float>(ShippedLevelsAt(item, "y"))});
                } else if (tag == FieldTags::kCoinsLine) {
                    const std::string pattern = item.value("pattern", "");
                    const float n = pattern.size() == 1 ? 2.f : static_cast<float>(pattern.size());
                    const Json& a = SaveJson::Get(item, "anchor_pos");
                    const Json& f = SaveJson::Get(item, "finish_offset");
                    const auto ax = static_cast<float>(ShippedLevelsNum(a, "x"));
                    const auto ay = static_cast<float>(ShippedLevelsNum(a, "y"));
                    const auto fx = static_cast<float>(ShippedLevelsNum(f, "x"));
                    const auto fy = static_cast<float>(ShippedLevelsNum(f, "y"));
                    for (std::size_t k = 0; k < pattern.size(); ++k) {
                        if (pattern[k] != '#') continue;
                        const float t = static_cast<float>(k) / (n - 1.f);
                        coins.push_back({ax + (fx - ax) * t, rowY + ay + (fy - ay) * t});
                    }
                }
            }
        }
        if (!openSpace) {
            EXPECT_TRUE(keys.empty()) << "a key in an ordinary level";
            continue;
        }
        for (const Spot& key : keys) {
            for (const Spot& coin : coins)
                EXPECT_GE(std::hypot(key.x - coin.x, key.y - coin.y),
                          FieldTuning::kKeyColliderRadius + FieldTuning::kCoinColliderRadius)
                    << "a coin on the key at " << key.x << ", " << key.y;
            for (const Spot& planet : planets)
                EXPECT_GE(std::hypot(key.x - planet.x, key.y - planet.y),
                          FieldTuning::kKeyColliderRadius + FieldTuning::kPlanetColliderRadius)
                    << "a planet on the key at " << key.x << ", " << key.y;
        }
    }
}

// Each world has its own look: one border set for all its levels (a checkpoint level draws its
// rows from that set's sector kind) and planet pictures of its own.
TEST(ShippedLevels, EachWorldWearsItsOwnLook) {
    std::set<std::pair<std::string, std::string>> looks;
    for (std::size_t w = 0; w < WorldTables::levelOnSelector().size(); ++w) {
        const auto& levels = WorldTables::levelOnSelector()[w];
        if (levels.empty()) continue;
        SCOPED_TRACE("world " + std::to_string(w + 1));
        std::set<std::string> borders, sectors, planets;
        for (int level : levels) {
            const Json head = ShippedLevelsLoad(level);
            for (const auto& row : head["objects"]) {
                for (const auto& b : row.value("borders", Json::array())) borders.insert(b.value("sprite", ""));
                const std::string tag = row.value("tag", "");
                if (tag.rfind("Sector", 0) == 0) sectors.insert(tag);
                if (tag == FieldTags::kPlanet) planets.insert(row.value("sprite", ""));
            }
        }
        ASSERT_EQ(borders.size(), 1u);
        const std::string border = *borders.begin();
        for (const auto& sector : sectors) {
            std::string kind = sector.substr(6);
            kind[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(kind[0])));
            EXPECT_EQ("border_" + kind, border) << sector;
        }
        std::string palette;
        for (const auto& p : planets) palette += p + " ";
        EXPECT_TRUE(looks.insert({border, palette}).second) << "the look of an earlier world";
    }
}

// ---- every shipped level, won through the real scene --------------------------------------------

// Each level is played twice: tapping as soon as the aim is on the next planet, and tapping late,
// once the aim has swept over its centre, so the hazards meet the player at other times and a
// level is not won by one lucky moment only. A level that draws at random (the speed an asteroid
// takes on arrival, the rows of a checkpoint level) is played over several draws.
struct ShippedLevelsRun {
    int level;
    bool late;
    unsigned seed;
};

void PrintTo(const ShippedLevelsRun& run, std::ostream* os) {
    *os << "level " << run.level << (run.late ? ", late tap" : ", early tap") << ", draw " << run.seed;
}

class ShippedLevelsPlay : public leveltest::AimPlayFixture, public ::testing::WithParamInterface<ShippedLevelsRun> {};

TEST_P(ShippedLevelsPlay, WonByTheAutoPlayerWithItsSureStarsAndEveryKey) {
    const ShippedLevelsRun run = GetParam();
    const int level = run.level;
    tapAtCentre = run.late;
    UserDataManager::random.seed(run.seed);
    const Json head = ShippedLevelsLoad(level);
    ASSERT_TRUE(head.is_object());
    Start(level);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(Player(), nullptr);
    PlayToTheEnd(240.f);
    auto* pgl = Player() ? Player()->GetComponent<PlayerGameLogic>() : nullptr;
    ASSERT_TRUE(screen->isGameCompleteActivate)
        << "stuck at row " << field->activeObjectIndex << " of " << field->RowCount()
        << (pgl && pgl->isPlayerOnObject ? " standing" : "") << (pgl && pgl->isPlayerMove ? " flying" : "");
    EXPECT_EQ(screen->CompleteType, FieldTags::kHomePlanet) << "at row " << field->activeObjectIndex;
    EXPECT_EQ(UserDataManager::GetLevelState(level), Utils::LevelState::Complete);
    const int sure = ShippedLevelsSureStars(level, head);
    EXPECT_GE(SaveJson::Int32(UserDataManager::GetGameUserData()["collectCoinsInLevel"]),
              SaveJson::Int32(head["tasks"][sure == 2 ? "task_2" : "task_1"]))
        << sure << " stars";
    const Json& keys = UserDataManager::FindLevelKeysData(level);
    EXPECT_EQ(keys.is_object() ? static_cast<int>(keys.size()) : 0, ShippedLevelsKeys(head));
}

bool ShippedLevelsDrawsAtRandom(const Json& head) {
    if (Utils::GetLevelType(Json::array({head})) == Utils::LevelType::CheckPointLevel) return true;
    for (const auto& row : head["objects"])
        if (row.value("tag", "") == FieldTags::kAsteroid) return true;
    return false;
}

std::vector<ShippedLevelsRun> ShippedLevelsAll() {
    std::vector<ShippedLevelsRun> v;
    for (int level = 1; level <= WorldTables::kMaxLevelIndex; ++level) {
        const bool drawn = ShippedLevelsDrawsAtRandom(ShippedLevelsLoad(level));
        for (bool late : {false, true}) {
            // The hazard and obstacle levels of worlds 2 to 5 ask for their own moment to tap.
            if (late && level >= 13 && level <= 36) continue;
            for (unsigned seed : {1u, 2u, 3u})
                if (seed == 1u || drawn) v.push_back({level, late, seed});
        }
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Map, ShippedLevelsPlay, ::testing::ValuesIn(ShippedLevelsAll()),
                         [](const ::testing::TestParamInfo<ShippedLevelsRun>& p) {
                             return "lvl_" + std::to_string(p.param.level) + (p.param.late ? "_late" : "_early") +
                                    (p.param.seed == 1u ? "" : "_draw_" + std::to_string(p.param.seed));
                         });

} // namespace
