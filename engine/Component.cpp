#include "engine/Component.hpp"

#include "engine/GameObject.hpp"
#include "engine/World.hpp"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_ || state_.destroyed) return;
    if (on) {
        if (owner_->activeInHierarchy() && !World::Get().building()) World::Get().Activate(this);
    } else if (state_.enableCalled) {
        state_.enableCalled = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && !state_.destroyed && owner_->activeInHierarchy();
}

RoutineId Component::StartCoroutine(Routine routine, std::string name) {
    if (!owner_ || !owner_->activeInHierarchy() || state_.destroyed) {
        // Like a deactivated object: the routine never runs.
        return {};
    }
    return RoutineRunner::Get().Start(this, std::move(name), std::move(routine));
}

void Component::StopCoroutine(const std::string& name) { RoutineRunner::Get().StopByName(this, name); }
void Component::StopCoroutine(RoutineId id) { RoutineRunner::Get().Stop(id); }
void Component::StopAllCoroutines() { RoutineRunner::Get().StopAllOf(this); }
bool Component::IsCoroutineRunning(const std::string& name) const { return RoutineRunner::Get().IsRunning(this, name); }

namespace {
Routine InvokeAfter(std::function<void()> fn, float seconds) {
    co_await WaitForSeconds(seconds);
    fn();
}
} // namespace

void Component::Invoke(std::function<void()> fn, float seconds, std::string name) {
    StartCoroutine(InvokeAfter(std::move(fn), seconds), std::move(name));
}

} // namespace engine
