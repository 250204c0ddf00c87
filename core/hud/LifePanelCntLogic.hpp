#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class Entity;
}
class LifePanelLogic;

/// Holds the short and the full lives panel and shows the one the device uses.
class LifePanelCntLogic : public engine::Component {
public:
    engine::Ref<LifePanelLogic> ShortLifePanelLogic;
    engine::Ref<LifePanelLogic> FullLifePanelLogic;
    engine::Ref<LifePanelLogic> ActiveLifePanelLogic;
    bool fullLifePanelActive = false;
    /// The full panel's two places.
    engine::Ref<engine::Entity> posTemplateTransform;
    engine::Ref<engine::Entity> basePosTemplateTransform;

    /// Builds both layouts (3 and 5 hearts) under `parent`.
    static LifePanelCntLogic& Create(engine::Entity& parent, engine::Entity* effectLayer = nullptr);

    /// Shows the panel `Utils::IsFullLifePanelActivate` picks and makes it the active one.
    void InitLifePanelCntLogic();
    /// The active panel, after InitLifePanelCntLogic.
    LifePanelLogic* GetLifePanelLogic();
    /// Full panel only: to the template place (true) or the base place (false).
    void CorrectPanelPos(bool isActive);
};
