#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

/// Low-latency effects: files decoded once into memory (Audio keeps the samples), played on a few channels of their own.
/// Not affected by Audio's master volume.
class SoundPool {
public:
    using LoadComplete = std::function<void(int soundId, bool ok)>;

    explicit SoundPool(int maxStreams = 5);
    ~SoundPool();
    SoundPool(const SoundPool&) = delete;
    SoundPool& operator=(const SoundPool&) = delete;

    /// Loads a file; returns its sound id (1, 2, …), also when the file is missing (then it
    /// never becomes loaded). 0 for an empty path.
    int Load(const std::string& path);
    /// Plays a loaded sound at volume 0..1; returns a stream id (1, 2, …), 0 when the id is not
    /// loaded. With all streams busy the oldest stream is stopped.
    int Play(int soundId, float volume = 1.f);
    void Stop(int streamId);
    bool IsLoaded(int soundId) const;
    void Unload(int soundId);
    void UnloadAll();
    /// Called on the main thread a frame after each Load.
    void SetOnLoadComplete(LoadComplete cb) { onLoadComplete_ = std::move(cb); }

    int maxStreams() const { return maxStreams_; }
    int soundCount() const { return static_cast<int>(sounds_.size()); }

    /// Audio is shutting down: lets go of the decoded data; ids stay known but not loaded.
    void ReleaseAudio();

private:
    struct Sound {
        std::string path;
        Mix_Chunk* chunk = nullptr;
        bool loaded = false;
    };
    struct Stream {
        int channel = -1;
        int streamId = 0;
        int soundId = 0;
    };
    void StopChannelsOf(int soundId);

    int maxStreams_;
    std::map<int, Sound> sounds_;
    std::vector<Stream> streams_; // one per channel of this pool
    int nextSoundId_ = 1;
    int nextStreamId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // for posted load callbacks
    LoadComplete onLoadComplete_;
};

} // namespace engine
