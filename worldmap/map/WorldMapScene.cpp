/*
 * Builds the world map's entity tree in code and links its parts through the screen controller.
 * BuildWithScreen registers the templates, makes the tagged root, lets the caller's function add
 * the controller and passes that controller through the Make helpers, which fill its fields. The
 * order of the calls matters twice: siblings made later are drawn over earlier ones, and later
 * helpers read what earlier ones stored, such as the scroll logic. Button listeners then carry
 * taps back to the controller or to a panel's own logic. RegisterHooks stands apart from the
 * building and keeps no pointer to a scene; its callbacks look the current screen up each time
 * they run.
 */
#include "worldmap/map/WorldMapScene.hpp"

#include "worldmap/map/CharacterOnSelectorLogic.hpp"
#include "worldmap/daily/DailyQuestBtnLogic.hpp"
#include "worldmap/daily/DailyQuestDialog.hpp"
#include "worldmap/daily/DailyRewardBtnLogic.hpp"
#include "worldmap/daily/DailyRewardDialog.hpp"
#include "worldmap/diary/DiaryDialog.hpp"
#include "worldmap/chests/DropItemLogic.hpp"
#include "worldmap/map/MapNames.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorPageLayout.hpp"
#include "worldmap/map/SelectorStarPanelLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"
#include "worldmap/shop/BuyEnergyDialog.hpp"
#include "worldmap/shop/ShopDialogsSetup.hpp"

#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/hud/LifePanelCntLogic.hpp"
#include "core/startup/MainFunction.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/OptionsPanelLogic.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/PolicyAcceptDialog.hpp"
#include "core/dialogs/RateUsDialog.hpp"
#include "core/dialogs/SceneLockUiDialog.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/StarLightLogic.hpp"
#include "core/ui/UiFactory.hpp"
#include "level/dialogs/LevelStartDialog.hpp"

#include "engine/Entity.hpp"
#include "engine/Templates.hpp"
#include "engine/GameClock.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/PointerHandler.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/Text.hpp"

#include <iterator>

namespace WorldMapScene {

namespace {

// Looked up anew on each call and null when there is no map screen, so the hooks below test the
// result before using it.
SelectorsScreen* Current() { return Utils::GetSelectorScreenObj<SelectorsScreen>().second; }

// Both anchors are set to one point of the parent, and pos is the offset from that point. The top
// HUD, with anchor {0.5, 1} and pos {0, -100}, thus sits 100 units under the middle of the top
// edge whatever the screen's height.
engine::Entity& Anchored(engine::Entity& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos) {
    auto& o = engine::Entity::Create(name, &parent);
    o.transform().anchorMin = o.transform().anchorMax = anchor;
    o.transform().localPosition = {pos.x, pos.y, 0};
    return o;
}

// The scroll view: drags move the content; the speed of the last drag step carries on.
void MakeScrollView(engine::Entity& cam, SelectorsScreen& screen) {
    auto& view = UiFactory::Stretch(cam, MapNames::kScrollViewObj);
    view.AddComponent<engine::RectMask>();
    auto& cnt = view.AddComponent<SelectorCntLogic>();
    auto& content = engine::Entity::Create(MapNames::kSelectorCntObj, &view);
    // With the pivot on the left edge the content's x is that of its left side, so a change of
    // width moves the right side only.
    content.transform().pivot = {0.f, 0.5f};
    cnt.selectorCnt = &content;
    cnt._selectorScreen = &screen;
    // The link runs both ways. MakeCharacter and MakeTopHud read it from the screen, so the scroll
    // view has to be built before them.
    screen._selectorCntLogic = &cnt;

    auto& drag = view.AddComponent<engine::PointerHandler>();
    engine::Ref<SelectorCntLogic> ref(&cnt);
    // Shared by the three handlers below, which outlive this function; a plain local captured by
    // reference would be gone by the first drag.
    auto lastSpeed = std::make_shared<float>(0.f);
    // Cleared at the start so that a drag released before its first move ends with speed 0 and not
    // with that of the drag before it.
    drag.onBeginDrag = [lastSpeed](const engine::PointerEventData&) { *lastSpeed = 0.f; };
    drag.onDrag = [ref, lastSpeed](const engine::PointerEventData& e) {
        const float dt = engine::GameClock::realDt;
        // A step of 30 units in 0.02 s gives 1500 units per second. When no real time has passed,
        // the former speed is kept to avoid dividing by zero, while the content still follows the
        // finger.
        if (dt > 0.f) *lastSpeed = e.delta.x / dt;
        if (auto* c = ref.get()) c->DragBy(e.delta.x);
    };
    drag.onEndDrag = [ref, lastSpeed](const engine::PointerEventData&) {
        if (auto* c = ref.get()) c->EndDrag(*lastSpeed);
    };
}

// Draw orders of the HUD panels while the options panel is closed.
constexpr int kOptionsBtnOrder = 8;
// The three orders rise from the options button through energy to coins, so where these layers
// overlap the coins panel comes out on top.
constexpr int kEnergyPanelOrder = 13;
constexpr int kCoinsPanelOrder = 18;
// Serves as the clip's length, the time of its last key and the time of its event, which keeps the
// three together when the speed is tuned.
constexpr float kOptionsAnimLength = 0.25f;

// Gives the entity a canvas with its own draw order, apart from its parent's. The canvas getters
// in RegisterHooks rely on the energy and coins panels having been through here.
engine::Canvas& OwnLayer(engine::Entity& o, int order) {
    auto& c = o.AddComponent<engine::Canvas>();
    c.overrideSorting = true;
    c.sortingOrder = order;
    return c;
}

// Each clip starts at the angle where the other ends, 0 or -180 degrees, so the icon does not jump
// when opening and closing follow one another.
engine::AnimationClip OptionsClip(const std::string& name, bool opening) {
    engine::AnimationClip clip(name, kOptionsAnimLength);
    // The gear turns half a turn as the panel opens and back as it closes.
    const float from = opening ? 0.f : -180.f, to = opening ? -180.f : 0.f;
    // The curve finds its target by name, so this string must stay equal to the one given to the
    // icon picture in MakeOptionsButton.
    clip.Curve("OptionsIcon", engine::AnimationClip::kRotation, {{0.f, from}, {kOptionsAnimLength, to}});
    // Placed on the last key, so it is raised when the turn is done, for opening and closing
    // alike.
    clip.Event(kOptionsAnimLength, OptionsPanelLogic::kTransformCompleteEvent);
    return clip;
}

// The options button with its small panel below it: the sound and music switches and the way
// to the policy page (terms, personal data, contact). The panel is the button's child, so the
// button's draw order carries it above the HUD while open.
void MakeOptionsButton(engine::Entity& top, SelectorsScreen& screen) {
    auto& btn = Anchored(top, MapNames::kOptionsBtnObj, {0.5f, 0.5f}, {440, -120});
    btn.transform().sizeOffset = {120, 120};
    auto& hit = btn.AddComponent<engine::Image>();
    // The image is fully transparent and serves as the button's 120 by 120 tap area, since the
    // icon drawn over it takes no taps.
    hit.color = {0, 0, 0, 0};
    OwnLayer(btn, kOptionsBtnOrder);
    auto& anim = btn.AddComponent<engine::Animator>();
    anim.AddClip(OptionsClip(OptionsPanelLogic::kOpenAnim, true));
    anim.AddClip(OptionsClip(OptionsPanelLogic::kCloseAnim, false));
    auto& icon = UiFactory::Picture(btn, "OptionsIcon", "icon_options", {120, 120});
    icon.raycastTarget = false;
    auto& logic = btn.AddComponent<OptionsPanelLogic>();
    logic.SoundOnBtnSprite = "icon_sound_on";
    logic.SoundOffBtnSprite = "icon_sound_off";
    logic.MusicOnBtnSprite = "icon_music_on";
    logic.MusicOffBtnSprite = "icon_music_off";

    // The panel's centre is 325 below the button's and half its height is 240, so its top edge is
    // 85 below. The button reaches 60 down, which leaves a gap of 25.
    auto& panel = Anchored(btn, "OptionDialog", {0.5f, 0.5f}, {0, -325});
    panel.transform().sizeOffset = {170, 480};
    panel.AddComponent<engine::FadeGroup>();
    panel.AddComponent<CommonDialog>();
    // The backing takes taps, so one that lands between the switches stops at the panel and does
    // not reach what lies under it.
    UiFactory::Picture(panel, "OptionPanelBack", "panel_hud", {170, 480}).raycastTarget = true;
    engine::Ref<OptionsPanelLogic> ref(&logic);
    logic.SoundBtnObj =
        &UiFactory::MakeButton(panel, "SoundBtn", logic.SoundOnBtnSprite, "", {120, 120}, {0, 150}, [ref] {
             if (auto* l = ref.get()) l->SoundBtnClickHandler();
         }).entity();
    logic.MusicBtnObj =
        &UiFactory::MakeButton(panel, "MusicBtn", logic.MusicOnBtnSprite, "", {120, 120}, {0, 0}, [ref] {
             if (auto* l = ref.get()) l->MusicBtnClickHandler();
         }).entity();
    // The first-run alert is the policy's only other way in: after it, this is how a player
    // finds the terms, the personal-data page and Contact Us again.
    engine::Ref<SelectorsScreen> map(&screen);
    UiFactory::MakeButton(panel, MapNames::kOptionsPolicyBtnObj, "icon_info", "", {120, 120}, {0, -150}, [ref, map] {
        // This is the same handler the gear uses both to open and to close, hence the test: called
        // on a closed panel it would open it. Closing comes first so that the policy dialog does
        // not appear with the panel still out.
        if (auto* l = ref.get(); l && l->isPanelOpen) l->OptionsBtnClickHandler();
        if (auto* m = map.get()) m->OpenOptionsPolicyDialog();
    });
    logic.OptionDialogObj = &panel;
    // Hidden once its buttons are in place; the logic reaches it through OptionDialogObj.
    panel.SetActive(false);

    auto& button = btn.AddComponent<engine::Button>();
    UiFactory::AddClickSound(button);
    button.AddListener([ref] {
        if (auto* l = ref.get()) l->OptionsBtnClickHandler();
    });
    // Comes last because it needs both button objects and the four sprite names. Until here the
    // switches carry their "on" pictures whatever the current settings are.
    logic.UpdateAudioBtnState();
}

// Needs the effect layer to exist already, since the three counters take it when they are created,
// and the scroll logic to be set on the screen.
void MakeTopHud(engine::Entity& cam, SelectorsScreen& screen, engine::Entity& effects) {
    auto& top = Anchored(cam, "SelectorTopHudPanel", {0.5f, 1.f}, {0, -100});
    screen.SelectorTopHudPanelObj = &top;
    auto& coins = CoinsPanelLogic::Create(top, &effects);
    coins.entity().transform().localPosition = {-360, 0, 0};
    screen._coinsPanelLogic = &coins;
    auto& energy = EnergyPanelLogic::Create(top, &effects);
    energy.entity().transform().localPosition = {0, 0, 0};
    screen._energyPanelLogic = &energy;
    auto& lives = LifePanelCntLogic::Create(top, &effects);
    lives.entity().transform().localPosition = {350, 0, 0};
    screen._lifePanelCntLogic = &lives;
    // Coins and energy get their own canvases here, and the options button gets one in
    // MakeOptionsButton. The lives panel and the star counter are given none by this function.
    OwnLayer(coins.entity(), kCoinsPanelOrder);
    OwnLayer(energy.entity(), kEnergyPanelOrder);
    MakeOptionsButton(top, screen);

    auto& starPanel = engine::Entity::Create("SelectorStarPanel", &top);
    starPanel.transform().localPosition = {-380, -120, 0};
    starPanel.transform().sizeOffset = {240, 90};
    auto& back =
        UiFactory::Picture(starPanel, "StarPanelBack", "panel_hud", {240, 84}, {}, engine::Color::FromHex(0x22307a));
    back.raycastTarget = false;
    auto& icon = UiFactory::Picture(starPanel, MapNames::kStarIconObj, MapNames::kStarSprite, {76, 76}, {-78, 0});
    icon.raycastTarget = false;
    auto& counter = UiFactory::Label(starPanel, "StarsCounter", "0", 44, {150, 70}, {30, 0});
    counter.bold = true;
    auto& stars = starPanel.AddComponent<SelectorStarPanelLogic>();
    stars.starsCounterObj = &counter.entity();
    stars.selStarIconObj = &icon.entity();
    // Copied at this moment, so a scroll view built after the HUD would leave the star panel
    // without its link.
    stars._selectorCntLogic = screen._selectorCntLogic;
    screen._selectorStarPanelLogic = &stars;
}

void MakeBottomRow(engine::Entity& cam, SelectorsScreen& screen) {
    auto& down = Anchored(cam, "SelectorDownUICnt", {0.5f, 0.f}, {0, 110});
    screen.SelectorDownUICnt = &down;
    // The row's listeners hold this plain pointer without a check. That rests on the screen being
    // a component of the same root the buttons hang from, so it must not be removed while they can
    // still be pressed.
    SelectorsScreen* s = &screen;
    auto& diary = UiFactory::MakeButton(down, "DiaryBtn", "icon_diary", "", {130, 130}, {-390, 0},
                                        [s] { s->SelectorScreenOpenDiaryDialog(); });
    screen.DiaryBtnObj = &diary.entity();
    // Hangs on the button's upper right corner: the button reaches 65 from its centre and the mark
    // 48 + 20 = 68, so it stands out by 3 units.
    auto& mark = UiFactory::Picture(diary.entity(), "DiaryBtnCheck", "dot_new", {40, 40}, {48, 48});
    mark.raycastTarget = false;
    screen.DiaryBtnCheckObj = &mark.entity();
    auto& quest = UiFactory::MakeButton(down, "DailyQuestBtn", "icon_daily_quest", "", {130, 130}, {-200, 0},
                                        [s] { s->SelectorScreenOpenDailyQuestDialogClickHandler(); });
    screen.DailyQuestBtnObj = &quest.entity();
    screen._dailyQuestBtnLogic = &DailyQuestBtnLogic::Attach(quest.entity());
    auto& reward = UiFactory::MakeButton(down, "DailyRewardBtn", "icon_daily_reward", "", {130, 130}, {-10, 0},
                                         [s] { s->SelectorScreenOpenDailyRewardDialogClickHandler(); });
    screen.DailyRewardBtnObj = &reward.entity();
    screen._dailyRewardBtnLogic = &DailyRewardBtnLogic::Attach(reward.entity());
    auto& bank = UiFactory::MakeButton(down, "BankBtn", "icon_bank", "", {130, 130}, {190, 0},
                                       [s] { s->SelectorScreenOpenBankDialogClickHandler(); });
    screen.BankBtnObj = &bank.entity();
    // Has neither a picture nor a button, just a place and a size, 200 units to the right of the
    // bank button.
    auto& inventory = engine::Entity::Create("InventoryObj", &down);
    inventory.transform().localPosition = {390, 0, 0};
    inventory.transform().sizeOffset = {100, 100};
    screen._inventoryTemplObj = &inventory;
}

// The walking character on the road, with its speech bubble; a tap on its head is its gift.
// It is drawn over the map, but its taps are taken by an area the character keeps on its head
// and that lies under the map's buttons (first in the scroll view), so a button it walks over
// keeps its taps. That area is the button named "CharacterOnSelector".
constexpr engine::Vec2 kCharacterBodySize{120, 140};
// Less than half the body's height, so taps on the legs pass to the map.
constexpr engine::Vec2 kCharacterTapSize{110, 64};
// The top HUD's depth from the top of the screen: its panels, the star counter and the
// options button (the options panel opens over everything).
constexpr float kHudDepth = 285.f;

// The root entity has the size of the head's tap area, not of the body; the body and the bubble
// are children placed around it. The button goes on a separate area in the scroll view, or on the
// root itself when there is no scroll view.
void MakeCharacter(engine::Entity& cam, SelectorsScreen& screen) {
    auto& o = Anchored(cam, MapNames::kWalkingCharacterObj, {0.5f, 0.5f}, {});
    o.transform().sizeOffset = kCharacterTapSize;
    o.AddComponent<engine::FadeGroup>();
    // Lines the top of the body up with the top of the tap area: 0.5 * (64 - 140) = -38, so the
    // body spans -108 to 32, and 32 is half of 64. The feet are then 108 below the centre, and
    // roadOffset, 12 less, comes to 96.
    const float bodyY = 0.5f * (kCharacterTapSize.y - kCharacterBodySize.y);
    auto& body = UiFactory::Picture(o, "CharacterBody", "selector_character", kCharacterBodySize, {0, bodyY});
    body.raycastTarget = false;
    // The centre is at 150 - 38 = 112, and half the bubble's height is 75, so its lower edge at 37
    // clears the head's top at 32.
    auto& bubble = Anchored(o, "SpeechBubble", {0.5f, 0.5f}, {90, 150 + bodyY});
    bubble.transform().sizeOffset = {220, 150};
    // The bubble floats over the map's buttons, so its group, its backing, the picture and the
    // text are all kept from taking taps.
    bubble.AddComponent<engine::FadeGroup>().blocksTaps = false;
    auto& back = bubble.AddComponent<engine::Image>();
    back.sprite = "speech_bubble";
    back.raycastTarget = false;
    auto& picture = UiFactory::Picture(bubble, "SpeechImg", "speech_icon_01", {90, 90}, {0, 8});
    picture.raycastTarget = false;
    auto& text = UiFactory::Label(bubble, "SpeechLbl", "", 30, {200, 110}, {0, 8}, {0.19f, 0.19f, 0.25f, 1});
    text.raycastTarget = false;
    auto& loc = SetLocalizationText::Attach(text.entity(), "");
    auto& logic = o.AddComponent<CharacterOnSelectorLogic>();
    logic._link = &screen;
    logic.SpeechBubbleObj = &bubble;
    logic.SpeechImg = &picture.entity();
    logic.textLbl = &text;
    logic.setLocalizationText = &loc;
    logic.characterFlip = &body;
    logic.speechBubbleFlip = &back;
    // The feet a little below the road's line, so it reads as standing on the path.
    logic.roadOffset = 0.5f * kCharacterBodySize.y - bodyY - 12.f;
    // The options button reaches lowest: 100 down to the HUD panel, 120 more to its centre and 60
    // for its half height make 280, just inside the 285.
    logic.bubbleTopMargin = kHudDepth;
    // Without a scroll view the character's head takes the taps itself.
    auto* cnt = screen._selectorCntLogic.get();
    auto& area = cnt ? engine::Entity::Create(MapNames::kCharacterTapAreaObj, &cnt->entity()) : o;
    if (cnt) {
        // The area is created after the page content and would otherwise lie over it, taking taps
        // meant for the map's buttons.
        area.transform().SetAsFirstSibling();
        area.transform().sizeOffset = kCharacterTapSize;
        // Set for the separate area alone, which has to be moved along with the character; the
        // fallback area is the character and needs no link.
        logic.tapArea = &area;
    }
    auto& btn = area.AddComponent<engine::Button>();
    UiFactory::AddClickSound(btn);
    // The button may sit in the scroll view while the logic sits on the character, so either can
    // be destroyed first; the reference is tested on each tap.
    btn.AddListener([ref = engine::Ref<CharacterOnSelectorLogic>(&logic)] {
        if (auto* l = ref.get()) l->CharacterOnSelectorClickHandler();
    });
    screen.CharacterOnSelectorObj = &o;
}

// Stars twinkle over the map's sky behind the pages; they draw from the decorations' own
// generator, so the map's draws of play stay as they were.
constexpr engine::Vec2 kMapStarPlaces[] = {{-440, 700}, {-200, 860},  {120, 620},  {400, 820},   {-330, 300},
                                           {350, 120},  {-470, -160}, {200, -300}, {-180, -560}, {430, -620}};

// The loop takes its length from kMapStarPlaces, so a new place there is enough to add a star.
// Being children of the background, the stars stay behind the pages, and they take no taps.
void MakeMapStars(engine::Entity& background) {
    for (std::size_t i = 0; i < std::size(kMapStarPlaces); ++i) {
        auto& star = UiFactory::Picture(background, "MapStarLight_" + std::to_string(i), "star_light", {160, 160},
                                        kMapStarPlaces[i]);
        star.raycastTarget = false;
        star.entity().AddComponent<StarLightLogic>();
    }
}

} // namespace

void Build() {
    BuildWithScreen([](engine::Entity& cam) -> SelectorsScreen& { return cam.AddComponent<SelectorsScreen>(); });
}

void BuildWithScreen(const std::function<SelectorsScreen&(engine::Entity&)>& addScreen) {
    using engine::Entity;
    // Templates come first because the diary is spawned from one further down, and a spawn can
    // find only what has been registered.
    SelectorPageLayout::RegisterTemplates();
    MoveItemManager::RegisterTemplates();
    DropItemLogic::RegisterTemplates();
    DiaryDialog::RegisterTemplates();
    AddItemCntLogic::RegisterTemplates();

    auto& cam = Entity::Create(ScreenNames::kScreenRootName);
    // RegisterHooks uses the same tag to tie its callbacks to this screen, so the two must be
    // changed together.
    cam.SetTag(ScreenNames::kSelectorScreenTag);
    UiFactory::MakeCanvas(cam);
    cam.AddComponent<MainFunction>();
    // The controller is added before the helpers run, since they store their links in its fields.
    // The function has to put it on this root, because the bottom row's listeners count on sharing
    // its lifetime.
    auto& screen = addScreen(cam);
    screen._moveItemManager = &cam.AddComponent<MoveItemManager>();
    auto& back = UiFactory::Stretch(cam, "Background").AddComponent<engine::Image>();
    back.sprite = MapNames::kMapBackSprite;
    back.raycastTarget = false;
    MakeMapStars(back.entity());

    MakeScrollView(cam, screen);
    // The character walks on the map, under the HUD: near the top its bubble passes behind
    // the panels rather than over them.
    MakeCharacter(cam, screen);
    auto& effects = UiFactory::Stretch(cam, "EffectLayer");
    screen._effectLayerTrm = &effects;
    MakeTopHud(cam, screen, effects);
    MakeBottomRow(cam, screen);
    // The layer had to be made before the HUD that takes it as an argument. Moving it to the end
    // puts its effects over both HUD rows, while the entities created after this line still follow
    // it.
    effects.transform().SetAsLastSibling();
    screen.TutorialDialogCnt = &UiFactory::Stretch(cam, "TutorialDialogCnt");

    screen._levelStartDialog = &LevelStartDialog::Create(cam);
    screen._addItemCntLogic = &AddItemCntLogic::Create(cam);
    screen._rateUsDialog = &RateUsDialog::Create(cam);
    screen._policyAcceptDialog = &PolicyAcceptDialog::CreateOptionPolicyDialog(cam);
    screen._infoDialog = &InfoDialog::Create(cam);
    screen._sceneLockUiDialog = &SceneLockUiDialog::Create(cam);
    // The entity of the dialog just created, so this field and _sceneLockUiDialog are two ways to
    // reach the same object.
    screen.SelectorLockUIBtn = &screen._sceneLockUiDialog->entity();
    // A spawn that gives null leaves _diaryDialog unset, and the rest of the map is still built.
    if (auto* diary = engine::Templates::Spawn(DiaryDialog::kTemplate, &cam))
        screen._diaryDialog = diary->GetComponent<DiaryDialog>();
    screen._dailyQuestDialog = &DailyQuestDialog::Create(cam, screen);
    screen._dailyRewardDialog = &DailyRewardDialog::Create(cam, screen);
    // Comes after the HUD and the other dialogs, when the links to them on the screen are already
    // filled.
    ShopDialogsSetup::BuildForMap(cam, screen);
}

// The callbacks are tied to a tag and capture nothing, so this can run before a map exists. With
// no current screen each of the map's callbacks does nothing or gives null.
void RegisterHooks() {
    // The level screen makes its own diary from the same template.
    DiaryDialog::RegisterTemplates();
    FadeManager::RegisterScreenHooks(
        ScreenNames::kSelectorScreenTag,
        [] {
            if (auto* s = Current()) s->FadeOut();
        },
        [] {
            if (auto* s = Current()) s->FadeIn();
        });
    MainFunction::RegisterBackKeyHandler(ScreenNames::kSelectorScreenTag, [] {
        if (auto* s = Current()) s->SelectorScreenOpenGameExitDialog();
    });
    ShopDialogsSetup::InstallHooks();
    // The callbacks are matched by position: first the cancelling of advisers, then the energy
    // canvas, then the coins canvas. The last two have the same type, so swapping them would still
    // compile.
    OptionsPanelLogic::RegisterScreenHooks(ScreenNames::kSelectorScreenTag,
                                           {[] {
                                                if (auto* s = Current()) s->SelectorScreenCancelAllAdviser();
                                            },
                                            []() -> engine::Canvas* {
                                                auto* s = Current();
                                                auto* p = s ? s->_energyPanelLogic.get() : nullptr;
                                                return p ? p->entity().GetComponent<engine::Canvas>() : nullptr;
                                            },
                                            []() -> engine::Canvas* {
                                                auto* s = Current();
                                                auto* p = s ? s->_coinsPanelLogic.get() : nullptr;
                                                return p ? p->entity().GetComponent<engine::Canvas>() : nullptr;
                                            }});
}

} // namespace WorldMapScene
