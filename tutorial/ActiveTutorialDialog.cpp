#include "tutorial/ActiveTutorialDialog.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/ui/UiFactory.hpp"

#include "level/screen/GameScreen.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

using engine::Entity;

namespace {
constexpr const char* kActiveTutorialDialogName = "ActiveTutorialDialog";
constexpr const char* kActiveTutorialSkipRoutine = "CoroutineShowSkipBtn";
} // namespace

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
    engine::Ref<ActiveTutorialDialog> self(&dialog);
    bigBtn.AddListener([self] {
        if (ActiveTutorialDialog* d = self.get()) d->SkipActiveTutorialBtnClickHandler();
    });
    dialog.BigSkipBtnObj = &big.entity();
    auto& label = UiFactory::Label(root, "MessageLbl", "", 44, {900, 200}, {0, 600});
    label.raycastTarget = false;
    dialog.messageLbl = &label.entity();
    // Element 0: the fall off the field; element 1: the fall past a border.
    auto& fall = UiFactory::Picture(root, "LooseTriggerContent", "hint_fall_panel", {700, 700}, {0, 100});
    fall.raycastTarget = false;
    auto& border = UiFactory::Picture(root, "LooseTriggerBorderContent", "hint_border", {700, 700}, {0, 100});
    border.raycastTarget = false;
    dialog.dynamicTutorObjList = {&fall.entity(), &border.entity()};
    auto& skip = UiFactory::MakeButton(root, "SkipActiveTutorialBtn", "btn_green", "OK", {320, 130}, {0, -560}, [self] {
        if (ActiveTutorialDialog* d = self.get()) d->SkipActiveTutorialBtnClickHandler();
    });
    dialog.SkipBtnObj = &skip.entity();
    dialog.ActivateSkipBtn(false);
    common.SetState(CommonDialog::DialogState::Close);
    return dialog;
}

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
    if (dialogType == static_cast<int>(Type::LoseTrigger)) delay = kLoseTriggerSkipDelay;
    else if (dialogType == static_cast<int>(Type::LoseTriggerBorder)) delay = kLoseTriggerBorderSkipDelay;
    else return;
    for (std::size_t i = 0; i < dynamicTutorObjList.size(); ++i)
        if (Entity* e = dynamicTutorObjList[i].get()) e->SetActive(static_cast<int>(i) == dialogType);
    // A second fall starts a fresh delay.
    StopRoutine(kActiveTutorialSkipRoutine);
    StartRoutine(kActiveTutorialSkipRoutine, CoroutineShowSkipBtn(delay));
}

engine::Routine ActiveTutorialDialog::CoroutineShowSkipBtn(float delay) {
    co_await engine::WaitSeconds(delay);
    ShowSkipBtn();
    AudioManager::PlaySound(SoundIds::kCheckAlienItemSound);
}

void ActiveTutorialDialog::ActivateSkipBtn(bool isActive) {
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
    _callback = nullptr;
    if (callback) callback();
}
