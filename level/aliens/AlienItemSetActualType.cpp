/*
 * Maps an alien number and a picture index to a sprite name, and puts the loaded sprite on the
 * image of the entity that carries the component. UpdateAlienItemType asks Sprite for the name,
 * and Sprite guards the table lookup, so indices outside the table end in a warning and the old
 * picture stays.
 */
#include "level/aliens/AlienItemSetActualType.hpp"

#include "core/data/ResourceManager.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Image.hpp"

const std::array<std::array<std::string, 5>, 5>& AlienItemSetActualType::alienItemSprite() {
    // The pink alien is announced as coming with an update: it borrows the green alien's
    // pictures behind its own silhouette.
    static const std::array<std::array<std::string, 5>, 5> table = {{
        {"alien_red_tile_silhouette", "alien_red_tile_open", "alien_red_tile_up", "alien_red_tile_fill",
         "alien_skill_warrior"},
        {"alien_turquoise_tile_silhouette", "alien_turquoise_tile_open", "alien_turquoise_tile_up",
         "alien_turquoise_tile_fill", "alien_skill_magnitto"},
        {"alien_green_tile_silhouette", "alien_green_tile_open", "alien_green_tile_up", "alien_green_tile_fill",
         "alien_skill_alchemist"},
        {"alien_white_tile_silhouette", "alien_white_tile_open", "alien_white_tile_up", "alien_white_tile_fill",
         "alien_skill_slowmobius"},
        {"alien_pink_tile_silhouette", "alien_green_tile_open", "alien_green_tile_up", "alien_green_tile_fill",
         "alien_skill_alchemist"},
    }};
    return table;
}

std::string AlienItemSetActualType::Sprite(int alienIndex, int stateIndex) {
    // Alien numbers start at 1 while rows start at 0, so alien 2 with picture 3 reads row 1,
    // column 3: "alien_turquoise_tile_fill". The check runs on the signed values, before the casts
    // below could turn a -1 into a huge index.
    if (alienIndex < 1 || alienIndex > 5 || stateIndex < 0 || stateIndex > 4) return {};
    return alienItemSprite()[static_cast<std::size_t>(alienIndex - 1)][static_cast<std::size_t>(stateIndex)];
}

void AlienItemSetActualType::UpdateAlienItemType(int alienIndex, int stateIndex) {
    const std::string name = Sprite(alienIndex, stateIndex);
    if (name.empty()) {
        engine::Log::Warning("AlienItemSetActualType: no picture " + std::to_string(stateIndex) + " for alien " +
                             std::to_string(alienIndex) + " on '" + entity().name() + "'");
        return;
    }
    if (auto* img = entity().GetComponent<engine::Image>()) img->sprite = ResourceManager::LoadTexture(kPath + name);
}
