#pragma once

#include "engine/Component.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Entity;
class Text;
} // namespace engine

/// Shows a localization key's text on the text element of its object: fills "%s" in order,
/// turns the table's marks (backslash-n, doubled quotes) into characters and can type the
/// text out two characters at a time behind an invisible remainder.
class SetLocalizationText : public engine::Component {
public:
    /// The key shown at the first frame; empty shows nothing then.
    std::string TextId;
    /// The text last looked up, before its placeholders were filled.
    std::string TextValue;
    /// Type the text out instead of setting it at once.
    bool isTextTyping = false;
    /// A typing run is in progress; clear it to finish the run at the next step.
    bool isTextTypingActive = false;
    /// While typing, leave the untyped rest out instead of drawing it invisibly.
    bool isTextEx = false;
    float pauseBetweenDrop = 0.03f;
    float startDelay = 0.4f;

    static inline const std::string kTypingRoutine = "TypingText";
    static inline const std::string kInvisibleOpen = "<color=#00000000>";
    static inline const std::string kInvisibleClose = "</color>";

    /// Puts a localized text on `textObj` (which carries a text element) showing `key`.
    static SetLocalizationText& Attach(engine::Entity& textObj, const std::string& key);

    void Start() override;

    /// `arguments[0]` is the key; the rest fill its "%s" placeholders in order.
    void SetNewLocalizationText(const std::vector<std::string>& arguments);
    /// Shows `text` (marks converted), at once or typed. A typing run still going is stopped
    /// first, so only the newest run ends and calls the callback.
    void SetText(const std::string& text);
    /// Every backslash-n pair becomes a line break.
    static std::string ChangeNewLineSymbol(const std::string& text);
    /// Every pair of double quotes becomes one.
    static std::string ChangeQuotesSymbol(const std::string& text);
    void Cleartext();
    /// Called when a typing run ends (kept until set again).
    void SetTypingFinishCallback(std::function<void()> callback) { _callback = std::move(callback); }

    /// What the text element shows now.
    std::string shownText() const;

private:
    engine::Routine TypingRun(std::string text);
    void Show(const std::string& text);
    std::function<void()> _callback;
};
