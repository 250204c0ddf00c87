/*
 * Builds the extra parts of bomb, ice, bubble, geyser and T-rex planets and answers the level's
 * hooks for them. BuildExtras stores the timer and the pieces container in the planet's
 * ObjectGameLogic, and the landing, leaving, respawn and rewind functions start from those links.
 * Geyser and T-rex trap zones work the other way, climbing from the touched zone to its parent.
 * What one hook tells the next is kept in flags on the pieces components and in the player's
 * isPlayerArriveToPlanet, so a catch in flight is settled at the landing. Install has to run
 * before the level can reach any of this.
 */
#include "level/planets/HazardPlanetHooks.hpp"

#include "core/hud/UserSkinManager.hpp"
#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "level/planets/BubblePlanetPiecesCntLogic.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/planets/GeyserPlanetPiecesCntLogic.hpp"
#include "level/planets/IcePlanetPiecesCntLogic.hpp"
#include "level/screen/LevelHooks.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/PlanetTimerLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/planets/TrexPlanetPiecesCntLogic.hpp"

#include <cmath>

using engine::Entity;

namespace HazardPlanetHooks {
namespace {

constexpr int kPoseCaught = 6;
// RespawnPlanet hands these to ice and bomb planets: 15 for the planet the player comes back on, 5
// for another one.
constexpr int kLastPlanetReset = 15;
constexpr int kOtherPlanetReset = 5;

// An empty link and an object without a T both give null, so callers need to test only the
// returned pointer.
template <class T>
T* Pieces(const engine::Ref<Entity>& ref) {
    Entity* o = ref.get();
    return o ? o->GetComponent<T>() : nullptr;
}

ObjectGameLogic* Logic(Entity& planet) { return planet.GetComponent<ObjectGameLogic>(); }

PlanetTimerLogic* Timer(ObjectGameLogic& logic) {
    Entity* t = logic.timerObject.get();
    return t ? t->GetComponent<PlanetTimerLogic>() : nullptr;
}

// The pool's object when reuse is on, else a new one from the template.
Entity* MakePart(CreateGameField& builder, const std::string& poolTag, const std::string& templateName,
                 Entity& parent) {
    // The pool tag matters only on the reuse path; a new part is made from the template name
    // alone. Either way a failure is logged and null goes back, so the caller must test before
    // linking.
    Entity* o = builder.isGOReuseActivate ? builder.GetCachedObjByTag(poolTag, templateName, &parent)
                                          : engine::Templates::Spawn(templateName, &parent);
    if (!o) engine::Log::Error("field: no \"" + templateName + "\" could be made for " + parent.name());
    return o;
}

// A "timer" read from the row: a count of seconds, never below 0.
float RowTimer(const engine::Json& row) {
    const float t = FieldBuild::Num(row, "timer");
    // The finite test keeps NaN and infinity out of the countdown: 12.5 stays 12.5, while -3, NaN
    // and infinity all give 0.
    return std::isfinite(t) && t > 0.f ? t : 0.f;
}

// Gives a planet the parts its tag calls for and links them in its logic. The timer comes before
// the pieces because the ice container receives the timer object when it is initialised.
void BuildExtras(CreateGameField& builder, const engine::Json& row, Entity& container, Entity& planet,
                 const std::string& indexText) {
    using namespace FieldBuild;
    ObjectGameLogic* logic = Logic(planet);
    if (!logic) return;
    const std::string tag = planet.tag();
    // Links are cleared before the tag is looked at, so a planet that gets no part this time, by
    // its tag or because making one failed, keeps none from an earlier build.
    logic->timerObject = nullptr;
    logic->icePlanetPiecesCnt = logic->bubblePlanetPiecesCnt = nullptr;
    logic->geyserPlanetPiecesCnt = logic->trexPlanetPiecesCnt = nullptr;
    if (tag == FieldTags::kBombPlanet || tag == FieldTags::kIcePlanet) {
        if (Entity* t = MakePart(builder, kTimerObj, builder.TimerObjPref, container)) {
            if (auto* timer = t->GetComponent<PlanetTimerLogic>()) {
                // A countdown from the pool comes back still, with nothing of its last planet.
                timer->StopTimer();
                timer->StopRoutine("CoroutineUpdateCounterText");
                timer->isPlayerOnPlanet = timer->isTimerPaused = false;
                // A row without a position places the counter by x = 0.
                const float x = row.is_object() && row.contains("position") ? Num(row["position"], "x") : 0.f;
                timer->InitCounterObjParam(x, RowTimer(row), tag, indexText, &planet);
            }
            // Enabling and linking do not depend on the timer component: an object without one is
            // still linked, and Timer() then answers null for it.
            EnableObject::Of(*t).Enable(true);
            logic->timerObject = t;
            logic->personObjectData = row;
        }
    }
    if (tag == FieldTags::kIcePlanet) {
        // Here and in the branches below, the container is linked only after its component was
        // found and initialised. A part without that component stays unlinked, and the other hooks
        // then treat the planet as having no pieces.
        if (Entity* p = MakePart(builder, kIcePiecesCnt, builder.icePlanetPiecePref, planet))
            if (auto* ice = p->GetComponent<IcePlanetPiecesCntLogic>()) {
                ice->InitIcePlanetPiecesObj(planet, logic->timerObject.get());
                logic->icePlanetPiecesCnt = p;
            }
    } else if (tag == FieldTags::kBubblePlanet) {
        if (Entity* p = MakePart(builder, kBubblePiecesCnt, builder.bubblePlanetPiecePref, planet))
            if (auto* bubbles = p->GetComponent<BubblePlanetPiecesCntLogic>()) {
                bubbles->InitBubblePlanetPiecesObj(planet, RowTimer(row));
                logic->bubblePlanetPiecesCnt = p;
            }
    } else if (tag == FieldTags::kGeyserPlanet) {
        if (Entity* p = MakePart(builder, kGeyserPiecesCnt, builder.geyserPlanetPiecePref, planet))
            if (auto* geysers = p->GetComponent<GeyserPlanetPiecesCntLogic>()) {
                geysers->InitGeyserPlanetPiecesObj(container, planet);
                logic->geyserPlanetPiecesCnt = p;
            }
    } else if (tag == FieldTags::kTrexPlanet) {
        if (Entity* p = MakePart(builder, kTrexPiecesCnt, builder.trexPlanetPiecePref, planet))
            if (auto* head = p->GetComponent<TrexPlanetPiecesCntLogic>()) {
                head->InitTrexPlanetPiecesObj(&container, planet);
                logic->trexPlanetPiecesCnt = p;
            }
    }
}

// ---- the player -----------------------------------------------------------------------------

// A player pulled in by a trap lands caught: the field stays locked, the try is over.
void LandCaught(PlayerGameLogic& player) {
    // Reached only for a catch made in flight: GeyserZone or TrexZone changed the player's tag to
    // kPlayerCaught, and the landing puts kPlayer back.
    UserSkinManager::SetNewSkinTypeIndexForUser(kPoseCaught, player.entity());
    player.entity().SetTag(FieldTags::kPlayer);
    if (GameScreen* screen = GameScreen::Get()) screen->LockGameFieldBtn(&player.entity());
}

// While the ring runs, a landing is only noted. A stopped ring means either a rewind, whose flag
// is used up here, or a jet that caught the player on the way in. For the second case GeyserZone
// has already started the result, so only the caught landing is left to do.
void LandGeyser(PlayerGameLogic& player, Entity& planet) {
    ObjectGameLogic* logic = Logic(planet);
    auto* geysers = logic ? Pieces<GeyserPlanetPiecesCntLogic>(logic->geyserPlanetPiecesCnt) : nullptr;
    if (!geysers) return;
    geysers->isPlayerOnPlanet = true;
    if (!geysers->isGeyserCycleStop) return;
    player.isPlayerArriveToPlanet = false;
    if (geysers->isRewindActivate) geysers->isRewindActivate = false;
    else LandCaught(player);
}

// A ring stopped by a catch or a rewind gets all three flags cleared, which lets a new cycle
// start. A ring still running keeps isGeyserCycleStart, so leaving does not disturb the cycle
// under way.
void LeaveGeyser(Entity& planet) {
    ObjectGameLogic* logic = Logic(planet);
    auto* geysers = logic ? Pieces<GeyserPlanetPiecesCntLogic>(logic->geyserPlanetPiecesCnt) : nullptr;
    if (!geysers) return;
    geysers->isPlayerOnPlanet = false;
    if (geysers->isGeyserCycleStop)
        geysers->isGeyserCycleStart = geysers->isGeyserCycleStop = geysers->isRewindActivate = false;
}

void GeyserZone(PlayerGameLogic& player, Entity& zone) {
    Entity* cnt = zone.parent();
    auto* geysers = cnt ? cnt->GetComponent<GeyserPlanetPiecesCntLogic>() : nullptr;
    if (!geysers || geysers->isGeyserCycleStop) return;
    // The stop flag doubles as a latch: a second jet touched after this one returns at the check
    // above, so one catch starts one result.
    geysers->isGeyserCycleStop = true;
    // A player still flying in is marked as arriving and aimed at the planet's centre; LandGeyser
    // clears the mark. If the planet link is empty, PlanetPosition keeps its former value.
    if (!geysers->isPlayerOnPlanet) {
        player.isPlayerArriveToPlanet = true;
        player.entity().SetTag(FieldTags::kPlayerCaught);
        if (Entity* planet = geysers->GeyserPlanetObj.get()) player.PlanetPosition = planet->transform().position();
    }
    UserSkinManager::SetNewSkinTypeIndexForUser(kPoseCaught, player.entity());
    // The zone is passed as the result's object because GeyserFail climbs from it to the ring.
    player.StartGameCompleteEffectOnField(ResultNames::kGeyser, &zone, &player.entity());
}

// An ordinary landing only notes the player. With isPlayerArriveToPlanet set by TrexZone, the
// landing completes the catch: the result starts here, not at the touch as it does for a geyser.
void LandTrex(PlayerGameLogic& player, Entity& planet) {
    ObjectGameLogic* logic = Logic(planet);
    auto* head = logic ? Pieces<TrexPlanetPiecesCntLogic>(logic->trexPlanetPiecesCnt) : nullptr;
    if (!head) return;
    head->isPlayerOnPlanet = true;
    if (!player.isPlayerArriveToPlanet) return;
    player.isPlayerArriveToPlanet = false;
    // The rewind brings the player back through the jaws: that landing is no catch.
    if (head->isRewindActivate) {
        head->isRewindActivate = false;
        return;
    }
    LandCaught(player);
    player.StartGameCompleteEffectOnField(ResultNames::kTrexPlanetCaught, head->colliderObj.get(), &player.entity());
}

// Ends the try at once if the zone has no head or the player already stands on the planet. For a
// player in flight it only marks the catch and leaves the result to LandTrex.
void TrexZone(PlayerGameLogic& player, Entity& zone) {
    Entity* holder = zone.parent();
    auto* head = holder ? holder->GetComponent<TrexPlanetPiecesCntLogic>() : nullptr;
    if (!head) {
        player.StartGameCompleteEffectOnField(ResultNames::kTrexPlanetCaught, &zone, &player.entity());
        return;
    }
    // Stored before the branches because LandTrex later names this zone as the result's object,
    // and TrexFail needs it to find the head.
    head->colliderObj = &zone;
    if (head->isPlayerOnPlanet) {
        player.StartGameCompleteEffectOnField(ResultNames::kTrexPlanetCaught, &zone, &player.entity());
        return;
    }
    player.isPlayerArriveToPlanet = true;
    player.entity().SetTag(FieldTags::kPlayerCaught);
    if (Entity* planet = head->PlanetObj.get()) player.PlanetPosition = planet->transform().position();
}

void LandBubble(PlayerGameLogic& player, Entity& planet) {
    ObjectGameLogic* logic = Logic(planet);
    auto* bubbles = logic ? Pieces<BubblePlanetPiecesCntLogic>(logic->bubblePlanetPiecesCnt) : nullptr;
    if (!bubbles) return;
    bubbles->isPlayerOnBubblePlanet = true;
    bubbles->GetAllBubbleDistance(player.entity());
}

void LeaveBubble(Entity& planet) {
    ObjectGameLogic* logic = Logic(planet);
    if (auto* bubbles = logic ? Pieces<BubblePlanetPiecesCntLogic>(logic->bubblePlanetPiecesCnt) : nullptr)
        bubbles->isPlayerOnBubblePlanet = false;
}

// A planet without its pieces still runs its countdown. Once IceTimerFired has set isPlayerCaught,
// a landing neither activates the ice nor starts the timer again.
void LandIce(PlayerGameLogic& player, Entity& planet) {
    ObjectGameLogic* logic = Logic(planet);
    if (!logic) return;
    PlanetTimerLogic* timer = Timer(*logic);
    auto* ice = Pieces<IcePlanetPiecesCntLogic>(logic->icePlanetPiecesCnt);
    if (!ice) {
        if (timer) timer->StartTimer();
        return;
    }
    if (ice->isPlayerCaught) return;
    ice->isIcePlanetActivate = true;
    ice->GetAllIcePieceDistance(player.entity(), planet);
    if (timer) timer->StartTimer();
}

void LeaveIce(Entity& planet) {
    ObjectGameLogic* logic = Logic(planet);
    if (auto* ice = logic ? Pieces<IcePlanetPiecesCntLogic>(logic->icePlanetPiecesCnt) : nullptr)
        ice->isPlayerOnIcePlanet = false;
}

// The countdown ends the try even when the pieces are missing: the planet is then named as the
// result's object in place of the container.
void IceTimerFired(PlanetTimerLogic& timer) {
    Entity* planet = timer._curPlanetObj.get();
    ObjectGameLogic* logic = planet ? Logic(*planet) : nullptr;
    Entity* piecesObj = logic ? logic->icePlanetPiecesCnt.get() : nullptr;
    if (auto* ice = piecesObj ? piecesObj->GetComponent<IcePlanetPiecesCntLogic>() : nullptr) {
        ice->IcePlanetStartEffect();
        ice->isPlayerCaught = true;
    }
    if (GameScreen* screen = GameScreen::Get())
        screen->StartGameCompleteEffectOnField(ResultNames::kIcePlanet, piecesObj ? piecesObj : planet,
                                               Entity::FindWithTag(FieldTags::kPlayer), false);
}

// ---- the end of a try -----------------------------------------------------------------------

Entity* IceFail(Entity* curObj, Entity* /*player*/) {
    // The object is expected to be the pieces container named by IceTimerFired; a planet without
    // this component gets no fail animation.
    auto* ice = curObj ? curObj->GetComponent<IcePlanetPiecesCntLogic>() : nullptr;
    if (!ice) return nullptr;
    ice->DisableIcePieceColliders();
    return ice->CreateIceCubeEffect();
}

// Unlike the other fail effects, this one takes the planet itself and reaches the bubbles through
// its logic.
Entity* BubbleFail(Entity* curObj, Entity* /*player*/) {
    ObjectGameLogic* logic = curObj ? Logic(*curObj) : nullptr;
    auto* bubbles = logic ? Pieces<BubblePlanetPiecesCntLogic>(logic->bubblePlanetPiecesCnt) : nullptr;
    return bubbles ? bubbles->CreateBubbleEffect() : nullptr;
}

// No separate effect object is returned: the head's own container plays the catch, so the zone's
// parent is handed back as the effect.
Entity* TrexFail(Entity* curObj, Entity* player) {
    Entity* holder = curObj ? curObj->parent() : nullptr;
    auto* head = holder ? holder->GetComponent<TrexPlanetPiecesCntLogic>() : nullptr;
    if (!head) return nullptr;
    head->TrexPlanetActivate(curObj, player);
    return holder;
}

// Climbs from the jet's zone to the ring, mirroring GeyserZone; without a ring there is no effect.
Entity* GeyserFail(Entity* curObj, Entity* player) {
    Entity* cnt = curObj ? curObj->parent() : nullptr;
    auto* geysers = cnt ? cnt->GetComponent<GeyserPlanetPiecesCntLogic>() : nullptr;
    return geysers ? geysers->StartGeyserCompleteAnimation(player) : nullptr;
}

// ---- pause and respawn ----------------------------------------------------------------------

void PausePieces(Entity& pieces, bool paused) {
    // The kind is told by component, not by tag, so geyser and T-rex containers pass through
    // unchanged.
    if (auto* bubbles = pieces.GetComponent<BubblePlanetPiecesCntLogic>()) {
        if (paused) bubbles->PausedBubblePlanet();
        else bubbles->UnpausedBubblePlanet();
    }
    if (auto* ice = pieces.GetComponent<IcePlanetPiecesCntLogic>()) {
        if (paused) ice->PausedIcePlanet();
        else ice->UnpausedIcePlanet();
    }
}

// Whether this is the planet the player comes back on matters to bubble, ice and bomb planets;
// geysers and T-rex heads reset the same way in both cases.
void RespawnPlanet(Entity& /*planetCnt*/, Entity& planet, const std::string& tag, bool isLast) {
    ObjectGameLogic* logic = Logic(planet);
    if (!logic) return;
    if (tag == FieldTags::kGeyserPlanet) {
        if (auto* geysers = Pieces<GeyserPlanetPiecesCntLogic>(logic->geyserPlanetPiecesCnt))
            geysers->RespawnGeyserPlanet();
    } else if (tag == FieldTags::kTrexPlanet) {
        if (auto* head = Pieces<TrexPlanetPiecesCntLogic>(logic->trexPlanetPiecesCnt)) head->RespawnTrexPlanet();
    } else if (tag == FieldTags::kBubblePlanet) {
        if (auto* bubbles = Pieces<BubblePlanetPiecesCntLogic>(logic->bubblePlanetPiecesCnt)) {
            if (isLast) bubbles->RespawnBubblePlanet();
            else bubbles->RespawnActivateBubblePlanet();
        }
    } else if (tag == FieldTags::kIcePlanet) {
        if (auto* ice = Pieces<IcePlanetPiecesCntLogic>(logic->icePlanetPiecesCnt))
            ice->RespawnIcePlanet(isLast ? kLastPlanetReset : kOtherPlanetReset);
    } else if (tag == FieldTags::kBombPlanet) {
        logic->RespawnBombPlanet(isLast ? kLastPlanetReset : kOtherPlanetReset);
    }
}

// The rewind: the planet the player last stood on by its tag, and for "TrexPlanetCaught" the
// head (or its planet) that swallowed the player, once the replay is over.
void RewindPlanet(Entity& obj, const std::string& tag) {
    ObjectGameLogic* logic = Logic(obj);
    // This tag is a result name, not a planet tag, and the object may be the head itself, which
    // need not hold an ObjectGameLogic. That is why the case is handled before the null check on
    // the logic.
    if (tag == ResultNames::kTrexPlanetCaught) {
        auto* head = obj.GetComponent<TrexPlanetPiecesCntLogic>();
        if (!head && logic) head = Pieces<TrexPlanetPiecesCntLogic>(logic->trexPlanetPiecesCnt);
        if (head) head->RespawnTrexPlanet();
        return;
    }
    if (!logic) return;
    if (tag == FieldTags::kIcePlanet) {
        if (auto* ice = Pieces<IcePlanetPiecesCntLogic>(logic->icePlanetPiecesCnt)) ice->RewindIcePlanet();
    } else if (tag == FieldTags::kBubblePlanet) {
        if (auto* bubbles = Pieces<BubblePlanetPiecesCntLogic>(logic->bubblePlanetPiecesCnt))
            bubbles->RespawnBubblePlanet();
    } else if (tag == FieldTags::kGeyserPlanet) {
        if (auto* geysers = Pieces<GeyserPlanetPiecesCntLogic>(logic->geyserPlanetPiecesCnt)) {
            // Both flags are needed: the stop flag keeps the ring quiet and leads LandGeyser past
            // its early return, and the rewind flag then makes that landing harmless. The stop
            // lasts until LeaveGeyser clears it.
            geysers->isRewindActivate = true;
            geysers->isGeyserCycleStop = true;
            geysers->HideAllGeyserAnimation();
        }
    } else if (tag == FieldTags::kTrexPlanet) {
        // Only the flag is set here; LandTrex uses it up when the player is brought back through
        // the jaws, so that arrival does not count as a catch.
        if (auto* head = Pieces<TrexPlanetPiecesCntLogic>(logic->trexPlanetPiecesCnt)) head->isRewindActivate = true;
    }
}

} // namespace

// Each hook is assigned, not added to, so a repeated call leaves the same state. The fail effects
// are keyed by result name, which has to match the name given to StartGameCompleteEffectOnField
// when the try ends.
void Install() {
    auto& hooks = LevelHooks::Get();
    hooks.buildPlanetExtras = BuildExtras;
    hooks.onLandGeyserPlanet = LandGeyser;
    hooks.onLeaveGeyserPlanet = LeaveGeyser;
    hooks.onGeyserZone = GeyserZone;
    hooks.onLandTrexPlanet = LandTrex;
    hooks.onTrexZone = TrexZone;
    hooks.onLandBubblePlanet = LandBubble;
    hooks.onLeaveBubblePlanet = LeaveBubble;
    hooks.onLandIcePlanet = LandIce;
    hooks.onLeaveIcePlanet = LeaveIce;
    hooks.iceTimerFiredHook = IceTimerFired;
    hooks.failEffects[ResultNames::kIcePlanet] = IceFail;
    hooks.failEffects[ResultNames::kBubblePlanet] = BubbleFail;
    hooks.failEffects[ResultNames::kTrexPlanetCaught] = TrexFail;
    hooks.failEffects[ResultNames::kGeyser] = GeyserFail;
    hooks.pausePiecesHook = PausePieces;
    hooks.respawnHazardPlanet = RespawnPlanet;
    hooks.rewindHazardPlanet = RewindPlanet;
}

} // namespace HazardPlanetHooks
