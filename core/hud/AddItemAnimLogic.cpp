/*
 * Shrinks the glow behind an item icon step by step once AddItemHideParticle raises the flag, and
 * clears the flag when the glow is gone.
 */
#include "core/hud/AddItemAnimLogic.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/Image.hpp"

void AddItemAnimLogic::Start() {
    if (auto* glow = ParticleItemObj.get()) glow->transform().scale = {defaultScale, defaultScale, 1};
}

void AddItemAnimLogic::AddItemSetSprite(const std::string& sprName) {
    if (auto* img = ItemImageObj.get()) img->sprite = sprName;
}

void AddItemAnimLogic::AddItemHideParticle(float newSpeedIndex) {
    speedIndex = newSpeedIndex;
    isHiddenParticle = true;
}

void AddItemAnimLogic::PhysicsStep() {
    if (!isHiddenParticle) return;
    auto* glow = ParticleItemObj.get();
    if (!glow) {
        isHiddenParticle = false;
        return;
    }
    auto& scale = glow->transform().scale;
    // Each step takes off a fixed share, which alone would only creep towards 0, so below 1 the
    // scale snaps to 0. From 50 at rate 7 with a step of 0.02 s the share is 0.14: 50, 43, 36.98
    // and so on.
    const float s = engine::MathUtil::Lerp(scale.x, 0.f, engine::GameClock::fixedStep * speedIndex);
    if (s < 1.f) {
        scale = {0, 0, 1};
        isHiddenParticle = false;
    } else {
        scale = {s, s, 1};
    }
}
