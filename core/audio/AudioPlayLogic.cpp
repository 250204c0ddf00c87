#include "core/audio/AudioPlayLogic.hpp"

#include "core/audio/AudioManager.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"

#include <algorithm>

namespace {
// The device has one music stream; the source that started last owns it, so an older
// track still fading out cannot pull the new one's volume around.
engine::Ref<AudioPlayLogic>& StreamOwner() {
    static engine::Ref<AudioPlayLogic> owner;
    return owner;
}

constexpr float kFadeEdge = 0.02f;
} // namespace

bool AudioPlayLogic::ownsStream() const { return StreamOwner().get() == this; }

void AudioPlayLogic::SetVolume(float v) {
    volume_ = std::clamp(v, 0.f, 1.f);
    if (ownsStream() && playing_) engine::Audio::SetMusicVolume(volume_);
}

void AudioPlayLogic::Play() {
    StreamOwner() = this;
    playing_ = true;
    if (clip.valid()) engine::Audio::PlayMusic(clip.file, loop, volume_);
    else engine::Audio::StopMusic(); // a track without a file plays silence
}

void AudioPlayLogic::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (ownsStream()) {
        engine::Audio::StopMusic();
        StreamOwner().reset();
    }
}

void AudioPlayLogic::StartMusicFadeIn() {
    SetVolume(0.f);
    fadeIn = true;
}

void AudioPlayLogic::StartMusicFadeOut(bool) {
    SetVolume(AudioManager::kDefaultMusicVolume);
    fadeOut = true;
}

void AudioPlayLogic::PhysicsStep() {
    const float full = AudioManager::kDefaultMusicVolume;
    const float step = full * std::min(1.f, engine::GameClock::fixedStep * fadeOutTime);
    // Fade-in first: a fade-out asked for during a fade-in has set the volume to full, which
    // ends the fade-in here; the fade-out runs from the next step.
    if (fadeIn) {
        SetVolume(volume_ + step);
        if (volume_ > full - kFadeEdge) {
            SetVolume(full);
            fadeIn = false;
        }
    } else if (fadeOut) {
        SetVolume(volume_ - step);
        if (volume_ < kFadeEdge) {
            SetVolume(0.f);
            Stop();
            fadeOut = false;
            // Only this track's own object goes: a newer track started meanwhile is the
            // manager's MusicSourceGameObj and must keep playing.
            engine::Entity::Destroy(&entity());
        }
    }
}

void AudioPlayLogic::OnDestroy() { Stop(); }
