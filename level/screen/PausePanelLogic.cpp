/*
 * Builds the pause panel in code and runs its opening and closing. A press goes to
 * PauseBtnClickHandler, which fades the dialog, sets the field state, changes the canvas order and
 * starts a scale clip; the event at the clip's end reaches IsPanelTransformComplete, which flips
 * isPanelOpen. Between the two, isPanelTransform turns further presses away, so a press must be
 * followed by its end event before the next can count. The sound and music buttons change the
 * user's options and then redraw both icons from them.
 */
#include "level/screen/PausePanelLogic.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/save/SaveJson.hpp"
#include "core/texts/LocalizationKeys.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/save/UserDataManager.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/screen/GameScreen.hpp"

#include "engine/Log.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace {

bool OptionOn(const char* key) {
    return SaveJson::Bool(SaveJson::Get(SaveJson::Get(UserDataManager::UserData, "options"), key));
}

void ShowSprite(engine::Entity* obj, const std::string& sprite) {
    if (!obj) return;
    if (auto* img = obj->GetComponent<engine::Image>()) img->sprite = sprite;
}

void SetFieldState(const std::string& state) {
    if (CreateGameField* f = CreateGameField::Get()) f->GameFieldSetActiveState(state, false);
}

// The panel's frame grows in from the pause button's corner and shrinks back; each clip
// reports its end so presses count again.
engine::AnimationClip PanelClip(const std::string& name, bool opening) {
    engine::AnimationClip clip(name, PausePanelLogic::kAnimLength);
    // Opening scales the frame from 0 at time 0 to 1 at 0.25 s (kAnimLength); closing swaps the
    // two ends. The curve addresses "PauseDialog/Frame" by path, so the entity names given in
    // Create have to match it.
    const float from = opening ? 0.f : 1.f;
    const float to = opening ? 1.f : 0.f;
    clip.Curve("PauseDialog/Frame", engine::AnimationClip::kScale, {{0.f, from}, {PausePanelLogic::kAnimLength, to}});
    // OnCreate listens for this same event name. Without it isPanelTransform would stay true after
    // the first press and the panel would ignore every later one.
    clip.Event(PausePanelLogic::kAnimLength, PausePanelLogic::kTransformCompleteEvent);
    return clip;
}

engine::Entity& LocalizedButton(engine::Entity& parent, const std::string& name, const std::string& sprite,
                                const std::string& key, engine::Vec2 size, engine::Vec2 pos,
                                std::function<void()> onClick) {
    auto& button = UiFactory::MakeButton(parent, name, sprite, " ", size, pos, std::move(onClick));
    if (auto* label = button.entity().FindChild("Label")) SetLocalizationText::Attach(*label, key);
    return button.entity();
}

} // namespace

PausePanelLogic& PausePanelLogic::Create(engine::Entity& parent, GameScreen& screen) {
    auto& root = UiFactory::Stretch(parent, "PausePanel");
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = kClosedSortingOrder;
    auto& animator = root.AddComponent<engine::Animator>();
    animator.AddClip(PanelClip(kOpenAnim, true));
    animator.AddClip(PanelClip(kCloseAnim, false));

    auto& dialog = UiFactory::Stretch(root, "PauseDialog");
    dialog.AddComponent<engine::FadeGroup>();
    dialog.AddComponent<CommonDialog>();
    // The paused field dims behind the panel. The dim takes no taps: the HUD's pause button
    // still closes the panel, and the paused field ignores taps anyway.
    UiFactory::Backdrop(dialog, "Dim", kDimAlpha).raycastTarget = false;
    // Below the top HUD (the lives row ends about 700 units up), so the panel covers none of it.
    auto& frame = UiFactory::Picture(dialog, "Frame", "dialog_panel", {640, 560}, {0, 300}).entity();
    auto& title = UiFactory::Label(frame, "TitleLbl", "", 64, {560, 90}, {0, 200});
    SetLocalizationText::Attach(title.entity(), kTitleKey);

    auto& logic = root.AddComponent<PausePanelLogic>();
    // The button callbacks hold Refs and test them at each press, so a press that finds the panel
    // or the screen gone does nothing.
    engine::Ref<PausePanelLogic> self(&logic);
    auto call = [self](void (PausePanelLogic::*fn)()) {
        return [self, fn] {
            if (PausePanelLogic* p = self.get()) (p->*fn)();
        };
    };
    engine::Ref<GameScreen> screenRef(&screen);
    UiFactory::MakeButton(frame, "ResumeBtn", "icon_play", "", {140, 140}, {0, 70},
                          call(&PausePanelLogic::PauseBtnClickHandler));
    logic.SoundBtnObj = &UiFactory::MakeButton(frame, "SoundBtn", logic.SoundOnBtnSprite, "", {130, 130}, {-150, -80},
                                               call(&PausePanelLogic::SoundBtnClickHandler))
                             .entity();
    logic.MusicBtnObj = &UiFactory::MakeButton(frame, "MusicBtn", logic.MusicOnBtnSprite, "", {130, 130}, {150, -80},
                                               call(&PausePanelLogic::MusicBtnClickHandler))
                             .entity();
    // The level screen's diary: read while the field is paused, above the panel.
    UiFactory::MakeButton(frame, PausePanelLogic::kDiaryButtonName, "icon_diary", "", {130, 130}, {0, -80},
                          [screenRef] {
                              if (GameScreen* s = screenRef.get()) s->GameScreenOpenDiaryDialog();
                          });
    LocalizedButton(frame, "ExitLevelBtn", "btn_red", LocKeys::kExitBtn, {300, 110}, {0, -210}, [screenRef] {
        if (GameScreen* s = screenRef.get()) s->ShowOpenLevelExitDialogClickHandler();
    });
    logic.PauseDialogObj = &dialog;
    // Matches the starting isPanelOpen of false; the first press shows the dialog through its
    // CommonDialog.
    dialog.SetActive(false);
    return logic;
}

void PausePanelLogic::OnCreate() {
    engine::Ref<PausePanelLogic> self(this);
    panelAnim.Listen(entity(), kTransformCompleteEvent, [self] {
        if (auto* s = self.get()) s->IsPanelTransformComplete();
    });
}

void PausePanelLogic::OnDestroy() { panelAnim.StopListening(); }

void PausePanelLogic::PlayPanelAnim(const std::string& state) {
    panelAnim.Play(state, "PausePanelLogic on " + entity().name());
}

void PausePanelLogic::SetSortingOrder(int order) {
    if (auto* c = entity().GetComponent<engine::Canvas>()) {
        // A nested canvas sorts by its own order only while overrideSorting is set; a root canvas
        // uses sortingOrder directly.
        if (!c->isRootCanvas()) c->overrideSorting = true;
        c->sortingOrder = order;
    }
}

// From closed, a press shows the dialog, pauses the field, raises the order from 4 to 18 and plays
// the open clip; 0.25 s later isPanelOpen turns true. The next press then hides the dialog, starts
// the field and goes back to 4. With isInstanceClose set, the field state is left alone but the
// rest runs the same.
void PausePanelLogic::PauseBtnClickHandler() {
    if (isPanelTransform) return;
    CommonDialog* dialog = PauseDialogObj ? PauseDialogObj->GetComponent<CommonDialog>() : nullptr;
    // Set before the clip starts: a clip missing from the animator reports its end at once.
    isPanelTransform = true;
    const bool wasOpen = isPanelOpen;
    if (wasOpen) {
        if (dialog) dialog->HideDialog(false, kDialogHideSpeed);
        if (!isInstanceClose) SetFieldState(FieldStates::kStart);
        SetSortingOrder(kClosedSortingOrder);
    } else {
        if (dialog) dialog->ShowDialog(kDialogShowSpeed);
        if (!isInstanceClose) SetFieldState(FieldStates::kPause);
        SetSortingOrder(kOpenSortingOrder);
    }
    // The quiet close serves the one press it was set for; later presses pause and resume
    // the field again.
    isInstanceClose = false;
    // Create gives both buttons their "on" sprites, so an option saved as off first shows here;
    // later presses also pick up options changed elsewhere.
    UpdateAudioBtnState();
    PlayPanelAnim(wasOpen ? kCloseAnim : kOpenAnim);
}

void PausePanelLogic::IsPanelTransformComplete() {
    // An end event that comes while no press is under way must not flip isPanelOpen, or the next
    // press would play the wrong clip.
    if (!isPanelTransform) return;
    isPanelTransform = false;
    isPanelOpen = !isPanelOpen;
}

void PausePanelLogic::UpdateAudioBtnState() {
    ShowSprite(SoundBtnObj.get(), OptionOn("soundOn") ? SoundOnBtnSprite : SoundOffBtnSprite);
    ShowSprite(MusicBtnObj.get(), OptionOn("musicOn") ? MusicOnBtnSprite : MusicOffBtnSprite);
}

void PausePanelLogic::SoundBtnClickHandler() {
    // The icons are read from the saved options, so the switch has to come before the redraw.
    UserDataManager::ChangeSoundState();
    UpdateAudioBtnState();
}

void PausePanelLogic::MusicBtnClickHandler() {
    UserDataManager::ChangeMusicState();
    UpdateAudioBtnState();
}
