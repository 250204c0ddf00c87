#pragma once

#include "engine/Object.hpp"

#include <functional>
#include <string>

namespace engine {
class Animator;
class Entity;
} // namespace engine

/// A panel's open and close clips on the animator of its object. The clips' end event calls
/// back; a missing clip completes at once (and says so), so the panel never stays locked.
class PanelAnimation {
public:
    /// Takes obj's animator and listens there for completeEvent.
    void Listen(engine::Entity& obj, const std::string& completeEvent, std::function<void()> onComplete);
    /// Stops listening; the owner calls it from OnDestroy.
    void StopListening();
    /// Plays the clip; `who` names the panel in the warning about a missing clip.
    void Play(const std::string& state, const std::string& who);

    engine::Ref<engine::Animator> animator;

private:
    std::function<void()> onComplete_;
    int listenerId_ = 0;
};
