/*
 * Turns the world tables and a layout file into page templates for the map. Pages loads the file
 * once through FromTable, or falls back to BuiltIn; both end in PagesFromPlaces, which joins
 * places and backgrounds with the slot types and numbers. RegisterTemplates registers the pictures
 * and clips that built objects refer to by name, then one builder per world. When a page is
 * created, BuildPage lays the path pieces first, then makes each slot and fills it as a level
 * button or a chest. The loaded pages stay cached until Reload.
 */
#include "worldmap/map/SelectorPageLayout.hpp"

#include "core/ui/UiAnimNames.hpp"
#include "worldmap/chests/ChestBtnLogic.hpp"
#include "worldmap/chests/ChestRewardLogic.hpp"
#include "worldmap/map/LevelBtnLogic.hpp"
#include "worldmap/map/LevelBtnStarPanelLogic.hpp"
#include "worldmap/map/LevelPathLogic.hpp"
#include "worldmap/map/MapNames.hpp"
#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorBackLogic.hpp"
#include "worldmap/map/SelectorObjLogic.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/data/Utils.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/Resources.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimationLibrary.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LineRenderer.hpp"
#include "engine/ui/Sprites.hpp"
#include "engine/ui/Text.hpp"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

using Selectors = WorldTables::Selectors;
constexpr engine::Vec2 kLevelBtnSize{116, 116};
constexpr engine::Vec2 kChestSize{150, 120};
constexpr engine::Vec2 kBubbleSize{200, 130};
constexpr float kPathWidth = 14.f;
// The alpha is the value at which the path's show clip starts, so a locked piece does not jump in
// brightness when the clip begins.
const engine::Color kPathColour{1.f, 0.93f, 0.7f, LevelPathLogic::kLockAlpha};

// An empty optional means the layout still has to be loaded. The function-local static is set up
// on first use, whatever the start-up order of other statics.
std::optional<std::vector<SelectorPageLayout::Page>>& Cache() {
    static std::optional<std::vector<SelectorPageLayout::Page>> pages;
    return pages;
}

// Slot types and numbers come from the world tables; the layout only places them.
std::vector<SelectorPageLayout::Page> PagesFromPlaces(const std::vector<std::vector<engine::Vec2>>& places,
                                                      const std::vector<std::string>& backgrounds) {
    // places and backgrounds are indexed without a check, so a caller must pass one entry per
    // world and one place per button of that world. The result is in world order, and BuildPage
    // and the template builders rely on that when they index Pages by world.
    std::vector<SelectorPageLayout::Page> pages;
    const auto& buttons = WorldTables::btnOnSelector();
    for (std::size_t w = 0; w < buttons.size(); ++w) {
        SelectorPageLayout::Page page;
        page.world = static_cast<Selectors>(w);
        page.background = backgrounds[w];
        for (std::size_t i = 0; i < buttons[w].size(); ++i) {
            const int b = buttons[w][i];
            SelectorPageLayout::Slot s;
            s.name = SelectorPageLayout::SlotName(b);
            s.buttonIndex = b;
            s.chestId = WorldTables::ChestByButton(b);
            s.levelIndex = WorldTables::LevelByButton(b);
            if (s.chestId >= 0) s.type = Utils::LevelType::ChestReward;
            else if (WorldTables::IsOpenSpaceLevel(s.levelIndex)) s.type = Utils::LevelType::OpenSpaceLevel;
            s.pos = places[w][i];
            page.slots.push_back(s);
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// Worlds count from 0 but picture names from 01: w = 0 gives bg_map_sel_01 and w = 11 gives
// bg_map_sel_12.
std::string DefaultBackground(std::size_t w) {
    char name[32];
    std::snprintf(name, sizeof name, "bg_map_sel_%02d", static_cast<int>(w) + 1);
    return name;
}

// Both variants start from a copy of an existing recipe and change only its two colours, so the
// boss button otherwise matches the level button and the empty key the collected one.
void RegisterPictures() {
    // The world backgrounds are the painter's own skies (one per "bg_map_sel_NN").
    engine::PictureSpec boss = engine::Sprites::Recipe(MapNames::kLevelBtnSprite);
    boss.fill = engine::Color::FromHex(0x9b5cf0);
    boss.accent = engine::Color::FromHex(0x4a2a80);
    engine::Sprites::Register(MapNames::kBossBtnSprite, boss);
    engine::PictureSpec emptyKey = engine::Sprites::Recipe(MapNames::kKeySprite);
    emptyKey.fill = {0.42f, 0.44f, 0.48f, 0.8f};
    emptyKey.accent = {0.25f, 0.26f, 0.3f, 0.8f};
    engine::Sprites::Register(MapNames::kKeyEmptySprite, emptyKey);
}

// Clips find their targets by child name: LevelLockImg and LevelBtnImg must match the pictures
// made in BuildLevelButton, and Hand the one in BuildHandPointer. An empty name means the object
// that carries the animator. Renaming a child there without changing it here leaves its curve with
// no target.
void RegisterClips() {
    using engine::AnimationClip;
    // The lock gives way to the playable button half-way through a short pulse.
    AnimationClip unlock(MapNames::kLvlButtonUnlockAnim, 0.7f);
    unlock.Curve("", AnimationClip::kScale, {{0.f, 1.f}, {0.35f, 1.25f}, {0.7f, 1.f}});
    unlock.Active("LevelLockImg", {{0.f, true}, {0.35f, false}});
    unlock.Active("LevelBtnImg", {{0.f, false}, {0.35f, true}});
    engine::AnimationLibrary::Register(unlock);

    AnimationClip boss(MapNames::kBossButtonUnlockAnim, 0.9f);
    boss.Curve("", AnimationClip::kScale, {{0.f, 1.f}, {0.45f, 1.4f}, {0.9f, 1.f}});
    boss.Curve("", AnimationClip::kRotation, {{0.f, 0.f}, {0.2f, 8.f}, {0.45f, -8.f}, {0.7f, 0.f}});
    boss.Active("LevelLockImg", {{0.f, true}, {0.45f, false}});
    boss.Active("LevelBtnImg", {{0.f, false}, {0.45f, true}});
    engine::AnimationLibrary::Register(boss);

    AnimationClip path(MapNames::kLevelPathShowAnim, 0.6f);
    path.Curve("", AnimationClip::kAlpha, {{0.f, LevelPathLogic::kLockAlpha}, {0.6f, LevelPathLogic::kOpenAlpha}});
    engine::AnimationLibrary::Register(path);

    AnimationClip idle(UiAnimNames::kHandPointerIdleAnim, 0.8f, true);
    idle.Curve("Hand", AnimationClip::kPositionY, {{0.f, 0.f}, {0.4f, 18.f}, {0.8f, 0.f}});
    engine::AnimationLibrary::Register(idle);

    AnimationClip hide(UiAnimNames::kHandPointerHideAnim, 0.4f);
    hide.Curve("Hand", AnimationClip::kAlpha, {{0.f, 1.f}, {0.4f, 0.f}});
    engine::AnimationLibrary::Register(hide);
}

// The picture sits on a child named Hand so that the clips can move and fade it without changing
// the root's own position. It takes no raycasts, so a tap goes through the pointer to the button
// beneath.
engine::Entity& BuildHandPointer(engine::Entity* parent) {
    auto& o = engine::Entity::Create(MapNames::kHandPointerTemplate, parent);
    auto& hand = UiFactory::Picture(o, "Hand", MapNames::kHandPointerSprite, {96, 96});
    hand.raycastTarget = false;
    hand.entity().transform().localRotationZ = 135.f;
    auto& anim = o.AddComponent<engine::Animator>();
    anim.AddState(UiAnimNames::kHandPointerIdleAnim, UiAnimNames::kHandPointerIdleAnim);
    anim.AddState(UiAnimNames::kHandPointerHideAnim, UiAnimNames::kHandPointerHideAnim);
    return o;
}

// Anchors the child to the middle of the page's left edge, so x counts from that edge and y from
// the page's mid-height. Path pieces and slots share this frame, which keeps the line ends on the
// buttons whatever the page's height.
engine::Entity& AnchoredChild(engine::Entity& page, const std::string& name) {
    auto& o = engine::Entity::Create(name, &page);
    o.transform().anchorMin = o.transform().anchorMax = {0.f, 0.5f};
    return o;
}

void BuildLevelButton(engine::Entity& slotObj, SelBtnObj& slot, const SelectorPageLayout::Slot& s) {
    auto& btn = slotObj.AddComponent<LevelBtnLogic>();
    slot._levelBtnLogic = &btn;
    const bool boss = s.type == Utils::LevelType::OpenSpaceLevel;

    auto& picture = UiFactory::Picture(slotObj, "LevelBtnImg",
                                       boss ? MapNames::kBossBtnSprite : MapNames::kLevelBtnSprite, kLevelBtnSize);
    btn._levelBtnObj = &picture.entity();
    // The label is a child of the button picture, so the unlock clips hide and show the number
    // together with LevelBtnImg.
    auto& num = UiFactory::Label(picture.entity(), "LevelNumLbl", "", 46, kLevelBtnSize);
    num.bold = true;
    btn._levelNumLbl = &num;
    auto& lock = UiFactory::Picture(slotObj, "LevelLockImg", MapNames::kLockSprite, {80, 96});
    btn._levelLockObj = &lock.entity();

    auto& stars = engine::Entity::Create("StarPanel", &slotObj);
    stars.transform().localPosition = {0, -78, 0};
    auto& panel = stars.AddComponent<LevelBtnStarPanelLogic>();
    btn._levelBtnStarPanelLogic = &panel;
    // i = 0, 1, 2 gives x = -40, 0, 40, with the middle star 8 units lower. The won star is made
    // after the empty one at the same place, so it covers it once it is active.
    for (int i = 0; i < 3; ++i) {
        const engine::Vec2 at{-40.f + 40.f * static_cast<float>(i), i == 1 ? -8.f : 0.f};
        auto& empty =
            UiFactory::Picture(stars, "EmptyStar" + std::to_string(i), MapNames::kStarEmptySprite, {38, 38}, at);
        auto& up = UiFactory::Picture(stars, "UpStar" + std::to_string(i), MapNames::kStarSprite, {38, 38}, at);
        empty.raycastTarget = up.raycastTarget = false;
        up.entity().SetActive(false);
        panel.lvlBtnEmptyStar[static_cast<std::size_t>(i)] = &empty.entity();
        panel.lvlBtnUpStar[static_cast<std::size_t>(i)] = &up.entity();
    }
    if (boss) {
        auto& emptyKey = UiFactory::Picture(slotObj, "EmptyKeyImg", MapNames::kKeyEmptySprite, {40, 56}, {58, 52});
        auto& key = UiFactory::Picture(slotObj, "CollectKeyImg", MapNames::kKeySprite, {40, 56}, {58, 52});
        emptyKey.raycastTarget = key.raycastTarget = false;
        emptyKey.entity().SetActive(false);
        key.entity().SetActive(false);
        btn._emptyKeyItemObj = &emptyKey.entity();
        btn._collectKeyItemObj = &key.entity();
    }
    auto& anim = slotObj.AddComponent<engine::Animator>();
    anim.AddState(MapNames::kLvlButtonUnlockAnim, MapNames::kLvlButtonUnlockAnim);
    anim.AddState(MapNames::kBossButtonUnlockAnim, MapNames::kBossButtonUnlockAnim);
    // Starts disabled so that no unlock clip touches the fresh button: each of the two hides
    // LevelBtnImg from its first key.
    anim.SetEnabled(false);
    btn._levelBtnAnimator = &anim;
}

// With length 0.6 and peak 1.25 the scale goes from 1 to 1.25 at 0.3 s and back to 1 at 0.6 s.
// Equal ends let the clip loop without a jump, and a single run leaves the size unchanged.
engine::AnimationClip PulseClip(const std::string& name, float length, float peak, bool looping) {
    engine::AnimationClip clip(name, length, looping);
    clip.Curve("", engine::AnimationClip::kScale, {{0.f, 1.f}, {length * 0.5f, peak}, {length, 1.f}});
    return clip;
}

// The requirement bubble above the chest: a key row and a star row, each an icon that pulses
// while the player is short of it and a "have/need" count.
void BuildChestBubble(engine::Entity& slotObj, ChestRewardLogic& chest) {
    auto& bubble = engine::Entity::Create("TaskBubble", &slotObj);
    bubble.transform().localPosition = {0, 150, 0};
    bubble.transform().sizeOffset = kBubbleSize;
    // The bubble only informs: neither the group nor its pictures and labels take taps, so it does
    // not block buttons that lie behind it.
    bubble.AddComponent<engine::FadeGroup>().blocksTaps = false;
    auto& dialog = bubble.AddComponent<CommonDialog>();
    UiFactory::Picture(bubble, "TaskBubbleBack", "task_bubble_speech", kBubbleSize).raycastTarget = false;
    auto row = [&](const std::string& what, const std::string& sprite, float y, const std::string& anim,
                   engine::Ref<engine::Animator>& iconAnim, engine::Ref<SetLocalizationText>& label) {
        auto& icon = UiFactory::Picture(bubble, what + "Icon", sprite, {54, 54}, {-50, y});
        icon.raycastTarget = false;
        auto& a = icon.entity().AddComponent<engine::Animator>();
        a.AddClip(PulseClip(anim, 0.6f, 1.25f, true));
        a.AddState(anim, anim);
        a.SetEnabled(false);
        iconAnim = &a;
        auto& text = UiFactory::Label(bubble, what + "GoalLbl", "", 34, {120, 50}, {35, y}, {0.19f, 0.19f, 0.25f, 1});
        text.raycastTarget = false;
        label = &SetLocalizationText::Attach(text.entity(), "");
    };
    row("Key", MapNames::kKeySprite, 28, ChestRewardLogic::kNeedKeyAnim, chest.ChestRewardInfoKeys, chest.keyGoalLbl);
    row("Star", MapNames::kStarSprite, -28, ChestRewardLogic::kNeedStarAnim, chest.ChestRewardInfoStars,
        chest.starGoalLbl);
    chest.taskBubbleCommonDialog = &dialog;
    bubble.SetActive(false);
}

// Expects slotObj to carry its Button already and slot to have its _chestId: the button is looked
// up for ChestRewardBtn, and the id picks the side the rewards fall to. BuildPage therefore sets
// both before calling this.
void BuildChest(engine::Entity& slotObj, SelBtnObj& slot) {
    auto& body = UiFactory::Picture(slotObj, MapNames::kChestDownObj, MapNames::kChestSprite, kChestSize);
    body.raycastTarget = false;
    slot.ChestDownObj = &body.entity();
    auto& chest = slotObj.AddComponent<ChestRewardLogic>();
    auto& btnLogic = slotObj.AddComponent<ChestBtnLogic>();
    btnLogic._chestRewardLogic = &chest;
    slot._chestBtnLogic = &btnLogic;
    slot._chestRewardLogic = &chest;
    chest.ChestDownObj = &body.entity();
    chest.ChestRewardBtn = slotObj.GetComponent<engine::Button>();
    // Odd chests throw their rewards to the right, even ones to the left, so the drops land
    // on the open side of the zig-zag path.
    chest._direction =
        slot._chestId % 2 == 0 ? MoveItemManager::DropDirection::Right : MoveItemManager::DropDirection::Left;

    // The animator sits on the body, not on the slot, so the opening pulse scales the chest with
    // its lids and sparkle, while the chains and locks, which are children of the slot, keep their
    // size.
    auto& anim = body.entity().AddComponent<engine::Animator>();
    anim.AddClip(PulseClip(ChestRewardLogic::kOpenAnim, 0.45f, 1.2f, false));
    anim.AddState(ChestRewardLogic::kOpenAnim, ChestRewardLogic::kOpenAnim);
    anim.SetEnabled(false);
    chest.ChestRewardAnim = &anim;

    auto picture = [&](engine::Entity& parent, const std::string& name, const std::string& sprite, engine::Vec2 size,
                       engine::Vec2 pos) -> engine::Entity& {
        auto& img = UiFactory::Picture(parent, name, sprite, size, pos);
        img.raycastTarget = false;
        return img.entity();
    };
    chest.ChestCloseUp = &picture(body.entity(), "ChestCloseUp", "chest_lid_closed", {kChestSize.x, 40}, {0, 42});
    chest.ChestOpenUp = &picture(body.entity(), "ChestOpenUp", "chest_lid_open", {kChestSize.x * 0.9f, 44}, {0, 86});
    chest.ChestOpenPtc = &picture(body.entity(), "ChestOpenPtc", "chest_sparkle", {200, 160}, {0, 60});
    chest.ChestAllLockObj = &picture(slotObj, "ChestAllLockObj", "chest_chains", kChestSize, {});
    chest.ChestLockObj = &picture(slotObj, "ChestLockObj", MapNames::kLockSprite, {56, 68}, {0, -8});
    chest.ChestLock1Obj = &picture(slotObj, "ChestLock1Obj", "lock_small", {30, 36}, {44, -24});
    chest.ChestOpenUp->SetActive(false);
    chest.ChestOpenPtc->SetActive(false);
    BuildChestBubble(slotObj, chest);
}

engine::Entity& BuildPage(const SelectorPageLayout::Page& page, engine::Entity* parent) {
    auto& o = engine::Entity::Create(SelectorPageLayout::TemplateName(page.world), parent);
    // Full height of the content, so the sky reaches behind the HUD on any screen; the buttons
    // keep their places from the page's middle.
    o.transform().anchorMin = {0.f, 0.f};
    o.transform().anchorMax = {0.f, 1.f};
    // With the pivot on the left edge, the page's position is that of its left edge, so world n
    // belongs at n page widths. The zero height offset adds nothing to the stretched height.
    o.transform().pivot = {0.f, 0.5f};
    o.transform().sizeOffset = {SelectorPageLayout::kPageWidth, 0.f};
    auto& logic = o.AddComponent<SelectorObjLogic>();
    logic.curSelId = page.world;

    auto& back = o.AddComponent<engine::Image>();
    back.sprite = page.background;
    back.raycastTarget = false;
    auto& backLogic = o.AddComponent<SelectorBackLogic>();
    backLogic.backImage = &back;
    for (const auto& p : SelectorPageLayout::Pages()) backLogic.selBacksSpr.push_back(p.background);

    // Path pieces first so the buttons are drawn over them. The first piece of a page starts
    // at the last button of the page before (one page width to the left).
    const auto& pages = SelectorPageLayout::Pages();
    const auto w = static_cast<std::size_t>(page.world);
    std::optional<engine::Vec2> prev;
    // With a page width of 768, a last button at x = 700 becomes -68, so the first line comes in
    // from beyond the left edge. In world 0, or after a page with no slots, prev stays unset and
    // the first slot gets no piece.
    if (w > 0 && !pages[w - 1].slots.empty())
        prev = pages[w - 1].slots.back().pos - engine::Vec2{SelectorPageLayout::kPageWidth, 0};
    for (const auto& s : page.slots) {
        engine::Ref<LevelPathLogic> pieceRef;
        if (prev) {
            auto& pathObj = AnchoredChild(o, "LevelPath_" + std::to_string(s.buttonIndex));
            auto& line = pathObj.AddComponent<engine::LineRenderer>();
            line.SetPositions({*prev, s.pos});
            line.width = kPathWidth;
            line.color = kPathColour;
            auto& piece = pathObj.AddComponent<LevelPathLogic>();
            piece._lineRendererObj = &line;
            auto& anim = pathObj.AddComponent<engine::Animator>();
            anim.AddState(MapNames::kLevelPathShowAnim, MapNames::kLevelPathShowAnim);
            anim.SetEnabled(false);
            piece._levelPathAnimator = &anim;
            pieceRef = &piece;
        }
        // A slot without a piece still stores an empty link: levelPathList has to match
        // selBtnObjList index for index, because InstanceUpdateSelectorLevelState pairs them by
        // position.
        logic.levelPathList.push_back(pieceRef);
        prev = s.pos;
    }

    for (const auto& s : page.slots) {
        auto& slotObj = AnchoredChild(o, s.name);
        slotObj.transform().localPosition = {s.pos.x, s.pos.y, 0};
        slotObj.transform().sizeOffset = kLevelBtnSize;
        auto& slot = slotObj.AddComponent<SelBtnObj>();
        // The slot takes the tap (its pictures pass it up), so the driver and the tools can
        // click a button by its slot name.
        auto& slotBtn = slotObj.AddComponent<engine::Button>();
        UiFactory::AddClickSound(slotBtn);
        // The listener holds a Ref and tests it, so a tap that arrives after the slot is gone does
        // nothing.
        slotBtn.AddListener([ref = engine::Ref<SelBtnObj>(&slot)] {
            if (auto* sl = ref.get()) sl->SelBtnClickHandler();
        });
        slot._levelType = s.type;
        slot._chestId = s.chestId;
        if (s.type == Utils::LevelType::ChestReward) BuildChest(slotObj, slot);
        else BuildLevelButton(slotObj, slot, s);
        // Slots are stored in path order. InstanceUpdateSelectorLevelState deals out the page's
        // level numbers in this order, so any other order would put the wrong levels on the
        // buttons.
        logic.selBtnObjList.push_back(&slot);
    }
    return o;
}

} // namespace

// The name is also a lookup key: the container maps slot names to button indices, so each button
// needs its own. Numbers are padded to three digits, so button 7 gives the prefix followed by 007.
std::string SelectorPageLayout::SlotName(int buttonIndex) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%03d", MapNames::kSlotNamePrefix.c_str(), buttonIndex);
    return name;
}

std::string SelectorPageLayout::TemplateName(WorldTables::Selectors world) {
    return MapNames::kPageTemplatePrefix + WorldTables::SelectorsNames.Name(world);
}

std::vector<SelectorPageLayout::Page> SelectorPageLayout::BuiltIn() {
    // A zig-zag over the four road heights, evenly spaced across the page.
    static const float heights[] = {kRoadRows[0], kRoadRows[1], kRoadRows[2], kRoadRows[3], kRoadRows[2], kRoadRows[1]};
    std::vector<std::vector<engine::Vec2>> places;
    std::vector<std::string> backs;
    const auto& buttons = WorldTables::btnOnSelector();
    for (std::size_t w = 0; w < buttons.size(); ++w) {
        std::vector<engine::Vec2> row;
        const auto n = buttons[w].size();
        // For n = 6, x runs from 60 + 648 * 0.5 / 6 = 114 to 654 in steps of 108. The height index
        // shifts by 3 per world, so the first button is at kRoadRows[0] in worlds 0, 2, 4 and at
        // kRoadRows[3] in worlds 1, 3, 5.
        for (std::size_t i = 0; i < n; ++i)
            row.push_back(
                {60.f + 648.f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n), heights[(i + w * 3) % 6]});
        places.push_back(row);
        backs.push_back(DefaultBackground(w));
    }
    return PagesFromPlaces(places, backs);
}

std::vector<SelectorPageLayout::Page> SelectorPageLayout::FromTable(const engine::Json& table,
                                                                    engine::json::FileValues& values) {
    // Accepts the rows directly or wrapped in one more array: in [[row, row]] the single inner
    // array is taken as the rows.
    const engine::Json& rows = table.is_array() && table.size() == 1 && table[0].is_array() ? table[0] : table;
    const auto& buttons = WorldTables::btnOnSelector();
    const std::vector<Page> builtIn = BuiltIn();
    std::vector<std::vector<engine::Vec2>> places;
    std::vector<std::string> backs;
    if (!rows.is_array())
        values.Say("/", std::string(rows.type_name()) + ", not an array of world rows; built-in layout");
    else
        for (std::size_t w = buttons.size(); w < rows.size(); ++w)
            values.Say(std::to_string(w), "a row past the twelve worlds; dropped");
    for (std::size_t w = 0; w < buttons.size(); ++w) {
        const std::string id = WorldTables::SelectorsNames.Name(static_cast<Selectors>(w));
        const Page& fallback = builtIn[w];
        std::vector<engine::Vec2> pts;
        // pts starts as the complete built-in path and the table only overwrites single places. It
        // therefore has one place per button however the row turns out, as PagesFromPlaces needs.
        for (const auto& slot : fallback.slots) pts.push_back(slot.pos);
        backs.push_back(fallback.background);
        const engine::Json* row = rows.is_array() && w < rows.size() ? &rows[w] : nullptr;
        if (rows.is_array() && !row) values.Say(std::to_string(w), "the row of " + id + " is missing; built-in row");
        // Rows are matched by position and the id serves as a check, so a row in the wrong order
        // is dropped instead of being applied to another world.
        if (row &&
            (!row->is_object() || engine::json::Find(*row, "id") == nullptr || *engine::json::Find(*row, "id") != id)) {
            const engine::Json* got = row->is_object() ? engine::json::Find(*row, "id") : row;
            values.Say(std::to_string(w) + "/id", (got ? engine::json::Shown(*got) : std::string("missing")) +
                                                      " where \"" + id +
                                                      "\" was expected; the row is dropped for the built-in one");
            row = nullptr;
        }
        if (row) {
            backs.back() = values.Text(engine::json::Find(*row, "background"), id + "/background", backs.back(), false);
            const engine::Json* path = engine::json::Find(*row, "path");
            const std::size_t need = buttons[w].size();
            if (!path || !path->is_array()) {
                values.Say(id + "/path", (path ? engine::json::Shown(*path) : std::string("missing")) +
                                             " where an array of places was expected; built-in places");
            } else {
                // For a world with six buttons, a path of four replaces places 0 to 3 and leaves 4
                // and 5 built-in; a path of eight reports places 6 and 7 and uses the first six.
                if (path->size() < need)
                    values.Say(id + "/path", std::to_string(path->size()) + " places for " + std::to_string(need) +
                                                 " buttons; the rest are built-in");
                for (std::size_t i = need; i < path->size(); ++i)
                    values.Say(id + "/path/" + std::to_string(i), "a place past the world's buttons; dropped");
                for (std::size_t i = 0; i < std::min(need, path->size()); ++i) {
                    const engine::Json& p = (*path)[i];
                    const std::string key = id + "/path/" + std::to_string(i);
                    if (!p.is_array() || p.size() != 2) {
                        values.Say(key, engine::json::Shown(p) + " is not [x, y]; built-in place");
                        continue;
                    }
                    // Above or below the road's band a button would sit under the HUD or the
                    // bottom buttons.
                    pts[i] = {static_cast<float>(values.Number(&p[0], key + "/0", 0.0, kPageWidth, pts[i].x)),
                              static_cast<float>(values.Number(&p[1], key + "/1", kRoadBottom, kRoadTop, pts[i].y))};
                }
            }
        }
        places.push_back(std::move(pts));
    }
    return PagesFromPlaces(places, backs);
}

// Loads the layout on the first call and on the first one after Reload; other calls return the
// same vector. The reference points into the cache and ends with Reload, so do not keep it.
const std::vector<SelectorPageLayout::Page>& SelectorPageLayout::Pages() {
    auto& cache = Cache();
    if (!cache) {
        const std::string& file = MapNames::kSelectorsResource;
        const auto text = engine::Resources::LoadText(file);
        std::string error;
        std::optional<engine::Json> table = text ? engine::ParseJson(*text, &error) : std::nullopt;
        // A missing file and one that does not parse both lead to the built-in layout, so the map
        // has its pages either way; the warning tells the two cases apart.
        if (!table) {
            engine::Log::Warning(file + (text ? " is not JSON (" + error + ")" : std::string(" is missing")) +
                                 "; using the built-in page layout");
            cache = BuiltIn();
        } else {
            engine::json::FileValues values(file);
            cache = FromTable(*table, values);
        }
    }
    return *cache;
}

// Only empties the cache; the next Pages call reads the file again. Registered builders pick up
// the new layout, but pages already built keep their places. Do not call it while a page is being
// built, since BuildPage reads from the cache.
void SelectorPageLayout::Reload() { Cache().reset(); }

void SelectorPageLayout::RegisterTemplates() {
    RegisterPictures();
    RegisterClips();
    // A hand pointer template that is already registered is kept, so calling this again does not
    // replace it. The page templates below have no such check.
    if (!engine::Templates::Has(MapNames::kHandPointerTemplate))
        engine::Templates::Register(MapNames::kHandPointerTemplate, BuildHandPointer);
    for (const auto& page : Pages()) {
        // The builder copies the world number instead of holding a reference to page, which would
        // dangle after Reload.
        const WorldTables::Selectors world = page.world;
        // The builder looks the page up again so a reloaded table takes effect.
        engine::Templates::Register(TemplateName(world), [world](engine::Entity* parent) -> engine::Entity& {
            return BuildPage(Pages()[static_cast<std::size_t>(world)], parent);
        });
    }
}
