/*
 * Builds the map's offer dialog, takes it through the dialog queue and switches it between two
 * panels, one for the starter pack and one for no-ads. A request travels as a small serialized
 * list: it is queued, parsed into _param, and then handed to SetState, which picks the panel and
 * whether its countdown is started or re-armed for the last call. The _state kept there later
 * decides what closing does: a last call stops the countdown and removes the sale sticker, while
 * an ordinary close flies a sticker to the coins icon. Create must run first, since it wires the
 * panels, button and coins panel that the other methods reach through refs.
 */
#include "worldmap/shop/TimedOfferDialogLogic.hpp"

#include "worldmap/shop/BankDialogModule.hpp"
#include "worldmap/shop/NoAdsOfferLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"
#include "worldmap/shop/StarterPackLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/DialogFadeLogic.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/ui/Text.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"

namespace {

constexpr float kOfferShowSpeed = 8.f;
constexpr float kOfferHideSpeed = 5.f;

} // namespace

SpecialOfferDialogLogic& SpecialOfferDialogLogic::Create(engine::Entity& parent, CoinsPanelLogic* coins) {
    auto& root = UiFactory::Stretch(parent, kObjectName);
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    auto& common = root.AddComponent<CommonDialog>();
    common.isQueueDialog = true;
    DialogFadeLogic::CreateStillBackdrop(root);
    UiFactory::Backdrop(root, "Backdrop");
    auto& dlg = root.AddComponent<SpecialOfferDialogLogic>();
    dlg.commonDialog = &common;
    dlg._coinsPanelLogic = coins;
    // The button's callback holds a Ref and tests it on each click, so it does not rely on a raw
    // pointer to the dialog staying valid.
    engine::Ref<SpecialOfferDialogLogic> self(&dlg);
    auto& panel = UiFactory::Picture(root, "OfferPanel", "dialog_panel", {960, 560}).entity();
    SetLocalizationText::Attach(UiFactory::Label(panel, "TitleLbl", "", 56, {760, 90}, {0, 220}).entity(),
                                "offerDialogTitleLbl");
    dlg.closeBtn = &UiFactory::MakeButton(panel, "CloseOfferBtn", "icon_close", "", {110, 110}, {420, 220}, [self] {
        if (auto* d = self.get()) d->CloseSpecialOfferDialogClickHandler();
    });
    auto& starter = StarterPackLogic::Create(panel);
    starter.common.specialOfferDialogLogic = &dlg;
    // Both panels get the same position, which works because showing one of them hides the other.
    starter.entity().transform().localPosition = {0, -40, 0};
    dlg.starterPackLogic = &starter;
    auto& noAds = NoAdsOfferLogic::Create(panel);
    noAds.common.specialOfferDialogLogic = &dlg;
    noAds.entity().transform().localPosition = {0, -40, 0};
    dlg.noAdsOfferLogic = &noAds;
    // The dialog starts inactive, so isOpen() is false and the close handler does nothing until it
    // has been shown.
    root.SetActive(false);
    return dlg;
}

// Packs the offer as a one-element list holding its name from OfferTypeNames, the form
// DeserializeDialogQueueParam reads back. Both sides must use the same name table.
DialogQueueParam SpecialOfferDialogLogic::SerializeDialogQueueParam(OfferType state) {
    return DialogQueueParam::array({OfferTypeEnums::OfferTypeNames.Name(state)});
}

void SpecialOfferDialogLogic::DeserializeDialogQueueParam(const DialogQueueParam& serializeParam) {
    // An empty list is simply no offer; only a text that names no offer is worth a log line.
    if (!serializeParam.is_array() || serializeParam.empty()) return;
    const auto& first = serializeParam[0];
    OfferType parsed = OfferType::None;
    // The string check comes first, so a number or object in the list never reaches the text
    // conversion and falls through to the warning. _param changes only on a successful parse.
    if (first.is_string() && OfferTypeEnums::OfferTypeNames.TryParse(first.get<std::string>(), parsed)) {
        _param._state = parsed;
        return;
    }
    engine::Log::Warning("offers: the queued offer names no offer: " + first.dump());
}

void SpecialOfferDialogLogic::OpenSpecialOfferDialog(OfferType state) {
    OpenSpecialOfferDialogInQueue(SerializeDialogQueueParam(state));
}

// Entry point for a queued request. The callback given to the queue is this same method, so a
// later turn runs it again from the top with a serialized list, and everything below the queue
// check must tolerate that.
void SpecialOfferDialogLogic::OpenSpecialOfferDialogInQueue(const DialogQueueParam& _serializeParam) {
    CommonDialog* common = commonDialog.get();
    if (!common) return;
    if (!common->ShowDialogInQueue(
            DialogQueueCallback::Bind(*this, &SpecialOfferDialogLogic::OpenSpecialOfferDialogInQueue), _serializeParam))
        return;
    // The reset has to precede the parse: an unreadable list leaves _param untouched, so without
    // it the offer from the previous opening would be shown again.
    InitDialogParam();
    DeserializeDialogQueueParam(_serializeParam);
    if (_param._state == OfferType::None) {
        // Nothing to offer: the turn goes straight on to the next dialog in the queue.
        engine::Log::Info("offers: the offer dialog was asked for without an offer");
        common->CountAsShown();
        CloseSpecialOfferDialog();
        return;
    }
    AudioManager::PlaySound(SoundIds::kAddItemSound);
    common->ShowDialog(kOfferShowSpeed);
    // Undoes the disabling done by CloseSpecialOfferDialog; without this the close button would
    // stay dead from the second opening on.
    if (auto* b = closeBtn.get()) b->interactable = true;
    SetState(_param._state);
}

void SpecialOfferDialogLogic::SetState(OfferType newState) {
    // _param holds what was requested, _state what is on display; the close handler reads the
    // latter.
    _state = newState;
    switch (newState) {
        case OfferType::StarterPack:
            ShowStarterPackOffer();
            UserDataManager::SetLastActivateActionId(newState);
            break;
        case OfferType::NoAds:
            ShowNoAdsOffer();
            UserDataManager::SetLastActivateActionId(newState);
            break;
        // The last-call states do not record a last activated action, unlike the two ordinary
        // offers above.
        case OfferType::StarterPackLastCall: StarterPackOfferLastCallInit(); break;
        case OfferType::NoAdsLastCall: NoAdsOfferLastCallInit(); break;
        case OfferType::None: break;
    }
}

namespace {

// An offer shows in the dialog's look and starts its countdown when it first shows; in its last
// call the panel takes its own take-offer look and re-arms the countdown.
template <class Panel>
void OfferDialogShowPanel(Panel* shown, engine::Entity* hidden, bool lastCall, void (Panel::*init)()) {
    // The other panel is hidden before the null check, so a missing panel leaves an empty dialog
    // rather than the wrong offer.
    if (hidden) hidden->SetActive(false);
    if (!shown) return;
    shown->entity().SetActive(true);
    shown->SpecialOfferDialogModeSetActive(!lastCall);
    (shown->*init)();
    if (lastCall) {
        shown->InitLastCallRealTimeTimer();
        return;
    }
    shown->CheckUpdateRealTimeTimer();
    // A countdown that is already active is left alone, so reopening the dialog does not give the
    // player a fresh offer period. The timer ref is read after CheckUpdateRealTimeTimer; keep that
    // order.
    if (auto* t = shown->common.realTimeTimer.get(); t && !t->isActive) shown->StartSpecialOfferRealTimeTimer();
}

} // namespace

void SpecialOfferDialogLogic::ShowStarterPackOffer() {
    OfferDialogShowPanel(starterPackLogic.get(), noAdsOfferLogic ? &noAdsOfferLogic->entity() : nullptr, false,
                         &StarterPackLogic::InitStarterPackOffer);
}

void SpecialOfferDialogLogic::ShowNoAdsOffer() {
    OfferDialogShowPanel(noAdsOfferLogic.get(), starterPackLogic ? &starterPackLogic->entity() : nullptr, false,
                         &NoAdsOfferLogic::InitNoAdsOffer);
}

// Same as ShowStarterPackOffer except for the true flag: with it the panel gets
// SpecialOfferDialogModeSetActive(false) and InitLastCallRealTimeTimer, and the ordinary start is
// skipped.
void SpecialOfferDialogLogic::StarterPackOfferLastCallInit() {
    OfferDialogShowPanel(starterPackLogic.get(), noAdsOfferLogic ? &noAdsOfferLogic->entity() : nullptr, true,
                         &StarterPackLogic::InitStarterPackOffer);
}

void SpecialOfferDialogLogic::NoAdsOfferLastCallInit() {
    OfferDialogShowPanel(noAdsOfferLogic.get(), starterPackLogic ? &starterPackLogic->entity() : nullptr, true,
                         &NoAdsOfferLogic::InitNoAdsOffer);
}

void SpecialOfferDialogLogic::CloseSpecialOfferDialogClickHandler() {
    // A click that arrives when the dialog is already inactive is dropped, so it cannot stop a
    // timer or launch a sticker.
    if (!entity().isActive()) return;
    if (_state == OfferType::StarterPackLastCall || _state == OfferType::NoAdsLastCall) {
        RealTimeTimer* timer = nullptr;
        if (_state == OfferType::StarterPackLastCall && starterPackLogic)
            timer = starterPackLogic->common.realTimeTimer.get();
        if (_state == OfferType::NoAdsLastCall && noAdsOfferLogic) timer = noAdsOfferLogic->common.realTimeTimer.get();
        // Closing a last call gives the offer up, so its countdown ends and the sticker goes. For
        // StarterPackLastCall only the starter panel's timer is touched.
        if (timer) timer->StopTimer();
        if (auto* coins = _coinsPanelLogic.get()) coins->HideSaleSticker();
    } else {
        StartFlySaleSticker();
    }
    CloseSpecialOfferDialog();
}

void SpecialOfferDialogLogic::GoToBankDialogClickHandler() {
    CloseSpecialOfferDialog();
    // The map or its bank may be absent; then the dialog still closes and the sticker still
    // appears, only no bank opens.
    if (auto* map = Utils::GetSelectorScreenObj<SelectorsScreen>().second)
        if (auto* bank = map->_bankDialogModule.get()) bank->OpenBankDialog(nullptr, true);
    if (auto* coins = _coinsPanelLogic.get()) coins->ShowSaleSticker();
}

void SpecialOfferDialogLogic::CloseSpecialOfferDialog() {
    // Disabled before hiding starts, so further presses during the hide do not run the close
    // handler again.
    if (auto* b = closeBtn.get()) b->interactable = false;
    if (auto* c = commonDialog.get()) c->HideDialog(false, kOfferHideSpeed);
}

// Sends a sticker from the dialog to the coins icon and shows the panel's own sticker on arrival.
// Whenever the flight cannot be set up, the sticker is shown at once, so the player keeps the
// reminder either way.
void SpecialOfferDialogLogic::StartFlySaleSticker() {
    auto* map = Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    CoinsPanelLogic* coins = _coinsPanelLogic.get();
    engine::Entity* layer = map ? map->_effectLayerTrm.get() : nullptr;
    engine::Entity* target = coins ? coins->CoinsIconObj.get() : nullptr;
    if (!map || !layer || !target) {
        if (coins) coins->ShowSaleSticker();
        return;
    }
    MoveItemManager& mgr = map->_moveItemManager ? *map->_moveItemManager : MoveItemManager::Current();
    auto& item = mgr.CreateMoveItemObj(kSaleStickerSprite, entity(), *target, 0.25f, 0.5f, *layer, 0, layer);
    auto* move = item.GetComponent<MoveItemObject>();
    // Without the mover no finish callback would ever run, so the item is destroyed here instead
    // of being left on the effect layer.
    if (!move) {
        engine::Entity::Destroy(&item);
        if (coins) coins->ShowSaleSticker();
        return;
    }
    engine::Ref<SpecialOfferDialogLogic> self(this);
    engine::Ref<CoinsPanelLogic> coinsRef(coins);
    move->speedCorrect = 1.5f;
    move->InitMoveItemObject(
        [self, coinsRef](engine::Entity& o) {
            if (auto* d = self.get()) d->MoveSaleStickerOnFinishHandler(o);
            else {
                // The flight can outlast the dialog. The callback then does the handler's two
                // steps itself, removing the item and showing the sticker, through its own ref to
                // the coins panel.
                engine::Entity::Destroy(&o);
                if (auto* c = coinsRef.get()) c->ShowSaleSticker();
            }
        },
        true, 1.5f);
}

void SpecialOfferDialogLogic::MoveSaleStickerOnFinishHandler(engine::Entity& flyObj) {
    engine::Entity::Destroy(&flyObj);
    if (auto* coins = _coinsPanelLogic.get()) coins->ShowSaleSticker();
}

engine::Routine SpecialOfferDialogLogic::CoroutineShowCloseDialogEffectDelay(float delay) {
    co_await engine::WaitSeconds(delay);
    CloseSpecialOfferDialog();
}
