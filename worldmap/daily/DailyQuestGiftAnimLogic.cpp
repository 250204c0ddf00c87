/*
 * Swaps the sprite of the linked image, if there is one.
 */
#include "worldmap/daily/DailyQuestGiftAnimLogic.hpp"

void DailyQuestGiftAnimLogic::SetCurrentGiftIcon(const std::string& sprite) {
    if (engine::Image* img = _giftIconImg.get()) img->sprite = sprite;
}
