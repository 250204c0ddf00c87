#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

/// A parameter test of a transition.
struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If; ///< If / IfNot for bools and triggers
    float threshold = 0.f;
};

/// Moves from one state (or any state) to another once all conditions hold and, with an exit
/// time, once the state has played that fraction of its clip (1 = its end).
struct AnimatorTransition {
    std::string from; ///< a state name, or AnimatorController::kAnyState
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;
    bool canTransitionToSelf = false; ///< any-state transitions only

    AnimatorTransition& When(std::string param, AnimatorCondition::Mode mode = AnimatorCondition::Mode::If,
                             float threshold = 0.f) {
        conditions.push_back({std::move(param), mode, threshold});
        return *this;
    }
    AnimatorTransition& AtExitTime(float t = 1.f) {
        hasExitTime = true;
        exitTime = t;
        return *this;
    }
};

/// A named state: a clip played at a speed (negative plays it backwards).
struct AnimatorState {
    std::string name;
    std::string clip;
    float speed = 1.f;
    std::optional<bool> loop; ///< unset: the clip's own loop flag
};

struct AnimatorParameter {
    enum class Type { Bool, Int, Float, Trigger };
    std::string name;
    Type type = Type::Bool;
    float defaultValue = 0.f;
};

/// The state machine of an animator as data, so one can be shared by several animators.
struct AnimatorController {
    static constexpr const char* kAnyState = "*";

    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimatorParameter> parameters;
    std::string defaultState; ///< empty: the first state

    AnimatorState& AddState(std::string name, std::string clip, float speed = 1.f) {
        states.push_back({std::move(name), std::move(clip), speed, std::nullopt});
        return states.back();
    }
    AnimatorTransition& AddTransition(std::string from, std::string to) {
        transitions.push_back({});
        transitions.back().from = std::move(from);
        transitions.back().to = std::move(to);
        return transitions.back();
    }
    void AddParameter(std::string name, AnimatorParameter::Type type, float defaultValue = 0.f) {
        parameters.push_back({std::move(name), type, defaultValue});
    }
    const AnimatorState* FindState(const std::string& name) const {
        for (auto& s : states)
            if (s.name == name) return &s;
        return nullptr;
    }
};

} // namespace engine
