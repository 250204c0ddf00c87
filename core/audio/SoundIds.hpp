/*
 * Gives callers named constants for the text keys of the audio code: effect ids for
 * AudioManager::PlaySound, track names for PlayMusic, and the group names by which effects are
 * preloaded. An id is matched by its text against the sound table and an unknown one plays
 * nothing, so a wrong letter here makes an effect silent. The constants are inline variables, so
 * all files that include the header share one object for each.
 */
#pragma once

#include "core/startup/ScreenNames.hpp"

#include <string>

/// Sound ids of the sound table, music track names and the sound groups, spelled as the
/// table has them ("ObstacleNetPlayerСaughtSound" carries a Cyrillic "С").
namespace SoundIds {
inline const std::string kBtnClickSound = "BtnClickSound";
inline const std::string kUIOpenDialogSound = "UIOpenDialogSound";
inline const std::string kChangeSelectorSound = "ChangeSelectorSound";
inline const std::string kPlayerJumpSound = "PlayerJumpSound";
// The text differs from the constant's name here, as it does for kCheckAlienItemSound,
// kUnlockAlienItemSound and kCrystalCrashSound. The lookup goes by the text, so changing the
// spelling on this side alone would leave the id without its table row.
inline const std::string kPlayerAppearSound = "PlayerApperSound";
inline const std::string kGameCompleteSound = "GameCompleteSound";
inline const std::string kSelectorUnlockSound = "SelectorUnlockSound";
inline const std::string kDailyQuestGiftCollect = "DailyQuestGiftCollect";
inline const std::string kGameCompleteFailSound = "GameCompleteFailSound";
inline const std::string kCoinsCollectInLevel = "CoinsCollectInLevel";
inline const std::string kGameCollectStarSound = "GameCollectStarSound";
inline const std::string kSelectorCollectStarSound = "SelectorCollectStarSound";
inline const std::string kLevelCompleteCollectStarSound = "LevelCompleteCollectStarSound";
inline const std::string kGameCompleteCollectRewardSound = "GameCompleteCollectRewardSound";
inline const std::string kBubblePlanetDestroySound = "BubblePlanetDestroySound";
inline const std::string kRespawnPlayerSound = "RespawnPlayerSound";
inline const std::string kOpenRespawnDialogSound = "OpenRespawnDialogSound";
inline const std::string kHomePlanetVictorySound = "HomePlanetVictorySound";
inline const std::string kAddItemSound = "AddItemSound";
inline const std::string kCheckAlienItemSound = "CheckAlianItemSound";
inline const std::string kSelectDailyReward = "SelectDailyReward";
inline const std::string kIcePlanetPlayerCaught = "IcePlanetPlayerCaught";
inline const std::string kOpenAdsBoxOpenSound = "OpenAdsBoxOpenSound";
inline const std::string kCollectDropItemSound = "CollectDropItemSound";
inline const std::string kOpenChestRewardSound = "OpenChestRewardSound";
inline const std::string kUnlockLvlBtnSound = "UnlockLvlBtnSound";
inline const std::string kUnlockAlienItemSound = "UnlockAlianItemSound";
inline const std::string kKeyFoundSound = "KeyFoundSound";
inline const std::string kGameTimerSound = "GameTimerSound";
inline const std::string kSelectorUnlockDialogCheckDone = "SelectorUnlockDialogCheckDone";
inline const std::string kActiveTutorialDialogCheckDone = "ActiveTutorialDialogCheckDone";
inline const std::string kBoomPlanetSound = "BoomPlanetSound";
inline const std::string kStartSpentSound = "StartSpentSound";
inline const std::string kGeyserStartSound = "GeyserStartSound";
inline const std::string kGeyserPlanetCompleteSound = "GeyserPlanetCompleteSound";
inline const std::string kTRexPlanetFailSound = "TRexPlanetFailSound";
inline const std::string kBuyForCoinsBtnClickSound = "BuyForCoinsBtnClickSound";
inline const std::string kObstacleLightningActivateSound = "ObstacleLightningActivateSound";
inline const std::string kObstacleLightningPlayerFailSound = "ObstacleLightningPlayerFailSound";
inline const std::string kObstacleLightningKillSound = "ObstacleLightningKillSound";
inline const std::string kPlayerDiedSound = "PlayerDiedSound";
inline const std::string kDragOutFailSound = "DragOutFailSound";
inline const std::string kCrystalCrashSound = "CrystalCrachSound";
inline const std::string kKillObstacleTulipSound = "KillObstacleTulipSound";
inline const std::string kKillObstacleMrGreenSound = "KillObstacleMrGreenSound";
inline const std::string kKillObstacleNetSound = "KillObstacleNetSound";
inline const std::string kObstacleNetShowSound = "ObstacleNetShowSound";
inline const std::string kObstacleNetPlayerCaughtSound = "ObstacleNetPlayerСaughtSound";
inline const std::string kRewindPlayerSound = "RewindPlayerSound";

// PreloadSoundFile loads this group beside the scene it is asked for, so these effects are ready
// whichever scene is preloaded.
inline const std::string kGroupCommon = "common";
// A group is named after the scene whose sounds it holds.
inline const std::string& kGroupSelector = ScreenNames::kSelectorScene;
// Like the selector group, this refers to the screen name instead of repeating its text, so a
// renamed scene renames its group too. The table's rows must then carry the new name, or
// GetSourceFileList finds only the common ones.
inline const std::string& kGroupGame = ScreenNames::kGameScene;

// PlayMusic puts "Musics/" in front of a track name, so this one is loaded as
// "Musics/SelectorMusic_Funny".
inline const std::string kSelectorMusic = "SelectorMusic_Funny";
inline const std::string kGamePlayMusic = "GamePlayMusic_ItIsFunny";
} // namespace SoundIds
