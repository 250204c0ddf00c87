/*
 * Lets a label edit a string owned elsewhere. The static focused_ names the field that gets the
 * keys; Update applies the keyboard events to the target text, and Take then keeps the result or
 * puts lastGood_ back. Focus records the value to return to, so it has to run before typing
 * starts.
 */
#include "engine/ui/TextField.hpp"

#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

TextField& TextField::AddTo(Text& label) {
    label.raycastTarget = true;
    Entity& obj = label.entity();
    auto& field = obj.AddComponent<TextField>();
    auto* button = obj.GetComponent<Button>();
    if (!button) button = &obj.AddComponent<Button>();
    // The listener holds a Ref, so a tap after the field is gone does nothing.
    Ref<TextField> self(&field);
    button->AddListener([self] {
        if (TextField* f = self.get()) f->isFocused() ? f->Release() : f->Focus();
    });
    return field;
}

void TextField::Focus() {
    // The old field lets go while focused_ still names it, as Release returns at once otherwise.
    if (focused_ && focused_ != this) focused_->Release();
    focused_ = this;
    if (std::string* text = target ? target() : nullptr) lastGood_ = *text;
}

void TextField::Release() {
    if (focused_ != this) return;
    // Cleared before the check, so onRefuse finds the field unfocused and may focus it again.
    focused_ = nullptr;
    if (std::string* text = target ? target() : nullptr) Take(*text, true);
}

bool TextField::Take(std::string& text, bool letGo) {
    if (!check) return true;
    const auto why = check(text);
    if (!why) {
        lastGood_ = text;
        return true;
    }
    // With "1" as the last good value, Backspace leaves an empty text standing even if refused;
    // letting go then brings "1" back.
    if (text.empty() && !letGo) return true;
    text = lastGood_;
    if (onRefuse) onRefuse(*why);
    return false;
}

void TextField::Update() {
    // The focused field shows in yellow, so the author sees where the keys go.
    if (auto* label = entity().GetComponent<Text>()) {
        // Runs before the focus check below, so a field that lost the focus still gets its colour
        // back.
        if (isFocused() && !tinted_) {
            unfocusedColor_ = label->color;
            label->color = Color{1.f, 0.85f, 0.2f, 1.f};
            tinted_ = true;
        } else if (!isFocused() && tinted_) {
            label->color = unfocusedColor_;
            tinted_ = false;
        }
    }
    if (!isFocused()) return;
    std::string* text = target ? target() : nullptr;
    if (!text) return;
    bool changed = false;
    for (const Input::KeyboardEvent& e : Input::keyboardEvents()) {
        if (e.key == Input::EditKey::Return) {
            Release();
            break;
        }
        if (e.key == Input::EditKey::Text) {
            for (char c : e.text) {
                // The cast keeps UTF-8 bytes from 0x80 up, which are negative where char is
                // signed. The accepts filter sees single bytes.
                const bool printable = static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
                if (!printable || (accepts && !accepts(c))) continue;
                text->push_back(c);
                changed = true;
            }
            continue;
        }
        // Takes away a whole UTF-8 character: its continuation bytes and its lead byte.
        while (!text->empty() && (static_cast<unsigned char>(text->back()) & 0xC0) == 0x80) text->pop_back();
        // For "é" (C3 A9) the loop has dropped A9 and this drops C3.
        if (!text->empty()) text->pop_back();
        changed = true;
    }
    // Checked before onChange, which thus sees the text that stays.
    if (changed) Take(*text, false);
    if (changed && onChange) onChange();
}

void TextField::OnDeactivate() { Release(); }

// What it edits may be gone already; nothing is checked on the way out.
void TextField::OnDestroy() {
    if (focused_ == this) focused_ = nullptr;
}

} // namespace engine
