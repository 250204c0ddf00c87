#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <string>

namespace engine {
class Animator;
class Image;
class Text;
} // namespace engine

/// One heart slot of the lives panel: filled, spent or empty, with a "+N" label for lives
/// above the row's length.
class LifePartLogic : public engine::Component {
public:
    enum class LifePartState { Fill = 0, Spent = 1, Empty = 2 };

    engine::Ref<engine::Image> lifePartBackImg;
    engine::Ref<engine::Image> lifePartImg;
    engine::Ref<engine::Text> lifePartExtraLbl;
    engine::Ref<engine::Animator> lifePartAnimator;
    std::string MoveItemTemplateObj = "MoveItemObj";
    /// Slots in the row (lives above it show as "+N").
    int maxActiveLife = 3;
    LifePartState _state = LifePartState::Empty;
    LifePartState _prevState = LifePartState::Empty;

    /// Keeps the old state and shows the new one.
    void SetState(LifePartState newState);
    void InitLifePartObj(LifePartState state) { SetState(state); }
    /// Heart shown, "+N" hidden.
    void SetFillState();
    /// Heart hidden, "+N" hidden.
    void SetEmptyState();
    void SetSpentState() { CheckExtraLife(); }
    /// Only when filled: "+N" for the lives above maxActiveLife, hidden when none.
    void CheckExtraLife();
    void SetLifePartMaxValue(int maxLifeValue) { maxActiveLife = maxLifeValue; }
};
