#pragma once

#include "engine/Component.hpp"
#include "level/planets/HazardPlanet.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <string>
#include <vector>

/// On each geyser: the end of an eruption switches its jet's collider off; the end of the
/// last geyser's eruption closes its planet's cycle.
class GeyserAnimHandler : public engine::Component {
public:
    engine::Ref<engine::Entity> GeyserCnt;
    /// The jet stands: only then is its collider on, whatever switched the ring's colliders.
    bool isJetStanding = false;

    void OnActivate() override;
    void PhysicsStep() override;
    /// The jet stands: dangerous from now on.
    void OnJetStandHandler();
    void OnFinishAnimHandler();
    void SetCollider(bool on);

private:
    int listenerId_ = 0;
};

/// A ring of geysers on a geyser planet that erupt one after another in an endless cycle: a
/// jet that touches the player ends the try with "Geyser".
class GeyserPlanetPiecesCntLogic final : public HazardPlanet {
public:
    std::optional<float> RespawnAngle() const override;
    const std::string& PoolTag() const override;
    const std::string& ResultName() const override;
    void OnPlayerLands(PlayerGameLogic& player, engine::Entity& planet) override;
    void OnPlayerLeaves(engine::Entity& planet) override;
    void OnTrapZone(PlayerGameLogic& player, engine::Entity& zone) override;
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override;
    void ResetAtRespawn(ObjectGameLogic& planet, bool isLast) override;
    void RewindReset(ObjectGameLogic* planet) override;
    bool ResetsAfterItsOwnCatch() const override { return true; }
    bool CatchesArrivingPlayer() const override { return true; }

    static constexpr int kCycleGeysers = 6;
    static constexpr float kCompleteLastWait = 2.f;
    static constexpr float kCompleteRemoveDelay = 1.5f;

    std::vector<engine::Ref<engine::Entity>> GeysersObj;
    engine::Ref<engine::Entity> GeyserPlanetCntObj;
    engine::Ref<engine::Entity> GeyserPlanetObj;
    std::string GeyserCompleteAnimObj;
    engine::Ref<engine::Entity> insGeyserCompleteAnimObj;
    engine::Ref<engine::Entity> PlayerObj;
    bool isRewindActivate = false;
    float delayOnStartNextGeyser = 1.f;
    float delayOnRestartGeysers = 1.f;
    float delayCompleteStartNextGeyser = 0.4f;
    bool isVisible = false;
    /// The template lacks the geysers a cycle needs: the planet stays quiet.
    bool isTemplateRefused = false;
    engine::Transform* _transform = nullptr;

    void OnCreate() override;
    void PhysicsStep() override;

    void InitGeyserPlanetPiecesObj(engine::Entity& instPlanetCntObj, engine::Entity& instPlanetObj);
    void StartAllGeyserAnimation();
    void HideAllGeyserAnimation();
    engine::Entity* StartGeyserCompleteAnimation(engine::Entity* playerObj);
    void RespawnGeyserPlanet();
    /// The geysers' template holds the whole cycle (six geysers, the last named "Geyser6").
    static bool IsCycleComplete(const std::vector<engine::Ref<engine::Entity>>& geysers);
    /// The ring goes quiet: eruptions still waiting end and none starts until the player
    /// leaves the planet (a catch, a rewind).
    void StopCycle() { isGeyserCycleStop = true; }
    /// The last geyser's eruption has ended: the next step may start a cycle.
    void OnCycleFinished() { isGeyserCycleStart = false; }
    bool IsCycleStarted() const { return isGeyserCycleStart; }
    bool IsCycleStopped() const { return isGeyserCycleStop; }
    bool IsPlayerOnPlanet() const { return isPlayerOnPlanet; }

private:
    bool isGeyserCycleStart = false;
    bool isGeyserCycleStop = false;
    bool isPlayerOnPlanet = false;

    engine::Routine GeyserCycleRoutine();
    engine::Routine GeyserEruptionRoutine(int k);
    engine::Routine GeyserCompleteRoutine(int k);
    void PlayOn(int k, const std::string& state);
    void EndPendingEruptions();
    bool wasStopped_ = false;
};
