#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <string>
#include <vector>

class ChestRewardLogic;

/// A panel of chests the map keeps for later use; its operations do nothing yet.
class ChestRewardPanel : public engine::Component {
public:
    std::vector<engine::Ref<ChestRewardLogic>> chestRewardLogicList;
    engine::Ref<ChestRewardLogic> activeChestRewardLogic;

    void InitChestRewardPanel() {}
    void UnlockActiveChestReward(const std::string& /*curSelectorName*/) {}
};
