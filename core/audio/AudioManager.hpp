#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/platform/Audio.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Entity;
class SoundPool;
} // namespace engine

class AudioPlayLogic;

/// Sound effects by id from one fixed sound table and the background music by name, with the
/// player's sound and music switches. Effects go through a small sound pool that holds only
/// the "common" group and the current scene's group; each scene switch unloads and preloads.
class AudioManager : public engine::Component {
public:
    /// One row of the sound table.
    struct SoundEntry {
        std::string id;         ///< what callers play it by; unique
        std::string scene;      ///< its group: "common", "selector" or "game"
        std::string sourceName; ///< the sound file, data/Sounds/<sourceName>.ogg
        float volume = 1.f;     ///< 0…1; 1 when the table gives none
        bool hasVolume = false;
        float delay = 0.f; ///< seconds on the scaled clock between request and sound
        bool empty() const { return id.empty(); }
    };
    /// One preloaded id.
    struct PreloadedClip {
        engine::AudioClip clip; ///< none on the sound-pool path
        int level = 1;
        int soundIndex = 0; ///< the pool id of the entry's file
        float volume = 0.f; ///< entry volume × kDefaultSoundVolume
        SoundEntry soundData;
    };
    /// What reached the pool (observers: the headless driver's log, tests).
    struct PlayRecord {
        std::string soundId;
        int soundIndex = 0;
        float volume = 0.f;
    };
    using PlayObserver = std::function<void(const PlayRecord&)>;

    // ---- fields ----
    /// Template of a music object (an object with AudioPlayLogic); registered on first use.
    std::string musicPlayPref = "MusicPlayPref";
    /// The most recently created music object.
    static inline engine::Ref<engine::Entity> MusicSourceGameObj;
    static inline bool isSoundOn = true;
    static inline bool isAndroidFixOn = false;
    static inline bool preloadSoundIsDone = false;
    static inline bool unloadSoundIsDone = false;
    static constexpr float kDefaultMusicVolume = 0.5f;
    static constexpr float kDefaultSoundVolume = 0.7f;
    static constexpr int kSoundPoolStreams = 5;
    static inline AudioManager* instance = nullptr;
    /// Files loaded into the pool since the last unload: sourceName → pool id.
    static inline std::map<std::string, int> _loadSoundList;
    static inline std::string currentMusicName;
    static inline engine::Ref<AudioPlayLogic> currentMusicSource;
    /// Kept here for the lightning obstacles.
    static inline int lightningObssoundCount = 0;
    /// The listener volume kept by MusicPaused.
    float volume = 1.f;
    static inline std::map<std::string, PreloadedClip> _preloadedClips;
    std::vector<SoundEntry> soundData;

    AudioManager();
    ~AudioManager() override;
    /// Registers as instance, applies the saved switches, opens the sound pool.
    void OnCreate() override;
    void OnDestroy() override;

    /// The table in its fixed order (49 entries).
    static const std::vector<SoundEntry>& SoundTable();

    /// Plays an effect by id: nothing while the switch is off or for an unknown id; a preloaded
    /// id plays at its volume after its delay (scaled clock); any other table id is loaded on
    /// the spot, kept for the next unload and played the same way. `pausable` has no effect.
    static void PlaySound(const std::string& soundId, bool pausable = false);
    /// Loads the entries of `scene` and "common" into the pool (a shared file once) and sets
    /// preloadSoundIsDone.
    static void PreloadSoundFile(const std::string& scene);
    /// Unloads every pool file at once; unloadSoundIsDone is set 0.5 real seconds later.
    static void UnloadSoundInternal();
    /// Entries of `scene` and of "common", table order; only "common" for "common" or an
    /// unknown name.
    std::vector<SoundEntry> GetSourceFileList(const std::string& scene) const;
    /// The first entry with that id, or an empty entry.
    SoundEntry GetSoundDataById(const std::string& soundId) const;
    /// The table's entry of that id, or null; no copy.
    const SoundEntry* FindSoundData(const std::string& soundId) const;

    /// Starts the track "Musics/<name>" looped with a fade-in; nothing for an empty name or
    /// for the current track while it still plays (a faded-out track starts again).
    static void PlayMusic(const std::string& musicName, bool unloaded = false);
    /// Fades out the playing track, if any.
    void StartMusicFadeOut();
    /// Fades in the playing track, if any.
    void StartMusicFadeIn();
    /// Keeps the listener volume and silences every audio source (not the pool).
    static void MusicPaused();
    /// Gives the listener back the volume kept by MusicPaused.
    static void MusicUnPaused();
    static void SoundOn();
    /// Switches effects off; what the pool plays goes on to its end.
    static void SoundOff();

    /// Button handlers bound on the scenes.
    void BtnClickHandler();
    void BtnBuyForCoinsClickHandler();

    /// Receives every effect handed to the pool; returns the previous observer.
    static PlayObserver SetPlayObserver(PlayObserver observer);
    /// The pool (null before OnCreate); for tests and diagnostics.
    engine::SoundPool* soundPool() const { return soundPool_.get(); }

private:
    static void PlayClip(const std::string& id, int soundIndex, float volume);
    /// Pool id of a file, loading it when it is not in _loadSoundList.
    int LoadFile(const std::string& sourceName);
    engine::Routine UnloadRoutine();
    engine::Routine DelayedPlayRoutine(PreloadedClip clip);
    engine::Routine PlayMusicRoutine(std::string musicName);
    static void RegisterMusicTemplate(const std::string& name);

    std::unique_ptr<engine::SoundPool> soundPool_;
};
