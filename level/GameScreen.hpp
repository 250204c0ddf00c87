#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

/// Root controller of the level scene. For now: the scene hooks, the exit question and the
/// ways out; the field, HUD and dialogs arrive with the level work.
class GameScreen : public engine::Component {
public:
    engine::Ref<engine::GameObject> InfoDialogObj;

    void FadeIn();
    void FadeOut();
    void GameScreenOpenLevelExitDialog();
    void GotoSelector();
    void RestartThisLevel();

private:
    bool leaving_ = false;
};
