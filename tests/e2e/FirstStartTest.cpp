/*
 * Starts the headless game on an empty or prepared data folder and checks what a player's first
 * sessions print and store. A test gets a folder from FreshDir, runs a script in it and then reads
 * the printed lines and JSON files. The script's dump command writes save.json as a plain object,
 * while prefs.json holds the stored save as text under "Save". State passes between runs through
 * the folder alone, so a second Run on the same folder continues from what the first one left or
 * the test wrote there.
 */
#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"
#include "engine/platform/Md5.hpp"

#include <gtest/gtest.h>

#include <fstream>

using e2e::HeadlessRun;

namespace {

// Used twice by the checksum test, in the name of the stored key and at the end of the hashed
// text, so it has to match the game's own value.
const std::string kSalt = "Orb1tRunS4v";

engine::Json ReadJson(const HeadlessRun& run, const std::string& name) {
    auto j = engine::ParseJson(run.ReadFile(name));
    // A file that yields no JSON becomes a null value, so the is_object() checks fail with a
    // message instead of dereferencing an empty result.
    return j ? *j : engine::Json();
}

TEST(FirstStart, TitleScreenShotAndNewPlayerSave) {
    auto dir = HeadlessRun::FreshDir("title");
    auto run = HeadlessRun::Run(dir, "wait 2\nshot title.png\ndump save.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("scene main")) << run.output;
    // A missing file reads as empty text, so the size check also fails when no picture was
    // written.
    EXPECT_GT(run.ReadFile("title.png").size(), 1000u);
    auto save = ReadJson(run, "save.json");
    ASSERT_TRUE(save.is_object()) << run.output;
    EXPECT_EQ(save["gameVersion"]["curVersion"], "1.2.0");
    EXPECT_EQ(save["tutorialData"]["isFirstStart"], true);
    EXPECT_EQ(save["alienShop"].size(), 6u);
}

TEST(FirstStart, StoredSaveCarriesItsChecksum) {
    auto dir = HeadlessRun::FreshDir("checksum");
    auto run = HeadlessRun::Run(dir, "wait 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto prefs = ReadJson(run, "prefs.json");
    ASSERT_TRUE(prefs.is_object());
    ASSERT_TRUE(prefs.contains("Save"));
    // The hash covers the stored characters exactly; dumping the parsed document again could
    // change the spacing and with it the digest.
    const std::string text = prefs["Save"].get<std::string>();
    auto stored = engine::ParseJson(text);
    ASSERT_TRUE(stored && stored->is_array());
    EXPECT_EQ(stored->size(), 1u);
    EXPECT_EQ(prefs["CHECKSUM" + kSalt], engine::Md5::Hex("Save:" + text + kSalt));
}

TEST(FirstStart, NewPlayerPlayGoesStraightIntoLevelOne) {
    auto dir = HeadlessRun::FreshDir("newplayer");
    // The privacy alert covers the title until it is answered.
    auto run = HeadlessRun::Run(dir, "wait 1\nclick AlertButton0\nclick PlayBtn\nwait 3\ndump save.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("scene game")) << run.output;
    auto save = ReadJson(run, "save.json");
    EXPECT_EQ(save["tutorialData"]["initResource"], true);
    EXPECT_EQ(save["score"]["coinsCount"].get<double>(), 1000.0);
    EXPECT_EQ(save["life"]["lifeCount"], 3);
    // Entering the level has cost one energy. The count is compared with the save's own maximum,
    // so a maximum of 5 would require 4.
    EXPECT_EQ(save["energy"]["energyCount"].get<int>(), save["energy"]["energyMaxCount"].get<int>() - 1);
    EXPECT_EQ(save["selectorsData"]["currentLevel"]["passthroughIndex"], 1);
    EXPECT_EQ(save["user"]["previusScreen"], "game");
    EXPECT_EQ(save["user"]["privacyPolicyAccept"], true);
}

TEST(FirstStart, ReturningPlayerGoesToTheMap) {
    auto dir = HeadlessRun::FreshDir("returning");
    // First run makes a save; mark the player as returning, then press Play.
    auto first = HeadlessRun::Run(dir, "wait 1\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto prefs = ReadJson(first, "prefs.json");
    auto doc = *engine::ParseJson(prefs["Save"].get<std::string>());
    doc[0]["tutorialData"]["isFirstStart"] = false;
    doc[0]["user"]["privacyPolicyAccept"] = true;
    // A leftover current level is planted here so that the null check at the end shows the map has
    // cleared it.
    doc[0]["selectorsData"]["currentLevel"] = {
        {"lvlTag", "Level"}, {"isRestart", false}, {"passthroughIndex", 4}, {"selBtnIndex", 4}};
    // The save goes back as a string, not as a nested object, because that is the form read from
    // "Save".
    prefs["Save"] = doc.dump(2);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next run opens it.
    std::ofstream(dir / "prefs.json") << prefs.dump(2);
    auto run = HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 3\ndump save.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("scene selector")) << run.output;
    auto save = ReadJson(run, "save.json");
    EXPECT_TRUE(save["game"].is_null());
    EXPECT_TRUE(save["selectorsData"]["currentLevel"].is_null());
}

TEST(FirstStart, BrokenSaveStartsAsNewPlayerAndKeepsTheText) {
    auto dir = HeadlessRun::FreshDir("broken");
    // The outer JSON is valid and only the text inside "Save" is cut short, so the preferences
    // load but the save does not parse.
    std::ofstream(dir / "prefs.json") << R"({"Save": "[{\"score\": oops"})";
    auto run = HeadlessRun::Run(dir, "wait 1\ndump save.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto save = ReadJson(run, "save.json");
    EXPECT_EQ(save["tutorialData"]["isFirstStart"], true);
    auto prefs = ReadJson(run, "prefs.json");
    bool kept = false;
    // The name of the backup key is left open: another key passes if it holds the broken text
    // unchanged.
    for (auto& [k, v] : prefs.items())
        if (k != "Save" && v.is_string() && v.get<std::string>() == "[{\"score\": oops") kept = true;
    EXPECT_TRUE(kept) << prefs.dump(2);
}

TEST(FirstStart, ScriptErrorsExitNonZeroWithAReason) {
    struct Case {
        const char* script;
        const char* reason;
    };
    // A button under the first start's privacy alert is out of a tap's reach, as a missing one is.
    const Case cases[] = {{"wait 1\nclick NoSuchButton\n", "line 2: no active button named NoSuchButton"},
                          {"wait 1\nclick PlayBtn\ndump save.json\n", "line 2: button PlayBtn is covered by an alert"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Both cases share one name, and FreshDir empties the folder, so the second case is a
        // first start again and has the privacy alert on screen.
        auto dir = HeadlessRun::FreshDir("scripterror");
        auto run = HeadlessRun::Run(dir, c.script);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.Printed(std::string("script error: ") + c.reason)) << run.output;
        // For the covered button this shows that the click did not get through to Play.
        EXPECT_EQ(run.output.find("scene game"), std::string::npos) << run.output;
    }
}

} // namespace
