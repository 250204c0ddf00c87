/*
 * Carries the game from one scene to another behind a covering image. StartSwitch records the
 * target and starts the fade; MoveFade, driven by physics steps or by frames when time is stopped,
 * raises the cover and, once it is full, starts the loading routine. That routine saves, swaps
 * sounds, loads the scene and calls the screens' hooks, then hands back to MoveFade to lower the
 * cover. Three flags tie this together: isShowing gives the direction, isInTransition lets the
 * fade move, and switching_ refuses a second switch until the cover is gone.
 */
#include "core/startup/FadeManager.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/startup/ManagerRule.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"

#include "engine/Log.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <random>

using engine::GameClock;

// The numbers are the indices given to LoadSceneAsync. StartSwitch turns away names not listed
// here, so the later lookup with at() finds its entry.
const std::map<std::string, int> FadeManager::sceneName = {
    {ScreenNames::kMainScene, 0},
    {ScreenNames::kSelectorScene, 1},
    {ScreenNames::kGameScene, 2},
    {ScreenNames::kLevelEditorScene, 3},
};

namespace {

// Fill per real second of the loading bar as it catches up with the progress.
constexpr float kBarFillSpeed = 2.f;

struct ScreenHooks {
    std::function<void()> fadeOut, fadeIn;
};

std::map<std::string, ScreenHooks>& Hooks() {
    static std::map<std::string, ScreenHooks> hooks;
    return hooks;
}

// One physics step; at time scale 0 there are none, so a frame stands in for it and a
// switch started from a stopped game still completes.
engine::Routine WaitStep() {
    const auto step0 = GameClock::fixedStepCount;
    const auto frame0 = GameClock::frameCount;
    co_await engine::WaitUntil([=] {
        return GameClock::fixedStepCount > step0 || (GameClock::timeScale <= 0.f && GameClock::frameCount > frame0);
    });
}

// Polls a flag once a step; gives up after `timeout` real seconds rather than leaving the
// screen covered for good.
engine::Routine PollFlag(bool* flag, float timeout, const char* what) {
    // The deadline is in real seconds, so it also runs out while the game clock is stopped.
    const double deadline = GameClock::realElapsed + timeout;
    while (!*flag) {
        if (GameClock::realElapsed >= deadline) {
            engine::Log::Warning(std::string("scene switch: ") + what + " did not finish in time; going on");
            break;
        }
        co_await WaitStep();
    }
}

} // namespace

void FadeManager::RegisterScreenHooks(const std::string& screenTag, std::function<void()> fadeOut,
                                      std::function<void()> fadeIn) {
    // Registering a tag again replaces both of its hooks; an empty function is skipped when its
    // turn comes.
    Hooks()[screenTag] = {std::move(fadeOut), std::move(fadeIn)};
}

int FadeManager::PickLoadingIndex(int count) {
    // With one picture the range below would be 0 to -1, which the distribution does not allow.
    // Three pictures give 0 or 1.
    if (count <= 1) return 0;
    // Upper bound excluded, as the original picker does: the last picture is never chosen.
    std::uniform_int_distribution<int> dist(0, count - 2);
    return dist(UserDataManager::random);
}

void FadeManager::OnCreate() {
    if (!RegisterManagerInstance(this, instance)) return;
    if (!fadeImage) return;
    if (!isInTransition) {
        fadeImage->SetActive(false);
    } else {
        fadeImage->SetActive(true);
        SetAlphas(isShowing ? 0.f : 1.f);
    }
}

void FadeManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

void FadeManager::FadeToScene(const std::string& scene) {
    if (!instance) {
        engine::Log::Error("FadeToScene(" + scene + ") before the fade manager exists");
        return;
    }
    instance->StartSwitch(scene);
}

void FadeManager::StartSwitch(const std::string& scene) {
    if (switching_) {
        engine::Log::Warning("scene switch to " + scene + " ignored: a switch to " + sceneId + " is running");
        return;
    }
    if (!sceneName.count(scene)) {
        engine::Log::Error("unknown scene name: " + scene);
        return;
    }
    // Stays set through loading, when isInTransition is false, and is cleared by MoveFade when the
    // cover has gone. The refusals come first, so a rejected call changes no state.
    switching_ = true;
    saveWrites_ = 0;
    prevSceneId = sceneId;
    sceneId = scene;
    isInTransition = true;
    isShowing = true;
    transition = 0.f;
    if (progressbarImgObj) progressbarImgObj->fillAmount = 0.f;
    // Set directly, since SetCurrentProgress ignores a value below the current one.
    curProgress = 0.f;
    if (progressBarCnvGroup) progressBarCnvGroup->SetAlpha(0.f);
    if (fadeImage) fadeImage->SetActive(true);
    if (!loadingSpr.empty()) {
        const std::string& chosen =
            loadingSpr[static_cast<std::size_t>(PickLoadingIndex(static_cast<int>(loadingSpr.size())))];
        if (progressbarImgObj) progressbarImgObj->sprite = chosen;
        if (progressbarBackImgObj) progressbarBackImgObj->sprite = chosen;
    }
}

void FadeManager::SetAlphas(float a) {
    float v = std::clamp(a, 0.f, 1.f);
    if (fadeImageCnvGroup) fadeImageCnvGroup->SetAlpha(v);
    if (progressBarCnvGroup) progressBarCnvGroup->SetAlpha(v);
}

void FadeManager::MoveFade(float d) {
    if (!isInTransition) return;
    // With a fadeDuration of 0.5 and a step of 0.02, each call moves the fade by 0.04, about 25
    // steps from end to end.
    transition += (isShowing ? d : -d) / fadeDuration;
    SetAlphas(transition);
    if (transition < 0.f && !isShowing) {
        isInTransition = false;
        SetAlphas(0.f);
        if (fadeImage) fadeImage->SetActive(false);
        switching_ = false;
    }
    if (transition > 1.f && isShowing) {
        StopRoutine("CoroutineStartProcessLoadScene");
        // The direction is turned now but the fade is held; it moves down only when the routine
        // sets isInTransition again.
        isShowing = false;
        isInTransition = false;
        StartRoutine("CoroutineStartProcessLoadScene", CoroutineStartProcessLoadScene());
    }
}

void FadeManager::PhysicsStep() { MoveFade(GameClock::fixedStep); }

void FadeManager::Update() {
    // No physics steps run while the clock is stopped; the fade still has to move.
    if (GameClock::timeScale <= 0.f) MoveFade(GameClock::realDt);
    // The bar glides after the progress instead of jumping from step to step.
    if (auto* bar = progressbarImgObj.get(); bar && bar->fillAmount < curProgress)
        bar->fillAmount = std::min(curProgress, bar->fillAmount + GameClock::realDt * kBarFillSpeed);
}

void FadeManager::SetCurrentProgress(float progress) {
    if (progress < curProgress) return;
    curProgress = std::min(progress, 1.f);
}

engine::Routine FadeManager::CoroutineStartProcessLoadScene() {
    // A step that fails (a damaged save met by a screen hook, a scene that cannot be built)
    // must not leave the switch flag set: every later switch would be refused.
    bool failed = false;
    std::string failure;
    try {
        co_await WaitStep();

        if (fadeImageCnvGroup) fadeImageCnvGroup->SetAlpha(1.f);
        SetCurrentProgress(0.1f);
        CommonFadeOut();
        // Saved after the leaving screen's hook, so that user data changed by the hook goes into
        // this save.
        UserDataManager::SaveUserData();
        ++saveWrites_;
        SetCurrentProgress(0.2f);
        co_await WaitStep();

        // The flag is cleared before the call, because an unload that finishes at once may set it
        // there; clearing it afterwards would lose that and wait out the timeout. Without an audio
        // manager it is set by hand.
        AudioManager::unloadSoundIsDone = false;
        if (AudioManager::instance) AudioManager::instance->UnloadSoundInternal();
        else AudioManager::unloadSoundIsDone = true;
        co_await PollFlag(&AudioManager::unloadSoundIsDone, soundFlagTimeout, "sound unload");
        AudioManager::unloadSoundIsDone = false;
        SetCurrentProgress(0.3f);
        co_await WaitStep();

        // Has to run before SetCurrentScreenName below, since it decides by the screen being left.
        InterstitialChance();

        AudioManager::preloadSoundIsDone = false;
        if (AudioManager::instance) AudioManager::instance->PreloadSoundFile(sceneId);
        else AudioManager::preloadSoundIsDone = true;
        SetCurrentProgress(0.4f);
        co_await PollFlag(&AudioManager::preloadSoundIsDone, soundFlagTimeout, "sound preload");
        AudioManager::preloadSoundIsDone = false;

        loadOp_ = engine::SceneManager::LoadSceneAsync(sceneName.at(sceneId));
        while (!loadOp_->isDone()) {
            // Loading fills the bar from 0.4 on: progress 0.45 gives 0.6, 0.9 gives 0.8 and 1
            // gives about 0.84, still below the 0.9 set next.
            SetCurrentProgress(loadOp_->progress() / 0.9f / 2.5f + 0.4f);
            co_await WaitStep();
        }
        loadOp_.reset();

        if (UserDataManager::instance) UserDataManager::instance->SetCurrentScreenName(sceneId);
        SetCurrentProgress(0.9f);
        CommonFadeIn();
        co_await WaitStep();

        // isShowing is already false, so this lets MoveFade lower the cover and then release
        // switching_.
        isInTransition = true;
        SetCurrentProgress(1.f);
    } catch (const std::exception& e) {
        failed = true;
        failure = e.what();
    } catch (...) {
        failed = true;
        failure = "unknown error";
    }
    if (failed) ReleaseFailedSwitch(failure);
}

void FadeManager::ReleaseFailedSwitch(const std::string& reason) {
    engine::Log::Error("scene switch to " + sceneId + " failed (" + reason + "); the screen is uncovered");
    loadOp_.reset();
    // Leaves the same flags as a finished load, so MoveFade lowers the cover and clears
    // switching_. Capping transition at 1 starts the way down from a just full cover.
    isShowing = false;
    isInTransition = true;
    transition = std::min(transition, 1.f);
}

void FadeManager::InterstitialChance() {
    if (!UserDataManager::instance) return;
    const std::string leaving = UserDataManager::instance->GetCurrentScreenName();
    const bool noAds = UserDataManager::instance->GetNOAdsModeState();
    const bool init = UserDataManager::instance->IsInitInterstitialGameComplete();
    // Outside the no-ads mode, leaving the game screen asks only while the init flag is false, and
    // leaving the selector only once it is true; other screens do not ask.
    const bool ask =
        !noAds && ((leaving == ScreenNames::kGameScene && !init) || (leaving == ScreenNames::kSelectorScene && init));
    if (ask && CoreHooks::Get().showLevelCompleteInterstitial) CoreHooks::Get().showLevelCompleteInterstitial();
}

void FadeManager::CommonFadeOut() {
    engine::Entity* root = engine::Entity::Find(ScreenNames::kScreenRootName);
    if (!root) return;
    auto it = Hooks().find(root->tag());
    if (it != Hooks().end() && it->second.fadeOut) it->second.fadeOut();
}

void FadeManager::CommonFadeIn() {
    // The scene has been loaded by now, so this finds the root of the new screen, where
    // CommonFadeOut found that of the old one.
    engine::Entity* root = engine::Entity::Find(ScreenNames::kScreenRootName);
    if (!root) return;
    // Kept as a copy because the tag is still needed after the screen's hook has run.
    const std::string tag = root->tag();
    auto it = Hooks().find(tag);
    if (it != Hooks().end() && it->second.fadeIn) it->second.fadeIn();
    const auto& hooks = CoreHooks::Get();
    if (tag == ScreenNames::kGameScreenTag && hooks.loadGameScreenAds) hooks.loadGameScreenAds();
    if (hooks.setCurrentScreen) hooks.setCurrentScreen(tag, tag + "Class");
}
