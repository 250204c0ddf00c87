#pragma once

#include "engine/Json.hpp"

#include <string>
#include <utility>
#include <vector>

/// What the field builder's files (start-up, rows, window, pool) share: the pool tags and the
/// level-file readers they all use.
namespace FieldBuild {

inline const std::string kCachedObj = "CahedObj";
inline const std::string kPlanetCnt = "PlanetCnt";
inline const std::string kAsteroidCnt = "AsteroidCnt";
inline const std::string kBorderCnt = "BorderCnt";
inline const std::string kBorderObj = "BorderObj";
inline const std::string kAsteroidObj = "AsteroidObj";
inline const std::string kTimerObj = "TimerObj";
inline const std::string kIcePiecesCnt = "IcePiecesCnt";
inline const std::string kBubblePiecesCnt = "BubblePiecesCnt";
inline const std::string kGeyserPiecesCnt = "GeyserPiecesCnt";
inline const std::string kTrexPiecesCnt = "TrexPiecesCnt";
inline const std::string kLightningObj = "LightningObj";
inline const std::string kCoinsCnt = "CoinsCnt";
inline const std::string kCoinObj = "CoinObj";

/// Pool tags with their first batch size, in the table's order.
const std::vector<std::pair<std::string, int>>& PoolTable();

float Num(const engine::Json& node, const char* key, float fallback = 0.f);
std::string Txt(const engine::Json& node, const char* key);
/// The array under key, or an empty one.
const engine::Json& Arr(const engine::Json& node, const char* key);
bool IsHazardPlanetTag(const std::string& tag);
/// What the field builder needs to know of a special planet's kind before it builds one.
struct HazardPlanetNeeds {
    /// It takes a countdown from the timer pool.
    bool countdown = false;
    /// The pool its own parts come from; empty: none.
    std::string piecesPool;
    /// Obstacles stand on it and go with it when it is reset.
    bool carriesObstacles = false;
};
/// The needs of the special planet a row's tag names; null for any other tag.
const HazardPlanetNeeds* HazardPlanetNeedsOf(const std::string& tag);
int CountHashes(const std::string& s);
/// The player wears the green alien (its coins come with twins).
bool IsGreenAlienSkin();

} // namespace FieldBuild
