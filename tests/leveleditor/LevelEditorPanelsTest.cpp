#include "leveleditor/LevelEditorAsteroidTempleteLogic.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorPlanetTempleteLogic.hpp"
#include "leveleditor/LevelEditorScene.hpp"

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Files.hpp"
#include "tests/leveleditor/EditorOpenFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Json = engine::Json;

class EditorPanelsFixture : public testsupport::EditorOpenFixture {
protected:
    // The planet row second from the bottom (lvl_002's first "Planet").
    engine::Entity& PlanetRow() {
        auto& rows = editor->ShownContent()->children();
        return *rows[rows.size() - 2];
    }
    LevelEditorPlanetTempleteLogic& Row() { return *PlanetRow().GetComponent<LevelEditorPlanetTempleteLogic>(); }
};

TEST_F(EditorPanelsFixture, TapsOpenTheirPanelAndASecondTapClosesIt) {
    auto& row = PlanetRow();
    auto* planet = Row().planetObj;
    auto* tile = Row().leftBordersObjList[0];
    editor->ShowBtnPanel(&row, planet, {10, 20});
    EXPECT_TRUE(editor->PlanetBtnPanelObj->isActive());
    EXPECT_EQ(editor->PlanetBtnPanelObj->transform().localPosition.x, 10);
    editor->ShowBtnPanel(&row, planet, {10, 20});
    EXPECT_FALSE(editor->PlanetBtnPanelObj->isActive());

    editor->ShowBtnPanel(&row, planet, {10, 20});
    editor->ShowBtnPanel(&row, tile, {10, 20});
    EXPECT_FALSE(editor->PlanetBtnPanelObj->isActive());
    EXPECT_TRUE(editor->BorderBtnPanelObj->isActive());
    EXPECT_EQ(editor->BorderBtnPanelObj->transform().localPosition.x, 110) << "a left tile's panel opens to its right";

    editor->DeleteModeClickHandler();
    editor->ShowBtnPanel(&row, planet, {10, 20});
    EXPECT_FALSE(editor->BorderBtnPanelObj->isActive());
    EXPECT_FALSE(editor->PlanetBtnPanelObj->isActive()) << "no panel opens in delete mode";
}

TEST_F(EditorPanelsFixture, EachAddButtonAddsItsItemAndEndsDeleteMode) {
    struct Case {
        const char* tag;
        std::function<void(LevelEditorLogic&)> press;
        int coins;
    };
    const Case cases[] = {
        {"CoinsLine", [](LevelEditorLogic& e) { e.AddNewLineCoinsObjectHandler(); }, 3},
        {"CoinsField", [](LevelEditorLogic& e) { e.AddNewFieldCoinsObjectHandler(); }, 4},
        {"CoinsCircle", [](LevelEditorLogic& e) { e.AddNewCyrcleCoinsObjectHandler(); }, 12},
        {"CoinsCircle", [](LevelEditorLogic& e) { e.AddNewCyrcleCoinsObjectOnPlanetHandler(); }, 12},
        {"Key", [](LevelEditorLogic& e) { e.AddNewKeyObjectHandler(); }, 0},
        {"ObstacleLightning", [](LevelEditorLogic& e) { e.AddNewLightningObsObject(3); }, 0},
        {"ObstacleTulip", [](LevelEditorLogic& e) { e.AddNewTylipObsObjectHandler(); }, 0},
        {"ObstacleNet", [](LevelEditorLogic& e) { e.AddNewObstacleNetHandler(); }, 0},
        {"ObstacleMrGreen", [](LevelEditorLogic& e) { e.AddNewObstacleMrGreenHandler(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const int coinsBefore = editor->GetCurrentCoinsCount();
        const std::size_t itemsBefore = Row().additionalObjList.size();
        editor->ShowBtnPanel(&PlanetRow(), Row().leftBordersObjList[2], {0, 100});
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
    EXPECT_EQ(saved[0]["objects"][1]["additional"].size(), Row().additionalObjList.size());
}

TEST_F(EditorPanelsFixture, DeletingRemovesItemsAndHiddenTilesComeBack) {
    auto* tile = Row().leftBordersObjList[1];
    auto* line = Row().additionalObjList[1];
    const int coins = editor->GetCurrentCoinsCount();
    editor->DeleteModeClickHandler();
    editor->DeleteThisElement(*tile);
    editor->DeleteThisElement(*line->FindChild("StartCoinsLine"));
    editor->DeleteThisElement(*Row().planetObj);
    Frames(1);
    EXPECT_TRUE(tile->CompareTag("DragOut"));
    EXPECT_EQ(editor->GetCurrentCoinsCount(), coins - 3);
    EXPECT_FALSE(Row().planetObj->isDestroyed()) << "a planet of the row view goes only with its row";
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    Json saved = Json::parse(*engine::Files::ReadText(engine::Paths::AppDataFile("lvl_002.json")));
    EXPECT_EQ(saved[0]["objects"][1]["borders"][0]["pattern"], "#-####");
    EXPECT_EQ(saved[0]["objects"][1]["additional"].size(), 1u);

    editor->DeleteModeClickHandler();
    editor->DeleteThisElement(*tile);
    EXPECT_TRUE(tile->CompareTag("LeftBorder")) << "a tile hidden in delete mode can be shown again";
}

TEST_F(EditorPanelsFixture, AnAsteroidDeletedTakesTheCrystalOnItAlong) {
    auto& field = editor->Field()->CreateAsteroidFieldObject(true);
    auto* rowLogic = field.GetComponent<LevelEditorAsteroidTempleteLogic>();
    ASSERT_EQ(rowLogic->asteroidList.size(), 1u);
    auto* asteroid = rowLogic->asteroidList[0];
    editor->ShowBtnPanel(&field, asteroid, {0, 0});
    EXPECT_TRUE(editor->AsteroidBtnPanelObj->isActive());
    editor->AddNewCrystalObstacleObject("green", asteroid);
    ASSERT_EQ(rowLogic->additionalObjList.size(), 1u);
    editor->DeleteModeClickHandler();
    editor->DeleteThisElement(*asteroid);
    Frames(1);
    EXPECT_TRUE(rowLogic->asteroidList.empty());
    EXPECT_TRUE(rowLogic->additionalObjList.empty());
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
}

TEST_F(EditorPanelsFixture, CoinsStandWhereTheGamePutsThem) {
    auto& row = PlanetRow();
    auto& line = editor->Field()->CreateNewLineCoinsObject(row);
    line.FindChild("StartCoinsLine")->transform().localPosition = {10, 20, 0};
    line.FindChild("FinishCoinsLine")->transform().localPosition = {110, 220, 0};
    auto* lineLogic = LevelEditorCreateField::ItemOf(&line);
    struct LineCase {
        const char* pattern;
        std::vector<engine::Vec2> places;
    };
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
    EXPECT_NEAR(places[1].x, 131 * std::cos(60 * 3.14159265 / 180), 1e-2);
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
    editor->TransformModeClickHandler();
    EXPECT_FALSE(Row().transformPanelActive);
    editor->TransformModeClickHandler();
    EXPECT_TRUE(Row().transformPanelActive);
}

TEST_F(EditorPanelsFixture, TheChooserAndTheDialogStartAfreshOnEachOpening) {
    const std::vector<std::pair<std::string, std::string>> types = {{"Planet", "planet_01"}, {"BombPlanet", "bomb"}};
    editor->ShowChangePanel(types, &PlanetRow());
    editor->ShowChangePanel(types, &PlanetRow());
    Frames(1);
    EXPECT_EQ(editor->lvlEditChangePanelContentObj->children().size(), 2u);
    editor->CloseChangePanel();
    Frames(1);
    EXPECT_TRUE(editor->lvlEditChangePanelContentObj->children().empty());
    EXPECT_FALSE(editor->lvlEditChangePanelObj->isActive());

    auto* line = Row().additionalObjList[1];
    editor->isChangeModeActivate = true;
    editor->ShowChangeDialog(*line->FindChild("FinishCoinsLine"));
    editor->ShowChangeDialog(*line);
    Frames(1);
    std::vector<engine::Entity*> rows;
    for (auto& c : editor->ChangeparamDlgObj->children())
        if (c->name() != "CloseParamDialogBtn") rows.push_back(c.get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->name(), "pattern");
    EXPECT_EQ(rows[0]->transform().localPosition.y, 80);
    EXPECT_FALSE(editor->isChangeModeActivate);
    editor->CloseChangeDialog();
    EXPECT_FALSE(editor->ChangeparamDlgObj->isActive());
}

} // namespace
