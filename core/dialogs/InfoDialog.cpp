/*
 * Shows one reusable message box whose buttons, text and character pose depend on the kind of
 * question or notice asked for. Create builds it once, hidden, with every button in place; opening
 * it starts the fade in CommonDialog and then applies the kind's row from a table. The button
 * handlers branch on the kind stored at that moment. The box also stops and restarts the level's
 * field through hooks, and remembers whether it was the one that stopped it.
 */
#include "core/dialogs/InfoDialog.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/DialogFadeLogic.hpp"
#include "core/data/GameSettings.hpp"
#include "core/texts/LocalizationKeys.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/ui/RawImage.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/data/Utils.hpp"
#include "core/startup/CoreHooks.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/platform/Shell.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

// The row index is the kind passed to SetInfoDialogState, so the rows must stay in the order of
// the kind numbers, and a new kind needs a row of its own. Rows 4 and 5 share their text and
// differ just in the fifth flag.
const std::array<InfoDialog::KindView, 7> InfoDialog::kKindViews = {{
    {true, true, false, false, true, "lostProgressIfExitLbl", 5},
    {true, true, false, false, true, "exitGameDialogLbl", 5},
    {false, false, true, false, true, "alienUnlockToLevelInfoDialogLbl", 2},
    {false, false, true, false, true, "alienUnlockToUpdateInfoDialogLbl", 2},
    {false, false, false, true, true, "needUpdateDialogLbl", 0},
    {false, false, false, true, false, "needUpdateDialogLbl", 0},
    {false, false, true, false, false, "noInternetConnectionInfoDialogLbl", 5},
}};

namespace {

// Alpha per second of game time: a full fade-in takes about 1/8 s and a full fade-out about 1/5 s.
constexpr float kShowSpeed = 8.f;
constexpr float kHideSpeed = 5.f;

} // namespace

InfoDialog& InfoDialog::Create(engine::Entity& parent) {
    auto& root = UiFactory::Stretch(parent, "InfoDialog");
    // The exit question also opens over the level's pause panel.
    CommonDialog::MakeDialogLayer(root);
    // Added before CommonDialog so that its Group() finds this one instead of logging a warning
    // and adding its own.
    root.AddComponent<engine::FadeGroup>();
    root.AddComponent<CommonDialog>();
    // A still picture of the screen under the dim, so nothing behind moves while it is up.
    DialogFadeLogic::CreateStillBackdrop(root);
    UiFactory::Backdrop(root, "Backdrop");
    auto& panel = UiFactory::Picture(root, "Panel", "dialog_panel", {900, 700}).entity();
    auto& dlg = root.AddComponent<InfoDialog>();
    // The buttons hold a Ref instead of a plain reference, so a click that arrives after the
    // dialog has gone does nothing.
    engine::Ref<InfoDialog> self(&dlg);
    auto call = [self](void (InfoDialog::*fn)()) {
        return [self, fn] {
            if (InfoDialog* d = self.get()) (d->*fn)();
        };
    };
    dlg.PlayerImgObj = &UiFactory::Picture(panel, "PlayerImg", "alien_yellow", {200, 200}, {0, 200}).entity();
    auto& body = UiFactory::Label(panel, "BodyLbl", "", 44, {780, 260}, {0, -20});
    body.entity().AddComponent<SetLocalizationText>();
    dlg.BodyLblObj = &body.entity();
    dlg.ExitBtnObj = &UiFactory::LocalizedButton(panel, "ExitBtn", "btn_red", LocKeys::kExitBtn, {300, 120},
                                                 {-180, -250}, call(&InfoDialog::ExitBtnClickHandler))
                          .entity();
    dlg.NoBtnObj = &UiFactory::LocalizedButton(panel, "NoBtn", "btn_green", LocKeys::kNoBtn, {300, 120}, {180, -250},
                                               call(&InfoDialog::NoBtnClickHandler))
                        .entity();
    dlg.OkBtnObj = &UiFactory::LocalizedButton(panel, "OkBtn", "btn_green", LocKeys::kOkBtn, {300, 120}, {0, -250},
                                               call(&InfoDialog::OkBtnClickHandler))
                        .entity();
    // Sits on the same spot as the OK button, which works because no kind shows both.
    dlg.CheckUpdateBtnObj =
        &UiFactory::LocalizedButton(panel, "CheckUpdateBtn", "btn_green", LocKeys::kUpdateBtn, {360, 120}, {0, -250},
                                    call(&InfoDialog::CheckUpdateBtnClickHandler))
             .entity();
    dlg.CloseBtnObj = &UiFactory::MakeButton(panel, "CloseBtn", "icon_close", "", {110, 110}, {400, 300},
                                             call(&InfoDialog::CloseInfoDialog))
                           .entity();
    // Hidden from the start, matching CommonDialog's initial Close state; ShowDialog activates the
    // object, and the backdrop takes its picture then.
    root.SetActive(false);
    return dlg;
}

// May be null; opening and closing then switch the object on and off without a fade.
CommonDialog* InfoDialog::commonDialog() const { return entity().GetComponent<CommonDialog>(); }

bool InfoDialog::OnGameScreen() {
    auto* screen = Utils::GetCurrentScreenObj();
    return screen && screen->CompareTag(ScreenNames::kGameScreenTag);
}

// With no hook set, the pause panel counts as closed.
bool InfoDialog::PausePanelOpen() { return CoreHooks::Get().isPausePanelOpen && CoreHooks::Get().isPausePanelOpen(); }

void InfoDialog::SetFieldState(const std::string& state) {
    if (CoreHooks::Get().onSetGameFieldState) CoreHooks::Get().onSetGameFieldState(state, false);
    else engine::Log::Warning("InfoDialog: the level set no field-state hook; field left " + state);
}

void InfoDialog::OpenInfoDialog(const std::string& kind, int needLevel) {
    auto it = infoDialogType.find(kind);
    if (it == infoDialogType.end()) {
        engine::Log::Error("InfoDialog: unknown kind \"" + kind + "\"");
        return;
    }
    OpenInfoDialog(it->second, needLevel);
}

void InfoDialog::OpenInfoDialog(int type, int needLevel) {
    // A dialog already up keeps its current question; the new request is dropped, not queued.
    if (IsShown()) return;
    // Stored before SetInfoDialogState runs, because that builds the body text from it.
    needLevelToUnlockAlien = needLevel;
    entity().transform().SetAsLastSibling();
    if (CommonDialog* cd = commonDialog()) cd->ShowDialog(kShowSpeed);
    else entity().SetActive(true);
    SetInfoDialogState(type);
}

void InfoDialog::SetInfoDialogState(int dialogViewType) {
    // Set before the range check: a kind outside the table leaves the buttons and text as they
    // were, and the Exit, No and OK handlers then match no case and do nothing.
    curDialogType = dialogViewType;
    if (dialogViewType < 0 || dialogViewType >= static_cast<int>(kKindViews.size())) return;
    const KindView& v = kKindViews[static_cast<std::size_t>(dialogViewType)];
    auto show = [](const engine::Ref<engine::Entity>& o, bool on) {
        if (o) o->SetActive(on);
    };
    show(ExitBtnObj, v.exit);
    show(NoBtnObj, v.no);
    show(OkBtnObj, v.ok);
    show(CheckUpdateBtnObj, v.checkUpdate);
    show(CloseBtnObj, v.close);
    if (BodyLblObj) {
        if (auto* loc = BodyLblObj->GetComponent<SetLocalizationText>()) {
            // The text key comes first and its values follow. For the level kind with needLevel 12
            // the list is the row's key and "12"; the other kinds pass the key alone.
            std::vector<std::string> args{v.bodyKey};
            if (dialogViewType == AlienUnlockToLevelInfoDialog) args.push_back(std::to_string(needLevelToUnlockAlien));
            loc->SetNewLocalizationText(args);
        }
    }
    SetPose(v.pose);
    // Cleared on each opening so that a stop made for an earlier question cannot restart the field
    // for this one. Only the game's exit question stops the field here, and not under an open
    // pause panel, where the field is left as it is.
    _stoppedField = false;
    if (dialogViewType == ExitGameDialog && OnGameScreen() && !PausePanelOpen()) {
        SetFieldState(FieldStates::kStop);
        _stoppedField = true;
    }
}

void InfoDialog::SetPose(int pose) {
    if (PlayerImgObj) UserSkinManager::SetNewSkinTypeIndexForUser(pose, *PlayerImgObj);
}

void InfoDialog::CloseInfoDialog() {
    CommonDialog* cd = commonDialog();
    // A second press during the fade-out must not send the field's start again.
    if (cd && cd->state() == CommonDialog::DialogState::Hide) return;
    // HideDialog works only from Open, so the state read afterwards tells whether the hide was
    // accepted. The object is kept for the next opening.
    if (cd) cd->HideDialog(false, kHideSpeed);
    else entity().SetActive(false);
    // A dialog still fading in ignores the hide and stays up; the field must stay stopped
    // behind it, or the level would run under an open question.
    if (cd && cd->state() != CommonDialog::DialogState::Hide) return;
    // Copied and then cleared before the early return below, so the flag does not outlive this
    // closing even when the field is left alone.
    const bool stopped = _stoppedField;
    _stoppedField = false;
    if (!OnGameScreen() || PausePanelOpen()) return;
    // Whoever stopped the field starts it again: the level's exit question always, the game's
    // exit question when it was the one that stopped it.
    if (curDialogType == ExitLevelDialog || (curDialogType == ExitGameDialog && stopped))
        SetFieldState(FieldStates::kStart);
}

// The two exit kinds do not close the dialog here: the level's hook or the engine's quit request
// takes over. For the unlock notices the button acts as a plain close.
void InfoDialog::ExitBtnClickHandler() {
    switch (curDialogType) {
        case ExitLevelDialog:
            if (CoreHooks::Get().onExitLevel) CoreHooks::Get().onExitLevel();
            else engine::Log::Warning("InfoDialog: the level set no exit hook");
            break;
        case ExitGameDialog:
            engine::Log::Info("InfoDialog: exit game");
            engine::Engine::Get().RequestQuit();
            break;
        case AlienUnlockToLevelInfoDialog:
        case AlienUnlockToUpdateInfoDialog: CloseInfoDialog(); break;
        default: break;
    }
}

void InfoDialog::NoBtnClickHandler() {
    if (curDialogType == ExitLevelDialog || curDialogType == ExitGameDialog) CloseInfoDialog();
}

void InfoDialog::OkBtnClickHandler() {
    switch (curDialogType) {
        case AlienUnlockToLevelInfoDialog:
        case AlienUnlockToUpdateInfoDialog: CloseInfoDialog(); break;
        case NoInternetConnection:
            // The bank is optional: without its hook the notice still closes.
            if (CoreHooks::Get().onCloseBank) CoreHooks::Get().onCloseBank();
            CloseInfoDialog();
            break;
        default: break;
    }
}

// Opens the store page and leaves the dialog up, so the update notice is still there when the
// player comes back.
void InfoDialog::CheckUpdateBtnClickHandler() { engine::Shell::OpenUrl(GameSettings::Get().storeLink); }
