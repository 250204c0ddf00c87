#pragma once

#include "core/data/BalanceManager.hpp"
#include "core/save/SaveEnums.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <array>
#include <deque>
#include <string>

class CommonDialog;
class SelectorsScreen;

/// The daily-quest dialog of the map: three task rows with their progress, three gifts on a
/// bar and the countdown to midnight. Collecting a reached task pays its gift at once; the
/// gift's flight and burst afterwards only show what was paid.
class DailyQuestDialog : public engine::Component {
public:
    using UIState = DailyQuestManagerEnums::UIState;

    /// What one collection paid: the gift and the reward set resolved at the click.
    struct Payout {
        int gift = -1;
        BalanceManager::RewardMap rewards;
    };

    struct TaskRow {
        engine::Ref<engine::Entity> root, findBtn, collectBtn, checkMark, activeLbl, doneLbl, countLbl;
    };
    struct GiftItem {
        engine::Ref<engine::Entity> closedImg, openedImg, effect;
    };

    static inline const std::string kFlightRoutine = "CoroutineActivateDailyQuestGiftAnim";
    /// The description key of each task type.
    static inline const std::array<std::string, 3> stringId{
        "dailyQuestTaskCompleteLevelLbl", "dailyQuestTaskSpentAlienLbl", "dailyQuestTaskCollectStarLbl"};

    engine::Ref<CommonDialog> _commonDialog;
    engine::Ref<SelectorsScreen> _link;
    std::array<TaskRow, 3> _taskItems;
    std::array<GiftItem, 3> _giftItems;
    engine::Ref<engine::Entity> _progressbarFillObj;
    engine::Ref<engine::Entity> _timerLbl;
    float curFillAmount = 0.f;
    float needFillAmount = 0.f;
    bool isDynamicChange = false;
    /// The gift whose flight shows now.
    int activeTaskIndex = -1;
    /// Collections whose flights have not finished yet.
    int flightsRunning = 0;

    static DailyQuestDialog& Create(engine::Entity& parent, SelectorsScreen& screen);
    static DailyQuestDialog* OfScreen(SelectorsScreen& screen);
    /// The bar's fill for a number of tasks: 0, 0, 0.5, 1.
    static float FillOf(int taskCount);
    /// Writes a reward set to the save (coins first, in the set's order).
    static void GrantDailyQuestReward(const BalanceManager::RewardMap& rewards);

    void Update() override;

    void OpenDailyQuestDialog();
    void CloseDailyQuestDialog();
    bool IsShown() const;
    void SetCurrentStateDeilyQuestDialog();
    void SetProgressbarState();
    void SetGiftState();
    void SetTaskState();
    void UpdateDailyQuestTimerLbl();
    /// The collect button of a task row. Returns what was paid (gift -1 when nothing was).
    Payout CollectGiftClickHandler(int taskIndex);
    /// The find button: points at the map's level buttons and closes.
    void FindTaskBtnClickHandler();

private:
    void ApplyTaskLook(int index, UIState state);
    void ApplyGiftLook(int index, UIState state);
    engine::Routine CoroutineActivateDailyQuestGiftAnim();
    std::deque<Payout> pendingShows_;
};
