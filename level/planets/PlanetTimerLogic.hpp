#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

/// The countdown of a bomb or ice planet, shown as a number beside it: it counts while the
/// player stands on the planet and, at zero with the player still there, ends the try.
class PlanetTimerLogic : public engine::Component {
public:
    static constexpr float kTickSeconds = 1.f;
    static constexpr float kRespawnStepSeconds = 0.15f;
    /// Each beat swells the countdown by this much; it shrinks back within a third of a second.
    static constexpr float kBeatScale = 1.3f;
    static constexpr float kBeatFallPerSecond = 1.f;
    /// The routines that give the count back, one step each.
    static inline const std::string kGiveBackRoutine = "CoroutineUpdateCounterText";

    float _timerCount = 0.f;
    engine::Ref<engine::Entity> _curPlanetObj;
    std::string icePlanetTimerSpr = "timer_ice";
    std::string bombPlanetTimerSpr = "timer_bomb";
    bool isTimerWork = false;
    engine::Ref<engine::Entity> counterText; ///< the label child
    engine::Ref<engine::Text> _textField;
    engine::Ref<engine::Image> _image;
    engine::Transform* _transform = nullptr;
    std::string _planetTag;
    engine::Color icePlanetOutline = engine::Color::FromHex(0x2f8fd0);
    engine::Color bombPlanetOutline = engine::Color::FromHex(0xd0302a);
    engine::Color textOutline{1, 1, 1, 1}; ///< the label's outline colour in use
    float beatScale = 1.f;                 ///< the countdown's size while a beat fades

    /// Builds a countdown object (picture, label, this component) under parent.
    static PlanetTimerLogic& Create(engine::Entity& parent);

    void OnCreate() override;
    /// Lets a beat's swell fade, on the frame time.
    void Update() override;

    void InitCounterObjParam(float posX, float time, const std::string& tag, const std::string& strInd,
                             engine::Entity* planetObj);
    /// The countdown's picture and number colour for its planet's kind; no sprite: the plain look.
    void ShowKindLook(const std::string& sprite, engine::Color outline);
    /// Counts down; a count still being given back finishes climbing first.
    void StartTimer();
    void StopTimer();
    void PausedTimer();
    void UnPausedTimer();
    void UpdateTextField();
    /// Gives the count back, one every 0.15 s, up to respawnCount; does not start it.
    void RespawnTimerPlanet(int respawnCount);
    engine::Routine TimerCoroutine();
    engine::Routine CoroutineUpdateCounterText(int k);
    /// The player has come onto the countdown's planet (true) or left it; only a count with
    /// the player there ends the try.
    void SetPlayerOnPlanet(bool on) { isPlayerOnPlanet = on; }
    bool IsPlayerOnPlanet() const { return isPlayerOnPlanet; }
    bool IsTimerPaused() const { return isTimerPaused; }
    /// A countdown from the pool comes back still, with nothing of its last planet.
    void ResetForNewPlanet();

private:
    bool isTimerPaused = false;
    bool isPlayerOnPlanet = false;
};
