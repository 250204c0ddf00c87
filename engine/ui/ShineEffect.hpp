#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {

class Entity;

/// A glint that sweeps across its object's rect again and again while it plays; stopped, it
/// is hidden. It runs on real time, so a stopped game clock does not freeze it mid-sweep.
class ShineEffect : public Component {
public:
    float sweepSeconds = 1.2f; ///< one pass across the rect
    float pauseSeconds = 1.5f; ///< between two passes

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }

    void Update() override;

private:
    Entity* Glint();

    bool playing_ = false;
    float time_ = 0;
    Ref<Entity> glint_;
};

} // namespace engine
