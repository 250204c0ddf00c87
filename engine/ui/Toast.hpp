#pragma once

#include "engine/Component.hpp"

#include <string>

namespace engine {

/// A short message near the bottom of the screen that fades out by itself (2 s, or 3.5 s when
/// long), on real time so a paused game still loses it. A new toast replaces the one shown.
class Toast : public Component {
public:
    static constexpr float kShortSeconds = 2.f;
    static constexpr float kLongSeconds = 3.5f;

    /// Shows `text` and logs "toast: <text>".
    static void Show(const std::string& text, bool longDuration = false);
    static bool IsShowing();
    /// The text of the toast on screen, empty when none.
    static std::string CurrentText();

    void Update() override;

private:
    std::string text_;
    float duration_ = kShortSeconds;
    float age_ = 0.f;
};

} // namespace engine
