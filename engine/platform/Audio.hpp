#pragma once

#include <functional>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class SoundPool;

/// An audio resource found by path; `file` is empty when there is none.
struct AudioClip {
    std::string resourcePath;
    std::string file;
    bool valid() const { return !file.empty(); }
};

/// Sounds and music on SDL_mixer. Without an audio device (or before Init) it runs silent:
/// every call still works and keeps its logical state, nothing is heard, nothing more is logged.
/// A missing file is logged once per path and the call goes on silently.
/// "Audio sources" (PlaySound, music) follow the master volume; sound pools do not.
class Audio {
public:
    struct Options {
        bool silent = false;     ///< do not open a device
        int sourceChannels = 16; ///< channels shared by PlaySound
    };
    /// Opens the device; false (and one log line) when it runs silent.
    static bool Init(Options options);
    static bool Init() { return Init(Options{}); }
    static void Shutdown();
    static bool IsSilent();

    /// Plays a sound file once at volume 0..1 on a free source channel (the oldest is taken
    /// when all are busy). Returns the channel, or -1 when nothing plays.
    static int PlaySound(const std::string& path, float volume = 1.f);
    /// Stops every PlaySound sound (not the pools).
    static void StopSounds();

    /// Starts a track (replacing the current one) at volume 0..1.
    static void PlayMusic(const std::string& path, bool loop = true, float volume = 1.f);
    static void StopMusic();
    static void FadeOutMusic(float seconds);
    static void SetMusicVolume(float volume);
    static float MusicVolume();
    /// True from PlayMusic until the track stops or its fade-out ends.
    static bool IsMusicPlaying();

    /// The listener volume 0..1: scales PlaySound sounds and music, not sound pools.
    static void SetMasterVolume(float volume);
    static float MasterVolume();

    /// Finds an audio resource ("Musics/Track" under data/, with .ogg/.wav/.mp3 tried) and
    /// calls `done` on the main thread a frame or more later.
    static void LoadAsync(const std::string& resourcePath, std::function<void(const AudioClip&)> done);
    /// The file a path or resource path names: as given, under data/, without a leading
    /// "Resources/", with the usual extensions. Empty (logged once) when there is none.
    static std::string ResolveFile(const std::string& pathOrResource);

    // For SoundPool: mixer channels of its own, apart from the source channels.
    /// The samples of a resolved file, decoded on its first use and kept (owned here) until
    /// Shutdown; null when it cannot be decoded, with the reason in `error`.
    static Mix_Chunk* DecodedChunk(const std::string& file, std::string& error);
    static std::vector<int> AcquireChannels(int count);
    static void ReleaseChannels(const std::vector<int>& channels);
    static void RegisterPool(SoundPool* pool);
    static void UnregisterPool(SoundPool* pool);
};

} // namespace engine
