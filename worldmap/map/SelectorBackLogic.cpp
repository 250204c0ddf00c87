/*
 * Swaps the sprite of a page background by index, using the assigned image or else the Image on
 * its own entity.
 */
#include "worldmap/map/SelectorBackLogic.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Image.hpp"

void SelectorBackLogic::SetCorrectBack(int index) {
    if (index < 0 || index >= static_cast<int>(selBacksSpr.size())) return;
    engine::Image* img = backImage.get();
    if (!img) img = entity().GetComponent<engine::Image>();
    if (img) img->sprite = selBacksSpr[static_cast<std::size_t>(index)];
}
