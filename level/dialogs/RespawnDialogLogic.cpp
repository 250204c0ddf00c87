/*
 * Offers a way back into a try that is about to end: a stored life, a rewarded ad or coins, with a
 * life pack beside the last two. A countdown runs meanwhile, and its end acts as a press on close,
 * which leads to the fail dialog. Taking a way locks the buttons and stops the clock through
 * RespawnDialogSetActive; a failed ad or payment unlocks them again. The successful ways meet in
 * ShowNewLiveEffectCoroutine, which starts the field's respawn and hides the dialog. The ways
 * share respawnMode, completeType and the timer values.
 */
#include "level/dialogs/RespawnDialogLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/BalanceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/HudNames.hpp"
#include "core/hud/LifePanelCntLogic.hpp"
#include "core/hud/LifePanelLogic.hpp"
#include "core/hud/LifePartLogic.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/ui/UiFactory.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/screen/RespawnGameLogic.hpp"
#include "services/AdsBtnLogic.hpp"
#include "services/BuyButtonLayout.hpp"
#include "services/PriceBtnLogic.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/GameClock.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>

using engine::Entity;

namespace {

const std::string kRespawnCurrency = "Respawn";
const std::string kRespawnPackCurrency = "RespawnPack";
const std::string kFreeType = "Free";
const std::string kRespawnItem = "respawn";
const std::string kHeartName = "Heart";

const std::string kTitleKey = "respawnTitleLbl";
const std::string kLifeBtnKey = "respawnLifeBtnLbl";
const std::string kAdsBtnKey = "respawnAdsBtnLbl";
const std::string kBuyBtnKey = "respawnBuyBtnLbl";
const std::string kLifePackKey = "respawnLifePackLbl";
const std::string kFreeKey = "respawnFreeLbl";

// A countdown outside this range in the balance table is a broken table.
constexpr float kDefaultTimer = 10.f;
constexpr float kMaxTimer = 600.f;

void ShowRespawnPart(const engine::Ref<Entity>& o, bool on) {
    if (Entity* e = o.get()) e->SetActive(on);
}

void SetInteractable(const engine::Ref<Entity>& o, bool on) {
    if (Entity* e = o.get())
        if (auto* b = e->GetComponent<engine::Button>()) b->interactable = on;
}

PriceBtnLogic* PriceOf(const engine::Ref<Entity>& o) {
    Entity* e = o.get();
    return e ? e->GetComponent<PriceBtnLogic>() : nullptr;
}

void PriceBtnSetActive(PriceBtnLogic* price, bool on) {
    if (price) price->PriceBtnSetActive(on);
}

void Play(const engine::Ref<Entity>& o, const std::string& state) {
    if (Entity* e = o.get())
        if (auto* a = e->GetComponent<engine::Animator>()) a->Play(state);
}

// Keeps a broken balance from paying the player: PayCoins books -cost, so a cost of -50 would add
// 50 coins. Here it becomes 0.
int CoinCost(int value, const char* what) {
    if (value >= 0) return value;
    engine::Log::Error(std::string("respawn dialog: the balance's ") + what + " is negative; it costs nothing");
    return 0;
}

float CountdownSeconds() {
    const float v = BalanceManager::GetRespawnTimer();
    // The finite check comes first because a NaN fails every comparison and would slip through the
    // two range checks.
    if (!std::isfinite(v) || v <= 0.f || v > kMaxTimer) {
        engine::Log::Error("respawn dialog: the balance's respawnTimer is out of range; counting down 10 s");
        return kDefaultTimer;
    }
    // Whole seconds suit TimerCoroutine, which takes off 1 at a time and so lands exactly on 0. A
    // table value of 7.6 counts down from 8.
    return std::round(v);
}

PriceBtnLogic& PriceButton(Entity& parent, const std::string& name, const std::string& key, engine::Vec2 pos,
                           std::function<void()> onClick) {
    return BuyButtonLayout::PriceButton(parent, name, key, pos, std::move(onClick), {420, 150});
}

// The look of a respawn ad button: the ad label with its play icon, or the free label.
AdsBtnLogic& AdsButtonLook(Entity& btn) {
    auto& logic = BuyButtonLayout::AdsLook(btn, AdNetworkManager::PlacementType::respawn, 150.f, 0.f);
    // The free label stands below the middle in every look.
    if (Entity* free = logic.FreeLblObj.get()) free->transform().localPosition = {0, -50, 0};
    logic.AdsPos = {0, -50, 0};
    logic.NoAdsPos = {0, -50, 0};
    return logic;
}

engine::AnimationClip PulseClip(const std::string& name, float length, std::vector<engine::Keyframe> scale,
                                std::vector<engine::Keyframe> alpha) {
    engine::AnimationClip clip(name, length);
    clip.Curve("", engine::AnimationClip::kScale, std::move(scale));
    // An empty alpha list adds no curve at all, so such a clip changes the scale and leaves the
    // opacity alone.
    if (!alpha.empty()) clip.Curve("", engine::AnimationClip::kAlpha, std::move(alpha));
    return clip;
}

Entity& AddLiveEffectBuilder(Entity* parent) {
    // The ad button's look rising away, a heart that pops out of it and a burst of light.
    auto& fx = Entity::Create(RespawnDialogLogic::kAddLiveEffectTemplate, parent);
    // Has to stay the first child: CreateAddLiveEffect takes the front child of the effect to find
    // the AdsBtnLogic that AdsButtonLook puts here.
    auto& look = UiFactory::Picture(fx, "AddLiveBtnLook", "btn_violet", {420, 150});
    AdsButtonLook(look.entity());
    auto& lookAnim = look.entity().AddComponent<engine::Animator>();
    lookAnim.AddClip(PulseClip("AddLiveBtnLookAnim", 0.6f, {{0.f, 1.f}, {0.6f, 1.2f}}, {{0.f, 1.f}, {0.6f, 0.f}}));
    lookAnim.Play("AddLiveBtnLookAnim");
    auto& heart = UiFactory::Picture(fx, "AddLiveHeart", HudNames::kHeartIcon, {200, 200});
    auto& anim = heart.entity().AddComponent<engine::Animator>();
    // The heart grows from 0.4 to 1.3 in the first 0.4 s, settles at its normal size by 1.2 s and
    // fades only in the last 0.3 s.
    anim.AddClip(PulseClip("AddLiveEffectAnim", 1.2f, {{0.f, 0.4f}, {0.4f, 1.3f}, {1.2f, 1.f}},
                           {{0.f, 1.f}, {0.9f, 1.f}, {1.2f, 0.f}}));
    anim.Play("AddLiveEffectAnim");
    engine::ParticleBurst::AddTo(fx, {.count = 28,
                                      .speed = 420.f,
                                      .lifetime = 0.8f,
                                      .size = 16.f,
                                      .color = engine::Color::FromHex(0xff5a7a),
                                      .endColor = engine::Color::FromHex(0xffffff, 0.f),
                                      .playOnActivate = true});
    return fx;
}

} // namespace

// ---- building ----------------------------------------------------------------------------------

RespawnDialogLogic& RespawnDialogLogic::Create(Entity& parent, Entity* effectLayer) {
    // Templates are shared by name, so a second dialog finds the effect registered and does not
    // register it again.
    if (!engine::Templates::Has(kAddLiveEffectTemplate))
        engine::Templates::Register(kAddLiveEffectTemplate, AddLiveEffectBuilder);

    auto& root = UiFactory::Stretch(parent, kObjectName);
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    auto& common = root.AddComponent<CommonDialog>();
    UiFactory::Backdrop(root, "Backdrop");
    auto& panel = UiFactory::Picture(root, "Panel", "dialog_panel", {900, 1200}).entity();
    auto& dlg = root.AddComponent<RespawnDialogLogic>();
    dlg._commonDialog = &common;
    // Effects go to the given layer; without one the dialog's own root carries them, and they are
    // then hidden along with it.
    dlg.EffectLayerObj = effectLayer ? effectLayer : &root;
    // The click handlers check this reference when they run, so a press that outlives the dialog
    // is dropped.
    engine::Ref<RespawnDialogLogic> self(&dlg);
    auto call = [self](void (RespawnDialogLogic::*fn)()) {
        return [self, fn] {
            if (RespawnDialogLogic* d = self.get()) (d->*fn)();
        };
    };

    auto& title = UiFactory::Label(panel, "RespawnTitleLbl", "", 64, {800, 100}, {0, 480});
    title.bold = true;
    SetLocalizationText::Attach(title.entity(), kTitleKey);

    // The radial countdown with its seconds in the middle.
    UiFactory::Picture(panel, "RadialProgressBase", "respawn_radial_base", {280, 280}, {0, 250});
    auto& radial = UiFactory::Picture(panel, "RadialProgress", "respawn_radial_fill", {280, 280}, {0, 250});
    radial.filled = true;
    radial.fillMethod = engine::Image::FillMethod::Radial360;
    dlg.radialProgressObj = &radial.entity();
    auto& seconds = UiFactory::Label(panel, "ProgressLbl", "", 96, {240, 140}, {0, 250});
    seconds.bold = true;
    dlg.progressLblObj = &seconds.entity();
    // An empty object that only marks a place: hearts that are spent fly to it, in the middle of
    // the countdown ring.
    auto& spent = Entity::Create("SpentLifeTemplate", &panel);
    spent.transform().localPosition = {0, 250, 0};
    dlg.SpentLifeTemplateObj = &spent;

    auto& lives = LifePanelCntLogic::Create(panel, dlg.EffectLayerObj.get());
    lives.entity().transform().localPosition = {0, 40, 0};
    dlg._lifePanelCntLogic = &lives;

    // The offers: one way to continue, and beside the ad and coin ways the life pack.
    auto& offers = Entity::Create("RespawnOfferCnt", &panel);
    dlg.RespawnOfferTransform = &offers;
    // The life, ad and coin buttons all stand at the same spot. UpdateAddLiveBtnState shows
    // exactly one of them, and anything that shows a second would draw over the first.
    dlg.LifeBtnObj = &UiFactory::LocalizedButton(offers, "RespawnLifeBtn", "btn_green", kLifeBtnKey, {420, 150},
                                                 {0, -170}, call(&RespawnDialogLogic::SpentLifeClickHandler))
                          .entity();
    auto& ads = UiFactory::LocalizedButton(offers, "RespawnAdsBtn", "btn_violet", kAdsBtnKey, {420, 150}, {0, -170},
                                           call(&RespawnDialogLogic::AddNewLiveHandler));
    dlg._adsBtnLogic = &AdsButtonLook(ads.entity());
    auto& adsAnim = ads.entity().AddComponent<engine::Animator>();
    // The opening pop also brings the button back after a respawn's hide.
    adsAnim.AddClip(
        PulseClip(kAddsBtnLiveAnim, 0.5f, {{0.f, 0.6f}, {0.35f, 1.1f}, {0.5f, 1.f}}, {{0.f, 1.f}, {0.5f, 1.f}}));
    adsAnim.AddClip(PulseClip(kAddsBtnLiveHideAnim, 0.4f, {{0.f, 1.f}, {0.4f, 0.3f}}, {{0.f, 1.f}, {0.4f, 0.f}}));
    dlg.AddsLiveObj = &ads.entity();
    auto& buy =
        PriceButton(offers, "RespawnBuyBtn", kBuyBtnKey, {0, -170}, call(&RespawnDialogLogic::BuyNewLiveClickHandler));
    dlg.BuyRespawnBtnObj = &buy.entity();
    // BuyNewLiveHandler lets the paid coins fly to this object of the price button.
    dlg.CoinMoveTemplateObj = buy.CoinMoveTemplateObj;

    auto& pack = Entity::Create("LifePackOfferCnt", &offers);
    pack.transform().localPosition = {0, -400, 0};
    // Places the three hearts side by side at x = -330, -260 and -190. CoroutineStartAddLifeEffect
    // later sends them off in this order.
    for (int i = 0; i < 3; ++i)
        dlg.LifeIconObj[static_cast<std::size_t>(i)] =
            &UiFactory::Picture(pack, "LifeIcon" + std::to_string(i + 1), HudNames::kHeartIcon, {70, 70},
                                {-330.f + 70.f * static_cast<float>(i), 0})
                 .entity();
    auto& packBtn = PriceButton(pack, "RespawnLifePackBtn", kLifePackKey, {120, 0},
                                call(&RespawnDialogLogic::BuyLifePackClickHandler));
    dlg.lifePackPriceBtnLogic = &packBtn;
    dlg.LifePackOfferCnt = &pack;

    dlg.CloseBtnObj = &UiFactory::MakeButton(panel, "RespawnCloseBtn", "icon_close", "", {110, 110}, {400, 560},
                                             call(&RespawnDialogLogic::CloseRespawnBtnClickHandler))
                           .entity();

    // The dialog's own coins counter, at the HUD's place.
    auto& coins = CoinsPanelLogic::Create(root, dlg.EffectLayerObj.get());
    coins.entity().transform().localPosition = {260, 860, 0};
    dlg.CoinsPanelObj = &coins.entity();

    // The gauge inside the panel is what the heart flights and redraws work on. OnCreate fetches
    // it again if it is not set by then.
    dlg._lifePanelLogic = lives.GetLifePanelLogic();
    root.SetActive(false);
    return dlg;
}

// Entry for callers that hold just the dialog's object. A null object and one without this
// component are treated alike: the fail dialog ends the try.
void RespawnDialogLogic::OpenOn(Entity* dialogObj, const std::string& mode, const std::string& completeType,
                                Entity* activeObject) {
    RespawnDialogLogic* dlg = dialogObj ? dialogObj->GetComponent<RespawnDialogLogic>() : nullptr;
    if (!dlg) {
        // Without the dialog the try still has to end.
        engine::Log::Error("respawn dialog: the level has none; the try ends");
        if (GameScreen* s = GameScreen::Get()) s->ShowFailDialog(kFailDialogDelay);
        return;
    }
    dlg->OpenRespawnDialog(mode, completeType, activeObject);
}

void RespawnDialogLogic::OnCreate() {
    if (!_lifePanelLogic)
        if (LifePanelCntLogic* cnt = _lifePanelCntLogic.get()) _lifePanelLogic = cnt->GetLifePanelLogic();
}

void RespawnDialogLogic::OnDestroy() { LeaveAdsState(); }

// Can be called at every opening: a subscription to the same manager is kept, while one to another
// manager is given up first. This avoids stacked handlers.
void RespawnDialogLogic::SubscribeAdsState() {
    AdNetworkManager* ads = AdNetworkManager::inst;
    if (!ads || adsStateSource_.get() == ads) return;
    LeaveAdsState();
    engine::Ref<RespawnDialogLogic> self(this);
    adsStateHandle_ = ads->OnAdsStateChanged.Add([self] {
        if (RespawnDialogLogic* d = self.get()) d->AdsRespawnButtonUpdateState();
        else Utils::Print(kNoCallbackMessage);
    });
    // The handle is valid only for this manager, so the manager is remembered with it and
    // LeaveAdsState does not depend on the current inst.
    adsStateSource_ = ads;
}

// A manager that is already gone leaves an empty reference and needs no removal. Clearing the
// source also makes repeated calls harmless, as both closing and destruction come through here.
void RespawnDialogLogic::LeaveAdsState() {
    if (AdNetworkManager* ads = adsStateSource_.get()) ads->OnAdsStateChanged.Remove(adsStateHandle_);
    adsStateSource_ = nullptr;
}

bool RespawnDialogLogic::IsRespawnAdReady() const {
    // A link set from outside answers in place of the ad manager. Without either, no ad counts as
    // ready and the offer falls to coins.
    if (adsLinks.isAdsReady) return adsLinks.isAdsReady();
    AdNetworkManager* ads = AdNetworkManager::inst;
    return ads && ads->IsAdsReady(AdNetworkManager::PlacementId::Respawn);
}

// ---- lookups -----------------------------------------------------------------------------------

GameScreen* RespawnDialogLogic::Screen() const {
    if (Entity* g = gameScreen.get())
        if (auto* s = g->GetComponent<GameScreen>()) return s;
    return GameScreen::Get();
}

void RespawnDialogLogic::RedrawLevelLivesPanel() const {
    // The level's own lives panel stands beside the dialog's: both show the save as it is now.
    GameScreen* s = Screen();
    Entity* o = s ? s->LifePanelObj.get() : nullptr;
    auto* lives = o ? o->GetComponent<LifePanelLogic>() : nullptr;
    // When both names lead to the same panel there is nothing more to redraw, as the callers look
    // after the dialog's own gauge themselves.
    if (!lives || lives == _lifePanelLogic.get()) return;
    lives->UpdateLifePartsState();
    lives->CheckNeedLifeState();
}

CoinsPanelLogic* RespawnDialogLogic::CoinsPanel() const {
    Entity* o = CoinsPanelObj.get();
    return o ? o->GetComponent<CoinsPanelLogic>() : nullptr;
}

// Two general results are replaced by a more precise one for the statistics; others pass
// unchanged.
std::string RespawnDialogLogic::RefinedCompleteType() const {
    if (completeType == ResultNames::kLoseTrigger) return Utils::GetLoseTriggerCompleteType();
    if (completeType == ResultNames::kDragOut) return Utils::GetDragOutCompleteType();
    return completeType;
}

void RespawnDialogLogic::ReportSpent(const std::string& currency, const std::string& itemType) {
    if (StatisticsManager::instance)
        StatisticsManager::instance->ItemSpentEvent(currency, 1, itemType, RefinedCompleteType());
}

// The cost is passed through with its sign: purchases hand in -cost, ads and free respawns hand in
// 0.
void RespawnDialogLogic::ReportAcquired(const std::string& currency, const std::string& itemType, int cost) {
    if (StatisticsManager::instance)
        StatisticsManager::instance->ItemAcquiredEvent(currency, 1, itemType,
                                                       Utils::GetLevelNameForStatistics().levelName, cost);
}

// ---- opening -----------------------------------------------------------------------------------

void RespawnDialogLogic::OpenRespawnDialog(const std::string& /*mode*/, const std::string& _completeType,
                                           Entity* _activeObject) {
    if (CommonDialog* cd = _commonDialog.get()) cd->ShowDialog(kShowSpeed);
    else entity().SetActive(true);
    if (LifePanelLogic* lives = _lifePanelLogic.get()) lives->InitLivePanel();
    AudioManager::PlaySound(SoundIds::kOpenRespawnDialogSound);
    // The countdown's length is set before it starts, so a reopened dialog counts from the top.
    timerCount = newValue = multiplier = CountdownSeconds();
    // Unlocks all buttons, hidden ones too, and starts the clock. Which of them can be seen is
    // settled by UpdateAddLiveBtnState further down.
    RespawnDialogSetActive(true);
    SubscribeAdsState();
    completeType = _completeType;
    activeGO = _activeObject;
    UpdateTimerValue();
    UpdateCoinsPanel();
    UpdateAddLiveBtnState();
    UpdateLiveOfferState();
    if (PriceBtnLogic* price = PriceOf(BuyRespawnBtnObj))
        price->SetCorrectPrice(CoinCost(BalanceManager::GetRespawnCost(), "respawnCost"));
}

// The one switch for input and time together. Locking does not reset timerCount or newValue, so a
// dialog locked with 6 seconds left goes on from 6 when it is unlocked.
void RespawnDialogLogic::RespawnDialogSetActive(bool isActive) {
    SetInteractable(CloseBtnObj, isActive);
    SetInteractable(LifeBtnObj, isActive);
    SetInteractable(AddsLiveObj, isActive);
    PriceBtnSetActive(PriceOf(BuyRespawnBtnObj), isActive);
    PriceBtnSetActive(lifePackPriceBtnLogic.get(), isActive);
    isTimerWork = isActive;
    // Stopped even when the clock is about to start: two unlocks in a row would otherwise leave
    // two countdowns, each taking off its own second.
    StopRoutine("TimerCoroutine");
    if (isActive) StartRoutine("TimerCoroutine", TimerCoroutine());
}

void RespawnDialogLogic::UpdateTimerValue() {
    if (Entity* o = progressLblObj.get())
        if (auto* t = o->GetComponent<engine::Text>())
            t->text = std::to_string(static_cast<long long>(std::lround(timerCount)));
}

void RespawnDialogLogic::UpdateCoinsPanel() {
    if (CoinsPanelLogic* coins = CoinsPanel()) coins->InstantUpdateCoinsPanel();
}

void RespawnDialogLogic::UpdateLiveOfferState() {
    if (PriceBtnLogic* price = lifePackPriceBtnLogic.get())
        price->SetCorrectPrice(CoinCost(BalanceManager::GetPackLifeCost(), "lifePackCost"));
}

// Picks the way back from the save and fits the layout to it. A stored life comes first, then an
// ad while the try's count is below the limit, then coins. With a limit of 2, counts 0 and 1 can
// still offer the ad and count 2 asks for coins.
void RespawnDialogLogic::UpdateAddLiveBtnState() {
    const int n = UserDataManager::GetRespawnCountForAds();
    const int limit = BalanceManager::GetRespawnFreeLimit();
    LifePanelCntLogic* gauge = _lifePanelCntLogic.get();
    auto placeOffers = [this](engine::Vec3 pos) {
        if (Entity* o = RespawnOfferTransform.get()) o->transform().localPosition = pos;
    };

    // While a life is left, neither coins nor the pack are offered, and none of the statistics
    // events below is sent.
    if (UserDataManager::GetActiveLifeCount() >= 1) {
        respawnMode = kLifeMode;
        ShowRespawnPart(CoinsPanelObj, false);
        ShowRespawnPart(BuyRespawnBtnObj, false);
        ShowRespawnPart(AddsLiveObj, false);
        ShowRespawnPart(LifeBtnObj, true);
        SetInteractable(LifeBtnObj, true);
        ShowRespawnPart(LifePackOfferCnt, false);
        placeOffers(respawnCntInitPos);
        if (gauge) gauge->CorrectPanelPos(true);
        return;
    }

    if (gauge) gauge->CorrectPanelPos(false);
    ShowRespawnPart(LifePackOfferCnt, true);
    // Buying a pack hides these hearts one by one as they fly, so they have to be brought back for
    // the next offer.
    for (auto& heart : LifeIconObj) ShowRespawnPart(heart, true);
    placeOffers(respawnOfferCntPos);
    const bool adReady = IsRespawnAdReady();
    auto* stats = StatisticsManager::instance;
    // With ads switched off the respawn button grants its reward without a video, so no loaded ad
    // is required; otherwise one must be ready now.
    if (n < limit && (UserDataManager::GetNOAdsModeState() || adReady)) {
        if (stats && n == 0) stats->ProgressAnalytics_SendFirstOpenRespawnDialogEvent();
        else if (stats && n == 1) stats->ProgressAnalytics_SendSecondOpenRespawnDialogEvent();
        respawnMode = kAdsMode;
        ShowRespawnPart(CoinsPanelObj, true);
        ShowRespawnPart(AddsLiveObj, true);
        ShowRespawnPart(BuyRespawnBtnObj, false);
        ShowRespawnPart(LifeBtnObj, false);
        if (AdsBtnLogic* btn = _adsBtnLogic.get()) btn->AdsBtnUpdateState(true);
        SetInteractable(AddsLiveObj, true);
        // Also undoes the hide animation of an earlier respawn, which ends with the button shrunk
        // and transparent.
        Play(AddsLiveObj, kAddsBtnLiveAnim);
    } else {
        if (stats) stats->ProgressAnalytics_SendThirdOpenRespawnDialogEvent(n - 1);
        respawnMode = kBuyMode;
        ShowRespawnPart(CoinsPanelObj, true);
        ShowRespawnPart(BuyRespawnBtnObj, true);
        ShowRespawnPart(AddsLiveObj, false);
        ShowRespawnPart(LifeBtnObj, false);
        // The price button has its own way of being switched on, so SetInteractable is not used
        // for it.
        PriceBtnSetActive(PriceOf(BuyRespawnBtnObj), true);
    }
}

// ---- countdown ---------------------------------------------------------------------------------

engine::Routine RespawnDialogLogic::TimerCoroutine() {
    // Shows the number, waits a second and takes one off. From 10 the label runs 10, 9, down to 0,
    // so the close comes after ten waits.
    while (isTimerWork) {
        if (timerCount <= 0.f) {
            // Cleared before closing, so PhysicsStep no longer moves the ring while the dialog
            // goes away.
            isTimerWork = false;
            timerCount = 0.f;
            UpdateTimerValue();
            CloseRespawnBtnClickHandler();
            co_return;
        }
        UpdateTimerValue();
        co_await engine::WaitSeconds(1.f);
        timerCount -= 1.f;
    }
}

// Moves the ring between the label's whole seconds. It shares isTimerWork with the coroutine, so
// both halt and go on together.
void RespawnDialogLogic::PhysicsStep() {
    if (!isTimerWork) return;
    newValue -= engine::MathUtil::Clamp01(engine::GameClock::fixedStep);
    if (timerCount <= 0.f) newValue = 0.f;
    // The fill is the share of time left: 2.5 of 10 seconds gives a quarter ring. A multiplier of
    // 0 gives an empty ring instead of a division by zero.
    if (Entity* o = radialProgressObj.get())
        if (auto* img = o->GetComponent<engine::Image>())
            img->fillAmount = multiplier > 0.f ? engine::MathUtil::Clamp01(newValue / multiplier) : 0.f;
}

// ---- close -------------------------------------------------------------------------------------

void RespawnDialogLogic::CloseRespawnBtnClickHandler() {
    CloseRespawnDialog(true);
    if (GameScreen* s = Screen()) s->ShowFailDialog(kFailDialogDelay);
}

// With false the object is only hidden and can serve the next death in the same try; with true it
// is destroyed. Ad news is cut off first and then the clock stopped, so neither acts on a closing
// dialog.
void RespawnDialogLogic::CloseRespawnDialog(bool _needDestroyed) {
    LeaveAdsState();
    RespawnDialogSetActive(false);
    CommonDialog* cd = _commonDialog.get();
    if (!cd) {
        if (_needDestroyed) Entity::Destroy(&entity());
        else entity().SetActive(false);
        return;
    }
    // A way taken while the dialog still fades in closes it all the same.
    cd->CountAsShown();
    cd->HideDialog(_needDestroyed, kHideSpeed);
}

// ---- a life ------------------------------------------------------------------------------------

void RespawnDialogLogic::FlyHeart(int change, Entity* panelSide, Entity* other, bool arrivalRespawns) {
    LifePanelLogic* lives = _lifePanelLogic.get();
    engine::Ref<RespawnDialogLogic> self(this);
    LifePanelLogic::ArrivalCallback arrival = [self, arrivalRespawns](Entity& heart) {
        RespawnDialogLogic* d = self.get();
        if (d && arrivalRespawns) d->OnFinishItemMoveCallback(heart);
        else Entity::Destroy(&heart);
    };
    if (!lives || !panelSide || !other || !lives->EffectOverSceneObj) {
        // Nothing to fly: the arrival's work still has to happen.
        engine::Log::Warning("respawn dialog: a heart cannot fly; going on without it");
        // The player has already paid for this respawn, so a missing picture or layer must not
        // cost it; it starts without the flight.
        if (arrivalRespawns) StartRoutine("ShowNewLiveEffectCoroutine", ShowNewLiveEffectCoroutine(0.f, 0.f));
        return;
    }
    lives->AnimateChangeLife(change, 0.f, panelSide, other, {}, std::move(arrival), 0);
}

// Pays with a stored life. The life leaves the save at once, while the player returns only when
// the heart lands.
void RespawnDialogLogic::SpentLifeClickHandler() {
    RespawnDialogSetActive(false);
    AudioManager::PlaySound(SoundIds::kOpenAdsBoxOpenSound);
    LifePanelLogic* lives = _lifePanelLogic.get();
    // Looked up before the life is taken off and the gauge redrawn, because afterwards this slot
    // would no longer be the last filled one.
    LifePartLogic* slot = lives ? lives->GetLastActiveLifeLogic() : nullptr;
    Entity* from = nullptr;
    // The heart starts at the slot's picture, or at the slot itself when it has none. With no slot
    // at all FlyHeart goes on without a flight.
    if (slot) from = slot->lifePartImg ? &slot->lifePartImg->entity() : &slot->entity();
    FlyHeart(-1, from, SpentLifeTemplateObj.get(), true);
    UserDataManager::SpentActiveLifeCount(1);
    completeType = RefinedCompleteType();
    ReportSpent(kRespawnCurrency, respawnMode);
    if (lives) {
        lives->UpdateLifePartsState();
        lives->CheckNeedLifeState();
    }
    RedrawLevelLivesPanel();
}

void RespawnDialogLogic::OnFinishItemMoveCallback(Entity& moveItemObj) {
    // The respawn begins as the heart lands, and the heart's own burst plays alongside it.
    StartRoutine("ShowNewLiveEffectCoroutine", ShowNewLiveEffectCoroutine(0.f, 0.f));
    moveItemObj.SetName(kHeartName);
    // The landed heart may come with an animator or without one; a second component would compete
    // with the first.
    auto& anim = moveItemObj.GetComponent<engine::Animator>() ? *moveItemObj.GetComponent<engine::Animator>()
                                                              : moveItemObj.AddComponent<engine::Animator>();
    anim.AddClip(PulseClip(kSpentLifeAnim, 0.8f, {{0.f, 1.f}, {0.3f, 1.6f}, {0.8f, 2.2f}}, {{0.f, 1.f}, {0.8f, 0.f}}));
    anim.Play(kSpentLifeAnim);
    Entity::Destroy(&moveItemObj, kHeartLifetime);
}

// ---- an ad -------------------------------------------------------------------------------------

void RespawnDialogLogic::AddNewLiveHandler() {
    // Locks the dialog for the length of the ad, so the countdown cannot end the try while the
    // player watches.
    RespawnDialogSetActive(false);
    engine::Ref<RespawnDialogLogic> self(this);
    auto onResult = [self](AdNetworkManager::ShowResult r) {
        if (RespawnDialogLogic* d = self.get()) d->StartRespawnEffectCallback(r);
    };
    auto onFree = [self] {
        if (RespawnDialogLogic* d = self.get()) d->StartRespawnEffectFreeSpinCallback();
    };
    // A link set from outside takes over the whole request and gets the same two answers to call.
    if (adsLinks.commonAdsBtnClick) {
        adsLinks.commonAdsBtnClick(onResult, onFree);
        return;
    }
    if (AdsBtnLogic* btn = _adsBtnLogic.get()) {
        btn->CommonAdsBtnClick(onResult, onFree, AdNetworkManager::PlacementId::Respawn,
                               AdNetworkManager::PlacementType::respawn, completeType);
        return;
    }
    // No ad button: with ads off the respawn is free, as the button grants it; otherwise the
    // answer a failed ad gives, a frame later as a client's is.
    if (UserDataManager::GetNOAdsModeState()) onFree();
    else CallLater([onResult] { onResult(AdNetworkManager::ShowResult::Failed); }, 0.f, "AdsResultStandIn");
}

void RespawnDialogLogic::StartRespawnEffectCallback(AdNetworkManager::ShowResult showResult) {
    switch (showResult) {
        case AdNetworkManager::ShowResult::Finished:
            // Before the reports, this adds one to the try's count, so the next death already sees
            // it.
            StartRespawnEffect();
            // The respawn is booked as gained for 0 coins and then as used, which keeps the two
            // sides of the statistics even.
            ReportAcquired(kRespawnCurrency, respawnMode, 0);
            ReportSpent(kRespawnCurrency, respawnMode);
            if (adsLinks.onAdsFinished) {
                adsLinks.onAdsFinished();
            } else {
                if (AdsBtnLogic* btn = _adsBtnLogic.get()) btn->CommonShowAdsOnFinishHandler();
                // The next due interstitial is skipped once after a rewarded ad.
                if (AdNetworkManager* ads = AdNetworkManager::inst) ads->prevAdsShow = true;
            }
            return;
        // An ad closed early grants nothing. The same offer stays and the countdown goes on from
        // where it stopped.
        case AdNetworkManager::ShowResult::Closed: RespawnDialogSetActive(true); return;
        case AdNetworkManager::ShowResult::Failed: Utils::Print(kAdErrorMessage); break;
        case AdNetworkManager::ShowResult::FailedLoad: Utils::Print(kAdLoadErrorMessage); break;
    }
    RespawnDialogSetActive(true);
    // A failed ad may mean that none is ready any more, so the choice is made again and can change
    // from the ad to coins.
    UpdateAddLiveBtnState();
}

// The answer of the ad button when no video is needed. It gives the same reward but is reported
// under its own type, apart from watched ads.
void RespawnDialogLogic::StartRespawnEffectFreeSpinCallback() {
    StartRespawnEffect();
    ReportAcquired(kRespawnCurrency, kFreeType, 0);
    ReportSpent(kRespawnCurrency, kFreeType);
}

// Called by the ad manager when its state changes. It only makes the button pressable and does not
// swap the offer, so the way shown stays put under the player's finger.
void RespawnDialogLogic::AdsRespawnButtonUpdateState() {
    if (!AddsLiveObj) {
        Utils::Print(kNoCallbackMessage);
        return;
    }
    // While an ad, a flight or the respawn runs, a second press would grant a second respawn.
    if (isTimerWork) SetInteractable(AddsLiveObj, true);
}

// ---- coins and the life pack ------------------------------------------------------------------

bool RespawnDialogLogic::PayCoins(bool isPurchased, int cost, void (RespawnDialogLogic::*retry)(bool),
                                  engine::Entity* flyTo, void (RespawnDialogLogic::*arrived)()) {
    if (!isPurchased) {
        // The bank closed without coins: the dialog is open again.
        RespawnDialogSetActive(true);
        return false;
    }
    // Locked before the balance check, so the clock also stands still while the bank is open.
    RespawnDialogSetActive(false);
    engine::Ref<RespawnDialogLogic> self(this);
    if (!CoinsPanelLogic::CheckAvailableNeedCoinsAmount(cost)) {
        // The bank answers once; with coins added the same way is tried again.
        if (GameScreen* s = Screen())
            s->GameScreenOpenBankDialog([self, retry](bool bought) {
                if (RespawnDialogLogic* d = self.get()) (d->*retry)(bought);
            });
        else RespawnDialogSetActive(true);
        return false;
    }
    // The coins leave the save before they fly. The flight is only the picture, and arrived starts
    // the next effect when it ends.
    UserDataManager::ChangeCoinsCountInUserData(-cost, kBuyMode, kRespawnItem);
    auto onArrived = [self, arrived] {
        if (RespawnDialogLogic* d = self.get()) (d->*arrived)();
    };
    // Without a coins panel the effect starts right here, before this method returns and the
    // caller sends its reports.
    if (CoinsPanelLogic* coins = CoinsPanel()) coins->AnimateChangeCoins(-cost, kCoinFlyDelay, flyTo, onArrived, {});
    else onArrived();
    return true;
}

void RespawnDialogLogic::BuyNewLiveClickHandler() { BuyNewLiveHandler(true); }

// The press and the bank's answer both come through here, so the cost is read again each time.
// When PayCoins returns true the respawn effect is already arranged and just the reports remain.
void RespawnDialogLogic::BuyNewLiveHandler(bool isPurchased) {
    const int cost = CoinCost(BalanceManager::GetRespawnCost(), "respawnCost");
    if (!PayCoins(isPurchased, cost, &RespawnDialogLogic::BuyNewLiveHandler, CoinMoveTemplateObj.get(),
                  &RespawnDialogLogic::StartRespawnEffect))
        return;
    ReportAcquired(kRespawnCurrency, kBuyMode, -cost);
    ReportSpent(kRespawnCurrency, kBuyMode);
}

void RespawnDialogLogic::BuyLifePackClickHandler() { BuyLifePackHandler(true); }

void RespawnDialogLogic::BuyLifePackHandler(bool isPurchased) {
    const int cost = CoinCost(BalanceManager::GetPackLifeCost(), "lifePackCost");
    // After a visit to the bank the counter has to show the new coins before the cost is seen to
    // fly off.
    if (isPurchased) UpdateCoinsPanel();
    PriceBtnLogic* pack = lifePackPriceBtnLogic.get();
    if (!PayCoins(isPurchased, cost, &RespawnDialogLogic::BuyLifePackHandler,
                  pack ? pack->CoinMoveTemplateObj.get() : nullptr, &RespawnDialogLogic::StartAddPackLifeEffect))
        return;
    ReportAcquired(kRespawnPackCurrency, kBuyMode, -cost);
    completeType = RefinedCompleteType();
    ReportSpent(kRespawnPackCurrency, kBuyMode);
    // The pack holds three hearts, but one is used for this respawn, so two go into the save. They
    // are added at once, even though their flights start only after the coins land.
    UserDataManager::AddActiveLifeCount(2);
    RedrawLevelLivesPanel();
}

// Locks the dialog again, as the hearts take several seconds' worth of steps during which no other
// way may be taken.
void RespawnDialogLogic::StartAddPackLifeEffect() {
    RespawnDialogSetActive(false);
    StartRoutine("CoroutineStartAddLifeEffect", CoroutineStartAddLifeEffect());
    UpdateCoinsPanel();
}

engine::Routine RespawnDialogLogic::CoroutineStartAddLifeEffect() {
    // Two of the pack's hearts fill the gauge's first slots; the third is spent at once.
    for (std::size_t i = 0; i < 2; ++i) {
        // Fetched anew on each round, because the gauge may have gone during the wait before it.
        LifePanelLogic* lives = _lifePanelLogic.get();
        LifePartLogic* slot = lives && i < lives->lifePartsLogic.size() ? lives->lifePartsLogic[i].get() : nullptr;
        Entity* slotImg = slot && slot->lifePartImg ? &slot->lifePartImg->entity() : nullptr;
        // A missing slot picture makes FlyHeart skip the flight; with false it then starts no
        // respawn, so the third heart stays the only trigger.
        FlyHeart(+1, slotImg, LifeIconObj[i].get(), false);
        ShowRespawnPart(LifeIconObj[i], false);
        if (slot) slot->SetState(LifePartLogic::LifePartState::Fill);
        co_await engine::WaitSeconds(i == 0 ? kPackHeartGap : kPackLastHeartGap);
    }
    // The last heart goes to the ring like a spent life, and its landing respawns the player.
    FlyHeart(-1, LifeIconObj[2].get(), SpentLifeTemplateObj.get(), true);
    ShowRespawnPart(LifeIconObj[2], false);
}

// ---- the respawn effect ------------------------------------------------------------------------

void RespawnDialogLogic::StartRespawnEffect() {
    // After a purchase with coins the ad button is hidden, and its hide animation is left out.
    if (Entity* ads = AddsLiveObj.get(); ads && ads->isActiveInTree()) Play(AddsLiveObj, kAddsBtnLiveHideAnim);
    AudioManager::PlaySound(SoundIds::kOpenAdsBoxOpenSound);
    CreateAddLiveEffect();
    // The delay gives the effect time to be seen before the player comes back.
    StartRoutine("ShowNewLiveEffectCoroutine", ShowNewLiveEffectCoroutine(kEffectDelay, 0.f));
}

Entity* RespawnDialogLogic::CreateAddLiveEffect() {
    // Respawns by ad, for free and for coins all count towards the try's ad limit.
    engine::Json& game = UserDataManager::GetGameUserData();
    // Counted before the early returns below, so the limit holds even when no effect can be drawn.
    // Respawns by a stored life or a life pack go through FlyHeart and are not counted.
    if (game.is_object()) game["respawnCountForAds"] = UserDataManager::GetRespawnCountForAds() + 1;
    Entity* layer = EffectLayerObj.get();
    if (!layer || !engine::Templates::Has(AddLiveEffectPref)) return nullptr;
    // Just above the middle of the screen, where the dialog's ways stand.
    Entity* fx = engine::Templates::Spawn(AddLiveEffectPref, layer);
    if (!fx) return nullptr;
    fx->transform().localPosition = {0, 50, 0};
    fx->transform().scale = {0.7f, 0.7f, 0.7f};
    if (!fx->children().empty())
        if (auto* look = fx->children().front()->GetComponent<AdsBtnLogic>()) {
            // The copy carries the ad label only when an ad was really the way taken; with ads off
            // or for coins it rises without a label.
            if (respawnMode == kAdsMode && !UserDataManager::GetNOAdsModeState()) look->ActivateAdsMode();
            else look->ActivateNoLblMode();
        }
    Entity::Destroy(fx, kEffectLifetime);
    return fx;
}

// The common end of every successful way. Heart flights pass a delay of 0, as their wait is
// already over, while StartRespawnEffect passes kEffectDelay.
engine::Routine RespawnDialogLogic::ShowNewLiveEffectCoroutine(float delay, float delayCloseRespawn) {
    RespawnDialogSetActive(false);
    co_await engine::WaitSeconds(delay);
    // Looked up after the wait, so a field that went away meanwhile is not used. The linked field
    // comes first, then the screen's.
    RespawnGameLogic* field = nullptr;
    if (Entity* move = FieldMoveCnt.get()) field = move->GetComponent<RespawnGameLogic>();
    if (!field)
        if (GameScreen* s = Screen())
            if (Entity* move = s->MoveFieldCntObj.get()) field = move->GetComponent<RespawnGameLogic>();
    if (field) field->StartRespawnAnimEffect();
    else engine::Log::Error("respawn dialog: the field has no respawn; the player cannot come back");
    co_await engine::WaitSeconds(delayCloseRespawn);
    // The false keeps the dialog for another death in the same try.
    CloseRespawnDialog(false);
    // Comes last, once the respawn has been started. The object handed in at opening may be gone
    // by now, in which case null is passed.
    UserSkinManager::ActivateKillObstacleOnRespawn(activeGO.get());
}
