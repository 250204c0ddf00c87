/*
 * Builds one hidden dialog and gives it seven faces by switching its buttons and its text.
 * OpenInfoDialog shows the object and SetInfoDialogState applies the row of kViews for the kind;
 * the stored kind then decides what the button handlers do. The row order in kViews, the numbers
 * in infoDialogType and the numbers tested in the handlers must therefore stay in step.
 */
#include "core/InfoDialog.hpp"

#include "core/GameSettings.hpp"
#include "core/LocalizationManager.hpp"
#include "core/UiFactory.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/platform/Shell.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace {

// How one kind looks: which of the five buttons are shown and the key of its body text.
struct KindView {
    bool exit, no, ok, update, close;
    const char* key;
    int pose;
};

// The row index is the kind number. Kinds 4 and 5 share a text and differ only in the close
// button, so the forced update has none. No row shows Ok and Update together, which lets both
// buttons sit at the same place.
const KindView kViews[] = {
    {true, true, false, false, true, "lostProgressIfExitLbl", 5},
    {true, true, false, false, true, "exitGameDialogLbl", 5},
    {false, false, true, false, true, "alienUnlockToLevelInfoDialogLbl", 2},
    {false, false, true, false, true, "alienUnlockToUpdateInfoDialogLbl", 2},
    {false, false, false, true, true, "needUpdateDialogLbl", 0},
    {false, false, false, true, false, "needUpdateDialogLbl", 0},
    {false, false, true, false, false, "noInternetConnectionInfoDialogLbl", 5},
};

// Without a manager the key itself is shown, so the label is not left blank.
std::string Localized(const std::string& key, const std::vector<std::string>& args = {}) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key, args) : key;
}

} // namespace

InfoDialog& InfoDialog::Create(engine::GameObject& parent) {
    auto& root = UiFactory::Stretch(parent, "InfoDialog");
    UiFactory::Backdrop(root, "Backdrop");
    auto& panel = UiFactory::Picture(root, "Panel", "dialog_panel", {900, 700}).gameObject();
    auto& dlg = root.AddComponent<InfoDialog>();
    // The button callbacks hold this plain pointer; the buttons sit below the same root object
    // that carries the dialog.
    InfoDialog* self = &dlg;
    dlg.PlayerImgObj = &UiFactory::Picture(panel, "PlayerImg", "alien_yellow", {200, 200}, {0, 200}).gameObject();
    dlg.BodyLblObj = &UiFactory::Label(panel, "BodyLbl", "", 44, {780, 260}, {0, -20}).gameObject();
    dlg.ExitBtnObj = &UiFactory::MakeButton(panel, "ExitBtn", "btn_green", "Yes", {300, 120}, {-180, -250},
                                            [self] { self->ExitBtnClickHandler(); }).gameObject();
    dlg.NoBtnObj = &UiFactory::MakeButton(panel, "NoBtn", "btn_red", "No", {300, 120}, {180, -250},
                                          [self] { self->NoBtnClickHandler(); }).gameObject();
    dlg.OkBtnObj = &UiFactory::MakeButton(panel, "OkBtn", "btn_green", "Ok", {300, 120}, {0, -250},
                                          [self] { self->OkBtnClickHandler(); }).gameObject();
    dlg.CheckUpdateBtnObj = &UiFactory::MakeButton(panel, "CheckUpdateBtn", "btn_green", "Update", {360, 120},
                                                   {0, -250}, [self] { self->CheckUpdateBtnClickHandler(); })
                                 .gameObject();
    dlg.CloseBtnObj = &UiFactory::MakeButton(panel, "CloseBtn", "icon_close", "", {110, 110}, {400, 300},
                                             [self] { self->CloseInfoDialog(); }).gameObject();
    // IsShown reads this active state, so the dialog has to start inactive or the first
    // OpenInfoDialog would return at once.
    root.SetActive(false);
    return dlg;
}

void InfoDialog::OpenInfoDialog(int type, int needLevel) {
    // A request while the dialog is open is dropped, not queued, and the first kind stays on
    // screen.
    if (IsShown()) return;
    // Stored before SetInfoDialogState, which puts it into the text of kind 2: level 12 reads
    // "This alien unlocks at level 12."
    needLevelToUnlockAlien = needLevel;
    gameObject().SetActive(true);
    gameObject().transform().SetAsLastSibling();
    SetInfoDialogState(type);
    engine::Log::Info("info dialog " + std::to_string(type));
}

void InfoDialog::SetInfoDialogState(int dialogViewType) {
    сurDialogType = dialogViewType;
    // A number outside 0 to 6 leaves the buttons and the text as they are.
    if (dialogViewType < 0 || dialogViewType >= static_cast<int>(std::size(kViews))) return;
    const KindView& v = kViews[dialogViewType];
    auto show = [](engine::Ref<engine::GameObject>& o, bool on) {
        if (o) o->SetActive(on);
    };
    show(ExitBtnObj, v.exit);
    show(NoBtnObj, v.no);
    show(OkBtnObj, v.ok);
    show(CheckUpdateBtnObj, v.update);
    show(CloseBtnObj, v.close);
    if (BodyLblObj) {
        if (auto* t = BodyLblObj->GetComponent<engine::Text>()) {
            std::vector<std::string> args;
            // Only the text of kind 2 has a placeholder to fill.
            if (dialogViewType == 2) args.push_back(std::to_string(needLevelToUnlockAlien));
            t->text = Localized(v.key, args);
        }
    }
}

void InfoDialog::CloseInfoDialog() {
    if (!IsShown()) return;
    gameObject().SetActive(false);
}

void InfoDialog::ExitBtnClickHandler() {
    switch (сurDialogType) {
    case 0:
        // The dialog does not close itself here; leaving the level is up to the hook, and with no
        // hook set the button does nothing.
        if (onExitLevel) onExitLevel();
        break;
    case 1:
        engine::Log::Info("exit game");
        engine::Engine::Get().RequestQuit();
        break;
    case 2:
    case 3: CloseInfoDialog(); break;
    default: break;
    }
}

// Only kinds 0 and 1 show this button, and for both a No just closes the dialog.
void InfoDialog::NoBtnClickHandler() {
    if (сurDialogType == 0 || сurDialogType == 1) CloseInfoDialog();
}

void InfoDialog::OkBtnClickHandler() {
    if (сurDialogType == 2 || сurDialogType == 3) {
        CloseInfoDialog();
    } else if (сurDialogType == 6) {
        // For the missing connection the bank is closed first, then the dialog; an unset hook is
        // skipped.
        if (onCloseBank) onCloseBank();
        CloseInfoDialog();
    }
}

// The dialog stays open behind the store page, so the forced update still covers the screen when
// the player returns.
void InfoDialog::CheckUpdateBtnClickHandler() { engine::Shell::OpenUrl(GameSettings::Get().storeLink); }
