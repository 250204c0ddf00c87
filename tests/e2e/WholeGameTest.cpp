#include "tests/e2e/HeadlessRun.hpp"

#include "core/data/Utils.hpp"
#include "core/save/WorldTables.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

using e2e::HeadlessRun;

namespace {

// The shipped levels run from 1 without a gap.
int WholeGameShippedLevels() {
    int n = 0;
    while (n < WorldTables::kMaxLevelIndex &&
           std::filesystem::exists(std::filesystem::path(ORBITRUN_SOURCE_DIR) / "data" / "Levels" /
                                   (Utils::GetLevelNameByIndex(n + 1) + ".json")))
        ++n;
    return n;
}

engine::Json WholeGameSave(const HeadlessRun& run, const std::string& file) {
    auto doc = engine::ParseJson(run.ReadFile(file));
    if (!doc) return engine::Json::object();
    return doc->is_array() && !doc->empty() ? (*doc)[0] : *doc;
}

// From a new save the scripted game follows level 1's tutorial, then plays the map's road world
// by world: every level won in order, every chest on the way opened, the road standing where the
// next world starts.
TEST(WholeGame, ANewSaveIsPlayedThroughEveryShippedLevelAndChest) {
    const int shipped = WholeGameShippedLevels();
    ASSERT_GE(shipped, 1);
    const auto& worlds = WorldTables::levelOnSelector();
    // Every tutorial chain on the way (level 1's taps, level 5's border, the aliens, the diary,
    // the daily systems) is followed through its click-through buttons.
    std::string script = "wait 1\n";
    int played = 0;
    std::vector<int> worldEnds; // the last level of each world dumped after
    for (std::size_t w = 0; w < worlds.size() && played < shipped; ++w) {
        if (worlds[w].empty()) continue;
        const int last = std::min(worlds[w].back(), shipped);
        if (last > played) script += "play-game " + std::to_string(last - played) + "\n";
        played = last;
        script += "dump world_" + std::to_string(w) + ".json\n";
        worldEnds.push_back(static_cast<int>(w));
    }
    // Past the last shipped level: the chest behind it, then the road ends.
    script += "play-game\ndump end.json\nquit\n";

    auto dir = HeadlessRun::FreshDir("whole-game");
    auto run = HeadlessRun::Run(dir, script);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);

    for (int w : worldEnds) {
        SCOPED_TRACE("world " + std::to_string(w + 1));
        const engine::Json save = WholeGameSave(run, "world_" + std::to_string(w) + ".json");
        const auto& levels = save["levelData"]["levels"];
        for (int level : worlds[static_cast<std::size_t>(w)])
            if (level <= shipped) {
                EXPECT_EQ(levels[static_cast<std::size_t>(level)]["state"], "Complete") << "level " << level;
                EXPECT_NE(levels[static_cast<std::size_t>(level)]["starState"][0], "NotCollect") << "level " << level;
            }
        // Every chest the road has passed stands open.
        const int road = save["selectorsData"]["activeSelBtnObj"].get<int>();
        const auto& chests = WorldTables::chestButtons();
        for (std::size_t c = 0; c < chests.size(); ++c)
            if (chests[c] < road) {
                EXPECT_EQ(save["chestReward"][c]["state"], "Open") << "chest " << c + 1;
            }
    }

    const engine::Json end = WholeGameSave(run, "end.json");
    const auto& levels = end["levelData"]["levels"];
    for (int level = 1; level <= shipped; ++level)
        EXPECT_EQ(levels[static_cast<std::size_t>(level)]["state"], "Complete") << "level " << level;
    // A chest right behind the last shipped level is opened too (with every level shipped, that
    // is every chest); the road then stops at the first level not shipped yet.
    const int lastButton = WorldTables::ButtonByLevel(shipped);
    const bool allShipped = shipped >= WorldTables::kMaxLevelIndex;
    const auto& chests = WorldTables::chestButtons();
    for (std::size_t c = 0; c < chests.size(); ++c)
        if (allShipped || chests[c] < lastButton) {
            EXPECT_EQ(end["chestReward"][c]["state"], "Open") << "chest " << c + 1;
        }
    EXPECT_GT(end["score"]["coinsCount"].get<double>(), 1000.0) << "the coins of every level were kept";
    // The first start's privacy alert was answered, not clicked through.
    EXPECT_EQ(end["user"]["privacyPolicyAccept"], true);
    // The tutorials were followed, not skipped: level 1's taps, level 5's border, the four
    // aliens' introductions and the daily challenge's and daily reward's.
    const auto& seen = end["tutorialData"]["completeStages"];
    for (int stage : {10, 30, 50, 60, 70, 80, 140, 146, 147, 170, 176, 177, 200, 240})
        EXPECT_NE(std::find(seen.begin(), seen.end(), stage), seen.end()) << "stage " << stage;
    const std::string ending =
        shipped < WorldTables::kMaxLevelIndex ? "play-game: the road ends at" : "play-game: no level left to play";
    EXPECT_NE(run.output.find(ending), std::string::npos)
        << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
}

// A timed offer due when the player comes back from a level is closed like any dialog the map
// queues, and the road goes on.
TEST(WholeGame, AnOfferQueuedOnTheMapIsAnsweredAndTheRoadGoesOn) {
    bool ok = false;
    auto dir = HeadlessRun::SeededSave(
        "whole-game-offer",
        [](engine::Json& save) {
            e2e::MakeReturningPlayerBeforeTheFirstChest(save);
            save["offers"] = {{"lastActivate", {{"lastOfferId", "NoAds"}, {"lastOfferStartTime", 0}}},
                              {"purchase", {{"StarterPack", false}, {"NoAds", false}}}};
        },
        &ok);
    ASSERT_TRUE(ok);
    auto run = HeadlessRun::Run(dir, "wait 1\nplay-game 2\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
    EXPECT_NE(run.output.find("play-game: CloseOfferBtn in"), std::string::npos) << "the starter pack was shown";
    std::size_t wins = 0;
    for (std::size_t at = run.output.find("play-level: won"); at != std::string::npos;
         at = run.output.find("play-level: won", at + 1))
        ++wins;
    EXPECT_EQ(wins, 2u);
}

// The scripted player on a still two-planet level: with the home planet straight above it takes
// the one tap; moved aside, no line leads home, so it never taps into the void and the command
// reports that no win came.
TEST(WholeGame, PlayLevelTapsOnlyWhereALineLeadsHome) {
    const std::string into = "wait 1\nskiptutorial\nclick AlertButton0\nclick PlayBtn\n";
    struct Case {
        float homeX;
        const char* command;
        int exitCode;
        const char* printed;
    };
    for (const Case c : {Case{0.f, "play-level 20", 0, "play-level: won"},
                         Case{300.f, "play-level 5", 1, "play-level: no win within the time given"}}) {
        SCOPED_TRACE(c.command);
        auto dir = HeadlessRun::FreshDir("play-level-" + std::to_string(static_cast<int>(c.homeX)));
        e2e::WriteTwoPlanetLevel(dir, 1, c.homeX);
        auto run = HeadlessRun::Run(dir, into + c.command + "\nquit\n");
        EXPECT_EQ(run.exitCode != 0, c.exitCode != 0) << run.output;
        EXPECT_NE(run.output.find(c.printed), std::string::npos) << run.output;
        EXPECT_EQ(run.ResultLines().size(), c.exitCode == 0 ? 1u : 0u) << run.output;
    }
}

TEST(WholeGame, PlayCommandsRefuseWrongArguments) {
    for (const char* line : {"play-level -1", "play-level soon", "play-level 1e99", "play-game 0", "play-game all"}) {
        SCOPED_TRACE(line);
        auto run = HeadlessRun::Run(HeadlessRun::FreshDir("play-arguments"), std::string("wait 1\n") + line + "\n");
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("line 2: play-"), std::string::npos) << run.output;
    }
}

} // namespace
