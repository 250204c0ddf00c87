/*
 * Recomputes the offset from the set parent each frame; without a parent the last values stay.
 */
#include "level/field/ContainerGetPosition.hpp"

void ContainerGetPosition::Update() {
    engine::Entity* parent = parentObj.get();
    if (!parent) return;
    parentLocalPos = parent->transform().localPosition;
    const engine::Vec3 own = transform().localPosition;
    localPos = own - parentLocalPos;
}
