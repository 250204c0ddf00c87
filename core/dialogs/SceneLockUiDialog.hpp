#pragma once

#include "core/dialogs/DialogManager.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

class CommonDialog;

/// The full-screen blocker the world map raises around its animations; the simplest queued
/// dialog.
class SceneLockUiDialog : public engine::Component {
public:
    engine::Ref<CommonDialog> _commonDialog;
    /// Its only queue parameter; cleared when the blocker shows, not read otherwise.
    bool _param = false;

    /// Builds the blocker (hidden, queued) under `parent`.
    static SceneLockUiDialog& Create(engine::Entity& parent);

    /// Asks for the blocker unless it is already active.
    void OpenSceneLockUiDialog();
    /// Shows now or waits in the queue; the queue calls it again when its turn comes.
    void ShowSceneLockUiDialog(const DialogQueueParam& serializeParam);
    /// Fades the blocker out unless it is already fading out.
    void CloseSceneLockUiDialog();

    DialogQueueParam SerializeDialogQueueParam() const { return DialogQueueParam::array(); }
    void DeserializeDialogQueueParam(const DialogQueueParam& /*serializeParam*/) {}
    void InitDialogParam() { _param = false; }
};
