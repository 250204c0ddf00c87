#pragma once

#include "engine/Component.hpp"

#include <algorithm>
#include <string>
#include <vector>

/// A hole of the tutorial fade: its object's rect (round, or square for the path sprites),
/// turned and scaled with the object, is left clear while the fade is in mask mode.
class TutorialMaskCut : public engine::Component {
public:
    /// The picture of the hole ("UI/Tutorial/circle_mask", "UI/Tutorial/two_planet_mask" …).
    std::string maskSprite = "UI/Tutorial/circle_mask";
    /// A round hole (planets, the player, round buttons); false leaves the rect clear.
    bool round = true;
    bool IsRound() const { return round; }

    /// Every cut-out that exists now.
    static const std::vector<TutorialMaskCut*>& Live() { return live; }

    void OnCreate() override { live.push_back(this); }
    void OnDestroy() override { live.erase(std::remove(live.begin(), live.end(), this), live.end()); }

private:
    static inline std::vector<TutorialMaskCut*> live;
};
