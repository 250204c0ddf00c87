/*
 * Prepares the container object of one planet row and hands out its first planet and its other
 * object lists as plain pointers. The getters return copies, so changing a returned vector leaves
 * the container's own lists alone.
 */
#include "level/PlanetCntLogic.hpp"

using engine::GameObject;

namespace {
std::vector<GameObject*> Live(const std::vector<engine::Ref<GameObject>>& list) {
    std::vector<GameObject*> out;
    out.reserve(list.size());
    for (auto& r : list) out.push_back(r.get());
    return out;
}
} // namespace

void PlanetCntLogic::Awake() { _transform = &transform(); }

// Fetches the transform itself when Awake has not run yet. The planet list, unlike the other
// three, is not cleared here. Tag "Row" with index text "7" names the object "Row7Cnt".
void PlanetCntLogic::InitCntParam(const std::string& tag, float y, const std::string& indexText) {
    if (!_transform) _transform = &transform();
    borderCntList.clear();
    additionalObjList.clear();
    pausedObjList.clear();
    _transform->localScale = {1, 1, 1};
    _transform->localPosition = {0, y, 0};
    gameObject().SetName(tag + indexText + "Cnt");
}

GameObject* PlanetCntLogic::GetPlanetObj() const { return _planetObjList.empty() ? nullptr : _planetObjList[0].get(); }

// Entries may be null (a row without that border side), so the lists keep their slots.
std::vector<GameObject*> PlanetCntLogic::GetBorderCntList() const { return Live(borderCntList); }
std::vector<GameObject*> PlanetCntLogic::GetAdditionalObjList() const { return Live(additionalObjList); }
std::vector<GameObject*> PlanetCntLogic::GetPausedObjList() const { return Live(pausedObjList); }
