/*
 * Announces a received item: a popup shows its icon for a while, then the icon either flies to its
 * target or shrinks away. InitializeAddItemDialog stores the callback, gets an icon from the
 * current screen's hook (or reuses or builds one) and starts one of two named routines that end
 * the show. Both routines read the icon and callback fields after their wait, so those fields must
 * describe the newest item. Sound and count labels are separate calls, and the labels need the
 * icon to exist first.
 */
#include "core/hud/AddItemCntLogic.hpp"

#include "core/audio/SoundIds.hpp"
#include "core/hud/AddItemAnimLogic.hpp"
#include "core/audio/AudioManager.hpp"
#include "core/hud/HudNames.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/data/Utils.hpp"
#include "core/startup/CoreHooks.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprites.hpp"
#include "engine/ui/Text.hpp"

namespace {

constexpr float kShowSpeed = 8.f;
constexpr float kHideSpeed = 5.f;
constexpr float kGlowShrinkRate = 7.f;
// As long as the hide clip, so the icon has shrunk to nothing before its callback or destruction.
constexpr float kHideAnimWait = 0.2f;
constexpr int kPopupSortingOrder = 40;
const std::string kGlowSprite = "add_item_glow";
const char* const kMoveRoutine = "CoroutineStartMoveAddItemEffect";
const char* const kCloseRoutine = "CoroutineStartCloseAddItemEffect";

engine::AnimationClip HideClip() {
    engine::AnimationClip clip(HudNames::kAddItemHideAnim, 0.2f);
    // Starts at 1.5 to match the initial defaultScale, so the icon shrinks from the size it is
    // shown at.
    clip.Curve("", engine::AnimationClip::kScale, {{0.f, 1.5f}, {0.2f, 0.f}});
    return clip;
}

engine::Entity& BuildAddItemAnimObj(engine::Entity* parent) {
    auto& o = engine::Entity::Create(HudNames::kAddItemAnimTemplate, parent);
    o.transform().sizeOffset = {160, 160};
    auto& item = o.AddComponent<MoveItemObject>();
    auto& logic = o.AddComponent<AddItemAnimLogic>();
    // Only 6 units wide because AddItemAnimLogic scales it by its own defaultScale: 6 x 50 gives
    // 300, about twice the 140 of the item image.
    auto& glow = UiFactory::Picture(o, "ItemGlow", kGlowSprite, {6, 6});
    glow.raycastTarget = false;
    logic.ParticleItemObj = &glow.entity();
    auto& image = UiFactory::Picture(o, "ItemImage", "", {140, 140});
    image.raycastTarget = false;
    image.preserveAspect = true;
    logic.ItemImageObj = &image;
    auto makeLabel = [&o](const std::string& name, int size, engine::Vec2 pos) -> engine::Text& {
        auto& t = UiFactory::Label(o, name, "", size, {220, 70}, pos);
        t.bold = true;
        t.entity().SetActive(false);
        return t;
    };
    item._countLbl = &makeLabel("CountLbl", 40, {70, -60});
    item._coinsCountLbl = &makeLabel("CoinsCountLbl", 52, {0, -100});
    o.AddComponent<engine::Animator>().AddClip(HideClip());
    return o;
}

} // namespace

void AddItemCntLogic::RegisterTemplates() {
    // A template already registered under this name is kept, which lets another icon take the
    // place of the built-in one.
    if (!engine::Templates::Has(HudNames::kAddItemAnimTemplate))
        engine::Templates::Register(HudNames::kAddItemAnimTemplate, BuildAddItemAnimObj);
    engine::PictureSpec glow;
    glow.shape = engine::PictureSpec::Shape::Dot;
    glow.fill = {1.f, 0.95f, 0.6f, 0.55f};
    glow.accent = {1.f, 0.95f, 0.6f, 0.f};
    glow.naturalSize = {40, 40};
    engine::Sprites::Register(kGlowSprite, glow);
}

engine::Entity& AddItemCntLogic::MakeAddItemAnimObj(engine::Entity& effectLayer, engine::Entity& finishObj,
                                                    const std::string& curSpr, int order, float speedCorrect) {
    RegisterTemplates();
    engine::Entity* obj = engine::Templates::Spawn(HudNames::kAddItemAnimTemplate, &effectLayer);
    // The code below uses MoveItemObject unchecked, so a spawned icon without it is thrown away
    // for the built-in one, which has it.
    if (!obj || !obj->GetComponent<MoveItemObject>()) {
        engine::Log::Warning("AddItemCntLogic: template '" + HudNames::kAddItemAnimTemplate +
                             "' gave no flying item; using the built-in one");
        if (obj) engine::Entity::Destroy(obj);
        obj = &BuildAddItemAnimObj(&effectLayer);
    }
    if (auto* logic = obj->GetComponent<AddItemAnimLogic>()) logic->AddItemSetSprite(curSpr);
    else if (auto* img = obj->GetComponent<engine::Image>()) img->sprite = curSpr;
    auto* item = obj->GetComponent<MoveItemObject>();
    item->StartPosition = {0, 0, 10};
    item->FinishPosition = MoveItemManager::PositionIn(finishObj, effectLayer);
    item->StartScale = {2, 2, 2};
    item->FinishScale = finishObj.transform().scale;
    item->order = order;
    item->speedCorrect = speedCorrect;
    // Order 0 leaves the icon in the layer's own drawing order; another value gives it a canvas
    // that sorts by itself.
    if (order != 0) {
        auto* canvas = obj->GetComponent<engine::Canvas>();
        if (!canvas) canvas = &obj->AddComponent<engine::Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingOrder = order;
    }
    obj->transform().localPosition = item->StartPosition;
    return *obj;
}

AddItemCntLogic& AddItemCntLogic::Create(engine::Entity& parent) {
    RegisterTemplates();
    engine::BuildScope scope;
    auto& root = UiFactory::Stretch(parent, HudNames::kAddItemDialogTemplate);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = kPopupSortingOrder;
    root.AddComponent<engine::FadeGroup>().SetAlpha(0.f);
    root.AddComponent<CommonDialog>();
    auto& popup = root.AddComponent<AddItemCntLogic>();
    auto& fade = UiFactory::Backdrop(root, "DialogFade", 0.6f);
    popup.DialogFadeObj = &fade.entity();
    // Taps on the popup go nowhere while it shows.
    auto& blocker = UiFactory::Stretch(root, "ClickHandler");
    auto& blockImg = blocker.AddComponent<engine::Image>();
    blockImg.color = {0, 0, 0, 0};
    blocker.AddComponent<engine::Button>();
    popup.ClickHandlerObj = &blocker;
    root.SetActive(false);
    return popup;
}

CommonDialog& AddItemCntLogic::Dialog() {
    if (auto* d = entity().GetComponent<CommonDialog>()) return *d;
    engine::Log::Warning("AddItemCntLogic: no CommonDialog on " + entity().name() + "; adding one");
    return entity().AddComponent<CommonDialog>();
}

void AddItemCntLogic::ShowPopup() {
    CommonDialog& d = Dialog();
    // In a state other than the two handled here nothing is done, so a popup already up is not
    // faded in again.
    if (d.state() == CommonDialog::DialogState::Close) {
        d.ShowDialog(kShowSpeed);
    } else if (d.state() == CommonDialog::DialogState::Hide) {
        // The callback of the item before may announce the next one while the popup still
        // fades out; turning it round keeps the new item's routine alive.
        d.ShowAgainWhileHiding(kShowSpeed);
    }
}

void AddItemCntLogic::OpenAddItemDialog() {
    ShowPopup();
    AudioManager::PlaySound(itemSound ? SoundIds::kAddItemSound : SoundIds::kDailyQuestGiftCollect);
}

void AddItemCntLogic::CloseAddItemDialog() { Dialog().HideDialog(false, kHideSpeed); }

void AddItemCntLogic::InitializeAddItemDialog(engine::Entity& finishObj, const std::string& curSpr,
                                              std::function<void(engine::Entity&)> newCallback, float speedCorrect,
                                              int order, bool flyObjDisable) {
    callback = std::move(newCallback);
    engine::Entity* screen = Utils::GetCurrentScreenObj();
    const std::string tag = screen ? screen->tag() : std::string();
    engine::Entity* icon = nullptr;
    bool reused = false;
    // Stays null when the current screen is neither game nor selector, or when there is no screen.
    // Only then can the icon of the item before be reused; on those two screens the hook is asked
    // for an icon each time.
    const CoreHooks::CreateAddItemAnimObjHook* hook = nullptr;
    if (tag == ScreenNames::kGameScreenTag) hook = &CoreHooks::Get().gameScreenCreateAddItemAnimObj;
    else if (tag == ScreenNames::kSelectorScreenTag) hook = &CoreHooks::Get().selectorScreenCreateAddItemAnimObj;
    if (hook) {
        if (*hook) icon = (*hook)(finishObj, curSpr, order, speedCorrect);
        else engine::Log::Warning("AddItemCntLogic: the " + tag + " has not installed CreateAddItemAnimObj");
    } else if (auto* existing = addItemAnimObj.get()) {
        icon = existing;
        reused = true;
    }
    if (!icon) {
        // No screen icon: build one beside the popup so the item still shows and lands.
        engine::Entity* layer = entity().parent() ? entity().parent() : &entity();
        icon = &MakeAddItemAnimObj(*layer, finishObj, curSpr, order, speedCorrect);
    }
    addItemAnimObj = icon;
    icon->transform().scale = {defaultScale, defaultScale, defaultScale};

    // The popup's routines run on it, so it must be showing (or about to) for them to run.
    if (!entity().isActive() || Dialog().state() == CommonDialog::DialogState::Hide) ShowPopup();
    // A timed end still pending from the item before would act on the new icon, as both routines
    // read addItemAnimObj when they wake. Stopping both by name leaves just the one started below.
    StopRoutine(kMoveRoutine);
    StopRoutine(kCloseRoutine);
    if (flyObjDisable) StartRoutine(kMoveRoutine, CoroutineStartMoveAddItemEffect());
    else StartRoutine(kCloseRoutine, CoroutineStartCloseAddItemEffect(reused));
}

// Works on the current icon, so it has to follow InitializeAddItemDialog; without an icon or a
// MoveItemObject it does nothing. The built-in labels start inactive, which is why they are
// switched on first.
void AddItemCntLogic::InitItemCountLbl(int amount) {
    auto* icon = addItemAnimObj.get();
    auto* item = icon ? icon->GetComponent<MoveItemObject>() : nullptr;
    if (!item) return;
    item->SetActiveCountLbl(true);
    item->SetValueCountLbl(amount);
}

engine::Routine AddItemCntLogic::CoroutineStartMoveAddItemEffect() {
    co_await engine::WaitSeconds(showAddItem);
    if (auto* icon = addItemAnimObj.get()) {
        if (auto* item = icon->GetComponent<MoveItemObject>()) {
            // The icon has been resting at defaultScale, so the flight starts from there and not
            // from the 2 set by MakeAddItemAnimObj.
            item->StartScale = {defaultScale, defaultScale, defaultScale};
            item->InitMoveItemObject(callback, true, 1.f);
        }
        if (auto* logic = icon->GetComponent<AddItemAnimLogic>()) logic->AddItemHideParticle(kGlowShrinkRate);
    }
    CloseAddItemDialog();
}

engine::Routine AddItemCntLogic::CoroutineStartCloseAddItemEffect(bool reusedIcon) {
    co_await engine::WaitSeconds(showAddItem);
    engine::Ref<engine::Entity> icon = addItemAnimObj;
    if (auto* o = icon.get()) {
        if (auto* anim = o->GetComponent<engine::Animator>()) anim->Play(HudNames::kAddItemHideAnim);
        if (auto* logic = o->GetComponent<AddItemAnimLogic>()) logic->AddItemHideParticle(kGlowShrinkRate);
    }
    co_await engine::WaitSeconds(kHideAnimWait);
    // Closed before the callback runs: if that announces the next item, ShowPopup finds the popup
    // hiding and turns it round. With showAddItem at 1.5 this point comes after 1.5 + 0.2 = 1.7
    // seconds.
    CloseAddItemDialog();
    // A copy, because the callback may call InitializeAddItemDialog, which would overwrite the
    // member while it is still running.
    auto done = callback;
    if (auto* o = icon.get()) {
        // With a callback the icon passes to it and is not destroyed here. Without one, an icon
        // obtained for this item is destroyed, while a reused one stays for the next item.
        if (done) done(*o);
        else if (!reusedIcon) engine::Entity::Destroy(o);
    }
}
