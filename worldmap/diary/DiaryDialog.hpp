#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <string>
#include <vector>

class CommonDialog;

/// The diary: tabs of illustrated pages read from "JsonData/diary", a lock cover on locked
/// pages, a page number and a navigation panel of arrows and dots. It lives in the map scene
/// (and, as its own copy, on the level screen) and is shown and hidden by fading.
class DiaryDialog : public engine::Component {
public:
    static inline const std::string kTemplate = "DiaryDialogPref";
    static inline const std::string kPageImgTemplate = "DiaryPageImg";
    static inline const std::string kPageLabelTemplate = "DiaryPageLabel";
    static inline const std::string kPageSpritePath = "UI/Dialogs/DiaryDialog/DiaryPages/";
    static inline const std::string kUiSpritePath = "UI/Dialogs/DiaryDialog/DiaryUI/";
    static inline const std::string kChangeTabRoutine = "CoroutineChangeDiaryTab";
    static inline const std::string kChangePageRoutine = "CoroutineChangeDiaryPage";
    static inline const std::string kStoryTab = "Story";
    static inline const std::string kTableName = "JsonData/diary";
    static inline const std::vector<std::string> kTabIds = {"Story", "Obstacle", "Planet"};

    engine::Ref<engine::Entity> NavigationPanelObj;
    std::string DiaryPageImg = kPageImgTemplate;
    std::string DiaryPageLabel = kPageLabelTemplate;
    engine::Ref<engine::Entity> ContainsCnt;
    engine::Ref<engine::Entity> LockPageObj;
    engine::Ref<engine::Entity> PageNumberObj;
    engine::Json diaryDataTbl = engine::Json::array();
    std::vector<engine::Ref<engine::Entity>> tabsObj;
    engine::Ref<CommonDialog> _commonDialog;

    /// The story pages a player has earned from the start, in the order they unlock.
    static inline const std::vector<std::string> kEarnedStoryPages = {"Page01", "Page02", "Page03"};

    /// Unlocks the earned pages that are not yet open; each counts as new until it is shown.
    static void UnlockEarnedPages();

    /// Registers the dialog's templates (dialog, page elements, navigation buttons).
    static void RegisterTemplates();

    /// The start steps: content, the first story page, panel, page, tabs, marks, then the
    /// two story pages that count as new.
    void Start() override;

    void OpenDiaryDialog();
    void CloseDiaryDialog();
    void InitDiaryDialog() {}
    void DiaryDialogOpenNewTab();
    void OpenNewPage();

    void ShowNewPage();
    void UpdatePageNumber();
    void CreateDiaryPageElement();
    void UpdateDiaryTabsState();
    void UpdateTabsCheckObj();
    void CreateNavigationPanel();
    void DestroyPageElements();
    bool startDone() const { return _startDone; }

    /// The page ids of a tab of the content table, in order (none for an unknown tab).
    static std::vector<std::string> PageIds(const engine::Json& table, const std::string& tabId);
    /// The first unseen page of a tab ("" when none): an entry of "checkNewPages" that is the
    /// tab's id followed by exactly one of its page ids.
    static std::string FirstNewPageOnTab(const engine::Json& table, const std::string& tabId);
    /// Only the entries that name a "image" or "label" element with a usable rect survive;
    /// every other record is skipped with a log line.
    static bool IsElementUsable(const engine::Json& element);
    /// Says once, naming "JsonData/diary" and the key, every part of the table the diary
    /// cannot show (it is skipped when the page is laid out); the count of lines written.
    static int SayTableFaults(const engine::Json& table);

private:
    engine::Routine CoroutineChangeDiaryTab();
    engine::Routine CoroutineChangeDiaryPage();
    /// Blocks navigation and fades the page area out; ends one physics step after the fade.
    engine::Routine CoroutineFadePageOut();
    /// Waits for the page area's fade-in, then one physics step, and frees navigation.
    engine::Routine CoroutineWaitPageIn();
    void SetNavigationBlocked(bool blocked);
    CommonDialog* PageFade() const;
    bool _startDone = false;
};
