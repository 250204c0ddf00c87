#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

/// One dot of a navigation panel: a tap opens its page.
class DotNavigationBtnLogic : public engine::Component {
public:
    int curPageIndex = 1;
    engine::Ref<engine::Entity> NavigationPanelObj;
    engine::Ref<engine::Entity> ParentObj;

    void DotNavigationClickHandler();
};
