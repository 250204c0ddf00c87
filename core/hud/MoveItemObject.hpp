#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <functional>

namespace engine {
class Entity;
class Text;
} // namespace engine

/// An icon flying from StartPosition to FinishPosition (local positions in its parent) along a
/// parabola whose vertex is the start, while its scale runs from StartScale to FinishScale.
/// The flight is timed by its straight-line length at speedMoveCoin × speedCorrect units per
/// second, so vertical and mirrored paths arrive like any other. On arrival it calls
/// finishCallbackHandler with its object, or destroys itself when there is none.
class MoveItemObject : public engine::Component {
public:
    engine::Vec3 StartPosition{};
    engine::Vec3 FinishPosition{};
    engine::Vec3 StartScale{1, 1, 1};
    engine::Vec3 FinishScale{1, 1, 1};
    engine::Ref<engine::Entity> particleEffectObj;
    engine::Ref<engine::Text> _countLbl;      ///< small amount label (up to 10)
    engine::Ref<engine::Text> _coinsCountLbl; ///< large amount label (above 10)
    /// Draw order of the item's own canvas; 0 keeps the canvas order.
    int order = 0;
    /// Speed factor of the flight.
    float speedCorrect = 1.f;
    /// Base speed, canvas units per second.
    float speedMoveCoin = 1800.f;
    bool IsItemMove = false;
    /// The curve y = a·x² + b·x + c through the start (its vertex) and the finish; all 0 for a
    /// path without horizontal extent (the flight then uses its time parameter alone).
    float a = 0, b = 0, c = 0;
    /// The height last computed.
    float y = 0;
    /// Frames the first step predicts for the flight; iterationScale the scale step per frame.
    float iterationCount = 0;
    float iterationScale = 0;
    std::function<void(engine::Entity&)> finishCallbackHandler;
    bool scaleFinished = false;
    /// Seconds the flight takes and seconds flown so far.
    float flightTime = 0;
    float flightElapsed = 0;

    /// Starts the item: keeps the callback, hides the trail, shows the item at its start and
    /// moves it from the next frame when `_isMove`. `firstStepSpeed` only sizes the frame
    /// estimate (iterationCount); the flight speed is the field speedCorrect.
    void InitMoveItemObject(std::function<void(engine::Entity&)> callback, bool _isMove, float firstStepSpeed = 1.f);
    /// Shows or hides both amount labels (those present).
    void SetActiveCountLbl(bool isActive);
    /// Up to 10 on the small label (large one hidden), above 10 on the large one.
    void SetValueCountLbl(int amount);
    /// Shows or hides the trail.
    void OnFlyEffect(bool isActive);

    void Update() override;

    /// Fraction of the flight flown, 0…1.
    float progress() const { return flightTime > 0 ? flightElapsed / flightTime : 1.f; }
    /// The "itemAmountLbl" text for an amount.
    static std::string AmountText(int amount);

private:
    void Arrive();
};
