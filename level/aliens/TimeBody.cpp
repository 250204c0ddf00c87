/*
 * Records an entity's pose on each physics step and plays the samples back in reverse. Samples
 * enter and leave at the front of pointsInTime, so the newest is replayed first and the oldest
 * falls off the back. Registration with SlowMobiusSkillLogic turns recording on, StartRewind turns
 * replay on, and an empty list ends it with a report to the manager.
 */
#include "level/aliens/TimeBody.hpp"

#include "core/ui/EnableObject.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelTags.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

#include "engine/GameClock.hpp"
#include "engine/physics/Shape.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// By its component rather than its tag: a trap renames the player ("PlayerСaught"), and the
// replay must still show it again and hand it back to its planet.
bool IsPlayer(const engine::Entity& e) { return e.GetComponent<PlayerGameLogic>() != nullptr; }
} // namespace

void TimeBody::Start() { InitRewindingObj(); }

void TimeBody::OnDestroy() { SlowMobiusSkillLogic::RemoveRewindingObject(&entity()); }

// Time divided by step, rounded, plus one for the starting pose: 12 s at a 0.02 s step gives 601.
// An unusable step or time gives 1, never 0.
std::size_t TimeBody::MaxSamples() const {
    const float step = engine::GameClock::fixedStep;
    if (!(step > 0.f) || !std::isfinite(recordTime) || recordTime <= 0.f) return 1;
    const double n = std::nearbyint(static_cast<double>(recordTime) / static_cast<double>(step));
    return static_cast<std::size_t>(std::max(0.0, n)) + 1;
}

// A listed body is left untouched. An armed, idle one starts with an empty list, and the rest are
// queued on the game screen without duplicates.
void TimeBody::InitRewindingObj() {
    if (SlowMobiusSkillLogic::IsRewindObjAdd(&entity())) return;
    if (SlowMobiusSkillLogic::isRewindSystemActive && !isRecording) {
        SlowMobiusSkillLogic::AddRewindingObject(&entity());
        recordTime = SlowMobiusSkillLogic::recordTime;
        pointsInTime.clear();
        isRecording = true;
        return;
    }
    // A restart in place may still choose the white alien: the screen registers these then.
    if (GameScreen* screen = GameScreen::Get()) {
        auto& list = screen->visibleRewindObjList;
        const bool listed = std::any_of(list.begin(), list.end(),
                                        [this](const engine::Ref<engine::Entity>& r) { return r.get() == &entity(); });
        if (!listed) list.emplace_back(&entity());
    }
}

void TimeBody::PhysicsStep() {
    if (isRecording) RecordOne();
    if (isRewinding) {
        isRecording = false;
        RewindOne();
    }
}

void TimeBody::RecordOne() {
    // Makes room before adding: with a limit of 601 and 601 samples held, the oldest goes first.
    if (MaxSamples() < pointsInTime.size() + 1) pointsInTime.pop_back();
    PointInTime p;
    const auto& t = transform();
    p.position = t.position();
    p.rotation = t.rotationZ();
    if (IsPlayer(entity())) {
        p.enable = EnableObject::Of(entity()).isEnabled;
        p.pTransform = entity().parent();
    }
    pointsInTime.push_front(std::move(p));
}

void TimeBody::RewindOne() {
    if (pointsInTime.empty()) {
        if (IsPlayer(entity()))
            if (auto* pgl = entity().GetComponent<PlayerGameLogic>()) pgl->isPlayerRewindTime = true;
        StopRewind();
        return;
    }
    PointInTime p = std::move(pointsInTime.front());
    pointsInTime.pop_front();
    auto& t = transform();
    if (IsPlayer(entity())) {
        EnableObject::Of(entity()).Enable(p.enable);
        engine::Entity* parent = p.pTransform.get();
        // The parent changes before the pose is written, so the recorded position and rotation
        // have the last word. A parent that no longer exists leaves the current one.
        if (parent && parent != entity().parent()) t.SetParent(&parent->transform(), true);
    }
    t.SetPosition(p.position);
    t.SetRotationZ(p.rotation);
}

void TimeBody::SetColliders(bool on) {
    std::vector<engine::Shape*> shapes;
    entity().GetComponentsBelow<engine::Shape>(shapes, true);
    for (auto* s : shapes) s->SetEnabled(on);
}

void TimeBody::StartRewind() {
    isRewinding = true;
    SetColliders(false);
}

void TimeBody::StopRewind() {
    isRewinding = false;
    SetColliders(true);
    // Comes last: the final report runs Finish, which switches the player's circle off for one
    // step, and enabling the colliders afterwards could undo that.
    SlowMobiusSkillLogic::OnFinishRewindingCallback();
}

void TimeBody::ClearRewindingData(bool isAllClear) {
    if (isAllClear) pointsInTime.clear();
    else if (pointsInTime.size() > kKeepOnTrim) pointsInTime.resize(kKeepOnTrim);
}
