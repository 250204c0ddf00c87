/*
 * Logs sound and music requests and keeps the flags of a scene switch. A preload counts its groups
 * and raises its flag at once; an unload empties the counts and raises its flag half a second
 * later, or at once without an instance. Neither flag is lowered here, so whoever waits on one
 * must lower it first.
 */
#include "core/AudioManager.hpp"

#include "core/ManagerRule.hpp"

#include "engine/Log.hpp"

namespace {
std::map<std::string, int>& Groups() {
    static std::map<std::string, int> g;
    return g;
}
} // namespace

void AudioManager::Awake() {
    if (!RegisterManagerInstance(this, instance)) return;
    isAndroidFixOn = true;
}

void AudioManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

void AudioManager::PlaySound(const std::string& soundId, bool) {
    if (!isSoundOn) return;
    engine::Log::Debug("sound " + soundId);
}

void AudioManager::PreloadSoundFile(const std::string& scene) {
    // The common group counts with every scene: preloading "game" and then "common" gives common 2
    // and game 1.
    Groups()["common"] += 1;
    if (scene != "common") Groups()[scene] += 1;
    preloadSoundIsDone = true;
}

void AudioManager::UnloadSoundInternal() {
    Groups().clear();
    if (instance) {
        instance->StartCoroutine("UnloadRoutine", instance->UnloadRoutine());
    } else {
        unloadSoundIsDone = true;
    }
}

engine::Routine AudioManager::UnloadRoutine() {
    // Real seconds: a switch from a stopped game must not wait on the stopped clock.
    co_await engine::WaitForSecondsRealtime(0.5f);
    unloadSoundIsDone = true;
}

void AudioManager::PlayMusic(const std::string& musicName, bool) {
    if (musicName.empty() || musicName == currentMusicName) return;
    currentMusicName = musicName;
    engine::Log::Info("music " + musicName);
}

void AudioManager::StartMusicFadeOut() {}
void AudioManager::StartMusicFadeIn() {}
void AudioManager::MusicPaused() {}
void AudioManager::MusicUnPaused() {}

const std::map<std::string, int>& AudioManager::preloadedGroups() { return Groups(); }
