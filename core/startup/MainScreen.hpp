#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

/// Controller of the title scene: version label, title music, the privacy prompt, the update
/// check and the play button.
class MainScreen : public engine::Component {
public:
    engine::Ref<engine::Entity> MainMenuPanel;
    engine::Ref<engine::Entity> EffectOverSceneObj;
    engine::Ref<engine::Entity> InfoDialogObj;
    engine::Ref<engine::Entity> gameVersionObj;
    engine::Ref<engine::Entity> policyAcceptDialogObj;
    bool sendSave = false;
    int count = 0;

    void OnCreate() override;
    void Start() override;

    void MainScreenOpenGameExitDialog();
    void UpdateGameVersion();
    void CheckNeedShowToUpdateDialog();
    void StartGameBtnClick();
    void ClickGameVersionButton();
    void FadeOut() {}
    void FadeIn() {}
};
