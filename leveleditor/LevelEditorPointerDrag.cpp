/*
 * Turns pointer events into edits of the level content shown by the LevelEditorLogic on the same
 * entity. Update converts each event to canvas units and runs DragStart on a press, DragStep on
 * movement and DragEnd on release; a release that stayed close to the press then goes to Tap. The
 * fields `dragged` and `mode` carry the choice made at the press through the gesture until DragEnd
 * clears them. Some results are settled only at release, such as the snapped height of an asteroid
 * field or the seats of items on a rescaled planet.
 */
#include "leveleditor/LevelEditorPointerDrag.hpp"

#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/Input.hpp"
#include "engine/ui/UiSystem.hpp"
#include "leveleditor/LevelEditorAsteroidTemplateLogic.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorFieldView.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"
#include "leveleditor/LevelEditorUtils.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
float DragDistance(engine::Entity& e, engine::Vec2 p) {
    // World positions are compared directly with canvas points, and depth is ignored.
    const auto w = e.transform().position();
    return std::hypot(w.x - p.x, w.y - p.y);
}

bool DragIsHandle(const std::string& name) {
    // Pick searches these names before anything else. A new handle has to be listed here to get
    // that priority, and also needs its own branch in DragStart and DragStep if it is to do more
    // than move itself.
    return name == "StartCoinsLine" || name == "FinishCoinsLine" || name == kRadiusCoinsCircleName ||
           name == "StartLightingPoint" || name == "StartPoint" || name == "FinishPoint" || name == "ScaleBtn" ||
           name == "RotateBtn" || name == "RowPoint" || name == "ColumnPoint" || name == "AnchorsPoint" ||
           name == "ScaleFieldBtnL" || name == "ScaleFieldBtnR";
}

// Zero counts as positive, so a handle lying exactly on the centre is still pushed out, to the
// right.
float DragSign(float v) { return v < 0.f ? -1.f : 1.f; }

bool DragIsBorderTag(const std::string& tag) { return tag == "LeftBorder" || tag == "RightBorder"; }

// Rotates a child about its parent's origin (the planet or asteroid it sits on).
void DragTurnAbout(engine::Entity& obj, float degrees) {
    const float r = degrees * 3.14159265f / 180.f;
    auto& p = obj.transform().localPosition;
    // Both new coordinates are worked out before either is stored, because each needs the old
    // pair. Turning (100, 0) by 90 degrees gives about (0, 100), and the object's own rotation
    // grows by the same 90, so it keeps the same side towards the centre.
    const float x = p.x * std::cos(r) - p.y * std::sin(r);
    const float y = p.x * std::sin(r) + p.y * std::cos(r);
    p.x = x;
    p.y = y;
    obj.transform().localRotationZ += degrees;
}
} // namespace

engine::Vec2 LevelEditorPointerDrag::ScreenToCanvas(engine::Vec2 screen) {
    // The width ratio serves both axes, which keeps shapes undistorted: on a screen half as wide
    // as kReferenceWidth both coordinates double. The screen width must not be zero.
    const float k = kReferenceWidth / static_cast<float>(engine::Screen::width);
    return {screen.x * k, screen.y * k};
}

engine::Vec2 LevelEditorPointerDrag::CanvasToScreen(engine::Vec2 canvas) {
    const float k = static_cast<float>(engine::Screen::width) / kReferenceWidth;
    return {canvas.x * k, canvas.y * k};
}

float LevelEditorPointerDrag::PlanetStepX(float x, float dx, float scale) {
    // A larger planet gets less room, so that its edge stays within 390 of the middle: at scale 1
    // the limit is 390 - 128 = 262, at scale 0.65 it is 306.8, rounded up to 307.
    return LimitStep(x, dx, std::ceil(390.f - 128.f * scale));
}

float LevelEditorPointerDrag::LimitStep(float v, float d, float limit) {
    // Positions stay whole numbers, rounded upwards: from 10, a step of 0.4 gives 11 and a step of
    // -0.4 stays at 10. The limit must not be negative, as clamp needs its lower bound not to
    // exceed the upper one.
    return std::clamp(std::ceil(v + d), -limit, limit);
}

float LevelEditorPointerDrag::SnapFieldHeight(float rowHeight) {
    // The height becomes a whole number of border tiles: about 7.4 tiles snaps to 7 and 7.6 to 8,
    // unless kMinFieldTiles is larger.
    const float n = std::max(std::nearbyint(std::ceil(rowHeight) / kBorderHeight), kMinFieldTiles);
    return n * kBorderHeight;
}

float LevelEditorPointerDrag::ZoomStep(float scale, float dy) {
    // A drag of 400 units changes the scale by 1. From 0.8, a dy of 40 gives 0.9, while a dy of
    // 200 gives 1.3 and is held at 1.
    const float s = static_cast<float>(LevelEditorUtils::RoundHalfEven(scale + dy / 400.f, 2));
    return std::clamp(std::fabs(s), 0.5f, 1.f);
}

float LevelEditorPointerDrag::ScaleStep(float scale, float d, float range) {
    const float s = static_cast<float>(LevelEditorUtils::RoundHalfEven(scale + d / 400.f, 2));
    // The small tolerance lets a scale exactly on the limit pass despite float error. With a range
    // of 0.3 and a scale of 1.2, a step of 40 gives 1.3 and is kept; a step of 80 gives 1.4 and is
    // cut back to 1.3.
    if (std::fabs(1.f - s) > range + 1e-4f) return scale > 1.f ? 1.f + range : 1.f - range;
    return s;
}

int LevelEditorPointerDrag::FieldCount(float distance, float spacing) {
    if (spacing <= 0.f) return 1;
    // One interval is taken off the rounded number: a distance of 200 with spacing 50 gives 4 - 1
    // = 3. Short distances can give 0 or -1, so callers have to check for at least 1 before
    // resizing.
    return static_cast<int>(std::nearbyint(distance / spacing)) - 1;
}

void LevelEditorPointerDrag::Update() {
    for (const auto& e : engine::Input::allPointerEvents()) {
        const auto p = ScreenToCanvas(e.screen);
        const bool middle = e.button == engine::Input::PointerButton::Middle;
        if (e.phase == engine::Input::PointerPhase::Down) {
            // A press on one of the editor's own buttons or panels is theirs.
            ignore_ = !middle && engine::UiSystem::Raycast(e.screen);
            pressed_ = p;
            travel_ = 0.f;
            // This snapshot has to be taken before DragStart, which closes the panels when
            // something is picked. Tap needs to know which ones were open.
            panelsAtPress_.clear();
            if (auto* logic = entity().GetComponent<LevelEditorLogic>())
                for (auto* panel :
                     {logic->OpenSpaceLevelPanelObj, logic->BorderBtnPanelObj, logic->PlanetBtnPanelObj,
                      logic->BtnPlanetTemplatePanelObj, logic->AllBtnPanelObj, logic->AsteroidBtnPanelObj})
                    if (panel && panel->isActive()) panelsAtPress_.push_back(panel);
            if (!ignore_) DragStart(p, middle);
        } else if (ignore_) {
            // A gesture that began on the interface stays ignored until its release, even if the
            // pointer slides onto the field in between.
            if (e.phase == engine::Input::PointerPhase::Up) ignore_ = false;
        } else if (e.phase == engine::Input::PointerPhase::Move) {
            // The greatest distance from the press is kept, not the last one, so dragging away and
            // back again does not count as a tap.
            travel_ = std::max(travel_, std::hypot(p.x - pressed_.x, p.y - pressed_.y));
            if (!mode.empty()) DragStep(p.x - last_.x, p.y - last_.y);
        } else if (e.phase == engine::Input::PointerPhase::Up) {
            travel_ = std::max(travel_, std::hypot(p.x - pressed_.x, p.y - pressed_.y));
            // The release can carry movement of its own, so it is applied before the gesture is
            // closed.
            if (!mode.empty()) DragStep(p.x - last_.x, p.y - last_.y);
            DragEnd();
            // DragEnd leaves middle_ and travel_ as they are, so both can still be read here. It
            // has also finished the drag, so Tap picks its target afresh.
            if (!middle_ && travel_ < kTapTravel) Tap(p);
        }
        // Updated after the step, so that the next one gets just the movement since this event.
        last_ = p;
    }
}

engine::Entity* LevelEditorPointerDrag::Pick(engine::Vec2 point, std::string& pickedMode) {
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    auto* content = logic ? logic->ShownContent() : nullptr;
    if (!content) return nullptr;
    engine::Entity* best = nullptr;
    // The distance test is strict, so of two candidates equally far away the first one visited
    // wins. When nothing is found, null is returned and pickedMode is left as the caller set it.
    float bestDist = kPickRadius;
    // Handles first, then what stands on planets (keys, obstacles), then planets, then coin
    // circles and asteroids: what the author aims at.
    enum class Layer { Handles, Small, Rest };
    std::function<void(engine::Entity&, Layer)> walk = [&](engine::Entity& e, Layer layer) {
        for (auto& c : e.children()) {
            // An inactive object hides its whole subtree from the search, so handles in a closed
            // TransformPanel cannot be hit.
            if (!c->isActive() || c->isDestroyed()) continue;
            // These four kinds are not picked by their own origin. The walk still goes down into
            // them, which is how their handles are found in the first pass.
            const bool item = c->GetComponent<LevelEditorItemLogic>() != nullptr && !c->CompareTag("CoinsLine") &&
                              !c->CompareTag("ObstacleLightning") && !c->CompareTag("ObstacleMrGreen") &&
                              !c->CompareTag("CoinsField");
            const bool small = c->CompareTag("Key") || c->CompareTag("ObstacleCrystal") ||
                               c->CompareTag("ObstacleNet") || c->CompareTag("ObstacleTulip");
            const bool hit = layer == Layer::Handles ? DragIsHandle(c->name())
                             : layer == Layer::Small ? item && small
                                                     : item && !small;
            if (hit) {
                const float d = DragDistance(*c, point);
                if (d < bestDist) {
                    bestDist = d;
                    best = c.get();
                    pickedMode = c->CompareTag("Asteroid") ? "Asteroid" : "Item";
                }
            }
            walk(*c, layer);
        }
    };
    walk(*content, Layer::Handles);
    // Returning after each pass gives the layers their priority: a handle within kPickRadius wins
    // over a key even when the key is nearer.
    if (best) return best;
    walk(*content, Layer::Small);
    if (best) return best;
    // A planet is hit anywhere on its disc, not just near its centre: at a world scale of 0.5 the
    // radius is 128 * 0.5 = 64. The first matching row wins, and planetObj must be set on each
    // live planet row.
    for (auto& row : content->children())
        if (auto* p = row->GetComponent<LevelEditorPlanetTemplateLogic>();
            p && !row->isDestroyed() &&
            DragDistance(*p->planetObj, point) < 128.f * p->planetObj->transform().worldScale().x) {
            pickedMode = "Planet";
            return p->planetObj;
        }
    walk(*content, Layer::Rest);
    return best;
}

engine::Entity* LevelEditorPointerDrag::PickTile(engine::Vec2 point, engine::Entity*& row) const {
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    auto* content = logic ? logic->ShownContent() : nullptr;
    if (!content) return nullptr;
    // The hit box follows the zoom: at a content scale of 0.5 a tile is hit within 25 units
    // sideways and 24 up or down of its centre.
    const float k = content->transform().worldScale().y;
    for (auto& r : content->children()) {
        if (r->isDestroyed()) continue;
        std::vector<engine::Entity*> tiles;
        if (auto* p = r->GetComponent<LevelEditorPlanetTemplateLogic>()) {
            tiles = p->leftBordersObjList;
            tiles.insert(tiles.end(), p->rightBordersObjList.begin(), p->rightBordersObjList.end());
        } else if (auto* a = r->GetComponent<LevelEditorAsteroidTemplateLogic>()) {
            tiles = a->leftBordersObjList;
            tiles.insert(tiles.end(), a->rightBordersObjList.begin(), a->rightBordersObjList.end());
        }
        for (auto* t : tiles) {
            if (!t || t->isDestroyed()) continue;
            const auto w = t->transform().position();
            if (std::fabs(w.x - point.x) < 50.f * k && std::fabs(w.y - point.y) < 48.f * k) {
                // The row is written only on a hit, so the caller's value survives a miss.
                row = r.get();
                return t;
            }
        }
    }
    return nullptr;
}

engine::Entity* LevelEditorPointerDrag::PickRow(engine::Vec2 point) const {
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    auto* content = logic ? logic->ShownContent() : nullptr;
    // Rows are searched as bands stacked by height, which does not apply to an open space level.
    if (!content || content->CompareTag("OpenSpaceLevel")) return nullptr;
    for (auto& r : content->children()) {
        if (r->isDestroyed()) continue;
        const float foot = LevelEditorCreateField::RowBottom(*r);
        const auto a = r->transform().TransformPoint({0, foot});
        const auto b = r->transform().TransformPoint({0, foot + LevelEditorCreateField::RowSlotHeight(*r)});
        // The lower edge belongs to the row and the upper one does not, so a point on the border
        // shared by two touching rows matches just the upper row.
        if (point.y >= a.y && point.y < b.y) return r.get();
    }
    return nullptr;
}

engine::Entity* LevelEditorPointerDrag::PickCoin(engine::Vec2 point) const {
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    auto* content = logic ? logic->ShownContent() : nullptr;
    if (!content) return nullptr;
    engine::Entity* best = nullptr;
    // The reach shrinks with the zoom, from 30 units at scale 1 to 15 at scale 0.5, so that
    // neighbouring coins stay separable.
    float bestDist = 30.f * content->transform().worldScale().x;
    std::function<void(engine::Entity&)> walk = [&](engine::Entity& e) {
        for (auto& c : e.children()) {
            if (!c->isActive() || c->isDestroyed()) continue;
            // A circle's first coin lies on its radius handle and leaves the tap to it.
            const int slot = LevelEditorFieldView::CoinSlotOf(*c);
            const bool onHandle =
                slot == 0 && c->parent() && c->parent()->parent() && c->parent()->parent()->CompareTag("CoinsCircle");
            // A negative slot means the object is not a coin; its children are still searched.
            if (slot >= 0 && !onHandle) {
                const float d = DragDistance(*c, point);
                if (d < bestDist) {
                    bestDist = d;
                    best = c.get();
                }
            }
            walk(*c);
        }
    };
    walk(*content);
    return best;
}

void LevelEditorPointerDrag::DragStart(engine::Vec2 point, bool middle) {
    last_ = point;
    middle_ = middle;
    fieldDy_ = 0.f;
    dragged = nullptr;
    // An empty mode means that movement does nothing, so each early return from here leaves the
    // gesture inert.
    mode.clear();
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    if (!logic) return;
    if (middle) {
        dragged = logic->ShownContent();
        if (dragged) mode = "Zoom";
        return;
    }
    // Pick returns what was touched; the branches below may then point `dragged` at the object
    // which that handle controls and replace the general mode with a specific one.
    dragged = Pick(point, mode);
    if (!dragged) {
        // Pressed on nothing: the field itself moves.
        dragged = logic->ShownContent();
        if (dragged) mode = dragged->CompareTag("OpenSpaceLevel") ? "Pan" : "Scroll";
        return;
    }
    logic->CloseAllBtnPanel();
    const std::string& name = dragged->name();
    // Scale and rotate buttons sit in a "TransformPanel", so the object they act on is two levels
    // up.
    engine::Entity* owner =
        dragged->parent() && dragged->parent()->name() == "TransformPanel" ? dragged->parent()->parent() : nullptr;
    if (owner && (name == "ScaleBtn" || name == "RotateBtn")) {
        const bool scale = name == "ScaleBtn";
        dragged = owner;
        if (owner->name() == "PlanetButtonTemplate") {
            const std::string& t = owner->tag();
            const bool fixed = t == "StartPlanet" || t == "HomePlanet";
            // The start and home planets can be turned but not scaled, so their scale button gets
            // an empty mode. The same is done for coin fields below.
            mode = scale ? (fixed ? "" : "PlanetScale") : "PlanetRotate";
        } else if (owner->CompareTag("Asteroid")) {
            mode = scale ? "AsteroidScale" : "AsteroidRotate";
        } else if (owner->CompareTag("CoinsField")) {
            mode = scale ? "" : "FieldRotate";
        } else {
            mode = scale ? "ObstacleScale" : "ObstacleRotate";
        }
    } else if (mode == "Planet" && dragged->CompareTag("StartPlanet")) {
        // The start planet is only turned.
        mode.clear();
    } else if (name == "RowPoint" || name == "ColumnPoint") {
        mode = name == "RowPoint" ? "FieldRows" : "FieldCols";
        // The row and column counts are worked out from where the handle stood at the press plus
        // the whole drag, so that position has to be remembered.
        handleStart_ = {dragged->transform().localPosition.x, dragged->transform().localPosition.y};
    } else if (name == "AnchorsPoint") {
        // The anchor stands in for its parent: dragging it moves the whole object as an ordinary
        // item.
        dragged = dragged->parent();
        mode = "Item";
    } else if (name == "ScaleFieldBtnL" || name == "ScaleFieldBtnR") {
        dragged = dragged->parent();
        mode = "FieldHeight";
    }
}

void LevelEditorPointerDrag::MoveAlong(engine::Entity& planet, engine::Vec3 delta) {
    // Coin circles and tulips on the planet go with it; crystals are its children already.
    auto* row = planet.parent() ? planet.parent()->GetComponent<LevelEditorPlanetTemplateLogic>() : nullptr;
    if (!row) return;
    // The delta is in the row's units, the same space as the planet's own position. A circle moves
    // only if it belongs to this planet, while a tulip in the row's list moves without that check.
    for (auto* obj : row->additionalObjList) {
        auto* item = LevelEditorCreateField::ItemOf(obj);
        if (!item) continue;
        if ((obj->CompareTag("CoinsCircle") && item->parentObj == &planet) || obj->CompareTag("ObstacleTulip"))
            obj->transform().localPosition += delta;
    }
}

void LevelEditorPointerDrag::SeatOnPlanet(engine::Entity& planet) {
    auto* row = planet.parent() ? planet.parent()->GetComponent<LevelEditorPlanetTemplateLogic>() : nullptr;
    if (!row) return;
    // Scaling moves the planet's surface, so tulips and crystals have to be placed on it again. A
    // crystal's current angle is passed on, so it keeps its place round the planet.
    for (auto* obj : row->additionalObjList) {
        auto* item = LevelEditorCreateField::ItemOf(obj);
        if (!item) continue;
        if (obj->CompareTag("ObstacleTulip"))
            obj->transform().localPosition = Utils::GetObstaclePositionOnPlanet(planet, *obj);
        else if (obj->CompareTag("ObstacleCrystal") && item->parentObj == &planet)
            LevelEditorCreateField::SeatCrystalOnPlanet(*obj, planet, obj->transform().rotationZ());
    }
}

void LevelEditorPointerDrag::DragStep(float dx, float dy) {
    // The object can be destroyed while a drag is under way, so this is checked at each step.
    if (!dragged || dragged->isDestroyed()) return;
    auto& t = dragged->transform();
    if (mode == "Zoom") {
        const float s = ZoomStep(t.scale.x, dy);
        t.scale = {s, s, s};
        return;
    }
    if (mode == "Pan") {
        t.localPosition.x = LimitStep(t.localPosition.x, dx, std::ceil(kOpenSpaceWidth * 0.5f));
        t.localPosition.y = LimitStep(t.localPosition.y, dy, std::ceil(kOpenSpaceHeight));
        return;
    }
    if (mode == "Scroll") {
        // Only the vertical position changes, and the new value is not rounded, unlike the item
        // moves below.
        t.localPosition.y = std::clamp(t.localPosition.y + dy, -40000.f, 2000.f);
        return;
    }
    // Moves are in the parent's units.
    const float k = dragged->parent() ? dragged->parent()->transform().worldScale().x : 1.f;
    // Dividing by the parent's scale keeps the object under the pointer: at a scale of 0.5, a
    // pointer move of 10 becomes a local move of 20. A zero scale would divide by zero, so the raw
    // value is used then.
    const float lx = k != 0.f ? dx / k : dx;
    const float ly = k != 0.f ? dy / k : dy;
    const bool openSpace = Utils::isOpenSpaceLevel();
    // Degrees per unit of movement, scaled by the frame time: with a dt of 0.02 this is -0.2, so
    // dragging 5 to the right turns the object by -1 degree.
    const float frameTurn = -10.f * engine::GameClock::dt;
    if (mode == "PlanetScale" || mode == "AsteroidScale") {
        const bool planet = mode == "PlanetScale";
        const float s = ScaleStep(t.scale.x, dy, planet ? 0.35f : 0.3f);
        t.scale = {s, s, s};
        // The same step moves it too.
        const std::string scaling = mode;
        // The mode is swapped just for the nested call and then put back. Otherwise the next step
        // would no longer scale, and DragEnd would not see "PlanetScale" and reseat the planet's
        // items.
        mode = planet ? "Planet" : "Asteroid";
        DragStep(dx, dy);
        mode = scaling;
    } else if (mode == "PlanetRotate" || mode == "AsteroidRotate" || mode == "FieldRotate") {
        // Only the direction counts: each step with sideways movement turns by one degree, however
        // far the pointer went.
        if (dx != 0.f) t.localRotationZ += dx > 0.f ? 1.f : -1.f;
    } else if (mode == "Planet") {
        if (openSpace && dragged->parent()) {
            // In open space the row itself is moved, so everything parented to it comes along and
            // MoveAlong is not needed. The row's position is in its own parent's units, hence the
            // separate scale.
            auto& rt = dragged->parent()->transform();
            const float kk =
                dragged->parent()->parent() ? dragged->parent()->parent()->transform().worldScale().x : 1.f;
            rt.localPosition.x =
                LimitStep(rt.localPosition.x, dx / kk, std::ceil(kOpenSpaceWidth * 0.5f - 256.f * t.scale.x));
            rt.localPosition.y = LimitStep(rt.localPosition.y, dy / kk, std::ceil(kOpenSpaceHeight));
        } else {
            const float before = t.localPosition.x;
            t.localPosition.x = PlanetStepX(t.localPosition.x, lx, t.scale.x);
            // Items get the distance really moved, not the one asked for. A planet of scale 1 at x
            // 260 pushed by 10 stops at 262, so its circles move by 2 and do not drift away at the
            // limit.
            MoveAlong(*dragged, {t.localPosition.x - before, 0, 0});
        }
    } else if (mode == "Asteroid") {
        if (openSpace) {
            t.localPosition.x = std::ceil(t.localPosition.x + lx);
            t.localPosition.y = std::ceil(t.localPosition.y + ly);
        } else {
            auto* item = LevelEditorCreateField::ItemOf(dragged);
            auto* row = item && item->templateObj ? item->templateObj->GetComponent<LevelEditorAsteroidTemplateLogic>()
                                                  : nullptr;
            // Without a row the height is 0, which pins the asteroid to y 0. The container height
            // must not be negative, as it is the upper bound of the clamp below.
            const float h = row ? std::ceil(row->containerHeight) : 0.f;
            // The sideways room depends on the size: at scale 1 the limit is 540 - 180 = 360.
            t.localPosition.x = LimitStep(t.localPosition.x, lx, std::ceil(540.f - 180.f * t.scale.x));
            t.localPosition.y = std::clamp(std::ceil(t.localPosition.y + ly), 0.f, h);
        }
    } else if (mode == "ObstacleScale") {
        auto* item = LevelEditorCreateField::ItemOf(dragged);
        // A crystal on a border and a net grow with sideways drags, the rest with upward ones.
        const bool sideways = dragged->CompareTag("ObstacleNet") ||
                              (dragged->CompareTag("ObstacleCrystal") && item && DragIsBorderTag(item->parentTag));
        const float s = ScaleStep(t.scale.x, sideways ? dx : dy, 0.3f);
        t.scale = {s, s, s};
    } else if (mode == "ObstacleRotate") {
        if (dx != 0.f) DragTurnAbout(*dragged, dx * frameTurn);
    } else if (mode == "FieldRows" || mode == "FieldCols") {
        auto* item = LevelEditorCreateField::ItemOf(dragged->parent());
        if (!item) return;
        // Movement is summed over the whole drag, so steps too small to change the count still add
        // up. The one field serves both axes, since a gesture has a single mode.
        fieldDy_ += mode == "FieldRows" ? ly : lx;
        const float spacing = item->FieldSpacing();
        const float half = LevelEditorItemLogic::kFieldStartPos * 0.5f;
        const int rows = static_cast<int>(item->patternRows.size());
        const int cols = item->FieldColumns();
        if (mode == "FieldRows") {
            const int n = FieldCount(std::fabs(std::ceil(handleStart_.y + fieldDy_) + half), spacing);
            // At least one row has to remain, and the field is rebuilt only when the count really
            // changes, not on each pointer move.
            if (n >= 1 && n != rows) item->ResizeField(n, cols);
        } else {
            const int n = FieldCount(std::fabs(std::ceil(handleStart_.x + fieldDy_) + half), spacing);
            if (n >= 1 && n != cols) item->ResizeField(rows, n);
        }
    } else if (mode == "FieldHeight") {
        // The height is only collected here; DragEnd snaps and applies it once.
        fieldDy_ += ly;
    } else if (mode == "Item") {
        auto* item = LevelEditorCreateField::ItemOf(dragged);
        const std::string& name = dragged->name();
        const std::string& tag = dragged->tag();
        // The sideways limits below are this value less a margin: 22 leaves 518, 60 leaves 480 and
        // 120 leaves 420. They do not apply in open space.
        const float halfRow = 540.f;
        if (name == "StartPoint" || name == "FinishPoint") {
            // Mr Green's dots move only up and down.
            t.localPosition.y = std::ceil(t.localPosition.y + ly);
        } else if (name == kRadiusCoinsCircleName) {
            auto* circle = LevelEditorCreateField::ItemOf(dragged->parent());
            engine::Entity* planet = circle ? circle->parentObj : nullptr;
            const float x = std::ceil(t.localPosition.x + lx);
            if (planet) {
                // The radius handle has to stay outside the planet. At planet scale 1 the nearest
                // allowed distance is 128 + 22 = 150, so a handle at 150 dragged to 140 is put
                // back to 150, on the side where it already is.
                const float m = std::ceil(128.f * planet->transform().scale.x + 22.f);
                t.localPosition.x = std::fabs(x) < m ? m * DragSign(t.localPosition.x) : x;
            } else {
                t.localPosition.x = openSpace ? x : LimitStep(t.localPosition.x, lx, std::ceil(halfRow - 22.f));
            }
        } else if (name == "StartCoinsLine" || name == "FinishCoinsLine" || name == "StartLightingPoint") {
            t.localPosition.x = openSpace ? std::ceil(t.localPosition.x + lx)
                                          : LimitStep(t.localPosition.x, lx, std::ceil(halfRow - 22.f));
            t.localPosition.y = std::ceil(t.localPosition.y + ly);
        } else if (tag == "Key") {
            t.localPosition.x = openSpace ? std::ceil(t.localPosition.x + lx)
                                          : LimitStep(t.localPosition.x, lx, std::ceil(halfRow - 60.f));
            t.localPosition.y = std::ceil(t.localPosition.y + ly);
        } else if (tag == "ObstacleTulip") {
            // A tulip sits on its planet.
        } else if (tag == "ObstacleNet" || (tag == "ObstacleCrystal" && item && DragIsBorderTag(item->parentTag))) {
            // Along the border only.
            t.localPosition.y = std::ceil(t.localPosition.y + ly);
        } else if (tag == "ObstacleCrystal" && item && Utils::IsPlanetTag(item->parentTag)) {
            // Round the planet's surface; not on the start, home or checkpoint planet.
            if (!Utils::IsExcludePlanetTag(item->parentTag) && dx != 0.f) DragTurnAbout(*dragged, dx * frameTurn);
        } else if (tag == "CoinsCircle" && item && item->parentObj) {
            // A circle on a planet stays round it.
        } else if (tag == "CoinsCircle") {
            t.localPosition.x = openSpace ? std::ceil(t.localPosition.x + lx)
                                          : LimitStep(t.localPosition.x, lx, std::ceil(halfRow - 120.f));
            t.localPosition.y = std::ceil(t.localPosition.y + ly);
        } else {
            // Anything not handled above moves freely in both directions, with positions rounded
            // up to whole numbers.
            t.localPosition.x = std::ceil(t.localPosition.x + lx);
            t.localPosition.y = std::ceil(t.localPosition.y + ly);
        }
    }
}

void LevelEditorPointerDrag::DragEnd() {
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    if (dragged && !dragged->isDestroyed()) {
        if (mode == "FieldHeight") {
            if (auto* a = dragged->GetComponent<LevelEditorAsteroidTemplateLogic>()) {
                // containerHeight is stored 576 less than the full height used by SnapFieldHeight
                // and ResizeAsteroidField, so it is added here and taken off again after snapping.
                // A stored 624, for example, gives a full height of 1200.
                const float before = a->containerHeight + 576.f;
                const float h = SnapFieldHeight(before + fieldDy_);
                a->containerHeight = h - 576.f;
                if (auto* field = logic ? logic->Field() : nullptr) field->ResizeAsteroidField(*dragged, before, h);
            }
        } else if (mode == "PlanetScale") {
            SeatOnPlanet(*dragged);
        } else if (mode == "Item" && (dragged->name() == "StartCoinsLine" || dragged->name() == "FinishCoinsLine")) {
            if (auto* line = LevelEditorCreateField::ItemOf(dragged->parent())) line->FitLineToLength();
        } else if (mode == "Item" && dragged->name() == kRadiusCoinsCircleName) {
            if (auto* circle = LevelEditorCreateField::ItemOf(dragged->parent()))
                LevelEditorCreateField::SetActualRadius(*circle);
        }
    }
    if (logic) {
        // Moving or zooming the view leaves the open panels alone; a gesture on an object closes
        // them.
        if (mode != "Pan" && mode != "Scroll" && mode != "Zoom" && !mode.empty()) logic->CloseAllBtnPanel();
        logic->LevelSettingUpdateCoinsCount();
    }
    // Cleared in each case, so no pointer to an object that may later be deleted is kept between
    // gestures.
    dragged = nullptr;
    mode.clear();
}

void LevelEditorPointerDrag::Tap(engine::Vec2 point) {
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    if (!logic || !logic->ShownContent()) return;
    const auto local = entity().transform().InverseTransformPoint(point);
    if (logic->isDeleteModeActivate) {
        // In delete mode single coins are tried first, so one coin can be removed from a line,
        // circle or field without deleting the whole group.
        if (auto* coin = PickCoin(point)) {
            logic->DeleteThisElement(*coin);
            return;
        }
    }
    // As the panels were before the press: a second tap on the same kind of thing closes its panel.
    for (auto* panel : panelsAtPress_) panel->SetActive(true);
    std::string picked;
    engine::Entity* target = Pick(point, picked);
    engine::Entity* row = nullptr;
    // These buttons work only by dragging, so tapping them does nothing, even in delete mode.
    if (target && (target->name() == "ScaleBtn" || target->name() == "RotateBtn")) return;
    if (target &&
        (target->name() == "RowPoint" || target->name() == "ColumnPoint" || target->name() == "AnchorsPoint" ||
         target->name() == "ScaleFieldBtnL" || target->name() == "ScaleFieldBtnR"))
        target = target->parent();
    // PickTile fills in the row even if its tile then loses to a nearer target. A planet does not
    // lose to a tile, because its hit test covers the whole disc and its centre may be further
    // away than the tile's.
    if (auto* tile = PickTile(point, row); tile && (!target || picked != "Planet")) {
        if (!target || DragDistance(*tile, point) < DragDistance(*target, point)) target = tile;
    }
    // An object tagged "DragOut" is deleted by a tap even outside delete mode. In delete mode a
    // tap on nothing ends here and opens no panel.
    if (logic->isDeleteModeActivate || (target && target->CompareTag("DragOut"))) {
        if (target) logic->DeleteThisElement(*target);
        return;
    }
    if (!target) {
        // A tap on an empty part of a row passes the row as its own target; outside the rows it
        // closes the panels.
        if (auto* r = PickRow(point)) logic->ShowBtnPanel(r, r, {local.x, local.y});
        else logic->CloseAllBtnPanel();
        return;
    }
    // A row found through a tile is kept. Otherwise a planet uses its parent, an item uses its
    // templateObj if set, and the last resort is the row under the pointer, which can be null.
    if (!row) {
        auto* item = LevelEditorCreateField::ItemOf(target);
        if (target->name() == "PlanetButtonTemplate") row = target->parent();
        else if (item && item->templateObj) row = item->templateObj;
        else row = PickRow(point);
    }
    logic->ShowBtnPanel(row, target, {local.x, local.y});
}
