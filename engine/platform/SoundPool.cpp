/*
 * Plays short effects through SDL_mixer from two tables: sounds by id, whose samples come from
 * Audio's cache, and streams, each bound to one mixer channel. Load fills the first; the first
 * audible Play takes the channels from Audio, and later calls reuse them. In silent mode Play
 * still hands out stream ids but touches no channel. The pool stays registered with Audio from
 * construction to destruction, and ReleaseAudio returns the channels and drops the sample
 * pointers.
 */
#include "engine/platform/SoundPool.hpp"

#include "engine/Log.hpp"
#include "engine/platform/Audio.hpp"
#include "engine/platform/MainThread.hpp"

#include <SDL_mixer.h>

#include <algorithm>

namespace engine {

SoundPool::SoundPool(int maxStreams) : maxStreams_(std::max(1, maxStreams)) { Audio::RegisterPool(this); }

// Load callbacks may still be queued on the main thread; they check the alive flag before touching
// the pool.
SoundPool::~SoundPool() {
    *alive_ = false;
    ReleaseAudio();
    Audio::UnregisterPool(this);
}

int SoundPool::Load(const std::string& path) {
    if (path.empty()) return 0;
    const int id = nextSoundId_++;
    Sound& s = sounds_[id];
    s.path = path;
    std::string file = Audio::ResolveFile(path);
    // With no file found, the sound keeps its id but stays unloaded, and the callback reports
    // false.
    if (!file.empty()) {
        if (Audio::IsSilent()) {
            // Nothing to decode into: the id counts as loaded so the game's flow stays the same.
            s.loaded = true;
        } else {
            std::string error;
            s.chunk = Audio::DecodedChunk(file, error);
            s.loaded = s.chunk != nullptr;
            if (!s.chunk) Log::Warning("audio: cannot decode " + path + " (" + error + ")");
        }
    }
    // A callback must be set before Load for a report to be posted, but the one that runs is
    // whichever is set when the task comes due.
    if (onLoadComplete_) {
        std::weak_ptr<bool> alive = alive_;
        const bool ok = s.loaded;
        MainThread::Post([this, alive, id, ok] {
            if (auto a = alive.lock(); a && *a && onLoadComplete_) onLoadComplete_(id, ok);
        });
    }
    return id;
}

int SoundPool::Play(int soundId, float volume) {
    auto it = sounds_.find(soundId);
    if (it == sounds_.end() || !it->second.loaded) return 0;
    // Ids only grow, so the smallest one among the streams marks the oldest sound.
    const int streamId = nextStreamId_++;
    if (Audio::IsSilent()) return streamId;

    // Also true after ReleaseAudio, so the next audible Play takes channels again.
    if (streams_.empty()) {
        for (int ch : Audio::AcquireChannels(maxStreams_)) streams_.push_back({ch, 0, 0});
        if (streams_.empty()) return 0;
    }
    Stream* slot = nullptr;
    for (auto& st : streams_) {
        // A sound that ended by itself leaves its stream id behind, so the mixer is asked as well.
        if (st.streamId == 0 || !Mix_Playing(st.channel)) {
            slot = &st;
            break;
        }
    }
    if (!slot) {
        // All streams busy: the oldest gives way.
        slot = &*std::min_element(streams_.begin(), streams_.end(),
                                  [](const Stream& a, const Stream& b) { return a.streamId < b.streamId; });
        Mix_HaltChannel(slot->channel);
    }
    // Adding 0.5 rounds to the nearest step: 0.7 of 128 is 89.6 and gives 90, where plain
    // truncation would give 89.
    Mix_Volume(slot->channel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
    if (Mix_PlayChannel(slot->channel, it->second.chunk, 0) < 0) {
        // Marks the slot free, so the replaced sound's id no longer matches in Stop.
        slot->streamId = 0;
        return 0;
    }
    slot->streamId = streamId;
    slot->soundId = soundId;
    return streamId;
}

void SoundPool::Stop(int streamId) {
    for (auto& st : streams_) {
        // 0 marks a free slot and is also what a failed Play returns, so Stop(0) must match
        // nothing.
        if (st.streamId == streamId && streamId != 0) {
            Mix_HaltChannel(st.channel);
            st.streamId = 0;
        }
    }
}

bool SoundPool::IsLoaded(int soundId) const {
    auto it = sounds_.find(soundId);
    return it != sounds_.end() && it->second.loaded;
}

void SoundPool::StopChannelsOf(int soundId) {
    for (auto& st : streams_) {
        if (st.soundId == soundId && st.streamId != 0) {
            Mix_HaltChannel(st.channel);
            st.streamId = 0;
            st.soundId = 0;
        }
    }
}

void SoundPool::Unload(int soundId) {
    auto it = sounds_.find(soundId);
    if (it == sounds_.end()) return;
    StopChannelsOf(soundId);
    // The samples stay in Audio's cache: loading the file again costs no decoding.
    sounds_.erase(it);
}

void SoundPool::UnloadAll() {
    while (!sounds_.empty()) Unload(sounds_.begin()->first);
}

void SoundPool::ReleaseAudio() {
    if (!streams_.empty()) {
        std::vector<int> channels;
        for (auto& st : streams_) channels.push_back(st.channel);
        Audio::ReleaseChannels(channels);
        streams_.clear();
    }
    // The samples belong to Audio's cache, which frees them when audio shuts down.
    for (auto& [id, s] : sounds_) {
        // Cleared together with the loaded flag, so Play refuses the id instead of handing the
        // mixer a chunk that Audio may have freed.
        s.chunk = nullptr;
        s.loaded = false;
    }
}

} // namespace engine
