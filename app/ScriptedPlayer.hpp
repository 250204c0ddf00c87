#pragma once

#include "engine/Math.hpp"

#include <map>
#include <string>

namespace engine {
class Entity;
}

/// Plays the open level as a careful player would: it reads the field once a frame and taps
/// only when the flight along the player's facing reaches a landing place of a row above and
/// passes clear of every hazard on the way, where the hazards will be when the player gets
/// there (their motion is read from frame to frame). It waits for a better moment as long as
/// the stand allows: a bomb planet about to go off, or a long wait, makes it less choosy.
class ScriptedPlayer {
public:
    /// Call once a frame, before the frame runs; true when a tap now is a good one.
    bool WantsTap(float dt);
    /// Taps the field as a finger would (its full-screen tap button); false when it is not up.
    static bool TapField();
    /// True while the level's field takes taps (the player stands, nothing covers the field).
    static bool FieldTakesTaps();
    /// Forgets what it learnt of the last field (a new try, a new level).
    void Reset();

private:
    struct Flight {
        engine::Vec2 origin;    ///< where the player leaves from
        engine::Vec2 direction; ///< unit vector of the launch
    };
    bool LaunchLine(engine::Entity& player, engine::Entity& stand, Flight& out) const;
    /// Distance along the flight to the landing place it reaches first, or a negative value.
    float ReachesLanding(const Flight& f, int fromRow, float choosiness) const;
    /// Distance to the border tile the flight meets first when the jump from that border can
    /// reach the next row (and, `forKey`, a key lies on the way); a negative value otherwise.
    float ReachesBorder(const Flight& f, int row, bool forKey) const;
    /// Seconds a player landing at `point` of `planet` in `t` seconds has before a geyser's jet
    /// beside it comes up (0 when one is up then); a large value for a planet without geysers.
    float SafeStay(const engine::Entity& planet, engine::Vec2 point, float t) const;
    /// True when the flight over `length` units passes clear of every hazard.
    bool ClearOfHazards(const Flight& f, float length, float margin);
    /// Field-container-relative position, so the scroll of the field is not read as motion.
    static engine::Vec2 FieldLocal(engine::Vec2 world);
    engine::Vec2 VelocityOf(const engine::Entity& o, engine::Vec2 now) const;
    /// The planet a hazard at `at` moving at `v` turns with, or null.
    const engine::Entity* TurningWith(engine::Vec2 at, engine::Vec2 v) const;
    /// Degrees a second the object turned by between the last two looks.
    float SpinOf(const engine::Entity& o) const;
    void RememberPositions();
    /// Coins on the flight's way (a key counts for a hundred).
    int PickupsOnFlight(const Flight& f, float length) const;
    /// The most pickups a launch line of the stand's next whole turn reaches the next row with.
    int BestPickupsThisTurn(const Flight& now, int row, float spin, float& turnSeconds) const;

    std::map<const engine::Entity*, engine::Vec2> lastPositions_;
    std::map<const engine::Entity*, engine::Vec2> positions_;
    std::map<const engine::Entity*, float> lastTurns_, turns_;
    std::map<const engine::Entity*, float> jetSince_; ///< geyser jets up, and since when
    float clock_ = 0.f;
    std::map<const engine::Entity*, float> geyserCycleStart_; ///< per geyser ring, when its cycle began
    bool patient_ = true;                                     ///< time enough to wait for a safer landing
    float lastDt_ = 1.f / 60.f;
    float playerRadius_ = 36.f;
    float speed_ = 900.f; ///< the player's flight, canvas units a second
    const engine::Entity* stand_ = nullptr;
    float waited_ = 0.f; ///< seconds on the current stand without a good moment
    int bestPickups_ = -1;
    float turnSeconds_ = 0.f;
};
