#pragma once

#include "core/data/BalanceManager.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/save/SaveEnums.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <string>

namespace engine {
class Animator;
class Button;
} // namespace engine
class CommonDialog;
class SelBtnObj;
class SelectorsScreen;
class SetLocalizationText;

/// The chest on a chest slot of the map: its state and look, the requirement bubble, the
/// opening and the reward drops. It sits on the slot's object beside ChestBtnLogic.
class ChestRewardLogic : public engine::Component {
public:
    using ChestState = ChestRewardLogicEnums::ChestState;

    static inline const std::string kOpenAnim = "ChestRevardOpenAnim";
    static inline const std::string kNeedKeyAnim = "ChestRevardInfoNeedKeyAnim";
    static inline const std::string kNeedStarAnim = "ChestRevardInfoNeedStarAnim";
    static inline const std::string kCloseTaskRoutine = "CoroutineCloseTask";
    /// Seconds a locked chest's bubble stays up after a tap.
    static constexpr float kLockedBubbleSeconds = 2.f;
    /// Height above the chest body the rewards jump out at.
    static constexpr float kDropLift = 50.f;
    /// Coin drops of a chest, whatever its coin amount.
    static constexpr int kCoinDrops = 31;

    engine::Ref<SelectorsScreen> _link;
    engine::Ref<engine::Entity> ChestOpenUp;
    engine::Ref<engine::Entity> ChestCloseUp;
    engine::Ref<engine::Entity> ChestOpenPtc;
    engine::Ref<engine::Entity> ChestDownObj;
    engine::Ref<engine::Entity> ChestLockObj;
    engine::Ref<engine::Entity> ChestLock1Obj;
    engine::Ref<engine::Entity> ChestAllLockObj;
    engine::Ref<CommonDialog> taskBubbleCommonDialog;
    engine::Ref<SetLocalizationText> keyGoalLbl;
    engine::Ref<SetLocalizationText> starGoalLbl;
    engine::Ref<engine::Animator> ChestRewardAnim;
    engine::Ref<engine::Animator> ChestRewardInfoKeys;
    engine::Ref<engine::Animator> ChestRewardInfoStars;
    engine::Ref<engine::Button> ChestRewardBtn;
    BalanceManager::RewardMap rewardData;
    ChestState _state = ChestState::Lock;
    MoveItemManager::DropDirection _direction = MoveItemManager::DropDirection::Random;
    int _chestId = -1;
    /// The slot this chest stands on (set by ChestBtnLogic).
    engine::Ref<SelBtnObj> _selBtnObj;

    void OnCreate() override;

    /// Stores the id, reads the rewards and shows the saved state.
    void InitChestReward(int chestId);
    /// Records the state, saves it (all but Opened) and applies its look.
    void SetState(ChestState newState);
    void SetLockState();
    void SetCloseState();
    void SetNeedOpenState();
    /// Also starts one reward sequence per reward type present.
    void SetOpenedState();
    void SetOpenState();

    void ShowTaskBubble();
    void CloseTaskBubble();
    void ChestRewardSetNeedOpenState();
    /// Opens a Close or NeedOpen chest: rewards, event, stars and keys spent, "Open" saved.
    void OpenActiveChest();
    void ActivateChestReward();
    /// The chest's tap (through its slot).
    void ChestRewardBtnClickHandler();

    /// Reward types in the order their sequences start.
    static const std::array<MoveItemManager::DropItemType, 7>& RewardOrder();

private:
    engine::Routine CoroutineCloseTask();
    engine::Routine CoroutineCoinReward(int amount);
    engine::Routine CoroutineLifeReward(int amount);
    engine::Routine CoroutineEnergyReward(int amount);
    engine::Routine CoroutineAlienReward(MoveItemManager::DropItemType type, int amount);
    void Drop(MoveItemManager::DropItemType type, int order);
    /// One sequence ended; the chest's end step runs after the coin sequence, or after the
    /// last sequence of a chest that holds no coins.
    void SequenceDone(bool isCoin);
    void FinishOpening();
    int _runningSequences = 0;
    bool _hasCoinSequence = false;
};
