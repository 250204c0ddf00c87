#pragma once

#include "engine/Component.hpp"
#include "level/planets/HazardPlanet.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "level/planets/PieceDistanceTable.hpp"

#include <string>
#include <vector>

namespace engine {
class Image;
}

/// One ice piece of an ice planet: fades in when the ice closes and turns solid once opaque.
/// Runs once per physics step.
class IcePieceShowEffect : public engine::Component {
public:
    static constexpr float kShownAlpha = 0.99f;

    engine::Ref<engine::Entity> IcePiecesCnt;
    bool isIcePieceShowEffectStart = false;
    float alphaSpeed = 20.f;
    engine::Ref<engine::Image> _image;

    void OnCreate() override;
    void PhysicsStep() override;
    /// Transparent unless it is one of the six pieces seen from the start.
    void InitIcePiecesObject();
    void IcePieceShowShowInstant();
    bool IsStartPiece() const;
    float Alpha() const;
    void SetCollider(bool on);
};

/// On the ice cube of the fail animation: the end of its reverse clip melts the planet.
class IceCubeAnimLogic : public engine::Component {
public:
    engine::Ref<engine::Entity> IcePlanetObj;

    void OnFinishRewindAnimationHandler();
};

/// The ice layer of an ice planet. The planet's countdown runs while the player stands on it;
/// at zero the ice closes over the planet, farthest piece first, and freezes the player in.
class IcePlanetPiecesCntLogic final : public HazardPlanet {
public:
    static constexpr int kLastPlanetReset = 15;
    static constexpr int kOtherPlanetReset = 5;

    const std::string& PoolTag() const override;
    const std::string& ResultName() const override;
    void OnPlayerLands(PlayerGameLogic& player, engine::Entity& planet) override;
    void OnPlayerLeaves(engine::Entity& planet) override;
    void OnCountdownOver(PlanetTimerLogic& timer) override;
    void SetPaused(bool paused) override { isPaused = paused; }
    void OnAimedAtByFallHint() override;
    bool HoldsCountdownDuringFallHint() const override { return true; }
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override;
    void ResetAtRespawn(ObjectGameLogic& planet, bool isLast) override;
    void RewindReset(ObjectGameLogic* planet) override;

    static constexpr float kDefaultDelay = 0.2f;
    static constexpr float kLandingDelay = 0.01f;
    static constexpr float kHideDelay = 0.05f;
    static constexpr int kRewindTimer = 15;
    /// The count the falling-player hint gives back to the planet it aims at.
    static constexpr int kFallHintTimer = 8;
    static constexpr float kCubeShrink = 0.15f;

    using Row = PieceDistanceTable::Row;

    std::vector<engine::Ref<engine::Entity>> IcePiecesObj;
    engine::Ref<engine::Entity> timerObj;
    bool isPlayerOnIcePlanet = false;
    bool isPlayerCaught = false;
    bool isPaused = false;
    bool isIcePlanetActivate = false;
    float delayOnNextIcePieceShow = kDefaultDelay;
    bool hasDistance = false; ///< the sorted table exists (a landing built it)
    std::vector<Row> Distance;
    int currentIcePieceIndex = 0;
    engine::Ref<engine::Entity> planetGameObj;
    engine::Ref<engine::Entity> playerObj;
    std::string iceCubeAnimPref;
    engine::Ref<engine::Entity> inst_ice_cube_anim_obj;
    engine::Transform* _transform = nullptr;

    void OnCreate() override;

    void InitIcePlanetPiecesObj(engine::Entity& instPlanetObj, engine::Entity* instPlanetTimerObj);
    void GetAllIcePieceDistance(engine::Entity& PlayerObj, engine::Entity& planetObj);
    void SortMassive() { PieceDistanceTable::SortLargestFirst(Distance); }
    static float GetCurrentDistance(engine::Vec3 pos1, engine::Vec3 pos2) {
        return PieceDistanceTable::Distance(pos1, pos2);
    }
    void IcePlanetStartEffect();
    void DisableIcePieceColliders();
    engine::Entity* CreateIceCubeEffect();
    void RewindIcePlanet();
    void RespawnIcePlanet(int resetTimer);
    /// Walks the table back, hiding each piece `newDelay` apart (−1: 0.05 s).
    void CoroutineStartIcePieceHideProcess(float newDelay);

    /// Pieces still to close.
    int Remaining() const { return static_cast<int>(Distance.size()) - currentIcePieceIndex; }

private:
    engine::Routine IcePieceShowRoutine();
    engine::Routine IcePieceHideRoutine(float delay, bool restoreStart);
    IcePieceShowEffect* Piece(int row) const;
    void Melt(bool isRewind, int timer);
    void ShowTimer(bool on);
};
