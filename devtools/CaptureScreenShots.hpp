#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"

#include <vector>

namespace engine {
class Entity;
}

/// The captures of a screen root: a full-screen shot, and in the level editor a strip of the
/// whole level, shrunk to the screen's height. Both render off-screen and add their picture to
/// CaptureSheet.
class CaptureScreenShots : public engine::Component {
public:
    /// The scrolled content that holds every row (its height is the level's).
    engine::Ref<engine::Entity> contentObj;
    /// Hidden during a strip capture.
    engine::Ref<engine::Entity> backObj;
    engine::Ref<engine::Entity> UICntObj;
    /// Hidden during a full-screen capture.
    std::vector<engine::Ref<engine::Entity>> hideObj;
    /// Strips captured by this component (tests and the batch read it).
    int stripsCaptured = 0;

    void CaptureScreenShotsClickHandler();
    /// Starts the strip capture unless the current level is an open-space level.
    void CaptureScreenShotsApplyClickHandler();
    void SetActiveHiddenObj(bool isActive);
    /// True while a capture runs.
    bool capturing() const { return capturing_; }

    engine::Routine CoroutineDefaultMakeScreenshot();
    engine::Routine CoroutineMakeScreenshot();

    /// The content's height in canvas units: its rect, else the span of its rows.
    static float ContentHeight(const engine::Entity& content);
    /// The strip's scale k = H / (a + H), to two decimals.
    static float StripScale(float contentHeightPx, float screenHeightPx);

private:
    bool capturing_ = false;
};
