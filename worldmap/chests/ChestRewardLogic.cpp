/*
 * Runs a map chest from locked to emptied: its look, its requirement bubble, the tap and the
 * payout. SetState is the central step, which records and saves a state and then calls the
 * matching look method. A tap on a reachable chest with enough stars and keys leads to
 * OpenActiveChest, whose switch to Opened starts one timed routine per reward type. Those routines
 * report to SequenceDone, and FinishOpening then settles the chest in Open and lets the map open
 * its next button. Rewards are credited at the start, so the falling items are display.
 */
#include "worldmap/chests/ChestRewardLogic.hpp"

#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/Log.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"

#include <algorithm>

namespace {

// An empty reference is skipped, and SetActive is called just on a real change, so an object
// already in the wanted state is left alone.
void SetShown(const engine::Ref<engine::Entity>& obj, bool shown) {
    if (auto* o = obj.get(); o && o->isActive() != shown) o->SetActive(shown);
}

void SetAnimatorEnabled(const engine::Ref<engine::Animator>& anim, bool enabled) {
    if (auto* a = anim.get()) a->SetEnabled(enabled);
}

void SetButtonEnabled(const engine::Ref<engine::Button>& btn, bool enabled) {
    if (auto* b = btn.get()) b->interactable = enabled;
}

} // namespace

// Besides the start order, this list decides what can be paid: a reward whose name matches none of
// these seven types gets no sequence.
const std::array<MoveItemManager::DropItemType, 7>& ChestRewardLogic::RewardOrder() {
    using T = MoveItemManager::DropItemType;
    static const std::array<T, 7> order = {T::Coin,       T::Life,           T::Energy,    T::redAlien,
                                           T::greenAlien, T::turquoiseAlien, T::whiteAlien};
    return order;
}

// The link can be empty if the map screen is not found yet, which is why most users of it search
// again.
void ChestRewardLogic::OnCreate() { _link = Utils::GetSelectorScreenObj<SelectorsScreen>().second; }

// The id and rewards are set before SetState, because SetState saves by id and the Opened look
// reads rewardData.
void ChestRewardLogic::InitChestReward(int chestId) {
    _chestId = chestId;
    rewardData = BalanceManager::GetChestRewardData(chestId);
    // The saved state is recorded first, so a chest saved "Open" comes up without particles.
    _state = UserDataManager::GetChestRewardState(chestId);
    SetState(_state);
}

// Handles every change of state. Particles are hidden when the state being left is Open, which
// includes setting Open again on load. Opened is a passing state and is not saved here;
// OpenActiveChest writes Open to the save itself. The save is written just when it differs, and an
// id outside the chest table, such as the initial -1, is shown but not saved.
void ChestRewardLogic::SetState(ChestState newState) {
    if (_state == ChestState::Open) SetShown(ChestOpenPtc, false);
    _state = newState;
    if (newState != ChestState::Opened && _chestId >= 0 && _chestId < WorldTables::kChestCount &&
        UserDataManager::GetChestRewardState(_chestId) != newState)
        UserDataManager::SetChestRewardState(_chestId, newState);
    switch (newState) {
        case ChestState::Lock: SetLockState(); break;
        case ChestState::Close: SetCloseState(); break;
        case ChestState::NeedOpen: SetNeedOpenState(); break;
        case ChestState::Opened: SetOpenedState(); break;
        case ChestState::Open: SetOpenState(); break;
    }
}

// The button stays enabled on a locked chest so that a tap can still show what the chest asks for.
void ChestRewardLogic::SetLockState() {
    SetButtonEnabled(ChestRewardBtn, true);
    SetAnimatorEnabled(ChestRewardAnim, false);
    SetShown(ChestOpenUp, false);
    SetShown(ChestCloseUp, true);
    SetShown(ChestOpenPtc, false);
    SetShown(ChestLockObj, true);
    SetShown(ChestLock1Obj, true);
    SetShown(ChestAllLockObj, true);
}

// Differs from the locked look in three ways: the animator runs, the ChestAllLockObj cover is gone
// and the requirement bubble comes up by itself.
void ChestRewardLogic::SetCloseState() {
    SetButtonEnabled(ChestRewardBtn, true);
    SetAnimatorEnabled(ChestRewardAnim, true);
    SetShown(ChestOpenUp, false);
    SetShown(ChestCloseUp, true);
    SetShown(ChestOpenPtc, false);
    SetShown(ChestLockObj, true);
    SetShown(ChestLock1Obj, true);
    SetShown(ChestAllLockObj, false);
    ShowTaskBubble();
}

// The look is the same as Close; the difference lies in the tap handler, which opens a chest from
// NeedOpen.
void ChestRewardLogic::SetNeedOpenState() { SetCloseState(); }

// Open and closed parts are both active while the opening clip plays; SetOpenState later removes
// the closed one. The counters are reset before the loop because SequenceDone relies on them. A
// chest with no matching reward finishes through a 0.1 second delay, which lets OpenActiveChest
// spend the stars and keys before the map moves on.
void ChestRewardLogic::SetOpenedState() {
    SetButtonEnabled(ChestRewardBtn, false);
    if (auto* anim = ChestRewardAnim.get()) {
        anim->SetEnabled(true);
        anim->Play(kOpenAnim);
    }
    SetShown(ChestOpenUp, true);
    SetShown(ChestCloseUp, true);
    SetShown(ChestOpenPtc, true);
    SetShown(ChestLockObj, true);
    SetShown(ChestLock1Obj, true);
    SetShown(ChestAllLockObj, false);
    if (auto* bubble = taskBubbleCommonDialog.get(); bubble && bubble->state() == CommonDialog::DialogState::Open)
        bubble->HideDialog(false, 5.f);

    _runningSequences = 0;
    _hasCoinSequence = false;
    for (const auto type : RewardOrder()) {
        const std::string& name = MoveItemManager::ToString(type);
        // Takes the first entry with this name, so a second entry of the same type would not be
        // paid.
        auto it = std::find_if(rewardData.begin(), rewardData.end(),
                               [&](const BalanceManager::RewardItem& r) { return r.name == name; });
        if (it == rewardData.end()) continue;
        // A negative amount becomes 0; its sequence still starts and is still counted.
        const int amount = std::max(0, it->amount);
        ++_runningSequences;
        // Each sequence credits its whole amount in its first step, which runs here.
        switch (type) {
            case MoveItemManager::DropItemType::Coin:
                _hasCoinSequence = true;
                StartRoutine("CoroutineCoinReward", CoroutineCoinReward(amount));
                break;
            case MoveItemManager::DropItemType::Life:
                StartRoutine("CoroutineLifeReward", CoroutineLifeReward(amount));
                break;
            case MoveItemManager::DropItemType::Energy:
                StartRoutine("CoroutineEnergyReward", CoroutineEnergyReward(amount));
                break;
            // The type name is appended so that the four alien routines, which can run side by
            // side, each have their own routine name.
            default: StartRoutine("CoroutineAlienReward" + name, CoroutineAlienReward(type, amount)); break;
        }
    }
    // Nothing to show: the chest still ends its opening.
    if (_runningSequences == 0) CallLater([this] { FinishOpening(); }, 0.1f);
}

// Leaves ChestOpenPtc untouched, so particles lit during the opening go on after Opened turns into
// Open, while a chest loaded as Open has had them hidden by SetState.
void ChestRewardLogic::SetOpenState() {
    SetButtonEnabled(ChestRewardBtn, false);
    SetAnimatorEnabled(ChestRewardAnim, false);
    SetShown(ChestOpenUp, true);
    SetShown(ChestCloseUp, false);
    SetShown(ChestLockObj, false);
    SetShown(ChestLock1Obj, false);
    SetShown(ChestAllLockObj, false);
}

// ---- requirement bubble ------------------------------------------------------------------------

void ChestRewardLogic::ShowTaskBubble() {
    // An open bubble is not shown again, but its texts are refreshed below in any case.
    if (auto* bubble = taskBubbleCommonDialog.get(); bubble && bubble->state() != CommonDialog::DialogState::Open)
        bubble->ShowDialog(8.f);
    // An unset id of -1 is raised to 0, so the requirement lookups get a valid chest.
    const auto chest = static_cast<Utils::Chests>(std::max(0, _chestId));
    auto show = [](const engine::Ref<SetLocalizationText>& lbl, const engine::Ref<engine::Animator>& icon,
                   std::pair<int, int> pair, const std::string& anim) {
        // The pair holds the needed count first and the owned count second. Owning exactly the
        // needed count is enough: need 10, have 10 picks the done text and leaves the icon's
        // animation alone, while have 9 picks the other text and plays it.
        const auto [need, have] = pair;
        const bool shortOf = have < need;
        if (auto* l = lbl.get())
            l->SetNewLocalizationText(
                {shortOf ? "selectorNeedCount" : "selectorNeedCountDone", std::to_string(have), std::to_string(need)});
        if (shortOf)
            if (auto* a = icon.get()) {
                a->SetEnabled(true);
                a->Play(anim);
            }
    };
    show(keyGoalLbl, ChestRewardInfoKeys, Utils::GetKeyRequirement(chest), kNeedKeyAnim);
    show(starGoalLbl, ChestRewardInfoStars, Utils::GetStarRequirement(chest), kNeedStarAnim);
    // The timed closing is for locked chests; in the Close and NeedOpen states the bubble is left
    // up as the standing goal.
    if (_state == ChestState::Lock) StartRoutine(kCloseTaskRoutine, CoroutineCloseTask());
}

void ChestRewardLogic::CloseTaskBubble() {
    // At once: a bubble still fading in (a chest just reached) goes too.
    if (auto* bubble = taskBubbleCommonDialog.get()) {
        bubble->CountAsShown();
        bubble->HideDialog(false, 5.f);
    }
}

engine::Routine ChestRewardLogic::CoroutineCloseTask() {
    co_await engine::WaitSeconds(kLockedBubbleSeconds);
    CloseTaskBubble();
}

void ChestRewardLogic::ChestRewardSetNeedOpenState() {
    SetState(ChestState::NeedOpen);
    ShowTaskBubble();
}

void ChestRewardLogic::ActivateChestReward() { SetState(ChestState::Close); }

// ---- tap and opening ---------------------------------------------------------------------------

void ChestRewardLogic::ChestRewardBtnClickHandler() {
    // One tap can take a Close chest all the way: with enough stars and keys it becomes NeedOpen
    // and then passes the opening check further down in the same call. If something is short, the
    // tap shows the bubble and scrolls to a level where the missing item can be earned.
    const auto chest = static_cast<Utils::Chests>(std::max(0, _chestId));
    const auto stars = Utils::GetStarRequirement(chest);
    const auto keys = Utils::GetKeyRequirement(chest);
    const bool starsShort = stars.second < stars.first;
    const bool keysShort = keys.second < keys.first;
    // A chest the map has not reached yet only tells what it asks for: opening it out of turn
    // would leave the map's road with nothing to open behind it.
    if (_state == ChestState::Lock) {
        ShowTaskBubble();
        return;
    }
    const bool enough = !starsShort && !keysShort;
    if (enough && _state == ChestState::Close) ChestRewardSetNeedOpenState();
    auto* screen = _link ? _link.get() : Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    SelBtnObj* slot = _selBtnObj.get();
    // A chest made ready by its keys may still lack stars: it opens only once both are there,
    // never into a negative balance.
    if (_state == ChestState::NeedOpen && enough) {
        // With a screen and a slot, the tap ends once the stars start flying to the button, and
        // the chest is not opened in this call. If either is absent there is nothing to animate,
        // so it opens at once.
        if (screen) {
            screen->SelectorScreenCancelAllAdviser();
            if (slot) {
                slot->_selBtnObjState = Utils::LevelState::Complete;
                screen->StartFlyStarOnButton(stars.first, *slot);
                return;
            }
        }
        OpenActiveChest();
        return;
    }
    // A chest that is opening or already open ignores the tap.
    if (_state != ChestState::Close && _state != ChestState::NeedOpen) return;
    ShowTaskBubble();
    if (!screen || !slot) return;
    SelectorCntLogic* cnt = screen->_selectorCntLogic.get();
    if (!cnt) return;
    SelBtnObj* target = nullptr;
    // Stars come first: if both are short, the map goes to a level with a missing star, and keys
    // get their turn once the stars suffice.
    if (starsShort) target = cnt->GetLevelWithNotFoundStar(slot->_buttonIndex);
    else if (keysShort) target = cnt->GetLevelWithNotFoundKey(slot->_buttonIndex);
    if (target) cnt->SelectorCntMoveToActualLevel(target->_buttonIndex, true);
}

// The state check makes the payout happen once, since SetState leaves the accepted states before
// anything is spent. The balance is not compared here, so a caller must have checked it. Saving
// Open while the chest still shows Opened means that leaving the map during the animation does not
// bring back a chest that has already paid.
void ChestRewardLogic::OpenActiveChest() {
    if (_state != ChestState::Close && _state != ChestState::NeedOpen) return;
    const auto chest = static_cast<Utils::Chests>(std::max(0, _chestId));
    const int starNeed = Utils::GetStarRequirement(chest).first;
    const int keyNeed = Utils::GetKeyRequirement(chest).first;
    if (auto* slot = _selBtnObj.get()) slot->_selBtnObjState = Utils::LevelState::Complete;
    SetState(ChestState::Opened);
    if (StatisticsManager::instance) StatisticsManager::instance->ChestOpenEvent(Utils::ToString(chest));
    UserDataManager::SpentStars(starNeed);
    UserDataManager::SpentKeyItem(keyNeed, _chestId);
    if (_chestId >= 0 && _chestId < WorldTables::kChestCount)
        UserDataManager::SetChestRewardState(_chestId, ChestState::Open);
}

// Without a screen nothing is dropped, which costs the player nothing because the amount is
// credited before the first drop. The item starts at ChestDownObj, or at the chest's own object if
// that is not set.
void ChestRewardLogic::Drop(MoveItemManager::DropItemType type, int order) {
    auto* screen = _link ? _link.get() : Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    if (!screen) return;
    engine::Entity* body = ChestDownObj ? ChestDownObj.get() : &entity();
    engine::Vec3 p = body->transform().position();
    p.y += kDropLift;
    screen->CreateDropItem(type, p, _direction, order);
}

// The number of drops is fixed and says nothing about the amount. The timing is 0.5 s plus 31
// drops of 0.1 s, about 3.6 s, with a sound on every second drop, 16 in all.
engine::Routine ChestRewardLogic::CoroutineCoinReward(int amount) {
    AudioManager::PlaySound(SoundIds::kOpenChestRewardSound);
    UserDataManager::ChangeCoinsCountInUserData(amount, "Free", "chest");
    co_await engine::WaitSeconds(0.5f);
    for (int i = 0; i < kCoinDrops; ++i) {
        Drop(MoveItemManager::DropItemType::Coin, 9);
        if (i % 2 == 0) AudioManager::PlaySound(SoundIds::kSelectorCollectStarSound);
        co_await engine::WaitSeconds(0.1f);
    }
    SequenceDone(true);
}

// Here each life gets its own drop: 3 lives take 0.5 + 3 × 0.7 = 2.6 s. An amount of 0 drops
// nothing and reports done after the first pause.
engine::Routine ChestRewardLogic::CoroutineLifeReward(int amount) {
    UserDataManager::AddActiveLifeCount(amount);
    co_await engine::WaitSeconds(0.5f);
    for (int i = 0; i < amount; ++i) {
        Drop(MoveItemManager::DropItemType::Life, 9);
        co_await engine::WaitSeconds(0.7f);
    }
    SequenceDone(false);
}

engine::Routine ChestRewardLogic::CoroutineEnergyReward(int amount) {
    UserDataManager::ChangeEnergyAmount(amount);
    co_await engine::WaitSeconds(0.5f);
    for (int i = 0; i < amount; ++i) {
        Drop(MoveItemManager::DropItemType::Energy, 9);
        co_await engine::WaitSeconds(0.7f);
    }
    if (auto* screen = _link.get())
        if (auto* energy = screen->_energyPanelLogic.get()) energy->InstantUpdateEnergyCount();
    SequenceDone(false);
}

// Each item waits a second before it drops, and uses sorting order 10 where the other rewards use
// 9.
engine::Routine ChestRewardLogic::CoroutineAlienReward(MoveItemManager::DropItemType type, int amount) {
    const int alien = UserSkinManager::GetAlienTypeByName(MoveItemManager::ToString(type));
    if (alien >= 0) UserDataManager::AddAlienItemUserData(alien, amount, "Free");
    else engine::Log::Error("chest: no alien named " + MoveItemManager::ToString(type) + "; its charges are lost");
    co_await engine::WaitSeconds(0.5f);
    for (int i = 0; i < amount; ++i) {
        co_await engine::WaitSeconds(1.f);
        Drop(type, 10);
    }
    SequenceDone(false);
}

// With coins and 5 lives, the coins end the opening at about 3.6 s, and the lives, done at about 4
// s, change nothing more. With life and energy alone the count goes from 2 to 1 to 0, and the
// later one ends it.
void ChestRewardLogic::SequenceDone(bool isCoin) {
    _runningSequences = std::max(0, _runningSequences - 1);
    if (isCoin || (!_hasCoinSequence && _runningSequences == 0)) FinishOpening();
}

// The check for Opened keeps a late or repeated call from advancing the map twice. Open is set
// first, so the map's next step already meets a finished chest.
void ChestRewardLogic::FinishOpening() {
    if (_state != ChestState::Opened) return;
    SetState(ChestState::Open);
    auto* screen = _link ? _link.get() : Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    if (screen)
        if (auto* cnt = screen->_selectorCntLogic.get()) cnt->OpenNextSelBtnObjIfNeed();
}
