#include "app/ScriptedPlayer.hpp"

#include "level/field/CreateGameField.hpp"
#include "level/play/GameLogic.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/planets/GeyserPlanetPiecesCntLogic.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/PlanetTimerLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"

#include "core/data/Utils.hpp"
#include "core/ui/FieldTags.hpp"

#include "engine/Entity.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Shape.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using engine::Entity;
using engine::Vec2;

// Steps along the flight at which the hazards are looked at.
constexpr float kScriptedPlayerSample = 15.f;
// A geyser's jet stands this long once it is up (0.15 s to 0.9 s of its eruption).
constexpr float kScriptedPlayerJetStand = 0.75f;
// A geyser planet's cycle: a second's rest, then geyser k (from 0) erupts k + 1 seconds in,
// the jet up from 0.15 s to 0.9 s of its eruption; the next cycle follows the last jet.
constexpr float kScriptedPlayerGeyserRest = 1.f;
constexpr float kScriptedPlayerJetUpFrom = 0.15f;
constexpr float kScriptedPlayerJetUpTo = 0.9f;
constexpr float kScriptedPlayerGeyserSpacing = 1.f;
// A key opens a chest: it is worth any number of coins.
constexpr int kScriptedPlayerKeyWorth = 100;
// Room kept from a hazard that does not move.
constexpr float kScriptedPlayerStillRoom = 4.f;
// How near the landing place's centre a careful flight comes (a share of its radius).
constexpr float kScriptedPlayerChoosiest = 0.45f;

Vec2 ScriptedPlayerXY(const engine::Vec3& v) { return {v.x, v.y}; }
float ScriptedPlayerDot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

bool ScriptedPlayerHazard(const std::string& tag) {
    return Utils::IsObstacleTag(tag) || tag == FieldTags::kDragOut || tag == LevelTags::kGeyser ||
           tag == LevelTags::kTrexPlanetCaught;
}

PlayerGameLogic* ScriptedPlayerPgl(Entity*& player) {
    CreateGameField* field = CreateGameField::Get();
    player = field ? field->playerObject.get() : nullptr;
    return player ? player->GetComponent<PlayerGameLogic>() : nullptr;
}

// Seconds before the countdown of a timer planet ends, or a large value when it has none.
float ScriptedPlayerCountdown(Entity& planet) {
    auto* logic = planet.GetComponent<ObjectGameLogic>();
    Entity* t = logic ? logic->timerObject.get() : nullptr;
    auto* timer = t && t->isActiveInTree() ? t->GetComponent<PlanetTimerLogic>() : nullptr;
    if (!timer || !timer->isTimerWork) return 1e9f;
    return timer->_timerCount;
}

// Distance from a point to a collider piece; 0 inside it.
float ScriptedPlayerDistance(const engine::ColliderShape& piece, Vec2 p) {
    if (piece.kind == engine::ColliderShape::Kind::Circle) {
        const Vec2 d = p - piece.center;
        return std::max(0.f, std::sqrt(ScriptedPlayerDot(d, d)) - piece.radius);
    }
    const auto& pts = piece.points;
    if (pts.size() < 3) return 1e9f;
    bool inside = true;
    float best = 1e9f;
    float sign = 0.f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        const Vec2 ab = b - a, ap = p - a;
        const float cross = ab.x * ap.y - ab.y * ap.x;
        if (sign == 0.f) sign = cross >= 0.f ? 1.f : -1.f;
        else if (cross * sign < 0.f) inside = false;
        const float len2 = ScriptedPlayerDot(ab, ab);
        const float t = len2 > 0.f ? std::clamp(ScriptedPlayerDot(ap, ab) / len2, 0.f, 1.f) : 0.f;
        const Vec2 q = a + ab * t - p;
        best = std::min(best, std::sqrt(ScriptedPlayerDot(q, q)));
    }
    return inside ? 0.f : best;
}

// A geyser of the planet stood on: it points away from the launch, and one that stood where
// the player stands would already have ended the try.
bool ScriptedPlayerOwnGeyser(const Entity& o, const Entity* stand) {
    if (!stand || !(o.CompareTag(LevelTags::kGeyser) || (o.parent() && o.parent()->CompareTag(LevelTags::kGeyser))))
        return false;
    const Entity* row = stand->parent();
    for (const Entity* p = o.parent(); p; p = p->parent())
        if (p == stand || p == row) return true;
    return false;
}

// The geyser ring an object belongs to, and its place in the ring (-1 when none).
GeyserPlanetPiecesCntLogic* ScriptedPlayerRing(const Entity& o, int& index) {
    index = -1;
    for (const Entity* p = &o; p; p = p->parent())
        if (auto* ring = p->GetComponent<GeyserPlanetPiecesCntLogic>()) {
            for (std::size_t k = 0; k < ring->GeysersObj.size(); ++k) {
                const Entity* g = ring->GeysersObj[k].get();
                if (g && (g == &o || g == o.parent())) index = static_cast<int>(k);
            }
            return ring;
        }
    return nullptr;
}

// The radius a landing place is reached within.
float ScriptedPlayerLandingRadius(Entity& o) {
    auto* c = o.GetComponent<engine::CircleShape>();
    const float r = c ? c->radius : 90.f;
    return r * std::fabs(o.transform().worldScale().x);
}

} // namespace

void ScriptedPlayer::Reset() {
    lastPositions_.clear();
    positions_.clear();
    lastTurns_.clear();
    turns_.clear();
    jetSince_.clear();
    // A respawn starts the geyser rings over.
    geyserCycleStart_.clear();
    bestPickups_ = -1;
    stand_ = nullptr;
    waited_ = 0.f;
}

bool ScriptedPlayer::FieldTakesTaps() {
    GameScreen* screen = GameScreen::Get();
    CreateGameField* field = CreateGameField::Get();
    if (!screen || !field || !screen->GameFieldUnlock || screen->isGameCompleteActivate || field->isFieldPaused)
        return false;
    Entity* btn = screen->GameFieldClickBtn.get();
    return btn && btn->isActiveInTree();
}

bool ScriptedPlayer::TapField() {
    if (!FieldTakesTaps()) return false;
    Entity* btn = GameScreen::Get()->GameFieldClickBtn.get();
    auto* b = btn->GetComponent<engine::Button>();
    // A finger on the field meets whatever lies over it first (a dialog, the tutorial's overlay).
    return b && engine::UiSystem::TapReaches(*b) && b->Click();
}

Vec2 ScriptedPlayer::FieldLocal(Vec2 world) {
    CreateGameField* field = CreateGameField::Get();
    if (!field) return world;
    return world - ScriptedPlayerXY(field->entity().transform().position());
}

Vec2 ScriptedPlayer::VelocityOf(const Entity& o, Vec2 now) const {
    auto it = lastPositions_.find(&o);
    if (it == lastPositions_.end() || lastDt_ <= 0.f) return {};
    return (now - it->second) * (1.f / lastDt_);
}

bool ScriptedPlayer::LaunchLine(Entity& player, Entity& stand, Flight& out) const {
    // The launch leaves along the player's facing through the stand's centre; from a border
    // tile it leaves from the player, turned 45 degrees into the field.
    float a = engine::MathUtil::Repeat360(player.transform().rotationZ());
    Vec2 origin = ScriptedPlayerXY(stand.transform().position());
    if (Utils::IsBorderTag(stand.tag())) {
        origin = ScriptedPlayerXY(player.transform().position());
        a += stand.CompareTag(FieldTags::kRightBorder) ? -45.f : 45.f;
    }
    a += 90.f;
    out.origin = origin;
    out.direction = {std::cos(a * engine::MathUtil::kDeg2Rad), std::sin(a * engine::MathUtil::kDeg2Rad)};
    return true;
}

float ScriptedPlayer::SafeStay(const Entity& planet, Vec2 point, float t) const {
    auto* logic = planet.GetComponent<ObjectGameLogic>();
    auto* ring = logic ? logic->SpecialPart<GeyserPlanetPiecesCntLogic>() : nullptr;
    Entity* cnt = ring ? &ring->entity() : nullptr;
    if (!ring || ring->GeysersObj.empty()) return 1e9f;
    auto known = geyserCycleStart_.find(cnt);
    if (known == geyserCycleStart_.end()) return -1.f; // not seen erupting yet: nothing to go by
    // The geyser next to where the player comes down: the planet turns on while it flies.
    const Vec2 hub = ScriptedPlayerXY(planet.transform().position());
    const float a = -SpinOf(planet) * t * engine::MathUtil::kDeg2Rad;
    const Vec2 r = point - hub;
    const Vec2 at = hub + Vec2{r.x * std::cos(a) - r.y * std::sin(a), r.x * std::sin(a) + r.y * std::cos(a)};
    int nearest = -1;
    float best = 1e9f;
    for (std::size_t k = 0; k < ring->GeysersObj.size(); ++k)
        if (const Entity* g = ring->GeysersObj[k].get()) {
            const Vec2 d = ScriptedPlayerXY(g->transform().position()) - at;
            if (ScriptedPlayerDot(d, d) < best) {
                best = ScriptedPlayerDot(d, d);
                nearest = static_cast<int>(k);
            }
        }
    if (nearest < 0) return 1e9f;
    const float period = kScriptedPlayerGeyserRest +
                         kScriptedPlayerGeyserSpacing * static_cast<float>(ring->GeysersObj.size()) +
                         kScriptedPlayerJetUpTo;
    const float up = kScriptedPlayerGeyserRest + kScriptedPlayerGeyserSpacing * static_cast<float>(nearest + 1) +
                     kScriptedPlayerJetUpFrom;
    const float down = up + (kScriptedPlayerJetUpTo - kScriptedPlayerJetUpFrom);
    // Where in its cycle the ring is when the player arrives.
    const float phase = std::fmod(clock_ + t - known->second, period);
    // The jets of the near side of the ring cross the last of the way in: none may be up then.
    const Vec2 toLanding = at - hub;
    for (std::size_t k = 0; k < ring->GeysersObj.size(); ++k) {
        const Entity* g = ring->GeysersObj[k].get();
        if (!g) continue;
        const Vec2 toJet = ScriptedPlayerXY(g->transform().position()) - hub;
        if (ScriptedPlayerDot(toJet, toLanding) <= 0.f) continue; // more than a quarter turn away
        const float upK = kScriptedPlayerGeyserRest + kScriptedPlayerGeyserSpacing * static_cast<float>(k + 1) +
                          kScriptedPlayerJetUpFrom;
        const float downK = upK + (kScriptedPlayerJetUpTo - kScriptedPlayerJetUpFrom);
        for (float back : {0.f, 0.15f, 0.3f}) {
            const float p = std::fmod(phase - back + period, period);
            if (p > upK - 0.05f && p < downK + 0.05f) return 0.f;
        }
    }
    if (phase > up - 0.1f && phase < down + 0.1f) return 0.f;
    return phase <= up ? up - phase : period - phase + up;
}

float ScriptedPlayer::ReachesLanding(const Flight& f, int fromRow, float choosiness) const {
    CreateGameField* field = CreateGameField::Get();
    if (!field) return -1.f;
    float best = -1.f;
    for (auto& ref : field->activeGO) {
        Entity* o = ref.get();
        auto* logic = o ? o->GetComponent<ObjectGameLogic>() : nullptr;
        // The next row only: a flight past it would cross it.
        if (!logic || !o->isActiveInTree() || logic->objectIndex != fromRow + 1) continue;
        const float radius = ScriptedPlayerLandingRadius(*o);
        Vec2 c = ScriptedPlayerXY(o->transform().position());
        // Where the landing place will be when the player gets there.
        const Vec2 v = VelocityOf(*o, FieldLocal(c));
        const float t = std::max(0.f, ScriptedPlayerDot(c - f.origin, f.direction) - radius) / speed_;
        c = c + v * t;
        const Vec2 to = c - f.origin;
        const float along = ScriptedPlayerDot(to, f.direction);
        if (along <= 0.f) continue;
        const float off = std::fabs(to.x * f.direction.y - to.y * f.direction.x);
        if (off > choosiness * radius) continue;
        // A countdown that ends before the player is there lands it on a planet going off.
        if (ScriptedPlayerCountdown(*o) < t + 1.5f) continue;
        const float entry = along - std::sqrt(std::max(0.f, radius * radius - off * off));
        // On a geyser planet the jet beside the landing must stay down long enough to aim again.
        // A ring not seen erupting yet is watched first, while there is time to.
        const float stay = SafeStay(*o, f.origin + f.direction * entry, entry / speed_);
        const float spin = std::fabs(SpinOf(*o));
        const float need = patient_ && spin > 1.f ? std::min(360.f / spin - 0.8f, 5.f) : 1.f;
        if (stay < 0.f ? patient_ : stay < need) continue;
        if (best < 0.f || entry < best) best = entry;
    }
    return best;
}

bool ScriptedPlayer::ClearOfHazards(const Flight& f, float length, float margin) {
    if (!engine::PhysicsWorld::Alive()) return true;
    const Vec2 mid = f.origin + f.direction * (length * 0.5f);
    // Everything that might move into the flight's way before it ends.
    const float reach = length * 0.5f + 400.f;
    const auto shapes = engine::PhysicsWorld::Get().OverlapCircleAll(mid, reach, true);
    std::vector<engine::ColliderShape> pieces;
    for (engine::Shape* s : shapes) {
        Entity& o = s->entity();
        const bool hazard = ScriptedPlayerHazard(o.tag()) || (o.parent() && ScriptedPlayerHazard(o.parent()->tag()));
        if (!hazard || ScriptedPlayerOwnGeyser(o, stand_)) continue;
        const Vec2 v = VelocityOf(o, FieldLocal(s->bounds().center));
        // What stands on a planet turns with it rather than moving in a line.
        const Entity* host = o.parent();
        while (host && !host->GetComponent<ObjectGameLogic>()) host = host->parent();
        if (!host) host = TurningWith(s->bounds().center, v);
        const float spin = host ? SpinOf(*host) : 0.f;
        const Vec2 hub = host ? ScriptedPlayerXY(host->transform().position()) : Vec2{};
        // A jet standing now is down again soon: only the part of the flight before matters.
        float until = 1e9f;
        if (o.CompareTag(LevelTags::kGeyser) || (o.parent() && o.parent()->CompareTag(LevelTags::kGeyser))) {
            auto seen = jetSince_.find(&o);
            until = kScriptedPlayerJetStand - (seen == jetSince_.end() ? 0.f : clock_ - seen->second);
        }
        // Room to spare is for what moves: a still hazard is where it is seen.
        const float speed = std::sqrt(ScriptedPlayerDot(v, v)) + std::fabs(spin) * 2.f;
        const float room = kScriptedPlayerStillRoom + (margin - kScriptedPlayerStillRoom) * std::min(1.f, speed / 50.f);
        pieces.clear();
        s->GetWorldShapes(pieces);
        for (float d = 0.f; d <= length; d += kScriptedPlayerSample) {
            // The hazard moves on while the player flies: the flight's point is moved back.
            const float t = d / speed_;
            if (t > until) break;
            Vec2 p = f.origin + f.direction * d;
            if (host) {
                const float a = -spin * t * engine::MathUtil::kDeg2Rad;
                const Vec2 r = p - hub;
                p = hub + Vec2{r.x * std::cos(a) - r.y * std::sin(a), r.x * std::sin(a) + r.y * std::cos(a)};
            } else {
                p = p - v * t;
            }
            for (const auto& piece : pieces)
                if (ScriptedPlayerDistance(piece, p) < playerRadius_ + room) return false;
        }
    }
    return true;
}

const Entity* ScriptedPlayer::TurningWith(Vec2 at, Vec2 v) const {
    // What stands on a planet without hanging under it (a tulip) moves as the planet turns.
    CreateGameField* field = CreateGameField::Get();
    if (!field) return nullptr;
    for (auto& ref : field->activeGO) {
        const Entity* planet = ref.get();
        if (!planet || !planet->GetComponent<ObjectGameLogic>() || !planet->isActiveInTree()) continue;
        const Vec2 r = at - ScriptedPlayerXY(planet->transform().position());
        if (ScriptedPlayerDot(r, r) > 320.f * 320.f) continue;
        const float w = SpinOf(*planet) * engine::MathUtil::kDeg2Rad;
        const Vec2 turning{-w * r.y, w * r.x};
        const Vec2 miss = v - turning;
        const float expected = std::sqrt(ScriptedPlayerDot(turning, turning));
        if (expected > 1.f && std::sqrt(ScriptedPlayerDot(miss, miss)) < 0.25f * expected + 10.f) return planet;
    }
    return nullptr;
}

float ScriptedPlayer::SpinOf(const Entity& o) const {
    auto now = turns_.find(&o);
    auto before = lastTurns_.find(&o);
    if (now == turns_.end() || before == lastTurns_.end() || lastDt_ <= 0.f) return 0.f;
    return engine::MathUtil::DeltaAngle(before->second, now->second) / lastDt_;
}

int ScriptedPlayer::PickupsOnFlight(const Flight& f, float length) const {
    if (!engine::PhysicsWorld::Alive() || length <= 0.f) return 0;
    const Vec2 mid = f.origin + f.direction * (length * 0.5f);
    int score = 0;
    for (engine::Shape* s : engine::PhysicsWorld::Get().OverlapCircleAll(mid, length * 0.5f + 60.f, true)) {
        const Entity& o = s->entity();
        const bool key = o.CompareTag(FieldTags::kKey);
        if (!key && !o.CompareTag(FieldTags::kCoin)) continue;
        const engine::Bounds2D b = s->bounds();
        const Vec2 to = b.center - f.origin;
        const float along = std::clamp(ScriptedPlayerDot(to, f.direction), 0.f, length);
        const Vec2 off = to - f.direction * along;
        const float reach = playerRadius_ + std::max(b.extents().x, b.extents().y);
        if (ScriptedPlayerDot(off, off) < reach * reach) score += key ? kScriptedPlayerKeyWorth : 1;
    }
    return score;
}

int ScriptedPlayer::BestPickupsThisTurn(const Flight& now, int row, float spin, float& turnSeconds) const {
    // The launch line turns with the stand: one whole turn shows every line it will offer.
    turnSeconds = std::fabs(spin) > 1.f ? std::min(360.f / std::fabs(spin), 10.f) : 0.f;
    int best = 0;
    for (float t = 0.f; t <= turnSeconds; t += 1.f / 60.f) {
        const float a = spin * t * engine::MathUtil::kDeg2Rad;
        const Vec2 d{now.direction.x * std::cos(a) - now.direction.y * std::sin(a),
                     now.direction.x * std::sin(a) + now.direction.y * std::cos(a)};
        const Flight f{now.origin, d};
        const float landing = ReachesLanding(f, row, kScriptedPlayerChoosiest);
        if (landing > 0.f) best = std::max(best, PickupsOnFlight(f, landing));
        const float border = ReachesBorder(f, row, true);
        if (border > 0.f) best = std::max(best, PickupsOnFlight(f, border));
        if (turnSeconds == 0.f) break;
    }
    return best;
}

float ScriptedPlayer::ReachesBorder(const Flight& f, int row, bool forKey) const {
    CreateGameField* field = CreateGameField::Get();
    if (!field || !engine::PhysicsWorld::Alive()) return -1.f;
    // What the flight meets first, the planets and the border tiles alike; the player is as
    // wide as its collider, so its two sides are looked along as well as its middle.
    const Vec2 side{-f.direction.y * playerRadius_, f.direction.x * playerRadius_};
    float first = 1e9f;
    const Entity* firstObj = nullptr;
    Vec2 firstPoint{};
    for (const Vec2 shift : {Vec2{}, side, side * -1.f}) {
        for (const auto& hit : engine::PhysicsWorld::Get().RaycastAll(f.origin + shift, f.direction, 1400.f, true)) {
            engine::Shape* s = hit.collider.get();
            if (!s || hit.distance >= first) continue;
            const Entity& o = s->entity();
            const std::string& tag = o.tag();
            const bool own = &o == stand_ || &o == field->playerObject.get() || (stand_ && o.parent() == stand_);
            if (own || tag == FieldTags::kCoin || tag == FieldTags::kKey || tag == LevelTags::kTargetObj) continue;
            first = hit.distance;
            firstObj = &o;
            firstPoint = hit.point - shift;
        }
    }
    // A planet, an open tile or a hazard first: no glide.
    if (!firstObj || !Utils::IsBorderTag(firstObj->tag())) return -1.f;
    // A border costs the glide and the coins of the straight line: for a key on the way, or
    // when the straight line stays shut.
    if (forKey && PickupsOnFlight(f, first) < kScriptedPlayerKeyWorth) return -1.f;
    // From the border the jump leaves at 45 degrees into the field while the player slides
    // down: it passes a landing place of the next row when the player is that far below it.
    for (auto& ref : field->activeGO) {
        Entity* t = ref.get();
        auto* logic = t ? t->GetComponent<ObjectGameLogic>() : nullptr;
        if (!logic || !t->isActiveInTree() || logic->objectIndex != row + 1) continue;
        const Vec2 c = ScriptedPlayerXY(t->transform().position());
        const float y = c.y - std::fabs(c.x - firstPoint.x);
        if (y <= firstPoint.y + 40.f && y >= firstPoint.y - 900.f) return first;
    }
    return -1.f;
}

void ScriptedPlayer::RememberPositions() {
    lastPositions_.swap(positions_);
    positions_.clear();
    lastTurns_.swap(turns_);
    turns_.clear();
    CreateGameField* field = CreateGameField::Get();
    if (!field) return;
    for (auto& ref : field->activeGO)
        if (Entity* o = ref.get()) {
            positions_[o] = FieldLocal(ScriptedPlayerXY(o->transform().position()));
            turns_[o] = o->transform().rotationZ();
        }
    if (!engine::PhysicsWorld::Alive()) return;
    Entity* player = nullptr;
    ScriptedPlayerPgl(player);
    if (!player) return;
    const Vec2 at = ScriptedPlayerXY(player->transform().position());
    // The jets up now, with the time each came up; a jet gone down is forgotten.
    std::map<const Entity*, float> jets;
    for (engine::Shape* s : engine::PhysicsWorld::Get().OverlapCircleAll(at, 2500.f, true)) {
        Entity& o = s->entity();
        if (ScriptedPlayerHazard(o.tag()) || (o.parent() && ScriptedPlayerHazard(o.parent()->tag()))) {
            positions_[&o] = FieldLocal(s->bounds().center);
            const bool jet =
                o.CompareTag(LevelTags::kGeyser) || (o.parent() && o.parent()->CompareTag(LevelTags::kGeyser));
            if (!jet) continue;
            if (!jetSince_.count(&o)) {
                // A jet just up tells where its ring's cycle stands.
                int k = -1;
                if (GeyserPlanetPiecesCntLogic* ring = ScriptedPlayerRing(o, k); ring && k >= 0)
                    geyserCycleStart_[&ring->entity()] = clock_ - kScriptedPlayerJetUpFrom - kScriptedPlayerGeyserRest -
                                                         kScriptedPlayerGeyserSpacing * static_cast<float>(k + 1);
            }
            jets[&o] = jetSince_.count(&o) ? jetSince_[&o] : clock_;
        }
    }
    jetSince_.swap(jets);
}

bool ScriptedPlayer::WantsTap(float dt) {
    // The look moves nothing: its many ray and overlap queries share one physics sync.
    std::optional<engine::PhysicsWorld::QueryBatch> batch;
    if (engine::PhysicsWorld::Alive()) batch.emplace();
    // The motion of everything is read between two looks.
    lastDt_ = dt;
    clock_ += dt;
    RememberPositions();
    if (!FieldTakesTaps()) return false;
    Entity* player = nullptr;
    PlayerGameLogic* pgl = ScriptedPlayerPgl(player);
    if (!pgl || pgl->isPlayerMove || pgl->isPlayerAppear || pgl->isPlayerDragOut) return false;
    Entity* stand = pgl->currentGameObj.get();
    if (!stand) return false;
    const bool onBorder = Utils::IsBorderTag(stand->tag());
    if (!onBorder && !pgl->isPlayerOnObject) return false;
    const bool newStand = stand != stand_;
    if (newStand) {
        stand_ = stand;
        waited_ = 0.f;
        bestPickups_ = -1;
    }
    waited_ += dt;
    if (lastPositions_.empty()) return false;
    if (pgl->multiplySpeed > 0) speed_ = static_cast<float>(pgl->multiplySpeed);
    if (auto* c = player->GetComponent<engine::CircleShape>())
        playerRadius_ = c->radius * std::fabs(player->transform().worldScale().x);

    CreateGameField* field = CreateGameField::Get();
    int row = field->activeObjectIndex;
    if (auto* logic = stand->GetComponent<ObjectGameLogic>()) row = logic->objectIndex;

    // Choosy at first: the flight must come near the landing place's centre with room to
    // spare around the hazards; waiting long, or a countdown running out, loosens both.
    float urgency = std::min(1.f, waited_ / 12.f);
    // The line comes round once a turn: a countdown that ends before the next turn leaves only
    // this one.
    const float spin = std::fabs(SpinOf(*stand));
    const float turn = spin > 1.f ? 360.f / spin : 0.f;
    if (ScriptedPlayerCountdown(*stand) < turn + 1.2f) urgency = 1.f;
    // The geysers erupt round the planet in turn and the bubbles pop one after another: the
    // turn of the place where the player stands comes soon.
    if (stand->CompareTag(FieldTags::kGeyserPlanet) || stand->CompareTag(FieldTags::kBubblePlanet)) urgency = 1.f;
    const float choosiness = kScriptedPlayerChoosiest + 0.4f * urgency;
    // Patient: a geyser planet is landed on only with a turn's time to aim again.
    patient_ = urgency < 1.f;
    const float margin = 30.f * (1.f - urgency) + kScriptedPlayerStillRoom;

    Flight flight;
    if (!LaunchLine(*player, *stand, flight)) return false;
    float landing = ReachesLanding(flight, row, choosiness);
    // The straight line shut for turn after turn (what guards the next planet turns with it):
    // the way round by the border comes at the next planet at another time.
    const bool shut = urgency >= 1.f && turn > 0.f && waited_ > 2.f * turn + 12.f;
    if (landing < 0.f && !onBorder) landing = ReachesBorder(flight, row, !shut);
    if (landing < 0.f) return false;
    const float from = onBorder ? 0.f : ScriptedPlayerLandingRadius(*stand);
    Flight path{flight.origin + flight.direction * from, flight.direction};
    const float length = std::max(0.f, landing - from);
    // The coins and keys lie still: the best line of the turn is known from the first look,
    // and the player waits for it while there is time to.
    if (bestPickups_ < 0) {
        Flight start{flight.origin, flight.direction};
        bestPickups_ = onBorder ? 0 : BestPickupsThisTurn(start, row, SpinOf(*stand), turnSeconds_);
    }
    const bool patient = urgency < 1.f && waited_ < 1.5f * turnSeconds_ + 0.5f;
    if (patient) {
        // The look at the turn was taken a frame apart: a coin fewer than the best is as good.
        const int now = PickupsOnFlight(path, length);
        if (bestPickups_ >= kScriptedPlayerKeyWorth && now < kScriptedPlayerKeyWorth) return false;
        if (now % kScriptedPlayerKeyWorth < bestPickups_ % kScriptedPlayerKeyWorth - 1) return false;
    }
    return ClearOfHazards(path, length, margin);
}
