#include "core/texts/SetLocalizationText.hpp"

#include "core/texts/LocalizationManager.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Text.hpp"

namespace {

// Byte length of the first `count` characters of a UTF-8 text (whole text when shorter), so a
// typing step never cuts a Cyrillic or accented letter in half.
std::size_t Utf8Prefix(const std::string& s, std::size_t count) {
    std::size_t i = 0;
    while (i < s.size() && count > 0) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        i = std::min(s.size(), i + len);
        --count;
    }
    return i;
}

std::size_t Utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t at = text.find(from, pos);
        if (at == std::string::npos) break;
        out.append(text, pos, at - pos);
        out += to;
        pos = at + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

} // namespace

SetLocalizationText& SetLocalizationText::Attach(engine::Entity& textObj, const std::string& key) {
    auto& loc = textObj.AddComponent<SetLocalizationText>();
    loc.TextId = key;
    // Shown at once too, so a layout built while hidden reads right before its first frame. A
    // label whose key its owner sets later stays blank until then, not the missing-text marker.
    if (key.empty()) loc.Show({});
    else loc.Show(ChangeQuotesSymbol(ChangeNewLineSymbol(LocalizationManager::GetLocalizedValue(key))));
    return loc;
}

void SetLocalizationText::Start() {
    if (TextId.empty()) return;
    TextValue = LocalizationManager::GetLocalizedValue(TextId);
    SetText(TextValue);
}

void SetLocalizationText::SetNewLocalizationText(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return;
    TextValue = LocalizationManager::GetLocalizedValue(arguments[0]);
    SetText(LocalizationManager::FillPlaceholders(TextValue, {arguments.begin() + 1, arguments.end()}));
}

void SetLocalizationText::SetText(const std::string& text) {
    const std::string t = ChangeQuotesSymbol(ChangeNewLineSymbol(text));
    // Two runs side by side would fight over the element and both call the callback.
    StopRoutine(kTypingRoutine);
    if (!isTextTyping) {
        isTextTypingActive = false;
        Show(t);
        return;
    }
    isTextTypingActive = true;
    if (!entity().isActiveInTree()) {
        // A routine cannot run on a hidden object; the text is simply there when it shows.
        Show(t);
        isTextTypingActive = false;
        if (_callback) _callback();
        return;
    }
    StartRoutine(kTypingRoutine, TypingRun(t));
}

std::string SetLocalizationText::ChangeNewLineSymbol(const std::string& text) { return ReplaceAll(text, "\\n", "\n"); }

std::string SetLocalizationText::ChangeQuotesSymbol(const std::string& text) { return ReplaceAll(text, "\"\"", "\""); }

void SetLocalizationText::Cleartext() { Show(std::string()); }

std::string SetLocalizationText::shownText() const {
    auto* t = entity().GetComponent<engine::Text>();
    return t ? t->text : std::string();
}

void SetLocalizationText::Show(const std::string& text) {
    if (auto* t = entity().GetComponent<engine::Text>()) t->text = text;
}

engine::Routine SetLocalizationText::TypingRun(std::string text) {
    co_await engine::WaitSeconds(startDelay);
    const std::size_t length = Utf8Length(text);
    for (std::size_t c = 0; c < length && isTextTypingActive; c += 2) {
        co_await engine::WaitSeconds(pauseBetweenDrop);
        if (!isTextTypingActive) break;
        const std::size_t cut = Utf8Prefix(text, c + 1);
        std::string shown = text.substr(0, cut);
        // The rest drawn transparent keeps the finished text's line breaks from the start.
        if (!isTextEx) shown += kInvisibleOpen + text.substr(cut) + kInvisibleClose;
        Show(shown);
    }
    Show(text);
    isTextTypingActive = false;
    if (_callback) _callback();
}
