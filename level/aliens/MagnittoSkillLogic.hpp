#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

/// The turquoise alien's magnet on a coin or a key: a zone around the pickup, shown only with
/// that skin; once the player touches it the pickup chases the player, faster every physics
/// step, until the player's contacts collect it.
class MagnittoSkillLogic : public engine::Component {
public:
    static constexpr float kZoneRadius = 260.f;
    /// Speed gained per physics step while chasing (units/s).
    static constexpr float kSpeedStep = 20.f;
    static constexpr float kLostPlayerLife = 0.5f;

    engine::Ref<engine::Entity> magnittoSkillObj;
    bool isPursuitActivate = false;
    engine::Ref<engine::Entity> playerObj;
    float speed = 600.f;
    float maxSpeed = 3000.f;
    engine::Vec3 playerPos{};

    void OnActivate() override;
    void OnDeactivate() override;
    void AfterUpdate() override;
    void PhysicsStep() override;

    /// Starts the chase of that player.
    void ActivatePursuitPlayer(engine::Entity& playerObject);
    /// Ends the chase (the pickup was collected).
    void StopPursuit() { isPursuitActivate = false; }
    /// Shows the zone with the turquoise skin, hides it otherwise.
    void UpdateZone();

    /// The pull of a pickup, if it has one: start towards the player, stop, running.
    static void ActivatePursuitOf(engine::Entity& pickup, engine::Entity& player);
    static void StopPursuitOf(engine::Entity& pickup);
    static bool IsPursuitActiveOn(engine::Entity& pickup);
    /// A kept-back coin group's zones follow the current skin.
    static void UpdateZonesOf(engine::Entity& coinsCnt);
    /// Adds the zone object and this component to a pickup template.
    static MagnittoSkillLogic& AddTo(engine::Entity& pickup);

private:
    bool wasVisible_ = false;
    bool lostPlayer_ = false;
    float chaseStartSpeed_ = 600.f;
};
