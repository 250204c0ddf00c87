/*
 * Gathers pointer, key and text input in one static State that the readers query until EndFrame.
 * Input has to be pushed before a frame's readers run, and EndFrame has to come after them. Held
 * states and the pointer position outlast EndFrame, while the event lists, typed text and
 * went-down flags do not. The list getters return references to the live storage, so a caller that
 * needs events later must copy them.
 */
#include "engine/Input.hpp"

namespace engine {
namespace {
struct State {
    std::vector<Input::PointerEvent> events;
    std::vector<Input::PointerEvent> allEvents;
    Vec2 pos;
    bool down = false;
    bool back = false;
    bool backPrev = false;
    bool backDownThisFrame = false;
    bool space = false;
    bool spaceDownThisFrame = false;
    std::string typed;
    std::vector<Input::KeyboardEvent> keyboard;
};
State& S() {
    static State s;
    return s;
}
} // namespace

void Input::PushPointer(PointerPhase phase, Vec2 screen, PointerButton button) {
    S().allEvents.push_back({phase, screen, button});
    // Only the primary button is the finger; other buttons never tap the UI.
    if (button != PointerButton::Left) return;
    S().events.push_back({phase, screen, button});
    // Position and held state follow the primary button only, so a middle-button drag leaves both
    // unchanged.
    S().pos = screen;
    if (phase == PointerPhase::Down) S().down = true;
    if (phase == PointerPhase::Up) S().down = false;
}

const std::vector<Input::PointerEvent>& Input::pointerEvents() { return S().events; }
const std::vector<Input::PointerEvent>& Input::allPointerEvents() { return S().allEvents; }
Vec2 Input::pointerPosition() { return S().pos; }
bool Input::pointerDown() { return S().down; }

void Input::SetBackKey(bool down) {
    // Only a change from up to down counts, so repeated calls with true while the key is held
    // raise no new press.
    if (down && !S().back) S().backDownThisFrame = true;
    S().back = down;
}
// A press and release within one frame leaves `back` false, yet the flag still reports the key for
// that frame.
bool Input::backKey() { return S().back || S().backDownThisFrame; }
bool Input::backKeyDown() { return S().backDownThisFrame; }

void Input::SetSpaceKey(bool down) {
    if (down && !S().space) S().spaceDownThisFrame = true;
    S().space = down;
}
bool Input::spaceKeyDown() { return S().spaceDownThisFrame; }

void Input::PushTyped(const std::string& utf8) {
    S().typed += utf8;
    S().keyboard.push_back({EditKey::Text, utf8});
}
void Input::PushEditKey(EditKey key) {
    // Text is refused here because this call carries no string; PushTyped is the way in for it.
    if (key != EditKey::Text) S().keyboard.push_back({key, {}});
}
const std::string& Input::typedText() { return S().typed; }
const std::vector<Input::KeyboardEvent>& Input::keyboardEvents() { return S().keyboard; }

void Input::EndFrame() {
    S().typed.clear();
    S().keyboard.clear();
    S().events.clear();
    S().allEvents.clear();
    S().backDownThisFrame = false;
    S().spaceDownThisFrame = false;
}

// Unlike EndFrame, this also forgets held keys and the pointer position.
void Input::Reset() { S() = State{}; }

} // namespace engine
