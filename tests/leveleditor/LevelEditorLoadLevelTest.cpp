/*
 * Builds the level editor screen in the engine fixture and checks that the level type Utils
 * reports follows the loader component's LevelData while that component exists, and is Level again
 * once its object is destroyed.
 */
#include "leveleditor/LevelEditorLoadLevel.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorScene.hpp"

#include "core/startup/ScreenNames.hpp"
#include "core/data/Utils.hpp"
#include "tests/support/EngineFixture.hpp"

#include <gtest/gtest.h>

namespace {

using EditorFixture = testsupport::EngineFixture;

TEST_F(EditorFixture, EditorScreenReportsTheEditedLevelType) {
    LevelEditorScene::Build();
    auto* editor = Utils::GetScreenController<LevelEditorLogic>(ScreenNames::kLevelEditorScreenTag);
    ASSERT_NE(editor, nullptr);
    editor->FadeIn();
    editor->FadeOut();
    const auto [root, controller] = Utils::GetLevelEditorScreenObj<LevelEditorLogic>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(controller, editor) << "the pair names the editor's controller on its root";
    auto* loader = root->GetComponent<LevelEditorLoadLevel>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(Utils::GetCurrentLevelType(), Utils::LevelType::Level);
    loader->LevelData = engine::Json::array({{{"level_type", "OpenSpaceLevel"}}});
    EXPECT_TRUE(Utils::isOpenSpaceLevel());

    // The type is asked for again after a frame has run on the destroyed loader, so a lookup still
    // using its OpenSpaceLevel data would fail here.
    engine::Entity::Destroy(&loader->entity());
    Frames(1);
    EXPECT_EQ(Utils::GetCurrentLevelType(), Utils::LevelType::Level);
}

} // namespace
