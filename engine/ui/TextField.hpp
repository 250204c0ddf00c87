#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <functional>
#include <optional>
#include <string>

namespace engine {

class Text;

/// Makes the label on its object an input: a tap focuses it, and while it is focused the typed
/// text is added to the text it edits, Backspace takes the last character away and Return (or a
/// tap on it again) lets go. One field is focused at a time.
class TextField : public Component {
public:
    /// The text the field edits (owned elsewhere; the label shows it). Null: nothing to edit.
    std::function<std::string*()> target;
    /// Which characters may be typed; all printable ones when empty.
    std::function<bool(char c)> accepts;
    /// Called after each change.
    std::function<void()> onChange;
    /// Why a typed text is refused, nullopt when it is taken. Checked at every change and when
    /// the field lets go: a refused text gives the field back its last good value and tells
    /// `onRefuse` why. An empty text waits for more typing until the field lets go.
    std::function<std::optional<std::string>(const std::string& text)> check;
    std::function<void(const std::string& why)> onRefuse;

    /// Adds a field to the label's object: the label takes taps, and a tap toggles the focus.
    static TextField& AddTo(Text& label);
    /// Accepts digits and a leading minus only.
    static bool WholeNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-'; }

    static TextField* focused() { return focused_; }
    bool isFocused() const { return focused_ == this; }
    void Focus();
    void Release();

    void Update() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    static inline TextField* focused_ = nullptr;
    // The label's own colour, given back when the focus goes.
    Color unfocusedColor_{1, 1, 1, 1};
    bool tinted_ = false;
    std::string lastGood_;
    // Puts the last good value back when `text` is refused; false then.
    bool Take(std::string& text, bool letGo);
};

} // namespace engine
