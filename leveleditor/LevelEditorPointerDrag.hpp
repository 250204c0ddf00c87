#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <string>
#include <vector>

namespace engine {
class Entity;
}

/// The editor's pointer tools, on the screen root. A primary-button drag moves, scales or
/// turns what it was pressed on (the name of the object first pressed chooses: "ScaleBtn",
/// "RotateBtn", a handle, an item, an asteroid, a planet, an asteroid field's resize handle);
/// pressed on nothing it scrolls the rows, or pans the open-space field. A middle-button drag
/// zooms the shown content. A press and release without a move is a tap: it opens the context
/// panel of what it hit, or deletes it in delete mode. Presses on the editor's own buttons are
/// left to them. Points are in canvas units of the screen (origin bottom-left).
class LevelEditorPointerDrag : public engine::Component {
public:
    static constexpr float kReferenceWidth = 1080.f;
    static constexpr float kBorderHeight = 96.f;
    static constexpr float kMinFieldTiles = 7.f; ///< an asteroid row is never lower than this
    static constexpr float kPickRadius = 60.f;
    /// A press that moves less than this is a tap.
    static constexpr float kTapTravel = 12.f;
    /// The open-space field: panning stops at half its width and its whole height.
    static constexpr float kOpenSpaceWidth = 2160.f;
    static constexpr float kOpenSpaceHeight = 3840.f;

    static engine::Vec2 ScreenToCanvas(engine::Vec2 screenPx);
    static engine::Vec2 CanvasToScreen(engine::Vec2 canvas);

    void Update() override;

    /// Drag start, step (movement since the last step, canvas units) and end.
    void DragStart(engine::Vec2 point, bool middle);
    void DragStep(float dx, float dy);
    void DragEnd();
    /// A tap at `point`.
    void Tap(engine::Vec2 point);

    /// What the current drag moves and how; empty between drags.
    engine::Entity* dragged = nullptr;
    std::string mode;

    /// x' = ceil(x + dx) kept within ±limit, limit = ceil(390 − 128 × scale).
    static float PlanetStepX(float x, float dx, float scale);
    /// The height an asteroid field snaps to at drag end: whole tiles, never below the minimum.
    static float SnapFieldHeight(float rowHeight);
    /// The zoom after a middle-button step: scale + dy / 400 to two decimals, within 0.5..1.
    static float ZoomStep(float scale, float dy);
    /// A scale step of `d` / 400 to two decimals; beyond `range` of 1 it stops at 1 ± range on
    /// the side the scale is on now.
    static float ScaleStep(float scale, float d, float range);
    /// ceil(v + d) kept within ±limit.
    static float LimitStep(float v, float d, float limit);
    /// Coins of a coin-field side whose handle would stand `distance` from the anchor:
    /// round(distance / spacing) − 1, halves to even.
    static int FieldCount(float distance, float spacing);

private:
    engine::Vec2 last_{};
    engine::Vec2 pressed_{};
    float travel_ = 0.f;
    float fieldDy_ = 0.f;
    engine::Vec2 handleStart_{};
    bool middle_ = false;
    bool ignore_ = false;
    /// The context panels shown when the press began: a press closes them, a tap decides.
    std::vector<engine::Entity*> panelsAtPress_;
    engine::Entity* Pick(engine::Vec2 point, std::string& pickedMode);
    engine::Entity* PickTile(engine::Vec2 point, engine::Entity*& row) const;
    engine::Entity* PickRow(engine::Vec2 point) const;
    engine::Entity* PickCoin(engine::Vec2 point) const;
    void MoveAlong(engine::Entity& planet, engine::Vec3 delta);
    void SeatOnPlanet(engine::Entity& planet);
};
