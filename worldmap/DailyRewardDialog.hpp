#pragma once

#include "worldmap/DailyPayoutShow.hpp"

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

    /// One item view: what it shows and its parts.
    struct Item {
        engine::Ref<engine::Entity> root, icon, check, glow, count;
        RewardType type = RewardType::Coins;
        RewardState state = RewardState::Collect;
        int index = -1;
        int value = 1;
    };

    static inline const std::string kRouletteRoutine = "CoroutineStartVisualEffectActiveRewardItem";
    static inline const std::string kCollectRoutine = "CoroutineCollectDailyReward";

    engine::Ref<CommonDialog> _commonDialog;
    engine::Ref<SelectorsScreen> _link;
    std::array<Item, 5> _rewardItems;
    Item _guaranteedItem;
    Item _randomItem;
    engine::Ref<engine::Entity> _rewardLbl, _footerLbl;
    engine::Ref<AdsBtnLogic> _adsBtnLogic;
    engine::Ref<engine::Entity> _adsBtnObj, _collectBtnObj;
    /// The row position the last roulette stopped on (-1 before the first).
    int lastChosenPosition = -1;

    static DailyRewardDialog& Create(engine::Entity& parent, SelectorsScreen& screen);
    static DailyRewardDialog* OfScreen(SelectorsScreen& screen);
    /// The icon of a reward type.
    static std::string IconOf(RewardType type);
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
    void AddRewardeForAds(AdNetworkManager::ShowResult showResult);
    void AddRewardeForFreeSpin();
    void AddCollectReward();
    /// The row positions whose shown state is Available, in row order.
    std::vector<int> GetAvailableRewardItem() const;
    /// The chosen item has landed in the random slot: the collect button comes.
    void OnFinishMoveItemCallback();
    void CollectBtnClickHandler();
    bool IsCollectShown() const;

private:
    int MaxCount() const;
    void InitRewardItem(Item& item, int rewardItemIndex, RewardMode mode);
    void SetState(Item& item, RewardState state, bool isRandomSlot = false);
    void Blank(Item& item);
    void SetActiveGlow(Item& item, bool on);
    void LockUi(bool lock);
    engine::Routine CoroutineStartVisualEffectActiveRewardItem(std::vector<int> list, int count, int chosen);
    engine::Routine CoroutineCollectDailyReward(std::vector<DailyPayoutShow::Item> shown);
    int adsListener_ = 0;
};
