#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <vector>

namespace engine {
class Entity;
}
class CommonDialog;

/// The hint after a fall in hint mode: explains the fall, offers a skip after a delay and
/// hands control back to the level screen when it closes.
class ActiveTutorialDialog : public engine::Component {
public:
    enum class Type { LoseTrigger = 0, LoseTriggerBorder = 1 };
    static constexpr float kLoseTriggerSkipDelay = 4.7f;
    static constexpr float kLoseTriggerBorderSkipDelay = 3.5f;

    engine::Ref<engine::Entity> messageLbl;
    engine::Ref<engine::Entity> SkipBtnObj;
    engine::Ref<engine::Entity> BigSkipBtnObj;
    engine::Ref<CommonDialog> commonDialog;
    std::vector<engine::Ref<engine::Entity>> dynamicTutorObjList;

    /// Builds the hint, hidden, under `parent`.
    static ActiveTutorialDialog& Create(engine::Entity& parent);
    /// The level screen's hint, made on first use.
    static ActiveTutorialDialog* ForLevelScreen();

    void Start() override;
    void OpenActiveTutorialDialog(std::function<void()> callback, int dialogType);
    engine::Routine CoroutineShowSkipBtn(float delay);
    void ActivateSkipBtn(bool isActive);
    void ShowSkipBtn();
    void SkipActiveTutorialBtnClickHandler();
    void CloseActiveTutorialDialog();

private:
    std::function<void()> _callback;
};
