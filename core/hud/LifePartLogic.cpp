/*
 * Shows one heart slot by switching its picture and its extra label on or off. SetState stores the
 * state before it acts, since CheckExtraLife reads it; filling or emptying hides the label, so the
 * panel asks for the extra count afterwards.
 */
#include "core/hud/LifePartLogic.hpp"

#include "core/save/UserDataManager.hpp"
#include "engine/Entity.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace {
// Skips a part that is unset or already destroyed.
template <class T>
void Show(const engine::Ref<T>& part, bool shown) {
    if (auto* p = part.get()) p->entity().SetActive(shown);
}
} // namespace

void LifePartLogic::SetState(LifePartState newState) {
    _prevState = _state;
    _state = newState;
    switch (newState) {
        case LifePartState::Fill: SetFillState(); break;
        case LifePartState::Spent: CheckExtraLife(); break;
        case LifePartState::Empty: SetEmptyState(); break;
    }
}

void LifePartLogic::SetFillState() {
    Show(lifePartImg, true);
    Show(lifePartExtraLbl, false);
}

void LifePartLogic::SetEmptyState() {
    Show(lifePartImg, false);
    Show(lifePartExtraLbl, false);
}

void LifePartLogic::CheckExtraLife() {
    // Only a filled heart can carry the label.
    if (_state != LifePartState::Fill) return;
    auto* lbl = lifePartExtraLbl.get();
    if (!lbl) return;
    const int extra = UserDataManager::GetExtraLifeCount(maxActiveLife);
    if (extra > 0) {
        lbl->text = "+" + std::to_string(extra);
        lbl->entity().SetActive(true);
    } else {
        // Hides a label left from an earlier, higher count.
        lbl->entity().SetActive(false);
    }
}
