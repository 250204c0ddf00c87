/*
 * Checks the level tools from two sides. The fixture tests run the batch operations on a temporary
 * copy of the shipped levels, then read the results back and hold them against the sources, the
 * validator and the returned report. The draw and angle tests touch no files: they pass small
 * hand-built sector and template documents plus a scripted Draw, so the expected sprites can be
 * worked out by hand. Tests on shipped data mostly check relations between rows, yet they rely on
 * some file names, such as lvl_002 and lvl_003_tutorial, being in that folder.
 */
#include "tests/devtools/LevelToolsFixture.hpp"

#include "core/data/Utils.hpp"
#include "level/format/LevelFileValidator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using devtoolstest::LevelCopyFixture;
using engine::Json;
namespace fs = std::filesystem;

// Gives the file-based tests their own suite name. The tests below that need no folder use plain
// TEST under other names, since GoogleTest does not let TEST and TEST_F share a suite.
class LevelFileToolsTest : public LevelCopyFixture {};

// A draw that always takes one end of the range it is offered.
LevelFileTools::Draw LftTestDrawAlways(bool top) {
    return [top](int lo, int hi) { return top ? hi : lo; };
}

// With an empty border the row has no "borders" key at all; otherwise the left and right borders
// get the same sprite.
Json LftTestRow(const std::string& tag, double x, double y, const std::string& border = "") {
    Json row = {{"tag", tag}, {"position", {{"x", x}, {"y", y}}}};
    if (!border.empty())
        row["borders"] = Json::array({{{"tag", "LeftBorder"}, {"pattern", "#"}, {"sprite", border}},
                                      {{"tag", "RightBorder"}, {"pattern", "#"}, {"sprite", border}}});
    return row;
}

TEST_F(LevelFileToolsTest, ListingIsSortedAndLeavesOutExcludedAndForeignFiles) {
    // Dropping only the last extension would list this file as "lvl_001.json", which the search
    // for a dot below would catch.
    Write(levels / "lvl_001.json.tmp", "[]");
    const auto all = LevelFileTools::ListLevelFiles(levels.string(), {});
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_NE(std::find(all.begin(), all.end(), "lvl_003_tutorial"), all.end());
    for (const auto& name : all) {
        EXPECT_EQ(name.rfind("lvl_", 0), 0u) << name;
        EXPECT_EQ(name.find('.'), std::string::npos) << name;
    }
    const auto plain = LevelFileTools::ListLevelFiles(levels.string(), {"_tutorial", "sel_06"});
    // The two exclusions together must drop exactly one name, lvl_003_tutorial. A second shipped
    // level with "_tutorial" in its name would break this count.
    EXPECT_EQ(plain.size() + 1, all.size());
}

TEST_F(LevelFileToolsTest, PrettyRewriteKeepsEveryLevelAndIgnoresAppDataCopies) {
    // A local copy left by the editor must not reach the project.
    Write(appData / "lvl_002.json", "[{\"level_type\": \"Level\", \"coins_in_level\": 1, \"objects\": []}]");
    // Taken before the run because source and target are the same folder, so the original is
    // overwritten. The comparison afterwards also shows that the one-coin copy in appData was not
    // picked up.
    const Json before = ReadJson(levels / "lvl_002.json");
    const auto report = LevelFileTools::PrettyPrintAll(levels.string(), levels.string());
    EXPECT_TRUE(report.ok());
    const auto names = LevelFileTools::ListLevelFiles(levels.string(), {});
    EXPECT_EQ(report.written.size(), names.size());
    EXPECT_EQ(ReadJson(levels / "lvl_002.json"), before);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const std::string text = Read(levels / (name + ".json"));
        // The written text must be a fixed point: parsing it and formatting it again gives the
        // same bytes, so a second run would change nothing.
        EXPECT_EQ(text, LevelFileTools::LevelText(ReadJson(levels / (name + ".json"))));
        EXPECT_EQ(LevelFileValidator::FindProblem(ReadJson(levels / (name + ".json"))), std::nullopt);
    }
}

TEST_F(LevelFileToolsTest, ABrokenFileMidBatchLeavesEveryFileWhole) {
    const std::string broken = "[{\"level_type\": \"Level\", ";
    Write(levels / "lvl_004.json", broken);
    // ReadJson turns the unparsable lvl_004 into a null document, so that entry holds nothing to
    // compare and is skipped further down.
    std::map<std::string, Json> before;
    for (const auto& name : LevelFileTools::ListLevelFiles(levels.string(), {}))
        before[name] = ReadJson(levels / (name + ".json"));
    const auto report = LevelFileTools::PrettyPrintAll(levels.string(), out.string());
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("lvl_004"), std::string::npos);
    EXPECT_EQ(Read(levels / "lvl_004.json"), broken);
    EXPECT_FALSE(fs::exists(out / "lvl_004.json"));
    for (const auto& [name, doc] : before) {
        if (name == "lvl_004") continue;
        EXPECT_EQ(ReadJson(out / (name + ".json")), doc) << name;
    }
    // Catches partial or temporary files: whatever the tool leaves in the output folder has to end
    // in .json, even after an error in the middle of the batch.
    for (const auto& entry : fs::directory_iterator(out))
        EXPECT_EQ(entry.path().extension(), ".json") << "left behind: " << entry.path();
}

TEST_F(LevelFileToolsTest, SectorTemplatesSortRowsByBorderAndSkipTutorialAndEnds) {
    // A marked row only in the tutorial copy shows whether tutorial files take part.
    Json tutorial = ReadJson(levels / "lvl_003_tutorial.json");
    // Apart from its sprite this is an ordinary planet row with a stone border, so it would land
    // in SectorStone if the tutorial file were read.
    Json marked = LftTestRow("Planet", 0, 862, "border_stone");
    marked["sprite"] = "marked_for_test";
    tutorial[0]["objects"].push_back(marked);
    Write(levels / "lvl_003_tutorial.json", tutorial.dump());

    const auto report = LevelFileTools::WriteSectorTemplates(levels.string(), out.string(), false);
    ASSERT_TRUE(report.ok()) << report.errors[0];
    const Json doc = ReadJson(out / "level_data_base.json");
    EXPECT_EQ(LevelFileValidator::FindProblem(doc), std::nullopt);
    // The expected pairing is spelled out here instead of being taken from the tool, so a wrong
    // mapping in the tool cannot confirm itself.
    const std::map<std::string, std::string> borderOf = {{"SectorGrass", "border_grass"},
                                                         {"SectorIce", "border_ice"},
                                                         {"SectorSand", "border_sand"},
                                                         {"SectorVolcano", "border_volcano"},
                                                         {"SectorStone", "border_stone"}};
    // Counts the rows checked, as five empty arrays would otherwise pass the loop without a single
    // comparison.
    std::size_t rows = 0;
    for (const auto& [sector, border] : borderOf) {
        ASSERT_TRUE(doc[0][sector].is_array()) << sector;
        for (const auto& row : doc[0][sector]) {
            EXPECT_EQ(row["borders"][0]["sprite"], border) << sector;
            EXPECT_NE(row["tag"], "StartPlanet");
            EXPECT_NE(row["tag"], "HomePlanet");
            EXPECT_NE(row.value("sprite", ""), "marked_for_test");
            ++rows;
        }
    }
    EXPECT_GT(rows, 0u);
}

TEST_F(LevelFileToolsTest, SectorTemplatesReplaceTheAuthoredFileOnlyWhenAskedByName) {
    // Kept as raw bytes, so a refused write that merely reformatted the file would also show up.
    // The last argument alone decides between the refusal and the replacement below.
    const std::string authored = Read(levels / "level_data_base.json");
    EXPECT_FALSE(LevelFileTools::WriteSectorTemplates(levels.string(), levels.string(), false).ok());
    EXPECT_EQ(Read(levels / "level_data_base.json"), authored);
    EXPECT_TRUE(LevelFileTools::WriteSectorTemplates(levels.string(), levels.string(), true).ok());
    EXPECT_EQ(LevelFileValidator::FindProblem(ReadJson(levels / "level_data_base.json")), std::nullopt);
}

TEST_F(LevelFileToolsTest, SectorTemplatesStopOnAMissingBase) {
    fs::remove(levels / "level_base.json");
    const auto report = LevelFileTools::WriteSectorTemplates(levels.string(), out.string(), false);
    EXPECT_FALSE(report.ok());
    EXPECT_FALSE(fs::exists(out / "level_data_base.json"));
}

TEST_F(LevelFileToolsTest, TheAuthoredToolFilesAreSound) {
    std::string error;
    auto base = LevelFileTools::ReadLevelFile(levels.string(), "level_base", error);
    ASSERT_TRUE(base) << error;
    // Without "objects" the rebuilt file reads as sector templates, as the game checks it.
    EXPECT_FALSE((*base)[0].contains("objects"));
    auto templ = LevelFileTools::ReadLevelFile(levels.string(), "randomLevelTempl", error);
    ASSERT_TRUE(templ) << error;
    const Json& rows = (*templ)[0]["objects"];
    // Start, at least one placeholder and home. This also keeps front() and back() valid and makes
    // the loop below run at least once.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front()["tag"], "StartPlanet");
    EXPECT_EQ(rows.back()["tag"], "HomePlanet");
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["tag"], "RandomPlanet");
        EXPECT_GE(rows[i]["section_count"].get<int>(), 1);
    }
    EXPECT_GT((*templ)[0]["coins_in_level"].get<int>(), 0);
}

TEST_F(LevelFileToolsTest, RandomLevelsFromTheShippedTemplatesPassTheValidator) {
    // A fixed seed keeps a failure repeatable. The loop's `seed` does not seed anything; it only
    // moves the level number from 40 to 59.
    std::mt19937 rng(7);
    for (int seed = 0; seed < 20; ++seed) {
        const auto report =
            LevelFileTools::WriteRandomLevel(40 + seed, levels.string(), out.string(), LevelFileTools::DrawFrom(rng));
        ASSERT_TRUE(report.ok()) << report.errors[0];
        const Json doc = ReadJson(out / (LevelFileTools::LevelFileName(40 + seed) + ".json"));
        EXPECT_EQ(LevelFileValidator::FindProblem(doc), std::nullopt) << doc.dump();
        const Json& rows = doc[0]["objects"];
        // Rows stand one step apart, an asteroid field adding its own height.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const Json& prev = rows[i - 1];
            // The extra height belongs to the row before the gap. For example, an asteroid row at
            // y 862 with height_field 300 puts the next row at 862 + 576 + 300 = 1738.
            const double step = 576 + (prev["tag"] == "Asteroid" ? prev["height_field"].get<double>() : 0);
            EXPECT_DOUBLE_EQ(rows[i]["position"]["y"].get<double>() - prev["position"]["y"].get<double>(), step);
        }
        EXPECT_EQ(doc[0]["player"]["start_rotate"], rows[0]["start_rotate"]);
        // The start planet takes its border from the first drawn row, and the home planet from the
        // last one, checked in the line after.
        EXPECT_EQ(rows[0]["borders"][0]["sprite"], rows[1]["borders"][0]["sprite"]);
        EXPECT_EQ(rows.back()["borders"][1]["sprite"], rows[rows.size() - 2]["borders"][0]["sprite"]);
    }
}

// Sector templates where each sector's rows carry their index in "sprite".
Json LftTestSectors(int perSector) {
    // Sprites such as "SectorIce_2" name both the sector and the template index, so a test can
    // read from the result which draw was made.
    Json first = Json::object();
    for (const auto& sector : LevelFileTools::Sectors()) {
        Json rows = Json::array();
        for (int i = 0; i < perSector; ++i) {
            Json row = LftTestRow("Planet", 0, 0, "border_" + sector);
            row["sprite"] = sector + "_" + std::to_string(i);
            rows.push_back(row);
        }
        first[sector] = rows;
    }
    return Json::array({first});
}

// Builds a start planet at y 286, one placeholder per entry of `sections`, the home planet and an
// unknown row. The unknown row stands last on purpose: home is then the second to last, which the
// missing-home case below depends on.
Json LftTestTemplate(const std::vector<int>& sections) {
    Json rows = Json::array({LftTestRow("StartPlanet", 0, 286, "border_grass")});
    for (int n : sections) rows.push_back({{"tag", "RandomPlanet"}, {"section_count", n}});
    rows.push_back(LftTestRow("HomePlanet", 0, 0, "border_grass"));
    rows.push_back({{"tag", "SomethingElse"}});
    return Json::array({{{"level_type", "Level"}, {"objects", rows}, {"player", {{"start_rotate", 0}}}}});
}

std::vector<std::string> LftTestSprites(const Json& level) {
    std::vector<std::string> out;
    const Json& rows = level[0]["objects"];
    // Leaves out the start and home rows. Writing the bound as i + 1 < size avoids the unsigned
    // wrap that size - 1 would give on an empty list.
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) out.push_back(rows[i]["sprite"]);
    return out;
}

TEST(LevelFileToolsDraw, RangesAreInclusiveSoTheLastSectorAndTemplateCanBeDrawn) {
    std::string error;
    auto level =
        LevelFileTools::GenerateRandomLevel(LftTestSectors(4), LftTestTemplate({1}), LftTestDrawAlways(true), error);
    ASSERT_TRUE(level) << error;
    // The top draw picks the last sector, SectorStone, and index 3 of its four templates. A range
    // one too short would give another sector or SectorStone_2.
    EXPECT_EQ(LftTestSprites(*level), std::vector<std::string>({"SectorStone_3"}));
}

TEST(LevelFileToolsDraw, ADrawEndsWhenASectorRunsOutOfUnusedTemplates) {
    std::string error;
    // Seven sections from three templates: each is used once before any is used again.
    auto level = LevelFileTools::GenerateRandomLevel(LftTestSectors(3), LftTestTemplate({4, 3}),
                                                     LftTestDrawAlways(false), error);
    ASSERT_TRUE(level) << error;
    const auto sprites = LftTestSprites(*level);
    ASSERT_EQ(sprites.size(), 7u);
    // The lowest draw would repeat template 0 if used ones stayed available, so three different
    // sprites show that they are taken out. The check covers the first three, because the later
    // ones have to repeat.
    EXPECT_EQ(std::set<std::string>(sprites.begin(), sprites.begin() + 3).size(), 3u);
    // The unknown row is dropped; the home planet comes last.
    EXPECT_EQ((*level)[0]["objects"].back()["tag"], "HomePlanet");
}

TEST(LevelFileToolsDraw, RecordComparesWholeNumbers) {
    std::string error;
    // Drawn indices 13 then 3 (from the unused ones): 3 is not taken for "13".
    std::vector<int> picks = {0, 13, 0, 3};
    std::size_t at = 0;
    // Clamping keeps a scripted pick inside the offered range, and the modulo starts the list over
    // if more draws are made. `at` is captured by reference, so copies of the draw share one
    // position.
    LevelFileTools::Draw draw = [&](int lo, int hi) { return std::clamp(picks[at++ % picks.size()], lo, hi); };
    auto level = LevelFileTools::GenerateRandomLevel(LftTestSectors(20), LftTestTemplate({1, 1}), draw, error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(LftTestSprites(*level), std::vector<std::string>({"SectorGrass_13", "SectorGrass_3"}));
}

TEST(LevelFileToolsDraw, BadTemplatesStopWithAnError) {
    struct Case {
        const char* what;
        Json sectors, templ;
    };
    Json noGrass = LftTestSectors(2);
    // SectorGrass is the sector the lowest draw picks, so the generator is bound to meet the
    // emptied list.
    noGrass[0]["SectorGrass"] = Json::array();
    Json noHome = LftTestTemplate({1});
    // Removes the home planet, not the last row: with one placeholder there are four rows, and
    // index 4 - 2 = 2 is home.
    noHome[0]["objects"].erase(noHome[0]["objects"].size() - 2);
    const std::vector<Case> cases = {
        {"a sector without templates", noGrass, LftTestTemplate({1})},
        {"no home planet", LftTestSectors(2), noHome},
        {"not a level document", Json::object(), LftTestTemplate({1})},
        {"a negative section count", LftTestSectors(2), LftTestTemplate({-5})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a message from an earlier case cannot satisfy the check that an
        // error was given.
        std::string error;
        EXPECT_FALSE(LevelFileTools::GenerateRandomLevel(c.sectors, c.templ, LftTestDrawAlways(false), error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(LevelFileToolsDraw, WithoutPlaceholdersTheHomePlanetKeepsAnEmptyBorderSprite) {
    std::string error;
    auto level =
        LevelFileTools::GenerateRandomLevel(LftTestSectors(2), LftTestTemplate({}), LftTestDrawAlways(false), error);
    ASSERT_TRUE(level) << error;
    // Only start and home remain, so home is row 1. With no drawn row to copy a border from, its
    // template sprite "border_grass" becomes empty, and its y goes from 0 to one step above the
    // start.
    const Json& home = (*level)[0]["objects"][1];
    EXPECT_EQ(home["tag"], "HomePlanet");
    EXPECT_EQ(home["borders"][0]["sprite"], "");
    EXPECT_EQ(home["position"]["y"], 286 + 576);
}

TEST(LevelFileToolsAngle, StartAngleAimsAtTheNextRow) {
    Json belt = LftTestRow("Asteroid", 0, 862);
    // Offsets are relative to the belt's position, so the asteroids stand at (-300, 1062) and
    // (100, 862). The second is nearer and gives the expected angle.
    belt["asteroids"] = Json::array({{{"offset", {{"x", -300}, {"y", 200}}}}, {{"offset", {{"x", 100}, {"y", 0}}}}});
    struct Case {
        const char* what;
        Json start, next;
        float expected;
    };
    // Angles are in degrees, negative to the right, and match directions seen from the origin:
    // atan(190 / 862) is 12.4302 and atan(100 / 862) is 6.6173. A start at the origin has no
    // direction of its own, and 0 is expected there.
    const std::vector<Case> cases = {
        {"planet up right", LftTestRow("StartPlanet", 0, 286), LftTestRow("Planet", 190, 862), -12.4302f},
        {"planet up left", LftTestRow("StartPlanet", 0, 286), LftTestRow("Planet", -190, 862), 12.4302f},
        {"straight up", LftTestRow("StartPlanet", 0, 286), LftTestRow("Planet", 0, 862), 0.f},
        {"nearest asteroid", LftTestRow("StartPlanet", 0, 286), belt, -6.6173f},
        {"start at the origin", LftTestRow("StartPlanet", 0, 0), LftTestRow("Planet", 100, 100), 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(LevelFileTools::UpdateStartAngle(c.start, c.next), c.expected, 1e-3);
    }
}

} // namespace
