/*
 * Runs the head that catches a player at its jaws. InitTrexPlanetPiecesObj readies a head for one
 * planet; from then on OnTrapZone remembers the touched jaw in colliderObj. If the player has
 * already landed, the catch is reported at once; otherwise the player is flagged as arriving and
 * OnPlayerLands reports it at touchdown. FailEffect shows the swallowing through
 * TrexPlanetActivate, which works once until RespawnTrexPlanet or a new set-up re-arms it. A
 * rewind sets isRewindActivate, which lets one flagged landing pass without a catch.
 */
#include "level/planets/TrexPlanetPiecesCntLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/hud/SetUserSkin.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/ui/EnableObject.hpp"
#include "engine/anim/Animator.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/planets/HazardPlanetNames.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/field/FieldBuildShared.hpp"

using engine::Entity;
namespace Names = HazardPlanetNames;

void TrexPlanetPiecesCntLogic::OnCreate() { _transform = &transform(); }

void TrexPlanetPiecesCntLogic::Start() {
    animObj = entity().GetComponent<engine::Animator>();
    // Without a planet the head stays unanimated here; InitTrexPlanetPiecesObj starts the idle
    // animation once it has one.
    if (PlanetObj) PlayIdle();
}

void TrexPlanetPiecesCntLogic::PlayIdle() {
    // The animator is looked up on demand, because set-up can ask for the idle animation before
    // Start has run.
    if (!animObj) animObj = entity().GetComponent<engine::Animator>();
    if (auto* a = animObj.get()) a->Play(Names::kTrexIdleAnim);
}

void TrexPlanetPiecesCntLogic::InitTrexPlanetPiecesObj(Entity* /*instPlanetCntObj*/, Entity& instPlanetObj) {
    // Set-up may come before OnCreate, and the lines below need the cached transform.
    if (!_transform) OnCreate();
    _transform->localPosition = {0, 0, 0};
    _transform->scale = {kHeadScale, kHeadScale, kHeadScale};
    _transform->localRotationZ = 0.f;
    PlanetObj = &instPlanetObj;
    entity().SetName(instPlanetObj.name() + Names::kPiecesCntSuffix);
    // A head from the pool has swallowed no one on this planet yet.
    isPlayerOnPlanet = isRewindActivate = isTrexPlanetActivate = false;
    colliderObj = nullptr;
    // The holder of the swallowed player's picture stays hidden until a catch.
    if (Entity* holder = AnimPlayerCnt.get()) EnableObject::Of(*holder).Enable(false);
    PlayIdle();
}

// Swaps the player for the picture inside the jaws. The name of curObj picks the animation and the
// side; with a null or unknown jaw no caught animation starts and the holder keeps its x. A null
// playerObj leaves the holder's scale alone.
void TrexPlanetPiecesCntLogic::TrexPlanetActivate(Entity* curObj, Entity* playerObj) {
    // Repeated contacts during one catch must not replay the sound or handle the player object
    // twice.
    if (isTrexPlanetActivate) return;
    isTrexPlanetActivate = true;
    if (auto* skin = setUserSkin.get()) {
        // The index has to be set before UpdateUserSkin, so that the swallowed figure wears the
        // player's current skin.
        skin->skinTypeIndex = UserSkinManager::curSkinIndex;
        skin->UpdateUserSkin();
    }
    AudioManager::PlaySound(SoundIds::kTRexPlanetFailSound);
    Entity* holder = AnimPlayerCnt.get();
    float x = holder ? holder->transform().localPosition.x : 0.f;
    // The planet's width at its present scale; a missing planet counts as scale 1.
    const float s = (PlanetObj ? PlanetObj->transform().scale.x : 1.f) * kPlanetWidth;
    const std::string jaw = curObj ? curObj->name() : std::string();
    if (!animObj) animObj = entity().GetComponent<engine::Animator>();
    if (jaw == Names::kTrexJaw) {
        if (auto* a = animObj.get()) a->Play(Names::kTrexCaughtAnim);
        // Half the extra width moves the holder out with the jaw: a planet scaled 1.5 is 222 wide,
        // so x is (222 - 148) / 2 = 37, and -37 for the left jaw. At scale 1 both give 0.
        x = (s - kPlanetWidth) / 2.f;
    } else if (jaw == Names::kTrexJawLeft) {
        if (auto* a = animObj.get()) a->Play(Names::kTrexCaughtLeftAnim);
        x = (kPlanetWidth - s) / 2.f;
    }
    if (holder) {
        if (playerObj) {
            const engine::Vec3 ps = playerObj->transform().scale;
            // Each axis loses a fixed amount, not a share: a player at scale 1 gives a holder at
            // 0.85. This reads playerObj, so it must come before the player is destroyed below.
            holder->transform().scale = {ps.x - kHolderShrink, ps.y - kHolderShrink, ps.z - kHolderShrink};
        }
        const engine::Vec3 p = holder->transform().localPosition;
        holder->transform().localPosition = {x, p.y, p.z};
        EnableObject::Of(*holder).Enable(true);
    }
    if (playerObj) {
        // With the rewind system active the player object is only switched off and continues to
        // exist; otherwise it is destroyed, and callers must not use playerObj afterwards.
        if (SlowMobiusSkillLogic::isRewindSystemActive) EnableObject::Of(*playerObj).Enable(false);
        else Entity::Destroy(playerObj);
    }
}

void TrexPlanetPiecesCntLogic::RespawnTrexPlanet() {
    // Both latches are cleared, so a call after RewindReset also cancels the free landing that
    // RewindReset granted.
    isTrexPlanetActivate = false;
    isRewindActivate = false;
    if (Entity* holder = AnimPlayerCnt.get()) EnableObject::Of(*holder).Enable(false);
    PlayIdle();
}

// ---- as a special planet ---------------------------------------------------------------------

const std::string& TrexPlanetPiecesCntLogic::PoolTag() const { return FieldBuild::kTrexPiecesCnt; }

const std::string& TrexPlanetPiecesCntLogic::ResultName() const { return ResultNames::kTrexPlanetCaught; }

void TrexPlanetPiecesCntLogic::OnPlayerLands(PlayerGameLogic& player, Entity& /*planet*/) {
    // Set before the early return, so even a plain landing makes a later jaw contact an immediate
    // catch in OnTrapZone.
    isPlayerOnPlanet = true;
    if (!player.isPlayerArriveToPlanet) return;
    // The flag is used up here, so one flagged arrival cannot be reported twice.
    player.isPlayerArriveToPlanet = false;
    // The rewind brings the player back through the jaws: that landing is no catch.
    if (isRewindActivate) {
        isRewindActivate = false;
        return;
    }
    player.LandCaught();
    // The jaw stored by OnTrapZone travels along as the touched object, since the landing itself
    // does not know which side was hit.
    player.StartGameCompleteEffectOnField(ResultNames::kTrexPlanetCaught, colliderObj.get(), &player.entity());
}

void TrexPlanetPiecesCntLogic::OnTrapZone(PlayerGameLogic& player, Entity& zone) {
    // Stored in both cases below, because a catch that is put off until the landing still needs
    // the jaw.
    colliderObj = &zone;
    if (isPlayerOnPlanet) {
        player.StartGameCompleteEffectOnField(ResultNames::kTrexPlanetCaught, &zone, &player.entity());
        return;
    }
    // The player is still in flight: the flag makes OnPlayerLands finish the catch, and
    // PlanetPosition is set to this planet's position.
    player.isPlayerArriveToPlanet = true;
    player.entity().SetTag(FieldTags::kPlayerCaught);
    if (Entity* planet = PlanetObj.get()) player.PlanetPosition = planet->transform().position();
}

Entity* TrexPlanetPiecesCntLogic::FailEffect(Entity* curObj, Entity* player) {
    TrexPlanetActivate(curObj, player);
    return &entity();
}

void TrexPlanetPiecesCntLogic::ResetAtRespawn(ObjectGameLogic& planet, bool isLast) {
    RespawnTrexPlanet();
    // The planet's additional objects are cleared only for the last one, after the head has been
    // put back to idle.
    if (isLast) planet.ObjectGameLogicClearAdditionalObj();
}

void TrexPlanetPiecesCntLogic::RewindReset(ObjectGameLogic* planet) {
    // Lets the next flagged landing through without a catch; OnPlayerLands clears it again. The
    // planet may be null, and then only the flag is set.
    isRewindActivate = true;
    if (planet) planet->ObjectGameLogicClearAdditionalObj();
}

void TrexPlanetPiecesCntLogic::ResetAfterCatchRewind() { RespawnTrexPlanet(); }

std::optional<float> TrexPlanetPiecesCntLogic::RespawnAngle() const { return ObjectGameLogic::kTrexRespawnAngle; }
