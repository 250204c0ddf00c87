/*
 * Moves and shrinks its first child while its own transform stays put, so the entity marks the
 * point and the child does the tapping. One clock runs from the first update and sets the child's
 * position; a second starts once the hide state is asked for and sets its scale.
 */
#include "tutorial/TutorialHandPointer.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTutorialHandHideSeconds = 0.25f;
}

engine::Entity* TutorialHandPointer::picture() const {
    return transform().childCount() > 0 ? &transform().GetChild(0)->entity() : nullptr;
}

engine::Vec2 TutorialHandPointer::offset() const {
    // With the default values, time 0 gives k = 1 and offset (28, -28); time 0.45 gives k = 0,
    // right on the point.
    const float phase = period > 0.f ? std::fmod(time_, period) / period : 0.f;
    // Drawn back at the start of a tap, on the point at its middle.
    const float k = 0.5f + 0.5f * std::cos(phase * 6.2831853f);
    return {reach * k, -reach * k};
}

void TutorialHandPointer::Update() {
    const float dt = engine::GameClock::dt;
    time_ += dt;
    engine::Entity* pic = picture();
    if (!pic) return;
    const engine::Vec2 o = offset();
    pic->transform().localPosition = {o.x, o.y, 0};
    if (hiding_) {
        hideTime_ += dt;
        // Halfway through, at 0.125 s, s is 0.5; the clamp then holds it at zero.
        const float s = std::max(0.f, 1.f - hideTime_ / kTutorialHandHideSeconds);
        pic->transform().scale = {s, s, 1};
    }
}

void TutorialHandPointer::Play(const std::string& state) {
    if (state == kHideAnim) hiding_ = true;
}
