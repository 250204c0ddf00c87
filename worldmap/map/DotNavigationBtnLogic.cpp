/*
 * Passes a tap on a dot, with its page number, to the panel when that panel is of the diary kind.
 */
#include "worldmap/map/DotNavigationBtnLogic.hpp"

#include "worldmap/map/NavigationPanelLogic.hpp"

void DotNavigationBtnLogic::DotNavigationClickHandler() {
    auto* panel = NavigationPanelObj ? NavigationPanelObj->GetComponent<NavigationPanelLogic>() : nullptr;
    if (panel && panel->IsDiaryKind()) panel->DiaryDotNavigationClickHandler(curPageIndex);
}
