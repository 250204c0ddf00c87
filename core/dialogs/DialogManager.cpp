#include "core/dialogs/DialogManager.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/startup/ManagerRule.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"

void DialogManager::OnCreate() { RegisterManagerInstance(this, inst); }
void DialogManager::OnDestroy() { UnregisterManagerInstance(this, inst); }

CommonDialog* DialogManager::ActiveDialog() const {
    CommonDialog* d = activeDialogInQueue.get();
    // A dialog queued for destruction is as good as gone: nothing will ever close it.
    if (!d || d->entity().isDestroyed()) return nullptr;
    return d;
}

void DialogManager::AddDialogInQueue(DialogQueueCallback callback, DialogQueueParam serializeParam) {
    dialogQueue.push_back(std::move(serializeParam));
    callbackQueue.push_back(std::move(callback));
}

void DialogManager::RemoveDialogInQueue() {
    if (dialogQueue.empty()) return;
    dialogQueue.pop_front();
    callbackQueue.pop_front();
}

std::pair<DialogQueueCallback, DialogQueueParam> DialogManager::GetPreviousDialogInQueue() const {
    if (dialogQueue.empty()) return {DialogQueueCallback{}, DialogQueueParam::array()};
    return {callbackQueue.front(), dialogQueue.front()};
}

void DialogManager::OpenPreviousDialog() { StartRoutine("OpenPrevuisDialog", HandOver()); }

void DialogManager::ClearDialogQueue(engine::Entity* /*curDialog*/) {
    dialogQueue.clear();
    callbackQueue.clear();
}

engine::Routine DialogManager::HandOver() {
    // By the next physics step the closed dialog's object is hidden or gone.
    co_await engine::WaitPhysicsStep{};
    // Two dialogs closing in one step start two hand-overs; the first already opened the next
    // dialog, which must not lose its place to the second.
    if (CommonDialog* d = ActiveDialog();
        d && (d->state() == CommonDialog::DialogState::Show || d->state() == CommonDialog::DialogState::Open))
        co_return;
    activeDialogInQueue.reset();
    while (!dialogQueue.empty()) {
        auto [callback, param] = GetPreviousDialogInQueue();
        RemoveDialogInQueue();
        if (callback.alive()) {
            callback.open(param);
            co_return;
        }
        // Its scene was left before its turn: calling it would reach a dead dialog.
        engine::Log::Info("DialogManager: dropped a queued dialog that no longer exists");
    }
}
