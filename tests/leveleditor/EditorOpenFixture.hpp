#pragma once

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorScene.hpp"
#include "tests/support/EngineFixture.hpp"

#include <gtest/gtest.h>

namespace testsupport {

/// The real editor scene opened on a level (level 2 unless a test says otherwise), as the map
/// opens it: a try of the level first.
class EditorOpenFixture : public EngineFixture {
protected:
    virtual int LevelIndex() const { return 2; }
    void SetUp() override {
        EngineFixture::SetUp();
        UserDataManager::UserData = engine::Json::object();
        UserDataManager::InitializeGameUserData(LevelIndex());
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
