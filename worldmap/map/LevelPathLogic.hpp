#pragma once

#include "core/data/Utils.hpp"

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class Animator;
class LineRenderer;
} // namespace engine
class LevelBtnLogic;

/// The drawn path piece leading to a slot; dimmed or shown by the slot's state.
class LevelPathLogic : public engine::Component {
public:
    engine::Ref<LevelBtnLogic> _levelBtnLogic;
    engine::Ref<engine::Animator> _levelPathAnimator;
    /// The line; its colour's alpha is the piece's tint.
    engine::Ref<engine::LineRenderer> _lineRendererObj;

    static constexpr float kOpenAlpha = 0.5f;
    static constexpr float kLockAlpha = 0.2f;

    void InitLevelPathObj(Utils::LevelState state) { UpdateLevelPathState(state); }
    /// Open/Complete tint 0.5, Lock 0.2, Opened plays the show animation.
    void UpdateLevelPathState(Utils::LevelState state);
    void ShowLevelPath();
    float TintAlpha() const;
};
