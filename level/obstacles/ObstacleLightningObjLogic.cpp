/*
 * Readies a point and its beams for a chain, and carries animation events back to that chain. A
 * beam's sound event goes from its animator to the point, through Group to the chain, which
 * decides whether a sound is due; a missing link drops the event. The struck player's animation
 * listens for its own end in the same way.
 */
#include "level/obstacles/ObstacleLightningObjLogic.hpp"

#include "engine/Entity.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/BoxShape.hpp"
#include "engine/ui/Image.hpp"
#include "level/obstacles/ObstacleLightningCntLogic.hpp"

void ObstacleLightningObjLogic::InitLightningObsObj(engine::Entity& instLightObstacle, int i) {
    obstacleCntObj = &instLightObstacle;
    if (entity().parent() != &instLightObstacle) transform().SetParent(&instLightObstacle.transform(), false);
    // Only a starting place: the chain moves the point to its offset in
    // ReinitInitialAllLightningObstacle.
    transform().localPosition = {0, 0, 0};
    transform().localRotationZ = 0.f;
    for (auto& ref : LightObj)
        if (engine::Entity* beam = ref.get()) {
            // Beams start hidden, and SetCorrectPositionForAnimation shows those that join two
            // points, so this has to run before it.
            beam->SetActive(false);
            if (auto* img = beam->GetComponent<engine::Image>()) img->sprite = _nullSprite;
            // A point once in a struck chain comes back with its hit box switched off.
            if (auto* box = beam->GetComponent<engine::BoxShape>()) box->SetEnabled(true);
        }
    // A point back from a kill shows again at full size.
    if (auto* anim = entity().GetComponent<engine::Animator>()) anim->Play("LightningPointIdleAnim");
    // Built from the group's tag, not its name; the third point's name ends in "Point3".
    entity().SetName(instLightObstacle.tag() + "Point" + std::to_string(i));
}

ObstacleLightningCntLogic* ObstacleLightningObjLogic::Group() const {
    engine::Entity* g = obstacleCntObj.get();
    return g ? g->GetComponent<ObstacleLightningCntLogic>() : nullptr;
}

void ObstacleLightningAnimObjLogic::OnCreate() {
    if (auto* anim = entity().GetComponent<engine::Animator>())
        anim->AddEventListener([this](const engine::AnimationEvent& e) {
            if (e.name == kStartSoundEvent) StartLightCycleSoundHandler();
            else if (e.name == kStopSoundEvent) StopLightCycleSoundHandler();
        });
}

void ObstacleLightningAnimObjLogic::StartLightCycleSoundHandler() {
    if (auto* point = _obstacleLightningObjLogic.get())
        if (auto* g = point->Group()) g->PlayObstacleCycleSound();
}

void ObstacleLightningAnimObjLogic::StopLightCycleSoundHandler() {
    if (auto* point = _obstacleLightningObjLogic.get())
        if (auto* g = point->Group()) g->StopObstacleCycleSound();
}

void ObstacleLightningCompleteAnim::OnCreate() {
    if (auto* anim = entity().GetComponent<engine::Animator>())
        anim->AddEventListener([this](const engine::AnimationEvent& e) {
            if (e.name == kFinishEvent) CompleteAnimOnFinishHandler();
        });
}

// The turn was copied from the struck player when the animation was spawned.
void ObstacleLightningCompleteAnim::CompleteAnimOnFinishHandler() { transform().localRotationZ = 0.f; }
