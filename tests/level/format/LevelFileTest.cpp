/*
 * Checks how level JSON is read into a LevelFile and which documents LevelFileValidator turns
 * away. The level tests start from Valid(), a fresh parse of one sound level, change a few keys,
 * and then look at the values from Read, the answer of FindProblem or the line that Validate logs.
 * The fixture swaps the log sink for one that fills `lines`, so a test that counts lines must
 * clear them before the step it measures. The last test goes through Load with the validator
 * installed and override files in the app-data folder; TearDown clears that validator again
 * because it outlives the test.
 */
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelFileValidator.hpp"

#include "core/data/ResourceManager.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "tests/support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A small sound level: start planet, a planet with items, an asteroid field, home.
const char* kValidLevel = R"([{
  "level_type": "Level",
  "coins_in_level": 12,
  "tasks": {"task_1": 4, "task_2": "8", "task_3": 12},
  "player": {"start_rotate": 30},
  "objects": [
    {"tag": "StartPlanet", "position": {"x": 0, "y": 286}, "sprite": "start_planet", "scale_index": 1,
     "borders": [{"tag": "LeftBorder", "pattern": "####", "sprite": "border_grass"},
                 {"tag": "RightBorder", "pattern": "----"}]},
    {"tag": "Planet", "position": {"x": 120, "y": 862}, "sprite": "planet_01", "scale_index": 0.8, "rotate_speed": -40,
     "borders": [{"tag": "LeftBorder", "pattern": "##-#", "sprite": "border_ice"},
                 {"tag": "RightBorder", "pattern": "####", "sprite": "border_ice"}],
     "additional": [
       {"tag": "ObstacleTulip", "scale": 1, "offset_speed": -2},
       {"tag": "ObstacleCrystal", "type": "green", "parent": "Planet", "offset_pos": {"x": 0, "y": 10}},
       {"tag": "ObstacleCrystal", "type": "purple"},
       {"tag": "CoinsLine", "anchor_pos": {"x": -100, "y": 0}, "finish_offset": {"x": 100, "y": 0}, "pattern": "#-#", "type": "Coin"},
       {"tag": "CoinsCircle", "anchor_pos": {"x": 0, "y": 0}, "radius_circle": 80, "delta_angle": 90, "pattern": "####", "type": "Coin"},
       {"tag": "CoinsField", "anchor_pos": {"x": 0, "y": 0}, "delta_pos": {"x": 40, "y": 40}, "pattern": ["##", "#-"], "type": "Coin"},
       {"tag": "Key", "id": "key1", "position": {"x": 10, "y": 20}},
       {"tag": "ObstacleLightning", "points": [{"x": 0, "y": 0}, {"x": 50, "y": 0}], "light_time": 1, "delay_cycle": 2, "looped": true},
       {"tag": "SomethingElse"}
     ]},
    {"tag": "Asteroid", "position": {"x": 0, "y": 1438}, "height_field": 7, "start_rotate_speed": 20,
     "rotate_speed_range": {"min": 10, "max": 30},
     "asteroids": [{"offset": {"x": 0, "y": 0}, "scale_index": 1, "angle": 0, "direction": -1, "type": "stone"},
                   {"offset": {"x": 50, "y": 10}, "direction": 1, "type": "ice"}],
     "borders": [{"tag": "LeftBorder", "pattern": "######", "sprite": "border_stone"},
                 {"tag": "RightBorder", "pattern": "######", "sprite": "border_stone"}],
     "additional": [{"tag": "ObstacleCrystal", "parent": "Asteroid", "asteroid_index": 1}]},
    {"tag": "HomePlanet", "sprite": "home_planet", "scale_index": 1,
     "borders": [{"tag": "LeftBorder", "pattern": ""}, {"tag": "RightBorder", "pattern": ""}]}
  ]
}])";

// Parses the text anew on each call, so a test can damage its copy without touching the next one.
// The result is dereferenced unchecked, which means that kValidLevel must stay parsable JSON.
engine::Json Valid() { return *engine::ParseJson(kValidLevel); }

// Gives a test the engine set up by EngineFixture plus a record of what was logged. The sink is
// replaced, not chained: while a test runs, messages go to `lines` or are dropped.
class LevelFileTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // SetSink hands back the sink it replaces, and TearDown needs that one. The base SetUp
        // runs first, so a sink set there is the one that gets saved.
        previous_ = engine::Log::SetSink([this](engine::Log::Level level, std::string_view msg) {
            // Info and lower levels are left out, so the line counts in the tests cover warnings
            // and errors only.
            if (level >= engine::Log::Level::Warning) lines.emplace_back(msg);
        });
    }
    void TearDown() override {
        // The lambda holds `this`, so it must be gone before the fixture object is destroyed.
        engine::Log::SetSink(previous_);
        // An empty validator undoes LevelFileValidator::Install(). Without it, later tests in the
        // same process would load levels through the check as well.
        ResourceManager::SetLevelValidator({});
        EngineFixture::TearDown();
    }
    // Messages of Warning level and above in the order they came, copied because the sink only
    // gets a string_view.
    std::vector<std::string> lines;

private:
    engine::Log::Sink previous_;
};

// Reads the sound level once and checks both the values written in it and the ones the reader
// fills in for absent keys. The validator is asked first, so a mistake in kValidLevel shows up as
// such and not as a reader failure.
TEST_F(LevelFileTest, ValidLevelReadsWithDefaults) {
    const engine::Json doc = Valid();
    ASSERT_EQ(LevelFileValidator::FindProblem(doc), std::nullopt);
    const LevelFile level = LevelFileReader::Read(doc);
    EXPECT_EQ(level.level_type, Utils::LevelType::Level);
    EXPECT_EQ(level.coins_in_level, 12);
    // task_2 is the text "8" in the document, so this also covers numeric text inside `tasks`.
    EXPECT_EQ(level.tasks, (std::array<float, 3>{4, 8, 12}));
    EXPECT_FLOAT_EQ(level.player_start_rotate, 30);
    // Fatal on purpose: the checks below index rows 1 to 3.
    ASSERT_EQ(level.objects.size(), 4u);

    const auto& planet = level.objects[1];
    EXPECT_EQ(planet.tag, "Planet");
    EXPECT_FLOAT_EQ(planet.rotate_speed, -40);
    // The planet row has neither of these keys, and both read as 0.
    EXPECT_FLOAT_EQ(planet.start_rotate, 0);
    EXPECT_FLOAT_EQ(planet.timer, 0);
    // This field is an optional, so an absent key stays distinguishable from a written 0, unlike
    // start_rotate and timer above.
    EXPECT_FALSE(planet.arrived_rotate_speed.has_value());
    // Nine includes the "SomethingElse" item: an unknown tag among the additional items passes the
    // validator and is kept by the reader, while an unknown tag on a row is refused.
    ASSERT_EQ(planet.additional.size(), 9u);
    EXPECT_EQ(planet.additional[1].parent, "Planet");
    EXPECT_EQ(planet.additional[2].parent, "LeftBorder") << "a crystal without parent stands by the left border";
    EXPECT_EQ(planet.additional[5].patternRows, (std::vector<std::string>{"##", "#-"}));
    EXPECT_EQ(planet.additional[6].id, "key1");
    EXPECT_EQ(planet.additional[7].points.size(), 2u);
    EXPECT_TRUE(planet.additional[7].looped);
    EXPECT_EQ(planet.borders[1].sprite, "border_ice");

    const auto& field = level.objects[2];
    EXPECT_EQ(field.asteroids.size(), 2u);
    EXPECT_EQ(field.asteroids[0].direction, -1);
    // The second asteroid has no scale_index. It reads as 0, not as 1, so code using the value
    // must expect 0.
    EXPECT_FLOAT_EQ(field.asteroids[1].scale_index, 0);
    EXPECT_EQ(field.rotate_speed_max, 30);

    const auto& home = level.objects[3];
    // The home row has no position. The flag tells that apart from a position written as 0, 0,
    // which would give the same coordinates.
    EXPECT_FALSE(home.hasPosition);
    EXPECT_FLOAT_EQ(home.position.x, 0);

    // Rows lie 576 apart, and an asteroid field adds its height_field to its own row: 286, then
    // 286 + 576 = 862, then 862 + 576 + 7 = 1445, then 1445 + 576 = 2021. The home planet gets a
    // height although it has no position.
    EXPECT_EQ(LevelFileReader::TemplateHeights(level), (std::vector<float>{286, 862, 1445, 2021}));
}

// Sets the line between text that counts as a number and text that doesn't, first for NumberValue
// alone and then for the Number and Int helpers that take a key.
TEST_F(LevelFileTest, NumericTextReadsAsItsNumberAndNothingElseDoes) {
    struct Case {
        engine::Json value;
        std::optional<double> expect;
    };
    // An empty `expect` means that no number is read. Outer spaces, a plus sign, a leading dot and
    // an exponent are accepted, so "1e3" gives 1000. Words for non-finite values, "1e400", which
    // is beyond a double, trailing letters, blank text and hex are not, nor are booleans, which
    // must not slip through as 0 or 1.
    const Case cases[] = {
        {12, 12.0},
        {-3.5, -3.5},
        {"12", 12.0},
        {" -3.5 ", -3.5},
        {"+4", 4.0},
        {".5", 0.5},
        {"1e3", 1000.0},
        {"nan", {}},
        {"NaN", {}},
        {"inf", {}},
        {"-inf", {}},
        {"infinity", {}},
        {"1e400", {}},
        {"12abc", {}},
        {"", {}},
        {" ", {}},
        {"0x10", {}},
        {true, {}},
        {engine::Json::array(), {}},
        {engine::Json::object(), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelFileReader::NumberValue(c.value), c.expect) << c.value.dump();
    }
    // Readers used without the validator still hand on nothing but finite, bounded numbers.
    const engine::Json node = {{"a", 1e300}, {"b", "nan"}, {"c", -1e300}};
    // 1e300 is finite but doesn't fit a float, so it is cut to the largest allowed magnitude.
    // Converting it unbounded would not give a usable value.
    EXPECT_FLOAT_EQ(LevelFileReader::Number(node, "a"), static_cast<float>(LevelFileReader::kMaxMagnitude));
    // Text that is no number counts like an absent one: the caller's fallback of 7 comes back.
    EXPECT_FLOAT_EQ(LevelFileReader::Number(node, "b", 7.f), 7.f);
    // The bound works on the negative side too, and before the conversion to int, where a value
    // out of range would be undefined behaviour.
    EXPECT_EQ(LevelFileReader::Int(node, "c"), -static_cast<int>(LevelFileReader::kMaxMagnitude));
}

// The level type is lenient about names: an absent key and the unknown text "Bonus" both end up as
// Level, and the validator accepts the latter.
TEST_F(LevelFileTest, MissingOrUnknownLevelTypeIsAnOrdinaryLevel) {
    engine::Json doc = Valid();
    doc[0].erase("level_type");
    EXPECT_EQ(LevelFileReader::Read(doc).level_type, Utils::LevelType::Level);
    doc[0]["level_type"] = "Bonus";
    EXPECT_EQ(LevelFileValidator::FindProblem(doc), std::nullopt);
    EXPECT_EQ(LevelFileReader::Read(doc).level_type, Utils::LevelType::Level);
}

// Drops the borders from every row. In the ordinary level the same loss on a single row is
// refused, as the "no borders" case below shows.
TEST_F(LevelFileTest, OpenSpaceLevelsNeedNoBorders) {
    engine::Json doc = Valid();
    doc[0]["level_type"] = "OpenSpaceLevel";
    for (auto& row : doc[0]["objects"]) row.erase("borders");
    EXPECT_EQ(LevelFileValidator::FindProblem(doc), std::nullopt);
}

// Each case makes one kind of damage and expects one log line that holds the level name and the
// `expect` text. Row, border, additional and asteroid numbers in those texts count from 0, so
// changing the order of kValidLevel means changing the cases too.
TEST_F(LevelFileTest, BrokenLevelsAreRefusedWithOneLineNamingFileAndRow) {
    struct Case {
        const char* what;
        std::function<void(engine::Json&)> breakIt;
        const char* expect; ///< part of the one log line
    };
    // Returns a reference into the document, so the cases edit the level itself. The explicit
    // return type matters: without it the lambda would return a copy and the damage would be lost.
    auto objects = [](engine::Json& d) -> engine::Json& { return d[0]["objects"]; };
    const Case cases[] = {
        {"unknown tag", [&](engine::Json& d) { objects(d)[1]["tag"] = "Planett"; }, "row 1 (Planett): unknown \"tag\""},
        {"missing tag", [&](engine::Json& d) { objects(d)[2].erase("tag"); }, "row 2: \"tag\" is missing"},
        {"missing border side", [&](engine::Json& d) { objects(d)[1]["borders"].erase(1); },
         "row 1 (Planet): the RightBorder side is missing"},
        {"no borders", [&](engine::Json& d) { objects(d)[3].erase("borders"); },
         "row 3 (HomePlanet): \"borders\" is missing"},
        {"two left borders", [&](engine::Json& d) { objects(d)[0]["borders"][1]["tag"] = "LeftBorder"; },
         "row 0 (StartPlanet): more than one LeftBorder"},
        {"solid tiles without sprite", [&](engine::Json& d) { objects(d)[1]["borders"][0].erase("sprite"); },
         "row 1 (Planet): border 0 (LeftBorder)"},
        {"coins_in_level 0", [](engine::Json& d) { d[0]["coins_in_level"] = 0; }, "\"coins_in_level\" must be above 0"},
        {"coins_in_level missing", [](engine::Json& d) { d[0].erase("coins_in_level"); },
         "\"coins_in_level\" must be above 0"},
        {"asteroid direction 0", [&](engine::Json& d) { objects(d)[2]["asteroids"][1]["direction"] = 0; },
         "row 2 (Asteroid): asteroid 1 \"direction\" must be 1 or -1"},
        {"asteroid without direction", [&](engine::Json& d) { objects(d)[2]["asteroids"][0].erase("direction"); },
         "row 2 (Asteroid): asteroid 0"},
        {"field without spin", [&](engine::Json& d) { objects(d)[2]["start_rotate_speed"] = 0; },
         "row 2 (Asteroid): \"start_rotate_speed\" must not be 0"},
        {"short circle pattern", [&](engine::Json& d) { objects(d)[1]["additional"][4]["pattern"] = "###"; },
         "row 1 (Planet): additional 4 (CoinsCircle): the circle pattern has 3 characters for 4 slots"},
        {"circle without delta", [&](engine::Json& d) { objects(d)[1]["additional"][4].erase("delta_angle"); },
         "additional 4 (CoinsCircle)"},
        {"tulip on a bubble", [&](engine::Json& d) { objects(d)[1]["tag"] = "BubblePlanet"; },
         "row 1 (BubblePlanet): additional 0 (ObstacleTulip): a tulip has nothing to sit on"},
        {"tulip on an asteroid field",
         [&](engine::Json& d) {
             objects(d)[2]["additional"].push_back({{"tag", "ObstacleTulip"}});
         },
         "row 2 (Asteroid): additional 1 (ObstacleTulip)"},
        {"crystal on a geyser",
         [&](engine::Json& d) {
             objects(d)[1]["tag"] = "GeyserPlanet";
             // Takes the tulip away, which would otherwise be item 0 and could be reported first.
             // The crystal moves up to index 0, the number the expected text names.
             objects(d)[1]["additional"].erase(0);
         },
         "row 1 (GeyserPlanet): additional 0 (ObstacleCrystal): a crystal has nothing to sit on"},
        {"crystal on a missing asteroid",
         [&](engine::Json& d) { objects(d)[2]["additional"][0]["asteroid_index"] = 5; },
         "row 2 (Asteroid): additional 0 (ObstacleCrystal): a crystal on asteroid 5"},
        {"crystal on asteroid -1", [&](engine::Json& d) { objects(d)[2]["additional"][0]["asteroid_index"] = -1; },
         "row 2 (Asteroid): additional 0 (ObstacleCrystal): \"asteroid_index\" is -1"},
        {"crystal on another planet's tag",
         [&](engine::Json& d) { objects(d)[1]["additional"][1]["parent"] = "BombPlanet"; },
         "row 1 (Planet): additional 1 (ObstacleCrystal)"},
        {"key without id", [&](engine::Json& d) { objects(d)[1]["additional"][6].erase("id"); },
         "additional 6 (Key): a key needs an \"id\""},
        {"coin field pattern not rows", [&](engine::Json& d) { objects(d)[1]["additional"][5]["pattern"] = "##"; },
         "additional 5 (CoinsField)"},
        {"text where a number goes", [&](engine::Json& d) { objects(d)[1]["scale_index"] = "big"; },
         "row 1 (Planet): \"scale_index\" must be a finite number"},
        {"position not a point", [&](engine::Json& d) { objects(d)[1]["position"] = 5; },
         "row 1 (Planet): \"position\""},
        {"objects not an array", [](engine::Json& d) { d[0]["objects"] = "none"; }, "\"objects\" must be an array"},
        {"sector row outside a checkpoint level",
         [&](engine::Json& d) {
             objects(d)[1] = {{"tag", "SectorIce"}, {"section_count", 2}};
         },
         "row 1 (SectorIce): sector row"},
        {"not a level document", [](engine::Json& d) { d = engine::Json::object(); },
         "is not an array with the level object first"},
    };
    for (const auto& c : cases) {
        // A new document per case keeps one damage from hiding another.
        engine::Json doc = Valid();
        c.breakIt(doc);
        lines.clear();
        EXPECT_FALSE(LevelFileValidator::Validate(doc, "lvl_042")) << c.what;
        // Fatal because lines[0] is read next; it also catches a validator that goes on to log a
        // second problem.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("Level lvl_042: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.expect), std::string::npos) << c.what << ": " << lines[0];
    }
}

// The counterpart of the "crystal on asteroid -1" case above, where the same -1 is refused because
// the parent is the asteroid field.
TEST_F(LevelFileTest, ACrystalOffTheAsteroidsNamesNoAsteroid) {
    // The editor writes -1 there; the key is read only under an asteroid, so any value passes.
    for (const engine::Json& index : {engine::Json(-1), engine::Json(0), engine::Json("none")}) {
        engine::Json doc = Valid();
        auto& items = doc[0]["objects"][1]["additional"];
        items[1]["asteroid_index"] = index; // on the planet
        items[2]["asteroid_index"] = index; // on the left border
        EXPECT_EQ(LevelFileValidator::FindProblem(doc), std::nullopt) << index.dump();
    }
}

// Covers two document shapes: a checkpoint level whose rows may be sectors, and a template
// document that maps sector names to lists of planet rows.
TEST_F(LevelFileTest, CheckpointLevelsAndSectorTemplates) {
    engine::Json doc = Valid();
    doc[0]["level_type"] = "CheckPointLevel";
    // A sector row stands for generated content and carries neither borders nor position. The same
    // kind of row is refused in an ordinary level.
    doc[0]["objects"][1] = {{"tag", "SectorGrass"}, {"section_count", 3}};
    EXPECT_EQ(LevelFileValidator::FindProblem(doc), std::nullopt);

    // An array holding one object with a list of rows per sector. The SectorIce list is empty, and
    // that is accepted.
    engine::Json base = engine::Json::array(
        {{{"SectorGrass", engine::Json::array({Valid()[0]["objects"][1]})}, {"SectorIce", engine::Json::array()}}});
    EXPECT_EQ(LevelFileValidator::FindProblem(base), std::nullopt);
    // The circle has a delta_angle of 90 and so 360 / 90 = 4 slots, but the pattern now has one
    // character. The problem must name the sector and the row within it.
    base[0]["SectorGrass"][0]["additional"][4]["pattern"] = "#";
    auto problem = LevelFileValidator::FindProblem(base);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("SectorGrass row 0 (Planet)"), std::string::npos) << *problem;

    // An asteroid field right after a start planet needs an asteroid in generated levels.
    doc[0]["objects"][2]["asteroids"] = engine::Json::array();
    // Puts a checkpoint planet where the sector row was, directly before the field that has just
    // lost its asteroids.
    doc[0]["objects"][1] = {{"tag", "CheckPointPlanet"}, {"borders", Valid()[0]["objects"][0]["borders"]}};
    EXPECT_TRUE(LevelFileValidator::FindProblem(doc).has_value());
}

TEST_F(LevelFileTest, LoadRefusesABrokenOverrideAndUsesTheShippedLevel) {
    // Load checks overrides through the validator registered here, so this has to come before the
    // first Load.
    LevelFileValidator::Install();
    engine::Json broken = Valid();
    broken[0]["coins_in_level"] = 0;
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("lvl_777.json"), broken.dump());
    // No shipped lvl_777: the reader reports nothing to build.
    EXPECT_FALSE(LevelFileReader::Load("lvl_777").has_value());
    EXPECT_GE(lines.size(), 2u);

    // Drops the refusal lines of the first half, so that the final check speaks for the sound
    // override alone.
    lines.clear();
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("lvl_778.json"), kValidLevel);
    auto level = LevelFileReader::Load("lvl_778");
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->coins_in_level, 12);
    EXPECT_TRUE(lines.empty());
}

} // namespace
