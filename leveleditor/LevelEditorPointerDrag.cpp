#include "leveleditor/LevelEditorPointerDrag.hpp"

#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "leveleditor/LevelEditorAsteroidTempleteLogic.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorPlanetTempleteLogic.hpp"
#include "leveleditor/LevelEditorUtils.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
engine::Vec2 DragToCanvas(engine::Vec2 screen) {
    const float k = LevelEditorPointerDrag::kReferenceWidth / static_cast<float>(engine::Screen::width);
    return {screen.x * k - LevelEditorPointerDrag::kReferenceWidth * 0.5f, screen.y * k};
}

float DragDistance(engine::Entity& e, engine::Vec2 p) {
    const auto w = e.transform().position();
    return std::hypot(w.x - p.x, w.y - p.y);
}

bool DragIsHandle(const std::string& name) {
    return name == "StartCoinsLine" || name == "FinishCoinsLine" || name == "RadiusCoinsCyrcle" ||
           name == "StartLightingPoint" || name == "StartPoint" || name == "FinishPoint";
}
} // namespace

float LevelEditorPointerDrag::PlanetStepX(float x, float dx, float scale) {
    const float next = std::ceil(x + dx);
    const float limit = std::ceil(390.f - 128.f * scale);
    return std::clamp(next, -limit, limit);
}

float LevelEditorPointerDrag::SnapFieldHeight(float rowHeight) {
    const float n = std::max(std::nearbyint(std::ceil(rowHeight) / kBorderHeight), kMinFieldTiles);
    return n * kBorderHeight;
}

float LevelEditorPointerDrag::ZoomStep(float scale, float dy) {
    const float s = static_cast<float>(LevelEditorUtils::RoundHalfEven(scale + dy / 400.f, 2));
    return std::clamp(std::fabs(s), 0.5f, 1.f);
}

void LevelEditorPointerDrag::Update() {
    for (const auto& e : engine::Input::allPointerEvents()) {
        const auto p = DragToCanvas(e.screen);
        const bool middle = e.button == engine::Input::PointerButton::Middle;
        if (e.phase == engine::Input::PointerPhase::Down) {
            DragStart(p, middle);
        } else if (e.phase == engine::Input::PointerPhase::Move && !mode.empty()) {
            DragStep(p.x - last_.x, p.y - last_.y);
        } else if (e.phase == engine::Input::PointerPhase::Up) {
            if (!mode.empty()) DragStep(p.x - last_.x, p.y - last_.y);
            DragEnd();
        }
        last_ = p;
    }
}

engine::Entity* LevelEditorPointerDrag::Pick(engine::Vec2 point, std::string& pickedMode) {
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    auto* content = logic ? logic->ShownContent() : nullptr;
    if (!content) return nullptr;
    engine::Entity* best = nullptr;
    float bestDist = kPickRadius;
    // Handles first, then planets, then items and asteroids: what the author aims at.
    std::function<void(engine::Entity&, bool)> walk = [&](engine::Entity& e, bool handles) {
        for (auto& c : e.children()) {
            if (!c->isActive() || c->isDestroyed()) continue;
            const bool item = c->GetComponent<LevelEditorItemLogic>() != nullptr && !c->CompareTag("CoinsLine") &&
                              !c->CompareTag("ObstacleLightning") && !c->CompareTag("ObstacleMrGreen");
            if (handles ? DragIsHandle(c->name()) : item) {
                const float d = DragDistance(*c, point);
                if (d < bestDist) {
                    bestDist = d;
                    best = c.get();
                    pickedMode = c->CompareTag("Asteroid") ? "Asteroid" : "Item";
                }
            }
            walk(*c, handles);
        }
    };
    walk(*content, true);
    if (best) return best;
    for (auto& row : content->children())
        if (auto* p = row->GetComponent<LevelEditorPlanetTempleteLogic>();
            p && DragDistance(*p->planetObj, point) < 128.f * p->planetObj->transform().scale.x) {
            pickedMode = "Planet";
            return p->planetObj;
        }
    walk(*content, false);
    if (best) return best;
    for (auto& row : content->children()) {
        if (auto* a = row->GetComponent<LevelEditorAsteroidTempleteLogic>()) {
            const float y0 = row->transform().position().y;
            if (point.y >= y0 - a->containerHeight * 0.5f - 288.f &&
                point.y <= y0 + a->containerHeight * 0.5f + 288.f) {
                pickedMode = "FieldHeight";
                return row.get();
            }
        }
    }
    return nullptr;
}

void LevelEditorPointerDrag::DragStart(engine::Vec2 point, bool middle) {
    last_ = point;
    middle_ = middle;
    fieldDy_ = 0.f;
    dragged = nullptr;
    mode.clear();
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    if (middle) {
        dragged = logic ? logic->ShownContent() : nullptr;
        if (dragged) mode = "Zoom";
        return;
    }
    dragged = Pick(point, mode);
}

void LevelEditorPointerDrag::DragStep(float dx, float dy) {
    if (!dragged || dragged->isDestroyed()) return;
    auto& t = dragged->transform();
    if (mode == "Zoom") {
        const float s = ZoomStep(t.scale.x, dy);
        t.scale = {s, s, s};
        return;
    }
    // Moves are in the parent's units.
    const float k = dragged->parent() ? dragged->parent()->transform().worldScale().x : 1.f;
    const float lx = k != 0.f ? dx / k : dx;
    const float ly = k != 0.f ? dy / k : dy;
    if (mode == "Planet") {
        t.localPosition.x = PlanetStepX(t.localPosition.x, lx, t.scale.x);
    } else if (mode == "Item" || mode == "Asteroid") {
        if (dragged->CompareTag("ObstacleNet")) {
            // Nets slide along their border.
            t.localPosition.y = std::ceil(t.localPosition.y + ly);
        } else {
            t.localPosition.x = std::ceil(t.localPosition.x + lx);
            t.localPosition.y = std::ceil(t.localPosition.y + ly);
        }
    } else if (mode == "FieldHeight") {
        fieldDy_ += ly;
    }
}

void LevelEditorPointerDrag::DragEnd() {
    if (mode == "FieldHeight" && dragged && !dragged->isDestroyed()) {
        if (auto* a = dragged->GetComponent<LevelEditorAsteroidTempleteLogic>()) {
            const float h = SnapFieldHeight(a->containerHeight + 576.f + fieldDy_);
            a->containerHeight = h - 576.f;
        }
    }
    if (auto* logic = entity().GetComponent<LevelEditorLogic>()) logic->LevelSettingUpdateCoinsCount();
    dragged = nullptr;
    mode.clear();
}
