/*
 * Declares the jaw-trap variant of a hazard planet: the overrides report and show a catch, and the
 * flags carry its progress between jaw contact, landing, respawn and rewind. The object references
 * are tested for null before use, since a head can exist before it has a planet or a touched jaw.
 */
#pragma once

#include "engine/Component.hpp"
#include "level/planets/HazardPlanet.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

class SetUserSkin;
namespace engine {
class Animator;
}

/// The dinosaur head of a T-rex planet: its two jaws catch a player that flies into them,
/// and it shows the player swallowed.
class TrexPlanetPiecesCntLogic final : public HazardPlanet {
public:
    std::optional<float> RespawnAngle() const override;
    const std::string& PoolTag() const override;
    const std::string& ResultName() const override;
    void OnPlayerLands(PlayerGameLogic& player, engine::Entity& planet) override;
    void OnTrapZone(PlayerGameLogic& player, engine::Entity& zone) override;
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override;
    void ResetAtRespawn(ObjectGameLogic& planet, bool isLast) override;
    void RewindReset(ObjectGameLogic* planet) override;
    bool ResetsAfterItsOwnCatch() const override { return true; }
    bool CatchesArrivingPlayer() const override { return true; }
    bool KeepsRewindHistoryAtLanding() const override { return true; }
    void ResetAfterCatchRewind() override;

    static constexpr float kHeadScale = 1.15f;
    // Planet width at scale 1; multiplied by the planet's x scale to place the holder beside a
    // jaw.
    static constexpr float kPlanetWidth = 148.f;
    // Subtracted from each axis of the player's scale, not multiplied.
    static constexpr float kHolderShrink = 0.15f;

    // Holder of the swallowed player's picture; hidden except while a catch is shown.
    engine::Ref<engine::Entity> AnimPlayerCnt;
    engine::Ref<SetUserSkin> setUserSkin;
    engine::Ref<engine::Animator> animObj;
    engine::Ref<engine::Entity> PlanetObj;
    // Exempts one flagged landing from being a catch, then clears itself.
    bool isRewindActivate = false;
    // True from the moment a catch is shown until respawn or new set-up; blocks a second showing.
    bool isTrexPlanetActivate = false;
    // The jaw touched last; its name decides the side of the caught animation.
    engine::Ref<engine::Entity> colliderObj;
    engine::Transform* _transform = nullptr;

    void OnCreate() override;
    void Start() override;

    void InitTrexPlanetPiecesObj(engine::Entity* instPlanetCntObj, engine::Entity& instPlanetObj);
    void TrexPlanetActivate(engine::Entity* curObj, engine::Entity* playerObj);
    void RespawnTrexPlanet();
    void UpdateTrexPlanetRotateState() {}
    bool IsPlayerOnPlanet() const { return isPlayerOnPlanet; }

private:
    // Set by a landing and cleared by InitTrexPlanetPiecesObj; decides whether a jaw contact is a
    // catch at once.
    bool isPlayerOnPlanet = false;

    void PlayIdle();
};
