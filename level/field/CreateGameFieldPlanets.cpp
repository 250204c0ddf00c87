/*
 * Adds the special parts of bomb, ice, bubble, geyser and trex planets to a planet that already
 * exists. CreateHazardPlanetParts finds the builder by the planet's tag and stores the returned
 * part in the planet's ObjectGameLogic, where the countdown builders also leave their timer. The
 * same table records what each kind needs, and the pool and the obstacle code read those needs
 * through HazardPlanetNeedsOf, so a kind is described in one place.
 */
#include "level/field/CreateGameField.hpp"

#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/planets/BombPlanetLogic.hpp"
#include "level/planets/BubblePlanetPiecesCntLogic.hpp"
#include "level/planets/GeyserPlanetPiecesCntLogic.hpp"
#include "level/planets/IcePlanetPiecesCntLogic.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/PlanetTimerLogic.hpp"
#include "level/planets/TrexPlanetPiecesCntLogic.hpp"

#include <cmath>
#include <map>

using engine::Entity;
using engine::Json;

namespace {

// A "timer" read from the row: a count of seconds, never below 0.
float SpecialRowTimer(const Json& row) {
    const float t = FieldBuild::Num(row, "timer");
    // The finite check also turns NaN and infinity into 0: -3 gives 0, 4.5 stays 4.5.
    return std::isfinite(t) && t > 0.f ? t : 0.f;
}

// The countdown of a bomb or ice planet, next to the planet in its container.
Entity* MakeCountdown(CreateGameField& builder, const Json& row, Entity& container, Entity& planet,
                      const std::string& indexText) {
    Entity* t = builder.TakeObject(FieldBuild::kTimerObj, builder.TimerObjPref, container);
    if (!t) return nullptr;
    if (auto* timer = t->GetComponent<PlanetTimerLogic>()) {
        // A pooled timer may have served another planet, so it is reset before it gets this
        // planet's values.
        timer->ResetForNewPlanet();
        // Only x is read from the position, and a row without one puts the timer at 0.
        const float x = row.is_object() && row.contains("position") ? FieldBuild::Num(row["position"], "x") : 0.f;
        timer->InitCounterObjParam(x, SpecialRowTimer(row), planet.tag(), indexText, &planet);
    }
    EnableObject::Of(*t).Enable(true);
    auto* logic = planet.GetComponent<ObjectGameLogic>();
    // Needs no null check: CreateHazardPlanetParts returns before calling a builder when the
    // planet lacks this logic.
    logic->timerObject = t;
    logic->personObjectData = row;
    return t;
}

// Builds a special planet's parts and returns its special part (null: none could be made).
using HazardPlanetBuilder = HazardPlanet* (*)(CreateGameField&, const Json& row, Entity& container, Entity& planet,
                                              const std::string& indexText);

// The bomb has no pieces object. Its special part sits on the countdown object itself, so without
// a timer there is no part at all.
HazardPlanet* BuildBombPlanet(CreateGameField& builder, const Json& row, Entity& container, Entity& planet,
                              const std::string& indexText) {
    Entity* t = MakeCountdown(builder, row, container, planet, indexText);
    if (!t) return nullptr;
    if (auto* timer = t->GetComponent<PlanetTimerLogic>())
        timer->ShowKindLook(timer->bombPlanetTimerSpr, timer->bombPlanetOutline);
    return t->GetComponent<BombPlanetLogic>();
}

// Takes two objects, the countdown beside the planet and the pieces beneath it. A missing timer
// does not stop the pieces, whose init then receives null.
HazardPlanet* BuildIcePlanet(CreateGameField& builder, const Json& row, Entity& container, Entity& planet,
                             const std::string& indexText) {
    Entity* timer = MakeCountdown(builder, row, container, planet, indexText);
    if (auto* countdown = timer ? timer->GetComponent<PlanetTimerLogic>() : nullptr)
        countdown->ShowKindLook(countdown->icePlanetTimerSpr, countdown->icePlanetOutline);
    Entity* p = builder.TakeObject(FieldBuild::kIcePiecesCnt, builder.icePlanetPiecePref, planet);
    auto* ice = p ? p->GetComponent<IcePlanetPiecesCntLogic>() : nullptr;
    if (ice) ice->InitIcePlanetPiecesObj(planet, timer);
    // Null when the pieces object or its component is missing, even though the countdown may
    // already be running on the planet.
    return ice;
}

HazardPlanet* BuildBubblePlanet(CreateGameField& builder, const Json& row, Entity& /*container*/, Entity& planet,
                                const std::string& /*indexText*/) {
    Entity* p = builder.TakeObject(FieldBuild::kBubblePiecesCnt, builder.bubblePlanetPiecePref, planet);
    auto* bubbles = p ? p->GetComponent<BubblePlanetPiecesCntLogic>() : nullptr;
    // A bubble planet reads the row's timer too, but hands it to the pieces instead of taking a
    // countdown object.
    if (bubbles) bubbles->InitBubblePlanetPiecesObj(planet, SpecialRowTimer(row));
    return bubbles;
}

HazardPlanet* BuildGeyserPlanet(CreateGameField& builder, const Json& /*row*/, Entity& container, Entity& planet,
                                const std::string& /*indexText*/) {
    Entity* p = builder.TakeObject(FieldBuild::kGeyserPiecesCnt, builder.geyserPlanetPiecePref, planet);
    auto* geysers = p ? p->GetComponent<GeyserPlanetPiecesCntLogic>() : nullptr;
    if (geysers) geysers->InitGeyserPlanetPiecesObj(container, planet);
    return geysers;
}

HazardPlanet* BuildTrexPlanet(CreateGameField& builder, const Json& /*row*/, Entity& container, Entity& planet,
                              const std::string& /*indexText*/) {
    Entity* p = builder.TakeObject(FieldBuild::kTrexPiecesCnt, builder.trexPlanetPiecePref, planet);
    auto* head = p ? p->GetComponent<TrexPlanetPiecesCntLogic>() : nullptr;
    if (head) head->InitTrexPlanetPiecesObj(&container, planet);
    return head;
}

// Pairs the function that builds a kind with the needs that other code asks about without building
// it.
struct HazardPlanetKindRow {
    HazardPlanetBuilder build;
    FieldBuild::HazardPlanetNeeds needs;
};

// The one place a special planet's tag in the level file meets its kind.
const std::map<std::string, HazardPlanetKindRow>& HazardPlanetBuilders() {
    using FieldBuild::HazardPlanetNeeds;
    // The needs are, in order: whether a countdown object is taken, the pool tag of the pieces,
    // and whether obstacles are linked to the planet. They must agree with what the builder takes,
    // as the pool is filled in advance from them. The bomb's pieces tag is empty because it takes
    // none.
    static const std::map<std::string, HazardPlanetKindRow> table = {
        {FieldTags::kBombPlanet, {BuildBombPlanet, HazardPlanetNeeds{true, "", true}}},
        {FieldTags::kIcePlanet, {BuildIcePlanet, HazardPlanetNeeds{true, FieldBuild::kIcePiecesCnt, true}}},
        {FieldTags::kBubblePlanet, {BuildBubblePlanet, HazardPlanetNeeds{false, FieldBuild::kBubblePiecesCnt, false}}},
        {FieldTags::kGeyserPlanet, {BuildGeyserPlanet, HazardPlanetNeeds{false, FieldBuild::kGeyserPiecesCnt, false}}},
        {FieldTags::kTrexPlanet, {BuildTrexPlanet, HazardPlanetNeeds{false, FieldBuild::kTrexPiecesCnt, true}}},
    };
    return table;
}

} // namespace

namespace FieldBuild {
bool IsHazardPlanetTag(const std::string& tag) { return HazardPlanetBuilders().count(tag) > 0; }

// Null means the tag is no special planet. Otherwise the pointer leads into the static table, so
// it stays valid and must not be freed.
const HazardPlanetNeeds* HazardPlanetNeedsOf(const std::string& tag) {
    const auto& table = HazardPlanetBuilders();
    const auto it = table.find(tag);
    return it == table.end() ? nullptr : &it->second.needs;
}
} // namespace FieldBuild

void CreateGameField::CreateHazardPlanetParts(const Json& row, Entity& container, Entity& planet,
                                              const std::string& indexText) {
    auto* logic = planet.GetComponent<ObjectGameLogic>();
    if (!logic) return;
    // Both are cleared before the table lookup, so a reused planet that is now an ordinary one
    // keeps nothing from its last use. It must also come before the build, which sets timerObject
    // itself.
    logic->timerObject = nullptr;
    logic->hazardPlanet = nullptr;
    const auto& table = HazardPlanetBuilders();
    auto it = table.find(planet.tag());
    if (it == table.end()) return;
    // The builder may return null, so code that reads hazardPlanet has to allow for a special
    // planet without its part.
    logic->hazardPlanet = it->second.build(*this, row, container, planet, indexText);
}
