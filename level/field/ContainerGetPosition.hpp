#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

/// Keeps, each frame, the local position of the object set as its parent and its own local
/// position relative to that one (a planet inside its row's container); a debugging aid that
/// nothing in the game reads.
class ContainerGetPosition : public engine::Component {
public:
    engine::Ref<engine::Entity> parentObj; ///< scene
    engine::Vec3 parentLocalPos{};
    engine::Vec3 localPos{};

    void Update() override;
};
