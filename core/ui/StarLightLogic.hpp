#pragma once

#include "engine/Component.hpp"

#include <random>

/// A twinkling star on its image: appears, stays, disappears and waits, with opacity, size,
/// delays and speeds drawn afresh each cycle between the limits below.
class StarLightLogic : public engine::Component {
public:
    bool isActive = false; ///< a fade is running
    bool isShow = true;    ///< the next fade makes the star appear
    bool isHide = false;   ///< the next fade makes it disappear
    float alphaMin = 0.3f, alphaMax = 0.65f;
    float scaleMin = 0.15f, scaleMax = 0.25f;
    float startDelayMin = 0.f, startDelayMax = 5.f;
    float showDelayMin = 0.5f, showDelayMax = 0.9f;
    float hideDelayMin = 0.3f, hideDelayMax = 0.7f;
    float speedMin = 0.7f, speedMax = 1.3f;
    float hideSpeedMin = 1.4f, hideSpeedMax = 2.f;
    /// The generator the cycles are drawn from: the decorations' own unless set, never the
    /// game's shared one, so twinkling on a screen changes no draw of play.
    std::mt19937* rnd = nullptr;
    float alpha = 0, scale = 0, startDelay = 0, showDelay = 0, hideDelay = 0, speed = 0, hideSpeed = 0;

    /// Draws the first cycle and starts shown or hidden (four cases in ten hidden).
    void OnCreate() override;
    /// Moves the opacity once per physics step while a fade runs.
    void PhysicsStep() override;

    /// New values for every drawn field; sets the star's scale.
    void DrawCycle();

    /// The decorations' generator, shared by every star and seeded once with a fixed value.
    static std::mt19937& DecorationRandom();

private:
    float Draw(float min, float max);
    float Opacity() const;
    void SetOpacity(float a);
    void WaitThenActivate(float seconds);

    /// Game time left before the next fade starts; a plain count, so a steady frame allocates
    /// nothing.
    float waitLeft = 0.f;
    bool isWaiting = false;
};
