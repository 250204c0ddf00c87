#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

/// Controller of the world map. For now: the scene hooks, the exit question and the
/// first-start flag; the map itself arrives with the world-map work.
class SelectorsScreen : public engine::Component {
public:
    engine::Ref<engine::GameObject> InfoDialogObj;

    void Awake() override;
    void FadeIn();
    void FadeOut();
    void SelectorScreenOpenGameExitDialog();
    void SetActiveSelectroScreenCkickHandler(bool) {}
};
