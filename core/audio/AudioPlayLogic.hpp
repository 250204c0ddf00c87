#pragma once

#include "engine/Component.hpp"
#include "engine/platform/Audio.hpp"

#include <string>

/// One music track's audio source: plays its clip looped and fades it in and out once per
/// physics step. The source that started last drives the device's music stream; an older one
/// fading out beside it is silent.
class AudioPlayLogic : public engine::Component {
public:
    std::string soundName;
    bool fadeIn = false;
    bool fadeOut = false;
    float fadeOutTime = 1.8f; ///< fade rate factor
    float StartVolume = 0.f;  ///< not used

    // ---- the source ----
    engine::AudioClip clip; ///< no file: plays silence
    bool loop = true;
    int priority = 0;

    /// volume 0…1 of this source (before the listener volume).
    float sourceVolume() const { return volume_; }
    void SetVolume(float v);
    /// Starts the clip; this source takes the music stream.
    void Play();
    /// Stops this source (and the stream when it holds it).
    void Stop();
    bool isPlaying() const { return playing_; }
    /// True while this source holds the device's music stream.
    bool ownsStream() const;

    /// volume 0, rising to the music volume.
    void StartMusicFadeIn();
    /// volume 0.5, falling to silence; the object is destroyed at the end.
    void StartMusicFadeOut(bool needUnloadResource = false);

    void PhysicsStep() override;
    void OnDestroy() override;

private:
    float volume_ = 0.f;
    bool playing_ = false;
};
