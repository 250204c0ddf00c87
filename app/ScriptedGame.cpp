#include "app/ScriptedGame.hpp"

#include "app/ScriptedPlayer.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/screen/GameScreen.hpp"
#include "tutorial/TutorialDialog.hpp"
#include "tutorial/TutorialManager.hpp"
#include "worldmap/map/SelBtnObj.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/SceneManager.hpp"
#include "engine/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/NativeAlert.hpp"
#include "engine/ui/UiSystem.hpp"

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using engine::Entity;

// The result dialog's way back to the map, and the level-start dialog's way in.
const std::string kScriptedGameToMap = "SelectorBtn";
const std::string kScriptedGamePlay = "PlayLevelBtn";
const std::string kScriptedGameAdClose = "AdCloseBtn";
const std::string kScriptedGameLife = "RespawnLifeBtn";
const std::string kScriptedGameAdRespawn = "RespawnAdsBtn";
const std::string kScriptedGameAlertAccept = "AlertButton0";
// Tries a level may be taken up again after a loss before the run gives up.
constexpr int kScriptedGameMaxLosses = 3;

// What a player taps in a dialog, best first: the way on where there is one (a world to unlock,
// the level to start), else the close button. Never the ones that leave the game or open a
// browser (exit, update).
const std::vector<std::string> kScriptedGameAnswers = {"AlertButton0",    "UnlockBtn",    "FoundBtn",
                                                       kScriptedGamePlay, "OkBtn",        "CloseBtn",
                                                       "CloseOfferBtn",   "CloseBankBtn", "DiaryCloseBtn"};

template <class T>
std::vector<T*> ScriptedGameAll(bool includeInactive = false) {
    // Asked every frame while a dialog is up; what is live changes only with the tree.
    struct Kept {
        std::uint64_t version = 0;
        std::vector<T*> found;
    };
    static Kept kept[2];
    Kept& k = kept[includeInactive ? 1 : 0];
    const std::uint64_t version = engine::World::Get().treeVersion();
    if (k.version != version) {
        k.found.clear();
        for (auto& root : engine::World::Get().roots())
            if (root) root->GetComponentsBelow<T>(k.found, includeInactive);
        k.version = version;
    }
    return k.found;
}

// A button a finger could press now: up, taking taps, and nothing drawn over its centre.
bool ScriptedGameReachable(const engine::Button* b) {
    return b && b->CanBeTapped() && !engine::NativeAlert::Covers(*b) && engine::UiSystem::TapReaches(*b);
}

engine::Button* ScriptedGameTappable(const Entity* o) {
    auto* b = o && o->isActiveInTree() ? o->GetComponent<engine::Button>() : nullptr;
    return ScriptedGameReachable(b) ? b : nullptr;
}

// The first tappable button of that name under `root`.
engine::Button* ScriptedGameButtonBelow(const Entity& root, const std::string& name) {
    std::vector<engine::Button*> buttons;
    root.GetComponentsBelow<engine::Button>(buttons);
    for (engine::Button* b : buttons)
        if (b->entity().name() == name && b->CanBeTapped()) return b;
    return nullptr;
}

bool ScriptedGameSwitching() { return FadeManager::instance && FadeManager::instance->IsSwitching(); }

} // namespace

template <class Done>
bool ScriptedGame::RunUntil(Done done, float seconds) {
    const int frames = static_cast<int>(seconds / step_ + 0.5f);
    for (int i = 0; i < frames && !runtime_.quitRequested(); ++i) {
        if (done()) return true;
        runtime_.Frame(step_);
    }
    return done();
}

bool ScriptedGame::Click(const std::string& name) {
    engine::Button* b = engine::UiSystem::FindButton(name);
    if (!ScriptedGameReachable(b)) return false;
    b->Click();
    runtime_.Frame(step_);
    return true;
}

bool ScriptedGame::AnswerOverlay() {
    // The tutorial's overlay: the tap goes where the hand points, or anywhere on it.
    for (TutorialDialog* t : ScriptedGameAll<TutorialDialog>()) {
        engine::Button* b = ScriptedGameTappable(t->CustomClickHandlerObj.get());
        if (!b) b = ScriptedGameTappable(t->ClickHandlerObj.get());
        if (!b) continue;
        b->Click();
        overlayWait_ = 0.f;
        // Give the speech and the stage the time a reader takes.
        for (int i = 0; i < static_cast<int>(0.5f / step_); ++i) runtime_.Frame(step_);
        return true;
    }
    // A chain on the map covers the dialogs under it while it is between its taps: a player
    // waits for the hand rather than tapping through the overlay (ten seconds at the most).
    if (TutorialManager::isTutorialActive && engine::SceneManager::activeSceneName() == ScreenNames::kSelectorScene &&
        !ScriptedGameAll<TutorialDialog>().empty() && overlayWait_ < 10.f) {
        overlayWait_ += step_;
        runtime_.Frame(step_);
        return true;
    }
    overlayWait_ = 0.f;
    // An ad over the game: closed once it offers its close button.
    if (Click(kScriptedGameAdClose)) {
        engine::Log::Info("play-game: closes an ad");
        return true;
    }
    // An alert is answered as a player does: its first button is the one it asks for.
    if (engine::NativeAlert::IsShown() && Click(kScriptedGameAlertAccept)) {
        engine::Log::Info("play-game: " + kScriptedGameAlertAccept + " in an alert");
        return true;
    }
    for (CommonDialog* d : ScriptedGameAll<CommonDialog>()) {
        if (d->state() != CommonDialog::DialogState::Open) continue;
        for (const std::string& name : kScriptedGameAnswers)
            if (engine::Button* b = ScriptedGameButtonBelow(d->entity(), name); ScriptedGameReachable(b)) {
                engine::Log::Info("play-game: " + name + " in " + d->entity().name());
                b->Click();
                runtime_.Frame(step_);
                return true;
            }
    }
    return false;
}

int ScriptedGame::NextSlot(bool& isChest) const {
    // The map's road from the slot the save stands at: the first slot not done yet.
    std::map<int, SelBtnObj*> slots;
    for (SelBtnObj* s : ScriptedGameAll<SelBtnObj>(true)) slots[s->_buttonIndex] = s;
    for (auto it = slots.lower_bound(UserDataManager::GetActiveSelBtnObjIndex()); it != slots.end(); ++it) {
        SelBtnObj* s = it->second;
        isChest = s->IsChestSlot();
        const Utils::LevelState state = isChest ? s->_selBtnObjState : UserDataManager::GetLevelState(s->_levelIndex);
        if (state == Utils::LevelState::Complete) continue;
        return state == Utils::LevelState::Lock ? -1 : it->first;
    }
    return -1;
}

bool ScriptedGame::Respawn() {
    // The respawn dialog comes up after the fail's effect: a life first, else a rewarded ad.
    const bool offered = RunUntil(
        [] {
            for (const std::string* name : {&kScriptedGameLife, &kScriptedGameAdRespawn})
                if (engine::Button* b = engine::UiSystem::FindButton(*name); b && b->CanBeTapped()) return true;
            return false;
        },
        8.f);
    if (!offered) return false;
    if (!Click(kScriptedGameLife)) {
        if (!Click(kScriptedGameAdRespawn)) return false;
        // The ad's countdown runs out, then it is closed and its reward is earned.
        if (!RunUntil(
                [] {
                    engine::Button* b = engine::UiSystem::FindButton(kScriptedGameAdClose);
                    return b && b->CanBeTapped();
                },
                20.f))
            return false;
        Click(kScriptedGameAdClose);
    }
    // The player comes back onto the last planet.
    return RunUntil(
        [] {
            GameScreen* screen = GameScreen::Get();
            return screen && !screen->isGameCompleteActivate && screen->GameFieldUnlock;
        },
        10.f);
}

bool ScriptedGame::PlayLevel(float limitSeconds, std::string& error) {
    ScriptedPlayer player;
    int losses = 0;
    const int frames = static_cast<int>(limitSeconds / step_ + 0.5f);
    for (int i = 0; i < frames && !runtime_.quitRequested(); ++i) {
        GameScreen* screen = GameScreen::Get();
        if (screen && screen->isGameCompleteActivate) {
            const std::string how = screen->CompleteType;
            if (how != ResultNames::kHomePlanet) {
                // A try lost is taken up again where it ended, as a player would, a few times.
                engine::Log::Warning("play-level: the try ended in " + how);
                if (++losses > kScriptedGameMaxLosses || !Respawn()) {
                    if (runtime_.quitRequested()) break;
                    return error = "play-level: the try ended in " + how, false;
                }
                player.Reset();
                continue;
            }
            // The result dialog comes up once the field's ending has played.
            RunUntil(
                [] {
                    engine::Button* b = engine::UiSystem::FindButton(kScriptedGameToMap);
                    return b && b->CanBeTapped();
                },
                15.f);
            engine::Log::Info(losses ? "play-level: won after " + std::to_string(losses) + " respawn(s)"
                                     : std::string("play-level: won"));
            return true;
        }
        // The tutorial's overlay takes the taps while it is up.
        if (AnswerOverlay()) continue;
        if (player.WantsTap(step_)) ScriptedPlayer::TapField();
        runtime_.Frame(step_);
    }
    if (runtime_.quitRequested()) {
        // The game is closing (a stop signal, the exit dialog): the wait ends, nothing failed.
        engine::Log::Info("play-level: stopped by the quit");
        return true;
    }
    return error = "play-level: no win within the time given", false;
}

bool ScriptedGame::PlayGame(int levels, std::string& error) {
    int won = 0;
    int lastChest = -1;
    int lastLevel = -1;
    float idle = 0.f;
    while (won < levels && !runtime_.quitRequested()) {
        if (ScriptedGameSwitching() || engine::SceneManager::loading()) {
            runtime_.Frame(step_);
            continue;
        }
        if (AnswerOverlay()) {
            idle = 0.f;
            continue;
        }
        const std::string& scene = engine::SceneManager::activeSceneName();
        if (scene == ScreenNames::kMainScene) {
            if (!Click("PlayBtn")) runtime_.Frame(step_);
        } else if (scene == ScreenNames::kGameScene) {
            GameScreen* screen = GameScreen::Get();
            if (Click(kScriptedGameToMap)) continue;
            if (!screen || screen->isGameCompleteActivate || !screen->GameFieldUnlock) {
                runtime_.Frame(step_);
                idle += step_;
            } else {
                if (!PlayLevel(300.f, error)) return false;
                ++won;
                lastLevel = -1;
                idle = 0.f;
            }
        } else if (scene == ScreenNames::kSelectorScene) {
            // The map settles first: stars and keys fly to the chests, buttons unlock.
            for (int i = 0; i < static_cast<int>(2.f / step_); ++i) runtime_.Frame(step_);
            if (AnswerOverlay()) continue;
            bool chest = false;
            const int slot = NextSlot(chest);
            if (slot < 0) {
                engine::Log::Info("play-game: no level left to play");
                return true;
            }
            char name[32];
            std::snprintf(name, sizeof name, "SelBtnObj_%03d", slot);
            if (chest && slot == lastChest)
                return error = "play-game: the chest at " + std::string(name) + " does not open", false;
            if (!chest && slot == lastLevel) {
                // The button led nowhere the last time (no level behind it yet): the road ends.
                engine::Log::Info("play-game: the road ends at " + std::string(name));
                return true;
            }
            if (engine::Button* b = engine::UiSystem::FindButton(name); b && !ScriptedGameReachable(b)) {
                // The map still plays its arrival (a star flight, an unlock) behind its tap
                // lock: a player waits for the button to come free.
                idle += 2.f;
                if (idle > 60.f) {
                    const Entity* cover = engine::UiSystem::TapCover(*b);
                    return error = "play-game: " + std::string(name) + " stays covered by " +
                                   (cover ? cover->name() : std::string("an alert")) + " for a minute",
                           false;
                }
                continue;
            }
            if (!Click(name)) return error = "play-game: " + std::string(name) + " cannot be tapped", false;
            if (!chest) lastLevel = slot;
            engine::Log::Info(std::string("play-game: ") + (chest ? "opens the chest " : "plays ") + name);
            if (chest) {
                lastChest = slot;
                // The chest opens and its rewards fly to the HUD.
                for (int i = 0; i < static_cast<int>(12.f / step_); ++i) runtime_.Frame(step_);
            }
            idle = 0.f;
        } else {
            runtime_.Frame(step_);
            idle += step_;
        }
        if (idle > 60.f) return error = "play-game: nothing to do on " + scene + " for a minute", false;
    }
    return true;
}
