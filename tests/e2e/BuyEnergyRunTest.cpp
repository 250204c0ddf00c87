/*
 * Checks that pressing Play without energy offers a purchase, and that buying a full tank with
 * coins goes straight on into the level. One seeded save and one scripted run cover the whole
 * path. Two dumps split it in time: one while the dialog waits, one after the purchase and the
 * level start. The test compares energy and coins between them.
 */
#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using e2e::HeadlessRun;

namespace {

/// A returning player on the map with no energy left, 1000 coins and level 9 open.
std::filesystem::path OutOfEnergy(const std::string& name) {
    bool ok = false;
    auto dir = HeadlessRun::SeededSave(
        name,
        [](engine::Json& save) {
            e2e::MarkPastTheFirstStart(save);
            auto stages = engine::Json::array();
            // Marks every stage id from 1 to 399 as complete, so a tutorial stage with an id in
            // that range counts as seen and can't cover the buttons the script clicks.
            for (int i = 1; i < 400; ++i) stages.push_back(i);
            save["tutorialData"]["completeStages"] = stages;
            save["rateUsData"]["rateUsComplete"] = true;
            auto& levels = save["levelData"]["levels"];
            // The level number is used directly as the index: 1 to 8 are complete and 9 is the
            // open one, which the script then picks as SelBtnObj_009.
            for (int l = 1; l <= 8; ++l) levels[l]["state"] = "Complete";
            levels[9]["state"] = "Open";
            save["selectorsData"]["activeSelBtnObj"] = 9;
            save["score"]["coinsCount"] = 1000;
            save["energy"]["energyCount"] = 0;
        },
        &ok);
    EXPECT_TRUE(ok) << "the first run made no save";
    return dir;
}

// A missing or unreadable file gives a null document. A dump in the form of an array is unwrapped
// to its first element, so callers can index the save's sections directly.
engine::Json Dumped(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    auto doc = engine::ParseJson(ss.str());
    if (!doc) return {};
    return doc->is_array() && !doc->empty() ? (*doc)[0] : *doc;
}

} // namespace

TEST(BuyEnergyRun, PlayWithNoEnergyOpensTheBuyDialogAndAFullTankForCoinsStartsTheLevel) {
    auto dir = OutOfEnergy("BuyEnergyRun");
    const std::string script = "wait 1\nclick PlayBtn\nwait 4\n"                           // title to the map
                               "click SelBtnObj_009\nwait 1\nclick PlayLevelBtn\nwait 1\n" // no energy
                               "dump " +
                               (dir / "asked.json").string() +
                               "\nclick AddFullTankEnergyBtn\nwait 6\n" // coins fly, energy lands
                               "dump " +
                               (dir / "after.json").string() + "\nquit\n";
    auto run = HeadlessRun::Run(dir, script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const engine::Json asked = Dumped(dir / "asked.json");
    EXPECT_EQ(asked["energy"]["energyCount"], 0) << "Play with no energy started nothing";
    const engine::Json after = Dumped(dir / "after.json");
    // The count goes from 0 to 5 with the purchase and to 4 with the level start. The price of 120
    // leaves 880 of the 1000 coins.
    EXPECT_EQ(after["energy"]["energyCount"], 4) << "five bought, one spent on the level";
    EXPECT_EQ(after["score"]["coinsCount"].get<double>(), 1000 - 120);
    EXPECT_TRUE(run.Printed("scene game")) << "the level started without another tap\n" << run.output;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
}
