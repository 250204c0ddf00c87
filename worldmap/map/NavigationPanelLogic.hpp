#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"
#include "engine/Math.hpp"

#include <map>
#include <string>
#include <vector>

/// State and pictures of a navigation panel (left arrow, one dot per page, right arrow).
class NavigationPanelLogic : public engine::Component {
public:
    static inline const std::string kSpritePath = "UI/NavigationPanel/";
    static inline const std::string kLeftArrowName = "LeftArrowNavBtn";
    static inline const std::string kRightArrowName = "RigthArrowNavBtn";
    /// The tint of every dot but the current page's (that one is drawn untinted).
    static constexpr engine::Color kOtherPageDotColor{1, 1, 1, 0.35f};

    engine::Ref<engine::Entity> leftNavBtn;
    engine::Ref<engine::Entity> rightNavBtn;
    std::vector<engine::Ref<engine::Entity>> dotNavBtn;
    engine::Ref<engine::Entity> DiaryDialogObj;
    /// A page or tab change runs; dots and arrows do nothing meanwhile.
    bool isPageLoaded = false;
    std::map<std::string, std::string> navPanelType = {{"Selector", "nav_panel_selector"},
                                                       {"Story", "nav_panel_diary_story"},
                                                       {"Obstacle", "nav_panel_diary_obstacle"},
                                                       {"Planet", "nav_panel_diary_planet"}};
    std::string navigationObjectName;

    /// false blocks navigation (a change starts), true frees it.
    void NavigationPanelSetActive(bool isActive) { isPageLoaded = !isActive; }
    bool IsDiaryKind() const;
    void UpdateNavigationUISprite();
    void InstantUpdateDiaryNavPanel();
    void DiaryDotNavigationClickHandler(int curPageIndex);
    void LoadNextOrPreviousDiaryPage(const std::string& arrowName);
};
