/*
 * Forwards an arrow's tap, with the arrow's entity name, to a navigation panel of the diary kind,
 * and lets map buttons cancel the map screen's advisers.
 */
#include "worldmap/map/ArrowNavBtnLogic.hpp"

#include "worldmap/map/NavigationPanelLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/data/Utils.hpp"

void ArrowNavBtnLogic::LoadNextOrPreviousPage() {
    auto* panel = NavigationPanelObj ? NavigationPanelObj->GetComponent<NavigationPanelLogic>() : nullptr;
    if (panel && panel->IsDiaryKind()) panel->LoadNextOrPreviousDiaryPage(entity().name());
}

void ArrowNavBtnLogic::SelectorClearAdviserClickHandler() {
    if (auto* screen = Utils::GetSelectorScreenObj<SelectorsScreen>().second) screen->SelectorScreenCancelAllAdviser();
}
