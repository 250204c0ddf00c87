#pragma once

#include "core/data/EnumNameTable.hpp"

// Enumerations of the map's subsystems that the save stores by member name. They live here,
// below those subsystems, so the save accessors can read them; each owner aliases its set
// (e.g. `using ChestState = ChestRewardLogicEnums::ChestState;` inside ChestRewardLogic).

/// Chest states ("chestReward"[i]."state").
struct ChestRewardLogicEnums {
    enum class ChestState { Lock, Close, NeedOpen, Opened, Open };
    static constexpr EnumNameTable<ChestState, 5> ChestStateNames{{"Lock", "Close", "NeedOpen", "Opened", "Open"}};
};

/// Daily quest enumerations ("dailyQuestSystem").
struct DailyQuestManagerEnums {
    enum class UIState { Available, NeedView, Collect, Done };
    enum class RewardLevel { LowReward, MiddleReward, HighReward };
    enum class TaskType { CompleteLevel, SpentAlien, CollectStar };
    static constexpr EnumNameTable<UIState, 4> UIStateNames{{"Available", "NeedView", "Collect", "Done"}};
    static constexpr EnumNameTable<RewardLevel, 3> RewardLevelNames{{"LowReward", "MidleReward", "HighReward"}};
    static constexpr EnumNameTable<TaskType, 3> TaskTypeNames{{"CompleteLevel", "SpentAlien", "CollectStar"}};
};

/// Daily reward enumerations ("dailyRewardSystem").
struct DailyRewardManagerEnums {
    enum class RewardState { None, Available, NeedCollect, Collect };
    enum class RewardType { None, Coins, Energy, Life, redAlien, turquoiseAlien, greenAlien, whiteAlien };
    enum class RewardMode { Guaranteed, Random };
    static constexpr EnumNameTable<RewardState, 4> RewardStateNames{{"None", "Available", "NeedCollect", "Collect"}};
    static constexpr EnumNameTable<RewardType, 8> RewardTypeNames{
        {"None", "Coins", "Energy", "Life", "redAlien", "turquoiseAlien", "greenAlien", "whiteAlien"}};
    static constexpr EnumNameTable<RewardMode, 2> RewardModeNames{{"Guaranteed", "Random"}};
};

/// The timed offers ("offers"."lastActivate"."lastOfferId", balance "offers"."offerDuration" keys).
enum class OfferType { None, StarterPack, NoAds, StarterPackLastCall, NoAdsLastCall };
struct OfferTypeEnums {
    static constexpr EnumNameTable<OfferType, 5> OfferTypeNames{
        {"None", "StarterPack", "NoAds", "StarterPackLastCall", "NoAdsLastCall"}};
};
