#pragma once

#include <string>

/// Animation states of the tutorial's hand pointer, shared by the map and the level screens.
namespace UiAnimNames {
inline const std::string kHandPointerHideAnim = "TutorialHandPointerHideAnim";
inline const std::string kHandPointerIdleAnim = "TutorialHandPointerIdleAnim";
} // namespace UiAnimNames
