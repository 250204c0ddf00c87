#pragma once

#include "core/save/SaveEnums.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <string>

/// One item view of the daily-reward dialog: a roulette item, the coin-step slot or the slot
/// of the chosen item (tagged "RandomRewardItem"). Shows a saved reward item in its state.
class DailyRewardItemLogic : public engine::Component {
public:
    using RewardType = DailyRewardManagerEnums::RewardType;
    using RewardState = DailyRewardManagerEnums::RewardState;
    using RewardMode = DailyRewardManagerEnums::RewardMode;

    static inline const std::string kRandomSlotTag = "RandomRewardItem";

    engine::Ref<engine::Entity> rewardCheckObj;
    engine::Ref<engine::Entity> resourceIconImg;
    engine::Ref<engine::Entity> rewardGlowImg;
    engine::Ref<engine::Entity> countValueText;
    engine::Ref<engine::Entity> mysteryMarkObj; ///< "?" on the roulette's slot before a spin
    RewardType _rewardType = RewardType::Coins;
    int _rewardItemIndex = -1;
    int _value = 1;
    RewardState _state = RewardState::Collect;
    RewardMode _mode = RewardMode::Random;

    static DailyRewardItemLogic& Create(engine::Entity& parent, const std::string& name, engine::Vec2 pos);
    /// The icon of a reward type; none for None.
    static std::string IconOf(RewardType type);

    /// Reads the item's type, state and count from the save and shows them.
    void InitRewardItem(int rewardItemIndex, RewardMode mode);
    void SetRewardType(RewardType newRewardType);
    void SetValue();
    void SetActiveGlow(bool isActive);
    void SetState(RewardState newState);
    /// An empty slot: state and type None.
    void Blank();
    bool IsRandomSlot() const;
};
