/*
 * Runs the developer batch tools over a temporary copy of the shipped levels and checks the files
 * and pictures they leave behind. The shared DevToolsRunner advances with the game's frames: a
 * test starts a batch, steps frames until it reports finished, then reads its lists of errors,
 * written files and sheets. The folders the tools work in are static settings, which the fixture
 * points at the copy and clears afterwards. To judge a re-saved level, the game builds the field
 * from the old and the new file in turn and the two listings are compared.
 */
#include "tests/app/StartupFixture.hpp"
#include "tests/devtools/LevelToolsFixture.hpp"

#include "devtools/CaptureSheet.hpp"
#include "devtools/DevToolsHooks.hpp"
#include "devtools/DevToolsRunner.hpp"
#include "devtools/LevelFileTools.hpp"

#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/WorldTables.hpp"
#include "core/startup/ScreenNames.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelFileValidator.hpp"
#include "level/format/LevelTags.hpp"
#include "leveleditor/LevelEditorLoadLevel.hpp"

#include "engine/Input.hpp"
#include "engine/ui/Renderer.hpp"
#include "engine/ui/UiSystem.hpp"

#include <SDL_image.h>

#include <cmath>
#include <functional>
#include <sstream>

namespace {

using engine::Json;
namespace fs = std::filesystem;

// The first line where two field listings part, both sides; empty when they are the same.
std::string LevelBatchFirstDifference(const std::string& a, const std::string& b) {
    // Both sides are read on each pass, which keeps them in step, and a side that has run out
    // shows as <end>. Lines a, b against the single line a give "b" vs "<end>".
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    while (true) {
        const bool ga = static_cast<bool>(std::getline(sa, la)), gb = static_cast<bool>(std::getline(sb, lb));
        if (!ga && !gb) return "";
        if (!ga || !gb || la != lb) return "\"" + (ga ? la : "<end>") + "\" vs \"" + (gb ? lb : "<end>") + "\"";
    }
}

/// The whole game over a temporary copy of the level folder, the tools pointed at it.
class LevelBatchTest : public testsupport::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // Captures need pictures: the software renderer, as the driver has it.
        engine::Screen::SetSize(540, 960);
        ASSERT_TRUE(renderer.InitHeadless(540, 960));
        engine::UiSystem::Install(renderer);
        // The work folder lies beside the app-data folder, not in it, because the game plays level
        // files found there in place of the shipped ones. Leftovers under the same name are
        // removed before copying.
        work = appData.parent_path() / (appData.filename().string() + "-levels");
        fs::remove_all(work);
        levels = work / "Levels";
        out = work / "out";
        fs::create_directories(work);
        fs::copy(fs::path(ORBITRUN_DATA_DIR) / "Levels", levels, fs::copy_options::recursive);
        DevToolsHooks::Get().projectLevelFolder = levels.string();
        CaptureSheet::outputFolder = out.string();
    }
    void TearDown() override {
        DevToolsHooks::Get().projectLevelFolder.clear();
        CaptureSheet::outputFolder.clear();
        CaptureSheet::Reset();
        LevelEditorLoadLevel::levelFolderOnly.clear();
        StartupFixture::TearDown();
        // The UI system was given this renderer, so it is uninstalled before the renderer shuts
        // down, and the base teardown runs while both are still there.
        engine::UiSystem::Uninstall();
        renderer.Shutdown();
        // With an error code, remove_all reports a failed clean-up there instead of throwing out
        // of the teardown.
        std::error_code ec;
        fs::remove_all(work, ec);
    }
    void StartQuietTitle() {
        StartTitle();
        UserDataManager::UserData["user"]["privacyPolicyAccept"] = true;
        // With this stage complete the re-save batch is expected to run without errors. The test
        // that empties the stage list gets one instead, for the tutorial copy of level 3.
        UserDataManager::SaveTutorialStageAsComplete(TutorialStageTable::Number(TutorialStages::kAddRedAlien));
    }
    /// Runs a batch of the runner to its end (or a bound).
    DevToolsRunner& RunBatch(const std::function<void(DevToolsRunner&)>& start) {
        auto& runner = DevToolsRunner::Get();
        runner.returnToMap = false;
        runner.resaveFolder = levels.string();
        start(runner);
        // The bound is 36,000 frames, so a batch that gets stuck fails the check below instead of
        // hanging the run.
        for (int i = 0; i < 60 * 600 && !runner.finished; ++i) Frames(1);
        EXPECT_TRUE(runner.finished);
        return runner;
    }
    /// Plays level `level` from the map's side and returns what its field holds: every object
    /// under the moving field with its place, one line each.
    std::string FieldOf(int level) {
        // Data from the level played before is cleared first, so two calls for the same level
        // start alike and their listings can be compared.
        UserDataManager::ClearGameUserData();
        UserDataManager::GetSelectorsUserData()["currentLevel"] = {{"lvlTag", "Level"},
                                                                   {"isRestart", false},
                                                                   {"passthroughIndex", level},
                                                                   {"selBtnIndex", WorldTables::ButtonByLevel(level)}};
        FadeManager::FadeToScene(ScreenNames::kGameScene);
        FinishSwitch();
        Frames(3);
        GameScreen* screen = GameScreen::Get();
        if (!screen || !screen->MoveFieldCntObj) return "no level screen";
        std::ostringstream s;
        std::function<void(const engine::Entity&, int)> walk = [&](const engine::Entity& e, int depth) {
            const auto p = e.transform().position();
            // The editor's writer puts a crystal standing on a border onto the border line
            // (x ±390), wherever the file had it; only its height is the level's own.
            const bool borderCrystal = depth == 2 && e.CompareTag("ObstacleCrystal");
            // Rounding to whole units keeps tiny float differences out of the comparison. The
            // leading depth records the nesting, so an object moved under another parent shows up
            // even if its place is the same.
            s << depth << ' ' << e.name() << ' ' << e.tag() << ' ' << (borderCrystal ? 0 : std::lround(p.x)) << ' '
              << std::lround(p.y) << ' ' << e.isActive() << '\n';
            for (const auto& c : e.children()) walk(*c, depth + 1);
        };
        walk(*screen->MoveFieldCntObj, 0);
        return s.str();
    }
    static std::string Read(const fs::path& p) { return devtoolstest::ReadWholeFile(p); }
    fs::path work, levels, out;
    engine::Renderer renderer;
};

TEST_F(LevelBatchTest, ResaveThroughTheEditorKeepsEveryLevelPlayableAndItsFieldUnchanged) {
    StartQuietTitle();
    // An app-data copy (a local edit) must not reach the project.
    fs::copy_file(levels / "lvl_001.json", appData / "lvl_002.json", fs::copy_options::overwrite_existing);
    std::map<std::string, std::string> before;
    for (const auto& name : LevelFileTools::ListLevelFiles(levels.string(), {}))
        before[name] = Read(levels / (name + ".json"));

    auto& runner = RunBatch([](DevToolsRunner& r) { r.ReSaveAllLevelClickHandler(); });
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(runner.errors.empty()) << runner.errors.front();
    EXPECT_FALSE(runner.written.empty());
    EXPECT_EQ(Read(levels / "lvl_003_tutorial.json"), before["lvl_003_tutorial"]);
    // Skipped entries carry the file extension while the map's keys do not, so the five characters
    // of .json are cut: lvl_003.json is looked up as lvl_003.
    for (const auto& f : runner.skipped) EXPECT_EQ(Read(levels / f), before[f.substr(0, f.size() - 5)]) << f;

    fs::remove(appData / "lvl_002.json");
    for (const auto& file : runner.written) {
        const std::string name = file.substr(0, file.size() - 5);
        SCOPED_TRACE(name);
        auto doc = engine::ParseJson(Read(levels / file));
        ASSERT_TRUE(doc);
        EXPECT_EQ(LevelFileValidator::FindProblem(*doc), std::nullopt);
        const int level = Utils::GetLevelIndexByName(name);
        // The game plays the shipped file unless an app-data copy stands in for it.
        fs::remove(appData / file);
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before the game reads it.
        std::ofstream(appData / file) << before[name];
        // Old and new content are both played through the app-data copy, so the two runs take the
        // same route and differ in the file alone.
        const std::string original = FieldOf(level);
        fs::copy_file(levels / file, appData / file, fs::copy_options::overwrite_existing);
        EXPECT_EQ(LevelBatchFirstDifference(FieldOf(level), original), "");
        fs::remove(appData / file);
    }
}

TEST_F(LevelBatchTest, ABrokenLevelMidBatchIsLeftAsItWasAndTheOthersAreWritten) {
    StartQuietTitle();
    // The text stops inside an open array, so it cannot be parsed as JSON.
    const std::string broken = "[{\"level_type\": \"Level\", \"objects\": [";
    std::ofstream(levels / "lvl_004.json") << broken;
    auto& runner = RunBatch([](DevToolsRunner& r) { r.ReSaveAllLevelClickHandler(); });
    ASSERT_EQ(runner.errors.size(), 1u);
    EXPECT_NE(runner.errors[0].find("lvl_004"), std::string::npos);
    EXPECT_EQ(Read(levels / "lvl_004.json"), broken);
    for (const auto& file : runner.written) {
        auto doc = engine::ParseJson(Read(levels / file));
        ASSERT_TRUE(doc) << file;
        EXPECT_EQ(LevelFileValidator::FindProblem(*doc), std::nullopt) << file;
    }
    // More than 20 written files show that the batch went on after the broken level instead of
    // stopping there.
    EXPECT_GT(runner.written.size(), 20u);
}

TEST_F(LevelBatchTest, PreviewSheetsHoldTenLevelsInOrderAndNoOpenSpaceStrip) {
    StartQuietTitle();
    // The levels 1 to 21; level 5 made an open-space level, 10 to 19 plain ones, so one sheet
    // holds a full ten.
    auto typeOf = [&](int level) {
        // A file that cannot be parsed or has no type gives an empty string, which the code below
        // treats as not open-space.
        auto doc = engine::ParseJson(Read(levels / (LevelFileTools::LevelFileName(level) + ".json")));
        return doc && (*doc)[0].contains("level_type") ? (*doc)[0]["level_type"].get<std::string>() : "";
    };
    int openSpace = 0;
    for (int level = 1; level <= 98 && openSpace == 0; ++level)
        if (fs::exists(levels / (LevelFileTools::LevelFileName(level) + ".json")) && typeOf(level) == "OpenSpaceLevel")
            openSpace = level;
    ASSERT_GT(openSpace, 0) << "no open-space level shipped";
    fs::copy_file(levels / (LevelFileTools::LevelFileName(openSpace) + ".json"), levels / "lvl_005.json",
                  fs::copy_options::overwrite_existing);
    for (int level = 10; level <= 19; ++level)
        if (typeOf(level) == "OpenSpaceLevel")
            fs::copy_file(levels / "lvl_010.json", levels / (LevelFileTools::LevelFileName(level) + ".json"),
                          fs::copy_options::overwrite_existing);
    // Levels above 21 are deleted, which leaves the batch exactly three sheets to fill.
    for (const auto& name : LevelFileTools::ListLevelFiles(levels.string(), {}))
        if (Utils::GetLevelIndexByName(name) > 21) fs::remove(levels / (name + ".json"));
    std::vector<std::pair<std::string, std::vector<int>>> expected = {
        {"lvl_000-010", {}}, {"lvl_010-020", {}}, {"lvl_020-030", {}}};
    // Integer division picks the sheet: 7 / 10 = 0, 10 / 10 = 1 and 21 / 10 = 2. The first sheet
    // therefore starts at level 1, and the third holds 20 and 21 at most.
    for (int level = 1; level <= 21; ++level)
        if (typeOf(level) != "OpenSpaceLevel") expected[static_cast<std::size_t>(level / 10)].second.push_back(level);
    ASSERT_EQ(expected[1].second.size(), 10u);

    auto& runner = RunBatch([](DevToolsRunner& r) { r.TakeScreenShotAllLevel(); });
    EXPECT_TRUE(runner.errors.empty()) << runner.errors.front();
    ASSERT_EQ(runner.sheets.size(), 3u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(runner.sheets[i].name, expected[i].first);
        EXPECT_EQ(runner.sheets[i].levels, expected[i].second);
        // The open-space level has no strip; the sheet is its strips side by side.
        SDL_Surface* png = IMG_Load((out / (expected[i].first + ".png")).string().c_str());
        ASSERT_NE(png, nullptr);
        EXPECT_EQ(png->h, engine::Screen::height);
        // A lower bound on the width: the sheet with ten levels must be wider than 60 pixels.
        EXPECT_GT(png->w, static_cast<int>(expected[i].second.size()) * 6);
        SDL_FreeSurface(png);
    }
    // Anything but a PNG in the output folder would be a working file the batch did not tidy away.
    for (const auto& entry : fs::directory_iterator(out))
        EXPECT_EQ(entry.path().extension(), ".png") << "left behind: " << entry.path();
}

TEST_F(LevelBatchTest, ARandomLevelIsPlayedAsTheGameBuildsIt) {
    StartQuietTitle();
    // mt19937 gives the same numbers for the same seed on each run, so a failure here can be
    // repeated.
    std::mt19937 rng(11);
    const auto report =
        LevelFileTools::WriteRandomLevel(5, levels.string(), appData.string(), LevelFileTools::DrawFrom(rng));
    ASSERT_TRUE(report.ok()) << report.errors.front();
    // The drawn level is read from app data, which is also where the game looks first, so FieldOf
    // plays this file and not the shipped level 5.
    auto doc = engine::ParseJson(Read(appData / "lvl_005.json"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(LevelFileValidator::FindProblem(*doc), std::nullopt);

    const std::string field = FieldOf(5);
    RunFor(3.f);
    GameScreen* screen = GameScreen::Get();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->_createGameField);
    // The try runs on the drawn level: its rows, and the player standing on the start planet.
    EXPECT_EQ(screen->_createGameField->LevelData["objects"], (*doc)[0]["objects"]);
    EXPECT_EQ(UserDataManager::GetCurrentLevelIndex(), 5);
    EXPECT_NE(engine::Entity::Find(LevelTags::kPlayerName), nullptr);
    EXPECT_NE(field.find("StartPlanet1Obj StartPlanet"), std::string::npos);
    EXPECT_NE(field.find("Planet2Cnt"), std::string::npos);
}

} // namespace

namespace {

TEST_F(LevelBatchTest, ALevelWhoseTutorialCopyTheEditorOpensIsLeftAlone) {
    StartTitle();
    UserDataManager::UserData["user"]["privacyPolicyAccept"] = true;
    // With no stage complete the editor opens the tutorial copy in place of the plain level 3.
    // Saving that over either file would change a level, so the batch must report it and leave
    // both as they were.
    UserDataManager::UserData["tutorialData"]["completeStages"] = engine::Json::array();
    const std::string plain = Read(levels / "lvl_003.json"), tutorial = Read(levels / "lvl_003_tutorial.json");
    auto& runner = RunBatch([](DevToolsRunner& r) { r.ReSaveAllLevelClickHandler(); });
    ASSERT_EQ(runner.errors.size(), 1u);
    EXPECT_NE(runner.errors[0].find("lvl_003_tutorial"), std::string::npos);
    EXPECT_EQ(Read(levels / "lvl_003.json"), plain);
    EXPECT_EQ(Read(levels / "lvl_003_tutorial.json"), tutorial);
}

} // namespace

namespace {

TEST_F(LevelBatchTest, AScreenshotOfTheMapIsOneSheetWithTheOpenerHidden) {
    StartQuietTitle();
    FadeManager::FadeToScene(ScreenNames::kSelectorScene);
    FinishSwitch();
    engine::Entity* opener = Root()->FindChild("CheatsSystem");
    ASSERT_NE(opener, nullptr);
    // The opener's button, top left (canvas -490, 900 from the centre), as the screen shows it.
    auto pixel = [](SDL_Surface* s, int x, int y) {
        engine::SurfacePtr argb(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
        // The mask drops the alpha byte, so just the colours are compared.
        return static_cast<Uint32*>(argb->pixels)[y * (argb->pitch / 4) + x] & 0xffffffu;
    };
    // The picture is half the canvas size with y running down: (-490 + 540) / 2 = 25 and (960 -
    // 900) / 2 = 30.
    const int bx = 25, by = 30;
    // Rendered before the capture, while the opener is still visible, to serve as the reference.
    engine::SurfacePtr shown = renderer.RenderToSurface(540, 960);
    ASSERT_TRUE(shown);
    auto& runner = DevToolsRunner::Get();
    // The runner is shared between tests and may still hold names from an earlier batch, which
    // would upset the count below.
    runner.written.clear();
    runner.TakeScreenShot();
    RunFor(0.5f);
    EXPECT_TRUE(opener->isActive());
    ASSERT_EQ(runner.written.size(), 1u);
    // rfind with position 0 is a prefix test; the rest of the name is the time and changes from
    // run to run.
    EXPECT_EQ(runner.written[0].rfind("540\u0445960", 0), 0u) << runner.written[0];
    SDL_Surface* png = IMG_Load((out / runner.written[0]).string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 540);
    // The picture shows the map without the opener over it.
    EXPECT_NE(pixel(png, bx, by), pixel(shown.get(), bx, by));
    EXPECT_EQ(pixel(png, 270, 700), pixel(shown.get(), 270, 700));
    SDL_FreeSurface(png);
}

} // namespace
