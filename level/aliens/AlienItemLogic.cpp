/*
 * Runs one alien's tile: builds its four state panels, keeps the visible panel in step with the
 * saved state, and handles unlocking, choosing, spending and recharging. The save holds the state
 * and the stock; curState is a copy refreshed at each redraw. A refresh draws the saved state,
 * checks for an unlock, connects the timer and then settles stock against charging. Spending the
 * last item starts the timer, whose finish handler credits one item and makes the tile ready
 * again. The level-start dialog reaches its tiles through the small AlienTiles functions.
 */
#include "level/aliens/AlienItemLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/BalanceManager.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/data/Utils.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"
#include "level/aliens/AddFreeAlienAnimLogic.hpp"
#include "level/aliens/AlienItemSetActualType.hpp"
#include "level/screen/LevelHooks.hpp"
#include "level/dialogs/LevelStartDialog.hpp"

#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprites.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>

#include <cmath>

namespace {

using engine::Entity;

// No alien in the balance table recharges faster than a minute or slower than a week; a value
// outside that is damage, and the red alien's first level stands in.
constexpr float kMinRecovery = 60.f;
constexpr float kMaxRecovery = 7 * 24 * 3600.f;
constexpr float kFallbackRecovery = 1800.f;
// Also the answer LevelUnlockOf gives for a broken balance entry, so it must stay above any level
// a player can reach.
constexpr int kMaxLevel = 100000;
constexpr int kMaxInitAmount = 99;
constexpr float kUnlockDelay = 0.1f;
// As long as the plus-one clip registered by AddFreeAlienAnimLogic (1.2 s): a shorter life would
// cut the fade, so change both together.
constexpr float kAddAnimLife = 1.2f;

const std::string kCountBadgeSprite = "alien_count_badge";
// Same order as the handlers array in Create, and as the kPanel indices used on alienItemStateObj;
// a reordering has to be made in all of them.
const std::array<std::string, 4> kPanelSuffix = {"Lock", "Update", "Ready", "Charging"};

const std::string& AlienStage(int alienIndex) {
    static const std::array<std::string, 4> stages = {TutorialStages::kAddRedAlien, TutorialStages::kAddTurquoiseAlien,
                                                      TutorialStages::kAddGreenAlien, TutorialStages::kAddWhiteAlien};
    static const std::string none;
    // Aliens are numbered from 1, so alien 1 reads slot 0. An index outside 1 to 4 gives the empty
    // name, which the callers take as "this alien has no tutorial stage" and skip.
    return alienIndex >= 1 && alienIndex <= 4 ? stages[static_cast<std::size_t>(alienIndex - 1)] : none;
}

void Show(const engine::Ref<Entity>& o, bool on) {
    if (Entity* e = o.get()) e->SetActive(on);
}

void SetAnimatorOn(Entity& e, bool on) {
    if (auto* a = e.GetComponent<engine::Animator>()) a->SetEnabled(on);
}

// The shine over the ready picture is a child that can be switched off on its own.
void SetShine(const engine::Ref<Entity>& activeImg, bool on) {
    if (Entity* img = activeImg.get())
        if (Entity* shine = img->FindChild("Shine")) shine->SetActive(on);
}

const engine::Json& Balance(int alienIndex) {
    return BalanceManager::GetAlienShopBalance(static_cast<Utils::AlienType>(alienIndex));
}

AlienItemLogic* TileOf(Entity& item) { return item.GetComponent<AlienItemLogic>(); }

// A balance number inside [lo, hi]; false for another type, NaN or a value outside.
bool BalanceNumber(int alienIndex, const char* key, double lo, double hi, double& out) {
    const engine::Json& v = SaveJson::Get(Balance(alienIndex), key);
    if (!v.is_number()) return false;
    // The output is written before the range test, so it may hold a rejected value: callers must
    // use it only after a true result.
    out = v.get<double>();
    return std::isfinite(out) && out >= lo && out <= hi;
}

} // namespace

const std::vector<std::pair<std::string, int>>& AlienItemLogic::alienState() {
    static const std::vector<std::pair<std::string, int>> table = {
        {"Open", kOpen},
        {"NeedUlock", kNeedUnlock},
        {"NeedUpdate", kNeedUpdate},
        {"ReadyToUse", kReadyToUse},
        {"\xd0\xa1harging", kCharging},
    };
    return table;
}

std::string AlienItemLogic::StateName(int state) {
    for (const auto& [name, number] : alienState())
        if (number == state) return name;
    return {};
}

// ---- building --------------------------------------------------------------------------------

void AlienItemLogic::RegisterContent() {
    AddFreeAlienAnimLogic::Register();
    UserSkinManager::RegisterPictures();
    // The skill pictures: a badge in the alien's colour with a sign of what it does; the tile
    // pictures: "up" (chosen) brighter, "fill" (charging) a dim veil the charge uncovers.
    struct Skill {
        const char* glyph;
        const char* fallback;
    };
    // Starts from the plain badge recipe and removes its sign, because the stock number is drawn
    // over this picture by the CountLbl label.
    engine::PictureSpec badge = engine::Sprites::Recipe("badge_dot");
    badge.glyph.clear();
    badge.glyphFallback.clear();
    engine::Sprites::Register(kCountBadgeSprite, badge);
    // Entry 0 is a filler, so that alien numbers 1 to 4 index the array directly.
    static const Skill skills[5] = {{"", ""}, {"\xe2\x9a\x94", "!"}, {"U", "U"}, {"x2", "x2"}, {"\xe2\x9f\xb2", "<"}};
    for (int alien = 1; alien <= 4; ++alien) {
        const engine::PictureSpec open =
            engine::Sprites::Recipe(AlienItemSetActualType::Sprite(alien, AlienItemSetActualType::kOpen));
        engine::PictureSpec up = open;
        // Each colour channel is raised by 15 percent plus 0.1 and capped at 1: 0.5 becomes 0.675,
        // while 0.8 would come to 1.02 and stays at 1.
        up.fill = {std::min(1.f, open.fill.r * 1.15f + 0.1f), std::min(1.f, open.fill.g * 1.15f + 0.1f),
                   std::min(1.f, open.fill.b * 1.15f + 0.1f), 1};
        engine::Sprites::Register(AlienItemSetActualType::Sprite(alien, AlienItemSetActualType::kUp), up);
        engine::PictureSpec fill = open;
        fill.fill = {open.fill.r * 0.3f, open.fill.g * 0.3f, open.fill.b * 0.3f, 0.7f};
        fill.eyes = false;
        engine::Sprites::Register(AlienItemSetActualType::Sprite(alien, AlienItemSetActualType::kFill), fill);
        engine::PictureSpec skill;
        skill.shape = engine::PictureSpec::Shape::Icon;
        skill.fill = open.fill;
        skill.accent = {open.fill.r * 0.5f, open.fill.g * 0.5f, open.fill.b * 0.5f, 1};
        skill.glyph = skills[alien].glyph;
        skill.glyphFallback = skills[alien].fallback;
        skill.glyphColor = alien == 4 ? engine::Color{0.2f, 0.3f, 0.6f, 1} : engine::Color{1, 1, 1, 1};
        skill.naturalSize = {120, 120};
        const std::string name = AlienItemSetActualType::Sprite(alien, AlienItemSetActualType::kSkill);
        engine::Sprites::Register(name, skill);
        engine::Sprites::Register(name + "_small", skill);
    }
}

AlienItemLogic& AlienItemLogic::Create(Entity& parent, int alienIndex, engine::Vec2 pos) {
    RegisterContent();
    const std::string name = UserSkinManager::GetAlienNameByType(alienIndex) + "Item";
    auto& root = Entity::Create(name, &parent);
    root.transform().localPosition = {pos.x, pos.y, 0};
    auto& tile = root.AddComponent<AlienItemLogic>();
    tile.alienIndex = alienIndex;
    // The click callbacks hold a Ref instead of a bare pointer, so a click that arrives after the
    // tile is gone finds null and does nothing.
    engine::Ref<AlienItemLogic> self(&tile);
    auto call = [self](void (AlienItemLogic::*fn)()) {
        return [self, fn] {
            if (AlienItemLogic* t = self.get()) (t->*fn)();
        };
    };
    void (AlienItemLogic::*handlers[4])() = {
        &AlienItemLogic::AlienItemShowInfoDialogClickHandler,
        &AlienItemLogic::AlienItemUnlockToUpdateShowInfoDialogClickHandler,
        &AlienItemLogic::AlienItemChangeActiveStateClickHandler,
        &AlienItemLogic::AlienItemShowBuyItemDialogHandler,
    };
    const engine::Vec2 size{190, 240};
    // Each state has its own button panel with its own click handler, so showing a panel also
    // decides what a tap does. All four start inactive; the tile shows none of them until its
    // first state update.
    for (int k = 0; k < 4; ++k) {
        auto& panel = UiFactory::MakeButton(root, name + kPanelSuffix[static_cast<std::size_t>(k)], "tile_back", "",
                                            size, {0, 0}, call(handlers[k]))
                          .entity();
        auto& img = UiFactory::Picture(panel, "Image", "", {170, 200}, {0, 10});
        img.entity().AddComponent<AlienItemSetActualType>();
        tile.alienItemStateObj[static_cast<std::size_t>(k)] = &panel;
        tile.alienItemImageObj[static_cast<std::size_t>(k)] = &img.entity();
        panel.SetActive(false);
    }
    Entity& lockPanel = *tile.alienItemStateObj[kPanelLock];
    // "From level 11" on one line: a longer language shrinks the words rather than wrap.
    auto& lockLbl = UiFactory::Label(lockPanel, "LockLbl", "", 30, {196, 50}, {0, -95});
    lockLbl.wrap = false;
    lockLbl.bestFit = true;
    SetLocalizationText::Attach(lockLbl.entity(), "");
    tile.alienItemLockLblObj = &lockLbl.entity();
    UiFactory::Picture(lockPanel, "LockIcon", "icon_lock", {60, 70}, {0, 10});

    Entity& readyPanel = *tile.alienItemStateObj[kPanelReady];
    auto& active = UiFactory::Picture(readyPanel, "ActiveImg", "", {190, 240}, {0, 0}, {1, 1, 1, 0});
    UiFactory::Picture(active.entity(), "Shine", "glow_white", {190, 240}, {0, 0}, {1, 1, 1, 0.25f});
    tile.alienItemActiveImgObj = &active.entity();
    auto& check = UiFactory::Picture(readyPanel, "CheckMark", "icon_check", {70, 70}, {60, -90});
    tile.alienItemCheckObj = &check.entity();
    auto& badge = UiFactory::Picture(readyPanel, "CountBadge", kCountBadgeSprite, {70, 70}, {60, -90});
    tile.alienItemCountObj = &badge.entity();
    auto& count = UiFactory::Label(badge.entity(), "CountLbl", "0", 36, {70, 60});
    tile.alienCountObj = &count.entity();

    Entity& chargingPanel = *tile.alienItemStateObj[kPanelCharging];
    auto& fill = UiFactory::Picture(chargingPanel, "FillImg", "", {170, 200}, {0, 10}, {1, 1, 1, 0.8f});
    fill.filled = true;
    fill.fillMethod = engine::Image::FillMethod::Vertical;
    tile.alienItemFillImgObj = &fill.entity();
    auto& timerLbl = UiFactory::Label(chargingPanel, "TimerLbl", "", 30, {180, 50}, {0, -95});
    auto& timer = timerLbl.entity().AddComponent<RealTimeTimer>();
    tile.alienItemRealTimeTimerObj = &timerLbl.entity();
    tile.alienItemRealTimeTimer = &timer;

    auto& skill = UiFactory::Picture(root, "SkillIcon", "", {70, 70}, {-60, 95});
    tile.alienSkillObj = &skill.entity();
    auto& ptc = UiFactory::Picture(root, "OpenPtc", "glow_yellow", {240, 280}, {0, 0}, {1, 1, 1, 0.5f});
    ptc.entity().SetActive(false);
    tile.alienItemOpenPtc = &ptc.entity();
    auto& add = engine::Entity::Create("AddObj", &root);
    add.SetActive(false);
    tile.alienItemAddObj = &add;

    // The unlock: the tile pops and its particles flash.
    engine::AnimationClip clip(kUnlockAnim, 0.8f);
    clip.Curve("", engine::AnimationClip::kScale, {{0.f, 0.6f}, {0.35f, 1.15f}, {0.8f, 1.f}});
    clip.Curve("OpenPtc", engine::AnimationClip::kActive, {{0.f, 1.f}, {0.79f, 1.f}, {0.8f, 0.f}});
    auto& anim = root.AddComponent<engine::Animator>();
    anim.AddClip(std::move(clip));
    // Off until CoroutineUnlock switches it on, so the pop does not run when the tile is merely
    // built. AlienItemUpdateState switches it off again at each redraw.
    anim.SetEnabled(false);
    return tile;
}

// The level-start dialog's questions to its tiles, answered by the tile component on each.
LevelStartDialog::AlienTiles& LevelStartDialog::RealTiles() {
    static AlienTiles real;
    return real;
}

void LevelStartDialog::AlienTiles::UpdateState(Entity& item) {
    if (auto* t = TileOf(item)) t->UpdateAlienItemState();
}

bool LevelStartDialog::AlienTiles::IsChosen(Entity& item) {
    auto* t = TileOf(item);
    return t && t->isActivate;
}

void LevelStartDialog::AlienTiles::ClearCheck(Entity& item) {
    if (auto* t = TileOf(item)) {
        // Cleared before the redraw, which reads isActivate to choose between tick and count
        // badge. The -1 passed there stands for "no previous state", so the redraw does not play
        // an unlock.
        t->isActivate = false;
        t->AlienItemUpdateState(-1);
    }
}

void LevelStartDialog::AlienTiles::Spend(Entity& item) {
    if (auto* t = TileOf(item)) t->SpentAlienItem();
}

int LevelStartDialog::AlienTiles::AlienIndex(Entity& item) {
    auto* t = TileOf(item);
    return t ? t->alienIndex : 0;
}

// ---- save and balance ------------------------------------------------------------------------

std::string AlienItemLogic::AlienName() const { return UserSkinManager::GetAlienNameByType(alienIndex); }

int AlienItemLogic::SavedState(int alienIndex) {
    // Reads the save at each call rather than curState, so a change made through another tile of
    // the same alien is seen at once.
    const auto& entry = SaveJson::At(UserDataManager::GetAlienShopUserData(), static_cast<std::size_t>(alienIndex));
    return SaveJson::Int32(SaveJson::Get(entry, "state"));
}

float AlienItemLogic::RecoveryTime() const {
    double v = 0;
    // A stored 30 is under the 60 s minimum, so it gives 1800 s and a warning; 7200 passes
    // unchanged.
    if (!BalanceNumber(alienIndex, "recoveryTime", kMinRecovery, kMaxRecovery, v)) {
        engine::Log::Warning("AlienItemLogic: balance \"recoveryTime\" of " + AlienName() + " is out of range; using " +
                             std::to_string(static_cast<int>(kFallbackRecovery)) + " s");
        return kFallbackRecovery;
    }
    return static_cast<float>(v);
}

int AlienItemLogic::LevelUnlock() const { return LevelUnlockOf(alienIndex); }

int AlienItemLogic::LevelUnlockOf(int alienIndex) {
    double v = 0;
    if (!BalanceNumber(alienIndex, "levelUnlock", 0, kMaxLevel, v)) {
        // Locked rather than given away: a broken table must not hand out aliens.
        engine::Log::Warning("AlienItemLogic: balance \"levelUnlock\" of " +
                             UserSkinManager::GetAlienNameByType(alienIndex) + " is out of range; locked");
        return kMaxLevel;
    }
    return static_cast<int>(v);
}

bool AlienItemLogic::IsAlienChainDue(int levelPassthroughIndex) {
    // The same tests the tiles make when the dialog refreshes them (an unlock at its level, a
    // broken-off chain offered again), asked before any tile exists.
    for (int alien = 1; alien <= 4; ++alien) {
        const std::string& stage = AlienStage(alien);
        // A finished stage rules the alien out before its state is looked at, so a ready alien is
        // reported only while its tutorial is still open.
        if (stage.empty() || UserDataManager::IsTutorialStageComplete(TutorialStageTable::Number(stage))) continue;
        const int state = SavedState(alien);
        if (state == kReadyToUse) return true;
        // With an unlock level of 11, index 10 is not due and index 11 is. Charging aliens and
        // those in kNeedUpdate do not count here.
        if (state == kNeedUnlock && levelPassthroughIndex >= LevelUnlockOf(alien)) return true;
    }
    return false;
}

int AlienItemLogic::InitAmount() const {
    double v = 0;
    // Zero is accepted: the alien then unlocks without gaining stock, and if it has none,
    // CheckNeedToChargeAlienItem moves it on to charging later in the same refresh.
    if (!BalanceNumber(alienIndex, "initAmount", 0, kMaxInitAmount, v)) {
        engine::Log::Warning("AlienItemLogic: balance \"initAmount\" of " + AlienName() + " is out of range; using 1");
        return 1;
    }
    return static_cast<int>(v);
}

LevelStartDialog* AlienItemLogic::Dialog() const {
    // A dialog that was set explicitly comes first, even if it turns out to lack the component;
    // otherwise the parents are searched. The result may be null, and callers then count the level
    // as 0 or skip the dialog call.
    if (Entity* d = LevelStartDialogObj.get()) return d->GetComponent<LevelStartDialog>();
    return entity().GetComponentAbove<LevelStartDialog>();
}

RealTimeTimer* AlienItemLogic::Timer() const { return alienItemRealTimeTimer.get(); }

std::function<void(int)> AlienItemLogic::Handler(void (AlienItemLogic::*fn)(int)) {
    engine::Ref<AlienItemLogic> self(this);
    return [self, fn](int count) {
        if (AlienItemLogic* t = self.get()) (t->*fn)(count);
    };
}

// ---- drawing ---------------------------------------------------------------------------------

void AlienItemLogic::ShowPanel(int panel) {
    // Sets all four on each call, so the previous panel is hidden without having to know which one
    // it was.
    for (int k = 0; k < 4; ++k) Show(alienItemStateObj[static_cast<std::size_t>(k)], k == panel);
}

void AlienItemLogic::SetPanelPicture(int panel, int picture) {
    if (Entity* img = alienItemImageObj[static_cast<std::size_t>(panel)].get())
        if (auto* t = img->GetComponent<AlienItemSetActualType>()) t->UpdateAlienItemType(alienIndex, picture);
}

// Redraws the tile from the saved state and changes nothing in the save. _prevState matters in the
// ready case alone: the step from kNeedUnlock plays the unlock animation, anything else shows the
// ready tile at rest.
void AlienItemLogic::AlienItemUpdateState(int _prevState) {
    curState = SavedState(alienIndex);
    SetAnimatorOn(entity(), false);
    auto skillPicture = [this](bool on) {
        Show(alienSkillObj, on);
        if (on)
            if (Entity* s = alienSkillObj.get())
                if (auto* img = s->GetComponent<engine::Image>())
                    img->sprite = AlienItemSetActualType::Sprite(alienIndex, AlienItemSetActualType::kSkill);
    };
    switch (curState) {
        case kOpen: break;
        case kNeedUnlock:
            skillPicture(false);
            ShowPanel(kPanelLock);
            SetPanelPicture(kPanelLock, AlienItemSetActualType::kSilhouette);
            SetNeedLevelUnlock();
            break;
        case kNeedUpdate:
            skillPicture(false);
            ShowPanel(kPanelUpdate);
            SetPanelPicture(kPanelUpdate, AlienItemSetActualType::kSilhouette);
            break;
        case kReadyToUse:
            skillPicture(true);
            ShowPanel(kPanelReady);
            Show(alienItemCheckObj, isActivate);
            // Tick and count badge share one spot on the panel, so one or the other is shown,
            // depending on whether the alien is chosen.
            Show(alienItemCountObj, !isActivate);
            SetPanelPicture(kPanelReady, isActivate ? AlienItemSetActualType::kUp : AlienItemSetActualType::kOpen);
            if (!isActivate) UpdateAlienCount();
            if (_prevState == kNeedUnlock) {
                StartRoutine("CoroutineUnlock", CoroutineUnlock());
                SetShine(alienItemActiveImgObj, false);
            } else {
                SetAnimatorOn(entity(), false);
                Show(alienItemOpenPtc, false);
            }
            break;
        case kCharging:
            skillPicture(true);
            ShowPanel(kPanelCharging);
            SetPanelPicture(kPanelCharging, AlienItemSetActualType::kOpen);
            if (Entity* f = alienItemFillImgObj.get())
                if (auto* img = f->GetComponent<engine::Image>())
                    img->sprite = AlienItemSetActualType::Sprite(alienIndex, AlienItemSetActualType::kFill);
            break;
        default: break;
    }
}

engine::Routine AlienItemLogic::CoroutineUnlock() {
    co_await engine::WaitSeconds(kUnlockDelay);
    // The redraw that started this routine left the animator off, so it has to be enabled here for
    // the clip to play.
    SetAnimatorOn(entity(), true);
    if (auto* a = entity().GetComponent<engine::Animator>()) a->Play(kUnlockAnim);
    AudioManager::PlaySound(SoundIds::kUnlockAlienItemSound);
}

void AlienItemLogic::AlienItemSetState(int state) {
    // Read before the new value is written: AlienItemUpdateState needs the old state to recognise
    // an unlock, and after the write it would be lost.
    const int prev = SavedState(alienIndex);
    SaveJson::ObjectAt(UserDataManager::GetAlienShopUserData(), static_cast<std::size_t>(alienIndex))["state"] = state;
    AlienItemUpdateState(prev);
}

void AlienItemLogic::SetNeedLevelUnlock() {
    Entity* lbl = alienItemLockLblObj.get();
    if (!lbl) return;
    auto* loc = lbl->GetComponent<SetLocalizationText>();
    if (!loc) loc = &lbl->AddComponent<SetLocalizationText>();
    loc->SetNewLocalizationText({kNeedLevelKey, std::to_string(LevelUnlock())});
}

void AlienItemLogic::UpdateAlienCount() {
    if (Entity* c = alienCountObj.get())
        if (auto* t = c->GetComponent<engine::Text>())
            t->text = std::to_string(UserDataManager::GetAlienItemAmount(alienIndex));
}

// ---- refresh ---------------------------------------------------------------------------------

void AlienItemLogic::UpdateAlienItemState() {
    // Reset at the start because CheckNeedOpenedAlienItem sets it only for a tile that was locked;
    // a value left from an earlier refresh would make CheckNeedToChargeAlienItem return too soon.
    startOpened = false;
    AlienItemUpdateState(-1);
    const LevelStartDialog* dlg = Dialog();
    // Without a dialog the level counts as 0, so an alien with a higher unlock level stays locked.
    CheckNeedOpenedAlienItem(dlg ? dlg->LevelPassthroughIndex : 0);
    // Has to come before the charge check, which reads the timer's isActive and may start or stop
    // it.
    AlienItemInitRealTimeTimer(Handler(&AlienItemLogic::AlienItemRealTimerOnFinishHandler));
    CheckNeedToChargeAlienItem();
}

void AlienItemLogic::UpdateAlienItemStateForInfoTile() {
    // Unlike the level-start refresh, this one does not test for an unlock. It connects a
    // different finish handler, the one that closes the buy dialog, and makes the charging panel's
    // button dead, so a tap on this tile while it charges does not ask for the buy dialog again.
    AlienItemUpdateState(-1);
    AlienItemInitRealTimeTimer(Handler(&AlienItemLogic::AlienItemInfoTileRealTimerOnFinishHandler));
    Show(alienItemAddObj, false);
    SetAnimatorOn(entity(), false);
    if (Entity* p = alienItemStateObj[kPanelCharging].get())
        if (auto* b = p->GetComponent<engine::Button>()) b->interactable = false;
    Show(alienSkillObj, true);
    CheckNeedToChargeAlienItem();
}

void AlienItemLogic::AlienItemInitRealTimeTimer(std::function<void(int)> callback) {
    RealTimeTimer* timer = Timer();
    if (!timer) return;
    timer->RealTimeTimerInit(TimerName(), RecoveryTime(), std::move(callback));
    timer->AttachProgressbarObject(alienItemFillImgObj.get());
}

void AlienItemLogic::CheckNeedOpenedAlienItem(int levelPassthroughIndex) {
    if (curState == kReadyToUse) {
        OfferBrokenOffAlienChain();
        return;
    }
    if (curState != kNeedUnlock) return;
    // Set even when the level is not reached yet, so that stock lying in the save cannot make
    // CheckNeedToChargeAlienItem turn a locked alien ready.
    startOpened = true;
    if (levelPassthroughIndex < LevelUnlock()) return;
    // Stock first, state second: setting the state redraws the ready panel at once, and its badge
    // reads the stored amount. In the other order a fresh alien given 3 items would show its old
    // count.
    UserDataManager::AddAlienItemUserData(alienIndex, InitAmount(), "Init");
    AlienItemSetState(kReadyToUse);
    const std::string& stage = AlienStage(alienIndex);
    if (stage.empty()) return;
    const int number = TutorialStageTable::Number(stage);
    // By now stock and state are set, so a finished stage or an empty start hook decides only
    // whether the tutorial runs, not whether the alien is unlocked.
    if (UserDataManager::IsTutorialStageComplete(number)) return;
    if (const auto& start = CoreHooks::Get().startTutorialStage) start(number, true);
}

void AlienItemLogic::OfferBrokenOffAlienChain() {
    // A chain cut short after the unlock was saved (the app closed mid-chain) would never come
    // back, and the alien would stay out of the reward days and the level-start hint: it is
    // offered again on the map while none runs, so no second hand shows beside a running one.
    const std::string& stage = AlienStage(alienIndex);
    if (stage.empty() || TutorialFlags::isTutorialActive) return;
    if (!Utils::GetScreenObjWithTag(ScreenNames::kSelectorScreenTag)) return;
    const int number = TutorialStageTable::Number(stage);
    if (UserDataManager::IsTutorialStageComplete(number)) return;
    if (const auto& start = CoreHooks::Get().startTutorialStage) start(number, true);
}

// Brings state, stock and timer into agreement. Stock above zero normally means ready with the
// timer stopped; no stock turns a ready alien to charging. A locked alien without stock matches
// neither branch and stays locked.
void AlienItemLogic::CheckNeedToChargeAlienItem() {
    RealTimeTimer* timer = Timer();
    if (UserDataManager::GetAlienItemAmount(alienIndex) > 0) {
        // A tile unlocked in this refresh already shows its stock and its unlock.
        if (startOpened) return;
        if (curState != kReadyToUse) AlienItemSetState(kReadyToUse);
        if (timer && timer->isActive) timer->StopTimer();
        return;
    }
    if (curState == kReadyToUse) {
        AlienItemSetState(kCharging);
        // Starts a whole recovery period, for example 1800 s when the balance value is unusable.
        if (timer) timer->StartTimer(RecoveryTime());
    } else if (curState == kCharging && timer && !timer->isActive) {
        // Charging with no timer (its entry was lost): it would never charge; start one.
        engine::Log::Warning("AlienItemLogic: " + AlienName() + " was charging without its timer; timer started");
        timer->StartTimer(RecoveryTime());
    }
}

// ---- spending and charging -------------------------------------------------------------------

void AlienItemLogic::SpentAlienItem() {
    // Unticked first, since the redraw below would otherwise keep the tick in place of the count.
    isActivate = false;
    UserDataManager::SpentAlienItemUserData(alienIndex, "LvlStart", 1);
    const LevelStartDialog* dlg = Dialog();
    LevelHooks::Get().dailyQuestCompleteGoal(DailyQuestManagerEnums::TaskType::SpentAlien, 1,
                                             dlg ? dlg->LevelPassthroughIndex : 0);
    // Tested after the spending: with the last item gone 0 are left and charging begins, while 3
    // items become 2 and the tile is simply redrawn with the new count.
    if (UserDataManager::GetAlienItemAmount(alienIndex) <= 0) {
        AlienItemSetState(kCharging);
        if (RealTimeTimer* timer = Timer()) timer->StartTimer(RecoveryTime());
    } else {
        AlienItemUpdateState(-1);
    }
    UserDataManager::SetNewSkinIndex(alienIndex);
}

bool AlienItemLogic::CreditChargeOnce() {
    // The level-start tile and the buy dialog's tile of one alien run on one saved timer and
    // may both see it end; the saved state says whether this charge was credited yet.
    if (SavedState(alienIndex) != kCharging) return false;
    // Leaves the state at charging, so each finish handler must set kReadyToUse right after the
    // credit; otherwise the second tile would credit the same charge again.
    UserDataManager::AddAlienItemUserData(alienIndex, 1, "Collect");
    return true;
}

void AlienItemLogic::AlienItemRealTimerOnFinishHandler(int /*count*/) {
    // One charge gives one item, however many periods the game was away for.
    const bool credited = CreditChargeOnce();
    // Has to follow the credit: with the state already at ready, CreditChargeOnce would refuse and
    // the charge would be lost. It also runs without a credit, so this tile catches up when the
    // other one was first.
    AlienItemSetState(kReadyToUse);
    if (RealTimeTimer* timer = Timer()) timer->StopTimer();
    if (!credited) return;
    CreateAddAlienAnimObj();
    AudioManager::PlaySound(SoundIds::kStartSpentSound);
}

// The same credit, state and timer steps as for the level-start tile, but without animation or
// sound; the buy dialog is closed once they are done.
void AlienItemLogic::AlienItemInfoTileRealTimerOnFinishHandler(int /*count*/) {
    CreditChargeOnce();
    AlienItemSetState(kReadyToUse);
    if (RealTimeTimer* timer = Timer()) timer->StopTimer();
    if (links.closeBuyAlienDialog) links.closeBuyAlienDialog();
}

void AlienItemLogic::CreateAddAlienAnimObj() {
    Entity* fx = engine::Templates::Spawn(AddAlienAnimPref, &entity());
    if (!fx) return;
    if (auto* a = fx->GetComponent<AddFreeAlienAnimLogic>()) a->SetActualPlayerType(alienIndex);
    fx->transform().scale = {1, 1, 1};
    fx->transform().localPosition = {0, 0, 0};
    Entity::Destroy(fx, kAddAnimLife);
}

// ---- taps ------------------------------------------------------------------------------------

void AlienItemLogic::AlienItemChangeActiveStateClickHandler() {
    if (isActivate) {
        isActivate = false;
    } else {
        // Other ticks are cleared before this one is set; a clearing that reaches this tile as
        // well would otherwise wipe out the new choice.
        if (LevelStartDialog* dlg = Dialog()) dlg->ClearCheckAllAlienItems();
        AudioManager::PlaySound(SoundIds::kCheckAlienItemSound);
        isActivate = true;
    }
    AlienItemUpdateState(-1);
    CheckAndShowAdvisor();
}

void AlienItemLogic::AlienItemShowBuyItemDialogHandler() {
    // curState is the state last drawn, so the check fits the panel that was tapped. A ready alien
    // does not get the buy dialog.
    if (curState != kCharging && curState != kNeedUnlock) return;
    if (!links.openBuyAlienDialog) {
        engine::Log::Info("AlienItemLogic: no buy-alien dialog on this screen for " + AlienName());
        return;
    }
    // The level-start dialog passed here is the one set explicitly, or null; unlike in Dialog, the
    // parents are not searched.
    links.openBuyAlienDialog(alienIndex, *this, LevelStartDialogObj.get());
}

void AlienItemLogic::AlienItemShowInfoDialogClickHandler() {
    Entity* screen = Utils::GetCurrentScreenObj();
    if (!screen || !links.openUnlockInfo) return;
    const std::string& tag = screen->tag();
    if (tag == ScreenNames::kSelectorScreenTag || tag == ScreenNames::kGameScreenTag)
        links.openUnlockInfo(tag, LevelUnlock());
}

// Works like AlienItemShowInfoDialogClickHandler, on the same two screens, but passes no unlock
// level.
void AlienItemLogic::AlienItemUnlockToUpdateShowInfoDialogClickHandler() {
    Entity* screen = Utils::GetCurrentScreenObj();
    if (!screen || !links.openUnlockToUpdateInfo) return;
    const std::string& tag = screen->tag();
    if (tag == ScreenNames::kSelectorScreenTag || tag == ScreenNames::kGameScreenTag) links.openUnlockToUpdateInfo(tag);
}

void AlienItemLogic::CheckAndShowAdvisor() {
    LevelStartDialog* dlg = Dialog();
    if (!dlg) return;
    // Runs on unticking too, so advice for the former choice does not stay; new advice is
    // considered only when this alien is chosen.
    dlg->CancelAllAdviser();
    if (isActivate) dlg->CheckNeedShowAdviser(dlg->LevelPassthroughIndex);
}
