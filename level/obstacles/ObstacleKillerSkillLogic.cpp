/*
 * Removes one obstacle with the sound and effect of its kind, then fires the killing player's
 * particle burst. StartKillObstacleEffect is the way in: it branches on the obstacle's tag, has a
 * builder spawn the effect from containerPref and killAnimPref, deactivates the obstacle and
 * schedules the effect's removal. The builders copy the placement of the obstacle they replace and
 * return the outermost entity they spawned, or null when the spawn gave nothing. Lightning has no
 * builder, since its chain plays its own vanishing and a routine hides it a little later.
 */
#include "level/obstacles/ObstacleKillerSkillLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "engine/Entity.hpp"
#include "engine/Templates.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelTags.hpp"
#include "level/obstacles/ObstacleCrystalLogic.hpp"
#include "level/obstacles/ObstacleLightningCntLogic.hpp"
#include "level/obstacles/ObstacleMrGreenLogic.hpp"
#include "level/obstacles/ObstacleNetLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

using engine::Entity;

namespace {
// Spawns at the root first and attaches second, so that keepWorld can be chosen for the
// attachment. A null parent leaves the entity at the root, and a failed spawn comes back as null.
Entity* Spawn(const std::string& name, Entity* parent, bool keepWorld) {
    Entity* o = engine::Templates::Spawn(name, nullptr);
    if (o && parent) o->transform().SetParent(&parent->transform(), keepWorld);
    return o;
}
} // namespace

void ObstacleKillerSkillLogic::StartKillObstacleEffect(Entity& obstacleObj, Entity* playerObj, Entity* ObstacleCnt) {
    const std::string& tag = obstacleObj.tag();
    Entity* anim = nullptr;
    if (tag == FieldTags::kObstacleNet) {
        // With no holding object given, the obstacle takes that role itself and is the one hidden
        // below.
        Entity& cnt = ObstacleCnt ? *ObstacleCnt : obstacleObj;
        AudioManager::PlaySound(SoundIds::kKillObstacleNetSound);
        anim = CreateObstacleNetKillAnim(obstacleObj, cnt);
        cnt.SetActive(false);
    } else if (tag == FieldTags::kObstacleTulip) {
        Entity& cnt = ObstacleCnt ? *ObstacleCnt : obstacleObj;
        AudioManager::PlaySound(SoundIds::kKillObstacleTulipSound);
        anim = CreateObstacleTulipKillAnim(obstacleObj, cnt);
        cnt.SetActive(false);
        SlowMobiusSkillLogic::RemoveRewindingObject(&cnt);
    } else if (tag == FieldTags::kObstacleCrystal) {
        AudioManager::PlaySound(SoundIds::kCrystalCrashSound);
        anim = CreateObstacleCrystalKillAnim(obstacleObj);
        obstacleObj.SetActive(false);
    } else if (tag == FieldTags::kObstacleMrGreen) {
        AudioManager::PlaySound(SoundIds::kKillObstacleMrGreenSound);
        anim = CreateObstacleMrGreenKillAnim(obstacleObj);
        obstacleObj.SetActive(false);
        SlowMobiusSkillLogic::RemoveRewindingObject(&obstacleObj);
    } else if (tag == FieldTags::kObstacleLightning) {
        // Its beams stay on screen for the vanishing; they must not be touched, or killed, again.
        EnableObject::Of(obstacleObj).EnableCollider(false);
        if (auto* chain = obstacleObj.GetComponent<ObstacleLightningCntLogic>()) chain->StartLightObstacleKillAnim();
        AudioManager::PlaySound(SoundIds::kObstacleLightningKillSound);
        // The routine lives on the chain's own object when it carries this component, so a
        // kill effect run from another object still ends with the chain.
        auto* host = obstacleObj.GetComponent<ObstacleKillerSkillLogic>();
        (host ? host : this)->StartRoutine(CoroutineHideObjToDelay(kLightningHideDelay, &obstacleObj));
    } else {
        // An obstacle of another kind leaves here, before the player's burst, so that burst shows
        // only when a kill effect was run.
        return;
    }
    // Null for lightning and for a failed spawn; the sound and the hiding have taken place all the
    // same.
    if (anim) Entity::Destroy(anim, kKillAnimLifetime);
    if (!playerObj) return;
    auto* pgl = playerObj->GetComponent<PlayerGameLogic>();
    Entity* killer = pgl ? pgl->obstacleKillerOtcObj.get() : nullptr;
    if (!killer) return;
    if (!killer->isActive()) killer->SetActive(true);
    // A burst still playing is left to run on, so two kills in quick succession share one burst
    // instead of restarting it.
    if (auto* burst = killer->GetComponent<engine::ParticleBurst>(); burst && !burst->isPlaying()) burst->Play();
}

Entity* ObstacleKillerSkillLogic::CreateObstacleNetKillAnim(Entity& curObstacleObj, Entity& obstacleCnt) {
    Entity* holder = Spawn(containerPref, nullptr, false);
    if (!holder) return nullptr;
    // The holder becomes a sibling of the net's holding object, not its child, because the caller
    // deactivates that object next. Sharing the parent also makes the local position and rotation
    // copied below mean the same place.
    if (Entity* p = obstacleCnt.parent()) holder->transform().SetParent(&p->transform(), true);
    auto* net = obstacleCnt.GetComponent<ObstacleNetLogic>();
    Entity* scaled = net ? net->obstacleCntObj.get() : nullptr;
    // The net's size is read from its inner obstacleCntObj, not from the holding object; without
    // one the effect keeps scale 1.
    holder->transform().scale = scaled ? scaled->transform().scale : engine::Vec3{1, 1, 1};
    holder->transform().localPosition = obstacleCnt.transform().localPosition;
    holder->transform().localRotationZ = obstacleCnt.transform().localRotationZ;
    holder->SetName(curObstacleObj.name() + "CntAnim");
    if (Entity* kill = Spawn(killAnimPref, holder, false)) {
        kill->transform().localPosition = {0, 0, 0};
        kill->SetName(curObstacleObj.name() + "KillAnim");
    }
    return holder;
}

// Rebuilds the tulip's two levels: the holder takes the placement of the holding object, and the
// animation inside takes the tulip's own scale and local position.
Entity* ObstacleKillerSkillLogic::CreateObstacleTulipKillAnim(Entity& curObstacleObj, Entity& obstacleCnt) {
    Entity* holder = Spawn(containerPref, obstacleCnt.parent(), true);
    if (!holder) return nullptr;
    holder->transform().localPosition = obstacleCnt.transform().localPosition;
    holder->transform().scale = obstacleCnt.transform().scale;
    holder->transform().localRotationZ = obstacleCnt.transform().localRotationZ;
    holder->SetName(curObstacleObj.name() + "CntAnim");
    if (Entity* kill = Spawn(killAnimPref, holder, true)) {
        kill->transform().scale = curObstacleObj.transform().scale;
        // A tulip that is its own holding object has already given its position to the holder. At
        // (100, 50) and scale 1 the animation must sit at zero, since adding the position again
        // would put it at (200, 100).
        kill->transform().localPosition =
            &curObstacleObj == &obstacleCnt ? engine::Vec3{} : curObstacleObj.transform().localPosition;
        kill->SetName(curObstacleObj.name() + "KillAnim");
    }
    return holder;
}

// The crystal names its own kill template, which overwrites killAnimPref on this component and
// stays there after the call.
Entity* ObstacleKillerSkillLogic::CreateObstacleCrystalKillAnim(Entity& curObstacleObj) {
    if (auto* crystal = curObstacleObj.GetComponent<ObstacleCrystalLogic>())
        killAnimPref = crystal->GetObstacleKillAnimPref();
    GameScreen* screen = GameScreen::Get();
    Entity* field = screen ? screen->MoveFieldCntObj.get() : nullptr;
    // Looks the field up by name when there is no screen or it holds no container; if that fails
    // too, the effect stays without a parent.
    if (!field) field = Entity::Find(LevelTags::kMoveContainerName);
    Entity* kill = Spawn(killAnimPref, field, true);
    if (!kill) return nullptr;
    kill->SetName(curObstacleObj.name() + "KillAnim");
    // World values are used because the field need not be the crystal's own parent, so local ones
    // could mean another place.
    kill->transform().SetPosition(curObstacleObj.transform().position());
    kill->transform().SetRotationZ(curObstacleObj.transform().rotationZ());
    return kill;
}

Entity* ObstacleKillerSkillLogic::CreateObstacleMrGreenKillAnim(Entity& curObstacleObj) {
    Entity* holder = Spawn(containerPref, curObstacleObj.parent(), true);
    if (!holder) return nullptr;
    holder->transform().localPosition = curObstacleObj.transform().localPosition;
    holder->transform().scale = {1, 1, 1};
    holder->SetName(curObstacleObj.name() + "CntAnim");
    if (Entity* kill = Spawn(killAnimPref, holder, true)) {
        kill->SetName(curObstacleObj.name() + "KillAnim");
        kill->transform().scale = {1, 1, 1};
        kill->transform().localPosition = {0, 0, 0};
        auto* mr = curObstacleObj.GetComponent<ObstacleMrGreenLogic>();
        // The animation faces the way the obstacle faced; without the component or its flip image
        // it counts as not mirrored.
        const bool mirrored = mr && mr->_uiFlip && mr->_uiFlip->flipX;
        if (auto* img = kill->GetComponentBelow<engine::Image>(true)) img->flipX = mirrored;
    }
    return holder;
}

// Takes a Ref and resolves it only after the wait, because the obstacle may be destroyed
// meanwhile; then nothing is done.
engine::Routine ObstacleKillerSkillLogic::CoroutineHideObjToDelay(float delay, engine::Ref<Entity> obstacleObj) {
    co_await engine::WaitSeconds(delay);
    if (Entity* o = obstacleObj.get()) o->SetActive(false);
}
