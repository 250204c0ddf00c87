/*
 * Drives the pause panel inside a running level scene through clicks and handler calls, and checks
 * that the paused field, the tap lock, the panel's flags and its sorting order stay in step. A
 * press changes the field, the lock and the order at once, while isPanelOpen follows only when the
 * animation has ended, so the tests let time run with Settle between presses. Other tests raycast
 * at the middle of a button to learn what would really take the press. The rest cover the panel's
 * neighbours: the exit question, the respawn, a tutorial stage, the diary and the saved switches.
 */
#include "level/screen/PausePanelLogic.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/save/SaveJson.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/ui/FieldTags.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include "core/dialogs/InfoDialog.hpp"

#include "engine/Templates.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/Image.hpp"

#include "tests/support/UiRects.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using leveltest::LevelSceneFixture;

class PausePanel : public LevelSceneFixture {
protected:
    // The base set-up has to come before Start, which brings the level up. A failed ASSERT here
    // keeps the test body from running, so the tests may use screen and Pause() without null
    // checks. The unlocked field is a precondition too: a lock seen later then comes from the
    // pause.
    void SetUp() override {
        LevelSceneFixture::SetUp();
        Start();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(Pause(), nullptr);
        ASSERT_TRUE(screen->GameFieldUnlock) << "the appearance unlocks the field";
    }
    int Order() const { return Pause()->entity().GetComponent<engine::Canvas>()->sortingOrder; }
    bool DialogShown() const { return Pause()->PauseDialogObj->isActive(); }
    /// Lets the open or close animation end.
    void Settle() { RunFor(PausePanelLogic::kAnimLength + 0.1f, kStep); }
};

// What is checked before the first Settle happens within the press itself; only isPanelOpen and
// the fading dialog need the wait.
TEST_F(PausePanel, PauseButtonOpensAndPausesResumeClosesAndStartsAgain) {
    ASSERT_TRUE(Click("PauseBtn"));
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(screen->GameFieldUnlock) << "the paused field takes no taps";
    EXPECT_FALSE(screen->GameFieldClickBtn->isActive());
    EXPECT_EQ(Order(), PausePanelLogic::kOpenSortingOrder);
    EXPECT_TRUE(DialogShown());
    EXPECT_FALSE(Pause()->isPanelOpen) << "open only once the animation has ended";
    Settle();
    EXPECT_TRUE(Pause()->isPanelOpen);
    EXPECT_FALSE(Pause()->isPanelTransform);

    // On closing, the field runs and takes taps again while the panel is still fading, so the
    // dialog's active state is checked only after the second Settle.
    ASSERT_TRUE(Click("ResumeBtn"));
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(screen->GameFieldUnlock);
    EXPECT_TRUE(screen->GameFieldClickBtn->isActive());
    EXPECT_EQ(Order(), PausePanelLogic::kClosedSortingOrder);
    Settle();
    EXPECT_FALSE(Pause()->isPanelOpen);
    EXPECT_FALSE(DialogShown()) << "the pause dialog fades out";
}

// What a finger on the middle of `target` would press.
engine::Entity* PressedAt(engine::Entity& target) {
    // Corners 0 and 2 are opposite, so half their sum is the middle wherever the pivot lies: (0,
    // 0) and (100, 40) give (50, 20).
    engine::Vec2 c[4];
    target.transform().GetWorldCorners(c);
    const engine::Vec2 mid = (c[0] + c[2]) * 0.5f;
    // The raycast point is the canvas point times the root canvas's scale, so (50, 20) at scale 2
    // is probed at (100, 40). With no root canvas above the target the factor stays 1.
    float scale = 1.f;
    for (engine::Entity* o = &target; o; o = o->parent())
        if (auto* canvas = o->GetComponent<engine::Canvas>(); canvas && canvas->isRootCanvas())
            scale = canvas->scaleFactor();
    engine::UiHit hit = engine::UiSystem::Raycast(mid * scale);
    return hit ? hit.object : nullptr;
}

// The walk starts at `o` itself, so the root counts as inside itself. A null `o`, as PressedAt
// gives when nothing is hit, yields false.
bool Inside(const engine::Entity* o, const engine::Entity& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

TEST_F(PausePanel, TheExitQuestionOpensAboveThePanelAndNothingBehindItCanBePressed) {
    ASSERT_TRUE(Click("PauseBtn"));
    Settle();
    engine::Entity* resume = engine::Entity::Find("ResumeBtn");
    engine::Entity* exitBtn = engine::Entity::Find("ExitLevelBtn");
    ASSERT_TRUE(resume && exitBtn);
    // A baseline: the button can be reached before the question opens, so the later change is the
    // question's doing.
    ASSERT_EQ(PressedAt(*resume), resume) << "the open panel takes its own taps";
    ASSERT_TRUE(Click("ExitLevelBtn"));
    RunFor(0.5f, kStep);
    ASSERT_NE(Info(), nullptr);
    engine::Entity& question = Info()->entity();
    ASSERT_TRUE(question.isActive());
    // The panel's buttons lie under the question's dim or its panel: a press lands on the question.
    for (engine::Entity* behind :
         {resume, exitBtn, engine::Entity::Find("SoundBtn"), engine::Entity::Find("PauseBtn")}) {
        ASSERT_NE(behind, nullptr);
        // A press that hits nothing fails as well, because Inside gives false for null. The
        // question has to catch the press, not just hide the button.
        EXPECT_TRUE(Inside(PressedAt(*behind), question)) << behind->name() << " can be pressed through the question";
    }
    engine::Entity* no = engine::Entity::Find("NoBtn");
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(PressedAt(*no), no) << "the question's own buttons take the press";
}

TEST_F(PausePanel, TheOpenPanelDimsTheFieldAndKeepsClearOfTheTopHud) {
    ASSERT_TRUE(Click("PauseBtn"));
    Settle();
    engine::Entity* dim = Pause()->PauseDialogObj->FindChild("Dim");
    ASSERT_NE(dim, nullptr);
    EXPECT_TRUE(dim->isActiveInTree());
    EXPECT_GT(dim->GetComponent<engine::Image>()->color.a, 0.3f);
    const auto screenRect = testsupport::RectOf(*Pause()->entity().parent());
    EXPECT_TRUE(screenRect.Inside(testsupport::RectOf(*dim))) << "the dim covers the whole screen";
    const auto frame = testsupport::RectOf(*Pause()->PauseDialogObj->FindChild("Frame"));
    for (const engine::Ref<engine::Entity>* hud :
         {&screen->LifePanelObj, &screen->StartPlanetObj, &screen->PauseBtnObj})
        EXPECT_FALSE(frame.Overlaps(testsupport::DrawnRectOf(**hud))) << (*hud)->name() << " under the panel";
    // The dim takes no taps: the HUD's pause button still closes the panel.
    ASSERT_NE(PressedAt(*screen->PauseBtnObj), nullptr);
    EXPECT_EQ(PressedAt(*screen->PauseBtnObj), screen->PauseBtnObj.get());
}

TEST_F(PausePanel, APressDuringTheAnimationIsIgnored) {
    // Both calls fall in the same frame, so the second one arrives in mid-animation. The handler
    // toggles, and taking that second call would close the panel and start the field.
    Pause()->PauseBtnClickHandler();
    Pause()->PauseBtnClickHandler(); // still opening
    EXPECT_TRUE(Paused());
    Settle();
    EXPECT_TRUE(Pause()->isPanelOpen);
    EXPECT_TRUE(Paused()) << "the second press did not close and resume";
}

TEST_F(PausePanel, ResumingDuringATutorialStageKeepsTheFieldLocked) {
    Pause()->PauseBtnClickHandler();
    Settle();
    TutorialFlags::isTutorialActive = true;
    // The panel has settled open, so this same handler now closes it. The field leaves its pause,
    // but the tutorial's own lock has to outlast the panel's.
    Pause()->PauseBtnClickHandler();
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(screen->GameFieldUnlock);
    // The flag is static and not part of the scene, so it is put back here. The checks above are
    // EXPECTs, which do not return early, so this line is reached even when one fails.
    TutorialFlags::isTutorialActive = false;
}

// The respawn dialog closes an open panel over the paused field; afterwards the pause button
// must pause and resume the field again (it used to stay in the quiet mode for the scene).
TEST_F(PausePanel, AfterTheRespawnClosedThePanelPauseWorksAgain) {
    Pause()->PauseBtnClickHandler();
    Settle();
    ASSERT_TRUE(Pause()->isPanelOpen);
    // The field is paused again before the panel closes, so that closing has to tell this pause
    // from the panel's own and leave it alone.
    field->GameFieldSetActiveState(FieldStates::kPause, true); // the fail pauses for the respawn
    screen->HidePausePanelIfNeed();
    EXPECT_TRUE(Paused()) << "closing for the respawn leaves the field paused";
    Settle();
    EXPECT_FALSE(Pause()->isPanelOpen);

    field->GameFieldSetActiveState(FieldStates::kStart, false); // the respawn ends
    ASSERT_TRUE(screen->GameFieldUnlock);
    ASSERT_TRUE(Click("PauseBtn"));
    EXPECT_TRUE(Paused());
    Settle();
    ASSERT_TRUE(Click("ResumeBtn"));
    EXPECT_FALSE(Paused());
}

// The level screen's diary has its button on the pause panel: the first press makes the diary
// from its template inside the diary container, every press opens that one diary.
TEST_F(PausePanel, TheDiaryButtonMakesTheDiaryOnceAndOpensIt) {
    ASSERT_FALSE(screen->DiaryDialogPref.empty());
    // The template names its entity differently from kDiaryDialogName, so the name check below
    // shows that the name is given after the making.
    engine::Templates::Register(screen->DiaryDialogPref, [](engine::Entity* parent) -> engine::Entity& {
        return engine::Entity::Create("DiaryStandIn", parent);
    });
    std::vector<engine::Entity*> opened;
    // The hook records the diary passed to it. The number of entries counts the presses, and equal
    // pointers show that no second diary was made.
    LevelHooks::Get().openDiaryDialog = [&opened](engine::Entity* diary) { opened.push_back(diary); };
    ASSERT_TRUE(Click("PauseBtn"));
    Settle();
    ASSERT_TRUE(Click(PausePanelLogic::kDiaryButtonName));
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_NE(opened[0], nullptr);
    EXPECT_EQ(opened[0]->name(), GameScreen::kDiaryDialogName);
    EXPECT_EQ(opened[0]->parent(), screen->DiaryDialogCnt.get());
    EXPECT_TRUE(Paused()) << "the field stays paused under the diary";
    ASSERT_TRUE(Click(PausePanelLogic::kDiaryButtonName));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], opened[0]) << "made once per scene";
}

TEST_F(PausePanel, HidingAClosedPanelDoesNothing) {
    // The caller need not know whether the panel is open. On a closed one no animation may start
    // and no closing flag may stay behind.
    screen->HidePausePanelIfNeed();
    EXPECT_FALSE(Pause()->isPanelTransform);
    EXPECT_FALSE(Pause()->isInstanceClose);
    EXPECT_FALSE(Paused());
}

TEST_F(PausePanel, SwitchesShowTheSavedStatesAndFlipThem) {
    auto sprite = [](const engine::Ref<engine::Entity>& o) { return o->GetComponent<engine::Image>()->sprite; };
    // A reference into the save, so the checks after the clicks read what the switches wrote
    // there.
    auto& options = UserDataManager::UserData["options"];
    // The two options start in opposite states, so mixing up the switches or their sprites would
    // show.
    options["soundOn"] = true;
    options["musicOn"] = false;
    Pause()->PauseBtnClickHandler();
    EXPECT_EQ(sprite(Pause()->SoundBtnObj), Pause()->SoundOnBtnSprite);
    EXPECT_EQ(sprite(Pause()->MusicBtnObj), Pause()->MusicOffBtnSprite);
    Settle();
    ASSERT_TRUE(Click("SoundBtn"));
    EXPECT_FALSE(SaveJson::Bool(options["soundOn"]));
    EXPECT_EQ(sprite(Pause()->SoundBtnObj), Pause()->SoundOffBtnSprite);
    ASSERT_TRUE(Click("MusicBtn"));
    EXPECT_TRUE(SaveJson::Bool(options["musicOn"]));
    EXPECT_EQ(sprite(Pause()->MusicBtnObj), Pause()->MusicOnBtnSprite);
}

TEST_F(PausePanel, ExitFromThePanelAsksAndNoKeepsTheFieldPaused) {
    Pause()->PauseBtnClickHandler();
    Settle();
    ASSERT_TRUE(Click("ExitLevelBtn"));
    ASSERT_TRUE(Info()->IsShown());
    EXPECT_EQ(Info()->curDialogType, InfoDialog::ExitLevelDialog);
    RunFor(0.3f, kStep);
    // The answer closes only the question. The panel underneath is still open, so the field must
    // not start.
    Info()->NoBtnClickHandler();
    RunFor(0.4f, kStep);
    EXPECT_TRUE(Paused()) << "the open panel still holds the field";
}

} // namespace
