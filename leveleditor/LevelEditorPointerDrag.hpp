#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <string>

namespace engine {
class Entity;
}

/// The editor's drag tools, on the screen root: a primary-button drag moves the handle, item,
/// asteroid or planet first pressed, or resizes the asteroid field pressed; a middle-button
/// drag zooms the shown content. Pointer points are in canvas units, the field's x centred.
class LevelEditorPointerDrag : public engine::Component {
public:
    static constexpr float kReferenceWidth = 1080.f;
    static constexpr float kBorderHeight = 96.f;
    static constexpr float kMinFieldTiles = 7.f; ///< an asteroid row is never lower than this
    static constexpr float kPickRadius = 60.f;

    void Update() override;

    /// Drag start, step (movement since the last step, canvas units) and end.
    void DragStart(engine::Vec2 point, bool middle);
    void DragStep(float dx, float dy);
    void DragEnd();

    /// What the current drag moves and how; empty between drags.
    engine::Entity* dragged = nullptr;
    std::string mode;

    /// x' = ceil(x + dx) kept within ±limit, limit = ceil(390 − 128 × scale).
    static float PlanetStepX(float x, float dx, float scale);
    /// The height an asteroid field snaps to at drag end: whole tiles, never below the minimum.
    static float SnapFieldHeight(float rowHeight);
    /// The zoom after a middle-button step: scale + dy / 400 to two decimals, within 0.5..1.
    static float ZoomStep(float scale, float dy);

private:
    engine::Vec2 last_{};
    float fieldDy_ = 0.f;
    bool middle_ = false;
    engine::Entity* Pick(engine::Vec2 point, std::string& pickedMode);
};
