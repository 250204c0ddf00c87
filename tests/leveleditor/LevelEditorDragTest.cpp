#include "leveleditor/LevelEditorAsteroidTempleteLogic.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorPlanetTempleteLogic.hpp"
#include "leveleditor/LevelEditorPointerDrag.hpp"
#include "leveleditor/LevelEditorScene.hpp"

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Files.hpp"
#include "tests/leveleditor/EditorOpenFixture.hpp"

#include <gtest/gtest.h>

namespace {

using Json = engine::Json;

class EditorDragFixture : public testsupport::EditorOpenFixture {
protected:
    void SetUp() override {
        EditorOpenFixture::SetUp();
        if (HasFatalFailure()) return;
        before = Saved();
    }
    static engine::Vec2 ToScreen(engine::Vec2 canvas) { return LevelEditorPointerDrag::CanvasToScreen(canvas); }
    // Presses on `from`, moves by `by` in four steps and releases, a frame each, as a mouse does.
    void Drag(engine::Vec2 from, engine::Vec2 by, bool middle = false) {
        const auto b = middle ? engine::Input::PointerButton::Middle : engine::Input::PointerButton::Left;
        engine::Input::PushPointer(engine::Input::PointerPhase::Down, ToScreen(from), b);
        Frames(1);
        for (int i = 1; i <= 4; ++i) {
            engine::Input::PushPointer(engine::Input::PointerPhase::Move,
                                       ToScreen({from.x + by.x * i / 4.f, from.y + by.y * i / 4.f}), b);
            Frames(1);
        }
        engine::Input::PushPointer(engine::Input::PointerPhase::Up, ToScreen({from.x + by.x, from.y + by.y}), b);
        Frames(1);
    }
    static engine::Vec2 At(engine::Entity& e) {
        const auto p = e.transform().position();
        return {p.x, p.y};
    }
    Json Saved() {
        EXPECT_TRUE(editor->SaveLvlFile()) << editor->errorText;
        return Json::parse(*engine::Files::ReadText(engine::Paths::AppDataFile("lvl_002.json")));
    }
    // The rows of the level (file order) and the planet row shown second from the bottom.
    engine::Entity& RowShown(int fromBottom) {
        auto& rows = editor->ShownContent()->children();
        return *rows[rows.size() - 1 - fromBottom];
    }
    Json before;
};

TEST_F(EditorDragFixture, APlanetDraggedSidewaysChangesOnlyItsPlace) {
    auto& row = RowShown(1);
    auto* planet = row.GetComponent<LevelEditorPlanetTempleteLogic>()->planetObj;
    Drag(At(*planet), {60, 0});
    Json expected = before;
    expected[0]["objects"][1]["position"]["x"] = 180;
    EXPECT_EQ(Saved(), expected);
}

TEST_F(EditorDragFixture, ACoinLineHandleDraggedResizesTheLine) {
    auto& row = RowShown(1);
    auto* line = row.GetComponent<LevelEditorPlanetTempleteLogic>()->additionalObjList[1];
    ASSERT_TRUE(line->CompareTag("CoinsLine"));
    Drag(At(*line->FindChild("FinishCoinsLine")), {-20, 100});
    Json expected = before;
    expected[0]["objects"][1]["additional"][1]["finish_offset"] = {{"x", -73}, {"y", 515}};
    EXPECT_EQ(Saved(), expected);
}

TEST_F(EditorDragFixture, AKeyAddedAndPlacedIsSavedWhereItWasDropped) {
    auto& row = RowShown(2);
    auto& key = editor->Field()->CreateNewKeyObject(row);
    key.transform().localPosition = {0, 300, 0};
    Drag(At(key), {-100, 40});
    const Json saved = Saved();
    Json expected = before;
    const Json& added = saved[0]["objects"][2]["additional"].back();
    EXPECT_EQ(added["position"], Json({{"x", -100}, {"y", 340}}));
    EXPECT_EQ(added["id"], "key1");
    expected[0]["objects"][2]["additional"].push_back(added);
    EXPECT_EQ(saved, expected);
}

TEST_F(EditorDragFixture, AMiddleDragZoomsTheFieldWithinItsRange) {
    auto* content = editor->ShownContent();
    Drag({0, 500}, {0, -400}, true);
    EXPECT_FLOAT_EQ(content->transform().scale.x, 0.5f);
    // Each step is rounded to two decimals: four steps of 40 units give 0.1 each.
    Drag({0, 500}, {0, 160}, true);
    EXPECT_FLOAT_EQ(content->transform().scale.x, 0.9f);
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
    for (const auto& c : planets)
        EXPECT_FLOAT_EQ(LevelEditorPointerDrag::PlanetStepX(c.x, c.dx, c.scale), c.expected) << c.x << " + " << c.dx;
    struct SnapCase {
        float height, expected;
    };
    const SnapCase snaps[] = {{1153.7f, 1152}, {1200, 1152}, {1250, 1248}, {100, 672}, {-300, 672}};
    for (const auto& c : snaps) EXPECT_FLOAT_EQ(LevelEditorPointerDrag::SnapFieldHeight(c.height), c.expected);
}

} // namespace
