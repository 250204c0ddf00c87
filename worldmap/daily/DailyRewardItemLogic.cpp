/*
 * Builds one reward slot out of pictures and labels and repaints it from the saved reward data.
 * InitRewardItem copies type, state and count from the save into the fields, and the setters turn
 * them into visible parts. The same view serves the row items and the slot tagged kRandomSlotTag,
 * and that tag changes how some states are drawn. Child parts are looked up through references
 * that may be empty, in which case that part is left out of the repaint.
 */
#include "worldmap/daily/DailyRewardItemLogic.hpp"

#include "core/save/UserDataManager.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace {

void DailyRewardItemShow(const engine::Ref<engine::Entity>& obj, bool show) {
    if (engine::Entity* o = obj.get(); o && o->isActive() != show) o->SetActive(show);
}

} // namespace

// The tag of the chosen-item slot is not set here. A caller that wants that slot must tag the
// entity before SetRewardType or SetState runs, because both ask IsRandomSlot.
DailyRewardItemLogic& DailyRewardItemLogic::Create(engine::Entity& parent, const std::string& name, engine::Vec2 pos) {
    auto& back = UiFactory::Picture(parent, name, "panel_item", {150, 150}, pos);
    auto& item = back.entity().AddComponent<DailyRewardItemLogic>();
    auto& glow = UiFactory::Picture(back.entity(), "RewardGlow", "item_glow", {180, 180});
    glow.raycastTarget = false;
    glow.entity().SetActive(false);
    item.rewardGlowImg = &glow.entity();
    item.resourceIconImg = &UiFactory::Picture(back.entity(), "RewardIcon", "icon_coin", {100, 100}).entity();
    item.rewardCheckObj = &UiFactory::Picture(back.entity(), "RewardCheck", "icon_check", {70, 70}, {45, -45}).entity();
    item.countValueText = &UiFactory::Label(back.entity(), "RewardCount", "", 34, {120, 44}, {0, -60}).entity();
    // The roulette's slot before a spin: a question mark says a prize is still to come.
    auto& mystery = UiFactory::Label(back.entity(), "MysteryMark", "?", 96, {120, 120});
    mystery.bold = true;
    mystery.entity().SetActive(false);
    item.mysteryMarkObj = &mystery.entity();
    return item;
}

std::string DailyRewardItemLogic::IconOf(RewardType type) {
    switch (type) {
        case RewardType::Coins: return "icon_coin";
        case RewardType::Energy: return "icon_energy";
        case RewardType::Life: return "icon_life";
        case RewardType::None: break;
        // The remaining types take their picture from the name table, so a type added there also
        // needs a picture called "icon_" plus its name.
        default: return "icon_" + DailyRewardManagerEnums::RewardTypeNames.Name(type);
    }
    return {};
}

void DailyRewardItemLogic::InitRewardItem(int rewardItemIndex, RewardMode mode) {
    _rewardItemIndex = rewardItemIndex;
    _mode = mode;
    SetRewardType(UserDataManager::GetDailyRewardItemType(rewardItemIndex, mode));
    SetState(UserDataManager::GetDailyRewardItemState(rewardItemIndex, mode));
    _value = UserDataManager::GetDailyRewardItemValue(rewardItemIndex, mode);
    SetValue();
}

void DailyRewardItemLogic::SetRewardType(RewardType newRewardType) {
    _rewardType = newRewardType;
    // An empty slot shows no icon; the roulette's shows its question mark instead.
    DailyRewardItemShow(resourceIconImg, newRewardType != RewardType::None);
    DailyRewardItemShow(mysteryMarkObj, newRewardType == RewardType::None && IsRandomSlot());
    if (engine::Entity* icon = resourceIconImg.get())
        if (auto* img = icon->GetComponent<engine::Image>()) img->sprite = IconOf(newRewardType);
}

void DailyRewardItemLogic::SetValue() {
    // A single item shows no number, while a count of 3 reads "x3".
    if (engine::Entity* cnt = countValueText.get())
        if (auto* text = cnt->GetComponent<engine::Text>())
            text->text = _value == 1 ? "" : "x" + std::to_string(_value);
}

void DailyRewardItemLogic::SetActiveGlow(bool isActive) { DailyRewardItemShow(rewardGlowImg, isActive); }

void DailyRewardItemLogic::SetState(RewardState newState) {
    _state = newState;
    const bool randomSlot = IsRandomSlot();
    // The same state reads differently by slot. NeedCollect in the row counts as closed, giving a
    // check mark and a half-transparent icon; in the random slot it counts as open, giving a full
    // icon with its count and no check.
    const bool open = newState == RewardState::Available || (newState == RewardState::NeedCollect && randomSlot);
    DailyRewardItemShow(rewardCheckObj, !open && newState != RewardState::None);
    // A waiting item of the roulette row keeps its count as it was.
    if (!(newState == RewardState::NeedCollect && !randomSlot)) DailyRewardItemShow(countValueText, open);
    // Each state change puts the glow out, so a caller that wants it lit must call SetActiveGlow
    // after SetState.
    SetActiveGlow(false);
    if (engine::Entity* icon = resourceIconImg.get())
        if (auto* img = icon->GetComponent<engine::Image>())
            img->color.a = open || (newState == RewardState::Collect && randomSlot) ? 1.f : 0.5f;
}

void DailyRewardItemLogic::Blank() {
    // State None hides the check and the count, then type None hides the icon. The saved index and
    // _value keep their old contents.
    SetState(RewardState::None);
    SetRewardType(RewardType::None);
}

bool DailyRewardItemLogic::IsRandomSlot() const { return entity().CompareTag(kRandomSlotTag); }
