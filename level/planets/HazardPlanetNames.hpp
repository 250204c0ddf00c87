#pragma once

#include <string>

/// The names the special planets share with their templates: templates, animation states,
/// clips and their events, and the suffixes of the objects made for a planet.
namespace HazardPlanetNames {
// Templates.
inline const std::string kTimerPref = "PlanetTimerPref";
inline const std::string kBubblePiecesPref = "BubblePlanetPiecesPref";
inline const std::string kIcePiecesPref = "IcePlanetPiecesPref";
inline const std::string kGeyserPiecesPref = "GeyserPlanetPiecesPref";
inline const std::string kTrexPiecesPref = "TrexPlanetPiecesPref";
inline const std::string kBoomAnim = "BoomAnim";
inline const std::string kBubbleAnimPref = "BubblePlanetTrapAnimPref";
inline const std::string kIceCubePref = "IceCubeAnimPref";
inline const std::string kGeyserCompletePref = "GeyserPlanetCompleteAnimPref";

// Object names.
inline const std::string kPiecesCntSuffix = "PiecesCnt";
inline const std::string kLastGeyser = "Geyser6";
inline const std::string kTrexJaw = "TrexPlanetCaught";
inline const std::string kTrexJawLeft = "TrexPlanetCaughtLeft";
/// Tag of an ice piece; nothing reacts to a touch of it.
inline const std::string kIcePieceTag = "IcePiece";

// Geyser animation states.
inline const std::string kGeyserAnimPlay = "GeyserAnimPlay";
inline const std::string kGeyserAnimStart = "GeyserAnimStart";
inline const std::string kGeyserAnim = "GeyserAnim";
inline const std::string kGeyserPlanetCmplHideAnim = "GeyserPlanetCmplHideAnim";
inline const std::string kGeyserPlanetCmplAnim = "GeyserPlanetCmplAnim";

// T-rex head animation states.
inline const std::string kTrexIdleAnim = "TirexPlanetIdleAnim";
inline const std::string kTrexCaughtAnim = "TrexPlanetCaughtPlayerAnim";
inline const std::string kTrexCaughtLeftAnim = "TrexPlanetCaughtPlayerLeftAnim";

// Fail clips; the rewind plays the clip of the same name ending in "Rewind".
inline const std::string kBoomFailAnim = "BoomPlanetBlastAnim";
inline const std::string kBubbleFailAnim = "BubblePlanetTrapAnim";
inline const std::string kBubbleFailRewind = "BubblePlanetTrapRewind";
inline const std::string kIceCubeFailAnim = "IceCubeFreezeAnim";
inline const std::string kIceCubeFailRewind = "IceCubeFreezeRewind";

// Animation events.
inline const std::string kEvEnableBombPlanet = "EnableBombPlanet";
inline const std::string kEvFinishRewind = "OnFinishRewindAnimationHandler";
inline const std::string kEvPlaySound = "PlayAnimationSoundHandler";
inline const std::string kEvGeyserJetStand = "OnJetStandHandler";
inline const std::string kEvGeyserFinish = "OnFinishAnimHandler";
} // namespace HazardPlanetNames
