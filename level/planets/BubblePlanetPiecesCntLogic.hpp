#pragma once

#include "engine/Component.hpp"
#include "level/planets/HazardPlanet.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "level/planets/PieceDistanceTable.hpp"

#include <string>
#include <vector>

class EnableObject;
namespace engine {
class Image;
}

/// One bubble of a bubble planet: swells and fades when it pops, fades in again when the
/// planet is blown up anew. Runs once per physics step.
class BubbleDestroyEffect : public engine::Component {
public:
    bool isHideEffectStart = false;
    bool isShowEffectStart = false;
    /// Next in line to pop: it trembles, so the player sees where the planet gives way.
    bool isAboutToPop = false;
    float trembleTime = 0.f;
    engine::Vec3 deltaScale{0.1f, 0.1f, 0.1f};
    float scaleSpeed = 8.f;
    float alphaSpeed = 5.f;
    engine::Ref<engine::Image> _image;
    engine::Transform* _transform = nullptr;

    void OnCreate() override;
    void PhysicsStep() override;
    /// Opacity 1 and scale 1 at once; no effect runs on afterwards.
    void InstanceShowBubbleObj();
    float Alpha() const;
};

/// On the trapped-player animation: the animation's events reach the bubble container here.
class BubblePlanetOnFinishRewindAnimLogic : public engine::Component {
public:
    engine::Ref<engine::Entity> BubblePlanetObj;

    /// End of the reverse clip: the bubbles are blown up again.
    void OnFinishRewindAnimationHandler();
    void PlayAnimationSoundHandler();
};

/// The bubbles of a bubble planet: after a landing they pop one after another, farthest from
/// the player first, over the planet's "timer"; the last pop with the player still there ends
/// the try. A player who jumps off leaves a planet that bursts at once and cannot be landed on.
class BubblePlanetPiecesCntLogic final : public HazardPlanet {
public:
    const std::string& PoolTag() const override;
    const std::string& ResultName() const override;
    void OnPlayerLands(PlayerGameLogic& player, engine::Entity& planet) override;
    void OnPlayerLeaves(engine::Entity& planet) override;
    void SetPaused(bool paused) override { isPaused = paused; }
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override;
    void ResetAtRespawn(ObjectGameLogic& planet, bool isLast) override;
    void RewindReset(ObjectGameLogic* planet) override;

    static constexpr float kDefaultTimer = 1.f;
    static constexpr float kDefaultDelay = 0.15f;
    static constexpr float kShowRewindDelay = 0.02f;
    static constexpr float kNearPlanet = 80.f;
    static constexpr float kNearPlanetPenalty = 40.f;
    static constexpr float kRewindSolidDelay = 2.5f;
    static constexpr float kAnimLifetime = 10.f;

    using Row = PieceDistanceTable::Row;

    std::vector<engine::Ref<engine::Entity>> Bubbles;
    bool isRewindBubblePlanet = false;
    bool isPaused = false;
    float _timer = kDefaultTimer;
    float delayOnNextBubbleDestroy = kDefaultDelay;
    float delayOnNextBubbleShowRewind = kShowRewindDelay;
    bool hasDistance = false; ///< the sorted table exists (a landing built it)
    std::vector<Row> Distance;
    int currentBubbleIndex = 0;
    engine::Ref<engine::Entity> planetGameObj;
    engine::Ref<engine::Entity> playerGameObj;
    engine::Ref<engine::Entity> inst_bubble_anim_obj;
    std::string BubbleAnimPref;
    engine::Transform* _transform = nullptr;
    engine::Ref<EnableObject> _enableBubblePlanet;

    void OnCreate() override;

    void InitBubblePlanetPiecesObj(engine::Entity& instPlanetObj, float time);
    void ReInitBubblePiecesCnt();
    void GetAllBubbleDistance(engine::Entity& playerObj);
    void SortMassive() { PieceDistanceTable::SortLargestFirst(Distance); }
    static float GetCurrentDistance(engine::Vec3 pos1, engine::Vec3 pos2) {
        return PieceDistanceTable::Distance(pos1, pos2);
    }
    void BubblePlanetStartEffect();
    engine::Entity* CreateBubbleEffect();
    void BubblePlanetStartRewindEffect();
    void RespawnBubblePlanet();
    void RespawnActivateBubblePlanet();

    /// Pops between two sounds for a pop time: more pops of a short timer share one sound.
    static int SoundStep(float timer);
    /// Bubbles still to pop.
    int Remaining() const { return static_cast<int>(Distance.size()) - currentBubbleIndex; }
    /// The player stands on the planet at `playerObj`: the bubbles pop from the farthest.
    void PlayerStandsAt(engine::Entity& playerObj);
    bool IsPlayerOnPlanet() const { return isPlayerOnBubblePlanet; }

private:
    bool isPlayerOnBubblePlanet = false;

    engine::Routine BubblePopRoutine();
    engine::Routine BubbleShowRoutine(bool isRewind);
    void StartShow(bool isRewind, bool swallowNextLanding);
    BubbleDestroyEffect* Effect(int row) const;
    void SetPlanetColliders(bool on);
};
