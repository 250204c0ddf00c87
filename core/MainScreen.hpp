#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

/// Controller of the title scene: version label, title music, the privacy prompt, the update
/// check and the play button.
class MainScreen : public engine::Component {
public:
    engine::Ref<engine::GameObject> MainMenuPanel;
    engine::Ref<engine::GameObject> EffectOverSceneObj;
    engine::Ref<engine::GameObject> InfoDialogObj;
    engine::Ref<engine::GameObject> gameVersionObj;
    engine::Ref<engine::GameObject> policyAcceptDialogObj;
    bool sendSave = false;
    int count = 0;

    void Awake() override;
    void Start() override;

    void MainScreenOpenGameExitDialog();
    void UpdateGameVersion();
    void CheckNeedShowToUpdateDialog();
    void StartGameBtnClick();
    void ClickGameVersionButton();
    void FadeOut() {}
    void FadeIn() {}
};
