/*
 * Places a net obstacle from its level entry, resets it for reuse and serves the picture of the
 * caught player. InitNetObsObj sets position, angle and scale and returns the animator to its open
 * loop. Update refreshes isVisible, which the sound event raised by that loop checks before
 * playing. On a catch, CaughtPlayerHolder dresses the holder and hands it to the caller.
 */
#include "level/obstacles/ObstacleNetLogic.hpp"
#include "level/format/LevelTags.hpp"

#include "core/ui/FieldTags.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "engine/Entity.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Viewport.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/obstacles/ObstacleEffects.hpp"

void ObstacleNetLogic::InitNetObsObj(const engine::Json& personObject, const engine::Json& obstacleData,
                                     engine::Entity& /*curGameObjCnt*/, const std::string& parentInd,
                                     float /*CurrentPosY*/) {
    const float s = ObstacleEffects::Num(obstacleData, "scale");
    transform().scale = {1, 1, 1};
    if (engine::Entity* part = obstacleCntObj.get()) part->transform().scale = {s, s, s};
    const auto pos = LevelFileReader::ReadPoint(obstacleData, "offset_pos");
    transform().localPosition = {pos.x, pos.y + ObstacleEffects::RowShift(personObject), 0};
    transform().localRotationZ = ObstacleEffects::Num(obstacleData, "angle");
    // A reused net may come back from a catch or a kill: open and empty again.
    if (engine::Entity* anim = obstacleAnimCntObj.get()) {
        anim->SetActive(true);
        if (auto* a = anim->GetComponent<engine::Animator>()) {
            a->keepStateOnDeactivate = false;
            // Cleared before Play: the template's transition to the caught state starts from any
            // state on this flag, so a leftover true would pull the net shut again.
            a->SetBool(kCaughtBool, false);
            a->Play(kOpenAnim);
        }
    }
    if (engine::Entity* holder = playerCnt.get()) {
        // The holder sits beside the scaled part, not under it, so its height has to be scaled by
        // hand.
        holder->transform().localPosition.y = s * playerCntBaseY;
        holder->SetActive(false);
    }
    entity().SetName(LevelFileReader::Text(obstacleData, "tag") + parentInd);
}

void ObstacleNetLogic::ShowAndHideObstacleNetPlaySound() {
    if (isVisible) AudioManager::PlaySound(SoundIds::kObstacleNetShowSound);
}

void ObstacleNetLogic::OnCreate() {
    // Only the catch object carries the animator whose loop asks for the sound.
    if (auto* anim = entity().GetComponent<engine::Animator>())
        anim->AddEventListener([this](const engine::AnimationEvent& e) {
            if (e.name == kShowSoundEvent) ShowAndHideObstacleNetPlaySound();
        });
}

void ObstacleNetLogic::Update() {
    // The engine has no visibility notices of its own: the flag follows the camera each frame.
    isVisible = engine::Viewport::IsVisible(transform());
}

// ---- as an obstacle ----------------------------------------------------------------------------

const std::string& ObstacleNetLogic::ResultName() const { return ResultNames::kObstacleNet; }

// The net itself serves as the effect; no new object is made.
engine::Entity* ObstacleNetLogic::FailEffect(engine::Entity* curObj, engine::Entity* /*player*/) { return curObj; }

engine::Entity* ObstacleNetLogic::CaughtPlayerHolder() {
    engine::Entity* holder = playerCnt.get();
    // If no player is found the holder is still returned, wearing whatever picture it had.
    if (holder)
        if (engine::Entity* player = engine::Entity::Find(LevelTags::kPlayerName))
            ObstacleEffects::WearPlayerPicture(*holder, *player);
    return holder;
}
