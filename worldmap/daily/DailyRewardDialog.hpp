#pragma once

#include "worldmap/daily/DailyPayoutShow.hpp"

#include "core/save/SaveEnums.hpp"
#include "services/AdNetworkManager.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <array>
#include <string>
#include <vector>

class AdsBtnLogic;
class CommonDialog;
class DailyRewardItemLogic;
class SelectorsScreen;

/// The daily-reward dialog of the map: the day's five random items (the roulette row), the
/// next coin step, the item the roulette chose, and the ad and collect buttons. A finished ad
/// spins the roulette over the open items; the collect button pays the coin step and the
/// chosen item at once, the flights afterwards only show them.
class DailyRewardDialog : public engine::Component {
public:
    using RewardType = DailyRewardManagerEnums::RewardType;
    using RewardState = DailyRewardManagerEnums::RewardState;
    using RewardMode = DailyRewardManagerEnums::RewardMode;

    static inline const std::string kRouletteRoutine = "CoroutineStartVisualEffectActiveRewardItem";
    static inline const std::string kCollectRoutine = "CoroutineCollectDailyReward";

    engine::Ref<CommonDialog> _commonDialog;
    engine::Ref<SelectorsScreen> _link;
    /// The day's random items in array order (the roulette row).
    std::array<engine::Ref<DailyRewardItemLogic>, 5> _rewardItemObj;
    /// The next coin step.
    engine::Ref<DailyRewardItemLogic> _guaranteedRewardItemObj;
    /// The item the roulette chose.
    engine::Ref<DailyRewardItemLogic> _randomRewardItemObj;
    engine::Ref<engine::Entity> _rewardLbl, _footerLbl;
    engine::Ref<AdsBtnLogic> _adsBtnLogic;
    engine::Ref<engine::Entity> _adsBtnObj, _collectBtnObj;
    /// The row position the last roulette stopped on (-1 before the first).
    int lastChosenPosition = -1;

    static DailyRewardDialog& Create(engine::Entity& parent, SelectorsScreen& screen);
    static DailyRewardDialog* OfScreen(SelectorsScreen& screen);
    /// Writes one item to the save, with its acquisition event for lives and energy.
    static void GrantDailyRewardItem(RewardType type, int count);
    /// The flying-item kind that shows a reward type (None shows as nothing paid).
    static MoveItemManager::DropItemType DropTypeOf(RewardType type);

    void OnDestroy() override;

    void OpenDailyRewardDialog();
    void CloseDailyRewardDialog();
    bool IsShown() const;
    void InitDailyRewardDialog();
    void SetDailyrewardItemCount();
    void InitGuaranteedDailyRewardItem();
    void InitRandomDailyRewardItem();
    void UpdateAdsRewardBtnState();
    void UpdateAdsBtnState();
    void ShowVideoBtnClickHandler();
    void AddRewardForAds(AdNetworkManager::ShowResult showResult);
    void AddRewardForFreeSpin();
    void AddCollectReward();
    /// The row positions whose shown state is Available, in row order.
    std::vector<int> GetAvailableRewardItem() const;
    /// The chosen item has landed in the random slot: the collect button comes.
    void OnFinishMoveItemCallback();
    void CollectBtnClickHandler();
    bool IsCollectShown() const;

private:
    int MaxCount() const;
    DailyRewardItemLogic* RowItem(int position) const;
    void LockUi(bool lock);
    engine::Routine CoroutineStartVisualEffectActiveRewardItem(std::vector<int> list, int count, int chosen);
    engine::Routine CoroutineCollectDailyReward(std::vector<DailyPayoutShow::Item> shown);
    int adsListener_ = 0;
};
