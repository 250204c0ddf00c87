/*
 * Shrinks an item's glow to nothing on request: Start sets its size, AddItemHideParticle stores a
 * speed and raises a flag, and FixedUpdate lowers the scale until it clears the flag.
 */
#include "core/AddItemAnimLogic.hpp"

#include "engine/GameObject.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Image.hpp"

void AddItemAnimLogic::Start() {
    if (auto* glow = ParticleItemObj.get()) glow->transform().localScale = {defaultScale, defaultScale, 1};
}

void AddItemAnimLogic::AddItemSetSprite(const std::string& sprName) {
    if (auto* img = ItemImageObj.get()) img->sprite = sprName;
}

void AddItemAnimLogic::AddItemHideParticle(float newSpeedIndex) {
    speedIndex = newSpeedIndex;
    isHidedParticle = true;
}

void AddItemAnimLogic::FixedUpdate() {
    if (!isHidedParticle) return;
    auto* glow = ParticleItemObj.get();
    if (!glow) {
        isHidedParticle = false;
        return;
    }
    auto& scale = glow->transform().localScale;
    const float s = engine::Mathf::Lerp(scale.x, 0.f, engine::Time::fixedDeltaTime * speedIndex);
    // Lerp only approaches 0 (with a factor of 0.1, 50 goes to 45, then 40.5), so below 1 the glow
    // snaps to 0.
    if (s < 1.f) {
        scale = {0, 0, 1};
        isHidedParticle = false;
    } else {
        scale = {s, s, 1};
    }
}
