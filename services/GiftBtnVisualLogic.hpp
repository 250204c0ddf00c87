#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

class RealTimeTimer;

/// The look of a gift button: its button's interactable flag and the colours of its labels.
class GiftBtnVisualLogic : public engine::Component {
public:
    static inline const engine::Color kInactiveTextColor{0.7f, 0.7f, 0.7f, 0.9f};
    static inline const engine::Color kInactiveImageColor{0.7f, 0.7f, 0.7f, 0.5f};

    engine::Ref<engine::Entity> AdsLblObj;
    engine::Ref<engine::Entity> FreeLblObj;
    engine::Ref<engine::Entity> RealTimeTimerObj;
    engine::Ref<RealTimeTimer> _realTimeTimer;

    void GiftBtnSetActive(bool isActive);
    /// Whether the free label's outline is on.
    bool outlineOn() const { return outlineOn_; }

private:
    bool outlineOn_ = true;
};
