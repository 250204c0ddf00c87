#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"

#include <optional>
#include <string>

class ObjectGameLogic;
class PlanetTimerLogic;
class PlayerGameLogic;

/// The part of a bubble, ice, geyser, T-rex or bomb planet that holds its own behaviour: the
/// player, the field, the end of a try, the respawn and the rewind ask it, never its tag.
class HazardPlanet : public engine::Component {
public:
    /// The special part a planet holds, or the one on this object itself (a pieces container,
    /// a bomb's countdown); null for a plain planet.
    static HazardPlanet* Of(engine::Entity& obj);
    /// The special part of a trap zone's holder (the zone's parent).
    static HazardPlanet* OfZone(engine::Entity& zone);

    /// The pool this part goes back to when its planet leaves the field.
    virtual const std::string& PoolTag() const = 0;
    /// The result name a try ended by this planet carries.
    virtual const std::string& ResultName() const = 0;

    /// The player has landed on the planet (after the common landing).
    virtual void OnPlayerLands(PlayerGameLogic& player, engine::Entity& planet) = 0;
    /// The player leaves the planet at a launch.
    virtual void OnPlayerLeaves(engine::Entity& /*planet*/) {}
    /// The angle the planet turns back to while the player comes back on it at a respawn; none:
    /// it spins on as it was.
    virtual std::optional<float> RespawnAngle() const { return std::nullopt; }
    /// A trap that catches an arriving player (geyser, T-rex): its contact counts while the
    /// player is still flying in.
    virtual bool CatchesArrivingPlayer() const { return false; }
    /// The rewind history stays when the player lands here (the T-rex's catch is replayed from it).
    virtual bool KeepsRewindHistoryAtLanding() const { return false; }
    /// The falling-player hint aims the player at this planet (ice gives its count back).
    virtual void OnAimedAtByFallHint() {}
    /// The falling-player hint holds this planet's countdown while it shows (ice).
    virtual bool HoldsCountdownDuringFallHint() const { return false; }
    /// A steerable player touched one of this planet's trap zones.
    virtual void OnTrapZone(PlayerGameLogic& /*player*/, engine::Entity& /*zone*/) {}
    /// The planet's countdown reached zero with the player on it.
    virtual void OnCountdownOver(PlanetTimerLogic& /*timer*/) {}
    /// The field pauses or resumes.
    virtual void SetPaused(bool /*paused*/) {}
    /// The fail animation of a try this planet ended (null: none); `curObj` is the object
    /// the result named.
    virtual engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) = 0;
    /// The respawn: isLast is the planet the player comes back on, else another planet of the
    /// window. Only the planet's own parts are reset.
    virtual void ResetAtRespawn(ObjectGameLogic& planet, bool isLast) = 0;
    /// The rewind, on the planet the player last stood on, after a try that ended with
    /// `completeType`: the planet is reset unless its own trap ended the try and the replay of
    /// that trap's animation turns it back.
    void ResetAtRewind(ObjectGameLogic* planet, const std::string& completeType) {
        if (completeType == ResultName() && !ResetsAfterItsOwnCatch()) return;
        RewindReset(planet);
    }
    /// The reset itself; it also clears what stood on the planet where the kind's rule says so.
    virtual void RewindReset(ObjectGameLogic* planet) = 0;
    /// A trap the replay does not turn back (geyser, T-rex): reset even after its own catch.
    virtual bool ResetsAfterItsOwnCatch() const { return false; }
    /// The rewind is over and this planet's trap had caught the player.
    virtual void ResetAfterCatchRewind() {}
};
