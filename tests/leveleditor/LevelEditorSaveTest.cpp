/*
 * Opens levels in the editor, saves them and compares the results on disk with what the game's own
 * reader and validator make of them. Open clears the world, starts a try of a level and builds the
 * scene; the test then changes the controller or its objects, calls SaveLvlFile and reads the file
 * in the app data folder. That file is the override which the next Open loads, so tests can check
 * a second round too. User data and the project folder are static state shared by the tests and
 * are reset around each one.
 */
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorLoadLevel.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"
#include "leveleditor/LevelEditorScene.hpp"
#include "leveleditor/LevelEditorUtils.hpp"

#include "core/data/Utils.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Files.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelFileValidator.hpp"
#include "tests/support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using Json = engine::Json;

// The field the game builds from a file, as comparable JSON (every value it reads).
Json EditorSaveGameView(Json doc) {
    // A refused document turns into an object with the problem text, so a comparison with a
    // readable level fails and prints the reason.
    if (auto p = LevelFileValidator::Check(doc)) return Json{{"refused", *p}};
    // Going through the game's reader makes two files equal when the game would build the same
    // field from them. Left out defaults, number formats and keys the reader ignores make no
    // difference, as they would in a comparison of the raw JSON.
    const LevelFile f = LevelFileReader::Read(doc);
    Json rows = Json::array();
    auto pt = [](const LevelFile::Point& p) { return Json::array({p.x, p.y}); };
    for (const auto& r : f.objects) {
        Json items = Json::array();
        for (const auto& a : r.additional) {
            Json points = Json::array();
            // Points are written in file order, so a save that reordered the points of a lightning
            // would show up as a difference.
            for (const auto& p : a.points) points.push_back(pt(p));
            items.push_back(Json{{"tag", a.tag},
                                 {"dot1", pt(a.offset_dot_1)},
                                 {"dot2", pt(a.offset_dot_2)},
                                 {"speed", a.speed},
                                 {"scale", a.scale},
                                 {"offset_speed", a.offset_speed},
                                 {"offset_pos", pt(a.offset_pos)},
                                 {"angle", a.angle},
                                 {"type", a.type},
                                 {"parent", a.parent},
                                 // Read only under an asteroid.
                                 {"asteroid_index", a.parent == "Asteroid" ? Json(a.asteroid_index) : Json()},
                                 {"points", points},
                                 {"light_time", a.light_time},
                                 {"delay_cycle", a.delay_cycle},
                                 {"looped", a.looped},
                                 {"anchor", pt(a.anchor_pos)},
                                 {"finish", pt(a.finish_offset)},
                                 {"delta", pt(a.delta_pos)},
                                 {"pattern", a.pattern},
                                 {"rows", a.patternRows},
                                 {"radius", a.radius_circle},
                                 {"delta_angle", a.delta_angle},
                                 {"delta_length", a.delta_length},
                                 {"id", a.id},
                                 {"position", pt(a.position)}});
        }
        Json borders = Json::array();
        for (const auto& b : r.borders) borders.push_back(Json::array({b.tag, b.pattern, b.sprite}));
        Json asteroids = Json::array();
        for (const auto& a : r.asteroids)
            asteroids.push_back(Json::array({pt(a.offset), a.scale_index, a.angle, a.direction, a.type}));
        // The arrived speed is optional in the file. Its absence is shown by a marker value, so a
        // save that dropped the speed or added one is noticed.
        rows.push_back(Json{{"tag", r.tag},
                            {"position", pt(r.position)},
                            {"sprite", r.sprite},
                            {"scale", r.scale_index},
                            {"rotate_speed", r.rotate_speed},
                            {"start_rotate", r.start_rotate},
                            {"arrived", r.arrived_rotate_speed.value_or(-12345)},
                            {"timer", r.timer},
                            {"borders", borders},
                            {"items", items},
                            {"height", r.height_field},
                            {"asteroids", asteroids},
                            {"spin", Json::array({r.rotate_speed_min, r.rotate_speed_max})}});
    }
    return Json{{"type", static_cast<int>(f.level_type)}, {"player", f.player_start_rotate}, {"rows", rows}};
}

// Keeps user data and the project folder from leaking between tests and supplies the helpers for
// opening the editor and for reading and writing level files.
class EditorSaveFixture : public testsupport::EngineFixture {
protected:
    // The base fixture is set up first and torn down last, so the static state is reset while the
    // engine fixture is in place.
    void SetUp() override {
        EngineFixture::SetUp();
        UserDataManager::UserData = Json::object();
        LevelEditorLogic::projectLevelFolder.clear();
    }
    void TearDown() override {
        UserDataManager::UserData = Json::object();
        LevelEditorLogic::projectLevelFolder.clear();
        EngineFixture::TearDown();
    }
    // Opens the editor on a level as the map would: a try of that level, then the scene.
    LevelEditorLogic* Open(int levelIndex) {
        // Clearing the world destroys the former editor, so controller, row and item pointers from
        // an earlier Open are dead after this; callers take the new controller from the return
        // value.
        engine::World::Get().Clear();
        // Index 0 skips this step, which opens the editor without any level having been tried.
        if (levelIndex > 0) UserDataManager::InitializeGameUserData(levelIndex);
        LevelEditorScene::Build();
        // One frame runs before the controller is handed out, so a caller gets an editor that has
        // already had its first update.
        Frames(1);
        return Utils::GetScreenController<LevelEditorLogic>(ScreenNames::kLevelEditorScreenTag);
    }
    Json ReadSaved(const std::string& name) {
        auto text = engine::Files::ReadText(engine::Paths::AppDataFile(name));
        // A missing file gives a null value and a broken one a discarded value, with no exception
        // in either case; tests therefore check for an array before they look inside.
        return text ? Json::parse(*text, nullptr, false) : Json();
    }
    // Reads from the source data folder and not through the app data path, so an override cannot
    // hide the shipped file. Comments in the file are accepted.
    static Json Shipped(const std::string& name) {
        std::ifstream in(std::string(ORBITRUN_DATA_DIR) + "/Levels/" + name);
        std::stringstream ss;
        ss << in.rdbuf();
        return Json::parse(ss.str(), nullptr, false, true);
    }
    // Writes a level override; rows without borders get a plain pair, as every level has.
    void WriteOverride(const std::string& name, const char* text) {
        // The text must be valid JSON with an object list, because it is parsed and completed
        // before it is written; broken files have to be written directly.
        Json doc = Json::parse(text);
        for (auto& row : doc[0]["objects"])
            if (!row.contains("borders"))
                row["borders"] =
                    Json::array({{{"tag", "LeftBorder"}, {"pattern", "######"}, {"sprite", "border_grass"}},
                                 {{"tag", "RightBorder"}, {"pattern", "######"}, {"sprite", "border_grass"}}});
        // The file goes to the place where the editor looks before it takes the shipped level. An
        // ASSERT is possible here because the function returns void.
        ASSERT_TRUE(engine::Files::WriteAtomic(engine::Paths::AppDataFile(name), doc.dump()));
    }
    void CompleteRedAlienStage() {
        // With this stage recorded as complete, a level that has a tutorial variant opens as the
        // plain file. The list is replaced, so stages set earlier are gone.
        UserDataManager::UserData["tutorialData"]["completeStages"] =
            Json::array({TutorialStageTable::Number(TutorialStages::kAddRedAlien)});
    }
};

TEST_F(EditorSaveFixture, EveryShippedLevelSurvivesAnUnchangedSave) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ORBITRUN_DATA_DIR) + "/Levels")) {
        const std::string n = e.path().filename().string();
        // Takes the level files only; the tutorial variants share the prefix and are included.
        if (n.rfind("lvl_", 0) == 0 && e.path().extension() == ".json") names.push_back(n);
    }
    // Without this an empty folder would let the loop, and so the whole test, pass with nothing
    // checked.
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // The save of the previous file would be loaded as an override when a level and its
        // tutorial variant share an index, so the folder and the user data start empty for each
        // name.
        std::filesystem::remove_all(appData);
        UserDataManager::UserData = Json::object();
        const bool tutorial = name.find("_tutorial") != std::string::npos;
        if (!tutorial) CompleteRedAlienStage();
        // Characters 4 to 6 are the number: "lvl_003_tutorial.json" gives "003" and so 3. The
        // index is the same for both variants, and the stage set above decides which of them
        // opens.
        const int index = std::stoi(name.substr(4, 3));
        auto* editor = Open(index);
        ASSERT_NE(editor, nullptr);
        if (Shipped(name)[0].value("level_type", "") == "CheckPointLevel") {
            // A frame of sectors is refused whole: nothing is built and nothing written.
            EXPECT_NE(editor->errorText.find("checkpoint level"), std::string::npos) << editor->errorText;
            EXPECT_FALSE(editor->SaveLvlFile());
            EXPECT_FALSE(std::filesystem::exists(engine::Paths::AppDataFile(name)));
            continue;
        }
        ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
        const Json first = ReadSaved(name);
        ASSERT_TRUE(first.is_array());
        const Json shippedView = EditorSaveGameView(Shipped(name));
        // Needed before the comparison, since two files refused for the same reason would have
        // equal views.
        ASSERT_FALSE(shippedView.contains("refused")) << shippedView.dump();
        EXPECT_FALSE(shippedView["rows"].empty());
        const Json savedView = EditorSaveGameView(first);
        // The views are compared and not the files, because a save may write a value in another
        // form, for instance a task number as a string.
        EXPECT_EQ(savedView, shippedView) << Json::diff(shippedView, savedView).dump();
        // The saved copy is now the override: opening and saving it again changes nothing.
        editor = Open(index);
        ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
        // From the second save on the text itself has to be stable, so the dumps are compared and
        // not just the views.
        EXPECT_EQ(ReadSaved(name).dump(1), first.dump(1));
    }
}

TEST_F(EditorSaveFixture, WithoutATryTheEditorRefusesAndSavesNothing) {
    // Index 0 means that no try was started, so the user data names no level.
    auto* editor = Open(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->errorText.find("no level to edit"), std::string::npos);
    EXPECT_FALSE(editor->SaveLvlFile());
    EXPECT_TRUE(std::filesystem::is_empty(appData) || !std::filesystem::exists(appData));
}

TEST_F(EditorSaveFixture, ABrokenOverrideIsShownAndNeverOverwritten) {
    struct Case {
        const char* what;
        const char* text;
    };
    // The first text fails in the parser. The others are valid JSON but lack a required value: the
    // planet has no rotate_speed and the coin line no finish_offset.
    const Case cases[] = {
        {"not JSON", "[{\"objects\": ["},
        {"a planet without its spin",
         R"([{"objects":[{"tag":"Planet","position":{"x":0,"y":0},"scale_index":1,"start_rotate":0}]}])"},
        {"a coin line without its finish",
         R"([{"objects":[{"tag":"Planet","position":{"x":0,"y":0},"scale_index":1,"start_rotate":0,"rotate_speed":5,"additional":[{"tag":"CoinsLine","anchor_pos":{"x":0,"y":0},"pattern":"#"}]}]}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserDataManager::UserData = Json::object();
        const std::string path = engine::Paths::AppDataFile("lvl_002.json");
        // Written directly, since WriteOverride would fail to parse the first text and would add
        // borders to the others.
        ASSERT_TRUE(engine::Files::WriteAtomic(path, c.text));
        auto* editor = Open(2);
        EXPECT_FALSE(editor->errorText.empty());
        EXPECT_EQ(engine::Paths::AppDataFile("lvl_002.json"), path);
        EXPECT_TRUE(editor->ShownContent()->children().empty()) << "nothing is built from a refused file";
        EXPECT_FALSE(editor->SaveLvlFile());
        // The text is compared byte for byte, so even a rewrite with the same meaning would count
        // as overwriting the author's file.
        EXPECT_EQ(*engine::Files::ReadText(path), c.text);
    }
}

// The game refuses a file nested this deep; the editor must refuse it too, not overflow.
TEST_F(EditorSaveFixture, ALevelNestedFarTooDeepIsRefusedWithoutACrash) {
    const std::size_t depth = 100000;
    // Built as plain text, because making or dumping such a value as JSON could itself recurse
    // through all its levels.
    const std::string text = "[{\"objects\": " + std::string(depth, '[') + std::string(depth, ']') + "}]";
    const std::string path = engine::Paths::AppDataFile("lvl_002.json");
    ASSERT_TRUE(engine::Files::WriteAtomic(path, text));
    auto* editor = Open(2);
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->errorText.find("nested deeper than"), std::string::npos) << editor->errorText;
    // The refused load must also block the save, which leaves the override exactly as it was
    // written.
    EXPECT_FALSE(editor->SaveLvlFile());
    EXPECT_EQ(*engine::Files::ReadText(path), text);
}

// A save the game would refuse leaves the level file alone and keeps the work in a draft,
// which the editor offers the next time it opens the level.
TEST_F(EditorSaveFixture, ALevelTheGameWouldRefuseGoesToADraftOfferedNextTime) {
    const std::string levelPath = engine::Paths::AppDataFile("lvl_002.json");
    const std::string draftPath = LevelEditorLoadLevel::DraftPath("lvl_002", "");
    auto* editor = Open(2);
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    // Taken after a good save, so there is a level file that the failing save below could wrongly
    // replace.
    const auto before = engine::Files::ReadText(levelPath);
    // The value is set directly and skips the check made on typing, so it reaches the check at
    // save time, where -5 is below the range.
    editor->taskText[0] = "-5";
    EXPECT_FALSE(editor->SaveLvlFile());
    EXPECT_NE(editor->errorText.find("the game would refuse lvl_002.json"), std::string::npos) << editor->errorText;
    EXPECT_NE(editor->errorText.find("\"task_1\" is -5, outside 0 .. 100000"), std::string::npos) << editor->errorText;
    // The message has to give the draft's path as well, so the author knows where the work went.
    EXPECT_NE(editor->errorText.find(draftPath), std::string::npos) << editor->errorText;
    EXPECT_EQ(engine::Files::ReadText(levelPath), before) << "the level file is not written over";
    ASSERT_TRUE(engine::Files::Exists(draftPath));

    editor = Open(2);
    // A plain opening loads the level file, which is still good, and only mentions the draft; it
    // does not load it unasked.
    ASSERT_TRUE(editor->errorText.empty()) << editor->errorText;
    EXPECT_NE(editor->draftOfferText.find("draft"), std::string::npos);
    // The button is looked for after another frame, since it is found in the world by name and not
    // through the controller.
    Frames(1);
    auto* button = engine::Entity::Find("EditorOpenDraftBtn");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isActive());
    // The handler only sets a static flag that outlives the scene. The next opening reads the
    // draft because of it and clears it, so the opening after that goes back to the level file.
    editor->OpenDraftClickHandler();
    EXPECT_TRUE(LevelEditorLogic::openDraftOnStart);
    editor = Open(2);
    EXPECT_FALSE(LevelEditorLogic::openDraftOnStart);
    ASSERT_TRUE(editor->errorText.empty()) << editor->errorText;
    EXPECT_TRUE(editor->Loader()->fromDraft);
    EXPECT_EQ(editor->taskText[0], "-5") << "the author's work is back";

    // Once a good save lands, the draft has served.
    editor->taskText[0] = "2";
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    // The draft is removed by the save that succeeds, not by opening it, so work is not lost if
    // the editor is closed before that.
    EXPECT_FALSE(engine::Files::Exists(draftPath));
    EXPECT_EQ(ReadSaved("lvl_002.json")[0]["tasks"]["task_1"], "2");
    editor = Open(2);
    EXPECT_TRUE(editor->draftOfferText.empty());
    Frames(1);
    EXPECT_EQ(engine::Entity::Find("EditorOpenDraftBtn"), nullptr) << "no draft, no offer";
}

TEST_F(EditorSaveFixture, TheTutorialVariantIsWrittenBackUnderItsOwnName) {
    // No stage is complete yet, so level 3 opens as its tutorial variant, and the save must go to
    // that name and leave the plain one alone.
    auto* editor = Open(3);
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    EXPECT_TRUE(engine::Files::Exists(engine::Paths::AppDataFile("lvl_003_tutorial.json")));
    EXPECT_FALSE(engine::Files::Exists(engine::Paths::AppDataFile("lvl_003.json")));

    // Open clears the world but not the user data, so the stage set here holds for the next
    // opening and the plain file is chosen.
    CompleteRedAlienStage();
    editor = Open(3);
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    EXPECT_TRUE(engine::Files::Exists(engine::Paths::AppDataFile("lvl_003.json")));
}

TEST_F(EditorSaveFixture, ValuesNotEditedSurviveASave) {
    // A level with values the editor has no input for, and a coin field shifted by its row.
    const char* text =
        R"([{"level_type":"Level","my_key":7,"coins_in_level":5,"tasks":{"task_1":1,"task_2":2,"task_3":3},
      "player":{"start_rotate":-11.8},"objects":[
      {"tag":"StartPlanet","position":{"x":0,"y":286},"sprite":"start_planet","scale_index":1.0,"rotate_speed":40,
       "arrived_rotate_speed":-25,"start_rotate":-11.8},
      {"tag":"Planet","position":{"x":120.5,"y":862},"sprite":"planet_04","scale_index":1.234,"rotate_speed":-55,
       "start_rotate":0,"custom":"kept","borders":[{"tag":"LeftBorder","pattern":"##-#","sprite":"border_ice"},
       {"tag":"RightBorder","pattern":"####","sprite":"border_ice"}],
       "additional":[{"tag":"CoinsField","type":"Coin","anchor_pos":{"x":10,"y":20},"delta_pos":{"x":40,"y":30},
         "row_pos":1,"pattern":["#-#","###"],"angle":0},
         {"tag":"CoinsCircle","type":"Coin","anchor_pos":{"x":0,"y":0},"radius_circle":131,"delta_angle":45,
          "pattern":"#-#-#-#-"}]},
      {"tag":"HomePlanet","position":{"x":0,"y":1438},"sprite":"home_planet","scale_index":1.0,"rotate_speed":30,
       "start_rotate":0,"borders":[{"tag":"LeftBorder","pattern":"###","sprite":"border_sand"},
       {"tag":"RightBorder","pattern":"###","sprite":"border_sand"}]}]}])";
    WriteOverride("lvl_005.json", text);
    auto* editor = Open(5);
    ASSERT_TRUE(editor->errorText.empty()) << editor->errorText;
    // The field's "#-#" and "###" hold 2 + 3 coins and the circle's 360 / 45 = 8 slots hold 4,
    // which makes 9. The count comes from the items and not from coins_in_level, which says 5.
    EXPECT_EQ(editor->GetCurrentCoinsCount(), 9);
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    const Json saved = ReadSaved("lvl_005.json");
    const Json& level = saved[0];
    EXPECT_EQ(level["my_key"], 7);
    // Tasks pass through text inputs, so the number 3 of the source comes back as the string "3".
    EXPECT_EQ(level["tasks"]["task_3"], "3");
    // The save writes the counted coins over the 5 of the source.
    EXPECT_EQ(level["coins_in_level"], 9);
    EXPECT_EQ(level["player"]["start_rotate"], -11.8);
    const Json& start = level["objects"][0];
    EXPECT_EQ(start["arrived_rotate_speed"], -25);
    const Json& planet = level["objects"][1];
    // A key the editor knows nothing of is carried over from the source record.
    EXPECT_EQ(planet["custom"], "kept");
    EXPECT_EQ(planet["rotate_speed"], -55);
    // Scale, speed and the half unit in x must come back unrounded.
    EXPECT_EQ(planet["scale_index"], 1.234);
    EXPECT_EQ(planet["position"]["x"], 120.5);
    EXPECT_EQ(planet["borders"][0]["pattern"], "##-#");
    EXPECT_EQ(planet["borders"][0]["sprite"], "border_ice");
    EXPECT_EQ(level["objects"][2]["borders"][0]["sprite"], "border_sand");
    const Json& field = planet["additional"][0];
    // The field is shown shifted by its row_pos, and the save has to take the shift off again. If
    // it did not, the anchor would wander further with each save.
    EXPECT_EQ(field["anchor_pos"]["x"], 10);
    EXPECT_EQ(field["anchor_pos"]["y"], 20);
    EXPECT_EQ(field["delta_pos"]["y"], 30);
    EXPECT_EQ(field["row_pos"], 1);
    EXPECT_EQ(planet["additional"][1]["delta_angle"], 45);
    EXPECT_EQ(planet["additional"][1]["type"], "Coin");
}

TEST_F(EditorSaveFixture, BorderCrystalsKeepTheirPlaceAndAMovedOneTakesItsNewX) {
    WriteOverride("lvl_005.json", R"([{"coins_in_level":1,"tasks":{"task_1":1,"task_2":2,"task_3":3},"objects":[
      {"tag":"StartPlanet","position":{"x":0,"y":286},"sprite":"start_planet","scale_index":1.0,"rotate_speed":40,
       "start_rotate":0},
      {"tag":"Planet","position":{"x":0,"y":862},"sprite":"planet_04","scale_index":1.0,"rotate_speed":-55,
       "start_rotate":0,"additional":[
         {"tag":"ObstacleCrystal","type":"purple","offset_pos":{"x":318,"y":280},"scale":0.9,"angle":90,
          "parent":"RightBorder"},
         {"tag":"ObstacleCrystal","type":"purple","offset_pos":{"x":-122,"y":161},"scale":0.9,"angle":0,
          "parent":"LeftBorder","asteroid_index":0},
         {"tag":"ObstacleCrystal","type":"green","offset_pos":{"x":0,"y":10},"scale":1,"angle":0,
          "parent":"Planet","asteroid_index":0}]},
      {"tag":"HomePlanet","position":{"x":0,"y":1438},"sprite":"home_planet","scale_index":1.0,"rotate_speed":30,
       "start_rotate":0}]}])");
    auto* editor = Open(5);
    ASSERT_TRUE(editor->errorText.empty()) << editor->errorText;
    std::map<std::string, engine::Entity*> crystals;
    engine::World::Get().ForEachObject([&](engine::Entity& o) {
        // Keyed by parent tag, which works because each of the three crystals has a different
        // parent; with two on the same border the later one would replace the first.
        if (auto* item = o.CompareTag("ObstacleCrystal") ? LevelEditorCreateField::ItemOf(&o) : nullptr)
            crystals[item->parentTag] = &o;
    });
    ASSERT_EQ(crystals.size(), 3u);
    // Shown a little inside their tiles.
    EXPECT_FLOAT_EQ(crystals["RightBorder"]->transform().localPosition.x, 308.f);
    // The shown place is 10 nearer the middle than the saved one on either side: 318 - 10 = 308 on
    // the right and -122 + 10 = -112 on the left.
    EXPECT_FLOAT_EQ(crystals["LeftBorder"]->transform().localPosition.x, -112.f);

    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    Json items = ReadSaved("lvl_005.json")[0]["objects"][1]["additional"];
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]["offset_pos"], (Json{{"x", 318}, {"y", 280}})) << "an unmoved crystal stays where it was";
    EXPECT_EQ(items[1]["offset_pos"], (Json{{"x", -122}, {"y", 161}}));
    // The source gives two of them index 0 although neither stands on an asteroid. The save writes
    // -1 for crystals with another parent.
    for (const Json& c : items) EXPECT_EQ(c["asteroid_index"], -1) << c.dump();
    EXPECT_EQ(LevelFileValidator::FindProblem(ReadSaved("lvl_005.json")), std::nullopt);

    editor = Open(5);
    // The map points into the world that Open has just cleared, so it is emptied before it is
    // filled again.
    crystals.clear();
    engine::World::Get().ForEachObject([&](engine::Entity& o) {
        if (auto* item = o.CompareTag("ObstacleCrystal") ? LevelEditorCreateField::ItemOf(&o) : nullptr)
            crystals[item->parentTag] = &o;
    });
    ASSERT_EQ(crystals.count("RightBorder"), 1u);
    // Moved in shown coordinates. The save adds the 10 back for the right border, hence the 360
    // expected below.
    crystals["RightBorder"]->transform().localPosition.x = 350.f;
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    items = ReadSaved("lvl_005.json")[0]["objects"][1]["additional"];
    EXPECT_EQ(items[0]["offset_pos"]["x"], 360) << "a moved crystal takes its new place";
    // Moving one crystal must not make the save work out the others anew.
    EXPECT_EQ(items[1]["offset_pos"]["x"], -122);
}

TEST_F(EditorSaveFixture, BadTextInputsStopTheSaveWithAMessage) {
    // A kind of text input and the function that puts a bad value in it. Each function gets the
    // editor, its field builder and a row, and uses what it needs.
    struct Case {
        const char* what;
        std::function<void(LevelEditorLogic&, LevelEditorCreateField&, engine::Entity& row)> spoil;
    };
    const Case cases[] = {
        {"task", [](LevelEditorLogic& e, LevelEditorCreateField&, engine::Entity&) { e.taskText[2] = "12a"; }},
        {"spacing",
         [](LevelEditorLogic&, LevelEditorCreateField& f, engine::Entity& row) {
             // The coin field is created just to carry the bad spacing, and its item logic is
             // where the save reads the text.
             LevelEditorCreateField::ItemOf(&f.CreateNewFieldCoinsObject(row))->spacingText = "wide";
         }},
        {"lightning",
         [](LevelEditorLogic&, LevelEditorCreateField& f, engine::Entity& row) {
             // An empty text counts as bad too; it is not taken as 0.
             LevelEditorCreateField::ItemOf(&f.CreateNewLightningObsObject(row, 2))->delayCycleText = "";
         }},
        {"timer",
         [](LevelEditorLogic&, LevelEditorCreateField& f, engine::Entity&) {
             // A timer exists on a bomb planet, so one is added as a new row and the given row is
             // not used.
             auto& bomb = f.CreatePlanetFieldObject("BombPlanet", "bomb_planet", true);
             bomb.GetComponent<LevelEditorPlanetTemplateLogic>()->timerText = "soon";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case, because the last check wants no level file at all
        // and not merely an unchanged one.
        std::filesystem::remove_all(appData);
        UserDataManager::UserData = Json::object();
        auto* editor = Open(2);
        ASSERT_TRUE(editor->errorText.empty()) << editor->errorText;
        // Index 1 is the second row from the top, below the first shown row.
        auto& row = *editor->ShownContent()->children()[1];
        c.spoil(*editor, *editor->Field(), row);
        EXPECT_FALSE(editor->SaveLvlFile());
        EXPECT_FALSE(editor->errorText.empty());
        EXPECT_FALSE(engine::Files::Exists(engine::Paths::AppDataFile("lvl_002.json")));
    }
}

TEST_F(EditorSaveFixture, KeyIdsStayUniqueAndStableAcrossSaves) {
    const char* text =
        R"([{"coins_in_level":3,"tasks":{"task_1":1,"task_2":2,"task_3":3},"player":{"start_rotate":0},"objects":[
      {"tag":"StartPlanet","position":{"x":0,"y":286},"scale_index":1,"rotate_speed":40,"start_rotate":0},
      {"tag":"Planet","position":{"x":0,"y":862},"sprite":"planet_01","scale_index":1,"rotate_speed":40,"start_rotate":0,
       "additional":[{"tag":"Key","position":{"x":1,"y":2},"id":"key1"},{"tag":"Key","position":{"x":3,"y":4},"id":"key1"}]},
      {"tag":"HomePlanet","position":{"x":0,"y":1438},"scale_index":1,"rotate_speed":30,"start_rotate":0}]}])";
    WriteOverride("lvl_004.json", text);
    auto* editor = Open(4);
    ASSERT_TRUE(editor->errorText.empty()) << editor->errorText;
    // The row view lists the top row first: home, then the planet with the keys.
    auto& row = *editor->ShownContent()->children()[1];
    // Adds a third key beside two that share the id "key1", so the save has both a duplicate to
    // resolve and a new key to name.
    editor->Field()->CreateNewKeyObject(row);
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    const Json first = ReadSaved("lvl_004.json");
    std::set<std::string> ids;
    for (const auto& item : first[0]["objects"][1]["additional"]) ids.insert(item["id"].get<std::string>());
    // A set drops duplicates, so three entries mean three different ids. With "key1" among them,
    // one of the old keys has kept its id.
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_TRUE(ids.count("key1"));
    ASSERT_TRUE(editor->SaveLvlFile());
    // The ids given out by the first save must be used again by the second; numbering the keys
    // anew would change the file each time.
    EXPECT_EQ(ReadSaved("lvl_004.json"), first);
}

TEST_F(EditorSaveFixture, BothCopiesAreWrittenWhenTheProjectFolderIsSet) {
    // The project folder is placed inside the test's own app data folder, so nothing is written to
    // a real project.
    const auto project = appData / "project-levels";
    std::filesystem::create_directories(project);
    // Static, so it is read by the editor opened next and cleared again in TearDown.
    LevelEditorLogic::projectLevelFolder = project.string();
    auto* editor = Open(2);
    ASSERT_TRUE(editor->SaveLvlFile()) << editor->errorText;
    // The whole texts are compared, so both copies must come from the same save.
    EXPECT_EQ(engine::Files::ReadText((project / "lvl_002.json").string()),
              engine::Files::ReadText(engine::Paths::AppDataFile("lvl_002.json")));
}

} // namespace
