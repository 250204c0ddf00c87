/*
 * Keeps a planet row's object references and labels in line with what the row holds. The border
 * lists are plain pointers to tiles owned by the row's containers, so GetCurrentBorderObj has to
 * run again after tiles are added or removed. The home row's labels are created once, on the first
 * request to show them, and refilled on each later one.
 */
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Entity.hpp"
#include "engine/ui/Text.hpp"
#include "leveleditor/LevelEditorLogic.hpp"

namespace {
engine::Entity& PlanetRowLabel(engine::Entity& row, const std::string& name, engine::Vec2 pos) {
    auto& o = engine::Entity::Create(name, &row);
    o.transform().localPosition = {pos.x, pos.y, 0};
    o.transform().sizeOffset = {400, 60};
    auto& t = o.AddComponent<engine::Text>();
    t.fontSize = 44;
    t.bold = true;
    return o;
}

// Accepts a null entity or one without a Text and then does nothing.
void PlanetRowText(engine::Entity* o, const std::string& text) {
    if (auto* t = o ? o->GetComponent<engine::Text>() : nullptr) t->text = text;
}
} // namespace

void LevelEditorPlanetTemplateLogic::GetCurrentBorderObj() {
    leftBordersObjList.clear();
    rightBordersObjList.clear();
    for (const char* side : {"LeftBorderCnt", "RightBorderCnt"}) {
        auto* cnt = entity().FindChild(side);
        if (!cnt) continue;
        // The first letter of the container's name picks the list. A missing container leaves its
        // list empty, since both were cleared above.
        auto& list = side[0] == 'L' ? leftBordersObjList : rightBordersObjList;
        // Destroyed tiles can still be among the children, so they are left out of the lists.
        for (auto& tile : cnt->children())
            if (!tile->isDestroyed()) list.push_back(tile.get());
    }
}

void LevelEditorPlanetTemplateLogic::ObstacleTulipSetOnPlanet(engine::Entity& obstacleObj) {
    if (planetObj) obstacleObj.transform().localPosition = Utils::GetObstaclePositionOnPlanet(*planetObj, obstacleObj);
}

void LevelEditorPlanetTemplateLogic::ActiveLevelNameObject(bool isActive) {
    if (!entity().CompareTag("HomePlanet")) return;
    // Hiding before the first show creates nothing.
    if (!isActive) {
        if (lvlNameObj) lvlNameObj->SetActive(false);
        return;
    }
    // The three labels are made together, so testing one pointer is enough to avoid duplicates.
    if (!lvlNameObj) {
        lvlNameObj = &PlanetRowLabel(entity(), "LvlNameLbl", {0, 200});
        coinCountObj = &PlanetRowLabel(entity(), "CoinCountLbl", {-250, 200});
        addedCoinCountObj = &PlanetRowLabel(entity(), "AddedCoinCountLbl", {250, 200});
    }
    lvlNameObj->SetActive(true);
    PlanetRowText(lvlNameObj,
                  " <color=#5EEF62FF>{ " + std::to_string(UserDataManager::GetCurrentLevelIndex()) + " }</color>");
    auto* logic = Utils::GetScreenController<LevelEditorLogic>(ScreenNames::kLevelEditorScreenTag);
    // Without a level editor controller the count reads 0.
    PlanetRowText(coinCountObj, std::to_string(logic ? logic->GetCurrentCoinsCount() : 0));
    PlanetRowText(addedCoinCountObj, "0");
}
