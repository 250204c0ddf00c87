#pragma once

#include "engine/Component.hpp"

/// The daily reward calendar; for now only the manager itself.
class DailyRewardManager : public engine::Component {
public:
    static inline DailyRewardManager* inst = nullptr;
    int maxRewardCount = 5;
    void OnCreate() override;
    void OnDestroy() override;
};
