#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <string>

/// The tutorial's hand: it taps towards its point over and over; the hide state shrinks it away.
class TutorialHandPointer : public engine::Component {
public:
    static inline const std::string kHideAnim = "TutorialHandPointerHideAnim";
    /// One tap, there and back, in seconds.
    float period = 0.9f;
    /// How far the hand draws back from its point (canvas units, along its own axis).
    float reach = 28.f;

    void Update() override;
    /// Plays a state by name; the hide state shrinks the hand to nothing.
    void Play(const std::string& state);
    bool hiding() const { return hiding_; }
    /// The offset of the drawing from the point at this moment.
    engine::Vec2 offset() const;

private:
    float time_ = 0.f;
    float hideTime_ = 0.f;
    bool hiding_ = false;
    engine::Entity* picture() const;
};
