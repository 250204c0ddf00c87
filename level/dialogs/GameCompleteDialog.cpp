/*
 * Shows the outcome of a finished try and pays out its coins, with an optional doubling in return
 * for an ad. Create builds the hidden tree; OpenGameCompleteDialog copies the try's numbers from
 * the game screen into the dialog's fields, saves the reward and sets up stars, picture and
 * buttons from them. The map and restart buttons and the gift routine all leave through
 * StartMoveCoinInHud, which sends the coins to the HUD, reports the statistics and clears the
 * try's record. coinsCollectInLevelCount feeds both the counter text and RewardCoins and changes
 * while coins move, so it matters when RewardCoins is called.
 */
#include "level/dialogs/GameCompleteDialog.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/hud/HudNames.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/dialogs/RateUsDialog.hpp"
#include "core/save/SaveJson.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "level/dialogs/AddedCoinsSummaryLogic.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/dialogs/LevelStartDialog.hpp"
#include "level/dialogs/StarPanelLogic.hpp"
#include "level/screen/LevelHooks.hpp"
#include "services/PriceBtnLogic.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "engine/ui/ShineEffect.hpp"
#include "engine/ui/Text.hpp"
#include "core/save/SaveKeys.hpp"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kShowSpeed = 8.f;
constexpr float kCoinFlyDelay = 0.1f;
// Longer than the effect's own run at its default timing: 1 s of standing still plus 1.5 s of
// counting makes 2.5 s, which leaves the final "0" on show for about half a second.
constexpr float kExtraCoinsEffectLifetime = 3.f;
constexpr float kLeaveBeforeDestroyAds = 0.7f;
// Seconds between giving the close button back after the gift and leaving without a press.
constexpr float kCloseBtnWait = 0.4f;
constexpr float kStarEffectTail = 0.5f;
constexpr int kGiftIconOrder = 12;
constexpr float kKeysCounterShift = 100.f;

const std::string kLevelItem = "Level";
const std::string kAdsType = "Ads";
const std::string kFreeType = "Free";
const std::string kLevelFailItem = "LevelFail";
const std::string kStarCurrency = "Star";

const std::string kLevelCompleteKey = "levelCompleteLbl";
const std::string kLevelFailKey = "levelFailLbl";
const std::string kRestartBtnKey = "restartBtnLbl";
const std::string kToMapBtnKey = "toMapBtnLbl";

// Result names in the order of the result pictures, with the picture each shows.
const std::array<std::pair<const std::string*, const char*>, 13> kResults = {{
    {&ResultNames::kHomePlanet, "planet_home"},
    {&ResultNames::kLoseTrigger, "arrow_fall"},
    {&ResultNames::kDragOut, "border_drag_out"},
    {&ResultNames::kGeyser, "planet_geyser"},
    {&ResultNames::kIcePlanet, "planet_ice"},
    {&ResultNames::kObstacleMrGreen, "obstacle_mrgreen"},
    {&ResultNames::kObstacleTulip, "obstacle_tulip"},
    {&ResultNames::kBubblePlanet, "planet_bubble"},
    {&ResultNames::kBombPlanet, "planet_bomb"},
    {&ResultNames::kObstacleNet, "obstacle_net"},
    {&ResultNames::kTrexPlanetCaught, "planet_trex"},
    {&ResultNames::kObstacleLightning, "obstacle_lightning"},
    {&ResultNames::kObstacleCrystal, "obstacle_crystal"},
}};

// An unset ref, or one whose object is gone, is skipped, so callers need not check which parts the
// scene supplied.
void Show(const engine::Ref<engine::Entity>& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}

// Switches the button component, not the object: a hidden button stays hidden, and a disabled one
// stays on screen.
void SetButton(const engine::Ref<engine::Entity>& o, bool on) {
    if (auto* g = o.get())
        if (auto* b = g->GetComponent<engine::Button>()) b->SetEnabled(on);
}

// The gift button's looks: a pulse while it offers the coins, still while it charges, and a
// pop when it opens.
void AddGiftBtnAnimations(engine::Entity& btn) {
    auto& anim = btn.AddComponent<engine::Animator>();
    for (const std::string* name : {&AdsBtnLogic::kAdsAnim, &AdsBtnLogic::kFreeAnim}) {
        engine::AnimationClip pulse(*name, 1.f, true);
        // Both ends sit at scale 1, so one pulse runs into the next without a jump.
        pulse.Curve("", engine::AnimationClip::kScale, {{0.f, 1.f}, {0.5f, 1.06f}, {1.f, 1.f}});
        anim.AddClip(std::move(pulse));
    }
    engine::AnimationClip still(AdsBtnLogic::kChargeAnim, 0.1f);
    // The flat curve is there to write scale 1, so a pulse cut off halfway, at 1.03 for instance,
    // does not leave the button enlarged.
    still.Curve("", engine::AnimationClip::kScale, {{0.f, 1.f}, {0.1f, 1.f}});
    anim.AddClip(std::move(still));
    engine::AnimationClip open(GameCompleteDialog::kAddsBtnOpenAnim, 0.4f);
    open.Curve("", engine::AnimationClip::kScale, {{0.f, 1.f}, {0.2f, 1.2f}, {0.4f, 1.f}});
    anim.AddClip(std::move(open));
}

void RegisterStarEffectTemplates() {
    for (const std::string* name : {&GameCompleteDialog::kAddStarLTemplate, &GameCompleteDialog::kAddStarCTemplate,
                                    &GameCompleteDialog::kAddStarRTemplate}) {
        // Runs with each Create, so a name that is already registered is passed over.
        if (engine::Templates::Has(*name)) continue;
        const std::string n = *name;
        // The builder is stored and called later, so it captures its own copy of the name rather
        // than anything local to this loop.
        engine::Templates::Register(n, [n](engine::Entity* parent) -> engine::Entity& {
            // A lit star that stays where it lands, with a burst around it.
            auto& o = engine::Entity::Create(n, parent);
            o.transform().sizeOffset = {150, 150};
            o.AddComponent<engine::Image>().sprite = "star_full";
            engine::ParticleBurst::AddTo(
                UiFactory::Stretch(o, "Burst"),
                {.count = 22, .color = engine::Color::FromHex(0xffd23a), .playOnActivate = true});
            return o;
        });
    }
}

} // namespace

GameCompleteDialog::GameCompleteDialog() {
    // Keeps the order of kResults, as do the pictures Create makes; UpdateCompleteimage pairs the
    // two lists by index, so they must be filled from the same table.
    completeTypeTbl = engine::Json::array();
    for (const auto& r : kResults) completeTypeTbl.push_back(*r.first);
}

void GameCompleteDialog::OnCreate() {
    // Create sets this ref itself; the lookup only helps a dialog that has its AddsBtn but no
    // logic assigned yet.
    if (!_adsBtnLogic)
        if (auto* o = AddsBtn.get()) _adsBtnLogic = o->GetComponent<AdsBtnLogic>();
}

void GameCompleteDialog::OnDeactivate() { UnsubscribeAdsState(); }

// Without an ads manager the answer is false, which makes the opening hide the double-coins
// button.
bool GameCompleteDialog::IsAdReady() const {
    auto* ads = AdNetworkManager::inst;
    return ads && ads->IsAdsReady(AdNetworkManager::PlacementId::AddItem);
}

void GameCompleteDialog::SubscribeAdsState() {
    auto* ads = AdNetworkManager::inst;
    // A nonzero handler id means already subscribed, so opening twice without a deactivation in
    // between does not add a second handler.
    if (!ads || adsStateHandler_) return;
    engine::Ref<GameCompleteDialog> self(this);
    adsStateHandler_ = ads->OnAdsStateChanged.Add([self] {
        auto* d = self.get();
        // The subscription outlives the offer: it stays until the dialog is deactivated, so the
        // flag is what keeps an ad state change from redrawing a button whose reward is taken.
        if (!d || !d->adsOffered_) return;
        if (auto* b = d->_adsBtnLogic.get()) b->AdsBtnUpdateState(true);
    });
}

void GameCompleteDialog::UnsubscribeAdsState() {
    if (adsStateHandler_ && AdNetworkManager::inst) AdNetworkManager::inst->OnAdsStateChanged.Remove(adsStateHandler_);
    // Reset even if the manager is gone, otherwise a later SubscribeAdsState would take the old id
    // for a live subscription.
    adsStateHandler_ = 0;
}

// ---- building --------------------------------------------------------------------------------

GameCompleteDialog& GameCompleteDialog::Create(engine::Entity& parent) {
    // Templates come first because the star and extra coin effects spawn by name and give up
    // quietly when the name is not registered.
    RegisterStarEffectTemplates();
    AddedCoinsSummaryLogic::RegisterTemplate();

    auto& root = UiFactory::Stretch(parent, kObjectName);
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    root.AddComponent<CommonDialog>();
    UiFactory::Backdrop(root, "Backdrop");
    auto& panel = UiFactory::Picture(root, "Panel", "dialog_panel", {900, 1200}).entity();
    auto& dlg = root.AddComponent<GameCompleteDialog>();
    dlg.AddedCoinsSummaryAnimPref = AddedCoinsSummaryLogic::kTemplateName;
    engine::Ref<GameCompleteDialog> self(&dlg);
    // Wraps a member function for a button. The ref is resolved at the press, so a press that
    // arrives after the dialog is destroyed does nothing.
    auto call = [self](void (GameCompleteDialog::*fn)()) {
        return [self, fn] {
            if (GameCompleteDialog* d = self.get()) (d->*fn)();
        };
    };

    auto& images = engine::Entity::Create("CompleteImgCnt", &panel);
    images.transform().localPosition = {0, 420, 0};
    for (std::size_t i = 0; i < kResults.size(); ++i) {
        auto& img =
            UiFactory::Picture(images, "CompleteImg_" + *kResults[i].first, kResults[i].second, {200, 200}, {0, 0});
        auto& caption = UiFactory::Label(img.entity(), "CaptionLbl", "", 52, {800, 80}, {0, -140});
        caption.bold = true;
        // Index 0 is the home planet, the one result that counts as a win, so that row has to stay
        // first in kResults; the other twelve get the fail caption.
        SetLocalizationText::Attach(caption.entity(), i == 0 ? kLevelCompleteKey : kLevelFailKey);
        img.entity().SetActive(false);
        dlg.CompleteImgObj.emplace_back(&img.entity());
    }

    dlg.StarBlockObj = &UiFactory::StarRow(panel, "StarBlock", 140.f, 180.f, 150.f, dlg.starDisGCObj, dlg.starUpGCObj);

    auto& coins = engine::Entity::Create("CoinsCnt", &panel);
    coins.transform().localPosition = {0, -60, 0};
    dlg.CoinIconImgObj = &UiFactory::Picture(coins, kCoinImgName, HudNames::kCoinIcon, {90, 90}, {-110, 0}).entity();
    auto& count = UiFactory::Label(coins, "CoinCountLbl", " 0", 64, {260, 90}, {60, 0});
    count.alignment = engine::Text::Align::MiddleLeft;
    count.bold = true;
    dlg.CoinCountLbl = &count.entity();

    auto& keys = engine::Entity::Create("KeysCountCnt", &panel);
    keys.transform().localPosition = {-220, -60, 0};
    UiFactory::Picture(keys, "KeyImg", "key_icon", {70, 100});
    keys.SetActive(false);
    dlg.KeysCountCntObj = &keys;

    // The four buttons below share two places: HomeBtn and SelectorBtn at x -170, RestartBtn and
    // BlueRestartBtn at x 170. SetCorrectStateRestartBtn shows one of each pair, so the green
    // button is restart after a loss and the map after a win.
    dlg.HomeBtnObj = &UiFactory::LocalizedButton(panel, "HomeBtn", "btn_blue", kToMapBtnKey, {300, 130}, {-170, -420},
                                                 call(&GameCompleteDialog::GameCompleteHomeBtnClickHandler))
                          .entity();
    dlg.RestartBtnObj =
        &UiFactory::LocalizedButton(panel, "RestartBtn", "btn_green", kRestartBtnKey, {300, 130}, {170, -420},
                                    call(&GameCompleteDialog::GameCompleteRestartBtnClickHandler))
             .entity();
    dlg.SelectorBtnObj =
        &UiFactory::LocalizedButton(panel, "SelectorBtn", "btn_green", kToMapBtnKey, {300, 130}, {-170, -420},
                                    call(&GameCompleteDialog::GameCompleteHomeBtnClickHandler))
             .entity();
    dlg.BlueRestartBtnObj =
        &UiFactory::LocalizedButton(panel, "BlueRestartBtn", "btn_blue", kRestartBtnKey, {300, 130}, {170, -420},
                                    call(&GameCompleteDialog::GameCompleteRestartBtnClickHandler))
             .entity();
    // The close button leaves for the map like the map button.
    dlg.CompleteCloseBtn = &UiFactory::MakeButton(panel, "CompleteCloseBtn", "icon_close", "", {110, 110}, {400, 560},
                                                  call(&GameCompleteDialog::GameCompleteHomeBtnClickHandler))
                                .entity();

    // The ad button is a direct child of the dialog: the gift's coins fly in at its place in
    // the drawing order.
    // Coin, "x2" and the ad badge side by side, each inside the button.
    auto& ads = UiFactory::MakeButton(root, "AddsBtn", "btn_blue", "x2", {280, 130}, {0, -220},
                                      call(&GameCompleteDialog::AdsBtnX2CoinsClickHandler));
    // "Label" is the text child the button factory makes; ShowX2ButtonUsed looks it up by the same
    // name to fade it.
    if (engine::Entity* x2 = ads.entity().FindChild("Label")) {
        x2->transform().sizeOffset = {90, 110};
        x2->transform().localPosition = {-15, 0, 0};
    }
    // The object's name matters: the gift routine finds this picture by kCoinTemplateName and uses
    // it as the starting point of the flying coins.
    UiFactory::Picture(ads.entity(), kCoinTemplateName, HudNames::kCoinIcon, {60, 60}, {-95, 0});
    ads.entity().SetTag(AdsBtnLogic::kGiftAdsBtnTag);
    AddGiftBtnAnimations(ads.entity());
    ads.entity().AddComponent<engine::ShineEffect>();
    auto& adsLbl = UiFactory::Picture(ads.entity(), "AdsLbl", "ads_label", {90, 50}, {82, 0});
    auto& timerLbl = UiFactory::Label(ads.entity(), "RealTimeTimer", "", 40, {200, 60}, {0, -90});
    auto& timer = timerLbl.entity().AddComponent<RealTimeTimer>();
    timerLbl.entity().SetActive(false);
    auto& price = ads.entity().AddComponent<PriceBtnLogic>();
    price.AdsLblObj = &adsLbl.entity();
    auto& adsBtn = ads.entity().AddComponent<AdsBtnLogic>();
    adsBtn.placementType = AdNetworkManager::PlacementType::coinsX2;
    adsBtn.AdsLblObj = &adsLbl.entity();
    adsBtn.RealTimeTimer = &timerLbl.entity();
    adsBtn._realTimeTimer = &timer;
    dlg._adsBtnLogic = &adsBtn;
    dlg.AddsBtn = &ads.entity();

    root.SetActive(false);
    return dlg;
}

// ---- lookups ---------------------------------------------------------------------------------

GameScreen* GameCompleteDialog::Screen() const {
    // The screen on the assigned scene object wins; the global one is the fallback and can itself
    // be null, so callers check the result.
    if (auto* g = GameScene.get())
        if (auto* s = g->GetComponent<GameScreen>()) return s;
    return GameScreen::Get();
}

EnergyPanelLogic* GameCompleteDialog::EnergyPanel() {
    // Taken once the scene has set the panel (the builder sets it after creation).
    if (!_energyPanelLogic)
        if (auto* o = EnergyPanelObj.get()) _energyPanelLogic = o->GetComponent<EnergyPanelLogic>();
    return _energyPanelLogic.get();
}

CoinsPanelLogic* GameCompleteDialog::CoinsPanel() const {
    auto* o = CoinsPanelObj.get();
    return o ? o->GetComponent<CoinsPanelLogic>() : nullptr;
}

// Each part loses its fraction before the sum, so 10.6 and 3.6 would give 13, not 14. The result
// follows the live counter fields: it grows once the gift routine starts adding to them.
int GameCompleteDialog::RewardCoins() const {
    return static_cast<int>(coinsCollectInLevelCount) + static_cast<int>(addedCoinsCollectInLevelCount);
}

// The flag recorded with the level wins over the present mode, so unlimited energy that begins or
// runs out during the try does not change whether the unit is returned.
bool GameCompleteDialog::TrySpentEnergy() {
    const engine::Json& cur = SaveJson::Get(UserDataManager::GetSelectorsUserData(), "currentLevel");
    const engine::Json& spent = SaveJson::Get(cur, LevelStartDialog::kEnergySpentKey);
    if (spent.is_boolean()) return spent.get<bool>();
    // A try not started through the level-start dialog (the title's first start spends one).
    return !UserDataManager::IsUnlimEnergyModeActivate();
}

// Keeps the number of flying icons small as the reward grows: 16 coins fly as 16 icons, 17 as 8
// icons of 2 with 1 left over, 120 as 15 icons of 8. Up to 320 coins that is never more than 16
// icons. The result is at least 1, so the gift routine can divide by it.
int GameCompleteDialog::CoinsPerGiftIcon(int total) {
    if (total <= 16) return 1;
    if (total <= 32) return 2;
    if (total <= 64) return 4;
    if (total <= 120) return 8;
    if (total <= 160) return 15;
    return 20;
}

// ---- opening ---------------------------------------------------------------------------------

void GameCompleteDialog::OpenGameCompleteDialog() {
    if (auto* cd = entity().GetComponent<CommonDialog>()) cd->ShowDialog(kShowSpeed);
    else entity().SetActive(true);

    if (GameScreen* gs = Screen()) {
        coinsCollectInLevelCount = static_cast<float>(gs->CoinsCollectInLevelCount);
        addedCoinsCollectInLevelCount = static_cast<float>(gs->AddedCoinsCollectInLevelCount);
        coinsCollectAllCount = static_cast<float>(gs->CoinsCollectAllCount);
        completeType = gs->CompleteType;
        // Anything but an array, such as a null value, counts as no keys found.
        keyFoundAmount = gs->KeyFoundArray.is_array() ? static_cast<int>(gs->KeyFoundArray.size()) : 0;
        isFirstComplete = gs->IsFirstComplete;
    } else {
        engine::Log::Error("GameCompleteDialog: no game screen; the try's result reads as empty");
    }
    // StartMoveCoinInHud and the gift switch these buttons off, so a dialog that is opened again
    // has to switch them back on.
    ButtonOnGameCompleteSetActive(true);

    // The reward is saved now; the HUD keeps showing the old balance until the coins fly.
    const int reward = RewardCoins();
    UserDataManager::ChangeCoinsCountInUserData(reward, HudNames::kCollectType, kLevelItem);
    if (CoinsPanelLogic* coins = CoinsPanel()) {
        coins->AddFlyCoinsCount(-reward);
        coins->SilentUpdateCoinsPanel();
    }

    if (auto* b = _adsBtnLogic.get()) b->AdsBtnUpdateState(true);
    Show(LifePanelObj, false);
    UpdateCoinsCounter();

    if (completeType == FieldTags::kHomePlanet) {
        AudioManager::PlaySound(SoundIds::kGameCompleteSound);
        UpdateStarStatus();
        Show(EnergyPanelObj, false);
        // The unit spent at the start comes back; a try started with unlimited energy spent
        // none, so it gets none.
        if (TrySpentEnergy()) UserDataManager::ChangeEnergyAmount(+1);
        if (isFirstComplete)
            LevelHooks::Get().dailyQuestCompleteGoal(DailyQuestManagerEnums::TaskType::CompleteLevel, 1,
                                                     Utils::GetLevelNameForStatistics().levelIndex);
    } else {
        // The finer name goes to the statistics only. completeType keeps the plain result, because
        // the picture and button choices further down compare against it.
        std::string refined = completeType;
        if (completeType == ResultNames::kLoseTrigger) refined = Utils::GetLoseTriggerCompleteType();
        else if (completeType == ResultNames::kDragOut) refined = Utils::GetDragOutCompleteType();
        if (!UserDataManager::IsUnlimEnergyModeActivate()) {
            if (StatisticsManager::instance)
                StatisticsManager::instance->ItemSpentEvent(HudNames::kEnergyCurrency, 1, kLevelFailItem, refined);
            if (EnergyPanelLogic* energy = EnergyPanel()) energy->AnimateSpentEnergy();
        }
        AudioManager::PlaySound(SoundIds::kGameCompleteFailSound);
        Show(StarBlockObj, false);
    }

    if (addedCoinsCollectInLevelCount > 0) CreateAddedSummaryEffect();
    // The three updates below depend on the fields copied above, so they must stay after that
    // block.
    UpdateRestartBtnState();
    UpdateKeyCounterState();
    UpdateCompleteimage(completeType);

    // Only coins collected in the level count here: a try with extra coins alone gets no offer.
    // The check is made once; if no ad is ready now, the button is hidden and nothing is
    // subscribed, so an ad that loads later does not bring it back.
    adsOffered_ = static_cast<int>(coinsCollectInLevelCount) != 0 && IsAdReady();
    if (!adsOffered_) Show(AddsBtn, false);
    else SubscribeAdsState();

    if (Utils::CheckNeedOpenRateUsDialog(true)) RateUsDialog::InitReviewClient();
}

// Covers every button of the dialog at once, shown or not. BankBtnObj is not built by Create;
// while it is unset, SetButton skips it.
void GameCompleteDialog::ButtonOnGameCompleteSetActive(bool isActive) {
    for (auto* r :
         {&HomeBtnObj, &RestartBtnObj, &BlueRestartBtnObj, &SelectorBtnObj, &AddsBtn, &CompleteCloseBtn, &BankBtnObj})
        SetButton(*r, isActive);
}

// Shows the collected coins without the extra ones; those come in through the summary effect or at
// the start of the gift.
void GameCompleteDialog::UpdateCoinsCounter() {
    if (auto* o = CoinCountLbl.get())
        if (auto* t = o->GetComponent<engine::Text>())
            t->text = " " + std::to_string(static_cast<long long>(coinsCollectInLevelCount));
}

// ---- stars -----------------------------------------------------------------------------------

void GameCompleteDialog::UpdateStarStatus() {
    // Must be zero before the loop, since each star effect works out its wait from this count.
    starAddEffectCount = 0;
    const int level = UserDataManager::GetCurrentLevelIndex();
    ::StarPanelLogic* panel = nullptr;
    if (auto* o = StarPanelLogic.get()) panel = o->GetComponent<::StarPanelLogic>();
    if (!panel) panel = ::StarPanelLogic::Find();
    if (!panel) engine::Log::Warning("GameCompleteDialog: no star panel; no task reads as done");

    const engine::Ref<engine::Entity> none;
    for (std::size_t i = 0; i < starDisGCObj.size(); ++i) {
        const auto& up = i < starUpGCObj.size() ? starUpGCObj[i] : none;
        // A missing panel or a task list that is too short reads as not done. Such a slot shows
        // the starDisGCObj picture without asking the saved state, so a star won in an earlier try
        // does not light up here.
        const bool done = panel && i < panel->taskComplete.size() && panel->taskComplete[i];
        if (!done) {
            Show(up, false);
            Show(starDisGCObj[i], true);
            continue;
        }
        const auto state = UserDataManager::GetLevelStarState(level, static_cast<int>(i));
        // Already collected before this try: the star is lit at once, with no effect, and is not
        // counted again.
        if (state >= Utils::StarState::CollectOnComplete) {
            Show(up, true);
            Show(starDisGCObj[i], false);
        } else {
            // A newly won star starts unlit, and the effect puts a lit one over it. The saved
            // state is written right away, so leaving before the effect plays does not lose the
            // star.
            Show(up, false);
            Show(starDisGCObj[i], true);
            UserDataManager::SetLevelStarState(level, static_cast<int>(i), Utils::StarState::CollectOnComplete);
            StartRoutine("CoroutineStartEffectAddStar", CoroutineStartEffectAddStar(static_cast<int>(i)));
            ++starAddEffectCount;
        }
    }
    // Takes the new stars of this try only, which is 0 when each finished task had been collected
    // before.
    UserDataManager::AddCollectStar(starAddEffectCount);
}

// The wait follows the number of new stars, not the slot. If slots 0 and 2 are new and slot 1 is
// old, slot 0 waits delayStarAddEffect and slot 2 waits that plus one delayStartNextStarEffect,
// not two.
engine::Routine GameCompleteDialog::CoroutineStartEffectAddStar(int k) {
    // Runs to here at once, before the count of new stars goes up: the stars before this one.
    const float wait = delayStarAddEffect + delayStartNextStarEffect * static_cast<float>(starAddEffectCount);
    co_await engine::WaitSeconds(wait);
    if (static_cast<std::size_t>(k) < starUpGCObj.size())
        if (auto* star = starUpGCObj[static_cast<std::size_t>(k)].get()) CreateAddStarAnimObj(*star, k);
    AudioManager::PlaySound(SoundIds::kLevelCompleteCollectStarSound);
    co_await engine::WaitSeconds(kStarEffectTail);
}

engine::Entity* GameCompleteDialog::CreateAddStarAnimObj(engine::Entity& starObj, int btnIndex) {
    // Slot 0 takes the left template and slot 2 the right one; any other index falls to the
    // centre.
    const std::string& tmpl = btnIndex == 0 ? AddStarLAnimObj : btnIndex == 2 ? AddStarRAnimObj : AddStarCAnimObj;
    auto* block = StarBlockObj.get();
    if (!block || !engine::Templates::Has(tmpl)) return nullptr;
    engine::Entity* fx = engine::Templates::Spawn(tmpl, block);
    if (!fx) return nullptr;
    fx->transform().localPosition = {};
    fx->transform().scale = {1, 1, 1};
    // The effect is a child of the whole star block, so it takes the star's world position; the
    // star's local one would be relative to a different parent if the row nests its stars.
    fx->transform().SetPosition(starObj.transform().position());
    return fx;
}

// ---- extra coins, buttons, keys, picture -------------------------------------------------------

void GameCompleteDialog::CreateAddedSummaryEffect() {
    // A missing template costs only the animation: the extra coins were already part of the reward
    // saved at opening.
    if (AddedCoinsSummaryAnimPref.empty() || !engine::Templates::Has(AddedCoinsSummaryAnimPref)) return;
    engine::Entity* fx = engine::Templates::Spawn(AddedCoinsSummaryAnimPref, &entity());
    if (!fx) return;
    engine::Vec3 base{};
    if (auto* lbl = CoinCountLbl.get(); lbl && lbl->parent()) base = lbl->parent()->transform().localPosition;
    // Built by Create, the counter's block sits at (0, -60, 0), which puts the effect at (0, 0,
    // 0). If the counter is missing, base stays zero and the effect appears at y 60.
    fx->transform().localPosition = {base.x, base.y + 60.f, base.z};
    fx->transform().scale = {1, 1, 1};
    if (auto* logic = fx->GetComponent<AddedCoinsSummaryLogic>())
        logic->StartChangeCoinsCounter(CoinCountLbl.get(), addedCoinsCollectInLevelCount, coinsCollectInLevelCount);
    engine::Entity::Destroy(fx, kExtraCoinsEffectLifetime);
}

void GameCompleteDialog::UpdateRestartBtnState() { SetCorrectStateRestartBtn(completeType == FieldTags::kHomePlanet); }

void GameCompleteDialog::SetCorrectStateRestartBtn(bool /*isLvlComplete*/) {
    // The screen's result decides when there is a screen; the dialog's own copy is used only
    // without one.
    const bool win =
        Screen() ? Screen()->CompleteType == FieldTags::kHomePlanet : completeType == FieldTags::kHomePlanet;
    Show(HomeBtnObj, !win);
    Show(RestartBtnObj, !win);
    Show(BlueRestartBtnObj, win);
    Show(SelectorBtnObj, win);
}

void GameCompleteDialog::UpdateKeyCounterState() {
    if (keyFoundAmount > 0 && completeType == FieldTags::kHomePlanet) {
        Show(KeysCountCntObj, true);
        // Moves the counter's whole block, coin icon included, from x 0 to 100 as built. The shift
        // is added to the present position, so it is meant to run once for each opening of a
        // freshly built dialog.
        if (auto* lbl = CoinCountLbl.get())
            if (auto* p = lbl->parent()) p->transform().localPosition.x += kKeysCounterShift;
    } else {
        Show(KeysCountCntObj, false);
    }
}

// At most one picture matches, as the table's names stand for different results; a result that is
// not in the table hides them all.
void GameCompleteDialog::UpdateCompleteimage(const std::string& _completeType) {
    for (std::size_t i = 0; i < CompleteImgObj.size(); ++i) {
        const bool match = i < completeTypeTbl.size() && completeTypeTbl[i].is_string() &&
                           completeTypeTbl[i].get_ref<const std::string&>() == _completeType;
        Show(CompleteImgObj[i], match);
    }
}

// ---- the way out -----------------------------------------------------------------------------

void GameCompleteDialog::GameCompleteHomeBtnClickHandler() {
    // Goes before the change of screen, because it still reads the try's record and needs this
    // dialog's coin icon as the starting point.
    StartMoveCoinInHud();
    if (GameScreen* gs = Screen()) gs->GotoSelector();
}

void GameCompleteDialog::GameCompleteRestartBtnClickHandler() { RestartLevelLogic(); }

void GameCompleteDialog::RestartLevelLogic() {
    StartMoveCoinInHud();
    if (GameScreen* gs = Screen()) gs->RestartThisLevel();
    UserDataManager::SetNewSkinIndex(0);
}

void GameCompleteDialog::StartMoveCoinInHud() {
    const engine::Json& game = UserDataManager::GetGameUserData();
    if (!game.is_object()) {
        // A second way out (a button pressed while the gift routine leaves by itself).
        Utils::Print(kDoubleSendMessage);
        return;
    }
    // Placed after the check above, so the first way out closes the dialog to further presses
    // before the coins set off.
    ButtonOnGameCompleteSetActive(false);

    engine::Ref<GameCompleteDialog> self(this);
    if (CoinsPanelLogic* coins = CoinsPanel()) {
        // Both callbacks hold a ref and not a pointer, since the screen may change and take the
        // dialog with it while coins are in the air. Without a coins panel the flight is skipped,
        // but the statistics and the clearing below still happen.
        coins->AnimateChangeCoins(
            RewardCoins(), kCoinFlyDelay, CoinIconImgObj.get(),
            [self] {
                if (auto* d = self.get()) d->FinishMoveObjectCallbackHandler();
            },
            [self](int fly) {
                if (auto* d = self.get()) d->FinishCycleCallbackHandler(static_cast<float>(fly));
            });
    }

    const auto names = Utils::GetLevelNameForStatistics();
    const int stars = SaveJson::Int32(SaveJson::Get(game, "collectStarsInLevel"));
    if (auto* stats = StatisticsManager::instance) {
        stats->LevelCompleteEvent(
            names.selName, names.levelName, names.levelIndex, stars,
            SaveJson::Int32(SaveJson::Get(UserDataManager::GetUserStatisticsData(), "totalStarsCount")),
            SaveJson::Int32(SaveJson::Get(game, "collectCoinsInLevel")),
            SaveJson::Int32(SaveJson::Get(Utils::GetCurrentScoreUserData(), "coinsCount")),
            SaveJson::Int32(SaveJson::Get(game, "respawnCount")),
            SaveJson::Str(SaveJson::Get(game, SaveKeys::kAlienSpent)), completeType, isFirstComplete);
        stats->ItemAcquiredEvent(kStarCurrency, static_cast<float>(stars), HudNames::kCollectType, kLevelItem, 0);
    }
    // Clearing comes last because the events above read stars, coins, respawns and aliens from
    // this record.
    UserDataManager::ClearGameUserData();
}

void GameCompleteDialog::FinishMoveObjectCallbackHandler() { UpdateCoinsCounter(); }

// The sign is dropped, so a count of -7 shows as " 7". This overwrites the field behind
// RewardCoins, which is why the reward is read before the flight begins.
void GameCompleteDialog::FinishCycleCallbackHandler(float flyObjectCount) {
    coinsCollectInLevelCount = std::fabs(flyObjectCount);
    UpdateCoinsCounter();
}

// ---- double coins for an ad ------------------------------------------------------------------

void GameCompleteDialog::AdsBtnX2CoinsClickHandler() {
    // Switched off before the request, so a second tap cannot ask for another ad while the first
    // is pending. AddCoinsX2EffectCallback switches both flags back on unless the ad was finished.
    if (auto* o = AddsBtn.get())
        if (auto* b = o->GetComponent<engine::Button>()) {
            b->interactable = false;
            b->SetEnabled(false);
        }
    engine::Ref<GameCompleteDialog> self(this);
    auto onResult = [self](AdNetworkManager::ShowResult r) {
        if (auto* d = self.get()) d->AddCoinsX2EffectCallback(r);
    };
    auto onFree = [self] {
        if (auto* d = self.get()) d->AddCoinsX2EffectFreeSpinCallback();
    };
    if (auto* b = _adsBtnLogic.get()) {
        b->CommonAdsBtnClick(onResult, onFree, AdNetworkManager::PlacementId::AddItem,
                             AdNetworkManager::PlacementType::coinsX2, "");
        return;
    }
    // No ad button: the answer a failed ad gives, a frame later as the ads client's is.
    CallLater([onResult] { onResult(AdNetworkManager::ShowResult::Failed); }, 0.f, "AdsResultStandIn");
}

void GameCompleteDialog::AddCoinsX2EffectCallback(AdNetworkManager::ShowResult showResult) {
    if (showResult == AdNetworkManager::ShowResult::Finished) {
        // The button's next state (and cooldown) first, so the gift's plain look stays on it.
        if (auto* b = _adsBtnLogic.get()) b->CommonShowAdsOnFinishHandler();
        StartEffectAddCoinsX2();
        // The routine started above is still in its first wait and has not touched the counters,
        // so this is the amount saved at opening. With 30 collected and 5 extra, 35 was saved then
        // and 35 more is saved now.
        const int reward = RewardCoins();
        UserDataManager::ChangeCoinsCountInUserData(reward, kAdsType, kLevelItem);
        // A reward just watched skips the next due interstitial once.
        if (auto* ads = AdNetworkManager::inst) ads->prevAdsShow = true;
        return;
    }
    // Only a failure is logged, but any result other than Finished reaches the lines below and
    // gives the button back for another attempt.
    if (showResult == AdNetworkManager::ShowResult::Failed) Utils::Print(kAdErrorMessage);
    if (auto* o = AddsBtn.get())
        if (auto* b = o->GetComponent<engine::Button>()) {
            b->interactable = true;
            b->SetEnabled(true);
        }
    if (auto* b = _adsBtnLogic.get()) b->AdsBtnUpdateState(true);
}

// The same gift without an ad: the coins are booked under the free type, and neither the button's
// after-ad step nor the skipped interstitial applies.
void GameCompleteDialog::AddCoinsX2EffectFreeSpinCallback() {
    StartEffectAddCoinsX2();
    const int reward = RewardCoins();
    UserDataManager::ChangeCoinsCountInUserData(reward, kFreeType, kLevelItem);
}

void GameCompleteDialog::StartEffectAddCoinsX2() {
    if (auto* o = AddsBtn.get())
        if (auto* anim = o->GetComponent<engine::Animator>()) anim->Play(kAddsBtnOpenAnim);
    // The reward is taken: the button no longer follows the ads' availability.
    adsOffered_ = false;
    if (auto* b = _adsBtnLogic.get()) b->ActivateNoLblMode();
    ShowX2ButtonUsed();
    AudioManager::PlaySound(SoundIds::kOpenAdsBoxOpenSound);
    // Keeps the player in the dialog while the gift plays; of these buttons, the routine gives
    // back only the close button.
    ButtonOnGameCompleteSetActive(false);
    StartRoutine(kGiftRoutine, CoroutineStartMoveCoinX2Gift());
}

void GameCompleteDialog::ShowX2ButtonUsed() {
    // Greyed, without its shine and with a faded "x2": taken, nothing more to tap.
    engine::Entity* btn = AddsBtn.get();
    if (!btn) return;
    if (auto* img = btn->GetComponent<engine::Image>()) img->color = kUsedButtonTint;
    if (auto* shine = btn->GetComponent<engine::ShineEffect>()) shine->SetEnabled(false);
    if (engine::Entity* x2 = btn->FindChild("Label"))
        if (auto* t = x2->GetComponent<engine::Text>()) t->color.a = kUsedLabelAlpha;
}

engine::Routine GameCompleteDialog::CoroutineStartMoveCoinX2Gift() {
    co_await engine::WaitSeconds(delayStartFlyCoin);
    // Taken before the counter fields change, so the doubling is based on the reward as it was.
    // With 30 collected and 5 extra, total is 35, perIcon 4, icons 8 and rest 3.
    const int total = RewardCoins();
    const int perIcon = CoinsPerGiftIcon(total);
    const int icons = total / perIcon;
    const int rest = total - icons * perIcon;
    AudioManager::PlaySound(SoundIds::kGameCompleteCollectRewardSound);
    // The counter takes the extra coins in first.
    coinsCollectInLevelCount += addedCoinsCollectInLevelCount;
    UpdateCoinsCounter();

    for (int i = 0; i < icons; ++i) {
        // Both ends are found by object name, so the names given in Create must match and no other
        // object should carry them.
        engine::Entity* start = engine::Entity::Find(kCoinTemplateName);
        engine::Entity* finish = engine::Entity::Find(kCoinImgName);
        if (start && finish) {
            auto& item = MoveItemManager::Current().CreateMoveItemObj(
                HudNames::kCoinIcon, *start, *finish, start->transform().scale.x, finish->transform().scale.x, entity(),
                kGiftIconOrder, &entity());
            if (auto* ads = AddsBtn.get()) item.transform().SetSiblingIndex(ads->transform().GetSiblingIndex());
            if (auto* move = item.GetComponent<MoveItemObject>()) move->InitMoveItemObject({}, true, 1.f);
        }
        // Outside the check for the two ends: without them only the flying picture is missing, and
        // the counter still climbs. In the example it goes from 35 in steps of 4 to 67.
        coinsCollectInLevelCount += static_cast<float>(perIcon);
        UpdateCoinsCounter();
        co_await engine::WaitSeconds(delayCreateFlyCoin);
    }
    // The coins that did not fill an icon are added without one: 67 + 3 = 70, twice the reward of
    // 35.
    coinsCollectInLevelCount += static_cast<float>(rest);
    UpdateCoinsCounter();
    if (auto* o = AddsBtn.get())
        if (auto* anim = o->GetComponent<engine::Animator>(); anim && anim->HasParameter(kIsAnimCompleteParam))
            anim->SetBool(kIsAnimCompleteParam, true);
    // Lets the player leave a little sooner than the routine does.
    SetButton(CompleteCloseBtn, true);
    co_await engine::WaitSeconds(kCloseBtnWait);

    // A doubled reward always leaves for the map.
    StartMoveCoinInHud();
    if (GameScreen* gs = Screen()) gs->GotoSelector();
    co_await engine::WaitSeconds(kLeaveBeforeDestroyAds);
    if (auto* ads = AddsBtn.get()) engine::Entity::Destroy(ads);
}
