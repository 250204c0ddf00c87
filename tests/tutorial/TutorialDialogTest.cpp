/*
 * Checks the tutorial overlay: how cut-outs grow and shrink, how taps first complete the text and
 * then finish the stage, which parts of the fade stay dark and where the speech bubble goes. Most
 * tests start stage 20 from a small set of stage nodes that the fixture puts in place of the real
 * ones, while the last one loads the shipped nodes. Starting a stage creates the overlay, which
 * sets itself up over some frames while isTutorialShowing is true, and taps count only after that.
 * The placement tests compare canvas rectangles once the bubble has had time to move.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "tutorial/TutorialCharacterLogic.hpp"
#include "tutorial/TutorialDialog.hpp"
#include "tutorial/TutorialFadeMask.hpp"
#include "tutorial/TutorialManager.hpp"
#include "tutorial/TutorialMaskCut.hpp"

#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "level/dialogs/LevelStartDialog.hpp"

#include "engine/Files.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprites.hpp"
#include "tests/support/UiRects.hpp"

#include <gtest/gtest.h>

namespace {

class TutorialDialogTest : public maptest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        TutorialManager::ResetState();
        engine::Entity::Create("TutorialManager").AddComponent<TutorialManager>();
        // Two nodes are enough for these tests, as stage 30 follows stage 20. Node 20 asks for the
        // character and the big bubble, while node 30 leaves the size out, which shows what a
        // missing size does to the current bubble.
        TutorialManager::tutorialData =
            engine::Json::array({{{"stageIndex", 20},
                                  {"character", {{"state", "Show"}}},
                                  {"speechBubble", {{"textId", "tutorialLookGoalLbl"}, {"size", "Big"}}}},
                                 {{"stageIndex", 30}, {"speechBubble", {{"textId", "tutorialReadyToGoLbl"}}}}});
    }
    void TearDown() override {
        TutorialManager::ResetState();
        MapFixture::TearDown();
    }
    // There is no null check, so this may be called only once a stage has started and the overlay
    // exists.
    TutorialDialog& Overlay() { return *TutorialManager::Dialog(); }
};

TEST_F(TutorialDialogTest, GrowingStopsAtTheFinalScale) {
    BuildMap();
    ASSERT_TRUE(TutorialManager::StartTutorialStage(20, false));
    TutorialDialog& d = Overlay();
    engine::Entity& target = engine::Entity::Create("Target", &d.entity());
    struct Case {
        float finScale, speed;
    };
    // The speeds differ widely on purpose. At 500 a single frame's step can be larger than the
    // whole way to 3.5, so the growth has to be capped at the final scale.
    for (Case c : {Case{1.f, 8.f}, Case{0.6f, 10.f}, Case{3.5f, 500.f}}) {
        engine::Entity* cut = d.CreateDefaultMaskObj(target);
        d.StartRoutine(d.CoroutineShowScaledObject(cut, c.finScale, c.speed));
        // The largest scale is tracked over all frames, because the end value alone would hide an
        // overshoot that is corrected a frame later.
        float biggest = 0.f;
        for (int i = 0; i < 200; ++i) {
            Frames(1);
            biggest = std::max(biggest, cut->transform().scale.x);
        }
        EXPECT_FLOAT_EQ(cut->transform().scale.x, c.finScale) << c.finScale;
        EXPECT_LE(biggest, c.finScale) << c.speed;
    }
    // A final scale of nothing leaves the object as it is.
    engine::Entity* cut = d.CreateDefaultMaskObj(target);
    // A start of 0.4 differs from both the full scale and the requested 0.001, so any change by
    // the routine would be seen.
    cut->transform().scale = {0.4f, 0.4f, 1};
    d.StartRoutine(d.CoroutineShowScaledObject(cut, 0.001f, 8.f));
    Frames(20);
    EXPECT_FLOAT_EQ(cut->transform().scale.x, 0.4f);
}

TEST_F(TutorialDialogTest, FirstTapCompletesTheTextTheNextFinishesTheStage) {
    BuildMap();
    ASSERT_TRUE(TutorialManager::StartTutorialStage(20, false));
    TutorialDialog& d = Overlay();
    // Slow typing, so that the text is still being typed when the stage is ready.
    d.Character()->ActiveText()->pauseBetweenDrop = 0.5f;
    // Ignored while the stage sets itself up.
    d.TutorialButtonClickHandler();
    EXPECT_EQ(TutorialManager::curTutorialStage, 20);
    RunFor(0.4f);
    ASSERT_FALSE(TutorialManager::isTutorialShowing);
    EXPECT_EQ(d.curBubbleObj.get(), d.BigSpeechBubbleObj.get());
    TutorialCharacterLogic* ch = d.Character();
    ASSERT_TRUE(ch->IsSpeechBubbleTextTyping());
    d.TutorialButtonClickHandler();
    // The tap ends the typing state at once, but the text itself follows with the next step. With
    // a pause of 0.5 s between steps, the 0.6 s below is just long enough to reach it.
    EXPECT_FALSE(ch->IsSpeechBubbleTextTyping());
    // The whole text and the arrow come at the next typing step.
    RunFor(0.6f);
    EXPECT_EQ(TutorialManager::curTutorialStage, 20);
    EXPECT_TRUE(d.BigSpeechBubbleNextArrowObj->isActive());
    EXPECT_FALSE(ch->ActiveText()->shownText().empty());
    d.TutorialButtonClickHandler();
    // The finish raises the same flag as the setup does, and this is what makes the handler ignore
    // the third tap.
    EXPECT_TRUE(TutorialManager::isTutorialShowing);
    // A third tap during the finish is ignored.
    d.TutorialButtonClickHandler();
    RunFor(0.6f);
    EXPECT_EQ(TutorialManager::curTutorialStage, 30);
    // No size in the next node: the big bubble stays current.
    EXPECT_EQ(d.curBubbleObj.get(), d.BigSpeechBubbleObj.get());
}

TEST_F(TutorialDialogTest, TheClickThroughButtonLiesOverItsTargetAndRunsTheTapHandling) {
    BuildMap();
    ASSERT_TRUE(TutorialManager::StartTutorialStage(20, false));
    TutorialDialog& d = Overlay();
    RunFor(0.4f);
    auto& target = UiFactory::Picture(d.entity(), "Target", "btn_diary", {120, 100}, {200, -300});
    d.CustomClickHandlerSetActive(true, &target.entity());
    engine::Entity* custom = d.CustomClickHandlerObj.get();
    auto* button = custom->GetComponent<engine::Button>();
    EXPECT_TRUE(button->interactable);
    EXPECT_NEAR(custom->transform().position().x, target.transform().position().x, 0.01f);
    EXPECT_NEAR(custom->transform().scale.x, 1.5f, 0.01f);
    // The text must be complete first, or the click below would only complete it and leave the
    // stage at 20.
    d.Character()->FinishTypingText();
    Frames(2);
    // The listeners are run directly to show that this button leads to the same tap handling as
    // the rest of the overlay.
    for (auto& fn : button->onClick) fn();
    EXPECT_TRUE(TutorialManager::isTutorialShowing);
    RunFor(0.6f);
    EXPECT_EQ(TutorialManager::curTutorialStage, 30);
    // Off only stops the taps; the placement stays.
    const float x = custom->transform().position().x;
    d.CustomClickHandlerSetActive(false);
    EXPECT_FALSE(button->interactable);
    EXPECT_FLOAT_EQ(custom->transform().position().x, x);
}

TEST_F(TutorialDialogTest, TheFadeLeavesTheCutOutsClear) {
    // The first hole spans -10 to 10 in both directions. The second spans 30 to 40 across and only
    // -5 to 5 in height.
    const std::vector<std::vector<engine::Vec2>> holes{{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}},
                                                       {{30, -5}, {40, -5}, {40, 5}, {30, 5}}};
    struct Case {
        float y;
        std::vector<std::pair<float, float>> dark;
    };
    // Row 0 crosses both holes, which leaves dark from -100 to -10, from 10 to 30 and from 40 to
    // 100. Row 8 lies above the second hole, so only the first one cuts it. Row 50 meets neither
    // and stays dark from end to end.
    for (const Case& c :
         {Case{0, {{-100, -10}, {10, 30}, {40, 100}}}, Case{8, {{-100, -10}, {10, 100}}}, Case{50, {{-100, 100}}}}) {
        EXPECT_EQ(TutorialFadeMask::DarkSpans(holes, c.y, -100, 100), c.dark) << c.y;
    }
    // Overlapping holes and a hole past the edge.
    const std::vector<std::vector<engine::Vec2>> wide{{{-150, -1}, {0, -1}, {0, 1}, {-150, 1}},
                                                      {{-20, -1}, {20, -1}, {20, 1}, {-20, 1}}};
    EXPECT_EQ(TutorialFadeMask::DarkSpans(wide, 0, -100, 100), (std::vector<std::pair<float, float>>{{20, 100}}));
}

TEST_F(TutorialDialogTest, MaskModeCutsTheKeptCutOutsAndClearingShrinksThemAway) {
    BuildMap();
    ASSERT_TRUE(TutorialManager::StartTutorialStage(20, false));
    TutorialDialog& d = Overlay();
    auto& fade = *d.DialogFadeCnt->GetComponent<TutorialFadeMask>();
    auto& target = UiFactory::Picture(d.entity(), "Planet", "planet_01", {200, 200}, {0, 300});
    d.KeepMask("maskPlanetObj", d.CreateMaskByObject(target.entity()), 1.f, 20.f);
    RunFor(0.5f);
    // The hole's outline is there before mask mode is switched on, so the polygons do not depend
    // on the mode.
    EXPECT_TRUE(fade.HolePolygons().size() == 1);
    d.ActivateMaskMode(true);
    EXPECT_TRUE(d.maskMode());
    d.ClearAllExternalMaskObj();
    RunFor(0.5f);
    EXPECT_TRUE(fade.HolePolygons().empty());
    EXPECT_EQ(d.GetExternalObjByName("maskPlanetObj"), nullptr);
    // The name stays in the map after its object has gone. To learn whether a cut-out still
    // exists, look it up with GetExternalObjByName, which gives null here, and do not count the
    // keys.
    EXPECT_EQ(d.externalMaskGO.count("maskPlanetObj"), 1u);
    // Again after they are gone: nothing happens.
    d.ClearAllExternalMaskObj();
    Frames(2);
}

// The speech is a drawn bubble, and it moves off whatever the stage points at: a cut-out under
// it (the start planet of level 1) or the click-through target (Play of the start dialog).
TEST_F(TutorialDialogTest, TheSpeechBubbleIsABubbleAndKeepsClearOfTheStagesTargets) {
    using testsupport::RectOf;
    EXPECT_EQ(engine::Sprites::Recipe(TutorialDialog::kSpeechBubbleSprite).shape, engine::PictureSpec::Shape::Speech);
    BuildMap();
    ASSERT_TRUE(TutorialManager::StartTutorialStage(20, false));
    TutorialDialog& d = Overlay();
    RunFor(1.f);
    engine::Entity* bubble = d.curBubbleObj.get();
    ASSERT_TRUE(bubble && bubble->isActiveInTree());
    EXPECT_EQ(bubble->GetComponent<engine::Image>()->sprite, TutorialDialog::kSpeechBubbleSprite);
    const auto screen = RectOf(d.entity());
    struct Case {
        const char* what;
        bool clickThrough;
    };
    for (const Case c : {Case{"a cut-out", false}, Case{"the click-through target", true}}) {
        SCOPED_TRACE(c.what);
        // The bubble is measured again in each pass, since the pass before may have moved it and
        // the new target has to lie under its present place.
        const auto b = RectOf(*bubble);
        // A target right under the bubble's middle.
        auto& target = UiFactory::Picture(d.entity(), std::string("Target") + (c.clickThrough ? "Btn" : "Cut"),
                                          "planet_01", {200, 200}, {0, 0});
        target.entity().transform().SetPosition({(b.left + b.right) / 2, (b.bottom + b.top) / 2, 0.f});
        if (c.clickThrough) {
            d.CustomClickHandlerSetActive(true, &target.entity());
        } else {
            d.KeepMask("maskTarget", d.CreateMaskByObject(target.entity()), 1.f, 20.f);
        }
        RunFor(0.5f);
        const auto moved = RectOf(*bubble);
        // The rectangles come from the dialog's own list of targets, so the check covers whatever
        // the stage points at by then.
        for (const auto& t : d.StageTargets()) {
            const testsupport::CanvasRect tr{t.left, t.bottom, t.right, t.top};
            EXPECT_FALSE(moved.Overlaps(tr)) << moved.str() << " over " << tr.str();
        }
        // Making room for the target must not push the bubble off the screen.
        EXPECT_TRUE(moved.Inside(screen)) << moved.str() << " in " << screen.str();
        // The overlay lets go of the target before the target is destroyed, and the wait gives the
        // cut-out time to shrink away. The next pass then starts without an old target to avoid.
        if (c.clickThrough) d.CustomClickHandlerSetActive(false);
        else d.ClearAllExternalMaskObj();
        RunFor(0.5f);
        engine::Entity::Destroy(&target.entity());
        Frames(1);
    }
}

// The red alien's lesson on level 3's start dialog, laid out from the shipped stage nodes: while
// the tile is cut out and pointed at, the speech covers neither the tile nor the dialog's Play.
TEST_F(TutorialDialogTest, TheRedAlienLessonsSpeechLeavesTheTileAndPlayInSight) {
    using testsupport::RectOf;
    // The data directory has to be set before the stage data is loaded from it. The loaded nodes
    // then replace the two short ones of the fixture.
    engine::Paths::SetDataDir(ORBITRUN_DATA_DIR);
    TutorialManager::tutorialData = Utils::LoadTutorialData();
    SelectorsScreen& map = BuildMap();
    LevelStartDialog* dlg = map._levelStartDialog.get();
    ASSERT_NE(dlg, nullptr);
    dlg->OpenLevelStartDialogClickHandler(3, false);
    RunFor(1.f);
    engine::Entity* play = dlg->PlayLevelBtnObj.get();
    // at() throws on an empty list, so a dialog without an alien tile fails the test here.
    engine::Entity* tile = dlg->AlienItemCntObj.at(0).get();
    ASSERT_TRUE(play && play->isActiveInTree() && tile && tile->isActiveInTree());
    ASSERT_TRUE(TutorialManager::StartTutorialStage(TutorialStageTable::Number(TutorialStages::kAddRedAlien), true));
    TutorialDialog& d = Overlay();
    const auto screen = RectOf(d.entity());
    // Only the first of these stages is started by a call. The second is reached through the tap
    // at the end of the first pass, so their order matters.
    for (const std::string* stage : {&TutorialStages::kAddRedAlien, &TutorialStages::kCheckRedAlienItem}) {
        SCOPED_TRACE(*stage);
        RunFor(2.5f);
        // These checks stop the test before it measures the bubble of a wrong stage or of one
        // still setting itself up.
        ASSERT_EQ(TutorialManager::curTutorialStage, TutorialStageTable::Number(*stage));
        ASSERT_FALSE(TutorialManager::isTutorialShowing);
        engine::Entity* bubble = d.curBubbleObj.get();
        ASSERT_TRUE(bubble && bubble->isActiveInTree());
        const auto b = RectOf(*bubble);
        EXPECT_FALSE(b.Overlaps(RectOf(*play))) << b.str() << " over Play " << RectOf(*play).str();
        EXPECT_FALSE(b.Overlaps(RectOf(*tile))) << b.str() << " over the tile " << RectOf(*tile).str();
        EXPECT_TRUE(b.Inside(screen)) << b.str() << " in " << screen.str();
        // On to the next stage: the first tap completes the speech, the next finishes the stage.
        d.Character()->FinishTypingText();
        RunFor(0.2f);
        d.TutorialButtonClickHandler();
    }
}

} // namespace
