/*
 * Ties a bomb planet's countdown to the player: landing starts the timer, leaving stops it, and
 * when it runs out the game screen is told that the try ended on a bomb planet. The explosion
 * itself and the resets are handed to the planet's ObjectGameLogic.
 */
#include "level/planets/BombPlanetLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/PlanetTimerLogic.hpp"
#include "level/screen/GameScreen.hpp"

using engine::Entity;

const std::string& BombPlanetLogic::PoolTag() const { return FieldBuild::kTimerObj; }

const std::string& BombPlanetLogic::ResultName() const { return ResultNames::kBombPlanet; }

// Null on an entity without a PlanetTimerLogic; landing and leaving then do nothing.
PlanetTimerLogic* BombPlanetLogic::Timer() const { return entity().GetComponent<PlanetTimerLogic>(); }

void BombPlanetLogic::OnPlayerLands(PlayerGameLogic& /*player*/, Entity& /*planet*/) {
    if (PlanetTimerLogic* timer = Timer()) {
        timer->SetPlayerOnPlanet(true);
        timer->StartTimer();
    }
}

void BombPlanetLogic::OnPlayerLeaves(Entity& /*planet*/) {
    if (PlanetTimerLogic* timer = Timer()) {
        timer->SetPlayerOnPlanet(false);
        timer->StopTimer();
    }
}

void BombPlanetLogic::OnCountdownOver(PlanetTimerLogic& timer) {
    if (GameScreen* screen = GameScreen::Get())
        screen->StartGameCompleteEffectOnField(ResultNames::kBombPlanet, timer._curPlanetObj.get(),
                                               Entity::FindWithTag(FieldTags::kPlayer), false);
    AudioManager::PlaySound(SoundIds::kBoomPlanetSound);
}

Entity* BombPlanetLogic::FailEffect(Entity* curObj, Entity* player) {
    auto* logic = curObj ? curObj->GetComponent<ObjectGameLogic>() : nullptr;
    return logic ? logic->CreateBoomEffect(*curObj, player) : nullptr;
}

void BombPlanetLogic::ResetAtRespawn(ObjectGameLogic& planet, bool isLast) {
    // An unexploded bomb still carries what stood on it; an explosion took it already.
    if (isLast && !planet.isBombPlanetActivate) planet.ObjectGameLogicClearAdditionalObj();
    // The planet marked last is reset with 15, the others with 5.
    planet.RespawnBombPlanet(isLast ? kLastPlanetReset : kOtherPlanetReset);
}

// Unlike ResetAtRespawn, this clears what stands on the planet whether or not the bomb went off; a
// null planet is ignored.
void BombPlanetLogic::RewindReset(ObjectGameLogic* planet) {
    if (!planet) return;
    planet->RewindBombPlanet();
    planet->ObjectGameLogicClearAdditionalObj();
}
