/*
 * Plays one-shot sounds and a single music track through SDL_mixer, or only keeps the logical
 * state when no device is open. A path is resolved to a file, its samples are decoded once into a
 * shared cache, and a mixer channel then plays them. The low channels belong to PlaySound, and the
 * ones above are lent to sound pools. The state lives in one function-local object, which Init
 * prepares and Shutdown empties, apart from the two volume settings.
 */
#include "engine/platform/Audio.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/platform/MainThread.hpp"
#include "engine/platform/SoundPool.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace engine {
namespace {

// Group tags let PlaySound and StopSounds search or halt the source channels without touching a
// channel lent to a pool.
constexpr int kSourceGroup = 1;
constexpr int kPoolGroup = 2;

struct State {
    bool initialized = false;
    bool device = false; // a device is open; otherwise silent
    int sourceChannels = 0;
    // Volumes as requested, before the master is applied, so a master change can rescale sounds
    // that are already playing.
    std::vector<float> sourceVolumes;
    // Channels handed back by pools, reused before the mixer is asked for more.
    std::vector<int> freePoolChannels;
    int totalChannels = 0;
    // Keyed by resolved file. A null value marks a file that failed to decode.
    std::map<std::string, Mix_Chunk*> chunks;
    std::map<std::string, std::string> decodeErrors; // why a file in `chunks` has no samples
    Mix_Music* music = nullptr;
    std::string musicPath;
    bool musicPlaying = false; // the logical state; the mixer's own while a device is open
    float musicVolume = 1.f;
    float master = 1.f;
    // Raised by play, stop, silent fade and shutdown, so a delayed fade callback can tell that it
    // is out of date.
    int musicGeneration = 0;
    std::set<std::string> reported; // files already logged as missing or broken
    std::set<SoundPool*> pools;
};

State& S() {
    static State s;
    return s;
}

bool IsFile(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// Maps 0..1 to the mixer's 0..128, rounding to the nearest step: 0.7 gives 89.6 + 0.5, cut to 90,
// where plain truncation would give 89.
int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

void ApplyMusicVolume() {
    if (S().device) Mix_VolumeMusic(MixVolume(S().musicVolume * S().master));
}

// The path alone is the key, so a second, different problem with the same path stays quiet until
// Shutdown clears the set.
void ReportOnce(const std::string& path, const std::string& what) {
    if (S().reported.insert(path).second) Log::Warning("audio: " + what + ": " + path);
}

Mix_Chunk* Chunk(const std::string& file) {
    std::string error;
    Mix_Chunk* c = Audio::DecodedChunk(file, error);
    if (!c) ReportOnce(file, "cannot decode (" + error + ")");
    return c;
}

// Needs the device still open. Clearing the path as well makes the next PlayMusic load its file
// instead of taking it for the current track.
void FreeMusic() {
    if (S().music) {
        Mix_HaltMusic();
        Mix_FreeMusic(S().music);
    }
    S().music = nullptr;
    S().musicPath.clear();
}

} // namespace

// A second Init starts over from a full Shutdown. The silent exits still leave the module
// initialized, with source volumes in place, so a later Shutdown does its cleanup.
bool Audio::Init(Options options) {
    if (S().initialized) Shutdown();
    State& s = S();
    s.initialized = true;
    // At least one channel, because PlaySound falls back to channel 0 and indexes sourceVolumes
    // with it.
    s.sourceChannels = std::max(1, options.sourceChannels);
    s.sourceVolumes.assign(static_cast<std::size_t>(s.sourceChannels), 1.f);
    if (options.silent) {
        Log::Info("audio: silent mode");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio device, silent mode (") + SDL_GetError() + ")");
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("audio: no audio device, silent mode (") + Mix_GetError() + ")");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.device = true;
    s.totalChannels = Mix_AllocateChannels(s.sourceChannels);
    // The range is inclusive: 16 source channels are numbers 0 to 15.
    Mix_GroupChannels(0, s.sourceChannels - 1, kSourceGroup);
    // Music volume and master may have been set before the device opened; this hands them to the
    // mixer.
    ApplyMusicVolume();
    return true;
}

// The pools are walked through a copy of the set, so one may unregister itself while releasing its
// audio. Playback is halted before the chunks are freed, since the mixer reads their samples while
// a channel plays.
void Audio::Shutdown() {
    State& s = S();
    if (!s.initialized) return;
    // Pools first: their chunks must go before the device does.
    for (SoundPool* p : std::set<SoundPool*>(s.pools)) p->ReleaseAudio();
    if (s.device) {
        Mix_HaltChannel(-1);
        FreeMusic();
        for (auto& [path, c] : s.chunks)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.chunks.clear();
    s.decodeErrors.clear();
    s.freePoolChannels.clear();
    s.totalChannels = 0;
    s.device = false;
    s.initialized = false;
    s.musicPlaying = false;
    // A silent fade still waiting in the main-thread queue must not act on music started after the
    // next Init.
    ++s.musicGeneration;
    s.reported.clear();
}

bool Audio::IsSilent() { return !S().device; }

// The returned chunk is shared and stays owned by the cache, so callers must neither free it nor
// keep it past Shutdown. The error text is written only when the result is null.
Mix_Chunk* Audio::DecodedChunk(const std::string& file, std::string& error) {
    State& s = S();
    if (!s.device) {
        error = "no audio device";
        return nullptr;
    }
    auto it = s.chunks.find(file);
    if (it == s.chunks.end()) {
        // A scene switch unloads and preloads the same effects again: decoding them once is enough.
        Mix_Chunk* c = Mix_LoadWAV(file.c_str());
        if (!c) s.decodeErrors[file] = Mix_GetError();
        it = s.chunks.emplace(file, c).first; // a broken file is remembered as null and not retried
    }
    if (!it->second) error = s.decodeErrors[file];
    return it->second;
}

std::string Audio::ResolveFile(const std::string& pathOrResource) {
    if (pathOrResource.empty()) return {};
    std::vector<std::string> bases{pathOrResource};
    const std::string prefix = "Resources/";
    std::string rel = pathOrResource.rfind(prefix, 0) == 0 ? pathOrResource.substr(prefix.size()) : pathOrResource;
    if (!rel.empty() && rel[0] != '/') {
        bases.push_back(Paths::DataDir() + "/" + rel);
    }
    for (const auto& b : bases) {
        if (IsFile(b)) return b;
    }
    for (const auto& b : bases) {
        for (const char* ext : {".ogg", ".wav", ".mp3"}) {
            if (IsFile(b + ext)) return b + ext;
        }
    }
    ReportOnce(pathOrResource, "missing file");
    return {};
}

// The file is resolved before the device check, so a missing sound is reported in silent mode too.
int Audio::PlaySound(const std::string& path, float volume) {
    State& s = S();
    std::string file = ResolveFile(path);
    if (file.empty() || !s.device) return -1;
    Mix_Chunk* c = Chunk(file);
    if (!c) return -1;
    // The mixer answers -1 when no channel in the group is free; the sound that has played longest
    // is then cut off.
    int ch = Mix_GroupAvailable(kSourceGroup);
    if (ch < 0) ch = Mix_GroupOldest(kSourceGroup);
    if (ch < 0) ch = 0;
    s.sourceVolumes[static_cast<std::size_t>(ch)] = volume;
    Mix_Volume(ch, MixVolume(volume * s.master));
    return Mix_PlayChannel(ch, c, 0);
}

void Audio::StopSounds() {
    if (S().device) Mix_HaltGroup(kSourceGroup);
}

void Audio::PlayMusic(const std::string& path, bool loop, float volume) {
    State& s = S();
    ++s.musicGeneration;
    s.musicVolume = std::clamp(volume, 0.f, 1.f);
    std::string file = ResolveFile(path);
    if (file.empty()) {
        // A missing track plays silence, like a source without a clip.
        StopMusic();
        return;
    }
    // With no mixer to ask, the track counts as playing until it is stopped or faded out.
    if (!s.device) {
        s.musicPlaying = true;
        return;
    }
    // Asking for the loaded file again skips the decoder but still restarts the track. For another
    // file the old track is freed first, so a failed load leaves silence.
    if (s.musicPath != file) {
        FreeMusic();
        s.music = Mix_LoadMUS(file.c_str());
        if (!s.music) {
            ReportOnce(file, std::string("cannot decode (") + Mix_GetError() + ")");
            return;
        }
        s.musicPath = file;
    }
    ApplyMusicVolume();
    // For the mixer -1 repeats without end and 1 plays the track once.
    Mix_PlayMusic(s.music, loop ? -1 : 1);
}

// The loaded track is kept, so playing the same file again needs no reload.
void Audio::StopMusic() {
    State& s = S();
    ++s.musicGeneration;
    s.musicPlaying = false;
    if (s.device) Mix_HaltMusic();
}

void Audio::FadeOutMusic(float seconds) {
    State& s = S();
    if (s.device) {
        // The mixer takes whole milliseconds, so 1.5 seconds becomes 1500.
        if (seconds <= 0.f) Mix_HaltMusic();
        else Mix_FadeOutMusic(static_cast<int>(seconds * 1000.f));
        return;
    }
    if (!s.musicPlaying) return;
    // Silent: the track counts as playing until its fade would have ended.
    int gen = ++s.musicGeneration;
    if (seconds <= 0.f) {
        s.musicPlaying = false;
        return;
    }
    // If this fade raised the generation to 5 and PlayMusic then raised it to 6, the callback
    // finds 6 instead of 5 and leaves the new track marked as playing.
    MainThread::PostDelayed(
        [gen] {
            if (S().musicGeneration == gen) S().musicPlaying = false;
        },
        seconds);
}

void Audio::SetMusicVolume(float volume) {
    S().musicVolume = std::clamp(volume, 0.f, 1.f);
    ApplyMusicVolume();
}

float Audio::MusicVolume() { return S().musicVolume; }

bool Audio::IsMusicPlaying() {
    if (S().device) return Mix_PlayingMusic() != 0;
    return S().musicPlaying;
}

void Audio::SetMasterVolume(float volume) {
    State& s = S();
    s.master = std::clamp(volume, 0.f, 1.f);
    if (!s.device) return;
    for (int ch = 0; ch < s.sourceChannels; ++ch)
        Mix_Volume(ch, MixVolume(s.sourceVolumes[static_cast<std::size_t>(ch)] * s.master));
    ApplyMusicVolume();
}

float Audio::MasterVolume() { return S().master; }

// The lookup happens during the call; only the callback is deferred. It also runs when nothing was
// found, with a clip that is not valid.
void Audio::LoadAsync(const std::string& resourcePath, std::function<void(const AudioClip&)> done) {
    AudioClip clip{resourcePath, ResolveFile(resourcePath)};
    if (!done) return;
    MainThread::Post([clip = std::move(clip), done = std::move(done)] { done(clip); });
}

// Takes returned channels first, then grows the mixer by the shortfall. Asking for 4 with 1 free
// and 16 allocated takes the free one and adds 16, 17 and 18. The result is empty when silent.
std::vector<int> Audio::AcquireChannels(int count) {
    State& s = S();
    std::vector<int> out;
    if (!s.device || count <= 0) return out;
    while (static_cast<int>(out.size()) < count && !s.freePoolChannels.empty()) {
        out.push_back(s.freePoolChannels.back());
        s.freePoolChannels.pop_back();
    }
    int need = count - static_cast<int>(out.size());
    if (need > 0) {
        int first = s.totalChannels;
        s.totalChannels = Mix_AllocateChannels(s.totalChannels + need);
        for (int ch = first; ch < s.totalChannels; ++ch) out.push_back(ch);
    }
    for (int ch : out) {
        // A reused channel may carry its last borrower's volume, so each one starts again at full.
        Mix_GroupChannel(ch, kPoolGroup);
        Mix_Volume(ch, MIX_MAX_VOLUME);
    }
    return out;
}

// Halting comes first so that the next borrower gets an idle channel. The pool tag stays on, which
// keeps PlaySound from picking it meanwhile.
void Audio::ReleaseChannels(const std::vector<int>& channels) {
    State& s = S();
    if (!s.device) return;
    for (int ch : channels) {
        Mix_HaltChannel(ch);
        s.freePoolChannels.push_back(ch);
    }
}

// The set does not own the pools; Shutdown calls into each one still registered, so a pool must
// unregister before it is destroyed.
void Audio::RegisterPool(SoundPool* pool) { S().pools.insert(pool); }
void Audio::UnregisterPool(SoundPool* pool) { S().pools.erase(pool); }

} // namespace engine
