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
class DailyQuestGiftItemLogic;
class DailyQuestGiftProgress;
class DailyQuestTaskItemLogic;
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

    static inline const std::string kFlightRoutine = "CoroutineActivateDailyQuestGiftAnim";
    engine::Ref<CommonDialog> _commonDialog;
    engine::Ref<SelectorsScreen> _link;
    std::array<engine::Ref<DailyQuestGiftItemLogic>, 3> _giftItemLogic;
    std::array<engine::Ref<DailyQuestTaskItemLogic>, 3> _taskItemLogic;
    engine::Ref<DailyQuestGiftProgress> _dailyQuestGiftProgress;
    engine::Ref<engine::Entity> _timerLbl;
    /// The gift whose flight shows now.
    int activeTaskIndex = -1;
    /// Collections whose flights have not finished yet.
    int flightsRunning = 0;

    static DailyQuestDialog& Create(engine::Entity& parent, SelectorsScreen& screen);
    static DailyQuestDialog* OfScreen(SelectorsScreen& screen);
    /// Writes a reward set to the save (coins first, in the set's order).
    static void GrantDailyQuestReward(const BalanceManager::RewardMap& rewards);

    void OpenDailyQuestDialog();
    void CloseDailyQuestDialog();
    bool IsShown() const;
    void SetCurrentStateDailyQuestDialog();
    void SetProgressbarState();
    void SetGiftState();
    void SetTaskState();
    void UpdateDailyQuestTimerLbl();
    /// The collect button of a task row. Returns what was paid (gift -1 when nothing was).
    Payout CollectGiftClickHandler(int taskIndex);
    /// The find button: points at the map's level buttons and closes.
    void FindTaskBtnClickHandler();
    /// The flying gift for gift `gift`, not started; null without the map's effect layer.
    engine::Entity* CreateDailyQuestGiftObj(int gift);
    /// The burst where the flying gift rests, beside it under the same parent.
    engine::Entity* CreateGiftPoofPtcObj(engine::Entity& flyObj);

private:
    engine::Routine CoroutineActivateDailyQuestGiftAnim();
    std::deque<Payout> pendingShows_;
};
