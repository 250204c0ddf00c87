#include "level/dialogs/LevelStartDialog.hpp"

#include "core/data/TutorialFlags.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelTags.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/ui/Button.hpp"
#include "tests/core/data/DataTestSupport.hpp"
#include "tests/support/UiRects.hpp"
#include "level/aliens/AlienItemLogic.hpp"
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Entity;

/// A screen root with the level-start dialog, the event gateway, the fade manager and links
/// that record what the dialog asks of its screen.
class LevelStartFixture : public datatest::DataFixture {
protected:
    // The save is replaced as a whole before anything else is built, so no test sees energy, stars
    // or tutorial stages left by another. Some tests also call this by hand, after TearDown, to
    // get a fresh save for each table row.
    void SetUp() override {
        DataFixture::SetUp();
        UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        // The recorded events are static and outlive a test, so they are emptied before the
        // manager is created.
        StatisticsManager::recorded.clear();
        Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
        Entity::Create("FadeManager").AddComponent<FadeManager>();
        LocalizationManager::LoadLocKitResource();
        // The hook notes each level it is asked about and answers true for level 1 alone, so for
        // the levels played here it reports that no tutorial began.
        CoreHooks::Get().startDynamicTutorial = [this](int level) {
            hintLevels.push_back(level);
            return level == 1;
        };
    }
    void TearDown() override {
        // The hook holds this fixture's pointer and lives in a shared object, so it is dropped
        // before the fixture goes away.
        CoreHooks::Get().startDynamicTutorial = nullptr;
        DataFixture::TearDown();
    }

    /// Builds the screen root with that tag and the dialog under it; links record calls.
    void MakeScreen(const std::string& tag) {
        // The recorded answers are reset here because table tests build several screens within one
        // fixture object. The names of chosen and spent tiles and the hint levels are not reset,
        // so a test that loops must set those itself. The host is attached last and gets its
        // fixture pointer at once, before the dialog can call it.
        cam = &Entity::Create(ScreenNames::kScreenRootName);
        cam->SetTag(tag);
        dlg = &LevelStartDialog::Create(*cam);
        advisers.clear();
        shownAdvisers = cancels = 0;
        calls.clear();
        energyRetry = nullptr;
        cam->AddComponent<RecordingHost>().fixture = this;
    }
    /// What the map's level button writes before it opens the dialog.
    void MapLevelButton(int level) {
        // The whole entry is replaced, which also removes an energy-spent mark left by an earlier
        // start.
        UserDataManager::GetSelectorsUserData()["currentLevel"] = {
            {"lvlTag", "Level"}, {"isRestart", false}, {"passthroughIndex", level}, {"selBtnIndex", level}};
        UserDataManager::ClearGameUserData();
    }
    void SetEnergy(int n) { UserDataManager::GetEnergyUserData()["energyCount"] = n; }
    int Energy() { return SaveJson::Int32(UserDataManager::GetEnergyUserData()["energyCount"]); }
    void SetUnlimited() {
        UserDataManager::GetEnergyUserData()["unlimEnergy"] = {{"unlimEnergyType", "unlimEnergy1h"}};
    }
    // The scene id counts only while a switch is running. With no switch the result is an empty
    // string, so an id left from earlier is not taken for a request.
    std::string RequestedScene() { return FadeManager::instance->IsSwitching() ? FadeManager::instance->sceneId : ""; }
    const engine::Json& CurrentLevel() { return UserDataManager::GetSelectorsUserData()["currentLevel"]; }
    int Count(const std::string& event) {
        int n = 0;
        // Each comparison adds 0 or 1, so the sum is the number of events with exactly that name.
        for (auto& e : StatisticsManager::recorded) n += e.name == event;
        return n;
    }
    // The press goes through the button component, so it also proves that the button is wired and
    // accepts clicks. A failed assertion here leaves only this helper, and the test goes on.
    void Play() { ASSERT_TRUE(dlg->PlayLevelBtnObj->GetComponent<engine::Button>()->Click()); }
    /// Four stand-in tiles (red, turquoise, green, white) whose choice the test sets.
    void MakeTiles() {
        // Needs MakeScreen first, since it replaces the tile list of the dialog built there. The
        // tiles are named AlienItem1 to AlienItem4, so list index 1 holds AlienItem2. From here on
        // the dialog asks the fixture's fake about them.
        auto* cnt = dlg->entity().FindInChildren("AlienItemsCnt");
        dlg->AlienItemCntObj.clear();
        for (int i = 0; i < 4; ++i) {
            auto& tile = Entity::Create("AlienItem" + std::to_string(i + 1), cnt);
            dlg->AlienItemCntObj.emplace_back(&tile);
        }
        fakeTiles.fixture = this;
        dlg->tiles = &fakeTiles;
    }

    /// The screen's answers to the dialog, recorded.
    struct RecordingHost : engine::Component, LevelStartDialogHost {
        LevelStartFixture* fixture = nullptr;
        void LevelStartPointAdviser(Entity& target, engine::Vec2 offset) override {
            // The offset is cut to whole numbers and joined to the name, so (50, -100) on the
            // second tile is kept as "AlienItem2 50,-100". The expected lists in the adviser table
            // use this form.
            fixture->advisers.push_back(target.name() + " " + std::to_string(int(offset.x)) + "," +
                                        std::to_string(int(offset.y)));
        }
        void LevelStartShowAdviser(Entity&) override { ++fixture->shownAdvisers; }
        void LevelStartCancelAdvisers() override { ++fixture->cancels; }
        bool LevelStartNeedsEnergy(std::function<void()> retry) override {
            // The retry is kept instead of run, so a test can decide when the energy arrives and
            // call it then.
            fixture->energyRetry = std::move(retry);
            return true;
        }
        bool LevelStartCloseRestartDialog() override {
            fixture->calls.push_back("closeLevelRestartDialog");
            // The host closes the dialog through its own close handler while Play is still
            // running. The restart tests rely on this nested call to see the dialog hide.
            fixture->dlg->CloseDialogBtnClickHandler();
            return true;
        }
        void LevelStartRefreshSkillBadge() override { fixture->calls.push_back("updateAlienSkillsItem"); }
        void LevelStartArmRewind() override { fixture->calls.push_back("initRewind"); }
        void LevelStartCatchUpVisibleObjects() override { fixture->calls.push_back("checkOnVisibleObjects"); }
    };

    Entity* cam = nullptr;
    LevelStartDialog* dlg = nullptr;
    std::vector<std::string> advisers;
    int shownAdvisers = 0;
    int cancels = 0;
    std::function<void()> energyRetry;
    std::vector<std::string> calls;
    std::vector<int> hintLevels;
    std::string chosenTile;
    std::vector<std::string> spentTiles;
    // Plain objects stand for the tiles: the chosen one is named, its alien is its last digit.
    struct FakeTiles : LevelStartDialog::AlienTiles {
        LevelStartFixture* fixture = nullptr;
        // An empty chosen name matches no tile, which is how a test says that nothing is chosen.
        bool IsChosen(Entity& item) override { return item.name() == fixture->chosenTile; }
        // Subtracting '0' turns the last character into its number, so "AlienItem2" gives 2. This
        // holds for single digits only, which four tiles never exceed.
        int AlienIndex(Entity& item) override { return item.name().back() - '0'; }
        void Spend(Entity& item) override { fixture->spentTiles.push_back(item.name()); }
    } fakeTiles;
};

// ---- energy check and spend ------------------------------------------------------------------

TEST_F(LevelStartFixture, PlayRequestsTheLevelSceneFirstAndSpendsOneEnergyInTheSameStep) {
    MakeScreen(ScreenNames::kSelectorScreenTag);
    MapLevelButton(6);
    SetEnergy(3);
    // The energy seen at the moment the switch is asked for.
    int energyAtSwitch = -1;
    // The sink refers to a local variable, so the previous sink is put back before the test ends.
    // The last matching line wins, which is the one from Play's own request.
    auto previous = engine::Log::SetSink([&](engine::Log::Level, std::string_view msg) {
        if (msg.find("scene switch to") != std::string_view::npos || msg.find("FadeToScene") != std::string_view::npos)
            energyAtSwitch = Energy();
    });
    // A switch already running makes the second request log a line, which marks the moment.
    FadeManager::FadeToScene(ScreenNames::kMainScene);
    dlg->OpenLevelStartDialog(6, false);
    Play();
    engine::Log::SetSink(previous);

    // Three units at the request and two afterwards show the order: had the unit been spent first,
    // the sink would have read 2.
    EXPECT_EQ(energyAtSwitch, 3);
    EXPECT_EQ(Energy(), 2);
    EXPECT_TRUE(SaveJson::Bool(SaveJson::Get(CurrentLevel(), LevelStartDialog::kEnergySpentKey)));
    ASSERT_EQ(Count("LevelStartEvent"), 1);
    // With no tile chosen the yellow alien is the one reported.
    EXPECT_EQ(StatisticsManager::recorded.back().params["alianSpent"], "yellowAlien");
    EXPECT_EQ(hintLevels, std::vector<int>{6});

    // Pressed again (or by the tutorial after the player): the level starts once.
    Play();
    // The handler is called directly as well, because a guard in the button alone would not stop a
    // caller that skips it.
    dlg->PlayLevelBtnClickHandler();
    EXPECT_EQ(Energy(), 2);
    EXPECT_EQ(Count("LevelStartEvent"), 1);
}

// No other switch runs here, so the scene read back is the one Play asked for. The static opener
// is used, which has to find the dialog on the screen by itself.
TEST_F(LevelStartFixture, PlayAsksForTheLevelSceneFromTheMap) {
    MakeScreen(ScreenNames::kSelectorScreenTag);
    MapLevelButton(2);
    SetEnergy(1);
    LevelStartDialog::OpenLevelStartDialogClickHandler(2, false);
    Play();
    EXPECT_EQ(RequestedScene(), ScreenNames::kGameScene);
}

TEST_F(LevelStartFixture, EnergyRulesOfPlay) {
    struct Case {
        const char* name;
        bool unlimited;
        int energy;
        bool starts;
        int energyAfter;
        bool spentMark;
    };
    // The spent mark follows the unit and not the start: with unlimited energy the level starts
    // but the mark stays false.
    const std::vector<Case> table = {
        {"unlimited energy spends none", true, 0, true, 0, false},
        {"unlimited with units left keeps them", true, 4, true, 4, false},
        {"exactly one unit leaves none", false, 1, true, 0, true},
        {"no energy does not start", false, 0, false, 0, false},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once, so each row first undoes the previous
        // one. The framework's closing TearDown then pairs with the last row's SetUp.
        TearDown();
        SetUp();
        MakeScreen(ScreenNames::kSelectorScreenTag);
        MapLevelButton(9);
        SetEnergy(c.energy);
        if (c.unlimited) SetUnlimited();
        dlg->OpenLevelStartDialog(9, false);
        Play();
        EXPECT_EQ(Energy(), c.energyAfter);
        EXPECT_EQ(Count("LevelStartEvent"), c.starts ? 1 : 0);
        EXPECT_EQ(RequestedScene(), c.starts ? ScreenNames::kGameScene : "");
        EXPECT_EQ(SaveJson::Bool(SaveJson::Get(CurrentLevel(), LevelStartDialog::kEnergySpentKey)), c.spentMark);
        // The host is asked for energy exactly when the start is refused. MakeScreen emptied the
        // callback, so one kept from an earlier row cannot count.
        EXPECT_EQ(static_cast<bool>(energyRetry), !c.starts);
        EXPECT_EQ(dlg->IsPlayLvlBtnClick, c.starts);
    }
}

TEST_F(LevelStartFixture, WithoutEnergyTheEnergyDialogsGrantStartsTheLevel) {
    MakeScreen(ScreenNames::kSelectorScreenTag);
    MapLevelButton(9);
    SetEnergy(0);
    dlg->OpenLevelStartDialog(9, false);
    Play();
    ASSERT_TRUE(energyRetry);
    EXPECT_EQ(Count("LevelStartEvent"), 0);
    EXPECT_TRUE(dlg->entity().isActive());

    // The energy dialog grants a unit and calls back once it has arrived on the panel.
    SetEnergy(1);
    // The retry goes through the normal start, including the spend: the granted unit takes the
    // energy from 0 to 1, and the start takes it back to 0.
    energyRetry();
    EXPECT_EQ(Energy(), 0);
    EXPECT_EQ(Count("LevelStartEvent"), 1);
    EXPECT_EQ(RequestedScene(), ScreenNames::kGameScene);
}

// ---- restart mode --------------------------------------------------------------------------

TEST_F(LevelStartFixture, RestartModeSpendsAgainAndStartsTheTryInPlace) {
    MakeScreen(ScreenNames::kGameScreenTag);
    auto& screen = cam->AddComponent<GameScreen>();
    auto& move = Entity::Create(LevelTags::kMoveContainerName, cam);
    // The field component is disabled at once, before any frame runs, so the container can be
    // handed to the screen without the component being updated.
    move.AddComponent<CreateGameField>().SetEnabled(false);
    screen.MoveFieldCntObj = &move;
    // What the result dialog's restart leaves behind, and the rebuilt level's try.
    UserDataManager::GetSelectorsUserData()["currentLevel"] = {
        {"lvlTag", "Level"}, {"isRestart", true}, {"passthroughIndex", 5}, {"selBtnIndex", 5}};
    UserDataManager::InitializeGameUserData(5);
    SetEnergy(2);

    LevelStartDialog::OpenLevelStartDialogClickHandler(5, true);
    EXPECT_TRUE(dlg->IsRestartLevelMode);
    Frames(2);
    Play();

    EXPECT_EQ(Energy(), 1);
    EXPECT_TRUE(SaveJson::Bool(SaveJson::Get(CurrentLevel(), LevelStartDialog::kEnergySpentKey)));
    // Play ends restart mode itself, so the next opening starts from a clear flag.
    EXPECT_FALSE(dlg->IsRestartLevelMode);
    // No scene is requested, because the try begins in the scene that is already loaded.
    EXPECT_EQ(RequestedScene(), "");
    // The order matters as well as the content: the restart dialog is closed before the screen
    // refreshes its badge, arms the rewind and catches up on visible objects.
    EXPECT_EQ(calls, (std::vector<std::string>{"closeLevelRestartDialog", "updateAlienSkillsItem", "initRewind",
                                               "checkOnVisibleObjects"}));
    // The player was brought in: the try names its alien.
    EXPECT_EQ(UserDataManager::GetGameUserData()["alianSpent"], "yellowAlien");
    EXPECT_EQ(dlg->entity().GetComponent<CommonDialog>()->state(), CommonDialog::DialogState::Hide);
    // Hiding has begun at this point, but the entity turns inactive only when the fade is over, so
    // time must pass before the next check.
    RunFor(0.5f);
    EXPECT_FALSE(dlg->entity().isActive());
}

// Closing means something else in restart mode: it leaves for the map and cancels no advisers,
// whereas on the map it cancels them and requests no scene.
TEST_F(LevelStartFixture, RestartModeCloseGoesToTheMapWithoutSpending) {
    MakeScreen(ScreenNames::kGameScreenTag);
    cam->AddComponent<GameScreen>();
    UserDataManager::InitializeGameUserData(5);
    SetEnergy(2);
    LevelStartDialog::OpenLevelStartDialogClickHandler(5, true);
    Frames(10);
    dlg->CloseDialogBtnClickHandler();
    RunFor(0.1f);
    EXPECT_EQ(Energy(), 2);
    EXPECT_EQ(RequestedScene(), ScreenNames::kSelectorScene);
    EXPECT_EQ(cancels, 0);
}

TEST_F(LevelStartFixture, PlayDuringTheFadeInStillClosesTheRestartDialog) {
    MakeScreen(ScreenNames::kGameScreenTag);
    cam->AddComponent<GameScreen>();
    UserDataManager::InitializeGameUserData(5);
    SetEnergy(2);
    LevelStartDialog::OpenLevelStartDialogClickHandler(5, true);
    // No frame runs between opening and pressing, so the close arrives while the dialog is still
    // fading in. It must not be lost, or the dialog would stay over the running try.
    dlg->PlayLevelBtnClickHandler(); // the tutorial presses at once
    RunFor(0.5f);
    EXPECT_FALSE(dlg->entity().isActive());
}

// ---- opening, stars, aliens, advisers -----------------------------------------------------------

TEST_F(LevelStartFixture, OpeningShowsTheLevelAndItsStarsAndIgnoresASecondOpening) {
    MakeScreen(ScreenNames::kSelectorScreenTag);
    UserDataManager::SetLevelStarState(7, 0, Utils::StarState::CollectOnSelector);
    UserDataManager::SetLevelStarState(7, 1, Utils::StarState::CollectOnComplete);
    // Lit beforehand so that "left as it was" can be told from "switched off": an opening that
    // reset this star would fail the check below.
    dlg->StarUpObj[1]->SetActive(true); // what the dialog showed before
    LevelStartDialog::OpenLevelStartDialogClickHandler(7, false);
    EXPECT_EQ(dlg->LevelNameObj->GetComponent<SetLocalizationText>()->shownText(), "Level 7");
    EXPECT_TRUE(dlg->StarUpObj[0]->isActive());
    EXPECT_FALSE(dlg->StarDisObj[0]->isActive());
    // Won but not yet carried to the map: left as it was.
    EXPECT_TRUE(dlg->StarUpObj[1]->isActive());
    EXPECT_FALSE(dlg->StarUpObj[2]->isActive());
    EXPECT_TRUE(dlg->StarDisObj[2]->isActive());

    // Both the level and the mode differ from the first opening, so either one being taken over
    // would show.
    LevelStartDialog::OpenLevelStartDialogClickHandler(8, true);
    EXPECT_EQ(dlg->LevelPassthroughIndex, 7);
    EXPECT_FALSE(dlg->IsRestartLevelMode);
}

TEST_F(LevelStartFixture, AChosenAlienIsSpentReportedAndWorn) {
    MakeScreen(ScreenNames::kSelectorScreenTag);
    MakeTiles();
    MapLevelButton(9);
    SetEnergy(1);
    chosenTile = "AlienItem2";
    dlg->OpenLevelStartDialog(9, false);
    // The list counts from 0 and the aliens from 1: AlienItem2 is list entry 1, and its last digit
    // gives skin 2, the turquoise alien.
    ASSERT_EQ(dlg->GetCheckAlienItems(), dlg->AlienItemCntObj[1].get());
    Play();
    EXPECT_EQ(spentTiles, std::vector<std::string>{"AlienItem2"});
    EXPECT_EQ(UserDataManager::GetCurrentSkinIndex(), 2);
    EXPECT_EQ(StatisticsManager::recorded.back().params["alianSpent"], "turquoiseAlien");
}

TEST_F(LevelStartFixture, AdviserChoiceByLevel) {
    // Looked up by name, so the table does not depend on how the stages are numbered.
    const int turquoiseStage = TutorialStageTable::Number("TutorialAddTurquoiseAlien");
    struct Case {
        const char* name;
        int level;
        bool stageDone;
        const char* chosen;
        std::vector<std::string> expected;
        bool chainRuns = false;
    };
    const std::vector<Case> table = {
        {"alien level before its stage: nothing, not even Play", 7, false, "", {}},
        {"alien level after its stage: its tile", 7, true, "", {"AlienItem2 50,-100"}},
        {"adviser table names an alien", 5, false, "", {"AlienItem1 50,-100"}},
        {"adviser table names the yellow alien", 6, false, "", {"PlayLevelBtn 150,-60"}},
        {"the advised tile is chosen already", 5, false, "AlienItem1", {"PlayLevelBtn 150,-60"}},
        {"a tutorial chain runs over the dialog: its hand only", 6, false, "", {}, true},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MakeScreen(ScreenNames::kSelectorScreenTag);
        MakeTiles();
        // Written for every row, even when empty, because MakeScreen leaves the previous row's
        // choice in place.
        chosenTile = c.chosen;
        if (c.stageDone) UserDataManager::SaveTutorialStageAsComplete(turquoiseStage);
        // The flag is static, so it is raised only around the opening and lowered before the
        // results are compared.
        TutorialFlags::isTutorialActive = c.chainRuns;
        dlg->OpenLevelStartDialog(c.level, false);
        TutorialFlags::isTutorialActive = false;
        EXPECT_EQ(advisers, c.expected);
        // Each adviser that was pointed somewhere must also be shown once, so both counts follow
        // from the expected list.
        EXPECT_EQ(shownAdvisers, static_cast<int>(c.expected.size()));
    }
}

TEST_F(LevelStartFixture, CloseHidesAndCancelsTheAdvisers) {
    MakeScreen(ScreenNames::kSelectorScreenTag);
    dlg->OpenLevelStartDialog(6, false);
    Frames(10);
    dlg->CloseDialogBtnClickHandler();
    // The advisers are cancelled in the close call itself, before the fade has run.
    EXPECT_EQ(cancels, 1);
    RunFor(0.5f);
    EXPECT_FALSE(dlg->entity().isActive());
    EXPECT_EQ(RequestedScene(), "");
}

TEST_F(LevelStartFixture, NoDialogOnTheScreenIsLoggedNotFatal) {
    // Built by hand instead of through MakeScreen, so the root carries the right tag but no
    // dialog.
    cam = &Entity::Create(ScreenNames::kScreenRootName);
    cam->SetTag(ScreenNames::kSelectorScreenTag);
    LevelStartDialog::OpenLevelStartDialogClickHandler(3, false);
    EXPECT_GE(CountLines(engine::Log::Level::Error, "no dialog"), 1);
}

} // namespace

// ---- layout ------------------------------------------------------------------------------------

TEST_F(LevelStartFixture, AlienTilesSitBelowThePanelsInsetAndTheirLockTextKeepsToOneLine) {
    MakeScreen(ScreenNames::kSelectorScreenTag);
    LevelStartDialog::OpenLevelStartDialogClickHandler(3, false);
    Entity* panel = dlg->entity().FindChild("Panel");
    ASSERT_NE(panel, nullptr);
    const testsupport::CanvasRect whole = testsupport::RectOf(*panel);
    // The panel's picture draws a lighter inset over its upper half.
    const float insetBottom = (whole.bottom + whole.top) / 2;
    const testsupport::CanvasRect play = testsupport::RectOf(*dlg->PlayLevelBtnObj);
    ASSERT_EQ(dlg->AlienItemCntObj.size(), 4u);
    for (const auto& ref : dlg->AlienItemCntObj) {
        auto* tile = ref->GetComponent<AlienItemLogic>();
        ASSERT_NE(tile, nullptr);
        // The skill mark and every state picture are measured, not just the tile's own rectangle,
        // since a child can reach beyond its parent.
        std::vector<Entity*> parts{tile->alienSkillObj.get()};
        for (const auto& state : tile->alienItemStateObj) parts.push_back(state.get());
        for (Entity* part : parts) {
            const auto r = testsupport::RectOf(*part);
            EXPECT_LT(r.top, insetBottom) << ref->name() << "/" << part->name() << " " << r.str();
            EXPECT_TRUE(r.Inside(whole)) << ref->name() << "/" << part->name() << " " << r.str();
            EXPECT_FALSE(r.Overlaps(play)) << ref->name() << "/" << part->name() << " " << r.str();
        }
    }
    // "From level 11" in every language: one line, shrunk no further than text stays readable.
    auto* lock =
        dlg->AlienItemCntObj[1]->GetComponent<AlienItemLogic>()->alienItemLockLblObj->GetComponent<engine::Text>();
    for (const std::string& code : LocalizationManager::kLanguageCodes) {
        LocalizationManager::LanguageCode = code;
        LocalizationManager::LoadLocKitResource();
        lock->text = LocalizationManager::GetLocalizedValue("needLevelLbl");
        const auto at = lock->text.find("%s");
        // Checked before the replacement, because replacing at npos would throw.
        ASSERT_NE(at, std::string::npos) << code;
        lock->text.replace(at, 2, "11");
        EXPECT_FALSE(lock->wrap) << code;
        // The text may be wider than its label only as far as shrinking to 0.7 still fits it: a
        // label 140 wide takes text up to 200 wide.
        EXPECT_LE(lock->PreferredSize().x * 0.7f, lock->transform().RectSize().x) << code << ": " << lock->text;
    }
    // The language is shared by all tests and others compare English text, so it is set back and
    // the texts are loaded again.
    LocalizationManager::LanguageCode = "En";
    LocalizationManager::LoadLocKitResource();
}
