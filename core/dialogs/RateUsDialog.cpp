/*
 * Shows the rating prompt when the dialog queue lets it, and answers its three buttons with a
 * fade-out and a hook event. Opening may run twice: the queue can put off the first call and then
 * calls the same method again through the bound callback. A like also marks the prompt complete
 * and hands the review flow to ResourceManager. Hooks are optional; an empty one is skipped.
 */
#include "core/dialogs/RateUsDialog.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/DialogFadeLogic.hpp"
#include "core/texts/LocalizationKeys.hpp"
#include "core/ui/RawImage.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace {

constexpr float kShowSpeed = 8.f;
constexpr float kHideSpeed = 5.f;

} // namespace

RateUsDialog& RateUsDialog::Create(engine::Entity& parent) {
    auto& root = UiFactory::Stretch(parent, "RateUsDialog");
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    auto& common = root.AddComponent<CommonDialog>();
    common.isQueueDialog = true;
    DialogFadeLogic::CreateStillBackdrop(root);
    UiFactory::Backdrop(root, "Backdrop");
    auto& panel = UiFactory::Picture(root, "Panel", "dialog_panel", {900, 760}).entity();
    auto& dlg = root.AddComponent<RateUsDialog>();
    // OpenRateUsDialog returns at once without this reference, so a prompt built in another way
    // has to set it too.
    dlg._commonDialog = &common;
    engine::Ref<RateUsDialog> self(&dlg);
    // The handlers hold the Ref and not dlg itself, so a tap after the prompt's destruction finds
    // null and does nothing.
    auto call = [self](void (RateUsDialog::*fn)()) {
        return [self, fn] {
            if (RateUsDialog* d = self.get()) (d->*fn)();
        };
    };
    SetLocalizationText::Attach(UiFactory::Label(panel, "TitleLbl", "", 60, {780, 120}, {0, 270}).entity(),
                                LocKeys::kRateUsDialogTitle);
    SetLocalizationText::Attach(UiFactory::Label(panel, "BodyLbl", "", 44, {780, 240}, {0, 60}).entity(),
                                LocKeys::kRateUsDialog);
    UiFactory::Picture(panel, "StarsImg", "star_full", {360, 110}, {0, -110});
    // The two answers share a row: centres at -180 and 180 are 360 apart and each button is 320
    // wide, leaving a gap of 40.
    auto button = [&](const std::string& name, const std::string& sprite, const std::string& key, float x,
                      void (RateUsDialog::*fn)()) {
        UiFactory::LocalizedButton(panel, name, sprite, key, {320, 120}, {x, -270}, call(fn));
    };
    button("LikeBtn", "btn_green", LocKeys::kRateUsLikeBtn, -180, &RateUsDialog::LikeBtnClickHandler);
    button("DislikeBtn", "btn_red", LocKeys::kRateUsDislikeBtn, 180, &RateUsDialog::DisLikeBtnClickHandler);
    UiFactory::MakeButton(panel, "CloseBtn", "icon_close", "", {110, 110}, {400, 330},
                          call(&RateUsDialog::CloseBtnClickHandler));
    root.SetActive(false);
    return dlg;
}

void RateUsDialog::InitReviewClient() {
    if (ResourceManager::instance) ResourceManager::instance->InitReviewClient();
    else engine::Log::Warning("RateUsDialog: no ResourceManager to prepare the review client");
}

void RateUsDialog::OpenRateUsDialog() { OpenRateUsDialog(SerializeDialogQueueParam()); }

void RateUsDialog::OpenRateUsDialog(const DialogQueueParam& serializeParam) {
    if (!_commonDialog) return;
    DeserializeDialogQueueParam(serializeParam);
    // False means that the prompt has to wait. Nothing below may run then, or the open event would
    // be reported for a prompt that is not on screen; the queue's later call comes through here
    // again.
    if (!_commonDialog->ShowDialogInQueue(DialogQueueCallback::Bind(*this, &RateUsDialog::OpenRateUsDialog),
                                          serializeParam))
        return;
    InitDialogParam();
    // Already fading in from the queue's show; kept so a dialog shown outside the queue fades too.
    _commonDialog->ShowDialog(kShowSpeed);
    if (auto& event = CoreHooks::Get().openRateUsDialogEvent) event();
}

void RateUsDialog::CloseRateUsDialog() {
    // The false keeps the object, so the prompt can be opened again.
    if (_commonDialog) _commonDialog->HideDialog(false, kHideSpeed);
}

void RateUsDialog::LikeBtnClickHandler() {
    // Marked complete before the review flow starts, so the mark does not depend on how that flow
    // ends. The dislike and close handlers do not set it.
    UserDataManager::RateUsDialogSetComplete();
    ShowAppRateLogic();
    if (auto& event = CoreHooks::Get().likeClickRateUsDialogEvent) event();
}

void RateUsDialog::ShowAppRateLogic() {
    // The flow runs on the resource manager, which outlives the map scene and this dialog.
    if (ResourceManager::instance) ResourceManager::instance->ShowAppRateLogic();
    else engine::Log::Warning("RateUsDialog: no ResourceManager for the review flow");
    // Reached without a ResourceManager too, so a like closes the prompt even when no review can
    // start.
    CloseRateUsDialog();
}

void RateUsDialog::DisLikeBtnClickHandler() {
    CloseRateUsDialog();
    if (auto& event = CoreHooks::Get().dislikeClickRateUsDialogEvent) event();
}

void RateUsDialog::CloseBtnClickHandler() {
    CloseRateUsDialog();
    if (auto& event = CoreHooks::Get().closeClickRateUsDialogEvent) event();
}
