/*
 * Builds a small key picture with an arrow and keeps it near the screen edge, pointing at a key
 * that is out of view. Create makes the objects, InitTargetPointObj then sets what to follow, and
 * the fixed step does the rest: it hides the pictures while the key is near or visible, otherwise
 * places the pointer and turns the arrow. Once the key is gone the pointer object deactivates
 * itself.
 */
#include "level/TargetPointerLogic.hpp"

#include "level/FieldTuning.hpp"
#include "level/KeyObjectLogic.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Viewport.hpp"

#include <vector>

TargetPointerLogic& TargetPointerLogic::Create(engine::GameObject& parent) {
    auto& obj = engine::GameObject::Create("TargetPointer", &parent);
    obj.transform().sizeDelta = {80, 80};
    auto& pointer = obj.AddComponent<TargetPointerLogic>();
    auto& picture = engine::GameObject::Create("Picture", &obj);
    picture.transform().sizeDelta = {FieldTuning::kKeyPointerSize, FieldTuning::kKeyPointerSize};
    picture.AddComponent<engine::Image>().sprite = "key";
    // The arrow picture sits off-centre inside this object, so turning the object swings the
    // picture round the key picture.
    auto& arrowObj = engine::GameObject::Create("Arrow", &picture);
    arrowObj.transform().sizeDelta = {40, 40};
    arrowObj.transform().localPosition = {0, 0, 0};
    auto& arrowPic = engine::GameObject::Create("ArrowPicture", &arrowObj);
    arrowPic.transform().sizeDelta = {36, 30};
    arrowPic.transform().localPosition = {0, FieldTuning::kKeyPointerArrowOffset, 0};
    arrowPic.AddComponent<engine::Image>().sprite = "pointer_arrow";
    pointer.pointerEnableObj = &picture;
    pointer.arrow = &arrowObj;
    return pointer;
}

void TargetPointerLogic::InitTargetPointObj(engine::GameObject* targetObj) {
    target = targetObj;
    keyObjectLogic = targetObj ? targetObj->GetComponent<KeyObjectLogic>() : nullptr;
}

bool TargetPointerLogic::IsPointerShown() const { return shown_; }

void TargetPointerLogic::ShowPointer(bool show) {
    // Hides the pictures without deactivating anything, so this component keeps its steps.
    shown_ = show;
    auto* root = pointerEnableObj.get();
    if (!root) return;
    std::vector<engine::Image*> images;
    root->GetComponentsInChildren<engine::Image>(images, true);
    for (auto* img : images) img->SetEnabled(show);
}

void TargetPointerLogic::FixedUpdate() {
    engine::GameObject* key = target.get();
    if (!key) {
        // The key was collected (and destroyed): nothing left to point at.
        if (gameObject().activeSelf()) gameObject().SetActive(false);
        return;
    }
    auto& self = transform();
    engine::Vec2 keyPos = key->transform().position().xy();
    engine::Vec2 own = self.position().xy();
    // Measured from where the pointer last stood. A hidden pointer is not moved, because the step
    // returns before the placing code.
    distance = engine::Vec2::Distance(keyPos, own);
    targetDistance = distance <= kNearDistance;
    auto* logic = keyObjectLogic.get();
    if (targetDistance || (logic && logic->keyObjectOnVisible)) {
        ShowPointer(false);
        return;
    }
    ShowPointer(true);
    engine::Vec2 v = engine::Viewport::WorldToViewport(keyPos);
    targetOnScreen = {engine::Mathf::Clamp01(v.x), engine::Mathf::Clamp01(v.y)};
    // Our world origin is the screen's bottom-left corner, so the pull towards the middle
    // (0.8) is taken about the screen's centre rather than about the origin.
    engine::Vec2 edge = engine::Viewport::ViewportToWorld(targetOnScreen);
    engine::Vec2 centre = engine::Viewport::ViewportToWorld({0.5f, 0.5f});
    // Example with the factor 0.8: a key far to the right at middle height clamps to viewport (1,
    // 0.5), and the pointer lands at (0.9, 0.5), four fifths of the way from the centre to the
    // edge.
    targetPos = centre + (edge - centre) * kEdgeFactor;
    self.SetPosition({targetPos.x, targetPos.y, self.position().z});
    if (auto* a = arrow.get()) {
        // Taken from the pointer's new place, so the position has to be set first. A key straight
        // to the right gives an angle of 0, and the arrow turns to -90.
        engine::Vec2 dir = (keyPos - targetPos).Normalized();
        // "Up" of the arrow along dir: rotation measured from +y.
        a->transform().SetRotationZ(engine::Mathf::Atan2Deg(dir.y, dir.x) - 90.f);
    }
}
