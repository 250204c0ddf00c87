/*
 * Drives an opened level editor through its click handlers and checks the shown objects, the
 * counters and the saved level file together. A typical test opens a button panel on a row, which
 * selects the row and object that the argument-free add handlers work on, presses a handler, runs
 * a frame and then looks at the row's lists or at the JSON on disk. Rows are shown top first but
 * saved bottom first, so a row's index differs between the two. Adding an item closes the panel,
 * and the panel has to be opened again before the next item is added.
 */
#include "leveleditor/LevelEditorAsteroidTemplateLogic.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorLoadLevel.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"
#include "leveleditor/LevelEditorScene.hpp"

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Files.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/Input.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextField.hpp"
#include "tests/leveleditor/EditorOpenFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Json = engine::Json;

// Gives the tests short ways to reach a row and the saved file. The row helpers look the row up
// afresh at each call, so they follow rows that were inserted or removed, while a reference kept
// by a test stays with its old row.
class EditorPanelsFixture : public testsupport::EditorOpenFixture {
protected:
    // The planet row second from the bottom (lvl_002's first "Planet").
    engine::Entity& PlanetRow() {
        // The bottom row is the last child, so size() - 2 is the row above it. The saved file
        // counts from the bottom, which makes the same row objects[1] there.
        auto& rows = editor->ShownContent()->children();
        return *rows[rows.size() - 2];
    }
    LevelEditorPlanetTemplateLogic& Row() { return *PlanetRow().GetComponent<LevelEditorPlanetTemplateLogic>(); }
    // Counts up from 0 at the bottom, so RowShown(1) is PlanetRow() and, in the five rows of
    // lvl_002, RowShown(4) is the home row. The argument must stay below the row count because the
    // index is computed unsigned.
    engine::Entity& RowShown(int fromBottom) {
        auto& rows = editor->ShownContent()->children();
        return *rows[rows.size() - 1 - fromBottom];
    }
    // Saves through the editor and parses the file from disk, so the tests judge what was written
    // and not what the editor holds. The check is an EXPECT because an ASSERT needs a function
    // that returns void.
    Json Saved() {
        EXPECT_TRUE(editor->SaveLvlFile()) << editor->errorText;
        return Json::parse(*engine::Files::ReadText(engine::Paths::AppDataFile("lvl_002.json")));
    }
};

TEST_F(EditorPanelsFixture, TapsOpenTheirPanelAndASecondTapClosesIt) {
    auto& row = PlanetRow();
    auto* planet = Row().planetObj;
    auto* tile = Row().leftBordersObjList[0];
    // The same object is tapped twice in a row: the first call opens the planet panel at the given
    // place, the second closes it.
    editor->ShowBtnPanel(&row, planet, {10, 20});
    EXPECT_TRUE(editor->PlanetBtnPanelObj->isActive());
    EXPECT_EQ(editor->PlanetBtnPanelObj->transform().localPosition.x, 10);
    editor->ShowBtnPanel(&row, planet, {10, 20});
    EXPECT_FALSE(editor->PlanetBtnPanelObj->isActive());

    // The planet panel is opened once more so that the tap on a tile has another panel to replace.
    // The tile comes from the left list, so its panel is set 100 to the right of the tap: 10 + 100
    // = 110.
    editor->ShowBtnPanel(&row, planet, {10, 20});
    editor->ShowBtnPanel(&row, tile, {10, 20});
    EXPECT_FALSE(editor->PlanetBtnPanelObj->isActive());
    EXPECT_TRUE(editor->BorderBtnPanelObj->isActive());
    EXPECT_EQ(editor->BorderBtnPanelObj->transform().localPosition.x, 110) << "a left tile's panel opens to its right";

    // The border panel is still open at this point, so the checks below cover both that it goes
    // away and that the tap on the planet opens nothing.
    editor->DeleteModeClickHandler();
    editor->ShowBtnPanel(&row, planet, {10, 20});
    EXPECT_FALSE(editor->BorderBtnPanelObj->isActive());
    EXPECT_FALSE(editor->PlanetBtnPanelObj->isActive()) << "no panel opens in delete mode";
}

TEST_F(EditorPanelsFixture, EachAddButtonAddsItsItemAndEndsDeleteMode) {
    // One add handler with the tag its new item must carry and the amount by which the shown coin
    // counter must rise.
    struct Case {
        const char* tag;
        std::function<void(LevelEditorLogic&)> press;
        int coins;
    };
    // CoinsCircle stands twice because two handlers create it. The entries with 0 coins check that
    // keys and obstacles leave the coin counter alone.
    const Case cases[] = {
        {"CoinsLine", [](LevelEditorLogic& e) { e.AddNewLineCoinsObjectHandler(); }, 3},
        {"CoinsField", [](LevelEditorLogic& e) { e.AddNewFieldCoinsObjectHandler(); }, 4},
        {"CoinsCircle", [](LevelEditorLogic& e) { e.AddNewCircleCoinsObjectHandler(); }, 12},
        {"CoinsCircle", [](LevelEditorLogic& e) { e.AddNewCircleCoinsObjectOnPlanetHandler(); }, 12},
        {"Key", [](LevelEditorLogic& e) { e.AddNewKeyObjectHandler(); }, 0},
        {"ObstacleLightning", [](LevelEditorLogic& e) { e.AddNewLightningObsObject(3); }, 0},
        {"ObstacleTulip", [](LevelEditorLogic& e) { e.AddNewTulipObsObjectHandler(); }, 0},
        {"ObstacleNet", [](LevelEditorLogic& e) { e.AddNewObstacleNetHandler(); }, 0},
        {"ObstacleMrGreen", [](LevelEditorLogic& e) { e.AddNewObstacleMrGreenHandler(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Both counts are taken anew for each case, since the items of earlier cases stay on the
        // row and add up.
        const int coinsBefore = editor->GetCurrentCoinsCount();
        const std::size_t itemsBefore = Row().additionalObjList.size();
        // The handlers get no row, so the panel has to be opened on one first. Each press closes
        // the panel again, which is why this call opens it in the next case and does not toggle it
        // shut.
        editor->ShowBtnPanel(&PlanetRow(), Row().leftBordersObjList[2], {0, 100});
        // Set by hand after the panel is open, because no panel opens while delete mode is on.
        editor->isDeleteModeActivate = true;
        c.press(*editor);
        ASSERT_EQ(Row().additionalObjList.size(), itemsBefore + 1);
        EXPECT_EQ(Row().additionalObjList.back()->tag(), c.tag);
        EXPECT_FALSE(editor->isDeleteModeActivate);
        EXPECT_FALSE(editor->BorderBtnPanelObj->isActive());
        EXPECT_EQ(editor->shownCoinsCount, coinsBefore + c.coins);
    }
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    const Json saved = Json::parse(*engine::Files::ReadText(engine::Paths::AppDataFile("lvl_002.json")));
    // The row starts with a circle and a line, so with the nine items added above both sides are
    // 11.
    EXPECT_EQ(saved[0]["objects"][1]["additional"].size(), Row().additionalObjList.size());
}

TEST_F(EditorPanelsFixture, DeletingRemovesItemsAndHiddenTilesComeBack) {
    auto* tile = Row().leftBordersObjList[1];
    auto* line = Row().additionalObjList[1];
    const int coins = editor->GetCurrentCoinsCount();
    editor->DeleteModeClickHandler();
    editor->DeleteThisElement(*tile);
    // The line is deleted through its start handle, a child, and the whole item must go, taking
    // its three coins off the count.
    editor->DeleteThisElement(*line->FindChild("StartCoinsLine"));
    editor->DeleteThisElement(*Row().planetObj);
    Frames(1);
    // A deleted border tile is not destroyed. It gets the tag DragOut and is written as '-' in the
    // pattern at its list index, so tile 1 of six gives "#-####".
    EXPECT_TRUE(tile->CompareTag("DragOut"));
    EXPECT_EQ(editor->GetCurrentCoinsCount(), coins - 3);
    EXPECT_FALSE(Row().planetObj->isDestroyed()) << "a planet of the row view goes only with its row";
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    Json saved = Json::parse(*engine::Files::ReadText(engine::Paths::AppDataFile("lvl_002.json")));
    EXPECT_EQ(saved[0]["objects"][1]["borders"][0]["pattern"], "#-####");
    // Of the circle and the line that the row began with, the circle is left.
    EXPECT_EQ(saved[0]["objects"][1]["additional"].size(), 1u);

    editor->DeleteModeClickHandler();
    // The call that hid the tile brings it back when it meets one tagged DragOut, and the tile's
    // own tag returns with it.
    editor->DeleteThisElement(*tile);
    EXPECT_TRUE(tile->CompareTag("LeftBorder")) << "a tile hidden in delete mode can be shown again";
}

TEST_F(EditorPanelsFixture, AnAsteroidDeletedTakesTheCrystalOnItAlong) {
    // The new field comes with one asteroid, which lets the test empty both lists by a single
    // deletion.
    auto& field = editor->Field()->CreateAsteroidFieldObject(true);
    auto* rowLogic = field.GetComponent<LevelEditorAsteroidTemplateLogic>();
    ASSERT_EQ(rowLogic->asteroidList.size(), 1u);
    auto* asteroid = rowLogic->asteroidList[0];
    editor->ShowBtnPanel(&field, asteroid, {0, 0});
    EXPECT_TRUE(editor->AsteroidBtnPanelObj->isActive());
    // The crystal is kept in the row's additional list, not under the asteroid's own list, so
    // deleting the asteroid has to clear two lists.
    editor->AddNewCrystalObstacleObject("green", asteroid);
    ASSERT_EQ(rowLogic->additionalObjList.size(), 1u);
    editor->DeleteModeClickHandler();
    editor->DeleteThisElement(*asteroid);
    Frames(1);
    EXPECT_TRUE(rowLogic->asteroidList.empty());
    EXPECT_TRUE(rowLogic->additionalObjList.empty());
    // A field left without asteroids and crystals must still be accepted by the save.
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
}

TEST_F(EditorPanelsFixture, CoinsStandWhereTheGamePutsThem) {
    auto& row = PlanetRow();
    auto& line = editor->Field()->CreateNewLineCoinsObject(row);
    // The two handles span 100 in x and 200 in y, so a slot's share of the way can be read
    // directly from its coordinates.
    line.FindChild("StartCoinsLine")->transform().localPosition = {10, 20, 0};
    line.FindChild("FinishCoinsLine")->transform().localPosition = {110, 220, 0};
    auto* lineLogic = LevelEditorCreateField::ItemOf(&line);
    struct LineCase {
        const char* pattern;
        std::vector<engine::Vec2> places;
    };
    // Slots are spread evenly from the start handle to the finish handle and '-' takes a slot
    // without a coin. In "-#-" the coin is in the middle of three slots: 10 + 100 / 2 = 60 and 20
    // + 200 / 2 = 120. A single slot stands on the start handle.
    const LineCase lines[] = {
        {"#", {{10, 20}}}, {"##", {{10, 20}, {110, 220}}}, {"#-#", {{10, 20}, {110, 220}}}, {"-#-", {{60, 120}}}};
    for (const auto& c : lines) {
        SCOPED_TRACE(c.pattern);
        lineLogic->coinsPattern = c.pattern;
        const auto got = lineLogic->CoinPlaces();
        ASSERT_EQ(got.size(), c.places.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.places[i].x, 1e-3);
            EXPECT_NEAR(got[i].y, c.places[i].y, 1e-3);
        }
    }
    // lvl_002's circle: 30 degrees between slots, 12 slots, every other one a coin.
    auto* circle = LevelEditorCreateField::ItemOf(Row().additionalObjList[0]);
    ASSERT_TRUE(circle->entity().CompareTag("CoinsCircle"));
    auto places = circle->CoinPlaces();
    ASSERT_EQ(places.size(), 6u);
    // Coin 1 is in slot 2, since slot 1 is empty, so it stands at 2 * 30 = 60 degrees on the
    // radius of 131, which gives x = 65.5.
    EXPECT_NEAR(places[1].x, 131 * std::cos(60 * 3.14159265 / 180), 1e-2);
    // CoinPlaces reads the angle from the source record at each call. With 90 degrees there are
    // 360 / 90 = 4 slots, the rest of the pattern is not used, and the second coin in slot 2 lands
    // at 180 degrees, opposite the first.
    circle->sourceRecord["delta_angle"] = 90;
    places = circle->CoinPlaces();
    ASSERT_EQ(places.size(), 2u) << "four slots of \"#-#-\"";
    EXPECT_NEAR(places[1].x, -131, 1e-2);
    EXPECT_NEAR(places[1].y, 0, 1e-2);
}

TEST_F(EditorPanelsFixture, TransformModeSetsHandlesOnAndOff) {
    editor->TransformModeClickHandler();
    EXPECT_TRUE(Row().transformPanelActive);
    Row().TransformPanelSetActive(false); // one row out of step must not be flipped the wrong way
    // This click turns the mode off for all rows. The row is off already and must stay so;
    // flipping each row's own flag would turn it on here and leave it off after the next click.
    editor->TransformModeClickHandler();
    EXPECT_FALSE(Row().transformPanelActive);
    editor->TransformModeClickHandler();
    EXPECT_TRUE(Row().transformPanelActive);
}

TEST_F(EditorPanelsFixture, TheChooserAndTheDialogStartAfreshOnEachOpening) {
    const std::vector<std::pair<std::string, std::string>> types = {{"Planet", "planet_01"}, {"BombPlanet", "bomb"}};
    editor->ShowChangePanel(types, &PlanetRow());
    // The second opening must replace the entries of the first: two types give two children, not
    // four.
    editor->ShowChangePanel(types, &PlanetRow());
    // The frame lets the entries cleared by the second opening leave the children list before they
    // are counted.
    Frames(1);
    EXPECT_EQ(editor->lvlEditChangePanelContentObj->children().size(), 2u);
    editor->CloseChangePanel();
    Frames(1);
    EXPECT_TRUE(editor->lvlEditChangePanelContentObj->children().empty());
    EXPECT_FALSE(editor->lvlEditChangePanelObj->isActive());

    auto* line = Row().additionalObjList[1];
    editor->isChangeModeActivate = true;
    // Opened from a handle and then from the line itself, the dialog must end up with the one
    // parameter row of the line and not with a row per opening.
    editor->ShowChangeDialog(*line->FindChild("FinishCoinsLine"));
    editor->ShowChangeDialog(*line);
    Frames(1);
    std::vector<engine::Entity*> rows;
    // The close button is a lasting child of the dialog, so it is left out and only the parameter
    // rows are counted.
    for (auto& c : editor->ChangeparamDlgObj->children())
        if (c->name() != "CloseParamDialogBtn") rows.push_back(c.get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->name(), "pattern");
    EXPECT_EQ(rows[0]->transform().localPosition.y, 80);
    // Showing the dialog also ends change mode, which was switched on above.
    EXPECT_FALSE(editor->isChangeModeActivate);
    editor->CloseChangeDialog();
    EXPECT_FALSE(editor->ChangeparamDlgObj->isActive());
}

TEST_F(EditorPanelsFixture, EachViewOffersItsOwnPlanetKinds) {
    // Tells whether a table has a row with the tag, whatever its sprite; a tag may stand in
    // several rows.
    auto has = [](const LevelEditorLogic::PlanetTable& t, const std::string& tag) {
        for (const auto& [rowTag, sprite] : t)
            if (rowTag == tag) return true;
        return false;
    };
    EXPECT_EQ(LevelEditorLogic::planetTypeTbl().size(), 11u);
    // Index 10 is the last of the eleven rows, so this pins the end of the table as well as its
    // size.
    EXPECT_EQ(LevelEditorLogic::planetTypeTbl()[10].second, "planet_11");
    EXPECT_EQ(LevelEditorLogic::obstaclePlanetTypeTbl().size(), 5u);
    ASSERT_EQ(LevelEditorLogic::planetTypeOSTbl().size(), 18u);
    // Home and checkpoint planets are found in the OS table alone; both tables used for an empty
    // row must lack them.
    for (const char* tag : {"HomePlanet", "CheckPointPlanet"}) {
        EXPECT_TRUE(has(LevelEditorLogic::planetTypeOSTbl(), tag)) << tag;
        EXPECT_FALSE(has(LevelEditorLogic::planetTypeTbl(), tag) || has(LevelEditorLogic::obstaclePlanetTypeTbl(), tag))
            << "an empty row offers no " << tag;
    }
}

TEST_F(EditorPanelsFixture, AnEmptyRowBecomesThePlanetPickedInTheChooser) {
    const Json before = Saved();
    // The new row goes in above the one passed, so the empty row is then RowShown(2) and the rows
    // over it move up one index.
    editor->CreateNewTemplateHandler(RowShown(1));
    auto& empty = RowShown(2);
    ASSERT_TRUE(empty.CompareTag("EmptyRow"));
    Frames(1);
    // An empty row writes no record of its own but takes its place in the stack.
    Json expected = before;
    // Rows from index 2 up stood above the insertion point and each rises by one row height of
    // 576, so 1438 becomes 2014 and the home row goes from 2590 to 3166. The value is read as int
    // to keep the number type equal in the comparison.
    for (std::size_t i = 2; i < expected[0]["objects"].size(); ++i)
        expected[0]["objects"][i]["position"]["y"] = expected[0]["objects"][i]["position"]["y"].get<int>() + 576;
    EXPECT_EQ(Saved(), expected);
    editor->CreateNewObstaclePlanetHandler(empty);
    ASSERT_EQ(editor->cutContentObjTbl.size(), 5u);
    // The chooser's buttons are listed in cutContentObjTbl, one for each of the five obstacle
    // kinds, and index 3 is the bomb.
    auto* bomb = editor->cutContentObjTbl[3];
    ASSERT_TRUE(bomb->CompareTag("BombPlanet"));
    EXPECT_TRUE(bomb->GetComponent<engine::Button>()->Click());
    Frames(1);
    EXPECT_FALSE(editor->lvlEditChangePanelObj->isActive());
    const Json saved = Saved();
    const Json& rows = saved[0]["objects"];
    // Five rows were saved before. The empty one wrote nothing, and now that it has become a
    // planet it is the sixth record.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2]["tag"], "BombPlanet");
    EXPECT_EQ(rows[2]["position"]["y"], 1438) << "the new row takes the empty row's place";
    EXPECT_EQ(rows[2]["borders"][0]["pattern"], "######");
    EXPECT_EQ(rows[3]["position"]["y"], 2014);
    EXPECT_EQ(rows[5]["tag"], "HomePlanet");
    EXPECT_EQ(rows[5]["position"]["y"], 2590 + 576);
}

TEST_F(EditorPanelsFixture, RowsAreTintedByTheirPlaceAndFollowARemovedRow) {
    // Reads the green channel of the row's background, which is enough to tell the two tints
    // apart.
    auto tint = [](engine::Entity& row) { return row.FindChild("RowBack")->GetComponent<engine::Image>()->color.g; };
    auto& rows = editor->ShownContent()->children();
    ASSERT_GT(tint(*rows[1]), 0.9f) << "odd places are green";
    ASSERT_LT(tint(*rows[2]), 0.5f) << "even places grey-blue";
    // The pointer is taken before the removal because rows is the live list: afterwards this row
    // is at index 1 and rows[2] is another one.
    auto* third = rows[2].get();
    EXPECT_TRUE(editor->Field()->RemoveTemplate(*rows[1]));
    Frames(2);
    EXPECT_GT(tint(*third), 0.9f) << "the row below moved up a place";
}

TEST_F(EditorPanelsFixture, TheBorderButtonGivesEveryRowTheNextBorderType) {
    // One press changes every row at once, whatever view of the rows is shown, and the check goes
    // over both borders of each saved row.
    editor->ChangeBorderTypeClickHandler();
    const Json saved = Saved();
    for (const auto& row : saved[0]["objects"])
        for (const auto& b : row["borders"]) EXPECT_EQ(b["sprite"], "border_ice") << row["tag"];
    // A type outside the cycle stays and is shown on every row; the game knows no such
    // border, so the save keeps it in the draft, not in the level file.
    auto* field = editor->Field();
    field->SetBorderType("border_candy");
    field->ChangeBorderType();
    EXPECT_EQ(field->borderType, "border_candy");
    EXPECT_FALSE(editor->SaveLvlFile());
    const auto draft = engine::Files::ReadText(LevelEditorLoadLevel::DraftPath("lvl_002", ""));
    ASSERT_TRUE(draft);
    EXPECT_EQ(Json::parse(*draft)[0]["objects"][0]["borders"][1]["sprite"], "border_candy");
    // The failed save must leave the level file equal to the copy written before the candy border
    // was set.
    EXPECT_EQ(Json::parse(*engine::Files::ReadText(engine::Paths::AppDataFile("lvl_002.json"))), saved);
}

TEST_F(EditorPanelsFixture, TheLightningCountInputGivesItsPoints) {
    struct Case {
        const char* text;
        std::size_t points;
    };
    // A text that is no number and a negative count both give an obstacle with no points; they
    // neither stop the creation nor fall back to a default count.
    const Case cases[] = {{"4", 4}, {"2", 2}, {"many", 0}, {"-3", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Creating the obstacle uses the row selected here, and the text is set afterwards, just
        // before the handler reads it.
        editor->ShowBtnPanel(&PlanetRow(), Row().planetObj, {0, 0});
        editor->lightPointCountText = c.text;
        editor->CreateObstacleLightningClickHandler();
        auto* obstacle = Row().additionalObjList.back();
        ASSERT_TRUE(obstacle->CompareTag("ObstacleLightning"));
        std::size_t n = 0;
        // Each point has the same name and the obstacle also has other children such as its
        // buttons, so the points are counted by name and not by the number of children.
        for (auto& p : obstacle->children()) n += p->name() == "StartLightingPoint";
        EXPECT_EQ(n, c.points);
    }
}

TEST_F(EditorPanelsFixture, ACrystalAddedOnAPlanetStandsOnItsSurface) {
    auto* planet = Row().planetObj;
    editor->ShowBtnPanel(&PlanetRow(), planet, {0, 0});
    editor->AddNewCrystalObstacleObject("purple", planet);
    auto* crystal = Row().additionalObjList.back();
    ASSERT_TRUE(crystal->CompareTag("ObstacleCrystal"));
    // World positions are compared, so the check does not depend on which parent each of the two
    // objects hangs under.
    const auto c = crystal->transform().position();
    const auto p = planet->transform().position();
    // (256 - 40) / 2 over the centre, upright.
    EXPECT_NEAR(c.x - p.x, 0, 1e-3);
    EXPECT_NEAR(c.y - p.y, 108, 1e-3);
    EXPECT_NEAR(crystal->transform().rotationZ(), 0, 1e-3);
    // The saved offset is measured from the planet's centre and the record names the planet as
    // parent, so the 108 found on screen appears again in the file.
    const Json rec = Saved()[0]["objects"][1]["additional"].back();
    EXPECT_EQ(rec["parent"], "Planet");
    EXPECT_EQ(rec["offset_pos"], Json({{"x", 0}, {"y", 108}}));
    // A tulip sits on the planet too.
    editor->ShowBtnPanel(&PlanetRow(), planet, {0, 0});
    editor->AddNewTulipObsObjectHandler();
    auto* tulip = Row().additionalObjList.back();
    EXPECT_NEAR(tulip->transform().localPosition.y, 20 + 128, 1e-3);
    EXPECT_NEAR(tulip->transform().localPosition.x, planet->transform().localPosition.x, 1e-3);
}

TEST_F(EditorPanelsFixture, OnlyTheHomeRowShowsTheLevelNameForScreenshots) {
    Row().ActiveLevelNameObject(true);
    // Asking a row other than home to show the name is allowed and creates nothing.
    EXPECT_EQ(Row().lvlNameObj, nullptr);
    auto& home = *RowShown(4).GetComponent<LevelEditorPlanetTemplateLogic>();
    home.ActiveLevelNameObject(true);
    ASSERT_NE(home.lvlNameObj, nullptr);
    // The name is the level's number inside colour markup, so the 2 comes from lvl_002.
    EXPECT_EQ(home.lvlNameObj->GetComponent<engine::Text>()->text, " <color=#5EEF62FF>{ 2 }</color>");
    EXPECT_EQ(home.coinCountObj->GetComponent<engine::Text>()->text, "15");
    EXPECT_EQ(home.addedCoinCountObj->GetComponent<engine::Text>()->text, "0");
    home.ActiveLevelNameObject(false);
    EXPECT_FALSE(home.lvlNameObj->isActive());
    const Json before = Saved();
    // The border lists come back from the tiles themselves.
    const auto left = Row().leftBordersObjList;
    // The lists hold pointers, so equality with the copy means that the same tiles were found
    // again in the same order. The order matters because a tile's index is its place in the saved
    // pattern.
    Row().leftBordersObjList.clear();
    Row().GetCurrentBorderObj();
    EXPECT_EQ(Row().leftBordersObjList, left);
    EXPECT_EQ(Saved(), before);
}

TEST_F(EditorPanelsFixture, TheChainButtonClosesAndOpensTheLightningInTheFile) {
    editor->ShowBtnPanel(&PlanetRow(), Row().planetObj, {0, 0});
    editor->AddNewLightningObsObject(3);
    auto* obstacle = Row().additionalObjList.back();
    // The frame comes before the lookup so that the button of the new obstacle is there to be
    // found.
    Frames(1);
    auto* button = obstacle->FindChild("ChainBtn");
    ASSERT_NE(button, nullptr);
    // The text is looked up at each call, so it shows the state after the latest click.
    auto label = [&] { return button->FindChild("ChainLbl")->GetComponent<engine::Text>()->text; };
    EXPECT_EQ(label(), "-") << "a new chain is open";
    EXPECT_FALSE(Saved()[0]["objects"][1]["additional"].back()["looped"]);
    // Each click is checked in two places, the label and the looped flag in a fresh save, so
    // neither can change without the other.
    EXPECT_TRUE(button->GetComponent<engine::Button>()->Click());
    Frames(1);
    EXPECT_EQ(label(), "\xe2\x88\x9e");
    EXPECT_TRUE(Saved()[0]["objects"][1]["additional"].back()["looped"]);
    EXPECT_TRUE(button->GetComponent<engine::Button>()->Click());
    Frames(1);
    EXPECT_EQ(label(), "-");
    EXPECT_FALSE(Saved()[0]["objects"][1]["additional"].back()["looped"]);
}

TEST_F(EditorPanelsFixture, MinusAndPlusButtonsSetTheTimesSpeedsAndCounters) {
    // Runs a frame first so that the buttons of an item just added can be found. The ASSERT leaves
    // only this lambda, not the test.
    auto click = [this](engine::Entity& owner, const std::string& name, int times) {
        Frames(1);
        auto* b = owner.FindChild(name);
        ASSERT_NE(b, nullptr) << name;
        for (int i = 0; i < times; ++i) EXPECT_TRUE(b->GetComponent<engine::Button>()->Click());
    };
    editor->ShowBtnPanel(&PlanetRow(), Row().planetObj, {0, 0});
    editor->AddNewTulipObsObjectHandler();
    auto* tulip = Row().additionalObjList.back();
    // Adding the tulip closed the panel, so it is opened again to select the row for the
    // lightning.
    editor->ShowBtnPanel(&PlanetRow(), Row().planetObj, {0, 0});
    editor->AddNewLightningObsObject(2);
    auto* lightning = Row().additionalObjList.back();
    click(*tulip, "SpeedPlusBtn", 2);
    click(*lightning, "LightTimePlusBtn", 1);
    // More presses than the delay can take: it must stop at 0, as the saved "0" shows.
    click(*lightning, "DelayCycleMinusBtn", 5);
    // A bomb planet from the chooser starts at 3 and counts no lower than 1.
    editor->CreateNewTemplateHandler(RowShown(1));
    editor->CreateNewObstaclePlanetHandler(RowShown(2));
    EXPECT_TRUE(editor->cutContentObjTbl[3]->GetComponent<engine::Button>()->Click());
    Frames(1);
    // The row is fetched again after the pick and the frame, because the planet exists only once
    // the empty row has been filled.
    auto& bomb = *RowShown(2).GetComponent<LevelEditorPlanetTemplateLogic>()->planetObj;
    // Three presses from 3 go 2, 1, 1, so the last one tests the lower limit.
    click(*bomb.FindChild("Timer"), "TimerMinusBtn", 3);
    const Json saved = Saved();
    // The circle and the line of the level hold indices 0 and 1, so the tulip is items[2] and the
    // lightning items[3].
    const Json& items = saved[0]["objects"][1]["additional"];
    EXPECT_EQ(items[2]["offset_speed"], 20) << "the planet spins forwards, so does its tulip";
    EXPECT_EQ(items[3]["light_time"], "2.5");
    EXPECT_EQ(items[3]["delay_cycle"], "0");
    EXPECT_EQ(saved[0]["objects"][2]["tag"], "BombPlanet");
    EXPECT_EQ(saved[0]["objects"][2]["timer"], "1");
}

TEST_F(EditorPanelsFixture, TypedTasksAndTimesAreSavedAndABadTaskStopsTheSave) {
    // Types into a field as a user would: a click gives it the focus, the keys are queued, and the
    // next frame takes them in and ends the focus on Return.
    auto type = [this](engine::Entity* label, const std::string& text) {
        ASSERT_NE(label, nullptr);
        auto* field = label->GetComponent<engine::TextField>();
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(label->GetComponent<engine::Button>()->Click());
        ASSERT_TRUE(field->isFocused());
        // Four backspaces clear a value of up to four characters; with a longer one its front
        // would remain before the new text.
        for (int i = 0; i < 4; ++i) engine::Input::PushEditKey(engine::Input::EditKey::Backspace);
        engine::Input::PushTyped(text);
        engine::Input::PushEditKey(engine::Input::EditKey::Return);
        Frames(1);
        EXPECT_FALSE(field->isFocused());
    };
    editor->ShowBtnPanel(&PlanetRow(), Row().planetObj, {0, 0});
    editor->AddNewLightningObsObject(2);
    auto* lightning = Row().additionalObjList.back();
    Frames(1);
    // Task labels are found by name in the whole world, while the lightning's label is looked for
    // under its own item, since each such item has one.
    type(engine::Entity::Find("Task2Lbl"), "7");
    type(lightning->FindChild("LightTimeLbl"), "1.5");
    Frames(1);
    EXPECT_EQ(engine::Entity::Find("Task2Lbl")->GetComponent<engine::Text>()->text, "7");
    const Json saved = Saved();
    EXPECT_EQ(saved[0]["tasks"]["task_2"], "7");
    EXPECT_EQ(saved[0]["objects"][1]["additional"].back()["light_time"], "1.5");
    // A task the game would refuse is refused as it is typed: the field keeps its last good
    // value and the editor says why.
    const std::string good = editor->taskText[0];
    // Text, a negative number and the first number above the limit. taskText[0] belongs to task_1,
    // so the message must name that key.
    for (const char* typed : {"ab", "-5", "100001"}) {
        SCOPED_TRACE(typed);
        // Cleared for each case, so that a message left from the one before cannot satisfy the
        // checks.
        editor->errorText.clear();
        type(engine::Entity::Find("Task1Lbl"), typed);
        EXPECT_EQ(editor->taskText[0], good);
        EXPECT_NE(editor->errorText.find("task_1"), std::string::npos) << editor->errorText;
        EXPECT_NE(editor->errorText.find("0 .. 100000"), std::string::npos) << editor->errorText;
    }
    // The limit itself is accepted, which fixes the range as inclusive.
    type(engine::Entity::Find("Task1Lbl"), "100000");
    EXPECT_EQ(editor->taskText[0], "100000");
}

TEST_F(EditorPanelsFixture, RemovingTheRowTheChooserIsOpenForClosesTheChooser) {
    const Json before = Saved();
    editor->CreateNewTemplateHandler(RowShown(1));
    auto& empty = RowShown(2);
    editor->CreateNewPlanetHandler(empty);
    ASSERT_TRUE(editor->lvlEditChangePanelObj->isActive());
    editor->RemoveTemplateHandler(empty);
    EXPECT_FALSE(editor->lvlEditChangePanelObj->isActive());
    // The chooser's target is destroyed with the row, so the pointer to it must be dropped too;
    // otherwise a later pick would act on a dead row.
    EXPECT_EQ(editor->ActiveTemplate, nullptr);
    Frames(2);
    // The rows above the removed one must come down again by the height they had gained, which
    // makes the file equal to the first save.
    EXPECT_EQ(Saved(), before);
}

} // namespace
