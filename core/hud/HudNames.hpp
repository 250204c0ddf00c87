/*
 * Gives the HUD code one shared spelling for texts that are matched by value, where a changed
 * letter would break a lookup without a compile error.
 */
#pragma once

#include <string>

/// Names the HUD panels and flying items compare or look up: timers, icons, clips.
namespace HudNames {
// Real-time timers.
inline const std::string kEnergyTimer = "energyRealTimer";
inline const std::string kEnergyUnlimTimer = "energyUnlimRealTimer";
// The key LifePanelLogic passes to RealTimeTimerInit for life recovery.
inline const std::string kLifeTimer = "lifeRealTimer";

// Flying icons (sprite names under "UI/HudPanel/").
inline const std::string kHudSpritePath = "UI/HudPanel/";
// Icon names are bare: CreateMoveItemObj puts kHudSpritePath in front, so this one is loaded as
// "UI/HudPanel/coin_icon".
inline const std::string kCoinIcon = "coin_icon";
inline const std::string kEnergyIcon = "energy_icon";
inline const std::string kHeartIcon = "heart_icon";
inline const std::string kStarIcon = "star_icon";
inline const std::string kRewardDotIcon = "reward_dot_icon";
inline const std::string kSaleDotIcon = "sale_dot_icon";

// Animation clips.
inline const std::string kSpentEnergyAnim = "SpentEnergyAnim";
inline const std::string kSaleStickerAnim = "BankSaleStikerAnim";
inline const std::string kSaleStickerShowAnim = "BankSaleStikerShowAnim";
inline const std::string kAddItemHideAnim = "AddItemOnSceneHideAnim";

// Game events.
inline const std::string kEnergyCurrency = "Energy";
inline const std::string kEnergyItemId = "EnergyItem";
// Sent together with kCollectType and kLifeItemId in the acquired-item event when the recovery
// timer hands out lives.
inline const std::string kLifeCurrency = "Life";
inline const std::string kLifeItemId = "LifeItem";
inline const std::string kCollectType = "Collect";

// Localization.
inline const std::string kItemAmountKey = "itemAmountLbl";

// Templates.
inline const std::string kMoveItemTemplate = "MoveItemObj";
inline const std::string kAddItemAnimTemplate = "AddItemAnimObj";
inline const std::string kEnergyPanelTemplate = "EnergyPanel";
inline const std::string kCoinsPanelTemplate = "CoinsPanel";
// The name LifePanelLogic::Create gives its root entity; LifePanelCntLogic then renames its two
// panels to tell them apart.
inline const std::string kLifePanelTemplate = "LifePanel";
inline const std::string kAddItemDialogTemplate = "AddItemDialog";
} // namespace HudNames
