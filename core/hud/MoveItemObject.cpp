/*
 * Moves an entity along a bent path while its scale changes, then hands it to a callback or
 * destroys it. InitMoveItemObject reads the public fields, so positions, scales, order and speeds
 * must be set before it is called. Update turns the elapsed time into a fraction of the flight and
 * derives position and scale from that alone; at fraction 1, Arrive ends the flight. The amount
 * labels are hidden at the start, so an amount has to be shown after the init call.
 */
#include "core/hud/MoveItemObject.hpp"

#include "core/hud/HudNames.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kNominalFrame = 1.f / 60.f;
constexpr float kFlatPathSteps = 20.f;
} // namespace

void MoveItemObject::InitMoveItemObject(std::function<void(engine::Entity&)> callback, bool _isMove,
                                        float firstStepSpeed) {
    finishCallbackHandler = std::move(callback);
    OnFlyEffect(false);
    entity().SetActive(true);
    // A canvas added here is found again on a later init, so a reused item does not collect a
    // second one.
    if (order != 0) {
        auto* canvas = entity().GetComponent<engine::Canvas>();
        if (!canvas) canvas = &entity().AddComponent<engine::Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingOrder = order;
    }
    transform().scale = StartScale;
    transform().localPosition = StartPosition;

    const float x1 = StartPosition.x, y1 = StartPosition.y;
    const float x2 = FinishPosition.x, y2 = FinishPosition.y;
    if (x2 != x1) {
        // y = y1 + (y2 - y1)·((x - x1) / (x2 - x1))², written out as coefficients.
        const float k = (y2 - y1) / ((x2 - x1) * (x2 - x1));
        // From (10, 0) to (20, 50): k = 0.5, b = -10, c = 50. At x = 15 the curve gives 12.5, the
        // same height Update reaches at u = 0.5 with 50 · 0.25.
        a = k;
        b = -2.f * k * x1;
        c = y1 + k * x1 * x1;
    } else {
        a = b = c = 0;
    }
    y = y1;

    // The flight is timed rather than driven by x: a path straight up, or one whose start and
    // finish x mirror each other, still bends and lands.
    const float distance = engine::Vec3::Distance(StartPosition, FinishPosition);
    float speed = speedMoveCoin * speedCorrect;
    // A speed of 0 would make the flight endless and a negative one would end it at once. The
    // fallback leaves speedCorrect out.
    if (speed <= 0) {
        engine::Log::Warning("MoveItemObject '" + entity().name() + "': speed " + std::to_string(speed) +
                             " is not positive; using the base speed");
        speed = speedMoveCoin > 0 ? speedMoveCoin : 1800.f;
    }
    // 900 units at speed 1800 take 0.5 seconds. With no distance the time is 0, progress() returns
    // 1 and the first Update lands the item.
    flightTime = distance / speed;
    flightElapsed = 0;

    const float frame = engine::GameClock::dt > 0 ? engine::GameClock::dt : kNominalFrame;
    const float step = frame * speedMoveCoin * firstStepSpeed;
    // With a step of 30 units, a path of 915 gives 30 frames. The lower bound of 1 keeps the
    // division below finite when one step exceeds the path.
    iterationCount = (distance > 0 && step > 0) ? std::max(1.f, std::floor(distance / step)) : kFlatPathSteps;
    iterationScale = std::fabs(std::fabs(FinishScale.x) - std::fabs(StartScale.x)) / iterationCount;
    scaleFinished = FinishScale.x == StartScale.x;

    SetActiveCountLbl(false);
    IsItemMove = _isMove;
}

void MoveItemObject::Update() {
    if (!IsItemMove) return;
    // Capping at flightTime makes the last fraction exactly 1, which the arrival test below
    // depends on, however long the frame was.
    flightElapsed = std::min(flightTime, flightElapsed + engine::GameClock::dt);
    const float u = progress();

    const float x = engine::MathUtil::LerpUnclamped(StartPosition.x, FinishPosition.x, u);
    const float steppedZ = engine::MathUtil::LerpUnclamped(StartPosition.z, FinishPosition.z, u);
    y = StartPosition.y + (FinishPosition.y - StartPosition.y) * u * u;
    engine::Entity* parent = entity().parent();
    // Depth is interpolated only for an item without a parent or directly under the screen root;
    // elsewhere it stays 0 during the flight.
    const float z = (parent && parent->name() != ScreenNames::kScreenRootName) ? 0.f : steppedZ;

    const float s = engine::MathUtil::LerpUnclamped(StartScale.x, FinishScale.x, u);
    if (u >= 1.f) scaleFinished = true;
    transform().localPosition = {x, y, z};
    transform().scale = {s, s, 1};
    if (u >= 1.f && scaleFinished) Arrive();
}

void MoveItemObject::Arrive() {
    scaleFinished = false;
    transform().localPosition = FinishPosition;
    transform().scale = {FinishScale.x, FinishScale.x, 1};
    // Cleared before the handler runs, so a handler that starts a new flight on this item is not
    // stopped again afterwards.
    IsItemMove = false;
    // The handler may reuse or destroy the item, so it runs on a copy.
    auto handler = finishCallbackHandler;
    if (handler) handler(entity());
    else engine::Entity::Destroy(&entity());
}

void MoveItemObject::SetActiveCountLbl(bool isActive) {
    if (auto* t = _countLbl.get()) t->entity().SetActive(isActive);
    if (auto* t = _coinsCountLbl.get()) t->entity().SetActive(isActive);
}

std::string MoveItemObject::AmountText(int amount) {
    const std::string number = std::to_string(amount);
    if (LocalizationManager::instance) {
        // An empty result or the key itself counts as no translation, and the amount 5 then reads
        // "x5".
        std::string text = LocalizationManager::instance->GetLocalizedValue(HudNames::kItemAmountKey, {number});
        if (!text.empty() && text != HudNames::kItemAmountKey) return text;
    }
    return "x" + number;
}

void MoveItemObject::SetValueCountLbl(int amount) {
    engine::Text* small = _countLbl.get();
    engine::Text* large = _coinsCountLbl.get();
    const std::string text = AmountText(amount);
    // The chosen label gets its text but is not switched on here. Call SetActiveCountLbl(true)
    // first; calling it afterwards would bring the other label back as well.
    if (amount <= 10) {
        if (small) small->text = text;
        if (large) large->entity().SetActive(false);
    } else {
        if (large) large->text = text;
        if (small) small->entity().SetActive(false);
    }
}

void MoveItemObject::OnFlyEffect(bool isActive) {
    if (auto* p = particleEffectObj.get()) p->SetActive(isActive);
}
