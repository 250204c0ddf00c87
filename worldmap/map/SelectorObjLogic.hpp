#pragma once

#include "core/save/WorldTables.hpp"

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <vector>

class LevelPathLogic;
class SelBtnObj;
class SelectorCntLogic;

/// One world page: its button slots along the path and the path pieces leading to them.
/// Everything but the back link and the level list comes from the page template.
class SelectorObjLogic : public engine::Component {
public:
    engine::Ref<SelectorCntLogic> _selectorCntLogic;
    WorldTables::Selectors curSelId = WorldTables::Selectors::sel_01;
    std::vector<engine::Ref<SelBtnObj>> selBtnObjList;
    /// One per slot, the piece that leads to it.
    std::vector<engine::Ref<LevelPathLogic>> levelPathList;
    std::vector<int> _levelList;

    /// Stores the container and the page's levels, then sets up every slot.
    void InitSelectorObj(SelectorCntLogic& container, const std::vector<int>& levelList);
    /// Level slots take the page's levels in path order; the chest slot takes none.
    void InstanceUpdateSelectorLevelState();
};
