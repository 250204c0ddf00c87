#pragma once

#include "core/dialogs/DialogManager.hpp"

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class FadeGroup;
}

/// The fading base of every dialog and panel, on the dialog's root beside a canvas group whose
/// alpha is the dialog's visibility. Fades run on the scaled frame time.
class CommonDialog : public engine::Component {
  public:
    enum class DialogState { Show = 0, Open = 1, Hide = 2, Close = 3 };

    /// Takes part in the queue: closing hands the turn to the next waiting dialog.
    bool isQueueDialog = false;
    /// Destroy the object, not just hide it, when the fade-out ends.
    bool _isNeedDestroyObj = false;
    float speedShow = 8.f;
    float speedHide = 5.f;
    /// Base of each frame's fade step.
    float startAlpha = 0.f;
    float newAlpha = 0.f;
    engine::Ref<engine::FadeGroup> _dlgCanvasGroup;
    DialogState state = DialogState::Close;

    void OnCreate() override;
    void Update() override;

    /// Fades in at `newSpeedShow`; only from `Close`, ignored otherwise.
    void ShowDialog(float newSpeedShow);
    /// Fades out at `newSpeedHide`, destroying the object at the end when asked; only from
    /// `Open`, ignored otherwise (also while still fading in).
    void HideDialog(bool isNeedDestroyObj, float newSpeedHide);
    /// Shows now (whatever the state) and returns true when no queued dialog is active;
    /// otherwise queues (callback, parameters) and returns false.
    bool ShowDialogInQueue(DialogQueueCallback callback, DialogQueueParam serealizeParam);
    /// Enters a state: Show/Hide activate the object at alpha 0/1; Close hands over the queue
    /// and hides or destroys the object.
    void SetState(DialogState newState);

    /// The dialog's canvas group (added when the object had none).
    engine::FadeGroup& Group();
    float alpha() const;
};
