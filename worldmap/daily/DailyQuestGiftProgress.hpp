#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

/// The daily-quest dialog's bar between the three gifts: set at once to the collected tasks,
/// then moving to the reached ones.
class DailyQuestGiftProgress : public engine::Component {
public:
    engine::Ref<engine::Entity> _progressbarFillImg;
    float curFillAmount = 0.f;
    float needFillAmount = 0.f;
    bool isDynamicChange = false;

    static DailyQuestGiftProgress& Create(engine::Entity& parent, engine::Vec2 pos);
    /// The fill for a number of tasks: 0, 0, 0.5, 1, so that the bar reaches gift 0, 1, 2.
    static float FillOf(int taskCount);

    void Update() override;

    void SetProgressbarState();
    void SetFillAmount(int taskComplete);
    void SetDynamicFillAmount(int taskComplete);
    float fill() const;
};
