/*
 * Drives the energy display and the recovery behind it. EnergyPanelInitUpdate picks the normal or
 * the unlimited display and sets up the matching timer, whose callback later changes the save and
 * brings the display up to date. Spending, recovery and flights all meet in the saved count, while
 * flyObjectAmount and queuedFlyAmount hold back units whose icons have not launched. The plate has
 * two ways to move: StartEnergyTimerIfNeed sets slide flags that PhysicsStep acts on, and
 * InstantUpdatePositionEnergyTimerPanel places it at once. Create wires up the timers, so it comes
 * before EnergyPanelInitUpdate.
 */
#include "core/hud/EnergyPanelLogic.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/hud/HudNames.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/hud/TimerPlate.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/save/SaveJson.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/GameClock.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

// Goes together with the default fillIndex of 0.2: five units fill the gauge exactly.
constexpr int kGaugeParts = 5;
constexpr float kSpentMarkerOffsetX = 15.f;

void SetShown(const engine::Ref<engine::Entity>& obj, bool shown) {
    if (auto* o = obj.get()) o->SetActive(shown);
}

// The marker swells to 1.5 within 0.3 s, stays opaque until 0.6 s and has faded out at 1.2 s.
// CoroutineAnimateSpentEnergy waits 1.5 s before hiding it, so a longer clip needs a longer wait
// there.
engine::AnimationClip SpentEnergyClip() {
    engine::AnimationClip clip(HudNames::kSpentEnergyAnim, 1.2f);
    clip.Curve("", engine::AnimationClip::kScale, {{0.f, 1.f}, {0.3f, 1.5f}, {1.2f, 1.2f}});
    clip.Curve("", engine::AnimationClip::kAlpha, {{0.f, 1.f}, {0.6f, 1.f}, {1.2f, 0.f}});
    return clip;
}

} // namespace

// ---- builder ---------------------------------------------------------------------------------

namespace {

constexpr float kEnergyBarWidth = 146.f;
constexpr float kEnergyBarX = 0.f;

} // namespace

EnergyPanelLogic& EnergyPanelLogic::Create(engine::Entity& parent, engine::Entity* effectLayer) {
    engine::BuildScope scope;
    auto& root = engine::Entity::Create(HudNames::kEnergyPanelTemplate, &parent);
    root.transform().sizeOffset = {340, 110};
    auto& panel = root.AddComponent<EnergyPanelLogic>();
    panel.EffectOverSceneObj = effectLayer ? effectLayer : &parent;

    // The plate hangs below the panel and hides behind it when closed, so it comes first.
    auto& plate = TimerPlate::Create(root, {"EnergyTimer",
                                            {170, 44},
                                            -50.f,
                                            30.f,
                                            panel.timePanelStartPosY,
                                            panel.timePanelFinishPosY,
                                            engine::Color::FromHex(0x1c2a6e)});
    panel.EnergyTimerObj = &plate.entity();
    auto& timerLbl = UiFactory::Label(plate.entity(), "EnergyRealTimeTimer", "", 30, {160, 40});
    panel.EnergyRealTimeTimerObj = &timerLbl.entity();
    panel.energyRealTimeTimer = &timerLbl.entity().AddComponent<RealTimeTimer>();

    UiFactory::Picture(root, "EnergyPanelBack", "panel_hud", {340, 100}, {}, engine::Color::FromHex(0x22307a));

    // Holds whatever belongs to the normal display alone, the spent marker included, so
    // InitUnlimMode can hide it all with one call.
    auto& parts = engine::Entity::Create("EnegryPartsCnt", &root);
    panel.EnergyPartsCntObj = &parts;
    // Icon, bar and the "+N" of extra energy side by side, clear of the "+" button that the
    // screens put on the panel's right edge.
    UiFactory::Picture(parts, "EnergyPartsBack", "", {kEnergyBarWidth, 36}, {kEnergyBarX, 0},
                       engine::Color::FromHex(0x0d1333));
    auto& fuel = UiFactory::Picture(parts, "EnergyPartsFuel", "", {kEnergyBarWidth, 36}, {kEnergyBarX, 0},
                                    engine::Color::FromHex(0x2f7dff));
    fuel.filled = true;
    fuel.fillMethod = engine::Image::FillMethod::Horizontal;
    panel.EnergyPartsFuelObj = &fuel;
    for (int i = 0; i < kGaugeParts; ++i) {
        // Separators sit on the right edge of their part, 29.2 apart: the first at -73 + 29.2 =
        // -43.8, the fifth at 73, the end of the bar. AnimateSpentEnergy's routine uses these
        // positions to place its marker.
        auto& sep = UiFactory::Picture(
            parts, "PartSeparate" + std::to_string(i), "", {4, 36},
            {kEnergyBarX - kEnergyBarWidth / 2 + kEnergyBarWidth / kGaugeParts * static_cast<float>(i + 1), 0},
            engine::Color::FromHex(0x0d1333));
        panel.partSeparateObj.push_back(&sep.entity());
    }

    auto& unlim = engine::Entity::Create("UnlimEnergyCnt", &root);
    panel.UnlimEnergyCntObj = &unlim;
    UiFactory::Label(unlim, "UnlimEnergyLbl", "\xe2\x88\x9e", 56, {80, 80}, {-10, 0});
    auto& unlimTimerLbl = UiFactory::Label(unlim, "UnlimEnergyRealTimeTimer", "", 30, {150, 40}, {80, 0});
    panel.UnlimEnergyRealTimeTimerObj = &unlimTimerLbl.entity();
    panel.energyUnlimRealTimeTimer = &unlimTimerLbl.entity().AddComponent<RealTimeTimer>();
    unlim.SetActive(false);

    // A child of the root and not of either container, so the icon and the count on it stay
    // visible in both displays.
    auto& icon = UiFactory::Picture(root, "EnergyIcon", HudNames::kEnergyIcon, {90, 90}, {-120, 0});
    panel.EnergyIconObj = &icon.entity();
    auto& count = UiFactory::Label(icon.entity(), "EnergyContLbl", "0", 40, {90, 60});
    count.bold = true;
    panel.EnergyContLbl = &count;
    auto& extra =
        UiFactory::Label(root, "ExtraEnergyCountLbl", "", 28, {40, 40}, {93, 0}, engine::Color::FromHex(0xffe14a));
    extra.bold = true;
    panel.ExtraEnergyCountLbl = &extra;
    extra.entity().SetActive(false);

    // Shares its parent with the separators and gets no offset of its own, which lets a
    // separator's local position be used for the marker inside it.
    auto& spent = engine::Entity::Create("SpentEnergy", &parts);
    panel.SpentEnergyObj = &spent;
    auto& spentCnt = UiFactory::Picture(spent, "SpentEnergyCnt", HudNames::kEnergyIcon, {50, 50});
    panel.SpentEnergyCnt = &spentCnt.entity();
    auto& anim = spentCnt.entity().AddComponent<engine::Animator>();
    anim.AddClip(SpentEnergyClip());
    panel.SpentEnergyAnim = &anim;
    spent.SetActive(false);
    return panel;
}

// ---- counts ----------------------------------------------------------------------------------

int EnergyPanelLogic::EnergyCount() { return SaveJson::Int32(UserDataManager::GetEnergyCount()); }
int EnergyPanelLogic::EnergyMaxCount() {
    return SaveJson::Int32(UserDataManager::GetEnergyUserData()["energyMaxCount"]);
}

// The number is shown as given, but the gauge is clamped: with fillIndex 0.2, 3 units fill 0.6,
// while 7 units would give 1.4 and stay at 1. shownCount_ is recorded even when the label is gone.
void EnergyPanelLogic::UpdateEnergyPanelParts(int energyAmount) {
    shownCount_ = energyAmount;
    if (auto* lbl = EnergyContLbl.get()) lbl->text = std::to_string(energyAmount);
    if (auto* fuel = EnergyPartsFuelObj.get())
        fuel->fillAmount = std::clamp(fillIndex * static_cast<float>(energyAmount), 0.f, 1.f);
}

// Ignores both offsets, so during a flight it would reveal units that are still held back;
// ShowCountNow chooses between this and the silent update.
void EnergyPanelLogic::InstantUpdateEnergyCount() {
    const int count = EnergyCount();
    const int max = EnergyMaxCount();
    UpdateEnergyPanelParts(count);
    if (auto* extra = ExtraEnergyCountLbl.get()) {
        // With 7 units and a maximum of 5 the label reads "+2"; at exactly 5 it is hidden.
        if (count > max) {
            extra->text = "+" + std::to_string(count - max);
            extra->entity().SetActive(true);
        } else {
            extra->entity().SetActive(false);
        }
    }
    auto* timerObj = EnergyRealTimeTimerObj.get();
    // Applies only while the timer label is visible in the tree, so an inactive panel keeps its
    // timer running here; EnergyPanelInitUpdate makes up for that with its own check.
    if (count >= max && timerObj && timerObj->isActiveInTree()) {
        if (auto* t = energyRealTimeTimer.get()) t->StopTimer();
        InstantUpdatePositionEnergyTimerPanel();
    }
}

void EnergyPanelLogic::SilentUpdateEnergyPanel() {
    // With 8 units saved and 3 still to launch, flyObjectAmount is -3 and the label shows 5.
    UpdateEnergyPanelParts(EnergyCount() + flyObjectAmount + queuedFlyAmount);
}

void EnergyPanelLogic::ShowCountNow() {
    // While icons are due to fly the label keeps its offset; otherwise the saved count.
    if (flyObjectAmount + queuedFlyAmount != 0) SilentUpdateEnergyPanel();
    else InstantUpdateEnergyCount();
}

// From a save of 2, a count of 3 gives an offset of -3 and a save of 5, so the label stays at 2.
// The offset is assigned, not added, so an earlier flyObjectAmount is dropped.
void EnergyPanelLogic::SilentInitEnergyPanel(int count) {
    flyObjectAmount = -count;
    UserDataManager::ChangeEnergyAmount(count);
    SilentUpdateEnergyPanel();
}

// ---- set-up and recovery ---------------------------------------------------------------------

void EnergyPanelLogic::EnergyPanelInitUpdate() {
    recoveryTime = BalanceManager::GetEnergyRecoveryTime();
    if (UserDataManager::IsUnlimEnergyModeActivate()) {
        InitUnlimMode();
        return;
    }
    SetShown(EnergyPartsCntObj, true);
    SetShown(EnergyTimerObj, true);
    SetShown(UnlimEnergyCntObj, false);
    auto* timer = energyRealTimeTimer.get();
    if (!timer) {
        engine::Log::Warning("EnergyPanelLogic: no recovery timer on '" + entity().name() + "'");
        InstantUpdateEnergyCount();
        return;
    }
    // The timer keeps the callback, so it captures a Ref and checks it on each call instead of
    // holding a raw pointer to a panel that may be gone.
    engine::Ref<EnergyPanelLogic> self(this);
    timer->RealTimeTimerInit(HudNames::kEnergyTimer, recoveryTime, [self](int n) {
        if (auto* p = self.get()) p->EnergyRealTimerCallbackHandler(n);
    });
    // Follows the timer's set-up, because units its callback adds during that step change the
    // saved count.
    InstantUpdateEnergyCount();
    // Needed besides the check in InstantUpdateEnergyCount, which does nothing while the timer
    // label is not visible in the tree.
    if (timer->isActive && EnergyCount() >= EnergyMaxCount()) timer->StopTimer();
    if (!timer->isActive) StartEnergyTimerIfNeed();
    // Has to come last: StartEnergyTimerIfNeed may just have begun a slide, and this cancels it
    // and puts the plate straight into its end position.
    InstantUpdatePositionEnergyTimerPanel();
}

void EnergyPanelLogic::InitUnlimMode() {
    SetShown(EnergyPartsCntObj, false);
    SetShown(EnergyTimerObj, false);
    SetShown(UnlimEnergyCntObj, true);
    auto* timer = energyUnlimRealTimeTimer.get();
    if (!timer) {
        engine::Log::Warning("EnergyPanelLogic: no unlimited-energy timer on '" + entity().name() + "'");
        return;
    }
    // The save names the pack that started the spell, and that pack's balance entry gives the
    // length. A missing length is logged and set-up goes on with 0.
    const std::string packId = SaveJson::Str(
        SaveJson::Get(SaveJson::Get(UserDataManager::GetEnergyUserData(), "unlimEnergy"), "unlimEnergyType"));
    const float actionTime =
        static_cast<float>(SaveJson::Num(SaveJson::Get(BalanceManager::GetPackItemBalance(packId), "actionTime")));
    if (actionTime <= 0)
        engine::Log::Warning("EnergyPanelLogic: pack '" + packId + "' has no \"actionTime\"; the spell ends at once");
    engine::Ref<EnergyPanelLogic> self(this);
    timer->RealTimeTimerInit(HudNames::kEnergyUnlimTimer, actionTime, [self](int n) {
        if (auto* p = self.get()) p->EnergyUnlimRealTimerCallbackHandler(n);
    });
    // The catch-up may have ended the spell and set the normal display up already; starting
    // the timer then would bring a finished spell back.
    if (!UserDataManager::IsUnlimEnergyModeActivate()) return;
    // A timer that is already active is left alone; starting it again would set it back to the
    // whole actionTime.
    if (!timer->isActive) timer->StartTimer(actionTime);
}

// The save must already mark the unlimited mode as active and name its pack, since InitUnlimMode
// reads both and returns without starting the timer when the mode is off. If the save already has
// data for this timer, the existing timer is initialised again instead.
void EnergyPanelLogic::StartUnlimEnergyMode() {
    if (UserDataManager::RealTimerGetUserData(HudNames::kEnergyUnlimTimer)) {
        if (auto* t = energyUnlimRealTimeTimer.get()) t->RealTimeTimerReInit();
        return;
    }
    InitUnlimMode();
}

void EnergyPanelLogic::EnergyUnlimRealTimerCallbackHandler(int /*energyCount*/) {
    // The flag must be cleared before EnergyPanelInitUpdate, which would otherwise go back into
    // InitUnlimMode instead of restoring the normal display.
    UserDataManager::SetActiveUnlimEnergyUserData(false, "");
    if (auto* t = energyUnlimRealTimeTimer.get()) t->StopTimer();
    EnergyPanelInitUpdate();
}

void EnergyPanelLogic::StartEnergyTimerIfNeed() {
    if (UserDataManager::IsUnlimEnergyModeActivate()) return;
    auto* timer = energyRealTimeTimer.get();
    if (EnergyCount() < EnergyMaxCount()) {
        // A running timer is not restarted, so spending another unit does not throw away the
        // recovery time already waited.
        if (timer && !timer->isActive) timer->StartTimer(recoveryTime + 1.f);
        if (!isTimerPanelOpen) SlideIn();
    } else {
        if (timer) timer->StopTimer();
        if (isTimerPanelOpen) SlideOut();
    }
}

// Takes the timer's state as the truth: running puts the plate at timePanelStartPosY (6 by
// default) and marks it open, stopped puts it at timePanelFinishPosY (50) and marks it closed.
// Both slide flags are cleared so that PhysicsStep does not move the plate away again.
void EnergyPanelLogic::InstantUpdatePositionEnergyTimerPanel() {
    auto* timer = energyRealTimeTimer.get();
    const bool running = timer && timer->isActive;
    showingTimePanel = closingTimePanel = false;
    isTimerPanelOpen = running;
    if (auto* plate = EnergyTimerObj.get())
        plate->transform().localPosition.y = running ? timePanelStartPosY : timePanelFinishPosY;
}

// Clears the opposite flag first, so a slide out in progress is turned round. The plate itself
// moves in PhysicsStep.
void EnergyPanelLogic::SlideIn() {
    closingTimePanel = false;
    showingTimePanel = true;
}

void EnergyPanelLogic::SlideOut() {
    showingTimePanel = false;
    closingTimePanel = true;
}

void EnergyPanelLogic::PhysicsStep() {
    auto* plate = EnergyTimerObj.get();
    if (!plate) return;
    // isTimerPanelOpen changes when an end is reached, not when a slide begins, so it still holds
    // the old state while the plate is moving.
    switch (TimerPlate::Slide(*plate, showingTimePanel, closingTimePanel, timePanelStartPosY, timePanelFinishPosY,
                              multiplyShowSpeed, multiplyHideSpeed, engine::GameClock::fixedStep)) {
        case TimerPlate::Step::Opened: isTimerPanelOpen = true; break;
        case TimerPlate::Step::Closed: isTimerPanelOpen = false; break;
        default: break;
    }
}

// The check uses the saved count, so units still due to fly can be spent. A refusal leaves save,
// label and timer untouched. After a successful spend the timer is checked last, because it
// compares the new count with the maximum.
bool EnergyPanelLogic::RemoveEnergyCost(int cost) {
    if (EnergyCount() < cost) return false;
    UserDataManager::ChangeEnergyAmount(-cost);
    ShowCountNow();
    StartEnergyTimerIfNeed();
    return true;
}

void EnergyPanelLogic::EnergyRealTimerCallbackHandler(int energyCount) {
    // Recovery stops at the maximum: 4 regained units on a save of 3 out of 5 add 2. A save
    // already above the maximum gives a negative number, and nothing is added or taken.
    const int add = std::min(energyCount, EnergyMaxCount() - EnergyCount());
    if (add > 0) AddEnergyItemByTimer(add);
    // Also runs when nothing was added, so the timer is stopped at the maximum or started for the
    // next unit below it.
    StartEnergyTimerIfNeed();
}

void EnergyPanelLogic::AddEnergyItemByTimer(int count) {
    UserDataManager::ChangeEnergyAmount(count);
    if (auto& event = CoreHooks::Get().itemAcquiredEvent)
        event(HudNames::kEnergyCurrency, static_cast<float>(count), HudNames::kCollectType, HudNames::kEnergyItemId, 0);
    // Keeps any flight offset, so a unit regained in mid-flight shows up without revealing those
    // whose icons have not launched.
    ShowCountNow();
    StartEnergyTimerIfNeed();
}

// ---- animations ------------------------------------------------------------------------------

void EnergyPanelLogic::AnimateSpentEnergy() {
    const int n = EnergyCount();
    UpdateEnergyPanelParts(n < kGaugeParts ? n + 1 : n);
    StartRoutine("CoroutineAnimateSpentEnergy", CoroutineAnimateSpentEnergy(n));
}

engine::Routine EnergyPanelLogic::CoroutineAnimateSpentEnergy(int n) {
    co_await engine::WaitSeconds(0.5f);
    SetShown(SpentEnergyObj, true);
    if (!partSeparateObj.empty()) {
        // The index is held between 0 and 4 and within the list. With 3 units left it picks the
        // fourth separator at 43.8, and the offset puts the marker at 58.8.
        const std::size_t i =
            std::min<std::size_t>(static_cast<std::size_t>(std::min(std::max(n, 0), 4)), partSeparateObj.size() - 1);
        auto* sep = partSeparateObj[i].get();
        if (auto* cnt = SpentEnergyCnt.get(); sep && cnt)
            cnt->transform().localPosition = sep->transform().localPosition + engine::Vec3{kSpentMarkerOffsetX, 0, 0};
    }
    if (auto* anim = SpentEnergyAnim.get()) anim->Play(HudNames::kSpentEnergyAnim);
    // Uses the count taken when the animation was requested, not a fresh one from the save.
    UpdateEnergyPanelParts(n);
    co_await engine::WaitSeconds(1.5f);
    SetShown(SpentEnergyObj, false);
}

void EnergyPanelLogic::AnimateChangeEnergy(int changeEnergyCount, float delayFlyEnergy, engine::Entity* secondObj,
                                           Callback callback, CycleCallback cycleCallback, int order) {
    // The callbacks are moved into the request, so they must not be used here after this call.
    if (!flights_.Add(
            {changeEnergyCount, delayFlyEnergy, secondObj, std::move(callback), std::move(cycleCallback), order})) {
        // Queued behind the running flight: its units are saved already, so hold them back
        // on the label until their own icons launch.
        SilentUpdateEnergyPanel();
        return;
    }
    StartRoutine("CoroutineAnimateChangeEnergy", CoroutineAnimateChangeEnergy());
}

void EnergyPanelLogic::LaunchIcon(const FlyRequest& r) {
    MoveItemManager::Current().LaunchPanelIcon(HudNames::kEnergyIcon, EnergyIconObj.get(), r.secondObj.get(),
                                               EffectOverSceneObj.get(), r.change, r.order);
}

engine::Routine EnergyPanelLogic::CoroutineAnimateChangeEnergy() {
    while (!flights_.Empty()) {
        const FlyRequest r = flights_.Next();

        // The offset holds from the request on, so a refresh during the first wait still
        // shows the old count.
        flyObjectAmount = -r.change;
        co_await engine::WaitSeconds(r.delay);
        const int sign = r.change < 0 ? -1 : 1;
        const int amount = std::abs(r.change);
        // Up to 10 units fly one by one, larger changes in pairs. For +11 that makes 6 icons, and
        // the offset runs -11, -9, -7, -5, -3, -1, 0, the last icon standing for a single unit.
        const int batch = amount <= 10 ? 1 : 2;
        const int icons = (amount + batch - 1) / batch;
        for (int i = 0; i < icons; ++i) {
            LaunchIcon(r);
            if (i < icons - 1) {
                flyObjectAmount += batch * sign;
                SilentUpdateEnergyPanel();
            } else {
                flyObjectAmount = 0;
                // The full update is needed at the end of a flight because the silent one touches
                // neither the "+N" label nor the timer.
                InstantUpdateEnergyCount();
                StartEnergyTimerIfNeed();
                // The full update has just shown the whole saved count, so the share of waiting
                // requests is held back again.
                if (queuedFlyAmount != 0) SilentUpdateEnergyPanel();
            }
            // Receives the offset that is left, which is 0 for the last icon.
            if (r.cycleCallback) r.cycleCallback(flyObjectAmount);
            co_await engine::WaitSeconds(r.delay);
        }
        // Comes one delay after the last launch, because the loop also waits after its final icon.
        // On false the routine leaves without touching the panel.
        if (!flights_.Finish()) co_return;
    }
    isAnimateChangeActivate = false;
}

void EnergyPanelLogic::OnDeactivate() {
    // Done before the early return, since the marker can be showing with no flight under way and
    // its own routine would not be there to hide it.
    SetShown(SpentEnergyObj, false);
    if (flights_.Empty()) return;
    // The flight's routine ends with the object; settle the label and still answer every
    // caller, since each of them waits for its callback.
    flyObjectAmount = 0;
    // The offset is already 0 here, so a callback that refreshes the label does not subtract the
    // stopped flight's units. The argument tells the queue whether the entity still exists.
    flights_.Abort(!entity().isDestroyed());
}
