#pragma once

namespace engine {
class Entity;
}
class SelectorsScreen;

/// Puts the bank, the timed-offer dialog and the buy dialogs on the screens, with the "+"
/// buttons of the HUD panels that open them, and fills the hooks through which the level, the
/// alien tiles and the core's info dialog reach them.
namespace ShopDialogsSetup {

/// The map's bank, offer dialog and buy dialogs, and its panels' "+" buttons.
void BuildForMap(engine::Entity& cam, SelectorsScreen& screen);
/// The level screen's bank and buy dialogs and its panels' "+" buttons (after its own build).
void BuildForLevel();
/// Fills the level's, the alien tiles' and the core's hooks with these dialogs.
void InstallHooks();

} // namespace ShopDialogsSetup
