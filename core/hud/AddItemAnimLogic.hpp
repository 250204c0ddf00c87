#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <string>

namespace engine {
class Entity;
class Image;
} // namespace engine

/// The icon of the item-added popup, with a glow behind it that shrinks away.
class AddItemAnimLogic : public engine::Component {
public:
    engine::Ref<engine::Image> ItemImageObj;
    engine::Ref<engine::Entity> ParticleItemObj;
    /// The glow's scale.
    float defaultScale = 50.f;
    bool isHiddenParticle = false;
    /// Shrink rate of the glow.
    float speedIndex = 3.f;

    void Start() override;
    void PhysicsStep() override;
    void AddItemSetSprite(const std::string& sprName);
    /// Starts shrinking the glow at that rate.
    void AddItemHideParticle(float newSpeedIndex);
};
