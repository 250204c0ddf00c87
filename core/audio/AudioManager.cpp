/*
 * Plays short effects by id from a sound pool and one music track through an audio source entity.
 * A preload turns the table rows of a group into ready clips, which PlaySound looks up first; an
 * unload frees the files and drops the clips. Music runs in a routine that loads the track, fades
 * out the old one and starts the new. The two maps are shared statics that outlive a manager, so
 * they are emptied with it. The done flags are only raised here; whoever waits on one must lower
 * it first.
 */
#include "core/audio/AudioManager.hpp"

#include "core/audio/AudioPlayLogic.hpp"
#include "core/startup/ManagerRule.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/GameClock.hpp"
#include "engine/platform/SoundPool.hpp"

#include <optional>
#include <set>

using namespace SoundIds;

namespace {

constexpr float kOnDemandVolume = 1.f;

// Empty until SetPlayObserver fills it, so PlayClip tests it before calling.
AudioManager::PlayObserver& Observer() {
    static AudioManager::PlayObserver o;
    return o;
}

// A row without a volume plays at 1, and hasVolume still tells it from a row that asks for 1
// outright, such as kDragOutFailSound.
AudioManager::SoundEntry Row(const std::string& id, const std::string& scene, std::optional<float> volume, float delay,
                             const std::string& sourceName) {
    AudioManager::SoundEntry e;
    e.id = id;
    e.scene = scene;
    e.sourceName = sourceName;
    e.hasVolume = volume.has_value();
    e.volume = volume.value_or(1.f);
    e.delay = delay;
    return e;
}

// "BtnClickSound" becomes "Resources/Sounds/BtnClickSound.ogg".
std::string SoundPath(const std::string& sourceName) { return "Resources/Sounds/" + sourceName + ".ogg"; }

} // namespace

const std::vector<AudioManager::SoundEntry>& AudioManager::SoundTable() {
    // A file is named after the first entry that uses it; later entries that share a sound
    // name that entry's file. The order is also the load order within a group.
    const auto none = std::nullopt;
    // Ids must be unique: FindSoundData returns the first match, while a preload would keep the
    // last. File names may repeat, since LoadFile loads each file once. A delay is in seconds and
    // is applied to preloaded sounds.
    static const std::vector<SoundEntry> table{
        Row(kBtnClickSound, kGroupCommon, 0.3f, 0, "BtnClickSound"),
        Row(kUIOpenDialogSound, kGroupCommon, 0.15f, 0, "UIOpenDialogSound"),
        Row(kChangeSelectorSound, kGroupSelector, 0.15f, 0, "ChangeSelectorSound"),
        Row(kPlayerJumpSound, kGroupGame, 0.5f, 0, "PlayerJumpSound"),
        Row(kPlayerAppearSound, kGroupGame, none, 0, "PlayerApperSound"),
        Row(kGameCompleteSound, kGroupGame, none, 0, "GameCompleteSound"),
        Row(kSelectorUnlockSound, kGroupSelector, 0.6f, 0, "GameCompleteSound"),
        Row(kDailyQuestGiftCollect, kGroupSelector, 1.f, 0.4f, "GameCompleteSound"),
        Row(kGameCompleteFailSound, kGroupGame, 0.8f, 0, "GameCompleteFailSound"),
        Row(kCoinsCollectInLevel, kGroupGame, none, 0, "CoinsCollectInLevel"),
        Row(kGameCollectStarSound, kGroupGame, none, 0, "GameCollectStarSound"),
        Row(kSelectorCollectStarSound, kGroupSelector, 0.5f, 0, "GameCollectStarSound"),
        Row(kLevelCompleteCollectStarSound, kGroupGame, none, 0, "GameCollectStarSound"),
        Row(kGameCompleteCollectRewardSound, kGroupGame, none, 0, "GameCompleteCollectRewardSound"),
        Row(kBubblePlanetDestroySound, kGroupGame, 0.3f, 0, "BubblePlanetDestroySound"),
        Row(kRespawnPlayerSound, kGroupGame, none, 0, "RespawnPlayerSound"),
        Row(kOpenRespawnDialogSound, kGroupGame, 0.5f, 0, "OpenRespawnDialogSound"),
        Row(kHomePlanetVictorySound, kGroupGame, none, 0, "HomePlanetVictorySound"),
        Row(kAddItemSound, kGroupCommon, none, 0, "AddItemSound"),
        Row(kCheckAlienItemSound, kGroupCommon, 0.7f, 0, "CheckAlianItemSound"),
        Row(kSelectDailyReward, kGroupCommon, 0.7f, 0, "CheckAlianItemSound"),
        Row(kIcePlanetPlayerCaught, kGroupGame, none, 0, "IcePlanetPlayerCaught"),
        Row(kOpenAdsBoxOpenSound, kGroupGame, none, 0.5f, "OpenAdsBoxOpenSound"),
        Row(kCollectDropItemSound, kGroupSelector, 0.2f, 0, "CollectDropItemSound"),
        Row(kOpenChestRewardSound, kGroupSelector, 0.8f, 0, "OpenAdsBoxOpenSound"),
        Row(kUnlockLvlBtnSound, kGroupSelector, 0.5f, 0.5f, "OpenAdsBoxOpenSound"),
        Row(kUnlockAlienItemSound, kGroupSelector, 0.5f, 0.5f, "OpenAdsBoxOpenSound"),
        Row(kKeyFoundSound, kGroupGame, none, 0, "GameCollectStarSound"),
        Row(kGameTimerSound, kGroupGame, 0.6f, 0, "GameTimerSound"),
        Row(kSelectorUnlockDialogCheckDone, kGroupSelector, none, 1.2f, "SelectorUnlockDialogCheckDone"),
        Row(kActiveTutorialDialogCheckDone, kGroupGame, none, 0, "SelectorUnlockDialogCheckDone"),
        Row(kBoomPlanetSound, kGroupGame, none, 0.1f, "BoomPlanetSound"),
        Row(kStartSpentSound, kGroupSelector, 0.6f, 0, "StartSpentSound"),
        Row(kGeyserStartSound, kGroupGame, 0.1f, 0, "GeyserStartSound"),
        Row(kGeyserPlanetCompleteSound, kGroupGame, 0.25f, 0, "GeyserStartSound"),
        Row(kTRexPlanetFailSound, kGroupGame, 0.5f, 0, "TRexPlanetFailSound"),
        Row(kBuyForCoinsBtnClickSound, kGroupCommon, none, 0, "BuyForCoinsBtnClickSound"),
        Row(kObstacleLightningActivateSound, kGroupGame, 0.08f, 0, "ObstacleLightningActivateSound"),
        Row(kObstacleLightningPlayerFailSound, kGroupGame, 0.4f, 0, "ObstacleLightningPlayerFailSound"),
        Row(kObstacleLightningKillSound, kGroupGame, 0.7f, 0, "ObstacleLightningKillSound"),
        Row(kPlayerDiedSound, kGroupGame, 0.5f, 0, "PlayerDiedSound"),
        Row(kDragOutFailSound, kGroupGame, 1.f, 0, "DragOutFailSound"),
        Row(kCrystalCrashSound, kGroupGame, 0.7f, 0, "CrystalCrachSound"),
        Row(kKillObstacleTulipSound, kGroupGame, 0.7f, 0, "KillObstacleTulipSound"),
        Row(kKillObstacleMrGreenSound, kGroupGame, 0.7f, 0, "KillObstacleMrGreenSound"),
        Row(kKillObstacleNetSound, kGroupGame, 0.45f, 0, "KillObstacleNetSound"),
        Row(kObstacleNetShowSound, kGroupGame, 0.7f, 0, "UIOpenDialogSound"),
        Row(kObstacleNetPlayerCaughtSound, kGroupGame, 0.55f, 0, "PlayerDiedSound"),
        Row(kRewindPlayerSound, kGroupGame, 0.6f, 0, "RewindPlayerSound"),
    };
    return table;
}

AudioManager::AudioManager() : soundData(SoundTable()) {}

AudioManager::~AudioManager() = default;

void AudioManager::OnCreate() {
    // A manager that is not accepted as the instance stops here and gets no pool.
    if (!RegisterManagerInstance(this, instance)) return;
    // The saved switches need a loaded save; before that (a scene started on its own) the
    // defaults stay: sound on, music at full listener volume.
    if (UserDataManager::isLoaded) {
        UserDataManager::UpdateSoundState();
        UserDataManager::UpdateMusicState();
    } else {
        engine::Log::Info("audio: no save loaded yet, sound and music stay on");
    }
    isAndroidFixOn = true;
    // Until the pool exists PlaySound does nothing, and PreloadSoundFile only warns and raises its
    // flag.
    soundPool_ = std::make_unique<engine::SoundPool>(kSoundPoolStreams);
}

void AudioManager::OnDestroy() {
    // A rejected second manager must not empty the maps and the music state of the one in use.
    if (instance != this) return;
    // The pool goes with this object, and with it every id the maps hold.
    _loadSoundList.clear();
    // Ids belong to one pool. Left in the shared maps, they would make the next manager take files
    // as loaded that its own pool has never seen.
    _preloadedClips.clear();
    currentMusicName.clear();
    currentMusicSource.reset();
    MusicSourceGameObj.reset();
    soundPool_.reset();
    UnregisterManagerInstance(this, instance);
}

// A scene gets the common rows and its own; "common" gets the common rows alone, and an unknown
// name also ends up with just those.
std::vector<AudioManager::SoundEntry> AudioManager::GetSourceFileList(const std::string& scene) const {
    std::vector<SoundEntry> list;
    for (const auto& e : soundData)
        if (e.scene == kGroupCommon || (scene != kGroupCommon && e.scene == scene)) list.push_back(e);
    return list;
}

// Gives a copy, or an empty entry for an unknown id.
AudioManager::SoundEntry AudioManager::GetSoundDataById(const std::string& soundId) const {
    const SoundEntry* e = FindSoundData(soundId);
    return e ? *e : SoundEntry{};
}

// Returns null for an unknown id. The pointer leads into soundData, so it is good only while this
// manager lives.
const AudioManager::SoundEntry* AudioManager::FindSoundData(const std::string& soundId) const {
    for (const auto& e : soundData)
        if (e.id == soundId) return &e;
    return nullptr;
}

// Needs the pool, which callers check. The list is keyed by file, not by sound id, so
// kGameCompleteSound and kSelectorUnlockSound share one loaded file and one pool id.
int AudioManager::LoadFile(const std::string& sourceName) {
    if (auto it = _loadSoundList.find(sourceName); it != _loadSoundList.end()) return it->second;
    // A missing file still gets an id (never loaded, plays nothing); the pool logs it once.
    const int id = soundPool_->Load(SoundPath(sourceName));
    _loadSoundList[sourceName] = id;
    return id;
}

void AudioManager::PreloadSoundFile(const std::string& scene) {
    AudioManager* self = instance;
    if (!self || !self->soundPool_) {
        engine::Log::Warning("audio: preload of \"" + scene + "\" without an audio manager");
        // Raised even though nothing was loaded; otherwise a scene switch waiting for it would
        // never go on.
        preloadSoundIsDone = true;
        return;
    }
    for (const auto& e : self->GetSourceFileList(scene)) {
        PreloadedClip clip;
        clip.soundIndex = self->LoadFile(e.sourceName);
        // The table volume is scaled once here, so PlaySound can pass it straight to the pool.
        clip.volume = e.volume * kDefaultSoundVolume;
        clip.soundData = e;
        // Preloading a group again replaces its entries with equal ones. The files are found in
        // the list and not loaded twice, which matters for the common group that comes with every
        // scene.
        _preloadedClips[e.id] = std::move(clip);
    }
    preloadSoundIsDone = true;
}

// Frees the files at once but reports completion half a second later through UnloadRoutine.
void AudioManager::UnloadSoundInternal() {
    AudioManager* self = instance;
    if (!self) {
        // With no manager there is no pool to free and nothing to run a routine on, so the flag
        // goes up at once.
        _loadSoundList.clear();
        _preloadedClips.clear();
        unloadSoundIsDone = true;
        return;
    }
    if (self->soundPool_)
        for (const auto& [file, id] : _loadSoundList) self->soundPool_->Unload(id);
    self->StartRoutine("UnloadRoutine", self->UnloadRoutine());
    // Emptied only after the loop above has read the ids from it. From here on LoadFile loads each
    // file afresh.
    _loadSoundList.clear();
}

engine::Routine AudioManager::UnloadRoutine() {
    // The clips hold ids that were just unloaded. With them gone, a PlaySound during the wait
    // takes the on-demand path and gets a fresh id.
    _preloadedClips.clear();
    // Real seconds: a switch can start from a stopped game (time scale 0), and the scene
    // switch waits for this flag.
    co_await engine::WaitRealSeconds(0.5f);
    unloadSoundIsDone = true;
}

// Starts an effect, or does nothing when sound is off or there is no manager or pool. A preloaded
// clip uses its table volume and delay.
void AudioManager::PlaySound(const std::string& soundId, bool) {
    if (!isSoundOn) return;
    AudioManager* self = instance;
    if (!self || !self->soundPool_) return;

    auto it = _preloadedClips.find(soundId);
    if (it == _preloadedClips.end()) {
        const SoundEntry* e = self->FindSoundData(soundId);
        if (!e || e->empty()) {
            // Each unknown id is warned about once per process, so a sound asked for every frame
            // does not flood the log.
            static std::set<std::string> reported;
            if (reported.insert(soundId).second)
                engine::Log::Warning("audio: no sound \"" + soundId + "\" in the sound table");
            return;
        }
        // Not in the preloaded groups: loaded on the spot and played at once at the pool's full
        // volume. The file is listed with the loaded ones, so the next unload frees it.
        PlayClip(e->id, self->LoadFile(e->sourceName), kOnDemandVolume);
        return;
    }
    const PreloadedClip& clip = it->second;
    if (clip.soundData.delay > 0.f) self->StartRoutine("DelayedPlayRoutine", self->DelayedPlayRoutine(clip));
    else PlayClip(clip.soundData.id, clip.soundIndex, clip.volume);
}

// Takes the clip by value: an unload during the wait empties the map, and a reference into it
// would dangle.
engine::Routine AudioManager::DelayedPlayRoutine(PreloadedClip clip) {
    // Counted on the scaled frame time, so a stopped clock holds the sound back.
    float rest = clip.soundData.delay;
    // With a delay of 0.1 and frames of 0.04 the rest goes 0.06, 0.02, -0.02, so the sound starts
    // on the third frame.
    while (rest > 0.f) {
        co_await engine::NextFrame{};
        rest -= engine::GameClock::dt;
    }
    PlayClip(clip.soundData.id, clip.soundIndex, clip.volume);
}

// The one place where effects start, whether preloaded, delayed or loaded on demand. The observer
// is told even when no pool is there to play the sound.
void AudioManager::PlayClip(const std::string& id, int soundIndex, float volume) {
    if (instance && instance->soundPool_) instance->soundPool_->Play(soundIndex, volume);
    if (Observer()) Observer()({id, soundIndex, volume});
}

// Returns the observer it replaces, so a caller can put it back afterwards. An empty one switches
// the reports off.
AudioManager::PlayObserver AudioManager::SetPlayObserver(PlayObserver observer) {
    PlayObserver old = std::move(Observer());
    Observer() = std::move(observer);
    return old;
}

// ---- music -----------------------------------------------------------------------------------

void AudioManager::RegisterMusicTemplate(const std::string& name) {
    if (engine::Templates::Has(name)) return;
    // The name is captured by value, because the template outlives this call.
    engine::Templates::Register(name, [name](engine::Entity* parent) -> engine::Entity& {
        auto& o = engine::Entity::Create(name, parent);
        o.AddComponent<AudioPlayLogic>();
        return o;
    });
}

void AudioManager::PlayMusic(const std::string& musicName, bool) {
    if (musicName.empty()) return;
    // The same track while it still plays is left alone (a level restart keeps its music);
    // once it has faded out, or while it is fading out, asking for it again starts it anew.
    AudioPlayLogic* cur = currentMusicSource.get();
    const bool stillPlaying = cur && cur->isPlaying() && !cur->fadeOut && !cur->entity().isDestroyed();
    // While a new track loads, currentMusicSource is still the old one or empty. Without this
    // test, a repeated request in that time would start the load over.
    const bool starting = instance && instance->IsRoutineRunning("PlayMusicRoutine");
    if (musicName == currentMusicName && (stillPlaying || starting)) return;
    // Set before the routine starts: the routine compares its own name with this after its waits
    // to see whether it is still wanted.
    currentMusicName = musicName;
    if (!instance) {
        engine::Log::Warning("audio: music \"" + musicName + "\" without an audio manager");
        return;
    }
    instance->StartRoutine("PlayMusicRoutine", instance->PlayMusicRoutine(musicName));
}

// Takes the name by value, since the routine runs on after the caller's string may be gone.
engine::Routine AudioManager::PlayMusicRoutine(std::string musicName) {
    struct Load {
        bool done = false;
        engine::AudioClip clip;
    };
    // Shared with the load callback, so a load that finishes after this routine has ended still
    // writes into live memory.
    auto load = std::make_shared<Load>();
    engine::Audio::LoadAsync("Musics/" + musicName, [load](const engine::AudioClip& c) {
        load->clip = c;
        load->done = true;
    });
    Load* pending = load.get(); // the condition may hold only plain pointers
    co_await engine::WaitUntil([pending] { return pending->done; });
    // A newer request while this one loaded wins.
    if (currentMusicName != musicName) co_return;

    RegisterMusicTemplate(musicPlayPref);
    // Spawned below the manager's own entity, so the track belongs to the manager and not to a
    // scene object.
    engine::Entity* obj = engine::Templates::Spawn(musicPlayPref, &entity());
    if (!obj) co_return;
    obj->SetName(musicName);
    MusicSourceGameObj = obj;
    auto* src = obj->GetComponent<AudioPlayLogic>();
    // Covers a template registered elsewhere under this name without the component, because
    // RegisterMusicTemplate leaves an existing one alone.
    if (!src) src = &obj->AddComponent<AudioPlayLogic>();
    src->soundName = musicName;

    // With no earlier source there is nothing to fade, and the new track starts without the half
    // second.
    if (AudioPlayLogic* previous = currentMusicSource.get(); previous && previous != src) {
        // Let the old track go before the new one takes the stream. Real seconds: music
        // starts on arrival in a scene whatever the game clock does.
        if (!previous->fadeOut) previous->StartMusicFadeOut();
        // The new entity can be destroyed during the wait. Only this Ref notices it; `src` and
        // `obj` are plain pointers and may be used again only after the check.
        engine::Ref<AudioPlayLogic> keep = src;
        co_await engine::WaitRealSeconds(0.5f);
        if (!keep) co_return;
        if (currentMusicName != musicName) {
            // Another track was asked for during the wait. This entity has not become the current
            // source, so it is removed here or it would stay behind silent.
            engine::Entity::Destroy(obj);
            co_return;
        }
    }
    src->loop = true;
    src->priority = 0;
    src->clip = load->clip;
    src->StartMusicFadeIn();
    src->Play();
    // Set last: until this point the fade methods still act on the old track, which is the one
    // being heard.
    currentMusicSource = src;
}

void AudioManager::StartMusicFadeOut() {
    // Does nothing without a source or when it is not playing, so callers need not check.
    if (auto* src = currentMusicSource.get(); src && src->isPlaying()) src->StartMusicFadeOut();
}

void AudioManager::StartMusicFadeIn() {
    if (auto* src = currentMusicSource.get(); src && src->isPlaying()) src->StartMusicFadeIn();
}

void AudioManager::MusicPaused() {
    // Keeps the master volume of this moment for MusicUnPaused to bring back, so each pause has to
    // be ended before the next one begins. Without a manager nothing is kept, and the volume comes
    // back as 1.
    if (instance) instance->volume = engine::Audio::MasterVolume();
    engine::Audio::SetMasterVolume(0.f);
}

void AudioManager::MusicUnPaused() { engine::Audio::SetMasterVolume(instance ? instance->volume : 1.f); }

void AudioManager::SoundOn() { isSoundOn = true; }

void AudioManager::SoundOff() {
    // Only new effects are held back by this flag, since PlaySound tests it at the start.
    isSoundOn = false;
    // Effects on the audio sources stop; the pool's go on to their end.
    engine::Audio::StopSounds();
}

// This sound and the one below are in the common group, so they are preloaded with every scene and
// play at their table volume.
void AudioManager::BtnClickHandler() { PlaySound(kBtnClickSound); }
void AudioManager::BtnBuyForCoinsClickHandler() { PlaySound(kBuyForCoinsBtnClickSound); }
