/*
 * Runs the rewind of a failed try: one manager holds the registered entities and drives their
 * TimeBody recorders through static calls. A fail report stores the culprit, switches its collider
 * off and starts CoroutineRewind, which waits for the fail effect, stops the recording, shows the
 * badge and then sets the recorders replaying. Each recorder reports through
 * OnFinishRewindingCallback, and once the reports reach the size of the live list, Finish restores
 * colliders, clock and flags and calls the game screen. The waits for animations rest on two flags
 * with a time limit, so a silent animation delays the replay but can't block it.
 */
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/obstacles/Obstacle.hpp"
#include "level/planets/HazardPlanet.hpp"
#include "level/screen/RespawnGameLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/aliens/AlienSkillLogic.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/aliens/TimeBody.hpp"

#include "engine/GameClock.hpp"
#include "engine/Log.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/ui/FadeGroup.hpp"

#include <algorithm>

namespace {

using engine::Entity;

constexpr float kBadgeHold = 1.f;
constexpr int kBadgeOrder = 9;
constexpr float kBadgeSpeed = 0.65f;
const engine::Vec3 kBadgeFinish{0, 350, 10};
constexpr float kBadgeFinishScale = 1.5f;
// Also serves as a marker: OnDestroy resets the clock only while the scale still equals this exact
// value, so a scale set elsewhere is left alone.
constexpr float kReplayTimeScale = 1.1f;
constexpr float kBadgeHideSpeed = 5.f;
constexpr float kBadgeDestroyDelay = 0.5f;

// Null for a null entity and for one without a recorder, so callers need a single check.
TimeBody* BodyOf(Entity* obj) { return obj ? obj->GetComponent<TimeBody>() : nullptr; }

// These results are timed by the dialog delay; the others wait for a fail animation to end and a
// rewind animation to start.
bool IsFall(const std::string& completeType) {
    return completeType == ResultNames::kDragOut || completeType == ResultNames::kLoseTrigger;
}

// A geyser's and a caught T-rex's colliders belong to their planet, one level up.
bool ColliderOnParent(const std::string& tag) {
    return tag == ResultNames::kGeyser || tag == ResultNames::kTrexPlanetCaught;
}

// Entries whose entity is gone or has no recorder are skipped. The last StopRewind report can
// reach Finish and DropDeadObjects, which erase from the member list.
template <class F>
void ForEachBody(std::vector<engine::Ref<Entity>>& list, F&& fn) {
    // A copy: a report may change the list under the loop.
    const std::vector<engine::Ref<Entity>> copy = list;
    for (const auto& r : copy)
        if (TimeBody* tb = BodyOf(r.get())) fn(*tb);
}

} // namespace

void SlowMobiusSkillLogic::OnCreate() {
    // The newest level scene's manager is the live one, even while the old scene still
    // waits for its teardown.
    instance = this;
    // Must follow the assignment above, because InitializeManager clears the finished mark through
    // instance.
    InitializeManager();
}

void SlowMobiusSkillLogic::OnDestroy() {
    // When a newer scene has already taken over, the late teardown of the old one must not clear
    // the new manager's pointer or touch its clock.
    if (instance != this) return;
    instance = nullptr;
    // A scene left during the replay must not keep the faster clock.
    if (engine::GameClock::timeScale == kReplayTimeScale) engine::GameClock::timeScale = 1.f;
}

void SlowMobiusSkillLogic::InitializeManager() {
    const int skin = UserDataManager::GetCurrentSkinIndex();
    // The hint flag survives only with the yellow skin, so the check below arms the rewind for the
    // white skin or for yellow with hints running.
    if (skin != static_cast<int>(Utils::AlienType::yellowAlien)) TutorialFlags::isDynamicTutorialActive = false;
    const bool hints = TutorialFlags::isDynamicTutorialActive;
    if (skin == static_cast<int>(Utils::AlienType::whiteAlien) || hints) {
        isRewindSystemActive = true;
        // Finish returns at once while this mark is set, so a try armed without clearing it could
        // never end its rewind.
        if (instance) instance->isFinishedCallback = false;
    } else {
        isRewindSystemActive = false;
    }
}

// ---- registration ----------------------------------------------------------------------------

void SlowMobiusSkillLogic::AddRewindingObject(Entity* obj) {
    // The duplicate check matters for the finish: the list size is the number of reports awaited,
    // and one recorder listed twice would still report only once per replay.
    if (!instance || !obj || IsRewindObjAdd(obj)) return;
    instance->rewindingObjectList.emplace_back(obj);
}

bool SlowMobiusSkillLogic::IsRewindObjAdd(Entity* obj) {
    if (!instance || !obj) return false;
    const auto& l = instance->rewindingObjectList;
    return std::any_of(l.begin(), l.end(), [obj](const engine::Ref<Entity>& r) { return r.get() == obj; });
}

void SlowMobiusSkillLogic::RemoveRewindingObject(Entity* obj) {
    if (!instance || !obj || !IsRewindObjAdd(obj)) return;
    auto& l = instance->rewindingObjectList;
    l.erase(std::remove_if(l.begin(), l.end(), [obj](const engine::Ref<Entity>& r) { return r.get() == obj; }),
            l.end());
    if (TimeBody* tb = BodyOf(obj)) tb->StopRecord();
}

void SlowMobiusSkillLogic::ReInitRewindingObj(Entity* obj) {
    if (!obj) return;
    // A planet taken from the pool still says it records from its last use; it starts afresh
    // (otherwise it would never be recorded again in this try).
    RemoveRewindingObject(obj);
    TimeBody* tb = BodyOf(obj);
    if (!tb) tb = &obj->AddComponent<TimeBody>();
    // The removal above stops only a listed recorder. This also covers an unlisted one, since
    // InitRewindingObj registers a body only when it isn't recording.
    tb->StopRecord();
    tb->InitRewindingObj();
}

void SlowMobiusSkillLogic::StartRecordingTimeFrame() {
    if (!instance) return;
    ForEachBody(instance->rewindingObjectList, [](TimeBody& tb) { tb.StartRecord(); });
}

void SlowMobiusSkillLogic::StopRecordingTimeFrame() {
    if (!instance) return;
    instance->isStartRecord = false;
    ForEachBody(instance->rewindingObjectList, [](TimeBody& tb) { tb.StopRecord(); });
}

void SlowMobiusSkillLogic::StartRewindingTimeFrame() {
    if (!instance) return;
    instance->isStartRecord = true;
    ForEachBody(instance->rewindingObjectList, [](TimeBody& tb) { tb.StartRewind(); });
}

void SlowMobiusSkillLogic::ClearRewindingDataList(bool isAllClear) {
    // Does nothing once the rewind is disarmed, so a caller that wants the samples gone has to
    // call this before clearing isRewindSystemActive.
    if (!instance || !isRewindSystemActive) return;
    ForEachBody(instance->rewindingObjectList, [isAllClear](TimeBody& tb) { tb.ClearRewindingData(isAllClear); });
}

void SlowMobiusSkillLogic::ClearRewindingDataList(Entity* curObj) {
    if (TimeBody* tb = BodyOf(curObj)) tb->ClearRewindingData(true);
}

// ---- trim ------------------------------------------------------------------------------------

void SlowMobiusSkillLogic::StartClearLongRewindingData() {
    SlowMobiusSkillLogic* m = instance;
    // The flag marks a running trim, so repeated calls don't restart its one-second wait and keep
    // pushing the trim back. During a completed or failed try no trim starts, which leaves the
    // samples for the replay.
    if (!m || m->isClearCoroutineWork) return;
    if (GameScreen* screen = GameScreen::Get(); screen && screen->isGameCompleteActivate) return;
    m->isClearCoroutineWork = true;
    m->StopRoutine("CoroutineClearLongData");
    m->StartRoutine("CoroutineClearLongData", m->CoroutineClearLongData());
}

void SlowMobiusSkillLogic::StopClearLongRewindingData() {
    SlowMobiusSkillLogic* m = instance;
    if (!m) return;
    m->isClearCoroutineWork = false;
    // Only the trim: stopping the rewind's own waits here could leave the field locked.
    m->StopRoutine("CoroutineClearLongData");
}

// Trims once per second until the flag is cleared. At a physics step of 0.02 s, for example, the
// 50 kept samples cover one second, and about 50 more gather before the next pass.
engine::Routine SlowMobiusSkillLogic::CoroutineClearLongData() {
    while (true) {
        co_await engine::WaitSeconds(1.f);
        if (!isClearCoroutineWork) co_return;
        ClearRewindingDataList(false);
    }
}

// ---- the rewind ------------------------------------------------------------------------------

void SlowMobiusSkillLogic::OnFinishFailAnimation() {
    if (instance) instance->isFinishFailAnim = true;
}

void SlowMobiusSkillLogic::OnStartRewindAnimation() {
    if (instance) instance->isStartRewindAnim = true;
}

// The finish compares reports with the list size, so an entity that is destroyed or switched off
// is taken out; counting it would mean waiting for a report that may not come.
void SlowMobiusSkillLogic::DropDeadObjects() {
    std::erase_if(rewindingObjectList, [](const engine::Ref<Entity>& r) {
        Entity* e = r.get();
        return !e || e->isDestroyed() || !e->isActiveInTree();
    });
}

// Prepares the state of one rewind and starts its routine. A second call replaces a routine that
// is still running, since both use the same name.
void SlowMobiusSkillLogic::OnStartPlayerFailCallback(float delay, const std::string& completeType, Entity* curObj,
                                                     Entity* completeAnimObj) {
    SlowMobiusSkillLogic* m = instance;
    if (!m) {
        engine::Log::Error("SlowMobiusSkillLogic: a rewind was asked for without its manager in the scene");
        return;
    }
    // Kept for Finish, which switches the same collider on again; null is allowed and means no
    // obstacle has to be restored.
    m->obstacleObj = curObj;
    if (curObj) {
        Entity* holder = ColliderOnParent(curObj->tag()) ? curObj->parent() : curObj;
        if (holder) EnableObject::Of(*holder).EnableCollider(false);
    }
    m->DropDeadObjects();
    m->rewindingFinishCount = 0;
    // Each rewind waits for its own fail animation, also after a restart in place.
    m->isFinishFailAnim = false;
    m->isStartRewindAnim = false;
    m->StopRoutine("CoroutineRewind");
    // The figure travels as a Ref because the routine lives for many frames and the entity may be
    // destroyed meanwhile.
    m->StartRoutine("CoroutineRewind", m->CoroutineRewind(delay, completeType, engine::Ref<Entity>(completeAnimObj)));
}

// Polls the flag against a deadline in game time: started at elapsed 10 with the limit of 4, it
// gives up at 14. The pointer is read across frames, so it must point to something that outlives
// the routine, such as this component's own members.
engine::Routine SlowMobiusSkillLogic::WaitFlag(const bool* flag, const char* what) {
    const double deadline = engine::GameClock::elapsed + kAnimationWaitLimit;
    co_await engine::WaitUntil([flag, deadline] { return *flag || engine::GameClock::elapsed >= deadline; });
    if (!*flag)
        engine::Log::Warning(std::string("SlowMobiusSkillLogic: no word of the ") + what + " after " +
                             std::to_string(static_cast<int>(kAnimationWaitLimit)) + " s; going on without it");
}

// Two paths share the middle part. A fall waits for the delay, holds the badge and waits for the
// delay again, so a delay of 0.5 starts the replay after 0.5 + 1 + 0.5 = 2 s. Other fails replace
// both delays with WaitFlag on the fail and rewind animations.
engine::Routine SlowMobiusSkillLogic::CoroutineRewind(float delay, std::string completeType,
                                                      engine::Ref<Entity> animObj) {
    const bool fall = IsFall(completeType);
    if (!fall) {
        // The fail state reports its end through OnFinishFailAnimation; an animator that has
        // simply run out (or none at all) counts as ended too.
        Entity* anim = animObj.get();
        engine::Animator* animator = anim ? anim->GetComponent<engine::Animator>() : nullptr;
        if (!animator || !animator->hasState() || animator->IsFinished()) isFinishFailAnim = true;
        else
            StartRoutine("CoroutineWatchFailAnim", CoroutineWatchFailAnim(engine::Ref<engine::Animator>(animator),
                                                                          animator->GetCurrentStateName()));
        // Released by the animation hook, by the watcher started above or by the time limit,
        // whichever comes first; the watcher is stopped afterwards because the limit leaves the
        // flag unset.
        co_await WaitFlag(&isFinishFailAnim, "end of the fail animation");
        StopRoutine("CoroutineWatchFailAnim");
    } else {
        co_await engine::WaitSeconds(delay);
    }

    // Recording ends before the badge is held, otherwise that second of standing still would be
    // added to the samples and replayed first.
    if (isStartRecord) StopRecordingTimeFrame();
    Entity* root = Entity::Find(ScreenNames::kScreenRootName);
    if (AlienSkillLogic* skills = AlienSkillLogic::Current()) skills->entity().SetActive(false);
    // The badge is decoration: when it can't be made, the sound, the hold and the replay go on
    // without it.
    if (Entity* badge = CreateSlowMobiusSkillAnimObj(root, kBadgeOrder, kBadgeSpeed)) {
        if (root) badge->transform().SetParent(&root->transform(), true);
        if (auto* fly = badge->GetComponent<MoveItemObject>())
            fly->InitMoveItemObject([](Entity& e) { AlienSkillOnFinishMoveCallbackHandler(e); }, true, 1.f);
        if (auto* a = badge->GetComponent<engine::Animator>()) a->Play(kBadgeAnim);
        alienSkillAnimObj = badge;
    }
    AudioManager::PlaySound(SoundIds::kRewindPlayerSound);
    co_await engine::WaitSeconds(kBadgeHold);

    if (!fall) {
        // Comes before the removal routine, which remembers the state playing at its start and
        // destroys the figure when that state ends; it has to see the rewind state, not the fail
        // state.
        SetRewindFailAnimNeedStart(completeType, animObj.get());
        if (IsObstacleFailFigure(completeType, animObj.get()))
            StartRoutine("CoroutineRemoveReversedFailAnim", CoroutineRemoveReversedFailAnim(animObj));
        co_await WaitFlag(&isStartRewindAnim, "start of the rewind animation");
    } else {
        co_await engine::WaitSeconds(delay);
    }

    engine::Log::Info("rewind: replay of " + std::to_string(rewindingObjectList.size()) + " objects");
    StartRewindingTimeFrame();
    const engine::Json& game = UserDataManager::GetGameUserData();
    const engine::Json& last = SaveJson::Get(game, "lastObject");
    lastObjectName = SaveJson::Str(SaveJson::Get(last, "name"));
    lastObjectTag = SaveJson::Str(SaveJson::Get(last, "tag"));
    lastObjectCntName = SaveJson::Str(SaveJson::Get(last, "cntName"));
    // The saved container name may be empty, and then neither the window nor its obstacles are
    // reset.
    Entity* lastCnt = lastObjectCntName.empty() ? nullptr : Entity::Find(lastObjectCntName);
    if (lastCnt) {
        std::vector<Entity*> obstacles = RespawnGameLogic::ResetWindowForRewind(*lastCnt);
        if (!Utils::isOpenSpaceLevel()) {
            // The obstacle that ended the try is left out of this clearing, because Finish deals
            // with it through obstacleObj.
            std::erase(obstacles, obstacleObj.get());
            RespawnGameLogic::ClearDangerousObstacleForRewind(obstacles);
        }
    }
    ResetLastObject(completeType);
    // Set before the empty check below: Finish puts the scale back to 1, and raising it afterwards
    // would leave play running fast.
    engine::GameClock::timeScale = kReplayTimeScale;
    // Nothing left to replay: no recorder will report, so finish here.
    DropDeadObjects();
    if (rewindingObjectList.empty()) {
        engine::Log::Info("SlowMobiusSkillLogic: nothing recorded to rewind; play goes on");
        Finish();
    }
}

engine::Routine SlowMobiusSkillLogic::CoroutineWatchFailAnim(engine::Ref<engine::Animator> animator,
                                                             std::string failState) {
    // Ends when the hook has already set the flag, or sets it itself once the animator is gone,
    // has finished or has moved to another state.
    while (!isFinishFailAnim) {
        engine::Animator* a = animator.get();
        if (!a || a->IsFinished() || a->GetCurrentStateName() != failState) {
            OnFinishFailAnimation();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

// True only if there is a figure, the stored entity is an Obstacle whose result is this fail, and
// the figure is neither that obstacle nor one of its ancestors. The last test keeps the removal
// routine from destroying the obstacle or its planet.
bool SlowMobiusSkillLogic::IsObstacleFailFigure(const std::string& completeType, Entity* animObj) const {
    Entity* obstacle = obstacleObj.get();
    auto* kind = obstacle ? obstacle->GetComponent<Obstacle>() : nullptr;
    if (!animObj || !kind || kind->ResultName() != completeType) return false;
    // A net plays its catch on itself; only a figure of its own is the obstacle's to lose.
    for (Entity* o = obstacle; o; o = o->parent())
        if (o == animObj) return false;
    return true;
}

engine::Routine SlowMobiusSkillLogic::CoroutineRemoveReversedFailAnim(engine::Ref<Entity> figure) {
    // The knocked-off player flown back to where it was hit: the replay shows the player
    // itself there from now on, so the figure goes once its clip has run back.
    Entity* f = figure.get();
    engine::Animator* animator = f ? f->GetComponent<engine::Animator>() : nullptr;
    if (animator) {
        engine::Ref<engine::Animator> watched(animator);
        const std::string state = animator->GetCurrentStateName();
        while (true) {
            engine::Animator* a = watched.get();
            if (!a || a->IsFinished() || a->GetCurrentStateName() != state) break;
            co_await engine::NextFrame{};
        }
    }
    // The Ref is resolved again because frames have passed since the first look, and the figure
    // may have been destroyed in between.
    if (Entity* g = figure.get(); g && !g->isDestroyed()) Entity::Destroy(g);
}

// Looks up the saved last object by name; an empty or unknown name leaves everything as it is. A
// HazardPlanet resets itself by its own rules, and only otherwise does the saved tag decide
// whether the additional objects are cleared.
void SlowMobiusSkillLogic::ResetLastObject(const std::string& completeType) {
    Entity* obj = lastObjectName.empty() ? nullptr : Entity::Find(lastObjectName);
    if (!obj) return;
    const std::string& tag = lastObjectTag;
    auto* logic = obj->GetComponent<ObjectGameLogic>();
    auto clearAdditional = [logic] {
        if (logic) logic->ObjectGameLogicClearAdditionalObj();
    };
    if (HazardPlanet* kind = HazardPlanet::Of(*obj)) {
        kind->ResetAtRewind(logic, completeType);
    } else if (tag == FieldTags::kPlanet || tag == FieldTags::kAsteroid) {
        clearAdditional();
    }
}

// Tries the named rewind state first, then the current clip backwards. With no clip at all the
// flag is raised at once, so the waiting routine goes straight on.
void SlowMobiusSkillLogic::SetRewindFailAnimNeedStart(const std::string& /*completeType*/, Entity* completeAnimObj) {
    auto* animator = completeAnimObj ? completeAnimObj->GetComponent<engine::Animator>() : nullptr;
    const engine::AnimationClip* clip = animator ? animator->currentClip() : nullptr;
    if (!clip) {
        engine::Log::Info("SlowMobiusSkillLogic: the fail effect has no animation to rewind");
        OnStartRewindAnimation();
        return;
    }
    std::string name = clip->name;
    // Cuts the last four characters, whatever they are, and adds the suffix: "NetFailAnim" becomes
    // "NetFailRewind". A name shorter than four characters gives just "Rewind", as substr would
    // otherwise get a wrapped length.
    const std::string rewindName = (name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string()) + kRewindSuffix;
    if (animator->CanPlay(rewindName)) animator->Play(rewindName);
    else if (!animator->PlayBackwards(name)) {
        engine::Log::Warning("SlowMobiusSkillLogic: no rewind state \"" + rewindName + "\" on '" +
                             completeAnimObj->name() + "'");
        // The start flag stays unset here, so unless the hook raises it, CoroutineRewind waits out
        // the limit before the replay.
        return;
    }
    OnStartRewindAnimation();
}

Entity* SlowMobiusSkillLogic::CreateSlowMobiusSkillAnimObj(Entity* inversePosObj, int order, float speedCorrect) {
    AlienSkillLogic* skills = AlienSkillLogic::Current();
    const std::string pref = skills ? skills->AlienSlowmobiusSkillAnimPref : AlienSkillLogic::kSlowmobiusBadgeTemplate;
    Entity* badge = AlienSkillLogic::SpawnBadge(pref, static_cast<int>(Utils::AlienType::whiteAlien), order);
    if (!badge) return nullptr;
    if (auto* fly = badge->GetComponent<MoveItemObject>()) {
        // Without the panel's template or a reference object, the badge keeps the start position
        // and scale it was spawned with.
        Entity* land = skills ? skills->AlienSkillMoveTemplateObj.get() : nullptr;
        if (land && inversePosObj) {
            fly->StartPosition = MoveItemManager::PositionIn(*land, *inversePosObj);
            fly->StartScale = land->transform().scale;
        }
        fly->FinishPosition = kBadgeFinish;
        fly->FinishScale = {kBadgeFinishScale, kBadgeFinishScale, kBadgeFinishScale};
        fly->order = order;
        fly->speedCorrect = speedCorrect;
        // Puts the badge on its start pose right away instead of leaving it where it was spawned
        // until the flight moves it.
        badge->transform().localPosition = fly->StartPosition;
        badge->transform().scale = fly->StartScale;
    }
    if (auto* g = badge->GetComponent<engine::FadeGroup>()) g->SetAlpha(1.f);
    return badge;
}

void SlowMobiusSkillLogic::HideAlienSkillAnimObj() {
    SlowMobiusSkillLogic* m = instance;
    Entity* badge = m ? m->alienSkillAnimObj.get() : nullptr;
    if (!badge) return;
    if (auto* a = badge->GetComponent<engine::Animator>()) a->SetEnabled(false);
    auto* dialog = badge->GetComponent<CommonDialog>();
    if (!dialog) dialog = &badge->AddComponent<CommonDialog>();
    dialog->HideDialog(false, kBadgeHideSpeed);
    // Destruction is delayed so that the hiding can be seen. The stored Ref is cleared at once, so
    // a second call finds no badge and returns.
    Entity::Destroy(badge, kBadgeDestroyDelay);
    m->alienSkillAnimObj = nullptr;
}

// ---- the finish ------------------------------------------------------------------------------

void SlowMobiusSkillLogic::OnFinishRewindingCallback() {
    SlowMobiusSkillLogic* m = instance;
    if (!m) return;
    // The count is compared with the list after dead entries are dropped. With five recorders, one
    // of which is destroyed before reporting, the list shrinks to four and the fourth report
    // finishes the rewind.
    ++m->rewindingFinishCount;
    m->DropDeadObjects();
    if (m->rewindingFinishCount >= static_cast<int>(m->rewindingObjectList.size()) && !m->isFinishedCallback)
        m->Finish();
}

// Reached from the last recorder's report or directly when nothing is left to replay. The mark set
// at the top makes the first call win, so the steps below run once per rewind.
void SlowMobiusSkillLogic::Finish() {
    if (isFinishedCallback) return;
    isFinishedCallback = true;
    engine::Log::Info("rewind: finished");
    if (Entity* obstacle = obstacleObj.get()) {
        const std::string tag = obstacle->tag();
        // Mirrors the choice made when the fail was reported: the collider switched off there
        // belonged to the parent for these tags, so the parent's is switched on here.
        if (ColliderOnParent(tag)) {
            if (Entity* planet = obstacle->parent()) {
                EnableObject::Of(*planet).EnableCollider(true);
                if (tag == ResultNames::kTrexPlanetCaught)
                    if (HazardPlanet* kind = HazardPlanet::Of(*planet)) kind->ResetAfterCatchRewind();
            }
        } else {
            EnableObject::Of(*obstacle).EnableCollider(true);
            if (tag != FieldTags::kObstacleTulip) UserSkinManager::ActivateKillObstacleOnRespawn(obstacle);
        }
    }
    // Clearing this also lets StartClearLongRewindingData start again, since it refuses while the
    // flag is set.
    if (GameScreen* screen = GameScreen::Get()) screen->isGameCompleteActivate = false;
    StartRoutine("CoroutinePlayerColliderBlink", CoroutinePlayerColliderBlink());
    engine::GameClock::timeScale = 1.f;
    // Has to come before the next line, as the clearing is skipped once the system is disarmed.
    ClearRewindingDataList(true);
    isRewindSystemActive = false;
    // Called last, so the screen takes over with the clock at 1, the samples cleared and the
    // rewind disarmed.
    if (GameScreen* screen = GameScreen::Get()) screen->FinishRewindingLogicCallback();
}

engine::Routine SlowMobiusSkillLogic::CoroutinePlayerColliderBlink() {
    // Off for one step, so the planet under the replayed player counts as a fresh landing.
    CreateGameField* field = CreateGameField::Get();
    Entity* player = field ? field->playerObject.get() : nullptr;
    auto* circle = player ? player->GetComponent<engine::CircleShape>() : nullptr;
    if (!circle) co_return;
    // The player may be destroyed during the wait, so the shape is held by Ref and checked before
    // it is switched on again.
    engine::Ref<engine::CircleShape> ref(circle);
    circle->SetEnabled(false);
    co_await engine::WaitPhysicsStep{};
    if (auto* c = ref.get()) c->SetEnabled(true);
}

void SlowMobiusSkillLogic::InitRewindRecorder(Entity& obj) {
    TimeBody* tb = BodyOf(&obj);
    if (!tb) tb = &obj.AddComponent<TimeBody>();
    tb->InitRewindingObj();
}

// Arms without looking at the skin or the hint flag, unlike InitializeManager, and records with
// the entities already in the list.
void SlowMobiusSkillLogic::ResetRewindDataCollect() {
    if (instance) instance->isFinishedCallback = false;
    StartRecordingTimeFrame();
    isRewindSystemActive = true;
}
