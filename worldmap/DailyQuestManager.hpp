#pragma once

#include "engine/Component.hpp"

/// The day's quest challenge; for now only the manager itself.
class DailyQuestManager : public engine::Component {
public:
    static inline DailyQuestManager* inst = nullptr;
    void OnCreate() override;
    void OnDestroy() override;
};
