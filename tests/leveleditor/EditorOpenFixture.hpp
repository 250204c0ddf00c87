#pragma once

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorScene.hpp"
#include "tests/support/EngineFixture.hpp"

#include <gtest/gtest.h>

namespace testsupport {

/// The real editor scene opened on level 2, as the map opens it: a try of the level first.
class EditorOpenFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UserDataManager::UserData = engine::Json::object();
        UserDataManager::InitializeGameUserData(2);
        LevelEditorScene::Build();
        Frames(1);
        editor = Utils::GetScreenController<LevelEditorLogic>(ScreenNames::kLevelEditorScreenTag);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->errorText.empty()) << editor->errorText;
    }
    void TearDown() override {
        UserDataManager::UserData = engine::Json::object();
        EngineFixture::TearDown();
    }
    LevelEditorLogic* editor = nullptr;
};

} // namespace testsupport
