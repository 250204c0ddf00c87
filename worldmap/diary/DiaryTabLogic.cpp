/*
 * Ties a diary tab button to the diary user data and to its dialog. The object's name decides
 * which sprite sheet and tab id the button uses, and the click handler relies on the tab id found
 * that way. A click on another tab stores the tab and a page to show, and then asks the dialog to
 * open the new tab, so both values are in place before that call.
 */
#include "worldmap/diary/DiaryTabLogic.hpp"

#include "worldmap/diary/DiaryDialog.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"

void DiaryTabLogic::DiaryTabSetCorrectSprite() {
    // A name outside these three leaves the current sprite and tab id as they are.
    const std::string& name = entity().name();
    if (name == "StoryTabBtn") spriteName = "story_tabs", tabsType = "Story";
    else if (name == "ObstacleTabBtn") spriteName = "obstacle_tabs", tabsType = "Obstacle";
    else if (name == "PlanetTabBtn") spriteName = "planet_tabs", tabsType = "Planet";
}

void DiaryTabLogic::DiaryTabSetActive(bool isActive) {
    DiaryTabSetCorrectSprite();
    const std::vector<std::string> sheet =
        ResourceManager::LoadMultiTexture(DiaryDialog::kUiSpritePath + spriteName, 2);
    // Picture 1 is the active look and picture 0 the idle one; a sheet with fewer than two
    // pictures leaves the old sprite.
    if (auto* img = entity().GetComponent<engine::Image>(); img && sheet.size() >= 2)
        img->sprite = sheet[isActive ? 1 : 0];
    if (auto* btn = entity().GetComponent<engine::Button>()) btn->interactable = !isActive;
}

void DiaryTabLogic::DiaryTabUpdateCheckState(bool isActive) {
    if (auto* mark = checkObj.get(); mark && mark->isActive() != isActive) mark->SetActive(isActive);
}

void DiaryTabLogic::DiaryBtnClickHandler() {
    engine::Json& diary = Utils::GetDiaryUserData();
    if (!diary.is_object()) diary = engine::Json::object();
    if (diary.contains("activeTab") && diary["activeTab"].is_string() &&
        diary["activeTab"].get<std::string>() == tabsType)
        return;
    // The tab runs its change on the dialog it belongs to, so the level screen's copy of the
    // diary switches its own tabs and never looks for a map that is not there.
    DiaryDialog* dialog = _diaryDialog.get();
    if (!dialog) dialog = entity().GetComponentAbove<DiaryDialog>();
    diary["activeTab"] = tabsType;
    // The page is the tab's first new one, else the last page stored for the tab, else the first
    // page in the table.
    std::string page = dialog ? DiaryDialog::FirstNewPageOnTab(dialog->diaryDataTbl, tabsType) : std::string();
    if (page.empty()) {
        const engine::Json& last = diary["lastActivePageOnTabs"];
        if (last.is_object() && last.contains(tabsType) && last[tabsType].is_string())
            page = last[tabsType].get<std::string>();
    }
    if (page.empty() && dialog) {
        const auto ids = DiaryDialog::PageIds(dialog->diaryDataTbl, tabsType);
        if (!ids.empty()) page = ids.front();
    }
    diary["activePage"] = page;
    if (dialog) dialog->DiaryDialogOpenNewTab();
}
