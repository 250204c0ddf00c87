#pragma once

#include "core/dialogs/DialogManager.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

class CommonDialog;

/// The queued rate-us prompt of the world map; a like starts the store's review flow.
class RateUsDialog : public engine::Component {
public:
    engine::Ref<CommonDialog> _commonDialog;
    /// Its only queue parameter; reset by InitDialogParam, not read.
    bool _param = false;

    /// Builds the prompt (hidden, queued) under `parent`.
    static RateUsDialog& Create(engine::Entity& parent);
    /// Asks the store for review information ahead of the prompt.
    static void InitReviewClient();

    /// Asks for its turn in the dialog queue with no parameters.
    void OpenRateUsDialog();
    /// Shows now or waits; the queue calls it again when its turn comes.
    void OpenRateUsDialog(const DialogQueueParam& serializeParam);
    void CloseRateUsDialog();
    /// Marks the prompt done for good and starts the review flow.
    void LikeBtnClickHandler();
    void ShowAppRateLogic();
    void DisLikeBtnClickHandler();
    void CloseBtnClickHandler();

    DialogQueueParam SerializeDialogQueueParam() const { return DialogQueueParam::array(); }
    void DeserializeDialogQueueParam(const DialogQueueParam& /*serializeParam*/) {}
    void InitDialogParam() { _param = false; }
};
