/*
 * Makes a pickup chase the player, gaining speed on each physics step up to maxSpeed. A trigger
 * zone under the pickup is switched on only for the turquoise alien's skin, which is checked when
 * the pickup comes into view or when UpdateZonesOf is called. ActivatePursuitPlayer starts the
 * chase, PhysicsStep moves the pickup, and OnDeactivate ends the chase and restores the starting
 * speed so that a pooled pickup can be used again.
 */
#include "level/aliens/MagnittoSkillLogic.hpp"

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/format/LevelTags.hpp"
#include "level/player/PlayerGameLogic.hpp"

#include "engine/GameClock.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "engine/ui/Viewport.hpp"

#include <algorithm>
#include <cmath>

MagnittoSkillLogic& MagnittoSkillLogic::AddTo(engine::Entity& pickup) {
    auto& zone = engine::Entity::Create(LevelTags::kMagnittoSkill, &pickup);
    zone.SetTag(LevelTags::kMagnittoSkill);
    auto& c = zone.AddComponent<engine::CircleShape>();
    c.radius = kZoneRadius;
    c.isTrigger = true;
    // Stays off until UpdateZone decides. The logic sits on the pickup, not on the zone, so
    // switching the zone off does not switch off the logic.
    zone.SetActive(false);
    auto& logic = pickup.AddComponent<MagnittoSkillLogic>();
    logic.magnittoSkillObj = &zone;
    return logic;
}

void MagnittoSkillLogic::OnActivate() {
    // A pooled pickup starts over: its zone is decided when it comes into view.
    wasVisible_ = false;
    lostPlayer_ = false;
}

void MagnittoSkillLogic::OnDeactivate() {
    // Collected or taken back to the pool: the next use chases from the start speed.
    if (isPursuitActivate) speed = chaseStartSpeed_;
    isPursuitActivate = false;
    playerObj = nullptr;
}

void MagnittoSkillLogic::UpdateZone() {
    const bool on = UserDataManager::GetCurrentSkinIndex() == static_cast<int>(Utils::AlienType::turquoiseAlien);
    if (engine::Entity* zone = magnittoSkillObj.get()) zone->SetActive(on);
}

void MagnittoSkillLogic::AfterUpdate() {
    const bool visible = engine::Viewport::IsVisible(transform());
    // Acts only on the change from hidden to visible, so a skin change while the pickup is in view
    // needs UpdateZonesOf to take effect.
    if (visible && !wasVisible_) UpdateZone();
    wasVisible_ = visible;
}

void MagnittoSkillLogic::ActivatePursuitPlayer(engine::Entity& playerObject) {
    // A second start during a chase would record the already raised speed as the starting one, and
    // OnDeactivate would then restore the wrong value.
    if (isPursuitActivate) return;
    isPursuitActivate = true;
    chaseStartSpeed_ = speed;
    playerObj = &playerObject;
    playerPos = playerObject.transform().position();
    if (entity().CompareTag(FieldTags::kKey))
        if (auto* a = entity().GetComponent<engine::Animator>()) a->SetEnabled(false);
    auto* pgl = playerObject.GetComponent<PlayerGameLogic>();
    if (engine::Entity* ptc = pgl ? pgl->magnittoPtcObj.get() : nullptr) {
        if (!ptc->isActive()) ptc->SetActive(true);
        // The effect belongs to the player, so several chasing pickups share it; one that is
        // already playing is not restarted.
        if (auto* burst = ptc->GetComponent<engine::ParticleBurst>(); burst && !burst->isPlaying()) burst->Play();
    }
}

void MagnittoSkillLogic::PhysicsStep() {
    if (!isPursuitActivate) return;
    if (engine::Entity* player = playerObj.get(); player && !player->isDestroyed()) {
        speed = std::min(maxSpeed, speed + kSpeedStep);
        playerPos = player->transform().position();
    } else {
        // The player is gone: fly on to where it was last seen and vanish.
        speed = maxSpeed;
        // Schedules the delayed destruction once, although this branch runs again on each step
        // until then.
        if (!lostPlayer_) {
            lostPlayer_ = true;
            engine::Entity::Destroy(&entity(), kLostPlayerLife);
        }
    }
    auto& t = transform();
    const engine::Vec3 at = t.position();
    const float dx = playerPos.x - at.x, dy = playerPos.y - at.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    const float stepLen = speed * engine::GameClock::fixedStep;
    // Within one step's reach the pickup lands exactly on the target instead of overshooting, and
    // a zero distance never gets to the division. Otherwise the offset is scaled to the step: dx 3
    // and dy 4 give dist 5, so a stepLen of 1 moves it by 0.6 and 0.8. Its z is kept.
    if (dist <= stepLen || dist <= 0.f) t.SetPosition({playerPos.x, playerPos.y, at.z});
    else t.SetPosition({at.x + dx / dist * stepLen, at.y + dy / dist * stepLen, at.z});
}

void MagnittoSkillLogic::ActivatePursuitOf(engine::Entity& pickup, engine::Entity& player) {
    if (auto* m = pickup.GetComponent<MagnittoSkillLogic>()) m->ActivatePursuitPlayer(player);
}

void MagnittoSkillLogic::StopPursuitOf(engine::Entity& pickup) {
    if (auto* m = pickup.GetComponent<MagnittoSkillLogic>()) m->StopPursuit();
}

bool MagnittoSkillLogic::IsPursuitActiveOn(engine::Entity& pickup) {
    auto* m = pickup.GetComponent<MagnittoSkillLogic>();
    return m && m->isPursuitActivate;
}

void MagnittoSkillLogic::UpdateZonesOf(engine::Entity& coinsCnt) {
    for (auto& child : coinsCnt.children())
        if (auto* m = child->GetComponent<MagnittoSkillLogic>()) m->UpdateZone();
}
