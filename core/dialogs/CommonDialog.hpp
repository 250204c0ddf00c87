#pragma once

#include "core/dialogs/DialogManager.hpp"

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class Canvas;
class Entity;
class FadeGroup;
} // namespace engine

/// The fading base of every dialog and panel, on the dialog's root beside a canvas group whose
/// alpha is the dialog's visibility. Fades run on the scaled frame time.
class CommonDialog : public engine::Component {
public:
    enum class DialogState { Show = 0, Open = 1, Hide = 2, Close = 3 };

    /// Draw order of the dialogs: above the HUD panels, the options panel and the open pause
    /// panel, below the level's coins and energy strip that shows over its dialogs.
    static constexpr int kDialogSortingOrder = 20;
    /// Draw order of the screen locks: above every dialog.
    static constexpr int kLockSortingOrder = 45;
    /// Gives a dialog root its own layer, so it is drawn and takes taps above the screen's HUD.
    static engine::Canvas& MakeDialogLayer(engine::Entity& root, int order = kDialogSortingOrder);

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

    /// The dialog's current state; only the operations below change it.
    DialogState state() const { return state_; }

    void OnCreate() override;
    void Update() override;

    /// Fades in at `newSpeedShow`; only from `Close`, ignored otherwise.
    void ShowDialog(float newSpeedShow);
    /// Fades out at `newSpeedHide`, destroying the object at the end when asked; only from
    /// `Open`, ignored otherwise (also while still fading in).
    void HideDialog(bool isNeedDestroyObj, float newSpeedHide);
    /// Shows now (whatever the state) and returns true when no queued dialog is active;
    /// otherwise queues (callback, parameters) and returns false.
    bool ShowDialogInQueue(DialogQueueCallback callback, DialogQueueParam serializeParam);
    /// Enters a state: Show/Hide activate the object at alpha 0/1; Close hands over the queue
    /// and hides or destroys the object.
    void SetState(DialogState newState);
    /// A dialog still fading in counts as shown from now (its alpha is kept), so a hide that
    /// must happen whatever the state is not refused; any other state is left as it is.
    void CountAsShown();
    /// Counts the dialog as open from now, whatever its state, keeping its object and alpha as
    /// they are: for a part built already shown, or an owner that fades the alpha itself.
    void MarkOpen();
    /// Stops a fade-out under way: the dialog counts as closed, still active with its alpha as
    /// it is, so the next `ShowDialog` fades it in again; any other state is left as it is.
    void CancelHide();
    /// A dialog fading out turns round and fades in again from alpha 0 at `newSpeedShow`; any
    /// other state is left as it is.
    void ShowAgainWhileHiding(float newSpeedShow);
    /// The object is destroyed, not just hidden, when its fade-out ends.
    void DestroyWhenClosed() { _isNeedDestroyObj = true; }

    /// The dialog's canvas group (added when the object had none).
    engine::FadeGroup& Group();
    float alpha() const;

private:
    DialogState state_ = DialogState::Close;
};
