/*
 * Declares the quest row, whose description keys are picked by the numeric value of TaskType, so
 * the order of stringId has to follow that enum.
 */
#pragma once

#include "core/save/SaveEnums.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <array>
#include <string>

class DailyQuestDialog;

/// One task row of the daily-quest dialog: its text, progress, and the find or collect button.
class DailyQuestTaskItemLogic : public engine::Component {
public:
    using UIState = DailyQuestManagerEnums::UIState;
    using TaskType = DailyQuestManagerEnums::TaskType;

    /// The description key of each task type.
    static inline const std::array<std::string, 3> stringId{
        "dailyQuestTaskCompleteLevelLbl", "dailyQuestTaskSpentAlienLbl", "dailyQuestTaskCollectStarLbl"};

    engine::Ref<DailyQuestDialog> _dailyQuestDialog;
    // These overlap on the row; SetCorrectState decides which one shows.
    engine::Ref<engine::Entity> _findBtnObj, _collectBtnObj, _checkImgObj;
    engine::Ref<engine::Entity> _activeTaskLbl, _doneTaskLbl, _countLbl;
    // Position in the saved task list, used both to read progress and to tell the dialog which row
    // was tapped.
    int itemIndex = 0;
    UIState taskState = UIState::Available;
    TaskType taskType = TaskType::CompleteLevel;

    static DailyQuestTaskItemLogic& Create(engine::Entity& parent, DailyQuestDialog& dialog, int index,
                                           engine::Vec2 pos);

    // Binds the row to a saved task and redraws it.
    void InitQuestItemCnt(int curItemIndex);
    void SetCorrectState(UIState state);
    void CollectGiftClickHandler();
    void FindTaskBtnClickHandler();
};
