/*
 * Toggles an options panel from one button, restacks the canvases around it and keeps two switch
 * pictures in step with the save. A click sets isPanelTransform, which blocks further clicks until
 * the animation's end event clears it, so both clips have to raise that event. Canvases of the
 * neighbouring panels come from hooks registered under a screen's tag and looked up at each click.
 * Without hooks, only the panel's own canvas and dialog are handled.
 */
#include "core/hud/OptionsPanelLogic.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"

#include <map>

namespace {

// Built on first use, so a screen may register its hooks during static initialisation, whatever
// the order of the files.
std::map<std::string, OptionsPanelLogic::ScreenHooks>& Hooks() {
    static std::map<std::string, OptionsPanelLogic::ScreenHooks> h;
    return h;
}

const OptionsPanelLogic::ScreenHooks* CurrentScreenHooks() {
    engine::Entity* screen = Utils::GetCurrentScreenObj();
    if (!screen) return nullptr;
    auto it = Hooks().find(screen->tag());
    return it == Hooks().end() ? nullptr : &it->second;
}

void SetOrder(engine::Canvas* canvas, int order) {
    if (!canvas) return;
    // A nested canvas only keeps its own order with the override on.
    if (!canvas->isRootCanvas()) canvas->overrideSorting = true;
    canvas->sortingOrder = order;
}

bool OptionOn(const char* key) {
    return SaveJson::Bool(SaveJson::Get(SaveJson::Get(UserDataManager::UserData, "options"), key));
}

void ShowSprite(engine::Entity* obj, const std::string& sprite) {
    if (!obj) return;
    if (auto* img = obj->GetComponent<engine::Image>()) img->sprite = sprite;
}

} // namespace

void OptionsPanelLogic::RegisterScreenHooks(const std::string& screenTag, ScreenHooks hooks) {
    // Registering a tag again replaces its earlier hooks.
    Hooks()[screenTag] = std::move(hooks);
}

void OptionsPanelLogic::OnCreate() {
    engine::Ref<OptionsPanelLogic> self = this;
    // The listener holds a Ref instead of a bare this and does nothing once the Ref yields null.
    panelAnim.Listen(entity(), kTransformCompleteEvent, [self] {
        if (auto* s = self.get()) s->IsTransformCompleteCallback();
    });
}

void OptionsPanelLogic::OnDestroy() { panelAnim.StopListening(); }

void OptionsPanelLogic::PlayPanelAnim(const std::string& state) {
    panelAnim.Play(state, "OptionsPanelLogic on " + entity().name());
}

void OptionsPanelLogic::OptionsBtnClickHandler() {
    if (isPanelTransform) return;
    // Set before Play, so an end event raised during that call would still clear it.
    isPanelTransform = true;

    const ScreenHooks* hooks = CurrentScreenHooks();
    if (hooks && hooks->cancelAllAdviser) hooks->cancelAllAdviser();
    engine::Canvas* own = entity().GetComponent<engine::Canvas>();
    // The tag may have no hooks, the hook may be unset or it may return null; all three end as
    // null, which SetOrder skips.
    engine::Canvas* energy = hooks && hooks->energyPanelCanvas ? hooks->energyPanelCanvas() : nullptr;
    engine::Canvas* coins = hooks && hooks->coinsPanelCanvas ? hooks->coinsPanelCanvas() : nullptr;
    CommonDialog* panel = OptionDialogObj ? OptionDialogObj->GetComponent<CommonDialog>() : nullptr;

    if (isPanelOpen) {
        PlayPanelAnim(kCloseAnim);
        isPanelOpen = false;
        if (panel) panel->HideDialog(false, 5);
        // Closed, coins (18) lie above energy (13) and energy above this panel (8).
        SetOrder(own, 8);
        SetOrder(energy, 13);
        SetOrder(coins, 18);
    } else {
        PlayPanelAnim(kOpenAnim);
        isPanelOpen = true;
        if (panel) panel->ShowDialog(8);
        // The open panel lies above both HUD panels.
        SetOrder(own, 18);
        SetOrder(energy, 5);
        SetOrder(coins, 5);
    }
    // Runs on opening and closing alike, so a switch changed elsewhere is picked up from the save.
    UpdateAudioBtnState();
}

void OptionsPanelLogic::IsTransformCompleteCallback() { isPanelTransform = false; }

void OptionsPanelLogic::UpdateAudioBtnState() {
    ShowSprite(SoundBtnObj.get(), OptionOn("soundOn") ? SoundOnBtnSprite : SoundOffBtnSprite);
    ShowSprite(MusicBtnObj.get(), OptionOn("musicOn") ? MusicOnBtnSprite : MusicOffBtnSprite);
}

void OptionsPanelLogic::SoundBtnClickHandler() {
    // The picture is chosen from the saved value, so the state must change before the refresh.
    UserDataManager::ChangeSoundState();
    UpdateAudioBtnState();
}

void OptionsPanelLogic::MusicBtnClickHandler() {
    UserDataManager::ChangeMusicState();
    UpdateAudioBtnState();
}
