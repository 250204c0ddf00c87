/*
 * Runs an endless cycle on an image's opacity: fade in, wait, fade out, wait, with new random
 * values after each fade-out. OnCreate draws the first values and picks the half of the cycle to
 * begin in; PhysicsStep then counts down the wait or moves the fade. isWaiting and isActive tell
 * which of the two is going on, while isShow and isHide choose the direction of the next fade.
 */
#include "core/ui/StarLightLogic.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/Image.hpp"

#include <cmath>

namespace {
float Round(float v, float scale) { return std::round(v * scale) / scale; }
} // namespace

float StarLightLogic::Draw(float min, float max) {
    // Thousandths between the limits, the upper one excluded.
    const int lo = static_cast<int>(std::lround(min * 1000.f));
    const int hi = static_cast<int>(std::lround(max * 1000.f));
    // Equal or reversed limits give the lower one, because the distribution needs lo <= hi - 1.
    // Limits 0.3 and 0.65 draw from 0.300 to 0.649.
    if (hi <= lo) return static_cast<float>(lo) / 1000.f;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return static_cast<float>(d(*rnd)) / 1000.f;
}

float StarLightLogic::Opacity() const {
    auto* img = entity().GetComponent<engine::Image>();
    return img ? img->color.a : 0.f;
}

void StarLightLogic::SetOpacity(float a) {
    if (auto* img = entity().GetComponent<engine::Image>()) img->color.a = a;
}

void StarLightLogic::DrawCycle() {
    alpha = Draw(alphaMin, alphaMax);
    scale = Draw(scaleMin, scaleMax);
    startDelay = Draw(startDelayMin, startDelayMax);
    showDelay = Draw(showDelayMin, showDelayMax);
    hideDelay = Draw(hideDelayMin, hideDelayMax);
    speed = Draw(speedMin, speedMax);
    hideSpeed = Draw(hideSpeedMin, hideSpeedMax);
    transform().scale = {scale, scale, transform().scale.z};
}

void StarLightLogic::WaitThenActivate(float seconds) {
    waitLeft = seconds;
    isWaiting = true;
}

std::mt19937& StarLightLogic::DecorationRandom() {
    // The game's shared generator drives play and the tests that replay it: stars drawing from
    // it would shift every later draw by how many stars a screen carries and how long it stays.
    static std::mt19937 generator(0x57a51);
    return generator;
}

void StarLightLogic::OnCreate() {
    if (!rnd) rnd = &DecorationRandom();
    DrawCycle();
    std::uniform_int_distribution<int> tenth(0, 9);
    if (tenth(*rnd) > 5) {
        SetOpacity(0.f);
        // isShow keeps its default of true here, so the first fade makes the star appear.
        WaitThenActivate(startDelay);
    } else {
        SetOpacity(alpha);
        isShow = false;
        isHide = true;
        WaitThenActivate(showDelay);
    }
}

void StarLightLogic::PhysicsStep() {
    const float d = engine::GameClock::fixedStep;
    if (isWaiting) {
        waitLeft -= d;
        if (waitLeft > 0.f) return;
        isWaiting = false;
        isActive = true;
    }
    if (!isActive) return;
    const float a = Opacity();
    if (isShow) {
        const float next = a + (alpha - a) * std::min(1.f, d * speed);
        SetOpacity(next);
        // Each step covers a share of the remaining gap, so the steps shrink; the fade ends once a
        // step leaves the rounded thousandths unchanged, which can be just short of alpha.
        if (Round(next, 1000.f) == Round(a, 1000.f)) {
            isActive = false;
            isShow = false;
            isHide = true;
            WaitThenActivate(showDelay);
        }
    } else if (isHide) {
        const float next = a - a * std::min(1.f, d * hideSpeed);
        SetOpacity(next);
        if (Round(next, 10000.f) == Round(a, 10000.f)) {
            SetOpacity(0.f);
            isHide = false;
            isActive = false;
            isShow = true;
            // The wait takes the finished cycle's hideDelay before DrawCycle replaces it, and the
            // scale changes while the star is invisible.
            WaitThenActivate(hideDelay);
            DrawCycle();
        }
    }
}
