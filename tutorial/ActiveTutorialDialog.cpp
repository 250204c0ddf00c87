/*
 * Builds and runs the in-level hint that explains a fall: a dimmed layer with two looping
 * pictures, a message label and two skip buttons. ForLevelScreen finds or builds the one hint of
 * the level screen, and OpenActiveTutorialDialog then stores the caller's callback, shows the
 * picture for the kind of fall and starts a delay. When the delay runs out the skip buttons come
 * on, and a tap on either one closes the dialog and runs the stored callback. The delay and the
 * picture restart with each opening, so the hint can be used again.
 */
#include "tutorial/ActiveTutorialDialog.hpp"
#include "tutorial/ActiveTutorialPlaySound.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/ui/UiFactory.hpp"

#include "level/screen/GameScreen.hpp"

#include "engine/Entity.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

using engine::Entity;

namespace {
constexpr const char* kActiveTutorialDialogName = "ActiveTutorialDialog";
constexpr const char* kActiveTutorialSkipRoutine = "CoroutineShowSkipBtn";
constexpr const char* kHintContentState = "HintContentLoop";
// Times in seconds within one pass of the loop: the cross comes on at 1, the check at 2.5, and
// both stay on until the pass ends at 4.
constexpr float kHintCrossAt = 1.f;
constexpr float kHintCheckAt = 2.5f;
constexpr float kHintLoopLength = 4.f;

// One explained fall: the wrong way is crossed out, then the right way gets its check mark,
// each with its sound, over and over while the hint is up.
Entity& HintContent(Entity& root, const std::string& name, const std::string& sprite) {
    auto& panel = UiFactory::Picture(root, name, sprite, {700, 700}, {0, 100});
    panel.raycastTarget = false;
    Entity& content = panel.entity();
    UiFactory::Picture(content, "Cross", "hint_cross", {160, 160}, {-180, -250}).raycastTarget = false;
    UiFactory::Picture(content, "Check", "hint_check", {160, 160}, {180, -250}).raycastTarget = false;
    // The content's name goes into the clip name, so the two hint contents get separate clips
    // while sharing the state name that Play uses.
    engine::AnimationClip clip(name + kHintContentState, kHintLoopLength, true);
    // The keys at 0 hide both marks again at the start of each pass; without them the marks would
    // stay on after the first one.
    clip.Active("Cross", {{0.f, false}, {kHintCrossAt, true}});
    clip.Active("Check", {{0.f, false}, {kHintCheckAt, true}});
    clip.Event(kHintCrossAt, ActiveTutorialPlaySound::kCrossEvent);
    clip.Event(kHintCheckAt, ActiveTutorialPlaySound::kCheckEvent);
    auto& animator = content.AddComponent<engine::Animator>();
    animator.AddClip(std::move(clip));
    animator.AddState(kHintContentState, name + kHintContentState);
    // Added after the Animator because its OnCreate looks for one on the same object and does
    // nothing without it.
    content.AddComponent<ActiveTutorialPlaySound>();
    return content;
}
} // namespace

// The hint is left closed with its skip buttons off; OpenActiveTutorialDialog brings it up.
ActiveTutorialDialog& ActiveTutorialDialog::Create(Entity& parent) {
    Entity& root = UiFactory::Stretch(parent, kActiveTutorialDialogName);
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    auto& common = root.AddComponent<CommonDialog>();
    auto& dialog = root.AddComponent<ActiveTutorialDialog>();
    dialog.commonDialog = &common;
    UiFactory::Backdrop(root, "Backdrop", 0.7f);
    // The big invisible skip area under the content, the visible button on top.
    auto& big = UiFactory::Picture(root, "BigSkipBtnObj", "", {1080, 1920}, {0, 0}, {0, 0, 0, 0});
    auto& bigBtn = big.entity().AddComponent<engine::Button>();
    // The button listeners hold a Ref and check it on each tap, so a tap that comes after the
    // dialog is gone does nothing.
    engine::Ref<ActiveTutorialDialog> self(&dialog);
    bigBtn.AddListener([self] {
        if (ActiveTutorialDialog* d = self.get()) d->SkipActiveTutorialBtnClickHandler();
    });
    dialog.BigSkipBtnObj = &big.entity();
    auto& label = UiFactory::Label(root, "MessageLbl", "", 44, {900, 200}, {0, 600});
    label.raycastTarget = false;
    dialog.messageLbl = &label.entity();
    // Element 0: the fall off the field; element 1: the fall past a border.
    Entity& fall = HintContent(root, "LooseTriggerContent", "hint_fall_panel");
    Entity& border = HintContent(root, "LooseTriggerBorderContent", "hint_border");
    // The order must match the values of Type, because opening compares the list index with the
    // dialog type.
    dialog.dynamicTutorObjList = {&fall, &border};
    auto& skip = UiFactory::MakeButton(root, "SkipActiveTutorialBtn", "btn_green", "OK", {320, 130}, {0, -560}, [self] {
        if (ActiveTutorialDialog* d = self.get()) d->SkipActiveTutorialBtnClickHandler();
    });
    dialog.SkipBtnObj = &skip.entity();
    dialog.ActivateSkipBtn(false);
    common.SetState(CommonDialog::DialogState::Close);
    return dialog;
}

// Returns null without a level screen or its tutorial container. A child counts as the hint when
// it has both the name and the component, so repeated calls return the same dialog.
ActiveTutorialDialog* ActiveTutorialDialog::ForLevelScreen() {
    GameScreen* screen = GameScreen::Get();
    Entity* cnt = screen ? screen->TutorialDialogCnt.get() : nullptr;
    if (!cnt) return nullptr;
    for (int i = 0; i < cnt->transform().childCount(); ++i) {
        Entity& child = cnt->transform().GetChild(i)->entity();
        if (child.name() == kActiveTutorialDialogName)
            if (auto* d = child.GetComponent<ActiveTutorialDialog>()) return d;
    }
    return &Create(*cnt);
}

void ActiveTutorialDialog::Start() { ActivateSkipBtn(false); }

void ActiveTutorialDialog::OpenActiveTutorialDialog(std::function<void()> callback, int dialogType) {
    _callback = std::move(callback);
    if (CommonDialog* cd = commonDialog.get()) cd->ShowDialog(8.f);
    ActivateSkipBtn(false);
    float delay = 0.f;
    // The delay depends on the picture: at 3.5 s the border hint has had its check mark for one
    // second, while 4.7 s lets the field hint finish its 4-second loop once.
    if (dialogType == static_cast<int>(Type::LoseTrigger)) delay = kLoseTriggerSkipDelay;
    else if (dialogType == static_cast<int>(Type::LoseTriggerBorder)) delay = kLoseTriggerBorderSkipDelay;
    else return;
    for (std::size_t i = 0; i < dynamicTutorObjList.size(); ++i)
        if (Entity* e = dynamicTutorObjList[i].get()) {
            // Type 1, for example, switches element 0 off and element 1 on.
            e->SetActive(static_cast<int>(i) == dialogType);
            // Each opening explains from the start.
            if (auto* animator = e->GetComponent<engine::Animator>(); animator && e->isActive())
                animator->Play(kHintContentState);
        }
    // A second fall starts a fresh delay.
    StopRoutine(kActiveTutorialSkipRoutine);
    // The name passed here is the one StopRoutine uses, so an older delay can't bring the skip up
    // early.
    StartRoutine(kActiveTutorialSkipRoutine, CoroutineShowSkipBtn(delay));
}

engine::Routine ActiveTutorialDialog::CoroutineShowSkipBtn(float delay) {
    co_await engine::WaitSeconds(delay);
    ShowSkipBtn();
    AudioManager::PlaySound(SoundIds::kCheckAlienItemSound);
}

void ActiveTutorialDialog::ActivateSkipBtn(bool isActive) {
    // Both skip targets switch together; the big one also loses its interactable flag, so it takes
    // no taps while hidden.
    if (Entity* s = SkipBtnObj.get()) s->SetActive(isActive);
    if (Entity* b = BigSkipBtnObj.get()) {
        b->SetActive(isActive);
        if (auto* btn = b->GetComponent<engine::Button>()) btn->interactable = isActive;
    }
}

void ActiveTutorialDialog::ShowSkipBtn() { ActivateSkipBtn(true); }

void ActiveTutorialDialog::SkipActiveTutorialBtnClickHandler() { CloseActiveTutorialDialog(); }

void ActiveTutorialDialog::CloseActiveTutorialDialog() {
    if (CommonDialog* cd = commonDialog.get()) cd->HideDialog(false, 5.f);
    if (Entity* b = BigSkipBtnObj.get())
        if (auto* btn = b->GetComponent<engine::Button>()) btn->interactable = false;
    ActivateSkipBtn(false);
    // Once per close: a second tap in the same fade finds no callback.
    auto callback = std::move(_callback);
    // A moved-from function has no guaranteed content, so it is emptied explicitly. Doing this
    // before the call lets the callback open the hint again without its new callback being wiped.
    _callback = nullptr;
    if (callback) callback();
}
