#pragma once

#include "engine/Math.hpp"

#include <string>
#include <vector>

namespace engine {

/// Pointer and key state for the current frame. The platform (window or driver) feeds it;
/// the UI event system consumes the pointer events.
class Input {
public:
    enum class PointerPhase { Down, Move, Up };
    enum class PointerButton { Left, Middle };
    struct PointerEvent {
        PointerPhase phase;
        Vec2 screen; ///< pixels, origin bottom-left
        PointerButton button = PointerButton::Left;
    };

    static void PushPointer(PointerPhase phase, Vec2 screen, PointerButton button = PointerButton::Left);
    /// Primary-button events of this frame, in order (the finger; what the UI reads).
    static const std::vector<PointerEvent>& pointerEvents();
    /// Events of every button this frame, in order (drags and the middle-button zoom).
    static const std::vector<PointerEvent>& allPointerEvents();
    static Vec2 pointerPosition();
    static bool pointerDown();

    static void SetBackKey(bool down);
    /// True every frame while the device back key is held.
    static bool backKey();
    static bool backKeyDown();

    static void SetSpaceKey(bool down);
    /// True in the frame in which the keyboard's space key went down.
    static bool spaceKeyDown();

    /// Typed text (UTF-8) and the two editing keys, for the focused text field.
    enum class EditKey { Text, Backspace, Return };
    struct KeyboardEvent {
        EditKey key;
        std::string text; ///< what was typed, for EditKey::Text
    };
    static void PushTyped(const std::string& utf8);
    static void PushEditKey(EditKey key);
    /// The text typed this frame, in order.
    static const std::string& typedText();
    /// Typed text and editing keys of this frame, in the order they came.
    static const std::vector<KeyboardEvent>& keyboardEvents();

    /// Moves this frame's events out of the way (called at the end of each frame).
    static void EndFrame();
    static void Reset();
};

/// Screen size in pixels and the safe area.
class Screen {
public:
    static inline int width = 540;
    static inline int height = 960;
    /// x, y, w, h in pixels, origin bottom-left.
    static inline float safeX = 0, safeY = 0, safeW = 0, safeH = 0;
    static void SetSize(int w, int h) {
        width = w;
        height = h;
        safeX = safeY = 0;
        safeW = static_cast<float>(w);
        safeH = static_cast<float>(h);
    }
};

} // namespace engine
