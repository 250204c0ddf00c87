/*
 * Sets the tint of a path piece from a level state by changing only the line's alpha, or starts
 * the show animation for a level just being opened.
 */
#include "worldmap/map/LevelPathLogic.hpp"

#include "worldmap/map/MapNames.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/ui/LineRenderer.hpp"

void LevelPathLogic::UpdateLevelPathState(Utils::LevelState state) {
    auto* line = _lineRendererObj.get();
    switch (state) {
        case Utils::LevelState::Open:
        case Utils::LevelState::Complete:
            if (line) line->color.a = kOpenAlpha;
            break;
        case Utils::LevelState::Lock:
            if (line) line->color.a = kLockAlpha;
            break;
        // The alpha is not set here; the show clip is started instead.
        case Utils::LevelState::Opened: ShowLevelPath(); break;
    }
}

void LevelPathLogic::ShowLevelPath() {
    if (auto* anim = _levelPathAnimator.get()) {
        anim->SetEnabled(true);
        anim->Play(MapNames::kLevelPathShowAnim);
    }
}

float LevelPathLogic::TintAlpha() const {
    const auto* line = _lineRendererObj.get();
    // A piece without a line reports 0, which differs from both tints.
    return line ? line->color.a : 0.f;
}
