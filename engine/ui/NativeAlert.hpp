#pragma once

#include "engine/Component.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Button;

/// One button of an alert: its label, what it does, and the caller's code for it.
struct AlertButton {
    std::string text;
    std::function<void()> handler;
    int code = 0;
};

/// A modal panel drawn in the game's UI: a title, a message and a row of buttons over a dim
/// backdrop that keeps taps from the game. Any button closes it and then runs its handler once.
/// The buttons are objects named "AlertButton0", "AlertButton1", ... (for `click NAME`).
class NativeAlert : public Component {
public:
    /// Shows the alert and logs "alert: <title> | <message>". No buttons gives one "OK".
    static void Show(const std::string& title, const std::string& message, std::vector<AlertButton> buttons);
    static bool IsShown();
    /// Whether an open alert takes the taps meant for `b` (it lies under the alert's backdrop).
    static bool Covers(const Button& b);
    /// Closes every alert without running a handler.
    static void CloseAll();
    /// Runs first on every button press (the game plays its click sound there); filled by
    /// the app.
    static inline std::function<void()> onButtonPressed;

    /// Presses button `index` as a tap would: closes the alert, then runs the handler.
    void Choose(int index);
    const std::string& title() const { return title_; }
    int lastCode() const { return lastCode_; }

private:
    std::string title_;
    std::vector<AlertButton> buttons_;
    bool closed_ = false;
    int lastCode_ = 0;
};

} // namespace engine
