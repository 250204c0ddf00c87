#pragma once

#include "core/save/SaveEnums.hpp"

#include "engine/Component.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>

class RealTimeTimer;

/// The reward day: five coin steps and five random items until the next local midnight, each
/// collection paid for by a rewarded ad.
class DailyRewardManager : public engine::Component {
public:
    using RewardType = DailyRewardManagerEnums::RewardType;
    using RewardState = DailyRewardManagerEnums::RewardState;
    using RewardMode = DailyRewardManagerEnums::RewardMode;

    static inline DailyRewardManager* inst = nullptr;
    static inline const std::string kTimerName = "dailyRewardRealTimer";
    static constexpr int kCoinSteps[5] = {100, 200, 300, 400, 500};

    engine::Ref<RealTimeTimer> _realTimeTimer;
    float dailyRewardTime = 0.f;
    int maxRewardCount = 5;
    engine::Json rewardType;
    engine::Json alienRewardType;
    /// Whether a tutorial stage is complete (the tutorial sits above this layer). Empty: the save.
    static inline std::function<bool(const std::string& stageName)> isStageComplete;

    DailyRewardManager();
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

    /// The day's saved object: both indices 0, the coin steps and five random items drawn from
    /// the base items and the introduced aliens.
    engine::Json BuildNewDailyReward() const;
    void StartNewDailyReward();
    void FinishCurrentDailyRewardCallback(int count);
    void InitRealTimeTimer();
    void InitializeManager();
};
