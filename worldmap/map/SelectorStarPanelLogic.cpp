/*
 * Works out the number on the map's star counter, which differs from the saved balance while stars
 * are flying. The same few counts serve stars coming in from level buttons and stars going out to
 * a chest, so each Init method resets them for its own direction. The Update methods then move the
 * counts star by star, and ShownCount turns them into the label's number.
 */
#include "worldmap/map/SelectorStarPanelLogic.hpp"

#include "worldmap/map/LevelBtnLogic.hpp"
#include "worldmap/map/LevelBtnStarPanelLogic.hpp"
#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"

#include "core/data/Utils.hpp"

#include "engine/JsonRead.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>

int SelectorStarPanelLogic::SavedStars() {
    const engine::Json& score = Utils::GetCurrentScoreUserData();
    if (!score.is_object() || !score.contains("starsCount")) return 0;
    const engine::Json& v = score["starsCount"];
    if (v.is_number()) return engine::json::GetInt(score, "starsCount", 0);
    if (v.is_string()) return Utils::ConvertStringToInt(v.get<std::string>());
    return 0;
}

int SelectorStarPanelLogic::GetCountStarToNeedAdd() const {
    const SelectorCntLogic* cnt = _selectorCntLogic.get();
    if (!cnt) return 0;
    int sum = 0;
    for (const auto& ref : cnt->activeSelBtnObjList) {
        const SelBtnObj* slot = ref.get();
        if (!slot || !slot->IsLevelSlot()) continue;
        const LevelBtnLogic* btn = slot->_levelBtnLogic.get();
        const LevelBtnStarPanelLogic* stars = btn ? btn->_levelBtnStarPanelLogic.get() : nullptr;
        if (stars) sum += stars->starAddEffectCount;
    }
    return sum;
}

void SelectorStarPanelLogic::InitSelStarPanelForAdded() {
    countNewStar = GetCountStarToNeedAdd();
    addStarCount = 0;
    removeStarCount = 0;
    isInitForAdded = true;
    UpdateSelStarPanel();
}

int SelectorStarPanelLogic::ShownCount() const {
    // The balance already holds every star that is still flying in: the counter shows it
    // less those, and never more than the balance.
    const int balance = SavedStars();
    const int inFlight = std::max(0, countNewStar - addStarCount);
    // removeStarCount runs downward from zero, so adding it lowers the number. With a balance of
    // 20, three new stars and one arrived, 20 - 2 = 18 is shown; after two outgoing flights of
    // weight 3 it is 20 - 6 = 14.
    return std::max(0, std::min(balance, balance - inFlight + removeStarCount));
}

void SelectorStarPanelLogic::UpdateSelStarPanel() {
    auto* obj = starsCounterObj.get();
    auto* text = obj ? obj->GetComponent<engine::Text>() : nullptr;
    if (text) text->text = std::to_string(ShownCount());
}

void SelectorStarPanelLogic::UpdateAddedStarCount() {
    ++addStarCount;
    UpdateSelStarPanel();
}

void SelectorStarPanelLogic::RegisterNewStarFlight() {
    ++countNewStar;
    UpdateSelStarPanel();
}

void SelectorStarPanelLogic::InitSelStarPanelForRemoved(int remStarCount, int weight) {
    removeStarAmount = remStarCount;
    removeStarCount = 0;
    addStarCount = 0;
    countNewStar = 0;
    removeWeight = weight;
    UpdateSelStarPanel();
}

void SelectorStarPanelLogic::UpdateRemovedStarCount() {
    // Whole division: 5 stars at weight 2 give 2, so the call takes off 2 more. A quotient below
    // 2, or a zero weight, puts the counter back on the saved balance.
    const int q = removeWeight == 0 ? 0 : removeStarAmount / removeWeight;
    if (q >= 2) removeStarCount -= removeWeight;
    else removeStarCount = 0;
    UpdateSelStarPanel();
}
