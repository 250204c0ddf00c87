// The player's contacts: the dispatch by the other object's tag, the landing, the win, the
// fails and the pickups, and what each landing writes into the current try.
#include "level/player/PlayerGameLogic.hpp"
#include "level/obstacles/ObstacleTulipLogic.hpp"
#include "level/obstacles/ObstacleKillerSkillLogic.hpp"
#include "level/obstacles/Obstacle.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/startup/CoreHooks.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "engine/physics/Body.hpp"
#include "engine/ui/Image.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/play/KeyObjectLogic.hpp"
#include "level/format/LevelTags.hpp"
#include "level/play/MoveGameField.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/PlanetTimerLogic.hpp"
#include "level/planets/HazardPlanet.hpp"
#include "level/dialogs/StarPanelLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/aliens/MagnittoSkillLogic.hpp"
#include "level/play/TrajectoryLogic.hpp"

#include <algorithm>

using engine::Entity;
using engine::Vec3;

namespace {
// Pose indices passed to SetNewSkinTypeIndexForUser: 1 after a landing, 3 on a border tile, 6 when
// a fail or a trap takes the player.
constexpr int kPoseStand = 1;
constexpr int kPoseBorder = 3;
constexpr int kPoseCaught = 6;
// Subtracted from the world y of a player that lands while appearing, so a y of 200 becomes 185.
constexpr float kAppearLandDrop = 15.f;
constexpr float kScreenCheckOffset = 50.f;
// Asteroids get this larger offset in the rewind check of LandOnObject; the check that decides
// whether the landing is saved uses 50 for them too.
constexpr float kAsteroidScreenCheckOffset = 100.f;
constexpr int kRedAlien = static_cast<int>(Utils::AlienType::redAlien);
constexpr float kShowGameCompleteDelay = 0.5f;

// Coin counts that open a tutorial stage: (level, count, stage, only on the first start).
struct CoinStage {
    int level;
    int count;
    // A reference, not a copy, so the string it names has to outlive the table.
    const std::string& stage;
    bool firstStartOnly;
};
// Counts are matched exactly, against the total that includes the coin just taken. On level 5 the
// sixth coin asks for border aiming and the tenth for border glide, while the seventh asks for
// nothing.
const CoinStage kCoinStages[] = {
    {1, 4, TutorialStages::kSecondTap, true},
    {5, 6, TutorialStages::kBorderAiming, false},
    {5, 10, TutorialStages::kBorderGlide, false},
};

// A try exists while the game data is a JSON object. Contacts are dropped without one, and the
// methods that write into it check again, because some are also reached from other paths.
bool HasTry() { return UserDataManager::GetGameUserData().is_object(); }

bool IsPickupTag(const std::string& tag) {
    return tag == FieldTags::kCoin || tag == LevelTags::kAddedCoin || tag == FieldTags::kKey;
}

Entity* FieldContainer() { return Entity::Find(LevelTags::kMoveContainerName); }

engine::Json PointJson(float x, float y) { return engine::Json{{"x", x}, {"y", y}}; }

void SetTrajectory(PlayerGameLogic& p, bool on) {
    if (auto* t = p.trajectoryLogic.get()) t->ActivateTrajectory(on);
}
} // namespace

// ---- contact entry points --------------------------------------------------------------------

void PlayerGameLogic::OnOverlapBegin(engine::Shape& other) { HandleContact(other.entity()); }

void PlayerGameLogic::OnOverlapStay(engine::Shape& other) {
    // A flying player that still overlaps a border tile whose contact began earlier (it left
    // a border and touched the next tile of the same chain) is put on it now.
    const std::string& tag = other.entity().tag();
    // PutOnBorder clears isPlayerMove, so the first stay call that puts the player on the tile
    // also stops the following ones from doing it again.
    if ((tag == FieldTags::kLeftBorder || tag == FieldTags::kRightBorder) && isPlayerMove)
        HandleContact(other.entity());
}

// Filters come first, then the tutorial stop, the trajectory, the landing, and last the split by
// the player's own tag. A landing is handled before that split, so a player tagged as caught can
// still land, which LandOnObject relies on when it turns the tag back.
void PlayerGameLogic::HandleContact(Entity& other) {
    // Held by value, so the handlers below work with the same tag whatever they do to the object;
    // a key, for instance, is destroyed on pickup.
    const std::string tag = other.tag();
    const HazardPlanet* otherKind = HazardPlanet::Of(other);
    // An arriving player reacts just to hazards that declare they catch it. The target marker is
    // ignored even then.
    if ((isPlayerArriveToPlanet && !(otherKind && otherKind->CatchesArrivingPlayer())) || tag == LevelTags::kTargetObj)
        return Utils::Print("contact ignored: arriving or marker");
    if (!HasTry()) return Utils::Print("contact ignored: no try");
    GameScreen* screen = GameScreen::Get();
    // Once the try has ended, an arriving player still passes. Given the check above, that means a
    // contact with a hazard that catches arriving players.
    if (screen && screen->isGameCompleteActivate && !isPlayerArriveToPlanet)
        return Utils::Print("contact ignored: try ended");
    // While appearing, the player may touch the object it appears on, coins, keys and the magnet
    // trigger; borders, obstacles and other planets are skipped.
    if (isPlayerAppear && other.name() != appearObjName && tag != LevelTags::kAddedCoin && tag != FieldTags::kCoin &&
        tag != FieldTags::kKey && tag != LevelTags::kMagnittoSkill)
        return Utils::Print("contact ignored: appearing");
    const engine::Json& game = UserDataManager::GetGameUserData();
    // Stops the object already saved as current from being landed on twice. A rewind is let
    // through, so the landing can be redone on the same object. The home planet returns from
    // LandOnObject before isPlayerOnObject is set, so its repeat is held off by the player's tag
    // instead.
    if (other.name() == SaveJson::Str(SaveJson::Get(game, "currentObjectName")) && isPlayerOnObject &&
        !isPlayerRewindTime)
        return Utils::Print("contact ignored: landed already");

    const int skin = UserDataManager::GetCurrentSkinIndex();
    // While a tutorial stage is active, a contact just resets the pose: nothing is landed on,
    // collected or failed.
    if (TutorialFlags::isDynamicTutorialStageActive) {
        UserSkinManager::SetNewSkinTypeIndexForUser(kPoseStand, entity());
        return;
    }
    const bool landable = tag == FieldTags::kAsteroid || Utils::IsPlanetTag(tag);
    if (landable || Utils::IsBorderTag(tag)) {
        if (tag == FieldTags::kHomePlanet) {
            SetTrajectory(*this, false);
        } else {
            // On the start planet of level 1 during the tutorial, the trajectory is left as it was
            // instead of being switched on.
            const bool tutorialStart =
                tag == FieldTags::kStartPlanet && lvlIndex == 1 && TutorialFlags::isTutorialActive;
            if (!tutorialStart) SetTrajectory(*this, true);
            if (Utils::IsBorderTag(tag))
                if (auto* t = trajectoryLogic.get()) t->SetBorderTrajectory(tag);
        }
    }
    // The field object is excluded by name, whatever tag it carries. An obstacle or a pickup falls
    // through to the branches below.
    if (other.name() != LevelTags::kGameFieldName && landable) {
        LandOnObject(other, tag);
        return;
    }
    const std::string& own = entity().tag();
    if (own == FieldTags::kPlayer) {
        SteerableContact(other, tag, skin);
        return;
    }
    // After a win or a catch the player can still gather pickups, but border tiles, obstacles and
    // edges no longer affect it.
    if (own == FieldTags::kPlayerComplete || own == FieldTags::kPlayerCaught) {
        if (IsPickupTag(tag)) CollectPickup(other, tag);
        else if (tag == LevelTags::kMagnittoSkill && other.parent())
            MagnittoSkillLogic::ActivatePursuitOf(*other.parent(), entity());
    }
}

// ---- landing ----------------------------------------------------------------------------------

void PlayerGameLogic::LandOnObject(Entity& planet, const std::string& tag) {
    // The order matters throughout: flags are cleared, the player is attached to the planet, its
    // angle is set, the field starts to move, and then the try is saved from the resulting local
    // position.
    UserSkinManager::SetNewSkinTypeIndexForUser(kPoseStand, entity());
    ClearFlags();
    DeactivateBorderGlideParticle();
    // The body keeps no speed from the flight, so it stays where it landed.
    if (auto* rb = _rigidbody2D.get()) rb->velocity = {};

    _transform->SetParent(&planet.transform(), true);
    const double angle = CalculateAngleRotate(planet, entity());
    _transform->localRotationZ = 0.f;

    float newAngle = 0.f;
    bool startAppear = false;
    // An appearing player is placed upright; one that flew in keeps the angle at which it met the
    // planet.
    if (isPlayerAppear) {
        isPlayerAppear = false;
        Vec3 pos = _transform->position();
        pos.y -= kAppearLandDrop;
        _transform->SetPosition(pos);
        // Cancels the planet's own rotation so the player stands upright. With the planet at 90
        // the local angle is 270, and the two add up to a full turn; with the planet at -30, taken
        // as 330, it is 30.
        _transform->localRotationZ = 360.f - engine::MathUtil::Repeat360(planet.transform().rotationZ());
        // A player that was tagged as caught becomes steerable again here, and the field move is
        // told so through startAppear.
        if (entity().CompareTag(FieldTags::kPlayerCaught)) {
            entity().SetTag(FieldTags::kPlayer);
            startAppear = true;
        }
        if (!isStartAppear && !TutorialFlags::isTutorialActive)
            if (GameScreen* screen = GameScreen::Get()) screen->UnlockGameFieldBtn(&entity());
        if (auto* img = _image.get()) img->color.a = 1.f;
        newAngle = 0.f;
    } else {
        _transform->localRotationZ = static_cast<float>(angle);
        newAngle = static_cast<float>(angle);
        ChangeObjectRotateSpeed(planet);
    }
    // Has to run before SerializeGameData overwrites currentObjectName, since it compares with the
    // previous object. After a flight the speed was already set above, and setting it again
    // changes nothing.
    if (SaveJson::Str(SaveJson::Get(UserDataManager::GetGameUserData(), "currentObjectName")) != planet.name())
        ChangeObjectRotateSpeed(planet);

    auto* logic = planet.GetComponent<ObjectGameLogic>();
    const Vec3 endPosition = logic ? logic->globalPosition : Vec3{};
    if (Entity* field = FieldContainer())
        if (auto* move = field->GetComponent<MoveGameField>())
            move->StartMoveField(endPosition, tag, &entity(), false, startAppear);

    if (logic)
        if (CreateGameField* builder = CreateGameField::Get()) {
            builder->activeObjectIndex = logic->objectIndex;
            // The field state advances just for an object further along than the previous one:
            // with a previous index of 3, landing on 5 updates it and landing back on 2 does not.
            if (builder->prevActiveObjIndex < logic->objectIndex) builder->UpdateObjectFieldState(logic->objectIndex);
        }

    if (tag == FieldTags::kCheckPointPlanet && logic) {
        logic->isObjectFixedStop = false;
        logic->StartRotateToAngle(logic->startRotate, 1.f);
    }
    HazardPlanet* kind = HazardPlanet::Of(planet);
    // Checkpoints skip the landing hook, yet their kind is still asked further down whether it
    // keeps the rewind history.
    if (kind && tag != FieldTags::kCheckPointPlanet) kind->OnPlayerLands(*this, planet);

    if (tag == FieldTags::kHomePlanet) {
        // WinOnHomePlanet sets the complete tag, so a second contact with the home planet does not
        // record the win again. Either way the rewind steps below are skipped.
        if (!entity().CompareTag(FieldTags::kPlayerComplete)) WinOnHomePlanet(planet, newAngle, endPosition);
        return;
    }

    isPlayerOnObject = true;
    isPlayerRewindTime = false;
    auto* planetCollider = planet.GetComponent<engine::Shape>();
    const bool offScreen = planetCollider && !IsCurObjectAllOnScreen(*planetCollider, {0, kScreenCheckOffset, 0});
    // In the dynamic tutorial, a landing on an object that is not fully on screen is not saved, so
    // the try keeps its earlier object. A planet without a shape counts as on screen.
    if (!(TutorialFlags::isDynamicTutorialActive && offScreen)) SerializeGameData(planet, newAngle, endPosition);

    GameScreen* screen = GameScreen::Get();
    // An arriving player can land after the try has ended; the rewind data is then left alone.
    if (screen && screen->isGameCompleteActivate) return;

    // A hazard that keeps the history skips both the screen check and the clearing, and goes
    // straight to the last call.
    if (!(kind && kind->KeepsRewindHistoryAtLanding())) {
        const float off = tag == FieldTags::kAsteroid ? kAsteroidScreenCheckOffset : kScreenCheckOffset;
        // Returning here leaves the short rewind list uncleared when the object does not pass the
        // screen check.
        if (planetCollider && !IsCurObjectAllOnScreen(*planetCollider, {0, off, 0})) {
            SlowMobiusSkillLogic::StopClearLongRewindingData();
            return;
        }
        SlowMobiusSkillLogic::ClearRewindingDataList(true);
    }
    SlowMobiusSkillLogic::StartClearLongRewindingData();
}

void PlayerGameLogic::WinOnHomePlanet(Entity& planet, float newAngle, Vec3 endPosition) {
    isPlayerMove = false;
    // Saved before the screen takes over, because the screen copies from the try at that moment.
    SerializeGameData(planet, newAngle, endPosition);
    // Asked before the level is marked complete, so the answer reflects the state prior to this
    // win.
    const bool isFirstComplete = UserDataManager::IsFirstCompleteCurrentLevel();
    UserDataManager::SetLevelState(UserDataManager::GetCurrentLevelIndex(), Utils::LevelState::Complete);
    // From here on HandleContact sends this player to the branch for pickups, and LandOnObject
    // will not win twice.
    entity().SetTag(FieldTags::kPlayerComplete);
    GameScreen* screen = GameScreen::Get();
    if (screen) screen->LockGameFieldBtn(&entity());
    if (auto* logic = planet.GetComponent<ObjectGameLogic>()) logic->StartCompleteEffect(&entity());
    // Calls the screen directly instead of this class's own method, so pickups still being pulled
    // are not credited here as they are on a fail.
    if (screen)
        screen->StartGameCompleteEffectOnField(ResultNames::kHomePlanet, &entity(), playerObject.get(),
                                               isFirstComplete);
}

void PlayerGameLogic::ChangeObjectRotateSpeed(Entity& go) {
    // Both the current and the default speed take the arrival speed, so code that falls back to
    // the default gets the arrival speed too.
    if (auto* logic = go.GetComponent<ObjectGameLogic>())
        logic->rotateSpeed = logic->defaultRotateSpeed = logic->arrivedRotateSpeed;
}

void PlayerGameLogic::SerializeGameData(Entity& planet, float newAngle, Vec3 endPosition) {
    engine::Json& game = UserDataManager::GetGameUserData();
    if (!game.is_object()) return;
    // The position is local to the parent, so callers attach the player to the planet or border
    // container first.
    game["currentPlayerPosition"] = PointJson(_transform->localPosition.x, _transform->localPosition.y);
    game["currentFieldPosition"] = PointJson(endPosition.x, endPosition.y);
    game["currentObjectName"] = planet.name();
    currentGameObj = &planet;
    // A border tile changes currentObjectName but not lastObject, which keeps pointing to the
    // latest saved planet or asteroid. The container name is empty when the object has no parent.
    if (Utils::IsPlanetTag(planet.tag()) || planet.tag() == FieldTags::kAsteroid)
        game["lastObject"] = {{"name", planet.name()},
                              {"cntName", planet.parent() ? planet.parent()->name() : std::string()},
                              {"tag", planet.tag()}};
    game["currentPlayerAngle"] = newAngle;
    game["currentPlayerScale"] = _transform->scale.x;
}

void PlayerGameLogic::ShowGameComplete(const std::string& /*completeType*/) {
    // The result type is the game screen's already; this only opens its dialog.
    if (GameScreen* screen = GameScreen::Get()) screen->ShowFailDialog(kShowGameCompleteDelay);
}

// ---- contacts of a steerable player -------------------------------------------------------------

void PlayerGameLogic::SteerableContact(Entity& other, const std::string& tag, int skin) {
    if (tag == FieldTags::kRightBorder || tag == FieldTags::kLeftBorder) {
        PutOnBorder(other, tag);
    } else if (tag == LevelTags::kLoseTrigger) {
        // The lose trigger and the drag-out share one path; the flag adds the caught pose for the
        // drag-out.
        FailByFieldEdge(other, ResultNames::kLoseTrigger, false);
    } else if (tag == FieldTags::kDragOut) {
        FailByFieldEdge(other, ResultNames::kDragOut, true);
    } else if (tag == LevelTags::kTrexPlanetCaught) {
        ClearFlags();
        UserSkinManager::SetNewSkinTypeIndexForUser(kPoseCaught, entity());
        SlowMobiusSkillLogic::StopClearLongRewindingData();
        // The hazard that owns the zone decides how the catch plays out. Without one, the try ends
        // at once.
        if (HazardPlanet* kind = HazardPlanet::OfZone(other)) kind->OnTrapZone(*this, other);
        else StartGameCompleteEffectOnField(ResultNames::kTrexPlanetCaught, &other, &entity());
    } else if (tag == LevelTags::kGeyser) {
        ClearFlags();
        SlowMobiusSkillLogic::StopClearLongRewindingData();
        // Unlike the trap above, the caught pose is set just when no hazard owns the zone;
        // otherwise the pose is left to the hazard.
        if (HazardPlanet* kind = HazardPlanet::OfZone(other)) {
            kind->OnTrapZone(*this, other);
        } else {
            UserSkinManager::SetNewSkinTypeIndexForUser(kPoseCaught, entity());
            StartGameCompleteEffectOnField(ResultNames::kGeyser, &other, &entity());
        }
    } else if (Utils::IsObstacleTag(tag)) {
        ObstacleContact(other, tag, skin);
    } else if (tag == LevelTags::kMagnittoSkill) {
        if (Entity* item = other.parent()) {
            MagnittoSkillLogic::ActivatePursuitOf(*item, entity());
            // Listing the pulled item lets CaughtPursuitObject credit it if the try ends before it
            // reaches the player.
            if (GameScreen* screen = GameScreen::Get()) screen->AddActivatePursuitObject(item);
        }
    } else if (IsPickupTag(tag)) {
        CollectPickup(other, tag);
    }
}

void PlayerGameLogic::PutOnBorder(Entity& tile, const std::string& tag) {
    if (TutorialFlags::isDynamicTutorialActive) SlowMobiusSkillLogic::ClearRewindingDataList(true);
    UserSkinManager::SetNewSkinTypeIndexForUser(kPoseBorder, entity());
    // Ends the flight, which also keeps OnOverlapStay from handling this tile again.
    isPlayerMove = false;
    isPlayerFall = true;
    if (auto* rb = _rigidbody2D.get()) rb->velocity = {};
    CreateGameField* builder = CreateGameField::Get();
    if (TutorialFlags::isDynamicTutorialActive && builder) builder->ActivateAllActiveTargetColliderObj(true);
    ActivateBorderGlideParticle(tile, true);
    // Attached before the local values below are written, because they are relative to the border
    // container.
    if (builder && builder->bordersCntObj) _transform->SetParent(&builder->bordersCntObj->transform(), true);
    const bool left = tag == FieldTags::kLeftBorder;
    _transform->localRotationZ = 0.f;
    _transform->localRotationZ = left ? -90.f : 90.f;
    // Just x is snapped to the border line; y stays at the height where the player touched it.
    _transform->localPosition.x = left ? -kBorderLocalX : kBorderLocalX;
    Entity* field = FieldContainer();
    SerializeGameData(tile, _transform->localRotationZ, field ? field->transform().localPosition : Vec3{});
}

void PlayerGameLogic::FailByFieldEdge(Entity& other, const std::string& resultName, bool dragOut) {
    AudioManager::PlaySound(SoundIds::kDragOutFailSound);
    if (GameScreen* screen = GameScreen::Get()) {
        // Copied before ClearFlags, so the screen gets the motion state as it was at the moment of
        // the fail.
        screen->isPlayerMove = isPlayerMove;
        screen->isPlayerFall = isPlayerFall;
    }
    ClearFlags();
    if (dragOut) UserSkinManager::SetNewSkinTypeIndexForUser(kPoseCaught, entity());
    StartGameCompleteEffectOnField(resultName, &other, &entity());
}

// Each branch finds the object to name, lets the red alien skin destroy it if it is killable, and
// otherwise ends the try. A kill returns early, so the player's flags and flight stay untouched.
void PlayerGameLogic::ObstacleContact(Entity& other, const std::string& tag, int skin) {
    // Which object a contact names, when the obstacle's own part does not say: the zone of a
    // lightning sits two levels under the obstacle, a tulip and a net one level.
    auto resolve = [&](Entity* fallback) -> Entity* {
        // The net's collider sits inside its scaled part; the catch object above it is what
        // the result names.
        if (tag == FieldTags::kObstacleNet)
            if (auto* killer = other.GetComponentAbove<ObstacleKillerSkillLogic>()) return &killer->entity();
        // With no candidate, the touched part itself is named, so the result always gets an
        // object.
        return fallback ? fallback : &other;
    };
    auto killable = [&](Entity* obstacle) { return obstacle && skin == kRedAlien && Obstacle::IsKillable(*obstacle); };
    auto kill = [&](Entity* obstacle, Entity* cnt) {
        // A destroyed obstacle has nothing left to rewind.
        SlowMobiusSkillLogic::RemoveRewindingObject(obstacle);
        if (cnt) SlowMobiusSkillLogic::RemoveRewindingObject(cnt);
        Obstacle::KillObstacle(*obstacle, &entity(), cnt);
    };
    Entity* self = &entity();

    if (tag == FieldTags::kObstacleLightning) {
        // Goes two levels up, or one if there is no grandparent. With no parent at all this is
        // null: killable then refuses it and resolve names the touched zone.
        Entity* obstacle = other.parent() && other.parent()->parent() ? other.parent()->parent() : other.parent();
        if (killable(obstacle)) return kill(obstacle, nullptr);
        ClearFlags();
        StartGameCompleteEffectOnField(ResultNames::kObstacleLightning, resolve(obstacle), self);
    } else if (tag == FieldTags::kObstacleMrGreen) {
        Entity* obstacle = resolve(&other);
        if (killable(obstacle)) return kill(obstacle, nullptr);
        AudioManager::PlaySound(SoundIds::kPlayerDiedSound);
        ClearFlags();
        UserSkinManager::SetNewSkinTypeIndexForUser(kPoseCaught, *self);
        StartGameCompleteEffectOnField(ResultNames::kObstacleMrGreen, obstacle, self);
    } else if (tag == FieldTags::kObstacleCrystal) {
        if (killable(&other)) return kill(&other, other.parent());
        AudioManager::PlaySound(SoundIds::kPlayerDiedSound);
        ClearFlags();
        UserSkinManager::SetNewSkinTypeIndexForUser(kPoseCaught, *self);
        StartGameCompleteEffectOnField(ResultNames::kObstacleCrystal, &other, self);
    } else if (tag == FieldTags::kObstacleTulip) {
        // The touched part is what gets killed, while its parent is what holds the movement and is
        // named in the result.
        Entity* cnt = other.parent() ? other.parent() : &other;
        if (killable(&other)) return kill(&other, cnt);
        AudioManager::PlaySound(SoundIds::kPlayerDiedSound);
        ClearFlags();
        if (auto* tulip = cnt->GetComponent<ObstacleTulipLogic>()) tulip->StopMoving();
        UserSkinManager::SetNewSkinTypeIndexForUser(kPoseCaught, *self);
        StartGameCompleteEffectOnField(ResultNames::kObstacleTulip, cnt, self);
    } else if (tag == FieldTags::kObstacleNet) {
        Entity* cnt = resolve(other.parent());
        // Whether the net can be killed is asked of the resolved object, but the touched collider
        // is passed as the obstacle and the resolved one as its container.
        if (killable(cnt)) return kill(&other, cnt);
        ClearFlags();
        StartGameCompleteEffectOnField(ResultNames::kObstacleNet, cnt, self);
        AudioManager::PlaySound(SoundIds::kObstacleNetPlayerCaughtSound);
    }
}

// ---- ends of a try and pickups ----------------------------------------------------------------

void PlayerGameLogic::StartGameCompleteEffectOnField(const std::string& completeType, Entity* curObj,
                                                     Entity* playerObj) {
    GameScreen* screen = GameScreen::Get();
    if (screen) {
        // Pulled pickups go into the try first: the screen copies its counts at the hand-over,
        // and the result must credit them.
        CaughtPursuitObject(*screen);
        screen->StartGameCompleteEffectOnField(completeType, curObj, playerObj, false);
    }
    // Runs even without a screen, so the trajectory is off after any fail.
    SetTrajectory(*this, false);
}

void PlayerGameLogic::CaughtPursuitObject(GameScreen& gameScreenLogic) {
    // A copy: collecting removes entries from the screen's list while we walk it.
    std::vector<engine::Ref<Entity>> pulled = gameScreenLogic.ActivatePursuitObjectList;
    std::vector<Entity*> done;
    for (auto& ref : pulled) {
        Entity* o = ref.get();
        // Entries whose object is gone are skipped, as are inactive ones, such as coins already
        // collected, since those are deactivated and not destroyed.
        if (!o || o->isDestroyed() || !o->isActiveInTree()) continue;
        // An item listed twice is counted once.
        if (std::find(done.begin(), done.end(), o) != done.end()) continue;
        done.push_back(o);
        if (IsPickupTag(o->tag())) CollectPickup(*o, o->tag());
    }
}

void PlayerGameLogic::CollectPickup(Entity& other, const std::string& tag) {
    GameScreen* screen = GameScreen::Get();
    // Taken off the pursuit list before it is credited, so the sweep at the end of a try does not
    // find it again.
    if (screen) screen->RemoveActivatePursuitObject(&other);
    if (tag == FieldTags::kCoin) CaughtCoinObject(other);
    else if (tag == LevelTags::kAddedCoin) CaughtAddedCoinObject(other);
    else if (tag == FieldTags::kKey) CaughtKeyObject(other);
}

void PlayerGameLogic::CaughtCoinObject(Entity& curObj) {
    MagnittoSkillLogic::StopPursuitOf(curObj);
    engine::Json& game = UserDataManager::GetGameUserData();
    if (!game.is_object()) return;
    const int count = SaveJson::Int32(SaveJson::Get(game, "collectCoinsInLevel")) + 1;
    game["collectCoinsInLevel"] = count;
    if (const auto& start = CoreHooks::Get().startTutorialStage) {
        const bool firstStart = SaveJson::Bool(SaveJson::Get(Utils::GetTutorialUserData(), "isFirstStart"));
        // The total rises by one per coin, so each count is met in passing. A stage already
        // completed is not started again, and the whole step is skipped when no hook is set.
        for (const auto& s : kCoinStages)
            if (s.level == lvlIndex && s.count == count && (!s.firstStartOnly || firstStart) &&
                !UserDataManager::IsTutorialStageComplete(TutorialStageTable::Number(s.stage)))
                start(TutorialStageTable::Number(s.stage), true);
    }
    if (GameScreen* screen = GameScreen::Get()) screen->StartDisappearCoinEffect(&curObj);
    curObj.SetActive(false);
    // Refreshed after the new count is written, so the panel can show it.
    if (StarPanelLogic* panel = StarPanelLogic::Current()) panel->UpdateStarPanel();
}

void PlayerGameLogic::CaughtAddedCoinObject(Entity& curObj) {
    engine::Json& game = UserDataManager::GetGameUserData();
    if (!game.is_object()) return;
    // Added coins have their own counter and open no tutorial stage.
    game["collectAddedCoinsInLevel"] = SaveJson::Int32(SaveJson::Get(game, "collectAddedCoinsInLevel")) + 1;
    if (GameScreen* screen = GameScreen::Get()) screen->StartDisappearCoinEffect(&curObj);
    curObj.SetActive(false);
    if (StarPanelLogic* panel = StarPanelLogic::Current()) panel->UpdateStarPanel();
}

void PlayerGameLogic::CaughtKeyObject(Entity& curObj) {
    MagnittoSkillLogic::StopPursuitOf(curObj);
    engine::Json& game = UserDataManager::GetGameUserData();
    if (!game.is_object()) return;
    engine::Json& keys = SaveJson::ArrayIn(game, "collectKeysInLevel");
    auto* key = curObj.GetComponent<KeyObjectLogic>();
    // A key without its component still adds an empty id, so the list grows by one for each key
    // taken.
    keys.push_back(key ? key->keyId : std::string());
    GameScreen* screen = GameScreen::Get();
    if (screen) screen->StartDisappearCoinEffect(&curObj);
    AudioManager::PlaySound(SoundIds::kKeyFoundSound);
    if (screen) screen->FoundKeyItemOnPanel(&curObj);
    // Destroyed last, because the effect and the panel above are still handed the object.
    Entity::Destroy(&curObj);
}

// ---- leaving a planet --------------------------------------------------------------------------

void PlayerGameLogic::OnLeavePlanet(Entity& planet) {
    if (HazardPlanet* kind = HazardPlanet::Of(planet)) kind->OnPlayerLeaves(planet);
}

void PlayerGameLogic::LandCaught() {
    UserSkinManager::SetNewSkinTypeIndexForUser(kPoseCaught, entity());
    // Despite the caught pose, the tag is the steerable one, so later contacts go through
    // SteerableContact. The field button is locked instead.
    entity().SetTag(FieldTags::kPlayer);
    if (GameScreen* screen = GameScreen::Get()) screen->LockGameFieldBtn(&entity());
}
