/*
 * Builds and runs the bank dialog: five coin packs, a free card behind an ad and at most one
 * special-offer panel above them. Create makes it once, hidden, and it is reused after that:
 * opening resets its flags, stores the caller's callback, chooses the offer from the saved timers
 * and refreshes the cards. Closing is in two stages, as the bank stays active with isClosing_ set
 * until a routine hides it after a delay. The callback gets true from FinishGrant and false from a
 * close or from an opening refused during the fade. The handler for ad changes is held from
 * opening to closing, with its id kept to remove it.
 */
#include "worldmap/shop/BankDialogModule.hpp"

#include "worldmap/shop/BankItemLogic.hpp"
#include "worldmap/shop/NoAdsOfferLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"
#include "worldmap/shop/ShopScreenLinks.hpp"
#include "worldmap/shop/StarterPackLogic.hpp"

#include "core/data/RealTimeTimer.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/DialogFadeLogic.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/HudNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"
#include "level/screen/GameScreen.hpp"
#include "services/AdNetworkManager.hpp"
#include "services/AdsBtnLogic.hpp"
#include "services/BuyButtonLayout.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/Log.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace {

constexpr float kBankShowSpeed = 8.f;
constexpr float kBankHideSpeed = 5.f;
// Seconds from the start of a close to the start of the fade. Throughout them the bank is still
// active, which is why isClosing_ is needed to tell closing from open.
constexpr float kBankCloseDelay = 0.5f;
// The packs sit this far lower while an offer panel stands above them.
constexpr float kBankOfferShift = -200.f;

// A null or inactive object, a missing animator and an unknown clip are all passed over quietly,
// so callers can hand in a HUD panel without checking what it carries.
void BankPlayIfKnown(engine::Entity* obj, const std::string& clip) {
    if (!obj || !obj->isActive()) return;
    if (auto* anim = obj->GetComponent<engine::Animator>(); anim && anim->CanPlay(clip)) anim->Play(clip);
}

// Leaves 10 units on either side of the 300-wide card. Centred at y -100 with a half height of 42,
// the button ends at -142, inside the card's lower edge at -150.
constexpr engine::Vec2 kFreeAdsButtonSize{280, 84};

// Equal values for from and to give a clip that runs its quarter of a second without changing the
// size, which the closing clip makes use of.
engine::AnimationClip BankCntClip(const std::string& name, float from, float to) {
    engine::AnimationClip clip(name, 0.25f);
    clip.Curve("", engine::AnimationClip::kScale, {{0.f, from}, {0.25f, to}});
    return clip;
}

// A ribbon in the card's top corner carrying its words.
engine::Entity& BankSticker(engine::Entity& item, const std::string& name, const std::string& sprite,
                            const std::string& key, float x) {
    auto& s = UiFactory::Picture(item, name, sprite, {140, 60}, {x, 115}).entity();
    auto& words = UiFactory::Label(s, "StikerLbl", "", 24, {128, 52});
    words.bold = true;
    // Translations differ in length, so the text is allowed to shrink to stay within the ribbon's
    // 128 by 52 box.
    words.bestFit = true;
    SetLocalizationText::Attach(words.entity(), key);
    // Made hidden, so a new card shows no ribbon until one is switched on.
    s.SetActive(false);
    return s;
}

// Makes what the paid cards and the free card have in common. The way to press them is left to
// Create: a pack is a button as a whole, while the free card has a button inside it.
BankItemLogic& BankItem(engine::Entity& cnt, BankDialogModule& bank, const std::string& packId, engine::Vec2 pos) {
    auto& item = UiFactory::Picture(cnt, "BankItem_" + packId, "panel_item", {300, 300}, pos).entity();
    auto& logic = item.AddComponent<BankItemLogic>();
    logic.packId = packId;
    logic.bankDialogModule = &bank;
    logic.bankItemImgObj = &UiFactory::Picture(item, "BankItemImg", "", {170, 150}, {0, 30}).entity();
    auto& count = UiFactory::Label(item, "CoinCountLbl", "", 48, {260, 60}, {0, -70});
    count.bold = true;
    logic.coinCountLbl = &count.entity();
    logic.stickerBestPriceObj =
        &BankSticker(item, "StikerBestPrice", "sticker_best_price", BankDialogModule::kStickerBestPriceKey, -70);
    logic.stickerMostPopularObj =
        &BankSticker(item, "StikerMostPopular", "sticker_most_popular", BankDialogModule::kStickerMostPopularKey, 70);
    // Has the same corner as the most-popular ribbon, x 70, so the two would cover each other if
    // both were shown.
    logic.stickerNoAdsObj = &BankSticker(item, "StikerNoAds", "sticker_no_ads", BankDialogModule::kStickerNoAdsKey, 70);
    return logic;
}

} // namespace

// The list is built on the first call and shared after that. Its order decides where the cards
// stand, and Create indexes its places with it, so a further id needs a further place there.
const std::vector<std::string>& BankDialogModule::PackIds() {
    static const std::vector<std::string> ids = {"goldenpack1", "goldenpack2", "goldenpack3", "goldenpack4",
                                                 "goldenpack5"};
    return ids;
}

BankDialogModule& BankDialogModule::Create(engine::Entity& parent, CoinsPanelLogic* coins) {
    auto& root = UiFactory::Stretch(parent, kObjectName);
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    auto& common = root.AddComponent<CommonDialog>();
    // The backdrops are made before the panel so that they lie behind it.
    DialogFadeLogic::CreateStillBackdrop(root);
    UiFactory::Backdrop(root, "Backdrop");
    auto& bank = root.AddComponent<BankDialogModule>();
    bank.commonDialog = &common;
    bank._coinsPanelLogic = coins;
    // The close listener holds this reference and tests it, so a click after the bank is gone does
    // nothing.
    engine::Ref<BankDialogModule> self(&bank);

    auto& panel = UiFactory::Picture(root, "BankPanel", "dialog_panel", {1000, 1500}, {0, -60}).entity();
    SetLocalizationText::Attach(UiFactory::Label(panel, "TitleLbl", "", 60, {800, 100}, {0, 680}).entity(),
                                "bankDialogTitleLbl");
    bank.closeBankBtn = &UiFactory::MakeButton(panel, "CloseBankBtn", "icon_close", "", {110, 110}, {440, 680}, [self] {
        if (auto* b = self.get()) b->CloseBankDialogClickHandler();
    });

    // Both offer panels share this one spot, which works because each Show method hides the panel
    // it does not show.
    auto& offers = engine::Entity::Create("BankOfferCnt", &panel);
    offers.transform().localPosition = {0, 430, 0};
    auto& starter = StarterPackLogic::Create(offers);
    starter.common.bankDialogModule = &bank;
    bank.starterPackLogic = &starter;
    auto& noAds = NoAdsOfferLogic::Create(offers);
    noAds.common.bankDialogModule = &bank;
    bank.noAdsOfferLogic = &noAds;

    // The cards have a container of their own so that PlaceItems can shift them together and the
    // opening clip can scale them as one.
    auto& cnt = engine::Entity::Create("BankItemCnt", &panel);
    auto& anim = cnt.AddComponent<engine::Animator>();
    anim.AddClip(BankCntClip(kCntOpenAnim, 0.8f, 1.f));
    // Closing keeps the cards' size: the bank fades out around them, so a grant's last look is
    // the grid it was bought from.
    anim.AddClip(BankCntClip(kCntCloseAnim, 1.f, 1.f));
    bank._bankItemCntTransform = &cnt;
    // Columns are 320 apart and cards 300 wide, which leaves gaps of 20; rows are 350 apart,
    // leaving 50. The sixth spot of the grid, {320, -100}, goes to the free card below.
    const std::vector<engine::Vec2> places = {{-320, 250}, {0, 250}, {320, 250}, {-320, -100}, {0, -100}};
    for (std::size_t i = 0; i < PackIds().size(); ++i) {
        auto& item = BankItem(cnt, bank, PackIds()[i], places[i]);
        engine::Ref<BankItemLogic> ref(&item);
        auto& btn = item.entity().AddComponent<engine::Button>();
        UiFactory::AddClickSound(btn, UiFactory::ClickSound::BuyForCoins);
        btn.AddListener([ref] {
            if (auto* l = ref.get()) l->BuyPackClickHandler();
        });
        // The free card is not put in this list: opening refreshes it with a different call,
        // through adsBankItemLogic.
        bank.bankItems.emplace_back(&item);
    }
    auto& free = BankItem(cnt, bank, kFreePackId, {320, -100});
    free.entity().SetTag(BankItemLogic::kAdsButtonTag);
    engine::Ref<BankItemLogic> freeRef(&free);
    // The free card holds its ad button: the picture and the amount move up to make room.
    free.bankItemImgObj->transform().sizeOffset = {130, 110};
    // The picture now spans y 7 to 117 and the amount's box -48 to 12. The ad button's top is at
    // -100 + 42 = -58, so both stay above it.
    free.bankItemImgObj->transform().localPosition = {0, 62, 0};
    free.coinCountLbl->transform().localPosition = {0, -18, 0};
    auto& adsBtn = UiFactory::MakeButton(free.entity(), "FreeCoinsAdsBtn", "btn_violet", "", kFreeAdsButtonSize,
                                         {0, -100}, [freeRef] {
                                             if (auto* l = freeRef.get()) l->AdsBtnClickHandler();
                                         });
    auto& ads =
        BuyButtonLayout::AdsLook(adsBtn.entity(), AdNetworkManager::PlacementType::bankFreeCoins, 108.f, 0.f, {52, 40});
    // Found by name, so with no child of that name the resizing is simply skipped.
    if (auto* freeLbl = adsBtn.entity().FindChild("FreeLbl")) freeLbl->transform().sizeOffset = {150, 50};
    ads.AdsPos = ads.NoAdsPos = {0, 0, 0};
    auto& timerLbl = UiFactory::Label(adsBtn.entity(), "RealTimeTimer", "", 34, {230, 60});
    // Two fields with nearly the same name: _realTimeTimer holds the timer component and
    // RealTimeTimer the entity it sits on. Both have to be set.
    ads._realTimeTimer = &timerLbl.entity().AddComponent<RealTimeTimer>();
    ads.RealTimeTimer = &timerLbl.entity();
    timerLbl.entity().SetActive(false);
    free.addsBtnObj = &adsBtn.entity();
    free._adsBtnLogic = &ads;
    bank.adsBankItemLogic = &free;

    // Hidden when everything is linked. OpenBankDialog takes an active entity to mean that the
    // bank is already in use, so it has to start inactive.
    root.SetActive(false);
    return bank;
}

// Covers a bank destroyed while open, when CloseBankDialog has not removed the handler. An id of 0
// means there is none, and if the ad manager has gone first only the id is cleared.
void BankDialogModule::OnDestroy() {
    if (adsStateHandlerId_ && AdNetworkManager::inst)
        AdNetworkManager::inst->OnAdsStateChanged.Remove(adsStateHandlerId_);
    adsStateHandlerId_ = 0;
}

// ---- opening and closing -------------------------------------------------------------------------

void BankDialogModule::OpenBankDialog(std::function<void(bool)> callback, bool isAutoOpen) {
    // Active means open or still fading out. In both cases nothing is reset and the callback
    // already held is not replaced.
    if (entity().isActive()) {
        // Still fading out after a close: it will not open, so a caller waiting on it hears
        // at once that nothing came, rather than never.
        if (isClosing_ && callback) callback(false);
        return;
    }
    // isClosing_ stays set after a finished close, and this is where it is cleared; without that
    // the next CloseBankDialog would return at once.
    isClosing_ = false;
    isGranting = false;
    if (auto* c = commonDialog.get()) c->ShowDialog(kBankShowSpeed);
    else entity().SetActive(true);
    // The previous close switched the button off to stop further clicks during the fade.
    if (auto* b = closeBankBtn.get()) b->interactable = true;
    StartOpenBankAnim();
    if (StatisticsManager::instance)
        StatisticsManager::instance->StoreOpenedEvent(std::to_string(UserDataManager::GetActiveSelBtnObjIndex()));
    // Noted before the move, because a moved-from std::function may be in any valid state and the
    // statistics at the end still need the answer.
    const bool withCallback = static_cast<bool>(callback);
    onFinishBuyCallbackHandler = std::move(callback);
    InitBankState();
    for (auto& ref : bankItems)
        if (auto* item = ref.get()) item->InitBankItemState();
    if (auto* free = adsBankItemLogic.get()) free->InitAdsCoinsBankItemState();
    BankPlayIfKnown(_bankItemCntTransform.get(), kCntOpenAnim);
    // A non-zero id means the handler is already in place, so it is not added a second time.
    // Closing sets the id back to 0 and makes room for the next opening.
    if (AdNetworkManager::inst && !adsStateHandlerId_) {
        engine::Ref<BankDialogModule> self(this);
        adsStateHandlerId_ = AdNetworkManager::inst->OnAdsStateChanged.Add([self] {
            if (auto* b = self.get()) b->AdsBankItemButtonUpdateState();
        });
    }
    if (StatisticsManager::instance) {
        // An opening with a callback counts as automatic even when isAutoOpen is false; the other
        // event is for a call with neither.
        if (withCallback || isAutoOpen) StatisticsManager::instance->ProgressAnalytics_SendAutoOpenBankDialogEvent();
        else StatisticsManager::instance->ProgressAnalytics_SendOpenBankDialogEvent();
    }
}

// Moves the HUD of the screen the bank stands over. On the map the top panel gets its opening clip
// and the bottom row its hiding one; on a level there is just the top panel. On neither screen no
// HUD clip is played.
void BankDialogModule::StartOpenBankAnim() {
    if (ShopScreenLinks::OnMap()) {
        if (auto* map = Utils::GetSelectorScreenObj<SelectorsScreen>().second) {
            BankPlayIfKnown(map->SelectorTopHudPanelObj.get(), kSelectorOpenAnim);
            BankPlayIfKnown(map->SelectorDownUICnt.get(), kSelectorDownHideAnim);
        }
    } else if (ShopScreenLinks::OnLevel()) {
        if (auto* level = GameScreen::Get()) BankPlayIfKnown(level->GameTopHudPanelObj.get(), kGameOpenAnim);
    }
    // The offline notice stands for a store that cannot be reached; without a store the packs
    // are granted here, offline too, and the notice (whose OK closes the bank) would only
    // keep the player from them.
    if (kPurchasesNeedStore && !Utils::CheckInternetConnection())
        if (auto* info = ShopScreenLinks::Info()) info->OpenInfoDialog("NoInternetConnection", -1);
}

// The counterpart of StartOpenBankAnim, with the bottom row shown again. It also plays the cards'
// closing clip, whereas their opening clip is started by OpenBankDialog itself.
void BankDialogModule::StartCloseBankAnim() {
    BankPlayIfKnown(_bankItemCntTransform.get(), kCntCloseAnim);
    if (ShopScreenLinks::OnMap()) {
        if (auto* map = Utils::GetSelectorScreenObj<SelectorsScreen>().second) {
            BankPlayIfKnown(map->SelectorTopHudPanelObj.get(), kSelectorCloseAnim);
            BankPlayIfKnown(map->SelectorDownUICnt.get(), kSelectorDownShowAnim);
        }
    } else if (ShopScreenLinks::OnLevel()) {
        if (auto* level = GameScreen::Get()) BankPlayIfKnown(level->GameTopHudPanelObj.get(), kGameCloseAnim);
    }
}

// The close button's path, which is reported to the statistics. The close that follows a grant
// calls CloseBankDialog directly and sends no such event.
void BankDialogModule::CloseBankDialogClickHandler() {
    CloseBankDialog();
    if (StatisticsManager::instance) StatisticsManager::instance->ProgressAnalytics_SendCloseBankDialogEvent();
}

void BankDialogModule::CloseBankDialog() {
    if (!entity().isActive() || isClosing_) return;
    // Set before the callback runs, so a callback that closes the bank again returns at the check
    // above and does not start a second close.
    isClosing_ = true;
    if (auto* b = closeBankBtn.get()) b->interactable = false;
    // Taken out first: a caller that reopens the bank from its answer gets a fresh callback.
    auto callback = std::move(onFinishBuyCallbackHandler);
    // Moving from a std::function does not promise to leave it empty, and FinishGrant tests this
    // member, so it is cleared by hand.
    onFinishBuyCallbackHandler = nullptr;
    if (callback) callback(false);
    // Removed as the close begins, not when the fade ends, so a change in the ads no longer
    // redraws the free card of a bank on its way out.
    if (adsStateHandlerId_ && AdNetworkManager::inst)
        AdNetworkManager::inst->OnAdsStateChanged.Remove(adsStateHandlerId_);
    adsStateHandlerId_ = 0;
    // The bank remains active during the half second this waits, and an OpenBankDialog call in
    // that time is turned away.
    StartRoutine("CoroutineShowCloseDialogEffectDeley", CoroutineShowCloseDialogEffectDelay(kBankCloseDelay));
    StartCloseBankAnim();
    UpdateOfferState();
}

engine::Routine BankDialogModule::CoroutineShowCloseDialogEffectDelay(float delay) {
    co_await engine::WaitSeconds(delay);
    // isGranting keeps its value through the whole delay and is cleared just before the bank
    // starts to fade.
    isGranting = false;
    if (auto* c = commonDialog.get()) c->HideDialog(false, kBankHideSpeed);
    else entity().SetActive(false);
}

// Tells the waiting caller of the grant first and closes the bank afterwards. If the caller has
// already closed it from its callback, the call at the end finds isClosing_ set and returns.
void BankDialogModule::FinishGrant() {
    if (onFinishBuyCallbackHandler) {
        // A copy: the caller may open or close the bank from inside its answer.
        auto callback = onFinishBuyCallbackHandler;
        // A nested CloseBankDialog moves the member away while this call is still running; the
        // local copy keeps the function alive until it returns.
        callback(true);
    }
    CloseBankDialog();
}

// ---- offer state -----------------------------------------------------------------------------------

void BankDialogModule::InitBankState() {
    // The starter pack comes before the no-ads offer: with data for both timers, the second is not
    // looked at. Data for a timer that has run out selects the last-call form, data for one still
    // running the ordinary form, and no data for either gives None.
    if (UserDataManager::RealTimerGetUserData(StarterPackLogic::kTimerName)) {
        if (UserDataManager::IsRealTimerCompleteNow(StarterPackLogic::kTimerName))
            SetBankState(OfferType::StarterPackLastCall);
        else SetBankState(OfferType::StarterPack);
    } else if (UserDataManager::RealTimerGetUserData(NoAdsOfferLogic::kTimerName)) {
        if (UserDataManager::IsRealTimerCompleteNow(NoAdsOfferLogic::kTimerName))
            SetBankState(OfferType::NoAdsLastCall);
        else SetBankState(OfferType::NoAds);
    } else {
        SetBankState(OfferType::None);
    }
}

// The state is stored as well as shown, because UpdateOfferState needs it at closing time to know
// whether a last call was on.
void BankDialogModule::SetBankState(OfferType newState) {
    _state = newState;
    switch (newState) {
        case OfferType::None: ShowNoOffer(); break;
        case OfferType::StarterPack: ShowStarterPackOffer(); break;
        case OfferType::NoAds: ShowNoAdsOffer(); break;
        case OfferType::StarterPackLastCall: StarterPackOfferLastCallInit(); break;
        case OfferType::NoAdsLastCall: NoAdsOfferLastCallInit(); break;
    }
}

// Sets the position outright and does not add to it, so repeated openings cannot push the cards
// further down. Under an offer the upper row's centre goes from 250 to 50 within the panel.
void BankDialogModule::PlaceItems(bool belowOffer) {
    if (auto* cnt = _bankItemCntTransform.get())
        cnt->transform().localPosition = {0, belowOffer ? kBankOfferShift : 0.f, 0};
}

// Hides both panels, as either may have been left showing by an earlier opening.
void BankDialogModule::ShowNoOffer() {
    PlaceItems(false);
    if (auto* s = starterPackLogic.get()) s->entity().SetActive(false);
    if (auto* n = noAdsOfferLogic.get()) n->entity().SetActive(false);
}

namespace {

// The panels' steps: the starter pack's last call re-arms its countdown without picking the
// running one up first, the no-ads offer's picks it up and then re-arms it.
template <class Panel>
void BankShowOfferPanel(Panel* shown, engine::Entity* hidden, bool pickUp, bool lastCall, void (Panel::*init)()) {
    // The other panel is hidden even when the one to show is missing. The init step comes in as a
    // member pointer because the two panel classes name theirs differently.
    if (hidden) hidden->SetActive(false);
    if (!shown) return;
    shown->entity().SetActive(true);
    (shown->*init)();
    if (pickUp) shown->CheckUpdateRealTimeTimer();
    shown->SpecialOfferDialogModeSetActive(false);
    if (lastCall) shown->InitLastCallRealTimeTimer();
}

} // namespace

void BankDialogModule::ShowStarterPackOffer() {
    PlaceItems(true);
    // The panel to hide is passed as a plain entity, or null if it does not exist, so the helper
    // needs to know the type of the shown panel only.
    BankShowOfferPanel(starterPackLogic.get(), noAdsOfferLogic ? &noAdsOfferLogic->entity() : nullptr, true, false,
                       &StarterPackLogic::InitStarterPackOffer);
}

// Mirrors ShowStarterPackOffer with the panels swapped: the flags again say to pick up the running
// countdown and not to start a last call.
void BankDialogModule::ShowNoAdsOffer() {
    PlaceItems(true);
    BankShowOfferPanel(noAdsOfferLogic.get(), starterPackLogic ? &starterPackLogic->entity() : nullptr, true, false,
                       &NoAdsOfferLogic::InitNoAdsOffer);
}

// InitBankState comes here when the starter timer has run out, so the flags skip picking it up and
// only arm the last-call countdown.
void BankDialogModule::StarterPackOfferLastCallInit() {
    PlaceItems(true);
    BankShowOfferPanel(starterPackLogic.get(), noAdsOfferLogic ? &noAdsOfferLogic->entity() : nullptr, false, true,
                       &StarterPackLogic::InitStarterPackOffer);
}

// Both flags are set here, unlike in the starter pack's last call, so the timer is first checked
// and then armed anew.
void BankDialogModule::NoAdsOfferLastCallInit() {
    PlaceItems(true);
    BankShowOfferPanel(noAdsOfferLogic.get(), starterPackLogic ? &starterPackLogic->entity() : nullptr, true, true,
                       &NoAdsOfferLogic::InitNoAdsOffer);
}

// Run by the ad-change handler that OpenBankDialog adds; it refreshes the free card and leaves the
// packs alone.
void BankDialogModule::AdsBankItemButtonUpdateState() {
    if (auto* free = adsBankItemLogic.get()) free->UpdateAdsBankItemBtnState();
}

// Called on every close that goes ahead, but acts for the two last-call states alone. With an
// ordinary offer or none it returns early, leaving the countdown running and the coins panel's
// sale sticker untouched.
void BankDialogModule::UpdateOfferState() {
    RealTimeTimer* timer = nullptr;
    if (_state == OfferType::StarterPackLastCall && starterPackLogic)
        timer = starterPackLogic->common.realTimeTimer.get();
    else if (_state == OfferType::NoAdsLastCall && noAdsOfferLogic) timer = noAdsOfferLogic->common.realTimeTimer.get();
    else return;
    if (timer) timer->StopTimer();
    // Done even when the panel had no timer to stop, since the sticker belongs to the coins panel
    // and not to the offer.
    if (auto* coins = _coinsPanelLogic.get()) coins->HideSaleSticker();
}
