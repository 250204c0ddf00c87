/*
 * Forwards a dot tap with its page index to the navigation panel, if that panel is a diary.
 */
#include "worldmap/DotNavigationBtnLogic.hpp"

#include "worldmap/NavigationPanelLogic.hpp"

void DotNavigationBtnLogic::DotNavigationClickHandler() {
    auto* panel = NavigationPanelObj ? NavigationPanelObj->GetComponent<NavigationPanelLogic>() : nullptr;
    if (panel && panel->IsDiaryKind()) panel->DiaryDotNavigationClickHandler(curPageIndex);
}
