/*
 * Builds the diary dialog and shows one page at a time, chosen by the active tab and page in the
 * user data and filled from the diary table. Start loads and checks the table, repairs the saved
 * choice and builds the first view. The change routines read the saved choice again, so it must be
 * updated before DiaryDialogOpenNewTab or OpenNewPage is called. A change fades the page out,
 * replaces its elements and fades it back in, with the navigation blocked meanwhile.
 * RegisterTemplates must have run before pages can spawn their images and labels.
 */
#include "worldmap/diary/DiaryDialog.hpp"

#include "worldmap/map/ArrowNavBtnLogic.hpp"
#include "worldmap/map/CreateNavigationPanel.hpp"
#include "worldmap/diary/DiaryPageTabsLogic.hpp"
#include "worldmap/diary/DiaryTabLogic.hpp"
#include "worldmap/map/DotNavigationBtnLogic.hpp"
#include "worldmap/map/NavigationPanelLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/JsonRead.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <cmath>

namespace {

constexpr engine::Vec2 kPanelSize{980, 1500};
constexpr engine::Vec2 kPageSize{880, 1040};
/// Element rects beyond this are a broken content file, not a layout.
constexpr double kMaxRect = 4000.0;

// A missing key, a value that is no string and a node that is no object all give an empty string,
// so callers treat them like an empty entry.
std::string Text(const engine::Json& node, const char* key) {
    if (!node.is_object()) return {};
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Writes out only on success, so a caller's default survives a bad value. Both bounds are
// included: with 0 to 4000, a width of 0 or 4000 passes and 4000.5 fails.
bool Number(const engine::Json& rect, const char* key, double lo, double hi, float& out) {
    if (!rect.is_object()) return false;
    auto it = rect.find(key);
    if (it == rect.end() || !it->is_number()) return false;
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) return false;
    out = static_cast<float>(v);
    return true;
}

// The first tab with the id wins. The pointer leads into the table itself and holds only as long
// as the table is not changed or replaced.
const engine::Json* FindTab(const engine::Json& table, const std::string& tabId) {
    if (!table.is_array()) return nullptr;
    for (const auto& tab : table)
        if (Text(tab, "id") == tabId) return &tab;
    return nullptr;
}

// Read afresh on each call, so a value just written to the user data is seen at once.
std::string ActiveTab() { return Text(Utils::GetDiaryUserData(), "activeTab"); }
std::string ActivePage() { return Text(Utils::GetDiaryUserData(), "activePage"); }

engine::Entity& NavButton(engine::Entity* parent, const std::string& name, bool isDot) {
    auto& o = engine::Entity::Create(name, parent);
    o.transform().sizeOffset = isDot ? engine::Vec2{60, 60} : engine::Vec2{110, 110};
    o.AddComponent<engine::Image>();
    auto& btn = o.AddComponent<engine::Button>();
    UiFactory::AddClickSound(btn);
    if (isDot) {
        auto& dot = o.AddComponent<DotNavigationBtnLogic>();
        btn.AddListener([ref = engine::Ref<DotNavigationBtnLogic>(&dot)] {
            if (auto* d = ref.get()) d->DotNavigationClickHandler();
        });
    } else {
        // Both arrows share this handler; apart from the entity's name, nothing set here tells
        // left from right.
        auto& arrow = o.AddComponent<ArrowNavBtnLogic>();
        btn.AddListener([ref = engine::Ref<ArrowNavBtnLogic>(&arrow)] {
            if (auto* a = ref.get()) a->LoadNextOrPreviousPage();
        });
    }
    return o;
}

engine::Entity& BuildDiary(engine::Entity* parent) {
    auto& root = engine::Entity::Create(DiaryDialog::kTemplate, parent);
    root.transform().anchorMin = {0, 0};
    root.transform().anchorMax = {1, 1};
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    // This CommonDialog fades the whole diary. The page area below gets one of its own, so a page
    // change can fade the page while the panel stays visible.
    auto& fade = root.AddComponent<CommonDialog>();
    auto& diary = root.AddComponent<DiaryDialog>();
    diary._commonDialog = &fade;
    UiFactory::Backdrop(root, "DiaryBackdrop");
    auto& panel = engine::Entity::Create("DiaryPanel", &root);
    panel.transform().sizeOffset = kPanelSize;
    UiFactory::Picture(panel, "DiaryPanelBack", "panel_dialog", kPanelSize).raycastTarget = true;
    auto& title = UiFactory::Label(panel, "DiaryTitleLbl", "", 64, {700, 90}, {0, 680});
    title.bold = true;
    SetLocalizationText::Attach(title.entity(), "diaryTitleLbl");

    auto& tabs = engine::Entity::Create("DiaryPageTabs", &panel);
    tabs.transform().localPosition = {0, 560, 0};
    tabs.AddComponent<DiaryPageTabsLogic>();
    // The order here must match the order of the tabs in the diary table, because
    // UpdateDiaryTabsState finds the button to highlight by its index.
    const char* tabNames[] = {"StoryTabBtn", "ObstacleTabBtn", "PlanetTabBtn"};
    for (int i = 0; i < 3; ++i) {
        auto& tab = engine::Entity::Create(tabNames[i], &tabs);
        // Centres the three tabs on the middle one: i = 0, 1, 2 gives x = -300, 0, 300.
        tab.transform().localPosition = {static_cast<float>(i - 1) * 300.f, 0, 0};
        tab.transform().sizeOffset = {280, 110};
        tab.AddComponent<engine::Image>();
        auto& logic = tab.AddComponent<DiaryTabLogic>();
        logic._diaryDialog = &diary;
        auto& mark = UiFactory::Picture(tab, "TabCheckObj", "dot_new", {44, 44}, {120, 45});
        mark.raycastTarget = false;
        mark.entity().SetActive(false);
        logic.checkObj = &mark.entity();
        logic.DiaryTabSetCorrectSprite();
        auto& btn = tab.AddComponent<engine::Button>();
        UiFactory::AddClickSound(btn);
        btn.AddListener([ref = engine::Ref<DiaryTabLogic>(&logic)] {
            if (auto* l = ref.get()) l->DiaryBtnClickHandler();
        });
        diary.tabsObj.emplace_back(&tab);
    }

    auto& page = engine::Entity::Create("ContainsCnt", &panel);
    page.transform().localPosition = {0, -20, 0};
    page.transform().sizeOffset = kPageSize;
    page.AddComponent<engine::FadeGroup>().blocksTaps = false;
    auto& pageFade = page.AddComponent<CommonDialog>();
    // The page area starts out visible, so its fade has to count as open. Otherwise the first page
    // change would have no open page to hide and would skip its fade-out.
    pageFade.MarkOpen();
    diary.ContainsCnt = &page;

    // The cover has the place and size of the page area and is shown instead of the elements when
    // a page is locked. It belongs to the panel, not to the page area, so clearing a page leaves
    // it alone.
    auto& cover = engine::Entity::Create("LockPageObj", &panel);
    cover.transform().localPosition = {0, -20, 0};
    cover.transform().sizeOffset = kPageSize;
    UiFactory::Picture(cover, "LockPageCover", "panel_cover", kPageSize, {}, {0.55f, 0.58f, 0.66f, 1}).raycastTarget =
        false;
    UiFactory::Picture(cover, "LockPageIcon", "lock", {220, 270}).raycastTarget = false;
    cover.SetActive(false);
    diary.LockPageObj = &cover;

    auto& number = UiFactory::Label(panel, "PageNumberLbl", "1", 44, {160, 60}, {0, -570});
    number.raycastTarget = false;
    diary.PageNumberObj = &number.entity();

    auto& nav = engine::Entity::Create("NavigationPanel", &panel);
    nav.transform().localPosition = {0, -650, 0};
    nav.AddComponent<CreateNavigationPanel>();
    nav.AddComponent<NavigationPanelLogic>();
    diary.NavigationPanelObj = &nav;

    UiFactory::MakeButton(panel, "DiaryCloseBtn", "btn_close", "", {110, 110}, {430, 690},
                          [ref = engine::Ref<DiaryDialog>(&diary)] {
                              if (auto* d = ref.get()) d->CloseDiaryDialog();
                          });
    root.SetActive(false);
    return root;
}

engine::Entity& BuildPageImage(engine::Entity* parent) {
    auto& o = engine::Entity::Create(DiaryDialog::kPageImgTemplate, parent);
    o.AddComponent<engine::Image>().raycastTarget = false;
    return o;
}

engine::Entity& BuildPageLabel(engine::Entity* parent) {
    auto& o = engine::Entity::Create(DiaryDialog::kPageLabelTemplate, parent);
    auto& t = o.AddComponent<engine::Text>();
    t.fontSize = 40;
    t.color = {0.95f, 0.95f, 1.f, 1.f};
    t.raycastTarget = false;
    // Attached with an empty text id; CreateDiaryPageElement sets the real one after spawning.
    SetLocalizationText::Attach(o, "");
    return o;
}

} // namespace

void DiaryDialog::RegisterTemplates() {
    auto reg = [](const std::string& name, engine::Templates::Builder b) {
        // Makes repeated calls harmless: a name already registered keeps its first builder.
        if (!engine::Templates::Has(name)) engine::Templates::Register(name, std::move(b));
    };
    reg(kTemplate, BuildDiary);
    reg(kPageImgTemplate, BuildPageImage);
    reg(kPageLabelTemplate, BuildPageLabel);
    reg(CreateNavigationPanel::kLeftArrowTemplate, [](engine::Entity* p) -> engine::Entity& {
        return NavButton(p, CreateNavigationPanel::kLeftArrowTemplate, false);
    });
    reg(CreateNavigationPanel::kRightArrowTemplate, [](engine::Entity* p) -> engine::Entity& {
        return NavButton(p, CreateNavigationPanel::kRightArrowTemplate, false);
    });
    reg(CreateNavigationPanel::kDotTemplate,
        [](engine::Entity* p) -> engine::Entity& { return NavButton(p, CreateNavigationPanel::kDotTemplate, true); });
}

// ---- content helpers -------------------------------------------------------------------------------

std::vector<std::string> DiaryDialog::PageIds(const engine::Json& table, const std::string& tabId) {
    std::vector<std::string> ids;
    const engine::Json* tab = FindTab(table, tabId);
    if (!tab || !tab->contains("contains") || !(*tab)["contains"].is_array()) return ids;
    // A page without an id still adds an empty string, so positions in the result equal positions
    // in the table. UpdatePageNumber relies on that.
    for (const auto& page : (*tab)["contains"]) ids.push_back(Text(page, "id"));
    return ids;
}

// The list of new pages holds tab id and page id joined without a separator: tab "a" with page
// "p2" matches the entry "ap2". The order of that list, not of the table, decides which page is
// first. An empty result means the tab has nothing new.
std::string DiaryDialog::FirstNewPageOnTab(const engine::Json& table, const std::string& tabId) {
    const std::vector<std::string> ids = PageIds(table, tabId);
    const engine::Json& check = Utils::GetCheckNewPagesOnTabsData();
    if (!check.is_array()) return {};
    for (const auto& entry : check) {
        if (!entry.is_string()) continue;
        const std::string& name = entry.get_ref<const std::string&>();
        // Without the check for an empty id, a page lacking one would match an entry made of the
        // tab id alone.
        for (const auto& id : ids)
            if (!id.empty() && name == tabId + id) return id;
    }
    return {};
}

// Tells whether CreateDiaryPageElement can place the element. The ranges must stay equal to those
// used there and in SayTableFaults, or elements would be skipped without a word or placed with
// default numbers. The sprite or text id is not part of the test.
bool DiaryDialog::IsElementUsable(const engine::Json& element) {
    const std::string type = Text(element, "type");
    if (type != "image" && type != "label") return false;
    // A missing rect becomes a null value, which Number rejects. The reference keeps the temporary
    // alive to the end of the method.
    const engine::Json& rect = element.is_object() && element.contains("rect") ? element["rect"] : engine::Json();
    float v = 0.f;
    return Number(rect, "x", -kMaxRect, kMaxRect, v) && Number(rect, "y", -kMaxRect, kMaxRect, v) &&
           Number(rect, "w", 0.0, kMaxRect, v) && Number(rect, "h", 0.0, kMaxRect, v);
}

// Walks tabs, pages and elements and reports each fault with its path, such as
// "0/contains/2/contains/1/rect/w" for the width of the second element on the third page of the
// first tab. The table is only read; skipping bad entries is left to the code that shows them.
// Returns the line count kept by the reporter.
int DiaryDialog::SayTableFaults(const engine::Json& table) {
    engine::json::FileValues values(kTableName);
    if (!table.is_array()) return 0; // the loader said so and gave an empty table
    // Returns the list under "contains", or reports why there is none and returns null, so the
    // caller passes over that whole branch.
    const auto list = [&](const engine::Json& node, const std::string& key) -> const engine::Json* {
        const engine::Json* v = node.is_object() ? engine::json::Find(node, "contains") : nullptr;
        if (v && v->is_array()) return v;
        values.Say(key + "/contains", (v ? engine::json::Shown(*v) : std::string("missing")) +
                                          " where a list was expected; nothing under it is shown");
        return nullptr;
    };
    for (std::size_t t = 0; t < table.size(); ++t) {
        const engine::Json& tab = table[t];
        const std::string tabKey = std::to_string(t);
        values.Text(tab.is_object() ? engine::json::Find(tab, "id") : nullptr, tabKey + "/id", "", false);
        const engine::Json* pages = list(tab, tabKey);
        if (!pages) continue;
        for (std::size_t p = 0; p < pages->size(); ++p) {
            const engine::Json& page = (*pages)[p];
            const std::string pageKey = tabKey + "/contains/" + std::to_string(p);
            values.Text(page.is_object() ? engine::json::Find(page, "id") : nullptr, pageKey + "/id", "", false);
            const engine::Json* elements = list(page, pageKey);
            if (!elements) continue;
            for (std::size_t e = 0; e < elements->size(); ++e) {
                const engine::Json& element = (*elements)[e];
                const std::string key = pageKey + "/contains/" + std::to_string(e);
                const std::string type = Text(element, "type");
                if (type != "image" && type != "label") {
                    const engine::Json* v = element.is_object() ? engine::json::Find(element, "type") : nullptr;
                    values.Say(key + "/type", (v ? engine::json::Shown(*v) : std::string("missing")) +
                                                  " is neither \"image\" nor \"label\"; the element is skipped");
                    // An element of unknown type is skipped as a whole, so its rect and content
                    // key are not worth reporting.
                    continue;
                }
                const engine::Json* rect = element.is_object() ? engine::json::Find(element, "rect") : nullptr;
                // Each side is tested by itself instead of through IsElementUsable, so every bad
                // side is named. An element without a rect is therefore reported for x, y, w and
                // h. Sizes start at 0, while positions may be negative.
                for (const char* side : {"x", "y", "w", "h"}) {
                    const bool isSize = side[0] == 'w' || side[0] == 'h';
                    const engine::Json* v = rect && rect->is_object() ? engine::json::Find(*rect, side) : nullptr;
                    float unused = 0.f;
                    if (!rect || !Number(*rect, side, isSize ? 0.0 : -kMaxRect, kMaxRect, unused))
                        values.Say(key + "/rect/" + side, (v ? engine::json::Shown(*v) : std::string("missing")) +
                                                              " is no place between " + (isSize ? "0" : "-4000") +
                                                              " and 4000; the element is skipped");
                }
                // A recognised type proves that the element is an object, so the lookup needs no
                // further test.
                values.Text(engine::json::Find(element, type == "image" ? "sprite" : "textId"),
                            key + (type == "image" ? "/sprite" : "/textId"), "", false);
            }
        }
    }
    return values.lines();
}

// Gives null when the page area or its fade is gone; the routines then change the page without
// fading.
CommonDialog* DiaryDialog::PageFade() const {
    auto* page = ContainsCnt.get();
    return page ? page->GetComponent<CommonDialog>() : nullptr;
}

// ---- start, open and close ---------------------------------------------------------------------------

void DiaryDialog::Start() {
    // Keeps a repeated call from loading the table and building the view a second time.
    if (_startDone) return;
    _startDone = true;
    diaryDataTbl = Utils::LoadDiaryDataTbl();
    SayTableFaults(diaryDataTbl);
    if (!diaryDataTbl.is_array()) diaryDataTbl = engine::Json::array();
    // This reference edits the user data in place. A value of the wrong kind is replaced first, so
    // the keyed writes below have an object to write to.
    engine::Json& diary = Utils::GetDiaryUserData();
    if (!diary.is_object()) diary = engine::Json::object();
    if (ActiveTab().empty() || !FindTab(diaryDataTbl, ActiveTab())) {
        // An empty tab is a new player's; a name the table lacks was damaged or dropped.
        if (!ActiveTab().empty())
            engine::Log::Warning("save: /diaryData/activeTab: \"" + ActiveTab().substr(0, 40) +
                                 "\" is no tab of JsonData/diary; using \"" + kStoryTab + "\"");
        diary["activeTab"] = kStoryTab;
    }
    if (ActivePage().empty()) diary["activePage"] = kEarnedStoryPages.front();
    // Has to come before ShowNewPage, which would otherwise put the lock cover over a new player's
    // first page.
    Utils::SetPageUnlock(kStoryTab, kEarnedStoryPages.front());
    CreateNavigationPanel();
    ShowNewPage();
    UpdateDiaryTabsState();
    UpdateTabsCheckObj();
    // The first page is read at once, the next two wait as new (the map's arrival may have
    // unlocked them already).
    UnlockEarnedPages();
}

void DiaryDialog::UnlockEarnedPages() {
    for (const std::string& page : kEarnedStoryPages) Utils::SetPageUnlock(kStoryTab, page);
}

void DiaryDialog::OpenDiaryDialog() {
    if (auto* d = _commonDialog.get()) d->ShowDialog(8.f);
}

void DiaryDialog::CloseDiaryDialog() {
    if (auto* d = _commonDialog.get()) d->HideDialog(false, 5.f);
    engine::Entity* screen = Utils::GetCurrentScreenObj();
    // The diary can also be open on another screen; only the map goes on to its adviser. The call
    // does not wait for the fade-out to end.
    if (screen && screen->tag() == ScreenNames::kSelectorScreenTag)
        if (auto* map = screen->GetComponent<SelectorsScreen>()) map->ShowAdviserOnNextLevel();
}

// Only starts the routine and returns; the old page is still there when the caller goes on.
void DiaryDialog::DiaryDialogOpenNewTab() { StartRoutine(kChangeTabRoutine, CoroutineChangeDiaryTab()); }

void DiaryDialog::OpenNewPage() { StartRoutine(kChangePageRoutine, CoroutineChangeDiaryPage()); }

// ---- the page ------------------------------------------------------------------------------------------

void DiaryDialog::ShowNewPage() {
    const std::string tab = ActiveTab();
    const std::string page = ActivePage();
    Utils::UpdateLastActivePageOnTab(tab, page);
    const bool unlocked = Utils::IsCurrentPageUnlocked(tab, page);
    if (auto* cover = LockPageObj.get()) cover->SetActive(!unlocked);
    if (auto* number = PageNumberObj.get()) number->SetActive(true);
    UpdatePageNumber();
    if (!unlocked) return;
    CreateDiaryPageElement();
    // Reached only for an unlocked page, so a locked one keeps its entry in the list of new pages.
    // The removal comes before the map's diary button is refreshed, because the button should no
    // longer count this page.
    Utils::RemoveCheckPage(tab, page);
    // Only the map has a diary button to clear; the level screen's copy has none.
    if (auto* map = Utils::GetSelectorScreenObj<SelectorsScreen>().second) map->UpdateDiaryCheckImgState();
}

void DiaryDialog::UpdatePageNumber() {
    const std::vector<std::string> ids = PageIds(diaryDataTbl, ActiveTab());
    const std::string page = ActivePage();
    std::size_t number = 1;
    // Counts from 1: with pages a, b, c the page c shows 3. An id that is not found leaves the
    // number at 1, and among equal ids the last one counts, as in CreateDiaryPageElement.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == page) number = i + 1;
    if (auto* obj = PageNumberObj.get())
        if (auto* text = obj->GetComponent<engine::Text>()) text->text = std::to_string(number);
}

// Finds the active page in the table and spawns one template for each usable element. It returns
// without spawning anything when the page area, the tab, the page or one of their lists is
// missing.
void DiaryDialog::CreateDiaryPageElement() {
    engine::Entity* area = ContainsCnt.get();
    if (!area) return;
    const engine::Json* tab = FindTab(diaryDataTbl, ActiveTab());
    if (!tab || !tab->contains("contains") || !(*tab)["contains"].is_array()) return;
    const std::string pageId = ActivePage();
    const engine::Json* page = nullptr;
    for (const auto& p : (*tab)["contains"])
        if (Text(p, "id") == pageId) page = &p;
    if (!page || !page->contains("contains") || !(*page)["contains"].is_array()) return;
    int n = 0;
    for (const auto& element : (*page)["contains"]) {
        // Counted before the skip, so the number in an entity's name is the element's place in the
        // table: the third element ends in 3 even if the second was unusable.
        ++n;
        // Said once when the table was read.
        if (!IsElementUsable(element)) continue;
        const std::string type = Text(element, "type");
        const bool isImage = type == "image";
        engine::Entity* o = engine::Templates::Spawn(isImage ? DiaryPageImg : DiaryPageLabel, area);
        if (!o) continue;
        o->SetName(pageId + type + std::to_string(n));
        const engine::Json& rect = element["rect"];
        float x = 0, y = 0, w = 0, h = 0;
        // The results can be ignored, because IsElementUsable has just tested the same keys with
        // the same ranges.
        Number(rect, "x", -kMaxRect, kMaxRect, x);
        Number(rect, "y", -kMaxRect, kMaxRect, y);
        Number(rect, "w", 0.0, kMaxRect, w);
        Number(rect, "h", 0.0, kMaxRect, h);
        o->transform().localPosition = {x, y, 0};
        o->transform().sizeOffset = {w, h};
        o->transform().scale = {1, 1, 1};
        if (isImage) {
            if (auto* img = o->GetComponent<engine::Image>())
                img->sprite = ResourceManager::LoadTexture(kPageSpritePath + Text(element, "sprite"));
        } else if (auto* loc = o->GetComponent<SetLocalizationText>()) {
            loc->SetNewLocalizationText({Text(element, "textId")});
        }
    }
}

void DiaryDialog::DestroyPageElements() {
    engine::Entity* area = ContainsCnt.get();
    if (!area) return;
    // Removes just the children of the page area. The page number and the lock cover hang on the
    // panel and stay.
    for (const auto& child : area->children()) engine::Entity::Destroy(child.get());
}

void DiaryDialog::UpdateDiaryTabsState() {
    // An active tab that the table lacks leaves the index at 0, so the first button is
    // highlighted.
    int active = 0;
    if (diaryDataTbl.is_array())
        for (std::size_t i = 0; i < diaryDataTbl.size(); ++i)
            if (Text(diaryDataTbl[i], "id") == ActiveTab()) active = static_cast<int>(i);
    for (std::size_t k = 0; k < tabsObj.size(); ++k)
        if (auto* tab = tabsObj[k].get())
            if (auto* logic = tab->GetComponent<DiaryTabLogic>())
                logic->DiaryTabSetActive(static_cast<int>(k) == active);
}

// Shows a tab's mark while at least one of its pages is still listed as new. It must run after
// ShowNewPage, which takes the page just shown off that list.
void DiaryDialog::UpdateTabsCheckObj() {
    for (const auto& ref : tabsObj) {
        auto* tab = ref.get();
        auto* logic = tab ? tab->GetComponent<DiaryTabLogic>() : nullptr;
        if (!logic) continue;
        logic->DiaryTabUpdateCheckState(false);
        logic->DiaryTabUpdateCheckState(!FirstNewPageOnTab(diaryDataTbl, logic->tabsType).empty());
    }
}

void DiaryDialog::CreateNavigationPanel() {
    engine::Entity* nav = NavigationPanelObj.get();
    // The leading colons pick the component class, since inside this class the plain name means
    // the method itself.
    auto* builder = nav ? nav->GetComponent<::CreateNavigationPanel>() : nullptr;
    if (!builder) return;
    // The previous tab's buttons go first; otherwise the new ones would be added beside them.
    builder->DestroyNavPanel();
    const engine::Json* tab = FindTab(diaryDataTbl, ActiveTab());
    // A tab without a proper page list gives an empty array, so the panel is still rebuilt, with
    // no pages.
    const engine::Json pages =
        tab && tab->contains("contains") && (*tab)["contains"].is_array() ? (*tab)["contains"] : engine::Json::array();
    builder->CreateNavPanel(pages, ActiveTab(), entity());
    nav->transform().scale = {0.65f, 0.65f, 0.65f};
    if (auto* panel = nav->GetComponent<NavigationPanelLogic>()) panel->InstantUpdateDiaryNavPanel();
}

// ---- change sequences ----------------------------------------------------------------------------------

void DiaryDialog::SetNavigationBlocked(bool blocked) {
    auto* panel = NavigationPanelObj ? NavigationPanelObj->GetComponent<NavigationPanelLogic>() : nullptr;
    if (panel) panel->NavigationPanelSetActive(!blocked);
}

// First half of both change routines. It blocks the navigation before anything else and leaves it
// blocked; CoroutineWaitPageIn releases it, so a routine that awaits this one must also reach the
// other.
engine::Routine DiaryDialog::CoroutineFadePageOut() {
    SetNavigationBlocked(true);
    CommonDialog* fade = PageFade();
    if (fade) fade->HideDialog(false, 10.f);
    // A fade that did not start (the page was not open) ends the wait at once.
    if (fade) co_await engine::WaitUntil([fade] { return fade->state() != CommonDialog::DialogState::Hide; });
    co_await engine::WaitPhysicsStep{};
}

// Second half of a change. ShowDialog must be called before it, because a fade that is not in the
// Show state ends the wait at once and would free the navigation too early.
engine::Routine DiaryDialog::CoroutineWaitPageIn() {
    CommonDialog* fade = PageFade();
    if (fade) co_await engine::WaitUntil([fade] { return fade->state() != CommonDialog::DialogState::Show; });
    co_await engine::WaitPhysicsStep{};
    SetNavigationBlocked(false);
}

// The order of the steps matters. Old elements go only after the fade-out, so the player does not
// see them vanish. The navigation panel is rebuilt because the new tab has its own page list, and
// the tab marks come after ShowNewPage has marked the page as read.
engine::Routine DiaryDialog::CoroutineChangeDiaryTab() {
    co_await CoroutineFadePageOut();
    DestroyPageElements();
    UpdateDiaryTabsState();
    CreateNavigationPanel();
    ShowNewPage();
    UpdateTabsCheckObj();
    if (CommonDialog* fade = PageFade()) fade->ShowDialog(10.f);
    co_await engine::WaitPhysicsStep{};
    co_await CoroutineWaitPageIn();
}

// Differs from a tab change in keeping the tab highlight and the navigation panel, since the tab
// and its page list stay the same. The tab marks are still refreshed, because the page just opened
// may have been the last new one on its tab.
engine::Routine DiaryDialog::CoroutineChangeDiaryPage() {
    co_await CoroutineFadePageOut();
    DestroyPageElements();
    ShowNewPage();
    UpdateTabsCheckObj();
    co_await engine::WaitPhysicsStep{};
    if (CommonDialog* fade = PageFade()) fade->ShowDialog(5.f);
    co_await CoroutineWaitPageIn();
}
