#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"

#include <string>

class CreateGameField;

/// The part of a moving, net, crystal or lightning obstacle that holds its own behaviour: the
/// field's states, the end of a try, the red alien and the pool ask it, never its tag.
class Obstacle : public engine::Component {
public:
    /// The result name a try ended by this obstacle carries.
    virtual const std::string& ResultName() const = 0;
    /// The fail animation of a try this obstacle ended (null: none).
    virtual engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) = 0;
    /// Field state "Stop", "Pause" or "Start" on a moving obstacle of the window.
    virtual void SetFieldState(const std::string& /*state*/) {}
    /// Gives its own parts back before the obstacle goes back to the pool.
    virtual void ReleaseParts(CreateGameField& /*field*/) {}
    /// Destroyed by the red alien or the respawn: with the kill effect it carries (the player
    /// flies on), or at once without one.
    virtual void Kill(engine::Entity* player, engine::Entity* cnt);

    /// The red alien may destroy it (it carries the kill component).
    virtual bool MayBeDestroyedByRedAlien() const;

    /// The red alien may destroy the obstacle on this object.
    static bool IsKillable(engine::Entity& obstacle);
    /// Kill() of the obstacle on this object; an object without one goes the same way.
    static void KillObstacle(engine::Entity& obstacle, engine::Entity* player, engine::Entity* cnt);
    /// A new level: the lightning's shared sound count starts again.
    static void StartLevel();
};
