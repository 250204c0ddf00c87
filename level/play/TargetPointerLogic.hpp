#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

class EnableObject;
class KeyObjectLogic;

/// Arrow at the screen's edge that points to an uncollected key while the key is off screen.
/// Build it with Create (an object "TargetPointer" with a picture child and an arrow child).
class TargetPointerLogic : public engine::Component {
public:
    static constexpr float kNearDistance = 160.f;
    static constexpr float kEdgeFactor = 0.8f;

    engine::Ref<engine::Entity> target;         ///< the key; null once collected
    engine::Ref<EnableObject> pointerEnableObj; ///< shows and hides the picture (the object stays active)
    engine::Ref<engine::Entity> arrow;
    engine::Ref<KeyObjectLogic> keyObjectLogic;
    bool targetDistance = false;
    engine::Vec2 targetOnScreen{};
    engine::Vec2 targetPos{};
    float distance = 0.f;

    /// Builds the pointer object under parent.
    static TargetPointerLogic& Create(engine::Entity& parent);

    void PhysicsStep() override;

    /// Points at this key (its KeyObjectLogic is read from it).
    void InitTargetPointObj(engine::Entity* targetObj);
    /// Whether the picture is shown now.
    bool IsPointerShown() const;

private:
    void ShowPointer(bool show);
    bool shown_ = true;
};
