#pragma once

#include <string>

/// The obstacles' object templates (engine::Templates): the obstacles themselves, the lightning
/// points, the knocked-off and struck players, the kill animations and their holder, with the
/// pictures and clips they play.
namespace ObstacleTemplates {
inline const std::string kMrGreen = "ObstacleMrGreenPref";
inline const std::string kTulip = "ObstacleTulipPref";
inline const std::string kNet = "ObstacleNetPref";
inline const std::string kCrystal = "ObstacleCrystalPref";
inline const std::string kLightningCnt = "ObstacleLightningCntPref";
inline const std::string kLightningObj = "ObstacleLightningObjPref";
inline const std::string kPlayerFail = "ObstaclePlayerFailAnimPref";
inline const std::string kLightningStruck = "ObstacleLightningStruckAnimPref";
inline const std::string kLightningVanish = "ObstacleLightningVanishPtcPref";
inline const std::string kKillCnt = "ObstacleKillCntPref";
inline const std::string kMrGreenKill = "ObstacleMrGreenKillAnimPref";
inline const std::string kTulipKill = "ObstacleTulipKillAnimPref";
inline const std::string kNetKill = "ObstacleNetKillAnimPref";
inline const std::string kPurpleCrystalKill = "ObstaclePurpleCrystalKillPref";
inline const std::string kGreenCrystalKill = "ObstacleGreenCrystalKillPref";

/// Pictures.
inline const std::string kMrGreenSprite = "obstacle_mrgreen";
inline const std::string kMrGreenPathSprite = "obstacle_mrgreen_path";
inline const std::string kTulipSprite = "obstacle_tulip";
inline const std::string kNetSprite = "obstacle_net";
inline const std::string kPurpleCrystalSprite = "obstacle_crystal_purple";
inline const std::string kGreenCrystalSprite = "obstacle_crystal_green";
inline const std::string kLightningPointSprite = "obstacle_lightning_point";
inline const std::string kLightningBeamSprite = "obstacle_lightning_beam";
inline const std::string kLightningBeamFaintSprite = "obstacle_lightning_beam_faint";
inline const std::string kNullSprite = "null_spr";

/// Sizes of the pictures in canvas units.
inline constexpr float kBeamHeight = 36.f;
/// Height of the net's caught-player holder on the template.
inline constexpr float kNetPlayerCntY = 12.f;

/// Registers every template, picture and clip above (idempotent).
void Register();
} // namespace ObstacleTemplates
