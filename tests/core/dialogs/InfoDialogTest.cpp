/*
 * Tests the info dialog that serves several notices and questions, picked by a kind name that maps
 * to a number and a row of view settings. A test first calls Screen, which creates the tagged
 * screen root and the dialog, then opens a kind and presses its buttons. What the dialog does to
 * the game goes through CoreHooks, replaced here by lambdas that write into the fixture, so the
 * tests compare the recorded calls and the dialog's state.
 */
#include "core/dialogs/InfoDialog.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/startup/CoreHooks.hpp"
#include "tests/core/dialogs/DialogTestSupport.hpp"

#include "engine/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

namespace {

using State = CommonDialog::DialogState;

class InfoDialogTest : public dialogtest::DialogFixture {
protected:
    void SetUp() override {
        // Has to come first: the base set-up resets the hooks and would wipe those installed
        // below.
        DialogFixture::SetUp();
        CoreHooks::Get().isPausePanelOpen = [this] { return pausePanelOpen; };
        // A respawn call gets a suffix, so a plain "Start" in the expected lists also proves that
        // the flag was false.
        CoreHooks::Get().onSetGameFieldState = [this](const std::string& state, bool isRespawn) {
            fieldCalls.push_back(state + (isRespawn ? "+respawn" : ""));
        };
        CoreHooks::Get().onExitLevel = [this] { ++exitLevelCalls; };
        // Records the dialog's state at the moment of the call, which shows whether the bank was
        // closed before the dialog began to hide. It reads `dlg`, so Screen must have run.
        CoreHooks::Get().onCloseBank = [this] { bankClosedWhile.push_back(dlg->commonDialog()->state()); };
    }
    void Screen(const std::string& tag) {
        auto& cam = engine::Entity::Create(ScreenNames::kScreenRootName);
        cam.SetTag(tag);
        dlg = &InfoDialog::Create(cam);
    }
    // Buttons that close the dialog work once it is open, so most tests wait here for the fade-in.
    // If the open request is ignored, this still waits for the dialog already on its way up.
    void OpenFully(const std::string& kind, int level = -1) {
        dlg->OpenInfoDialog(kind, level);
        FramesUntil([&] { return dlg->commonDialog()->state() == State::Open; });
    }
    // A null reference counts as not shown, so a button that doesn't exist passes as hidden.
    bool Shown(const engine::Ref<engine::Entity>& o) const { return o && o->isActive(); }
    std::string Body() const { return dlg->BodyLblObj->GetComponent<engine::Text>()->text; }
    engine::Button* ButtonOf(const engine::Ref<engine::Entity>& o) const { return o->GetComponent<engine::Button>(); }

    InfoDialog* dlg = nullptr;
    bool pausePanelOpen = false;
    std::vector<std::string> fieldCalls;
    int exitLevelCalls = 0;
    std::vector<State> bankClosedWhile;
};

TEST_F(InfoDialogTest, EachKindShowsItsButtonsTextAndPose) {
    struct Case {
        const char* kind;
        bool exit, no, ok, update, close;
        const char* key;
        int pose;
    };
    // The rows stand in the order of the kinds' numbers, because `number` counts along with them.
    // A new kind has to be inserted at its own position.
    const Case cases[] = {
        {"ExitLevelDialog", true, true, false, false, true, "lostProgressIfExitLbl", 5},
        {"ExitGameDialog", true, true, false, false, true, "exitGameDialogLbl", 5},
        {"AlienUnlockToLevelInfoDialog", false, false, true, false, true, "alienUnlockToLevelInfoDialogLbl", 2},
        {"AlienUnlockToUpdateInfoDialog", false, false, true, false, true, "alienUnlockToUpdateInfoDialogLbl", 2},
        {"NeedUpdateDialog", false, false, false, true, true, "needUpdateDialogLbl", 0},
        {"ForcedUpdateDialog", false, false, false, true, false, "needUpdateDialogLbl", 0},
        {"NoInternetConnection", false, false, true, false, false, "noInternetConnectionInfoDialogLbl", 5},
    };
    Screen(ScreenNames::kMainScreenTag);
    int number = 0;
    for (const auto& c : cases) {
        // Stops the test on a mismatch, since the number is used as an index into the view table
        // next.
        ASSERT_EQ(dlg->infoDialogType.at(c.kind), number) << c.kind;
        const auto& view = InfoDialog::kKindViews[static_cast<std::size_t>(number)];
        EXPECT_EQ(view.bodyKey, std::string(c.key)) << c.kind;
        EXPECT_EQ(view.pose, c.pose) << c.kind;
        // Cleared for each row because neighbours share a pose: the second row would otherwise
        // pass with the 5 left by the first.
        UserSkinManager::curSkinIndex = -1;
        OpenFully(c.kind, 12);
        EXPECT_EQ(dlg->curDialogType, number);
        EXPECT_EQ(Shown(dlg->ExitBtnObj), c.exit) << c.kind;
        EXPECT_EQ(Shown(dlg->NoBtnObj), c.no) << c.kind;
        EXPECT_EQ(Shown(dlg->OkBtnObj), c.ok) << c.kind;
        EXPECT_EQ(Shown(dlg->CheckUpdateBtnObj), c.update) << c.kind;
        EXPECT_EQ(Shown(dlg->CloseBtnObj), c.close) << c.kind;
        std::string expected = LocalizationManager::GetLocalizedValue(c.key);
        // This is the one kind whose text has a placeholder. The level 12 is passed to the other
        // kinds too and must not change their text.
        if (number == InfoDialog::AlienUnlockToLevelInfoDialog)
            expected = LocalizationManager::FillPlaceholders(expected, {"12"});
        EXPECT_EQ(Body(), expected) << c.kind;
        EXPECT_EQ(UserSkinManager::curSkinIndex, c.pose) << c.kind;
        dlg->commonDialog()->HideDialog(false, 5.f);
        FramesUntil([&] { return dlg->commonDialog()->state() == State::Close; });
        ++number;
    }
}

TEST_F(InfoDialogTest, TheExitQuestionColoursLeavingRedAndStayingGreen) {
    Screen(ScreenNames::kGameScreenTag);
    OpenFully("ExitLevelDialog");
    auto sprite = [](const engine::Ref<engine::Entity>& o) { return o->GetComponent<engine::Image>()->sprite; };
    EXPECT_EQ(sprite(dlg->ExitBtnObj), "btn_red");
    EXPECT_EQ(sprite(dlg->NoBtnObj), "btn_green");
}

TEST_F(InfoDialogTest, AlienLevelNoticeNamesTheLevel) {
    Screen(ScreenNames::kSelectorScreenTag);
    dlg->OpenInfoDialog("AlienUnlockToLevelInfoDialog", 12);
    // Compared with the literal sentence, unlike the table test, which builds its expectation with
    // the same text functions. No frame has run yet, so the text is set by the open call itself.
    EXPECT_EQ(Body(), "This alien unlocks at level 12.");
    EXPECT_EQ(dlg->needLevelToUnlockAlien, 12);
}

TEST_F(InfoDialogTest, ASecondOpenWhileShownIsIgnored) {
    Screen(ScreenNames::kMainScreenTag);
    dlg->OpenInfoDialog("NeedUpdateDialog", -1);
    dlg->OpenInfoDialog("ExitGameDialog", -1);
    EXPECT_EQ(dlg->curDialogType, InfoDialog::NeedUpdateDialog);
    // This request also arrives during the fade-in; the helper then waits until the first dialog
    // is open, and its kind and button must still be in place.
    OpenFully("ExitGameDialog");
    EXPECT_EQ(dlg->curDialogType, InfoDialog::NeedUpdateDialog);
    EXPECT_TRUE(Shown(dlg->CheckUpdateBtnObj));
}

// The field may be touched only on the game screen with the pause panel closed. There the game
// exit question sends "Stop" when it opens and "Start" when it is declined, while the level exit
// question sends just the "Start".
TEST_F(InfoDialogTest, ExitQuestionsStopAndRestartTheLevelField) {
    struct Case {
        const char* what;
        const char* screen;
        const char* kind;
        bool pauseOpen;
        bool pressNo; // else the close button
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"game exit, pause closed: No restarts the field it stopped",
         "GameScreen",
         "ExitGameDialog",
         false,
         true,
         {"Stop", "Start"}},
        {"game exit, pause closed: close restarts it too",
         "GameScreen",
         "ExitGameDialog",
         false,
         false,
         {"Stop", "Start"}},
        {"game exit over the pause panel leaves the field alone", "GameScreen", "ExitGameDialog", true, true, {}},
        {"level exit, pause closed: No restarts the field", "GameScreen", "ExitLevelDialog", false, true, {"Start"}},
        {"level exit over the pause panel leaves the field alone", "GameScreen", "ExitLevelDialog", true, true, {}},
        {"game exit on the map never touches a field", "SelectorScreen", "ExitGameDialog", false, true, {}},
        {"level exit elsewhere never touches a field", "MainScreen", "ExitLevelDialog", false, false, {}},
    };
    for (const auto& c : cases) {
        Screen(c.screen);
        pausePanelOpen = c.pauseOpen;
        // Cleared before opening, not after, because the "Stop" is sent while the dialog opens.
        fieldCalls.clear();
        OpenFully(c.kind);
        if (c.pressNo) ButtonOf(dlg->NoBtnObj)->Click();
        else ButtonOf(dlg->CloseBtnObj)->Click();
        EXPECT_EQ(dlg->commonDialog()->state(), State::Hide) << c.what;
        EXPECT_EQ(fieldCalls, c.calls) << c.what;
        FramesUntil([&] { return dlg->commonDialog()->state() == State::Close; });
        EXPECT_FALSE(dlg->entity().isActive()) << c.what;
        // The next row creates a root under the same name, so the old one is removed first and a
        // frame is run to let it go.
        engine::Entity::Destroy(engine::Entity::Find(ScreenNames::kScreenRootName));
        Frames(1);
    }
}

TEST_F(InfoDialogTest, NoWhileStillFadingInKeepsTheQuestionAndTheStoppedField) {
    Screen(ScreenNames::kGameScreenTag);
    dlg->OpenInfoDialog("ExitGameDialog", -1);
    dlg->NoBtnClickHandler();
    EXPECT_EQ(dlg->commonDialog()->state(), State::Show);
    // The hide is refused during the fade-in, so no "Start" may follow either, or the level would
    // run on behind a question that is still up.
    EXPECT_EQ(fieldCalls, (std::vector<std::string>{"Stop"}));
    FramesUntil([&] { return dlg->commonDialog()->state() == State::Open; });
    dlg->NoBtnClickHandler();
    EXPECT_EQ(fieldCalls, (std::vector<std::string>{"Stop", "Start"}));
}

TEST_F(InfoDialogTest, ExitButtonLeavesTheLevelOrTheGame) {
    Screen(ScreenNames::kGameScreenTag);
    OpenFully("ExitLevelDialog");
    ButtonOf(dlg->ExitBtnObj)->Click();
    EXPECT_EQ(exitLevelCalls, 1);
    // The dialog stays up while the scene fades.
    EXPECT_EQ(dlg->commonDialog()->state(), State::Open);
    dlg->CloseInfoDialog();
    FramesUntil([&] { return dlg->commonDialog()->state() == State::Close; });

    // Checked beforehand so that the request seen below can only come from the Exit button.
    EXPECT_FALSE(engine::Engine::Get().quitRequested());
    OpenFully("ExitGameDialog");
    ButtonOf(dlg->ExitBtnObj)->Click();
    EXPECT_TRUE(engine::Engine::Get().quitRequested());
    engine::Engine::Get().ResetClock();
}

TEST_F(InfoDialogTest, OkClosesNoticesAndTheBankBeforeTheConnectionNotice) {
    Screen(ScreenNames::kSelectorScreenTag);
    OpenFully("NoInternetConnection");
    ButtonOf(dlg->OkBtnObj)->Click();
    // One entry, and it says Open: the bank is closed first and the dialog starts to hide
    // afterwards.
    EXPECT_EQ(bankClosedWhile, (std::vector<State>{State::Open}));
    EXPECT_EQ(dlg->commonDialog()->state(), State::Hide);
    FramesUntil([&] { return dlg->commonDialog()->state() == State::Close; });

    for (const char* kind : {"AlienUnlockToLevelInfoDialog", "AlienUnlockToUpdateInfoDialog"}) {
        OpenFully(kind, 3);
        dlg->OkBtnClickHandler();
        EXPECT_EQ(dlg->commonDialog()->state(), State::Hide) << kind;
        FramesUntil([&] { return dlg->commonDialog()->state() == State::Close; });
        OpenFully(kind, 3);
        // These notices have no exit button, so the handler is called directly; it has to close
        // them just as OK does.
        dlg->ExitBtnClickHandler();
        EXPECT_EQ(dlg->commonDialog()->state(), State::Hide) << kind;
        FramesUntil([&] { return dlg->commonDialog()->state() == State::Close; });
    }
    // Still the one call from the connection notice: closing the alien notices leaves the bank
    // alone.
    EXPECT_EQ(bankClosedWhile.size(), 1u);
}

TEST_F(InfoDialogTest, ForcedUpdateHasNoWayOutButTheStore) {
    Screen(ScreenNames::kMainScreenTag);
    OpenFully("ForcedUpdateDialog");
    ButtonOf(dlg->CheckUpdateBtnObj)->Click();
    // The buttons for these three are hidden in this kind, so their handlers are called directly.
    // The frames that follow give any fade-out they had started time to show.
    dlg->NoBtnClickHandler();
    dlg->OkBtnClickHandler();
    dlg->ExitBtnClickHandler();
    Frames(30);
    EXPECT_EQ(dlg->commonDialog()->state(), State::Open);
}

TEST_F(InfoDialogTest, AnUnknownKindOnlyRecordsItsNumber) {
    Screen(ScreenNames::kMainScreenTag);
    OpenFully("ExitGameDialog");
    // A number without a view is stored, but the buttons of the exit question stay as they were.
    dlg->SetInfoDialogState(42);
    EXPECT_EQ(dlg->curDialogType, 42);
    EXPECT_TRUE(Shown(dlg->ExitBtnObj));
    // A name that isn't in the list, asked for while the dialog is up, leaves the stored 42 in
    // place.
    dlg->OpenInfoDialog("NoSuchKind", -1);
    EXPECT_EQ(dlg->curDialogType, 42);
}

} // namespace
