#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

/// One arrow of a navigation panel: a tap opens the page before or after.
class ArrowNavBtnLogic : public engine::Component {
public:
    engine::Ref<engine::Entity> NavigationPanelObj;
    engine::Ref<engine::Entity> ParentObj;

    void LoadNextOrPreviousPage();
    /// Removes the world map's hand pointers (for map buttons bound to it).
    void SelectorClearAdviserClickHandler();
};
