#include "level/play/TargetPointerLogic.hpp"

#include "core/ui/EnableObject.hpp"
#include "level/field/FieldTuning.hpp"
#include "level/play/KeyObjectLogic.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Viewport.hpp"

TargetPointerLogic& TargetPointerLogic::Create(engine::Entity& parent) {
    auto& obj = engine::Entity::Create("TargetPointer", &parent);
    obj.transform().sizeOffset = {80, 80};
    auto& pointer = obj.AddComponent<TargetPointerLogic>();
    auto& picture = engine::Entity::Create("Picture", &obj);
    picture.transform().sizeOffset = {FieldTuning::kKeyPointerSize, FieldTuning::kKeyPointerSize};
    picture.AddComponent<engine::Image>().sprite = "key";
    auto& arrowObj = engine::Entity::Create("Arrow", &picture);
    arrowObj.transform().sizeOffset = {40, 40};
    arrowObj.transform().localPosition = {0, 0, 0};
    auto& arrowPic = engine::Entity::Create("ArrowPicture", &arrowObj);
    arrowPic.transform().sizeOffset = {36, 30};
    arrowPic.transform().localPosition = {0, FieldTuning::kKeyPointerArrowOffset, 0};
    arrowPic.AddComponent<engine::Image>().sprite = "pointer_arrow";
    pointer.pointerEnableObj = &picture.AddComponent<EnableObject>();
    pointer.arrow = &arrowObj;
    return pointer;
}

void TargetPointerLogic::InitTargetPointObj(engine::Entity* targetObj) {
    target = targetObj;
    keyObjectLogic = targetObj ? targetObj->GetComponent<KeyObjectLogic>() : nullptr;
}

bool TargetPointerLogic::IsPointerShown() const { return shown_; }

void TargetPointerLogic::ShowPointer(bool show) {
    // Hides the pictures without deactivating anything, so this component keeps its steps.
    shown_ = show;
    if (auto* e = pointerEnableObj.get()) e->Enable(show);
}

void TargetPointerLogic::PhysicsStep() {
    engine::Entity* key = target.get();
    if (!key) {
        // The key was collected (and destroyed): nothing left to point at.
        if (entity().isActive()) entity().SetActive(false);
        return;
    }
    auto& self = transform();
    engine::Vec2 keyPos = key->transform().position().xy();
    engine::Vec2 own = self.position().xy();
    distance = engine::Vec2::Distance(keyPos, own);
    targetDistance = distance <= kNearDistance;
    auto* logic = keyObjectLogic.get();
    if (targetDistance || (logic && logic->keyObjectOnVisible)) {
        ShowPointer(false);
        return;
    }
    ShowPointer(true);
    engine::Vec2 v = engine::Viewport::WorldToViewport(keyPos);
    targetOnScreen = {engine::MathUtil::Clamp01(v.x), engine::MathUtil::Clamp01(v.y)};
    // Our world origin is the screen's bottom-left corner, so the pull towards the middle
    // (0.8) is taken about the screen's centre rather than about the origin.
    engine::Vec2 edge = engine::Viewport::ViewportToWorld(targetOnScreen);
    engine::Vec2 centre = engine::Viewport::ViewportToWorld({0.5f, 0.5f});
    targetPos = centre + (edge - centre) * kEdgeFactor;
    self.SetPosition({targetPos.x, targetPos.y, self.position().z});
    if (auto* a = arrow.get()) {
        engine::Vec2 dir = (keyPos - targetPos).Normalized();
        // "Up" of the arrow along dir: rotation measured from +y.
        a->transform().SetRotationZ(engine::MathUtil::Atan2Deg(dir.y, dir.x) - 90.f);
    }
}
