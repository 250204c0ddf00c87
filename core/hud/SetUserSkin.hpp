#pragma once

#include "engine/Component.hpp"

/// Put on any object that shows an alien: shows pose `skinTypeIndex` of alien
/// `playerTypeIndex` (0: the player's current skin) on the object's picture.
class SetUserSkin : public engine::Component {
public:
    int skinTypeIndex = 0;
    /// The alien to show; 0 follows the player's current skin.
    int playerTypeIndex = 0;
    /// Update at the first frame; otherwise only when the owner calls UpdateUserSkin.
    bool isAutoUpdate = true;

    void Start() override;
    /// With playerTypeIndex 0: the player's current skin becomes current and its pose is put
    /// on this object. With another alien: that alien's pose, the player's pictures untouched.
    void UpdateUserSkin();
};
