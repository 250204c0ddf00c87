/*
 * Drives the level editor with pushed pointer events and button clicks, then checks the entities
 * on screen and the level file the editor writes. The fixture opens a level, saves it once
 * untouched and keeps that document as the baseline. A test typically drags or clicks, edits a
 * copy of the baseline by hand and compares it with a fresh save, so a stray change anywhere in
 * the level shows up too. Input takes effect over frames, so the helpers run frames between the
 * events they push. One test skips the pointer and feeds numbers straight to the step functions of
 * LevelEditorPointerDrag.
 */
#include "leveleditor/LevelEditorAsteroidTemplateLogic.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"
#include "leveleditor/LevelEditorPointerDrag.hpp"
#include "leveleditor/LevelEditorScene.hpp"

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Files.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"
#include "tests/leveleditor/EditorOpenFixture.hpp"

#include <gtest/gtest.h>

namespace {

using Json = engine::Json;

// Adds the pointer, click and save helpers to the opened editor. `before` holds the level as the
// editor itself writes it, not as the level was first loaded, so later comparisons see only what
// the test changed.
class EditorDragFixture : public testsupport::EditorOpenFixture {
protected:
    void SetUp() override {
        EditorOpenFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // Saved() would go on to use an `editor` that may still be null.
        if (HasFatalFailure()) return;
        before = Saved();
    }
    static engine::Vec2 ToScreen(engine::Vec2 canvas) { return LevelEditorPointerDrag::CanvasToScreen(canvas); }
    // Presses on `from`, moves by `by` in four steps and releases, a frame each, as a mouse does.
    void Drag(engine::Vec2 from, engine::Vec2 by, bool middle = false) {
        const auto b = middle ? engine::Input::PointerButton::Middle : engine::Input::PointerButton::Left;
        engine::Input::PushPointer(engine::Input::PointerPhase::Down, ToScreen(from), b);
        Frames(1);
        // Each move gets its own frame, so the editor sees four separate steps. Rounding, limits
        // and the degree-a-step turning work per step, so another step count would change the
        // expected numbers: a turn handle gives 4 degrees here however far it is dragged.
        for (int i = 1; i <= 4; ++i) {
            engine::Input::PushPointer(engine::Input::PointerPhase::Move,
                                       ToScreen({from.x + by.x * i / 4.f, from.y + by.y * i / 4.f}), b);
            Frames(1);
        }
        // The release is at the spot of the last move, so it adds no distance of its own.
        engine::Input::PushPointer(engine::Input::PointerPhase::Up, ToScreen({from.x + by.x, from.y + by.y}), b);
        Frames(1);
    }
    // Gives the position at the time of the call. Ask again before each drag, because an earlier
    // drag may have moved the entity or its handle.
    static engine::Vec2 At(engine::Entity& e) {
        const auto p = e.transform().position();
        return {p.x, p.y};
    }
    Json Saved() {
        // EXPECT is used because ASSERT needs a function that returns void. A failed save is
        // therefore reported, but the read below still runs.
        EXPECT_TRUE(editor->SaveLvlFile()) << editor->errorText;
        // Reads the file back from the app data folder under the name of the level from
        // LevelIndex(), so a fixture that opens another level needs no change here.
        return Json::parse(
            *engine::Files::ReadText(engine::Paths::AppDataFile(Utils::GetLevelNameByIndex(LevelIndex()) + ".json")));
    }
    // The rows of the level (file order) and the planet row shown second from the bottom.
    engine::Entity& RowShown(int fromBottom) {
        auto& rows = editor->ShownContent()->children();
        // The last child is the bottom row, so 0 gives the start row and 1 the first row above it.
        // `fromBottom` must be less than the number of rows, as the index is not checked.
        return *rows[rows.size() - 1 - fromBottom];
    }
    // A press and release on one spot.
    void Tap(engine::Vec2 at) { Drag(at, {0, 0}); }
    // Looks the button up by name in the whole UI, then runs a frame so that the result of the
    // click is there when it returns. The ASSERT leaves only this helper: the calling test goes
    // on.
    void Click(const std::string& name) {
        auto* b = engine::UiSystem::FindButton(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->Click()) << name;
        Frames(1);
    }
    // Searches inside one row only, for buttons that belong to that row. Unlike Click it runs no
    // frame, so the caller must run one before looking at the result.
    static void ClickOn(engine::Entity& row, const std::string& name) {
        auto* b = row.FindChild(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->GetComponent<engine::Button>()->Click()) << name;
    }
    // Works only for rows that carry the planet template; an asteroid field's row has a template
    // component of another type.
    engine::Entity& PlanetOf(int fromBottom) {
        return *RowShown(fromBottom).GetComponent<LevelEditorPlanetTemplateLogic>()->planetObj;
    }
    Json before;
};

TEST_F(EditorDragFixture, APlanetDraggedSidewaysChangesOnlyItsPlace) {
    auto& row = RowShown(1);
    auto* planet = row.GetComponent<LevelEditorPlanetTemplateLogic>()->planetObj;
    Drag(At(*planet), {60, 0});
    Json expected = before;
    // The planet starts at 120, and the drag of 60 comes in whole steps of 15, so rounding adds
    // nothing: 120 + 60 = 180.
    expected[0]["objects"][1]["position"]["x"] = 180;
    EXPECT_EQ(Saved(), expected);
}

TEST_F(EditorDragFixture, ACoinLineHandleDraggedResizesTheLine) {
    auto& row = RowShown(1);
    auto* line = row.GetComponent<LevelEditorPlanetTemplateLogic>()->additionalObjList[1];
    ASSERT_TRUE(line->CompareTag("CoinsLine"));
    Drag(At(*line->FindChild("FinishCoinsLine")), {-20, 100});
    Json expected = before;
    expected[0]["objects"][1]["additional"][1]["finish_offset"] = {{"x", -73}, {"y", 515}};
    // 339 units long: five places, one per 60 units; the three there keep theirs.
    expected[0]["objects"][1]["additional"][1]["pattern"] = "#####";
    // The baseline has 15 coins; the line grows from three to five, which makes 17.
    expected[0]["coins_in_level"] = 17;
    EXPECT_EQ(Saved(), expected);
    // Shortened to 60 units: one coin.
    auto* start = line->FindChild("StartCoinsLine");
    // Puts the finish on the start, so the line has no length and the next drag alone decides it:
    // 60 units apart, whichever end moves.
    line->FindChild("FinishCoinsLine")->transform().localPosition = start->transform().localPosition;
    Drag(At(*start), {0, -60});
    EXPECT_EQ(LevelEditorCreateField::ItemOf(line)->coinsPattern, "#");
}

TEST_F(EditorDragFixture, AKeyAddedAndPlacedIsSavedWhereItWasDropped) {
    Tap(At(PlanetOf(1)));
    Click("AddKeyBtn");
    // A new object goes to the end of the planet's additional list, so back() is the key just
    // added.
    auto& key = *RowShown(1).GetComponent<LevelEditorPlanetTemplateLogic>()->additionalObjList.back();
    ASSERT_TRUE(key.CompareTag("Key"));
    Drag(At(key), {-100, 40});
    // Not past the row's edge less 60.
    Drag(At(key), {-900, 0});
    const Json saved = Saved();
    Json expected = before;
    // The new record is taken from the save itself. Only its position and id are checked here; the
    // comparison at the end shows that the rest of the level kept its values.
    const Json& added = saved[0]["objects"][1]["additional"].back();
    EXPECT_EQ(added["position"], Json({{"x", -480}, {"y", 40}}));
    EXPECT_EQ(added["id"], "key1");
    expected[0]["objects"][1]["additional"].push_back(added);
    EXPECT_EQ(saved, expected);
}

TEST_F(EditorDragFixture, AMiddleDragZoomsTheFieldWithinItsRange) {
    auto* content = editor->ShownContent();
    // Each step of -100 takes 0.25 off the scale, so the four together ask for a whole 1 less and
    // the scale stops at its lower end, 0.5.
    Drag({0, 500}, {0, -400}, true);
    EXPECT_FLOAT_EQ(content->transform().scale.x, 0.5f);
    // Each step is rounded to two decimals: four steps of 40 units give 0.1 each.
    Drag({0, 500}, {0, 160}, true);
    EXPECT_FLOAT_EQ(content->transform().scale.x, 0.9f);
    // Four steps of +0.25 from 0.9 would pass 1, the upper end.
    Drag({0, 500}, {0, 400}, true);
    EXPECT_FLOAT_EQ(content->transform().scale.x, 1.f);
    EXPECT_EQ(Saved(), before) << "zooming changes no level value";
}

TEST_F(EditorDragFixture, DragStepsKeepTheirLimits) {
    struct PlanetCase {
        float x, dx, scale, expected;
    };
    // limit = ceil(390 - 128 * scale): 262 at scale 1, 198 at scale 1.5.
    const PlanetCase planets[] = {{0, 100.2f, 1, 101}, {250, 30, 1, 262},    {-250, -30, 1, -262},
                                  {-250, 30, 1, -220}, {190, 20, 1.5f, 198}, {10, -500, 1.5f, -198}};
    // The sum is rounded up before use, 0 + 100.2 giving 101, and held within plus or minus the
    // limit: 250 + 30 = 280 becomes 262, while -250 + 30 = -220 is inside and stays.
    for (const auto& c : planets)
        EXPECT_FLOAT_EQ(LevelEditorPointerDrag::PlanetStepX(c.x, c.dx, c.scale), c.expected) << c.x << " + " << c.dx;
    struct SnapCase {
        float height, expected;
    };
    // Heights snap to multiples of 96: 1250 is nearest to 13 x 96 = 1248, and 1200, exactly 12.5
    // tiles, goes down to 12 x 96 = 1152. Nothing goes below 7 x 96 = 672, not even a negative
    // height.
    const SnapCase snaps[] = {{1153.7f, 1152}, {1200, 1152}, {1250, 1248}, {100, 672}, {-300, 672}};
    for (const auto& c : snaps) EXPECT_FLOAT_EQ(LevelEditorPointerDrag::SnapFieldHeight(c.height), c.expected);
    struct ScaleCase {
        float scale, d, range, expected;
    };
    // Past the range the scale stops at its end on the side it was on.
    const ScaleCase scales[] = {{1.3f, 40, 0.35f, 1.35f}, {0.7f, -40, 0.35f, 0.65f}, {1.f, 40, 0.35f, 1.1f},
                                {1.25f, 40, 0.3f, 1.3f},  {0.75f, -40, 0.3f, 0.7f},  {1.3f, -40, 0.3f, 1.2f}};
    // A step adds d / 400, so 40 gives 0.1, and the range is measured to both sides of 1. With
    // 0.35 the scale 1.3 + 0.1 = 1.4 stops at 1.35; with 0.3 the scale 0.75 - 0.1 = 0.65 stops at
    // 0.7.
    for (const auto& c : scales)
        EXPECT_FLOAT_EQ(LevelEditorPointerDrag::ScaleStep(c.scale, c.d, c.range), c.expected) << c.scale << " " << c.d;
    struct CountCase {
        float distance;
        int expected;
    };
    // A coin-field handle 225 below the anchor (3 x 55 + 60) asks for 3 rows, 280 for 4.
    const CountCase counts[] = {{225 - 30, 3}, {280 - 30, 4}, {110 + 30, 2}, {20, -1}};
    // The distances hold 3, 4 and 2 whole spacings of 55 (195, 250 and 140). The last, 20, is
    // shorter than one spacing and gives -1 instead of a count.
    for (const auto& c : counts)
        EXPECT_EQ(LevelEditorPointerDrag::FieldCount(c.distance, 55), c.expected) << c.distance;
}

TEST_F(EditorDragFixture, AnAsteroidRowAddedAndDraggedTallerSnapsAndPushesTheRowsAbove) {
    // An empty row above the first planet, turned into an asteroid field with the row buttons.
    ClickOn(RowShown(1), "AddRowBtn");
    Frames(1);
    // The row just added sits above row 1, so it is row 2 from the bottom. The click turns it into
    // the asteroid field, and the row is looked up again afterwards.
    ClickOn(RowShown(2), "NewAsteroidFieldBtn");
    Frames(2);
    auto& field = RowShown(2);
    ASSERT_TRUE(field.CompareTag("Asteroid"));
    const Json added = Saved();
    ASSERT_EQ(added[0]["objects"].size(), 6u);
    const Json& rec = added[0]["objects"][2];
    EXPECT_EQ(rec["height_field"], 576);
    EXPECT_EQ(rec["position"]["y"], 1438) << "it takes the place of the row it was added at";
    EXPECT_EQ(added[0]["objects"][3]["position"]["y"], 1438 + 576 + 576) << "the rows above make room";

    // The resize handle dragged up by 150: 1152 + 150 rounds to 14 tiles (1344).
    Drag(At(*field.FindChild("ScaleFieldBtnL")), {0, 150});
    Json expected = added;
    Json& grown = expected[0]["objects"][2];
    grown["height_field"] = 768;
    grown["borders"][0]["pattern"] = std::string(14, '#');
    grown["borders"][1]["pattern"] = std::string(14, '#');
    // Index 3 is the first row above the field. Each of these rows rises by what the field gained:
    // 1344 - 1152 = 192.
    for (std::size_t i = 3; i < expected[0]["objects"].size(); ++i)
        expected[0]["objects"][i]["position"]["y"] = expected[0]["objects"][i]["position"]["y"].get<int>() + 192;
    EXPECT_EQ(Saved(), expected);

    // Removed again with its button: the level is as it was.
    ClickOn(field, "RemoveRowBtn");
    Frames(1);
    // Equality with the first baseline means the removal takes back both the room made for the new
    // row and the extra 192 from the resize.
    EXPECT_EQ(Saved(), before);
}

TEST_F(EditorDragFixture, TheStartAndHomeRowsCannotBeRemoved) {
    auto* field = editor->Field();
    EXPECT_FALSE(field->RemoveTemplate(RowShown(0)));
    // The level shows five rows, so index 4 from the bottom is the home planet's row.
    EXPECT_FALSE(field->RemoveTemplate(RowShown(4)));
    Frames(1);
    EXPECT_EQ(RowShown(0).FindChild("RemoveRowBtn"), nullptr) << "no remove button either";
    EXPECT_EQ(Saved(), before);
}

TEST_F(EditorDragFixture, ACoinFieldAddedAndResizedByItsHandles) {
    auto& planet = PlanetOf(1);
    // The tap opens the button panel for this planet, and the button clicked next adds its object
    // to the planet tapped.
    Tap(At(planet));
    ASSERT_TRUE(editor->PlanetBtnPanelObj->isActive());
    Click("AddCoinsFieldBtn");
    auto& row = RowShown(1);
    auto* item = row.GetComponent<LevelEditorPlanetTemplateLogic>()->additionalObjList.back();
    ASSERT_TRUE(item->CompareTag("CoinsField"));
    // New: 2 x 2, spacing 55; the row handle one row below the grid, the column handle right of it.
    Drag(At(*item->FindChild("RowPoint")), {0, -110});
    // One spacing to the right makes 2 columns into 3, and the 110 down before it, two spacings,
    // made 2 rows into 4. The grid then holds 4 x 3 = 12 coins, the 12 added to the baseline's 15
    // below.
    Drag(At(*item->FindChild("ColumnPoint")), {55, 0});
    Frames(1);
    const Json saved = Saved();
    const Json& rec = saved[0]["objects"][1]["additional"].back();
    EXPECT_EQ(rec["tag"], "CoinsField");
    EXPECT_EQ(rec["pattern"], Json({"###", "###", "###", "###"}));
    EXPECT_EQ(rec["delta_pos"], Json({{"x", "55"}, {"y", "55"}}));
    // Dropped where the planet was tapped, in the row's space; its anchor without the first-row gap.
    EXPECT_EQ(rec["anchor_pos"], Json({{"x", 120}, {"y", -60}}));
    Json expected = before;
    expected[0]["objects"][1]["additional"].push_back(rec);
    // All 12 places of the new grid are filled, so each counts as a coin.
    expected[0]["coins_in_level"] = 15 + 12;
    EXPECT_EQ(saved, expected);
}

TEST_F(EditorDragFixture, ALightningAddedFromThePanelAndItsPathDragged) {
    auto& planet = PlanetOf(1);
    Tap(At(planet));
    ASSERT_TRUE(editor->PlanetBtnPanelObj->isActive());
    Tap(At(planet));
    EXPECT_FALSE(editor->PlanetBtnPanelObj->isActive()) << "a second tap closes the panel";
    Tap(At(planet));
    ASSERT_TRUE(editor->PlanetBtnPanelObj->isActive());
    // The point count is set before the obstacle is added, and the new lightning takes it: two
    // points are found below.
    Click("LightCountMinusBtn");
    EXPECT_EQ(editor->lightPointCountText, "2");
    Click("AddLightningBtn");
    auto& row = RowShown(1);
    auto* obstacle = row.GetComponent<LevelEditorPlanetTemplateLogic>()->additionalObjList.back();
    ASSERT_TRUE(obstacle->CompareTag("ObstacleLightning"));
    std::vector<engine::Entity*> points;
    // The points share one name, so they are collected in child order, which is also their order
    // in the saved `points`.
    for (auto& c : obstacle->children())
        if (c->name() == "StartLightingPoint") points.push_back(c.get());
    ASSERT_EQ(points.size(), 2u);
    Drag(At(*points[1]), {100, 200});
    Drag(At(*points[0]), {-150, -40});
    const Json saved = Saved();
    const Json& rec = saved[0]["objects"][1]["additional"].back();
    // Each step is rounded up, as the author's mouse moves: 120 - 4 x 37.5 ends at -28.
    EXPECT_EQ(rec["points"], Json::parse(R"([{"x":-28,"y":-40},{"x":320,"y":200}])"));
    Json expected = before;
    expected[0]["objects"][1]["additional"].push_back(rec);
    EXPECT_EQ(saved, expected);
}

TEST_F(EditorDragFixture, ACoinTappedInDeleteModeLeavesAGapInItsPattern) {
    auto& row = RowShown(1);
    auto* circle = row.GetComponent<LevelEditorPlanetTemplateLogic>()->additionalObjList[0];
    auto* coins = circle->FindChild("CoinsView");
    ASSERT_NE(coins, nullptr);
    // Children stand for the places of the pattern, gaps included, so child 2 is the third
    // character and the second coin of the circle.
    auto& third = *coins->children()[2];
    ASSERT_TRUE(third.isActive());
    Tap(At(third));
    EXPECT_EQ(Saved(), before) << "outside delete mode a tap takes no coin";
    // The mode stays on after a tap, so the later tap on the first coin is a delete as well.
    editor->DeleteModeClickHandler();
    Tap(At(third));
    Frames(1);
    EXPECT_FALSE(third.isActive());
    Json expected = before;
    expected[0]["objects"][1]["additional"][0]["pattern"] = "#---#-#-#-#-";
    expected[0]["coins_in_level"] = 14;
    EXPECT_EQ(Saved(), expected);
    // The first coin lies on the radius handle: a tap there takes the whole circle.
    Tap(At(*coins->children()[0]));
    Frames(1);
    // The circle was entry 0 of the additional objects, so the entries after it move down by one.
    expected[0]["objects"][1]["additional"].erase(0);
    expected[0]["coins_in_level"] = 14;
    EXPECT_EQ(Saved(), expected);
}

TEST_F(EditorDragFixture, TransformHandlesScaleAndTurnPlanets) {
    editor->TransformModeClickHandler();
    Frames(1);
    auto& start = PlanetOf(0);
    auto& planet = PlanetOf(1);
    // The start planet's body does not move it; its turn button turns it a degree a step.
    Drag(At(start), {100, 0});
    Drag(At(*start.FindChild("TransformPanel/RotateBtn")), {80, 0});
    // A scale drag grows the planet by dy / 400 and moves it by dx, within its limit.
    Drag(At(*planet.FindChild("TransformPanel/ScaleBtn")), {40, 80});
    Json expected = before;
    Json& s = expected[0]["objects"][0];
    s["start_rotate"] = 352;
    // The player's own start angle is saved along with the start planet's, so both must change
    // together.
    expected[0]["player"]["start_rotate"] = 352;
    Json& p = expected[0]["objects"][1];
    // 80 / 400 adds 0.2 to a scale of 1, and the sideways part moves the planet from 120 to 160.
    // At scale 1.2 the limit is ceil(390 - 153.6) = 237, so it is not reached.
    p["scale_index"] = 1.2;
    p["position"]["x"] = 160;
    EXPECT_EQ(Saved(), expected);
    EXPECT_TRUE(start.FindChild("TransformPanel/ScaleBtn") == nullptr ||
                !start.FindChild("TransformPanel/ScaleBtn")->isActive())
        << "the start planet has no scale button";
}

TEST_F(EditorDragFixture, ObstaclesAndAsteroidsScaleAndTurnByTheirHandles) {
    auto& planet = PlanetOf(1);
    auto& row = RowShown(1);
    // Chooses the planet by a direct call instead of a tap, before the crystal is added to it.
    editor->ShowBtnPanel(&row, &planet, {0, 0});
    editor->AddNewCrystalObstacleObject("green", &planet);
    auto* crystal = row.GetComponent<LevelEditorPlanetTemplateLogic>()->additionalObjList.back();
    auto& field = editor->Field()->CreateAsteroidFieldObject(true);
    field.transform().localPosition = {0, 600, 0};
    auto* asteroid = field.GetComponent<LevelEditorAsteroidTemplateLogic>()->asteroidList[0];
    editor->TransformModeClickHandler();
    Frames(1);
    // The planet grows: the crystal on it keeps its angle and stands on the new surface.
    Drag(At(*planet.FindChild("TransformPanel/ScaleBtn")), {0, 80});
    const auto c = crystal->transform().position();
    const auto p = planet.transform().position();
    // At scale 1.2 this is (307.2 - 40) / 2 = 133.6 from the planet's centre, against 108 at scale
    // 1, so a crystal that did not follow the growth would fail here.
    EXPECT_NEAR(std::hypot(c.x - p.x, c.y - p.y), (256 * 1.2 - 40) * 0.5, 0.05);
    EXPECT_NEAR(crystal->transform().rotationZ(), 0, 1e-3);
    EXPECT_FALSE(crystal->FindChild("TransformPanel/RotateBtn")->isActive()) << "a crystal on a planet is not turned";
    // An asteroid: scale within 0.7 .. 1.3, a degree a step of turn, its direction flipped.
    // A scale drag moves it with the same step, up to its field's top.
    Drag(At(*asteroid->FindChild("TransformPanel/ScaleBtn")), {0, 400});
    // Four steps of 100 ask for 0.25 each, far more than the range allows, so the scale ends at
    // 1.3.
    EXPECT_FLOAT_EQ(asteroid->transform().scale.x, 1.3f);
    EXPECT_FLOAT_EQ(asteroid->transform().localPosition.y, 576.f);
    Drag(At(*asteroid->FindChild("TransformPanel/RotateBtn")), {-40, 0});
    EXPECT_FLOAT_EQ(asteroid->transform().localRotationZ, -4.f);
    editor->TransformModeClickHandler();
    editor->ShowBtnPanel(&field, asteroid, {0, 0});
    editor->ChangeRotateClickHandler();
    const Json saved = Saved();
    Json rec;
    // Finds the field's record by its tag, so the check does not depend on where the row stands in
    // the file. If there is none, `rec` stays null and the ASSERT below stops the test.
    for (const auto& r : saved[0]["objects"])
        if (r["tag"] == "Asteroid") rec = r;
    ASSERT_TRUE(rec.is_object());
    EXPECT_EQ(rec["asteroids"][0]["scale_index"], 1.3);
    EXPECT_EQ(rec["asteroids"][0]["angle"], -4);
    EXPECT_EQ(rec["asteroids"][0]["direction"], -1);
}

TEST_F(EditorDragFixture, APressOnNothingScrollsTheRowsAndChangesNoValue) {
    auto* content = editor->ShownContent();
    const float y = content->transform().localPosition.y;
    Drag({100, 700}, {0, -300});
    // The content moves by the same distance as the pointer. Rows are its children, so their own
    // places in it, and with them the saved level, stay the same.
    EXPECT_FLOAT_EQ(content->transform().localPosition.y, y - 300);
    EXPECT_EQ(Saved(), before);
}

// The open-space level 28, opened as the map opens it.
class EditorOpenSpaceDragFixture : public EditorDragFixture {
protected:
    // SetUp calls this through the virtual function, so the base fixture opens level 28, and
    // Saved() reads that level's file.
    int LevelIndex() const override { return 28; }
};

TEST_F(EditorOpenSpaceDragFixture, PanningStopsAtTheFieldsEdgesAndChangesNoValue) {
    // Makes sure that level 28 really is an open-space level, since the limits checked below apply
    // to that kind.
    ASSERT_TRUE(Utils::isOpenSpaceLevel());
    auto& t = editor->ShownContent()->transform();
    // A copy, while `t` is a reference, so the later checks compare the moved content with where
    // it began.
    const auto start = t.localPosition;
    Drag({900, 1500}, {-120, -200});
    EXPECT_FLOAT_EQ(t.localPosition.x, start.x - 120);
    EXPECT_FLOAT_EQ(t.localPosition.y, start.y - 200);
    // Far past the edges: half the field's width, its whole height.
    for (int i = 0; i < 12; ++i) Drag({900, 1500}, {-500, -900});
    EXPECT_FLOAT_EQ(t.localPosition.x, -LevelEditorPointerDrag::kOpenSpaceWidth * 0.5f);
    EXPECT_FLOAT_EQ(t.localPosition.y, -LevelEditorPointerDrag::kOpenSpaceHeight);
    EXPECT_EQ(Saved(), before);
}

TEST_F(EditorOpenSpaceDragFixture, AFreePlanetMovesBothWaysAndAHomePlanetCanBeAdded) {
    auto& rows = editor->ShownContent()->children();
    engine::Entity* planet = nullptr;
    // Picks the planet by its starting x. The level must hold just one planet at 260, because the
    // loop over the expected rows changes every planet with that x.
    for (auto& r : rows)
        if (r->CompareTag("Planet") && r->transform().localPosition.x == 260) planet = r.get();
    ASSERT_NE(planet, nullptr);
    auto* image = planet->GetComponent<LevelEditorPlanetTemplateLogic>()->planetObj;
    Drag(At(*image), {100, 40});
    Json expected = before;
    // The new place is 260 + 100 = 360 and 862 + 40 = 902. 360 is beyond the 262 that PlanetStepX
    // allows at scale 1, and here the height changes as well.
    for (auto& r : expected[0]["objects"])
        if (r["tag"] == "Planet" && r["position"]["x"] == 260) r["position"] = {{"x", 360}, {"y", 902}};
    EXPECT_EQ(Saved(), expected);

    editor->ShowPlanetPanelClickHandler();
    ASSERT_EQ(editor->cutContentObjTbl.size(), 18u);
    // The index depends on the order of the chooser's 18 entries; the tag check after it catches a
    // change in that order.
    auto* home = editor->cutContentObjTbl[16];
    ASSERT_TRUE(home->CompareTag("HomePlanet"));
    EXPECT_TRUE(home->GetComponent<engine::Button>()->Click());
    Frames(1);
    const Json saved = Saved();
    // Counts by tag, so it does not matter where the new planet lands in the file. One home planet
    // belongs to the level already, so the added one makes two.
    int homes = 0;
    for (const auto& r : saved[0]["objects"]) homes += r["tag"] == "HomePlanet";
    EXPECT_EQ(homes, 2) << "the chooser's home planet joined the field";
}

} // namespace
