/*
 * Plays level 1 from an override file and checks that a refused override leaves the shipped level
 * in use. SetUp loads the shipped level before an override is written; the tests damage copies of
 * it and also compare results with it. ExpectRefusedAndShippedPlayed takes each damaged copy
 * through the loader twice, once directly and once by playing, and expects one error line each
 * time. Other tests follow an accepted override into the built field, compare the reader's row
 * heights with the builder's, and check a level kept in the save. The file, the validator and the
 * log listener outlast a test, so TearDown removes them.
 */
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelFileValidator.hpp"

#include "core/data/ResourceManager.hpp"
#include "engine/Files.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Json;

// Level 1 played from an override in the app-data folder, as the level editor leaves one: the
// real loader with the level layer's validator, then the field builder for a few frames.
class LevelOverrideFixture : public leveltest::LevelSceneFixture {
protected:
    // The order matters: the validator is installed before the first load, and the shipped level
    // is read while this test has not yet written an override. The listener comes last, so
    // `errors` starts without anything logged during set-up.
    void SetUp() override {
        LevelSceneFixture::SetUp();
        LevelFileValidator::Install();
        shipped = ResourceManager::LoadLevel("lvl_001");
        // Stops the test early, since the helpers index shipped[0] without a check.
        ASSERT_TRUE(shipped.is_array() && !shipped.empty());
        errorsId = engine::Log::AddListener([this](engine::Log::Level level, std::string_view m) {
            if (level >= engine::Log::Level::Error) errors.emplace_back(m);
        });
    }
    // Also runs when SetUp stopped at its assertion. The listener goes first because it holds
    // `this`, and the override file must go so that a later test loading lvl_001 gets the shipped
    // level.
    void TearDown() override {
        engine::Log::RemoveListener(errorsId);
        std::filesystem::remove(OverrideFile());
        ResourceManager::SetLevelValidator({});
        LevelSceneFixture::TearDown();
    }
    // Must name the same level that LoadLevel and Start(1, ...) use, or the override would never
    // be picked up.
    static std::string OverrideFile() { return engine::Paths::AppDataFile("lvl_001.json"); }
    // A failed assertion in here leaves only this helper. The test is marked as failed but runs
    // on.
    void WriteOverride(const Json& doc) { ASSERT_TRUE(engine::Files::WriteAtomic(OverrideFile(), doc.dump())); }

    /// The shipped level damaged by `breakIt` is refused with one line naming the file and
    /// `expect`, and playing level 1 builds the shipped level instead.
    template <class Break>
    void ExpectRefusedAndShippedPlayed(const Break& breakIt, const std::string& expect) {
        // A copy, so `shipped` stays intact as the expected result and as the base for the next
        // case.
        Json doc = shipped;
        breakIt(doc);
        WriteOverride(doc);
        errors.clear();
        // The loader falls back without merging: the result equals the shipped document as a
        // whole.
        EXPECT_EQ(ResourceManager::LoadLevel("lvl_001"), shipped);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("lvl_001.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(expect), std::string::npos) << errors[0];
        // Cleared between the two loads, so that what `errors` holds on return comes from Play()
        // alone. The first test counts on this.
        errors.clear();
        ASSERT_NE(Play(), nullptr);
        // Compares row counts only. Damage that keeps the number of rows is told apart by the
        // LoadLevel comparison above.
        EXPECT_EQ(field->RowCount(), static_cast<int>(shipped[0]["objects"].size())) << "the shipped level is built";
    }

    /// Builds level 1 afresh and runs a few frames; the field of the built level.
    CreateGameField* Play() {
        // Entities and the saved game of an earlier run are dropped first, because the case tables
        // call this many times within one test.
        engine::World::Get().Clear();
        UserDataManager::UserData["game"] = nullptr;
        Start(1, false);
        // Thirty steps let the built objects update, so errors logged only once the level is
        // running are caught too.
        Frames(30, kStep);
        return field;
    }

    // The level as shipped, in the array form that LoadLevel returns.
    Json shipped;
    // Messages of Error level and above since the last clear. Warnings are not counted here.
    std::vector<std::string> errors;
    // Keeps the value 0 if SetUp stops before the listener is added.
    int errorsId = 0;
};

Json& Objects(Json& d) { return d[0]["objects"]; }
// The items of row 1. The cases rely on the shipped level having four rows and two items in this
// row, the first of them a coin line: 1000 added items make 1002, and 2000 added rows make 2004.
Json& Additional(Json& d) { return d[0]["objects"][1]["additional"]; }

// The damage falls into three groups: values of the wrong type, numbers that are not finite or out
// of range, and lists or patterns too long to build. A number such as 1e308 is finite, so its
// message gives the value and not the "finite number" wording.
TEST_F(LevelOverrideFixture, WrongTypesAndAbsurdNumbersAreRefusedWithOneLineAndTheShippedLevelIsPlayed) {
    struct Case {
        const char* what;
        std::function<void(Json&)> breakIt;
        const char* expect; ///< names the key in the one log line
    };
    const Case cases[] = {
        {"border sprite a number", [](Json& d) { Objects(d)[1]["borders"][0]["sprite"] = 5; },
         "border 0 \"sprite\" must be a text"},
        {"open border sprite a number",
         [](Json& d) {
             // The pattern "--" has no solid tile and so needs no sprite, yet a sprite that is
             // present must still be text.
             Objects(d)[1]["borders"][1] = {{"tag", "RightBorder"}, {"pattern", "--"}, {"sprite", 5}};
         },
         "border 1 \"sprite\" must be a text"},
        {"border tag a number", [](Json& d) { Objects(d)[1]["borders"][0]["tag"] = 1; },
         "border 0 \"tag\" must be a text"},
        {"planet sprite an object", [](Json& d) { Objects(d)[1]["sprite"] = Json::object(); },
         "row 1 (Planet): \"sprite\" must be a text"},
        {"level_type a number", [](Json& d) { d[0]["level_type"] = 3; }, "\"level_type\" must be a text"},
        {"scale as nan text", [](Json& d) { Objects(d)[1]["scale_index"] = "nan"; },
         "\"scale_index\" must be a finite number"},
        {"spin as inf text", [](Json& d) { Objects(d)[1]["rotate_speed"] = "-inf"; },
         "\"rotate_speed\" must be a finite number"},
        {"spin 1e308", [](Json& d) { Objects(d)[1]["rotate_speed"] = 1e308; }, "\"rotate_speed\" is "},
        {"angle as text with words", [](Json& d) { Objects(d)[1]["start_rotate"] = "12 degrees"; },
         "\"start_rotate\" must be a finite number"},
        {"position far away", [](Json& d) { Objects(d)[2]["position"]["x"] = 1e30; },
         "row 2 (Planet): \"position\": \"x\" is "},
        {"anchor as words", [](Json& d) { Additional(d)[0]["anchor_pos"]["y"] = "up"; },
         "\"anchor_pos\": \"y\" must be a finite number"},
        {"negative timer", [](Json& d) { Objects(d)[1]["timer"] = -5; }, "\"timer\" is -5, outside 0 .. 3600"},
        {"coins_in_level huge text", [](Json& d) { d[0]["coins_in_level"] = "1e308"; }, "\"coins_in_level\" is "},
        {"tasks an array",
         [](Json& d) {
             d[0]["tasks"] = Json::array({1, 2, 3});
         },
         "\"tasks\" must be an object"},
        {"player a number", [](Json& d) { d[0]["player"] = 0; }, "\"player\" must be an object"},
        {"additional an object", [](Json& d) { Objects(d)[1]["additional"] = Json::object(); },
         "\"additional\" must be an array"},
        {"coin type a number", [](Json& d) { Additional(d)[0]["type"] = 1; }, "\"type\" must be a text"},
        {"coin pattern a number", [](Json& d) { Additional(d)[0]["pattern"] = 101; },
         "a coin line needs a text \"pattern\""},
        {"looped as words",
         [](Json& d) {
             Additional(d).push_back({{"tag", "ObstacleLightning"}, {"looped", "yes"}});
         },
         "\"looped\" must be a flag"},
        {"300 x 300 coin field",
         [](Json& d) {
             // push_back adds the item first; the loop then fills it through back(), which stays
             // the same item because nothing else is appended to the list.
             Additional(d).push_back({{"tag", "CoinsField"}, {"type", "Coin"}, {"pattern", Json::array()}});
             for (int r = 0; r < 300; ++r) Additional(d).back()["pattern"].push_back(std::string(300, '#'));
         },
         "(CoinsField): \"pattern\" has 300 entries, more than 64"},
        {"wide coin field row",
         [](Json& d) {
             // One row only, so the limit on the number of rows can't be what refuses it.
             Additional(d).push_back({{"tag", "CoinsField"}, {"pattern", Json::array({std::string(300, '#')})}});
         },
         "a row of \"pattern\" has 300 characters"},
        {"coin field of too many coins",
         [](Json& d) {
             Additional(d).push_back({{"tag", "CoinsField"}, {"pattern", Json::array()}});
             // 60 rows of 60 characters stay within the limit of 64 entries, so the total is what
             // counts here: 60 * 60 = 3600 coins against 500.
             for (int r = 0; r < 60; ++r) Additional(d).back()["pattern"].push_back(std::string(60, '#'));
         },
         "\"pattern\" has 3600 coins, more than 500"},
        {"long coin line", [](Json& d) { Additional(d)[0]["pattern"] = std::string(5000, '#'); },
         "\"pattern\" has 5000 characters"},
        {"long border", [](Json& d) { Objects(d)[1]["borders"][0]["pattern"] = std::string(20000, '#'); },
         "\"pattern\" has 20000 characters"},
        {"many lightning points",
         [](Json& d) {
             Additional(d).push_back({{"tag", "ObstacleLightning"}, {"points", Json::array()}});
             for (int i = 0; i < 1000; ++i) Additional(d).back()["points"].push_back({{"x", i}, {"y", 0}});
         },
         "\"points\" has 1000 entries, more than 64"},
        {"many items",
         [](Json& d) {
             for (int i = 0; i < 1000; ++i) Additional(d).push_back({{"tag", "Nothing"}});
         },
         "\"additional\" has 1002 entries"},
        {"many rows",
         [](Json& d) {
             // Copied out first, because inserting into the array moves its elements while the row
             // is still needed.
             const Json row = Objects(d)[1];
             // Inserting after row 0 keeps the start planet first and the home planet present, so
             // the number of rows is the only thing wrong.
             for (int i = 0; i < 2000; ++i) Objects(d).insert(Objects(d).begin() + 1, row);
         },
         "\"objects\" has 2004 entries, more than 1000"},
        {"circle slots below one degree",
         [](Json& d) {
             Additional(d).push_back({{"tag", "CoinsCircle"}, {"delta_angle", 0.5}, {"pattern", "#"}});
         },
         "a coin circle needs a \"delta_angle\" above 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefusedAndShippedPlayed(c.breakIt, c.expect);
        // Play() loads the level again, so the same refusal is logged once more. A second line
        // would mean that building or running the shipped level raised an error of its own.
        EXPECT_EQ(errors.size(), 1u) << "the refusal again, nothing more";
    }
}

// Levels that load but cannot be played: no field, no way in, no goal, planets of no size.
TEST_F(LevelOverrideFixture, ALevelThatCannotBeWonIsRefusedWithOneLineAndTheShippedLevelIsPlayed) {
    auto dropTag = [](Json& d, const std::string& tag) {
        auto& rows = Objects(d);
        // Runs from the end so that an erase doesn't shift rows still to be visited. The test
        // comes before the decrement, so with four rows `i` takes 3, 2, 1, 0 and the unsigned
        // index never goes below 0 inside the loop.
        for (std::size_t i = rows.size(); i-- > 0;)
            if (rows[i]["tag"] == tag) rows.erase(i);
    };
    struct Case {
        const char* what;
        std::function<void(Json&)> breakIt;
        const char* expect;
    };
    const Case cases[] = {
        {"objects empty", [](Json& d) { Objects(d) = Json::array(); }, "\"objects\" is empty"},
        {"objects missing", [](Json& d) { d[0].erase("objects"); }, "\"objects\" is missing"},
        {"no start planet", [&](Json& d) { dropTag(d, "StartPlanet"); }, "no \"StartPlanet\" row"},
        {"no home planet", [&](Json& d) { dropTag(d, "HomePlanet"); }, "no \"HomePlanet\" or \"CheckPointPlanet\" row"},
        {"scale 0", [](Json& d) { Objects(d)[1]["scale_index"] = 0; },
         "row 1 (Planet): \"scale_index\" must be above 0"},
        {"scale negative", [](Json& d) { Objects(d)[1]["scale_index"] = -1; }, "\"scale_index\" must be above 0"},
        {"scale missing", [](Json& d) { Objects(d)[0].erase("scale_index"); },
         "row 0 (StartPlanet): \"scale_index\" is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefusedAndShippedPlayed(c.breakIt, c.expect);
    }
}

// A chest level builds no field, so it needs none of the rows.
TEST(LevelFileValidator, AChestLevelNeedsNoRows) {
    // Needs no fixture, since FindProblem works on the document alone. The only key is the level
    // type; even coins_in_level is absent.
    EXPECT_EQ(LevelFileValidator::FindProblem(Json::array({{{"level_type", "ChestReward"}}})), std::nullopt);
}

// Follows numeric text along the whole path: the loader returns real JSON numbers in its place,
// and the built coin line stands at those coordinates.
TEST_F(LevelOverrideFixture, NumericTextReadsAsTheNumberEverywhere) {
    Json doc = shipped;
    Additional(doc)[0]["anchor_pos"] = {{"x", " 40 "}, {"y", "+161.5"}};
    Objects(doc)[1]["start_rotate"] = "-30";
    WriteOverride(doc);
    const Json loaded = ResourceManager::LoadLevel("lvl_001");
    EXPECT_TRUE(errors.empty());
    const Json& anchor = loaded[0]["objects"][1]["additional"][0]["anchor_pos"];
    // The text " 40 " with its spaces has become the number 40. A value still kept as text would
    // not compare equal.
    EXPECT_EQ(anchor["x"], 40);
    EXPECT_EQ(anchor["y"], 161.5);
    EXPECT_EQ(loaded[0]["objects"][1]["start_rotate"], -30);

    ASSERT_NE(Play(), nullptr);
    EXPECT_TRUE(errors.empty());
    engine::Entity* coins = engine::Entity::FindWithTag("CoinsLine");
    ASSERT_NE(coins, nullptr);
    EXPECT_FLOAT_EQ(coins->transform().localPosition.x, 40.f);
    EXPECT_FLOAT_EQ(coins->transform().localPosition.y, 161.5f);
}

// The reader and the builder each work out the row heights, so a change to one without the other
// fails here.
TEST_F(LevelOverrideFixture, ReaderTemplateHeightsAgreeWithTheBuilderAfterAnAsteroidField) {
    Json doc = shipped;
    Json asteroids = {
        {"tag", "Asteroid"},
        {"position", {{"x", 0}, {"y", 1438}}},
        {"height_field", 300},
        {"start_rotate_speed", 20},
        {"asteroids", Json::array({{{"offset", {{"x", 0}, {"y", 0}}}, {"scale_index", 1}, {"direction", 1}}})},
        {"borders", Objects(doc)[1]["borders"]}};
    // Becomes row 2, so a planet follows the field and shows whether the extra height carries on
    // to later rows.
    Objects(doc).insert(Objects(doc).begin() + 2, asteroids);
    WriteOverride(doc);
    CreateGameField* built = Play();
    ASSERT_NE(built, nullptr);
    // The message is evaluated only when the assertion fails, and then `errors` has a first entry.
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::vector<float> heights = LevelFileReader::TemplateHeights(LevelFileReader::Read(doc));
    // Fatal so that the loop never indexes past the shorter list.
    ASSERT_EQ(built->goTemplateData.size(), heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i)
        EXPECT_FLOAT_EQ(built->goTemplateData[i]["y"].get<float>(), heights[i]) << "row " << i;
    // The field's own row takes the extra height: 286 + 576 = 862 for the planet before it, then
    // 862 + 300 + 576 = 1738. The next row is one plain step on, at 2314.
    EXPECT_FLOAT_EQ(heights[2], 286.f + 576.f + 300.f + 576.f);
    EXPECT_FLOAT_EQ(heights[3], heights[2] + 576.f);
}

// The override itself is sound and makes level 1 a checkpoint level. The broken copy sits in the
// save, so a check on level files alone would not meet it.
TEST_F(LevelOverrideFixture, ABrokenCheckpointLevelKeptInTheSaveIsNotBuilt) {
    Json doc = shipped;
    doc[0]["level_type"] = "CheckPointLevel";
    WriteOverride(doc);
    // The save holds the bare level object, hence shipped[0] without the array around it.
    Json stored = shipped[0];
    stored["objects"][1]["borders"][0]["sprite"] = 5;
    UserDataManager::AddCheckpointLevelInUserData(1, stored);
    errors.clear();
    Play();
    // Fatal because errors[0] is read next. The first line must name both the save as the source
    // and the key at fault.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("checkpoint level 1 kept in the save breaks the level format"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("\"sprite\" must be a text"), std::string::npos) << errors[0];
}

} // namespace
