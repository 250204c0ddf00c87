#pragma once

#include "engine/Component.hpp"

/// Local reminders from the saved timers; for now only the manager itself.
class NotificationManager : public engine::Component {
public:
    static inline NotificationManager* instance = nullptr;
    void OnCreate() override;
    void OnDestroy() override;
};
