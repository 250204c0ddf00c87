/*
 * Keeps a navigation panel in step with the diary's page list and the "activePage" entry of the
 * diary user data, which is the only record of the current page here. A dot click or an arrow
 * works out the new page, writes it there, has the dialog open it and then redraws the panel from
 * that same entry. Both handlers do nothing while isPageLoaded is set or when there is no dialog.
 */
#include "worldmap/map/NavigationPanelLogic.hpp"

#include "worldmap/diary/DiaryDialog.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"

namespace {

void SetPicture(engine::Entity* obj, const std::vector<std::string>& sheet, std::size_t index) {
    if (!obj || index >= sheet.size()) return;
    if (auto* img = obj->GetComponent<engine::Image>()) img->sprite = sheet[index];
}

void SetClickable(engine::Entity* obj, bool clickable) {
    if (!obj) return;
    if (auto* b = obj->GetComponent<engine::Button>()) b->interactable = clickable;
}

// The dot of the page on show is drawn whole, the others faded, so the row says where the
// reader is.
void MarkDot(engine::Entity* obj, bool current) {
    if (!obj) return;
    if (auto* img = obj->GetComponent<engine::Image>())
        img->color = current ? engine::Color{1, 1, 1, 1} : NavigationPanelLogic::kOtherPageDotColor;
}

// Missing or wrongly typed data gives an empty string, so callers can compare the result with page
// ids without checking the data themselves.
std::string ActivePage() {
    const engine::Json& d = Utils::GetDiaryUserData();
    return d.is_object() && d.contains("activePage") && d["activePage"].is_string() ? d["activePage"].get<std::string>()
                                                                                    : std::string();
}

} // namespace

bool NavigationPanelLogic::IsDiaryKind() const {
    return navigationObjectName == "Story" || navigationObjectName == "Obstacle" || navigationObjectName == "Planet";
}

void NavigationPanelLogic::UpdateNavigationUISprite() {
    auto it = navPanelType.find(navigationObjectName);
    if (it == navPanelType.end()) return;
    // The sheet holds three pictures in a fixed order: 0 for the left arrow, 1 shared by the dots,
    // 2 for the right arrow. If fewer come back, SetPicture leaves the objects concerned as they
    // were.
    const std::vector<std::string> sheet = ResourceManager::LoadMultiTexture(kSpritePath + it->second, 3);
    SetPicture(leftNavBtn.get(), sheet, 0);
    SetPicture(rightNavBtn.get(), sheet, 2);
    for (const auto& dot : dotNavBtn) SetPicture(dot.get(), sheet, 1);
}

void NavigationPanelLogic::InstantUpdateDiaryNavPanel() {
    auto* dialog = DiaryDialogObj ? DiaryDialogObj->GetComponent<DiaryDialog>() : nullptr;
    const std::vector<std::string> pages =
        dialog ? DiaryDialog::PageIds(dialog->diaryDataTbl, navigationObjectName) : std::vector<std::string>{};
    const std::string active = ActivePage();
    // Stays 0 when the active page is not in the list, so the panel then behaves as if the first
    // page were shown. With four pages and the third active it becomes 2: both arrows work, and
    // dot 2 is drawn whole but cannot be clicked.
    std::size_t position = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] == active) position = i;
        if (i < dotNavBtn.size()) {
            SetClickable(dotNavBtn[i].get(), pages[i] != active);
            MarkDot(dotNavBtn[i].get(), pages[i] == active);
        }
    }
    SetClickable(leftNavBtn.get(), position != 0);
    SetClickable(rightNavBtn.get(), position + 1 != pages.size());
    for (const auto& dot : dotNavBtn)
        if (auto* d = dot.get()) d->transform().scale = {0.7f, 0.7f, 0.7f};
}

void NavigationPanelLogic::DiaryDotNavigationClickHandler(int curPageIndex) {
    if (isPageLoaded) return;
    auto* dialog = DiaryDialogObj ? DiaryDialogObj->GetComponent<DiaryDialog>() : nullptr;
    if (!dialog) return;
    const std::vector<std::string> pages = DiaryDialog::PageIds(dialog->diaryDataTbl, navigationObjectName);
    // Dots count from 1 and the list from 0: with four pages, 3 opens pages[2], while 0 and 5 are
    // dropped.
    if (curPageIndex < 1 || static_cast<std::size_t>(curPageIndex) > pages.size()) return;
    Utils::GetDiaryUserData()["activePage"] = pages[static_cast<std::size_t>(curPageIndex - 1)];
    dialog->OpenNewPage();
    InstantUpdateDiaryNavPanel();
}

void NavigationPanelLogic::LoadNextOrPreviousDiaryPage(const std::string& arrowName) {
    if (isPageLoaded) return;
    auto* dialog = DiaryDialogObj ? DiaryDialogObj->GetComponent<DiaryDialog>() : nullptr;
    if (!dialog) return;
    const std::vector<std::string> pages = DiaryDialog::PageIds(dialog->diaryDataTbl, navigationObjectName);
    const std::string active = ActivePage();
    int p = 0;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == active) p = static_cast<int>(i);
    // An arrow name that matches neither constant leaves next equal to p, so no page is opened and
    // the panel is just refreshed. The same happens with a step past either end.
    int next = p;
    if (arrowName == kLeftArrowName) next = p - 1;
    else if (arrowName == kRightArrowName) next = p + 1;
    if (next != p && next >= 0 && static_cast<std::size_t>(next) < pages.size()) {
        Utils::GetDiaryUserData()["activePage"] = pages[static_cast<std::size_t>(next)];
        dialog->OpenNewPage();
    }
    InstantUpdateDiaryNavPanel();
}
