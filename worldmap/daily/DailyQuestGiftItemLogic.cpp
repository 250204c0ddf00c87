/*
 * Draws one gift from three stacked pictures (glow, closed box, opened box) and switches them by
 * state. InitGiftItemCnt loads the state from the user data, while the dialog calls
 * SetCorrectState directly after a collect.
 */
#include "worldmap/daily/DailyQuestGiftItemLogic.hpp"

#include "core/save/UserDataManager.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/ui/Image.hpp"

namespace {

// Acts only on a real change, so repeated refreshes do not activate an object again; a missing
// object is ignored.
void DailyQuestGiftShow(const engine::Ref<engine::Entity>& obj, bool show) {
    if (engine::Entity* o = obj.get(); o && o->isActive() != show) o->SetActive(show);
}

} // namespace

DailyQuestGiftItemLogic& DailyQuestGiftItemLogic::Create(engine::Entity& parent, int index, engine::Vec2 pos) {
    auto& gift = engine::Entity::Create("GiftItem" + std::to_string(index), &parent);
    gift.transform().localPosition = {pos.x, pos.y, 0};
    auto& g = gift.AddComponent<DailyQuestGiftItemLogic>();
    g.itemIndex = index;
    // Created before the two boxes, so it is drawn behind them.
    auto& effect = UiFactory::Picture(gift, "GiftEffect", "gift_glow", {190, 190});
    effect.raycastTarget = false;
    g._effectPtcObj = &effect.entity();
    g._activeGiftImg = &UiFactory::Picture(gift, "GiftClosed", "gift_box", {130, 130}).entity();
    g._spentGiftImg = &UiFactory::Picture(gift, "GiftOpened", "gift_box_empty", {130, 130}).entity();
    return g;
}

void DailyQuestGiftItemLogic::InitGiftItemCnt(int curItemIndex) {
    itemIndex = curItemIndex;
    SetCorrectState(UserDataManager::GetDailyQuestGiftState(curItemIndex));
}

void DailyQuestGiftItemLogic::SetCorrectState(UIState newTaskState) {
    giftState = newTaskState;
    switch (newTaskState) {
        case UIState::Available:
            DailyQuestGiftShow(_effectPtcObj, false);
            DailyQuestGiftShow(_activeGiftImg, true);
            DailyQuestGiftShow(_spentGiftImg, false);
            break;
        case UIState::NeedView: DailyQuestGiftShow(_effectPtcObj, true); break;
        case UIState::Done:
            DailyQuestGiftShow(_effectPtcObj, false);
            DailyQuestGiftShow(_activeGiftImg, false);
            DailyQuestGiftShow(_spentGiftImg, true);
            break;
        // Recorded in giftState but changes no picture.
        case UIState::Collect: break;
    }
}
