#pragma once

/// Scene values of the level that are ours to choose, kept in one place so play can be tuned
/// without hunting through components. Each section belongs to one part of the field; append
/// a new section rather than editing another one.

// ---- player -----------------------------------------------------------------------------
namespace FieldTuning {
/// Flight speed, units per second (900 with the gravity parameter off, 1300 with it on).
inline constexpr int kPlayerMultiplySpeed = 900;
inline constexpr int kPlayerMultiplySpeedWithGravity = 1300;
/// Speed limit factor of the fall, the glide up and the brake. With the 0.02 s step the
/// fall's limit is 0.02 × 210 × 1.8 = 7.56 units a step, just above the ice border's cap of
/// 7.5, so the caps and not the limit decide how fast a player slides (ice faster than the
/// rest); the brake moves at most 4.2 a step.
inline constexpr int kPlayerMultiplyFallSpeed = 210;
/// Speed factor of appearing and disappearing: 0.02 × 100 × 2 = 4 units a step.
inline constexpr int kPlayerMultiplyDisappearSpeed = 100;
/// Spin of an arriving player, degrees per second; the template leaves it unset.
inline constexpr float kPlayerArriveAngle = 0.f;
/// The player's picture rect and trigger circle before its 1.21 scale.
inline constexpr float kPlayerWidth = 70.f;
inline constexpr float kPlayerHeight = 80.f;
inline constexpr float kPlayerColliderRadius = 30.f;
/// Scale the field gives a new player object.
inline constexpr float kPlayerScale = 1.21f;
/// Picture of the default alien; the skin table may replace it.
inline constexpr const char* kPlayerSprite = "alien_yellow";
/// Glide particles under a sliding player: dots per burst and their life.
inline constexpr int kGlideParticleCount = 6;
inline constexpr float kGlideParticleLifetime = 0.35f;

// ---- planets ----------------------------------------------------------------------------
/// Radius of a planet's landing marker circle.
inline constexpr float kTargetObjSmallRadius = 10.f;
} // namespace FieldTuning

// ---- field builder: templates -----------------------------------------------------------
namespace FieldTuning {
/// Planet picture rect and trigger circle at scale 1 (a row's "scale_index" scales both).
inline constexpr float kPlanetSize = 200.f;
inline constexpr float kPlanetColliderRadius = 95.f;
/// Border tile picture width; the tiles stand at x ±390, 96 high.
inline constexpr float kBorderTileWidth = 100.f;
/// Coin and key pickups.
inline constexpr float kCoinSize = 64.f;
inline constexpr float kCoinColliderRadius = 28.f;
inline constexpr float kKeyColliderRadius = 40.f;
} // namespace FieldTuning

// ---- tap, aim line and key pointer ----------------------------------------------------------
namespace FieldTuning {
/// Aim line: width in canvas units and its start and end opacity (it fades out along the way).
inline constexpr float kAimLineWidth = 6.f;
inline constexpr float kAimLineStartAlpha = 0.55f;
inline constexpr float kAimLineEndAlpha = 0.f;
/// Key pointer: picture and arrow sizes, and the arrow's distance from the pointer's centre.
inline constexpr float kKeyPointerSize = 70.f;
inline constexpr float kKeyPointerArrowOffset = 52.f;
} // namespace FieldTuning
