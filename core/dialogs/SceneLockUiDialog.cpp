/*
 * Keeps taps off the screen by sending a transparent full-screen layer through the same queue that
 * other dialogs use. Opening can therefore be put off until its turn comes, when the queue repeats
 * ShowSceneLockUiDialog through the bound callback.
 */
#include "core/dialogs/SceneLockUiDialog.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"

SceneLockUiDialog& SceneLockUiDialog::Create(engine::Entity& parent) {
    auto& root = UiFactory::Stretch(parent, "SceneLockUiDialog");
    CommonDialog::MakeDialogLayer(root, CommonDialog::kLockSortingOrder);
    root.AddComponent<engine::FadeGroup>();
    auto& dlg = root.AddComponent<CommonDialog>();
    dlg.isQueueDialog = true;
    // Invisible but tappable: it only has to keep taps off the map.
    UiFactory::Backdrop(root, "Blocker", 0.f);
    auto& lock = root.AddComponent<SceneLockUiDialog>();
    lock._commonDialog = &dlg;
    root.SetActive(false);
    return lock;
}

void SceneLockUiDialog::OpenSceneLockUiDialog() {
    if (entity().isActive()) return;
    ShowSceneLockUiDialog(SerializeDialogQueueParam());
}

void SceneLockUiDialog::ShowSceneLockUiDialog(const DialogQueueParam& serializeParam) {
    if (!_commonDialog) return;
    DeserializeDialogQueueParam(serializeParam);
    // The parameter is reset only when the blocker really shows; a false result means that it is
    // waiting.
    if (_commonDialog->ShowDialogInQueue(DialogQueueCallback::Bind(*this, &SceneLockUiDialog::ShowSceneLockUiDialog),
                                         serializeParam))
        InitDialogParam();
}

void SceneLockUiDialog::CloseSceneLockUiDialog() {
    // A fade-out already running is left to finish, so repeated closes do not start it anew.
    if (!_commonDialog || _commonDialog->state() == CommonDialog::DialogState::Hide) return;
    _commonDialog->HideDialog(false, 5.f);
}
