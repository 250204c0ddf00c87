#pragma once

#include "core/save/SaveEnums.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

/// One gift icon of the daily-quest dialog: closed, glowing once earned, opened once collected.
class DailyQuestGiftItemLogic : public engine::Component {
public:
    using UIState = DailyQuestManagerEnums::UIState;

    /// The closed gift; its sprite is also the flying gift's.
    engine::Ref<engine::Entity> _activeGiftImg;
    engine::Ref<engine::Entity> _spentGiftImg;
    /// Marks an earned gift.
    engine::Ref<engine::Entity> _effectPtcObj;
    int itemIndex = 0;
    UIState giftState = UIState::Available;

    static DailyQuestGiftItemLogic& Create(engine::Entity& parent, int index, engine::Vec2 pos);

    void InitGiftItemCnt(int curItemIndex);
    void SetCorrectState(UIState newTaskState);
};
