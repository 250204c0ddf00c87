/*
 * Draws the player's lives as a row of hearts and runs the timer that restores missing ones. The
 * life count lives in UserDataManager; the panel reads it again on each redraw and compares it
 * with the row's length. Timer ticks add lives, then refresh the state and the hearts. SetState
 * only raises the slide flags, and PhysicsStep moves the plate. InitLivePanel must run after
 * Create, since Create leaves the timer unset and the plate closed.
 */
#include "core/hud/LifePanelLogic.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/hud/HudNames.hpp"
#include "core/hud/LifePartLogic.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/hud/TimerPlate.hpp"
#include "core/data/RealTimeTimer.hpp"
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
constexpr float kSlotSpacing = 84.f;
}

LifePanelLogic& LifePanelLogic::Create(engine::Entity& parent, int slots, engine::Entity* effectLayer) {
    engine::BuildScope scope;
    auto& root = engine::Entity::Create(HudNames::kLifePanelTemplate, &parent);
    // Each slot takes 84 units plus a 20 unit margin: 3 slots give 272, 5 give 440. The lower
    // bound of one slot keeps the width sensible for a zero count.
    const float width = kSlotSpacing * static_cast<float>(std::max(slots, 1)) + 20.f;
    root.transform().sizeOffset = {width, 100};
    auto& panel = root.AddComponent<LifePanelLogic>();
    panel.EffectOverSceneObj = effectLayer ? effectLayer : &parent;

    // The plate hangs below the row and tucks behind it when closed, so it comes first.
    auto& plate = TimerPlate::Create(root, {"LifeTimer",
                                            {170, 44},
                                            -50.f,
                                            0.f,
                                            panel.timePanelStartPosY,
                                            panel.timePanelFinishPosY,
                                            engine::Color::FromHex(0x6e1c2a)});
    panel.lifeTimerObj = &plate.entity();
    // Closed until the lives are known: a charging state opens it, full lives keep it shut.
    plate.entity().SetActive(false);
    auto& timerLbl = UiFactory::Label(plate.entity(), "LifeRealTimeTimer", "", 30, {160, 40});
    panel.lifeRealTimeTimer = &timerLbl.entity().AddComponent<RealTimeTimer>();

    UiFactory::Picture(root, "LifePanelBack", "panel_hud", {width, 96}, {}, engine::Color::FromHex(0x22307a));
    // Centres the row on the panel: 3 slots start at -84 and end at 84, 5 slots start at -168 and
    // end at 168.
    const float x0 = -kSlotSpacing * static_cast<float>(slots - 1) / 2.f;
    for (int i = 0; i < slots; ++i) {
        auto& slot = engine::Entity::Create("LifePart" + std::to_string(i), &root);
        slot.transform().sizeOffset = {76, 76};
        slot.transform().localPosition = {x0 + kSlotSpacing * static_cast<float>(i), 0, 0};
        auto& part = slot.AddComponent<LifePartLogic>();
        part.lifePartBackImg =
            &UiFactory::Picture(slot, "LifePartBack", "heart_slot", {76, 76}, {}, engine::Color{0.2f, 0.2f, 0.3f, 1.f});
        part.lifePartImg = &UiFactory::Picture(slot, "LifePartImg", HudNames::kHeartIcon, {70, 70});
        auto& extra =
            UiFactory::Label(slot, "LifePartExtraLbl", "", 28, {70, 36}, {26, 28}, engine::Color::FromHex(0xffe14a));
        extra.bold = true;
        extra.entity().SetActive(false);
        part.lifePartExtraLbl = &extra;
        part.lifePartAnimator = &slot.AddComponent<engine::Animator>();
        part.maxActiveLife = slots;
        panel.lifePartsLogic.push_back(&part);
    }
    return panel;
}

// The timer must be set up before CheckNeedLifeState, which may start it.
void LifePanelLogic::InitLivePanel() {
    UpdateLifePartsState();
    InitLifeRealTimeTimer();
    CheckNeedLifeState();
}

void LifePanelLogic::UpdateLifePartsState() {
    const int n = slotCount();
    const int c = UserDataManager::GetActiveLifeCount();
    for (int i = 0; i < n; ++i) {
        auto* part = lifePartsLogic[static_cast<std::size_t>(i)].get();
        if (!part) continue;
        // The limit is set from the real row length before any extra count is worked out from it.
        part->SetLifePartMaxValue(n);
        // Slots fill from the left: with 2 lives in a row of 3 the states are Fill, Fill, Empty.
        part->SetState(i < c ? LifePartLogic::LifePartState::Fill : LifePartLogic::LifePartState::Empty);
    }
    if (n > 0)
        if (auto* last = lifePartsLogic.back().get()) last->CheckExtraLife();
    if (c >= n) {
        // Only a change of state moves the plate; a redraw at the maximum keeps a running slide.
        if (_state != LifePanelState::Max) SetState(LifePanelState::Max);
        if (auto* t = lifeRealTimeTimer.get(); t && t->isActive) t->StopTimer();
    }
}

void LifePanelLogic::InitLifeRealTimeTimer() {
    auto* t = lifeRealTimeTimer.get();
    if (!t) {
        engine::Log::Warning("LifePanelLogic: no recovery timer on '" + entity().name() + "'");
        return;
    }
    // The timer keeps this callback, so it holds a Ref instead of a bare pointer; a tick after the
    // panel is destroyed then does nothing.
    engine::Ref<LifePanelLogic> self(this);
    t->RealTimeTimerInit(HudNames::kLifeTimer, BalanceManager::GetLifeRecoveryTile(), [self](int n) {
        if (auto* p = self.get()) p->LifePanelRealTimerCallbackHandler(n);
    });
}

// May be called again at any moment: a running countdown is not restarted, and a repeated Charge
// leaves the slide flags alone.
void LifePanelLogic::CheckNeedLifeState() {
    auto* t = lifeRealTimeTimer.get();
    if (UserDataManager::GetNeedLifeCountToMax(slotCount()) > 0) {
        SetState(LifePanelState::Charge);
        if (t && !t->isActive) t->StartTimer(BalanceManager::GetLifeRecoveryTile() + 1.f);
    } else {
        if (_state != LifePanelState::Max) SetState(LifePanelState::Max);
        if (t && t->isActive) t->StopTimer();
    }
}

// Chooses between sliding and switching the plate by the state being left. Only Charge to Max
// slides it shut and only Max to Charge slides it open; from Init it is shown or hidden at once. A
// repeated Max takes the hiding branch and would cut a closing slide short, which is why the
// callers test _state first.
void LifePanelLogic::SetState(LifePanelState _newState) {
    _prevState = _state;
    _state = _newState;
    auto* plate = lifeTimerObj.get();
    if (!plate) return;
    if (_newState == LifePanelState::Max) {
        if (_prevState == LifePanelState::Charge) {
            plate->SetActive(true);
            // timePanelStartPosY is the open place. Starting from there makes the close run its
            // full way even if the opening had not finished.
            plate->transform().localPosition.y = timePanelStartPosY;
            openTimer = false;
            // The plate stays active while it closes; PhysicsStep hides it once the slide reports
            // Closed.
            closeTimer = true;
        } else {
            openTimer = closeTimer = false;
            plate->SetActive(false);
        }
    } else if (_newState == LifePanelState::Charge) {
        plate->SetActive(true);
        if (_prevState == LifePanelState::Max) {
            closeTimer = false;
            openTimer = true;
        }
    }
}

void LifePanelLogic::PhysicsStep() {
    auto* plate = lifeTimerObj.get();
    if (!plate) return;
    // Closed, the plate is put away; at full lives it stays so.
    if (TimerPlate::Slide(*plate, openTimer, closeTimer, timePanelStartPosY, timePanelFinishPosY, multiplyShowSpeed,
                          multiplyHideSpeed, engine::GameClock::fixedStep) == TimerPlate::Step::Closed)
        plate->SetActive(false);
}

// Pays out the lives that have recovered, then refreshes state and hearts from the new count. When
// the last missing life arrives, CheckNeedLifeState enters Max and starts the closing slide, and
// the redraw below leaves that slide running.
void LifePanelLogic::LifePanelRealTimerCallbackHandler(int _count) {
    const int need = UserDataManager::GetNeedLifeCountToMax(slotCount());
    if (need <= 0) {
        if (auto* t = lifeRealTimeTimer.get()) t->StopTimer();
    } else {
        // Several lives may be due at once, but recovery never goes above the row: with 4 due and
        // 2 missing, 2 are added.
        const int n = std::min(_count, need);
        UserDataManager::AddActiveLifeCount(n);
        if (auto& event = CoreHooks::Get().itemAcquiredEvent)
            event(HudNames::kLifeCurrency, static_cast<float>(n), HudNames::kCollectType, HudNames::kLifeItemId, 0);
        // Reads the count again, so it must come after AddActiveLifeCount.
        CheckNeedLifeState();
    }
    UpdateLifePartsState();
}

LifePartLogic* LifePanelLogic::GetLastActiveLifeLogic() const {
    const int n = slotCount();
    const int c = UserDataManager::GetActiveLifeCount();
    // With no life there is no filled heart to point at.
    if (n == 0 || c <= 0) return nullptr;
    // Lives above the row still point at its last slot: with 5 slots, 2 lives give index 1 and 7
    // lives give index 4.
    const int index = c < n ? c - 1 : n - 1;
    return lifePartsLogic[static_cast<std::size_t>(index)].get();
}

// Only plays the flight; the saved life count is not touched here.
void LifePanelLogic::AnimateChangeLife(int changeEnergyCount, float delayFlyResource, engine::Entity* firstObj,
                                       engine::Entity* secondObj, Callback callback, ArrivalCallback cycleCallback,
                                       int order) {
    StartRoutine("CoroutineAnimateChangeLife",
                 CoroutineAnimateChangeLife(changeEnergyCount, delayFlyResource, firstObj, secondObj,
                                            std::move(callback), std::move(cycleCallback), order));
}

// The objects are held as Refs because they may be destroyed during the waits. LaunchPanelIcon
// then gets null and skips that heart, while the loop and the final callback still run.
engine::Routine LifePanelLogic::CoroutineAnimateChangeLife(int change, float delay,
                                                           engine::Ref<engine::Entity> firstObj,
                                                           engine::Ref<engine::Entity> secondObj, Callback callback,
                                                           ArrivalCallback cycleCallback, int order) {
    const int icons = std::abs(change);
    for (int i = 0; i < icons; ++i) {
        // Each heart gets the whole change, which is used only for its sign: -3 launches three
        // hearts, all leaving the panel. cycleCallback is copied because later hearts need it too.
        MoveItemManager::Current().LaunchPanelIcon(HudNames::kHeartIcon, firstObj.get(), secondObj.get(),
                                                   EffectOverSceneObj.get(), change, order, cycleCallback);
        // Also waits after the last heart, so the callback comes one delay after the last launch
        // and is not tied to its landing. A change of 0 calls it straight away.
        co_await engine::WaitSeconds(delay);
    }
    if (callback) callback();
}
