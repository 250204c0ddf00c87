#pragma once

#include "engine/Component.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimatorController.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Plays the states of its controller on its object. Ticked once per frame after AfterUpdate
/// (by AnimationSystem) on the scaled frame time, or on real time with UpdateMode::UnscaledTime.
/// Each tick: advance the clip, fire the events passed over (once per pass, in play order,
/// also backwards and across large steps), apply the pose, then take at most one transition.
/// Hooks run on the main thread; they may Play another state, disable or destroy the object.
class Animator : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };
    /// Play's default: from where playback begins (clip start, or its end when backwards).
    static constexpr float kFromStart = -1.f;

    AnimatorController controller;
    float speed = 1.f; ///< multiplies every state's speed
    UpdateMode updateMode = UpdateMode::Normal;
    /// false: re-enabling starts again from the default state with default parameters.
    bool keepStateOnDeactivate = false;

    std::function<void(const std::string& state)> onStateEnter;
    std::function<void(const std::string& state)> onStateExit;
    std::function<void(const AnimationEvent&)> onEvent;
    /// More event listeners beside onEvent; returns an id for RemoveEventListener.
    int AddEventListener(std::function<void(const AnimationEvent&)> fn);
    void RemoveEventListener(int id);

    // Set-up (also possible through `controller` directly).
    AnimatorState& AddState(std::string name, std::string clip, float stateSpeed = 1.f) {
        return controller.AddState(std::move(name), std::move(clip), stateSpeed);
    }
    AnimatorTransition& AddTransition(std::string from, std::string to) {
        return controller.AddTransition(std::move(from), std::move(to));
    }
    void AddParameter(std::string name, AnimatorParameter::Type type, float defaultValue = 0.f);
    /// A clip only this animator knows (looked up before the library).
    void AddClip(AnimationClip clip);
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    /// Replaces the state machine and starts again from its default state.
    void SetController(const AnimatorController& c);

    /// Enters a state (a clip of that name when there is no such state). normalizedTime is the
    /// clip position 0…1; kFromStart starts where the state's playback begins. Playing the
    /// current state again restarts it (exit and enter hooks included).
    void Play(const std::string& stateName, float normalizedTime = kFromStart);
    /// Plays a state, or a clip by name, in reverse from its end. False when neither exists.
    bool PlayBackwards(const std::string& clipOrState);
    /// A clip by name: this animator's own clips first, then the library.
    std::shared_ptr<const AnimationClip> FindClip(const std::string& name) const;
    /// True when Play(name) has something to play: a state of that name or a clip.
    bool CanPlay(const std::string& name) const;

    const std::string& GetCurrentStateName() const;
    bool IsInState(const std::string& name) const { return hasState_ && GetCurrentStateName() == name; }
    bool hasState() const { return hasState_; }
    /// Clip position / length; a looping state counts on past 1 (or below 0 backwards).
    float normalizedTime() const;
    /// A non-looping state has reached the end it plays towards.
    bool IsFinished() const;
    bool isPlayingBackwards() const { return EffectiveSpeed() < 0.f; }
    const AnimationClip* currentClip() const { return clip_.get(); }

    void SetBool(const std::string& name, bool v) { SetParam(name, AnimatorParameter::Type::Bool, v ? 1.f : 0.f); }
    void SetInteger(const std::string& name, int v) {
        SetParam(name, AnimatorParameter::Type::Int, static_cast<float>(v));
    }
    void SetFloat(const std::string& name, float v) { SetParam(name, AnimatorParameter::Type::Float, v); }
    void SetTrigger(const std::string& name) { SetParam(name, AnimatorParameter::Type::Trigger, 1.f); }
    void ResetTrigger(const std::string& name) { SetParam(name, AnimatorParameter::Type::Trigger, 0.f); }
    bool GetBool(const std::string& name) const { return GetParam(name) != 0.f; }
    int GetInteger(const std::string& name) const { return static_cast<int>(GetParam(name)); }
    float GetFloat(const std::string& name) const { return GetParam(name); }
    bool HasParameter(const std::string& name) const;

    /// One tick of dt seconds (AnimationSystem calls it; tests may too).
    void Advance(float dt);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    struct Param {
        std::string name;
        AnimatorParameter::Type type;
        float value;
        float defaultValue;
    };
    void SetParam(const std::string& name, AnimatorParameter::Type type, float v);
    float GetParam(const std::string& name) const;
    void ResetParams();
    void Enter(int stateIndex, float normalizedTime, float direction);
    int StateIndex(const std::string& name) const;
    float EffectiveSpeed() const;
    bool Loops() const;
    float Length() const { return clip_ ? clip_->Duration() : 0.f; }
    bool FireEvents(double from, double to, bool inclusiveStart);
    void Emit(const AnimationEvent& e);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool TryTransition();

    std::vector<std::shared_ptr<const AnimationClip>> ownClips_;
    std::vector<Param> params_;
    using Listener = std::function<void(const AnimationEvent&)>;
    /// Shared, so an event call runs over a list of pointers rather than copies of the calls.
    std::vector<std::pair<int, std::shared_ptr<const Listener>>> listeners_;
    int nextListenerId_ = 1;
    std::shared_ptr<const AnimationClip> clip_;
    int current_ = -1;
    bool hasState_ = false;
    float direction_ = 1.f;
    double cursor_ = 0.0;
    bool firstTick_ = true;
    std::uint64_t stateSerial_ = 0;
    bool everEnabled_ = false;
};

} // namespace engine
