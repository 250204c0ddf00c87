/*
 * Applies the active or dimmed look of a price button to its parts and writes its price.
 * PriceBtnSetActive stores the flag that the header's look and outline getters read, then
 * recolours whichever parts exist through two helpers that tolerate null.
 */
#include "services/PriceBtnLogic.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ShineEffect.hpp"
#include "engine/ui/Text.hpp"

#include <string>

namespace {

// An unset reference or an object without a text component is skipped, so callers can pass
// optional parts unchecked.
void SetTextLook(engine::Entity* obj, const engine::Color& color) {
    if (!obj) return;
    if (auto* t = obj->GetComponent<engine::Text>()) t->color = color;
}

void SetImageLook(engine::Entity* obj, const engine::Color& color) {
    if (!obj) return;
    if (auto* img = obj->GetComponent<engine::Image>()) img->color = color;
}

} // namespace

void PriceBtnLogic::PriceBtnSetActive(bool isActive) {
    isActive_ = isActive;
    if (auto* b = entity().GetComponent<engine::Button>()) b->interactable = isActive;
    SetTextLook(PriceLblObj.get(), isActive ? kActiveColor : kInactiveTextColor);
    SetImageLook(PriceIconObj.get(), isActive ? kActiveColor : kInactiveImageColor);
    SetImageLook(AdsLblObj.get(), isActive ? kActiveColor : kInactiveImageColor);
    if (auto* free = FreeLblObj.get()) {
        // The free label is a text on some buttons and a picture on others.
        if (free->GetComponent<engine::Text>()) SetTextLook(free, isActive ? kActiveColor : kInactiveTextColor);
        else SetImageLook(free, isActive ? kActiveColor : kInactiveImageColor);
    }
    if (auto* shine = entity().GetComponent<engine::ShineEffect>()) {
        if (isActive) shine->Play();
        else shine->Stop();
    }
}

// Changes the text alone; its colour stays as PriceBtnSetActive last set it.
void PriceBtnLogic::SetCorrectPrice(int price) {
    if (auto* obj = PriceLblObj.get())
        if (auto* t = obj->GetComponent<engine::Text>()) t->text = std::to_string(price);
}
