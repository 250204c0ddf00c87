/*
 * Checks how a checkpoint level is generated from a frame of fixed planets and sector rows.
 * GenerateCheckpointLevel replaces each sector row with as many rows drawn from that kind's
 * templates as its section_count asks for, then sets heights, angles and border pictures in place.
 * The helpers build frames and templates whose sprite names tell where a row came from, so the
 * tests can trace each drawn row back to its template. The random generator is passed in with a
 * fixed seed, which makes a draw repeatable. Further tests cover the angle calculation alone and
 * the level data that ships with the game.
 */
#include "level/field/CreateGameField.hpp"
#include "level/format/LevelFileValidator.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "engine/Log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Json;

// A template row that says where it came from by its sprite ("<kind>_<index>").
Json CheckpointTplRow(const std::string& kind, int index, const std::string& border) {
    // The height of 99999 is deliberately far off: generation must overwrite it, and a row that
    // kept its template height would fail the height checks at once.
    return Json{{"tag", "Planet"},
                {"position", {{"x", 100 + index}, {"y", 99999}}},
                {"sprite", kind + "_" + std::to_string(index)},
                {"scale_index", 1},
                {"borders", Json::array({Json{{"tag", "LeftBorder"}, {"pattern", "######"}, {"sprite", border}},
                                         Json{{"tag", "RightBorder"}, {"pattern", "######"}, {"sprite", border}}})}};
}

// Gives every kind the same number of templates but a border picture of its own, so a border
// copied to the start or home planet shows which sector it was taken from.
Json CheckpointTemplates(int perKind) {
    Json t = Json::object();
    const std::vector<std::pair<std::string, std::string>> kinds = {{"SectorGrass", "border_grass"},
                                                                    {"SectorIce", "border_ice"},
                                                                    {"SectorSand", "border_sand"},
                                                                    {"SectorVolcano", "border_volcano"},
                                                                    {"SectorStone", "border_stone"}};
    for (auto& [kind, border] : kinds) {
        t[kind] = Json::array();
        for (int i = 0; i < perKind; ++i) t[kind].push_back(CheckpointTplRow(kind, i, border));
    }
    return t;
}

// The row has no sprite, so it reads as an empty name in CheckpointSprites and is easy to tell
// from a drawn row. The start_rotate of 7 marks an angle that nothing has recalculated.
Json CheckpointPlanet(const std::string& tag, float x, float y) {
    return Json{
        {"tag", tag},
        {"position", {{"x", x}, {"y", y}}},
        {"scale_index", 1},
        {"start_rotate", 7},
        {"borders", Json::array({Json{{"tag", "LeftBorder"}, {"pattern", "######"}, {"sprite", "border_grass"}},
                                 Json{{"tag", "RightBorder"}, {"pattern", "######"}, {"sprite", "border_grass"}}})}};
}

// A sector row stands for rows still to be drawn and does not appear in the finished level. A
// count of 0 makes it vanish without adding anything.
Json CheckpointSector(const std::string& tag, int count) { return Json{{"tag", tag}, {"section_count", count}}; }

Json CheckpointFrame(std::vector<Json> rows) {
    Json objects = Json::array();
    for (auto& r : rows) objects.push_back(r);
    return Json{{"level_type", "CheckPointLevel"}, {"coins_in_level", 5}, {"objects", objects}};
}

// Lists the sprites in row order, with an empty string for rows that have none, so fixed planets
// still take up their places in the result.
std::vector<std::string> CheckpointSprites(const Json& level) {
    std::vector<std::string> out;
    for (auto& r : level["objects"]) out.push_back(r.value("sprite", ""));
    return out;
}

// Collects the log lines written during a test, so that a refused generation can be checked by its
// message as well as by its result.
class CheckpointLevelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
        logId = engine::Log::AddListener([this](engine::Log::Level, std::string_view m) { log.emplace_back(m); });
    }
    // The listener holds a pointer to this fixture, so it has to be removed before the fixture
    // goes away; a later log line would otherwise write into a destroyed object.
    void TearDown() override { engine::Log::RemoveListener(logId); }
    std::vector<std::string> log;
    int logId = 0;
};

TEST_F(CheckpointLevelFixture, FrameBecomesRowsWithStandardHeightsAnglesAndBorderPictures) {
    // The frame gives one start planet, two grass rows, the checkpoint, one ice row and the home
    // planet, six rows in all. The plain planet row is neither a sector nor one of the fixed
    // planets, so it must not survive.
    Json level = CheckpointFrame({CheckpointPlanet("StartPlanet", 0, 286), CheckpointSector("SectorGrass", 2),
                                  CheckpointPlanet("CheckPointPlanet", -200, 0), CheckpointSector("SectorIce", 1),
                                  Json{{"tag", "Planet"}}, CheckpointPlanet("HomePlanet", 0, 0)});
    std::mt19937 rnd(5);
    ASSERT_TRUE(CreateGameField::GenerateCheckpointLevel(level, CheckpointTemplates(4), rnd, 36));
    const Json& rows = level["objects"];
    ASSERT_EQ(rows.size(), 6u) << "the stray planet row is dropped";
    const std::vector<std::string> tags = {"StartPlanet",      "Planet", "Planet",
                                           "CheckPointPlanet", "Planet", "HomePlanet"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["tag"], tags[i]) << i;
        // Heights follow the row's place in the finished level and not what the frame wrote: the
        // checkpoint planet was written at 0 but ends up as row 3, at 286 + 3 * 576 = 2014.
        EXPECT_FLOAT_EQ(rows[i]["position"]["y"].get<float>(), 286.f + 576.f * static_cast<float>(i)) << i;
    }
    // Looking for the text at position 0 alone is a test for a prefix. The number behind it
    // depends on the draw and is left open on purpose.
    EXPECT_EQ(rows[1]["sprite"].get<std::string>().rfind("SectorGrass_", 0), 0u);
    EXPECT_EQ(rows[4]["sprite"].get<std::string>().rfind("SectorIce_", 0), 0u);
    // The home planet takes the last drawn row's borders, the start planet the first's.
    EXPECT_EQ(rows[5]["borders"][0]["sprite"], "border_ice");
    EXPECT_EQ(rows[5]["borders"][1]["sprite"], "border_ice");
    EXPECT_EQ(rows[0]["borders"][1]["sprite"], "border_grass");
    // Start and checkpoint planets face their next row; the level's player record follows.
    EXPECT_FLOAT_EQ(rows[0]["start_rotate"].get<float>(), *CreateGameField::UpdateStartAngle(rows[0], rows[1]));
    EXPECT_EQ(level["player"]["start_rotate"], rows[0]["start_rotate"]);
    EXPECT_FLOAT_EQ(rows[3]["start_rotate"].get<float>(), *CreateGameField::UpdateStartAngle(rows[3], rows[4]));
    // The validator takes a list of levels, the shape a level file has, so the generated one is
    // wrapped in an array first.
    EXPECT_FALSE(LevelFileValidator::FindProblem(Json::array({level})).has_value());
}

TEST_F(CheckpointLevelFixture, DrawingIsDeterministicForASeedAndNeverRepeatsARowOfAKind) {
    auto make = [](unsigned seed) {
        Json level = CheckpointFrame({CheckpointPlanet("StartPlanet", 0, 286), CheckpointSector("SectorGrass", 3),
                                      CheckpointPlanet("CheckPointPlanet", 0, 0), CheckpointSector("SectorGrass", 2),
                                      CheckpointPlanet("HomePlanet", 0, 0)});
        std::mt19937 rnd(seed);
        // This has to be EXPECT and not ASSERT, because the lambda returns a value and ASSERT
        // works only in functions that return nothing.
        EXPECT_TRUE(CreateGameField::GenerateCheckpointLevel(level, CheckpointTemplates(5), rnd, 36));
        return CheckpointSprites(level);
    };
    const auto a = make(11);
    EXPECT_EQ(a, make(11));
    std::set<std::string> grass(a.begin(), a.end());
    // Five grass rows from five templates: each once, the last template among them.
    EXPECT_EQ(grass.count("SectorGrass_4"), 1u);
    int drawnGrass = 0;
    for (auto& s : a) drawnGrass += s.rfind("SectorGrass_", 0) == 0;
    EXPECT_EQ(drawnGrass, 5);
    // The three fixed planets all have an empty sprite, which a set stores once, so the total is
    // six and not eight.
    EXPECT_EQ(grass.size(), 5u + 1u) << "five distinct rows plus the planets' empty sprite";
}

TEST_F(CheckpointLevelFixture, EveryKindDrawsFromItsOwnSetSoIndicesRepeatAcrossKinds) {
    Json level = CheckpointFrame({CheckpointPlanet("StartPlanet", 0, 286), CheckpointSector("SectorGrass", 2),
                                  CheckpointSector("SectorIce", 2), CheckpointSector("SectorSand", 2),
                                  CheckpointSector("SectorVolcano", 2), CheckpointSector("SectorStone", 2),
                                  CheckpointPlanet("HomePlanet", 0, 0)});
    // Each kind asks for exactly as many rows as it has templates. If the kinds shared one record
    // of used indices, 0 and 1 would be gone after the grass and the ice sector could not be
    // filled.
    std::mt19937 rnd(3);
    ASSERT_TRUE(CreateGameField::GenerateCheckpointLevel(level, CheckpointTemplates(2), rnd, 36));
    // A multiset keeps duplicates, so a template drawn twice shows up as a count of 2 where a
    // plain set would hide it.
    std::multiset<std::string> sprites;
    for (auto& s : CheckpointSprites(level)) sprites.insert(s);
    for (const char* kind : {"SectorGrass", "SectorIce", "SectorSand", "SectorVolcano", "SectorStone"})
        for (int i = 0; i < 2; ++i) EXPECT_EQ(sprites.count(std::string(kind) + "_" + std::to_string(i)), 1u) << kind;
}

TEST_F(CheckpointLevelFixture, OneTemplateAlwaysGivesThatRowAndAZeroCountAddsNothing) {
    Json level = CheckpointFrame({CheckpointPlanet("StartPlanet", 0, 286), CheckpointSector("SectorSand", 1),
                                  CheckpointSector("SectorIce", 0), CheckpointPlanet("HomePlanet", 0, 0)});
    std::mt19937 rnd(1);
    ASSERT_TRUE(CreateGameField::GenerateCheckpointLevel(level, CheckpointTemplates(1), rnd, 36));
    EXPECT_EQ(CheckpointSprites(level), (std::vector<std::string>{"", "SectorSand_0", ""}));
    // The ice sector comes later in the frame but draws nothing, so the last drawn row is the sand
    // one and its border goes to the home planet.
    EXPECT_EQ(level["objects"][2]["borders"][0]["sprite"], "border_sand");

    Json bare = CheckpointFrame({CheckpointPlanet("StartPlanet", 0, 286), CheckpointSector("SectorSand", 0),
                                 CheckpointPlanet("HomePlanet", 0, 0)});
    ASSERT_TRUE(CreateGameField::GenerateCheckpointLevel(bare, CheckpointTemplates(1), rnd, 36));
    // The frame wrote "border_grass" for this planet. With no drawn row to copy from, the picture
    // is replaced by an empty name and the written one is not kept.
    EXPECT_EQ(bare["objects"][1]["borders"][0]["sprite"], "") << "nothing drawn: no picture";
}

TEST_F(CheckpointLevelFixture, TemplatesThatCannotFillTheFrameAreALoggedErrorAndNothingChanges) {
    struct Case {
        const char* what;
        Json templates;
        int count;
    };
    // The first two cases differ in how the kind is absent, by a missing key or by an empty list.
    // The third asks for 4 rows out of 3 templates, which cannot be done without repeating one.
    Json missing = CheckpointTemplates(3);
    missing.erase("SectorIce");
    Json empty = CheckpointTemplates(3);
    empty["SectorIce"] = Json::array();
    const std::vector<Case> cases = {{"missing kind", missing, 1},
                                     {"empty list", empty, 1},
                                     {"more rows than templates", CheckpointTemplates(3), 4}};
    for (const auto& c : cases) {
        // The fixture's log keeps growing over the whole test, so it is emptied for each case; the
        // check for exactly one line would otherwise count the earlier cases too.
        log.clear();
        Json level = CheckpointFrame({CheckpointPlanet("StartPlanet", 0, 286), CheckpointSector("SectorIce", c.count),
                                      CheckpointPlanet("HomePlanet", 0, 0)});
        const Json before = level;
        std::mt19937 rnd(1);
        EXPECT_FALSE(CreateGameField::GenerateCheckpointLevel(level, c.templates, rnd, 36)) << c.what;
        // Comparing with the copy taken beforehand shows that a refusal leaves no half-made level
        // behind: the sector row is still there, and heights, angles and borders are as written.
        EXPECT_EQ(level, before) << c.what;
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_NE(log[0].find("checkpoint level 36"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("SectorIce"), std::string::npos) << log[0];
    }
}

TEST_F(CheckpointLevelFixture, StartAngleTowardsAPlanetOrTheNearestAsteroid) {
    auto planet = [](float x, float y) { return Json{{"tag", "Planet"}, {"position", {{"x", x}, {"y", y}}}}; };
    const Json from = planet(0, 286);
    // Unsigned angle between the two points seen from the field's origin, negated to the right.
    const float right = *CreateGameField::UpdateStartAngle(from, planet(200, 862));
    // Seen from the origin, the planet at (0, 286) lies straight up and the target is atan2(200,
    // 862), about 13.06 degrees, to its right, so the result is about -13.06. Measuring from the
    // planet itself would use 862 - 286 = 576 and give about 19.15 degrees.
    EXPECT_NEAR(right, -static_cast<float>(std::atan2(200.0, 862.0) * 180.0 / 3.14159265358979), 1e-3);
    EXPECT_NEAR(*CreateGameField::UpdateStartAngle(from, planet(-200, 862)), -right, 1e-3);
    EXPECT_NEAR(*CreateGameField::UpdateStartAngle(from, planet(0, 862)), 0.f, 1e-3);

    // Offsets are added to the field's position, which puts the asteroids at (300, 1162), (-100,
    // 862) and (100, 862). The first in the list is the farthest, so taking the first one without
    // comparing distances would fail.
    Json field{{"tag", "Asteroid"},
               {"position", {{"x", 0}, {"y", 862}}},
               {"asteroids",
                Json::array({Json{{"offset", {{"x", 300}, {"y", 300}}}}, Json{{"offset", {{"x", -100}, {"y", 0}}}},
                             Json{{"offset", {{"x", 100}, {"y", 0}}}}})}};
    // (-100, 862) and (100, 862) are equally near: the earlier one wins.
    EXPECT_NEAR(*CreateGameField::UpdateStartAngle(from, field),
                *CreateGameField::UpdateStartAngle(from, planet(-100, 862)), 1e-3);
    field["asteroids"] = Json::array();
    // A field without asteroids offers nothing to face, so the result is empty and not 0, which
    // would mean straight up. The caller can then leave the written angle alone.
    EXPECT_FALSE(CreateGameField::UpdateStartAngle(from, field).has_value());
    // A point on the origin has no direction: straight up.
    EXPECT_FLOAT_EQ(*CreateGameField::UpdateStartAngle(planet(0, 0), planet(100, 100)), 0.f);
}

TEST_F(CheckpointLevelFixture, APlanetBeforeAFieldWithoutAsteroidsKeepsItsWrittenAngle) {
    Json tpl = CheckpointTemplates(1);
    // The stone templates are replaced by a single asteroid field without asteroids, so the stone
    // sector is certain to put it right after the start planet.
    tpl["SectorStone"] = Json::array({Json{{"tag", "Asteroid"},
                                           {"position", {{"x", 0}, {"y", 0}}},
                                           {"height_field", 300},
                                           {"start_rotate_speed", 40},
                                           {"asteroids", Json::array()}}});
    // The second stone sector draws nothing, which leaves the home planet directly behind the
    // checkpoint planet and gives that one a proper target.
    Json level = CheckpointFrame({CheckpointPlanet("StartPlanet", 0, 286), CheckpointSector("SectorStone", 1),
                                  CheckpointPlanet("CheckPointPlanet", 50, 0), CheckpointSector("SectorStone", 0),
                                  CheckpointPlanet("HomePlanet", 0, 0)});
    std::mt19937 rnd(1);
    ASSERT_TRUE(CreateGameField::GenerateCheckpointLevel(level, tpl, rnd, 36));
    const Json& rows = level["objects"];
    // The 7 written by CheckpointPlanet is still there because no angle could be worked out, and
    // the level's player record takes over the same value.
    EXPECT_FLOAT_EQ(rows[0]["start_rotate"].get<float>(), 7.f);
    EXPECT_FLOAT_EQ(level["player"]["start_rotate"].get<float>(), 7.f);
    // The field's height lifts the next row.
    EXPECT_FLOAT_EQ(rows[2]["position"]["y"].get<float>(), 286.f + 576.f + 300.f + 576.f);
    EXPECT_TRUE(std::isfinite(rows[2]["start_rotate"].get<float>()));
}

TEST_F(CheckpointLevelFixture, ShippedTemplatesAreSoundAndFillTheShippedCheckpointLevel) {
    const Json base = ResourceManager::LoadLevel("level_data_base", "");
    ASSERT_TRUE(base.is_array() && !base.empty());
    // The message after << is evaluated only when the check fails, that is, when a problem exists,
    // so the empty result of a sound file is never dereferenced.
    EXPECT_FALSE(LevelFileValidator::FindProblem(base).has_value()) << *LevelFileValidator::FindProblem(base);
    for (const char* kind : {"SectorGrass", "SectorIce", "SectorSand", "SectorVolcano", "SectorStone"}) {
        // The template file is a list whose first entry holds the kinds by name, and that entry is
        // what generation gets passed below. ASSERT is used here because a missing key could not
        // be read on the next line.
        ASSERT_TRUE(base[0].contains(kind)) << kind;
        EXPECT_GE(base[0][kind].size(), 5u) << kind << ": enough rows to vary";
    }
    const Json shipped = ResourceManager::LoadLevel("lvl_036", "");
    ASSERT_TRUE(shipped.is_array() && !shipped.empty());
    EXPECT_EQ(shipped[0]["level_type"], "CheckPointLevel");
    std::set<std::vector<std::string>> layouts;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        // Generation rewrites the level in place, so each seed needs a fresh copy. A second run on
        // a finished level would find no sector rows left to fill.
        Json level = shipped[0];
        std::mt19937 rnd(seed);
        ASSERT_TRUE(CreateGameField::GenerateCheckpointLevel(level, base[0], rnd, 36));
        EXPECT_FALSE(LevelFileValidator::FindProblem(Json::array({level})).has_value())
            << *LevelFileValidator::FindProblem(Json::array({level}));
        std::vector<std::string> key;
        // Whole rows are compared as text, so two levels count as different as soon as one field
        // in one row differs.
        for (auto& r : level["objects"]) key.push_back(r.dump());
        layouts.insert(key);
    }
    // Two seeds may happen to draw the same rows, so six different layouts are not demanded; more
    // than one is enough to show that the seed has an effect.
    EXPECT_GT(layouts.size(), 1u) << "different draws give different levels";
}

} // namespace
