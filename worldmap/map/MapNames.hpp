#pragma once

#include <string>

/// Names the world map compares or looks up: animation states, sprites, objects,
/// routines and resources. Spelled as the content has them.
namespace MapNames {
// Animation states.
inline const std::string kLvlButtonUnlockAnim = "LvlButtonUnlockAnim";
inline const std::string kBossButtonUnlockAnim = "BossButtonUnlockAnim";
inline const std::string kLevelPathShowAnim = "LevelPathShowAnim";

// Sprites (the flying ones live under "UI/HudPanel/").
inline const std::string kKeyIconPath = "UI/HudPanel/key_icon";
inline const std::string kLevelBtnSprite = "btn_level";
inline const std::string kBossBtnSprite = "btn_level_boss";
inline const std::string kLockSprite = "lock";
inline const std::string kOptionsBtnObj = "OptionsBtn";
inline const std::string kOptionsPolicyBtnObj = "PolicyBtn";
inline const std::string kStarSprite = "star";
inline const std::string kStarEmptySprite = "star_empty";
inline const std::string kKeySprite = "key";
inline const std::string kKeyEmptySprite = "key_empty";
inline const std::string kChestSprite = "chest";
inline const std::string kHandPointerSprite = "hand_pointer";
inline const std::string kMapBackSprite = "bg_map";

// Objects found by name.
inline const std::string kStarIconObj = "StarIcon";
inline const std::string kChestDownObj = "ChestDownObj";
inline const std::string kSelectorCntObj = "SelectorCnt";
inline const std::string kScrollViewObj = "SelectorScrollView";
/// The walking character, and the area that takes its taps (the button a script clicks).
inline const std::string kWalkingCharacterObj = "WalkingCharacter";
inline const std::string kCharacterTapAreaObj = "CharacterOnSelector";

// Templates.
inline const std::string kPageTemplatePrefix = "SelectorPage_";
inline const std::string kHandPointerTemplate = "HandPointerAnimPref";
inline const std::string kSlotNamePrefix = "SelBtnObj_";

// Routines started by name.
inline const std::string kEffectOpenedLvlBtn = "CoroutineEffectOpenedLvlBtn";
inline const std::string kEffectUnlockChestBtn = "CoroutineEffectUnlockChestRewardBtn";
inline const std::string kStartEffectAddStar = "CoroutineStartEffectAddStar";
inline const std::string kShowAdvisor = "CoroutineShowAvisor";
inline const std::string kStartCloseDialog = "CoroutineStartCloseDialog";
inline const std::string kEffectGoalComplete = "CoroutineStartEffectGoalComplete";
inline const std::string kOpenChestRewardAnimation = "CoroutineOpenChestRewardAnimation";

// Resources.
inline const std::string kSelectorsResource = "JsonData/selectors";

// Save names.
inline const std::string kStartPackTimer = "StartPackRealTimer";
inline const std::string kNoAdsTimer = "NoAdsRealTimer";
} // namespace MapNames
