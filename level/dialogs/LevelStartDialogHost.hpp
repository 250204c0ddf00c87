#pragma once

#include "engine/Entity.hpp"
#include "engine/Math.hpp"

#include <functional>

/// What the level-start dialog needs of the screen it stands on. The level's and the map's
/// screens answer it; the dialog finds it on the current screen root.
class LevelStartDialogHost {
public:
    virtual ~LevelStartDialogHost() = default;

    /// Keeps the hand pointer's target and offset.
    virtual void LevelStartPointAdviser(engine::Entity& target, engine::Vec2 offset) = 0;
    /// Shows a hand pointer at the object.
    virtual void LevelStartShowAdviser(engine::Entity& target) = 0;
    /// Removes the screen's hand pointers.
    virtual void LevelStartCancelAdvisers() = 0;
    /// Opens the energy-needed dialog, which calls `retry` once granted energy has arrived;
    /// false: this screen has none.
    virtual bool LevelStartNeedsEnergy(std::function<void()> retry) = 0;

    // The restart in place, on the level screen only.
    /// Closes the restart dialog; false: the dialog closes itself.
    virtual bool LevelStartCloseRestartDialog() { return false; }
    /// The skill badge for the new skin.
    virtual void LevelStartRefreshSkillBadge() {}
    /// Arms or disarms the rewind for the new skin.
    virtual void LevelStartArmRewind() {}
    /// Catches up with objects seen before the alien was known.
    virtual void LevelStartCatchUpVisibleObjects() {}
};
