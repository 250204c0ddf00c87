/*
 * Checks both ends of launching the level editor by level name: a valid name opens the editor
 * scene with that level in it, and going back starts the game on the same level. Names that don't
 * match a level must be refused.
 */
#include "tests/app/StartupFixture.hpp"

#include "app/EditorLaunch.hpp"
#include "core/data/Utils.hpp"
#include "core/startup/ScreenNames.hpp"
#include "leveleditor/LevelEditorLoadLevel.hpp"
#include "leveleditor/LevelEditorLogic.hpp"

namespace {

class EditorLaunchFixture : public testsupport::StartupFixture {};

TEST_F(EditorLaunchFixture, TheFlagOpensTheLevelAndBackPlaysIt) {
    StartTitle();
    ASSERT_TRUE(EditorLaunch::Open("lvl_005"));
    FinishSwitch();
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(loaded.back(), ScreenNames::kLevelEditorScene);
    auto* editor = Utils::GetScreenController<LevelEditorLogic>(ScreenNames::kLevelEditorScreenTag);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->errorText.empty()) << editor->errorText;
    auto* loader = editor->entity().GetComponent<LevelEditorLoadLevel>();
    EXPECT_EQ(loader->levelName, "lvl_005");
    EXPECT_FALSE(editor->ShownContent()->children().empty());

    editor->BackToSelector();
    FinishSwitch();
    EXPECT_EQ(loaded.back(), "game");
    // The number comes from the name: lvl_005 must leave 5 as the last active level.
    EXPECT_EQ(UserDataManager::GetLastActiveLevelIndex(), 5);
}

TEST_F(EditorLaunchFixture, ANameThatIsNoLevelIsRefused) {
    StartTitle();
    for (const char* name : {"lvl_5", "lvl_999", "../lvl_005", "", "lvl_005_tutorial"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(EditorLaunch::PrepareTry(name));
        // A refused name must leave no trace: the user data is still null after each attempt.
        EXPECT_TRUE(UserDataManager::GetGameUserData().is_null());
    }
}

} // namespace
