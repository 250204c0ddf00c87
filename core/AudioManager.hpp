#pragma once

#include "engine/Component.hpp"

#include <map>
#include <string>

/// Sound effects by id and music by name, with the player's sound and music switches.
/// For now it keeps the scene-switch bookkeeping (preload/unload flags) and the current
/// track; the sound table and playback arrive with the audio content.
class AudioManager : public engine::Component {
public:
    static inline AudioManager* instance = nullptr;
    static inline bool isSoundOn = true;
    static inline bool isAndroidFixOn = false;
    static inline bool preloadSoundIsDone = false;
    static inline bool unloadSoundIsDone = false;
    static inline std::string currentMusicName;

    void Awake() override;
    void OnDestroy() override;

    static void PlaySound(const std::string& soundId, bool pausable = false);
    static void PreloadSoundFile(const std::string& scene);
    static void UnloadSoundInternal();
    static void PlayMusic(const std::string& musicName, bool unloaded = false);
    void StartMusicFadeOut();
    void StartMusicFadeIn();
    static void SoundOn() { isSoundOn = true; }
    static void SoundOff() { isSoundOn = false; }
    static void MusicPaused();
    static void MusicUnPaused();

    /// Groups preloaded since the last unload (for tests and the driver's log).
    static const std::map<std::string, int>& preloadedGroups();

private:
    engine::Routine UnloadRoutine();
};
