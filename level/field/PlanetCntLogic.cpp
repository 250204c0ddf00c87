/*
 * Resets a row's container for a new use and hands out its object lists as raw pointers, while the
 * component keeps the Refs themselves.
 */
#include "level/field/PlanetCntLogic.hpp"

using engine::Entity;

namespace {
std::vector<Entity*> Live(const std::vector<engine::Ref<Entity>>& list) {
    std::vector<Entity*> out;
    out.reserve(list.size());
    for (auto& r : list) out.push_back(r.get());
    return out;
}
} // namespace

void PlanetCntLogic::OnCreate() { _transform = &transform(); }

void PlanetCntLogic::InitCntParam(const std::string& tag, float y, const std::string& indexText) {
    // Lets the setup run even if OnCreate has not yet cached the transform.
    if (!_transform) _transform = &transform();
    // Only the three per-row lists are emptied; _planetObjList is left alone, because GetPlanetObj
    // reads the template's planet from it.
    borderCntList.clear();
    additionalObjList.clear();
    pausedObjList.clear();
    _transform->scale = {1, 1, 1};
    _transform->localPosition = {0, y, 0};
    entity().SetName(tag + indexText + "Cnt");
}

Entity* PlanetCntLogic::GetPlanetObj() const { return _planetObjList.empty() ? nullptr : _planetObjList[0].get(); }

// Entries may be null (a row without that border side), so the lists keep their slots.
std::vector<Entity*> PlanetCntLogic::GetBorderCntList() const { return Live(borderCntList); }
std::vector<Entity*> PlanetCntLogic::GetAdditionalObjList() const { return Live(additionalObjList); }
std::vector<Entity*> PlanetCntLogic::GetPausedObjList() const { return Live(pausedObjList); }
