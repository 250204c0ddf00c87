/*
 * Switches a gift button between its active and dimmed look in one call; a missing button
 * component, label object or label component is skipped, while the outline flag is stored
 * regardless.
 */
#include "services/GiftBtnVisualLogic.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

void GiftBtnVisualLogic::GiftBtnSetActive(bool isActive) {
    if (auto* b = entity().GetComponent<engine::Button>()) b->interactable = isActive;
    const engine::Color white{1, 1, 1, 1};
    if (auto* free = FreeLblObj.get())
        if (auto* t = free->GetComponent<engine::Text>()) t->color = isActive ? white : kInactiveTextColor;
    outlineOn_ = isActive;
    if (auto* ad = AdsLblObj.get())
        if (auto* img = ad->GetComponent<engine::Image>()) img->color = isActive ? white : kInactiveImageColor;
}
