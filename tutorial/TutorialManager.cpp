/*
 * Runs tutorial stages in one shared overlay and keeps its running state in statics. A request
 * goes straight to StartNow or, when a different run holds the overlay, into a queue. Finish
 * routines report their beginning and their return; the last return with no tutorial active drains
 * the queue until a stage starts. The overlay can vanish while the flags still say active, so
 * Dialog() is asked afresh and may give null.
 */
#include "tutorial/TutorialManager.hpp"

#include "tutorial/TutorialDialog.hpp"

#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ManagerRule.hpp"
#include "core/startup/ScreenNames.hpp"

#include "level/screen/GameScreen.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "engine/Entity.hpp"
#include "engine/JsonRead.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <array>

namespace {

// The runs of the stage table: the stages of one run go on in one overlay; a stage of another
// run waits until the running one has let go of the overlay.
constexpr std::array<std::array<int, 4>, 12> kTutorialManagerRuns{{
    {10, 20, 30, 40},
    {50, -1, -1, -1},
    {55, -1, -1, -1},
    {56, -1, -1, -1},
    {60, 70, 80, -1},
    {90, 100, 110, -1},
    {120, 130, 140, -1},
    {146, 147, -1, -1},
    {150, 160, 170, -1},
    {176, 177, -1, -1},
    {180, 190, 200, -1},
    {210, 220, 230, 240},
}};

} // namespace

void TutorialManager::OnCreate() {
    RegisterManagerInstance(this, instance);
    // The state is static, so a second manager that did not become the instance must not reload it
    // over a running tutorial.
    if (instance == this) InitializeManager();
}

void TutorialManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

void TutorialManager::InitializeManager() {
    tutorialData = Utils::LoadTutorialData();
    // Data that failed to load as an array becomes an empty one, so readers of tutorialData can
    // rely on its type.
    if (!tutorialData.is_array()) tutorialData = engine::Json::array();
    const engine::Json& saved = Utils::GetTutorialUserData();
    isTutorialActive = engine::json::GetBool(saved, "isTutorialActive", false);
    curTutorialStage = engine::json::GetInt(saved, "tutorialStage", 0);
}

bool TutorialManager::IsCurrentStageComplete(int curStageIndex) {
    return UserDataManager::IsTutorialStageComplete(curStageIndex);
}

void TutorialManager::UserDataSaveStageAsComplete(int stage) { UserDataManager::SaveTutorialStageAsComplete(stage); }

int TutorialManager::ChainOf(int stage) {
    // The index of the first row holding the stage: 56 gives 3, 70 gives 4. Stages outside the
    // table share -1 and so compare as one run.
    for (std::size_t i = 0; i < kTutorialManagerRuns.size(); ++i)
        if (std::find(kTutorialManagerRuns[i].begin(), kTutorialManagerRuns[i].end(), stage) !=
            kTutorialManagerRuns[i].end())
            return static_cast<int>(i);
    return -1;
}

TutorialDialog* TutorialManager::Dialog() {
    // The reference may still lead to an entity already marked destroyed; that counts as no
    // overlay.
    engine::Entity* obj = tutorialDialog.get();
    return obj && !obj->isDestroyed() ? obj->GetComponent<TutorialDialog>() : nullptr;
}

bool TutorialManager::StartTutorialStage(int stage, bool isInitStart) {
    // Another run owns the overlay while it shows a stage or its finish routine still runs.
    const bool busy = (isTutorialActive && Dialog()) || finishRoutinesRunning > 0;
    // With stage 60 showing, 70 starts at once because both are in run 4, while 90 from run 5 is
    // queued.
    if (busy && ChainOf(stage) != ChainOf(curTutorialStage)) {
        engine::Log::Info("tutorial stage " + std::to_string(stage) + " waits for stage " +
                          std::to_string(curTutorialStage));
        // The screen is stored so that the drain can tell whether it is still current. The true
        // returned here means accepted, not started.
        pendingStages.push_back({stage, isInitStart, Utils::GetCurrentScreenObj()});
        return true;
    }
    return StartNow(stage, isInitStart);
}

bool TutorialManager::StartNow(int stage, bool isInitStart) {
    TutorialDialog* dialog = Dialog();
    // An overlay that is still there is reused, which lets a chain go on without building a new
    // one.
    if (!dialog && instance) {
        if (engine::Entity* made = instance->CreateTutorialDialog()) {
            tutorialDialog = made;
            dialog = made->GetComponent<TutorialDialog>();
        }
    }
    if (!dialog) {
        engine::Log::Warning("tutorial stage " + std::to_string(stage) + ": no screen for the overlay");
        return false;
    }
    engine::Log::Info("tutorial stage " + std::to_string(stage) + " starts");
    // The flags change once an overlay is certain, so a failed start leaves the current stage
    // number as it was.
    isTutorialActive = true;
    isTutorialShowing = true;
    curTutorialStage = stage;
    startTime = Utils::GetCorrectTime();
    dialog->ClickHandlerSetActive(false);
    dialog->StartTutorialStage(stage);
    // Chained stages pass false and do not repeat the lock; FinishTutorial releases it unless
    // cancelUnlock is set.
    if (isInitStart && Utils::GetScreenObjWithTag(ScreenNames::kGameScreenTag))
        if (GameScreen* screen = GameScreen::Get()) screen->LockGameFieldBtn(nullptr);
    return true;
}

int TutorialManager::GetNextTutorialStage() {
    const auto& rows = TutorialStageTable::Entries();
    // Rows are matched by stage number and followed in table order; the runs above play no part
    // here.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].second == curTutorialStage) return i + 1 < rows.size() ? rows[i + 1].second : -1;
    return -1;
}

std::string TutorialManager::GetStageNameByIndex(int stage) { return TutorialStageTable::Name(stage); }

void TutorialManager::StartNextTutorialStageIfNeed() {
    const int next = GetNextTutorialStage();
    // The flag tells a chain that goes on from one FinishTutorial has ended. The next stage skips
    // the queue because its chain already holds the overlay.
    if (isTutorialActive && next != -1) {
        StartNow(next, false);
        return;
    }
    if (TutorialDialog* dialog = Dialog()) dialog->CloseOverlay(false);
    tutorialDialog = nullptr;
}

void TutorialManager::FinishTutorial(bool cancelUnlock) {
    // Cleared first, because FinishRoutineReturned below starts waiting stages only while this is
    // false.
    isTutorialActive = false;
    if (TutorialDialog* dialog = Dialog()) {
        dialog->ClickHandlerSetActive(false);
        // Also while it is still fading in.
        dialog->CloseOverlay(true);
    }
    // The overlay goes; the next stage makes a fresh one.
    tutorialDialog = nullptr;
    if (!cancelUnlock && Utils::GetScreenObjWithTag(ScreenNames::kGameScreenTag))
        if (GameScreen* screen = GameScreen::Get()) screen->UnlockGameFieldBtn(nullptr);
    // With no finish routine under way, no later return would drain the queue, so it happens here;
    // otherwise the last routine to return does it.
    if (finishRoutinesRunning == 0) FinishRoutineReturned();
}

void TutorialManager::FinishTutorialStage() {
    isTutorialActive = true;
    isTutorialShowing = true;
    if (TutorialDialog* dialog = Dialog()) {
        dialog->ClickHandlerSetActive(false);
        dialog->FinishTutorialStage(curTutorialStage);
    }
}

void TutorialManager::TutorialDestroyExternalObject() {
    if (TutorialDialog* dialog = Dialog()) dialog->ClearAllExternalMaskObj();
}

engine::Routine TutorialManager::CoroutineDestroyExternalObj(float delay) {
    co_await engine::WaitSeconds(delay);
    // The overlay is looked up after the wait, so one that closed in the meantime is simply
    // skipped.
    TutorialDestroyExternalObject();
}

bool TutorialManager::StartDynamicTutorial(int levelIndex) {
    const int skin = engine::json::GetInt(UserDataManager::UserData["user"], "currentSkinIndex", 0);
    const int yellow = static_cast<int>(Utils::AlienType::yellowAlien);
    // Assigned on every call, so starting level 3 clears what level 1 left set.
    isDynamicTutorialActive = levelIndex == 1 || (levelIndex == 2 && skin == yellow);
    return isDynamicTutorialActive;
}

engine::Entity* TutorialManager::CreateTutorialDialog() {
    engine::Entity* cnt = nullptr;
    // The game screen takes precedence: while its tag is found the map is not tried, even if the
    // game screen yields no container.
    if (Utils::GetScreenObjWithTag(ScreenNames::kGameScreenTag)) {
        if (GameScreen* screen = GameScreen::Get()) cnt = screen->TutorialDialogCnt.get();
    } else if (engine::Entity* root = Utils::GetScreenObjWithTag(ScreenNames::kSelectorScreenTag)) {
        if (auto* map = root->GetComponent<SelectorsScreen>()) cnt = map->TutorialDialogCnt.get();
    }
    if (!cnt) return nullptr;
    return &TutorialDialog::Create(*cnt).entity();
}

void TutorialManager::FinishRoutineBegan() { ++finishRoutinesRunning; }

void TutorialManager::FinishRoutineReturned() {
    // FinishTutorial also calls this with the count at zero, so it must not drop below that.
    if (finishRoutinesRunning > 0) --finishRoutinesRunning;
    if (finishRoutinesRunning > 0 || isTutorialActive) return;
    while (!pendingStages.empty()) {
        // Copied, since pop_front destroys the entry that front() refers to.
        const PendingStage next = pendingStages.front();
        pendingStages.pop_front();
        // A stage asked for on a screen that has gone since (the chain before it pressed Play)
        // would stand on the wrong screen: it is asked for again where it belongs.
        engine::Entity* screen = next.screen.get();
        if (!screen || screen != Utils::GetCurrentScreenObj()) {
            engine::Log::Info("tutorial stage " + std::to_string(next.stage) + " dropped: its screen has gone");
            continue;
        }
        // A started stage now holds the overlay, so the rest stay queued until it ends. One that
        // fails to start is dropped and the next is tried.
        if (StartNow(next.stage, next.isInitStart)) return;
    }
}

// The overlay is forgotten without being closed, and the instance and the loaded stage nodes stay,
// so no new InitializeManager is needed for them.
void TutorialManager::ResetState() {
    isTutorialActive = false;
    isTutorialShowing = false;
    curTutorialStage = 0;
    curTutorialData = engine::Json::object();
    tutorialDialog = nullptr;
    pendingStages.clear();
    finishRoutinesRunning = 0;
}
