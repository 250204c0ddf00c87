#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <string>

using e2e::HeadlessRun;

namespace {

// lvl_002's first planet stands at x 120 of its row, 1205 up the editor's screen.
const std::string kEditorRunEdit = R"(wait 3
drag 660 1205 560 1205 0
tap 560 1205
click AddCoinsLineBtn
click EditorSaveBtn
click EditorBackBtn
wait 4
dump back.json
quit
)";

// `--edit lvl_002`: a planet moved and a coin line added with the mouse, saved; Back plays
// the level, and a later run plays the changed file from the map.
TEST(EditorRun, ALevelEditedWithTheMouseIsSavedAndPlayedFromTheMap) {
    auto dir = HeadlessRun::FreshDir("editor-run");
    // A player who has won level 1, so the map offers level 2.
    auto first = HeadlessRun::Run(dir, "wait 1\nskiptutorial\nclick AlertButton0\nclick PlayBtn\nwait 6\n" +
                                           e2e::kWinLevelOneTaps + "click SelectorBtn\nwait 6\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto edit = HeadlessRun::Run(dir, kEditorRunEdit, "--edit lvl_002");
    ASSERT_EQ(edit.exitCode, 0) << edit.output;
    EXPECT_TRUE(edit.Printed("scene levelEditor")) << edit.output;
    EXPECT_TRUE(edit.Printed("LevelEditor: saved lvl_002.json")) << edit.output;
    EXPECT_TRUE(edit.Printed("scene game")) << "Back plays the edited level\n" << edit.output;
    auto saved = engine::ParseJson(edit.ReadFile("lvl_002.json"));
    ASSERT_TRUE(saved && saved->is_array()) << edit.output;
    const engine::Json& planet = (*saved)[0]["objects"][1];
    EXPECT_EQ(planet["position"]["x"], 20);
    ASSERT_EQ(planet["additional"].size(), 3u);
    EXPECT_EQ(planet["additional"][2]["tag"], "CoinsLine");
    auto back = engine::ParseJson(edit.ReadFile("back.json"));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["selectorsData"]["currentLevel"]["passthroughIndex"], 2);

    // From the map: level 2 chosen; the game reads the edited file.
    auto play = HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 6\nclick SelBtnObj_002\nwait 1\nclick "
                                      "PlayLevelBtn\nwait 6\ndump level2.json\nquit\n");
    ASSERT_EQ(play.exitCode, 0) << play.output;
    EXPECT_EQ(play.output.find("level override"), std::string::npos) << play.output;
    auto level2 = engine::ParseJson(play.ReadFile("level2.json"));
    ASSERT_TRUE(level2);
    EXPECT_EQ((*level2)["selectorsData"]["currentLevel"]["passthroughIndex"], 2);
    EXPECT_EQ((*level2)["user"]["previusScreen"], "game");
}

} // namespace
