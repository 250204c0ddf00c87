/*
 * Links a component to the shared World and RoutineRunner, which do the scheduling, while the
 * component keeps its owner, enabled flag and state bits. SetEnabled works out from these whether
 * a hook is due. Routines are started with this component as their owner and are found again by
 * name or id.
 */
#include "engine/Component.hpp"

#include "engine/Entity.hpp"
#include "engine/World.hpp"

namespace engine {

// The derived part is already gone here, so virtual calls through this pointer reach only
// Component's own versions.
Component::~Component() { World::Get().ComponentGone(this); }

Transform& Component::transform() const { return owner_->transform(); }

// The defaults are empty: the first call tells the world to leave this component out of the
// pass of that hook from then on.
namespace {
// Sets one bit per hook: kind 2 gives 4, and kind 3 after it makes 12. An override that calls the
// base hook sets its bit too.
void FoundEmpty(Component::State& st, int kind) {
    st.emptyHooks = static_cast<std::uint8_t>(st.emptyHooks | (1u << kind));
    World::Get().HookFoundEmpty();
}
} // namespace

void Component::PhysicsStep() { FoundEmpty(state_, kPhysicsStepHook); }
void Component::Update() { FoundEmpty(state_, kUpdateHook); }
void Component::AfterUpdate() { FoundEmpty(state_, kAfterUpdateHook); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    World::Get().TreeChanged();
    if (!owner_ || state_.destroyed) return;
    if (on) {
        if (owner_->isActiveInTree() && !World::Get().building()) World::Get().Activate(this);
    } else if (state_.enableCalled) {
        // Cleared first, so code run from OnDeactivate already sees the component as deactivated.
        // Routines are not stopped here, unlike when the object itself is deactivated.
        state_.enableCalled = false;
        OnDeactivate();
    }
}

bool Component::isEnabledInTree() const { return enabled_ && owner_ && !state_.destroyed && owner_->isActiveInTree(); }

RoutineId Component::StartRoutine(Routine routine, std::string name) {
    if (!owner_ || !owner_->isActiveInTree() || state_.destroyed) {
        // Like a deactivated object: the routine never runs.
        return {};
    }
    return RoutineRunner::Get().Start(this, std::move(name), std::move(routine));
}

void Component::StopRoutine(const std::string& name) { RoutineRunner::Get().StopByName(this, name); }
void Component::StopRoutine(RoutineId id) { RoutineRunner::Get().Stop(id); }
void Component::StopAllRoutines() { RoutineRunner::Get().StopAllOf(this); }
bool Component::IsRoutineRunning(const std::string& name) const { return RoutineRunner::Get().IsRunning(this, name); }

namespace {
// Taking fn by value keeps it in the coroutine frame through the wait; a reference could dangle by
// then.
Routine CallAfterRoutine(std::function<void()> fn, float seconds) {
    co_await WaitSeconds(seconds);
    fn();
}
} // namespace

void Component::CallLater(std::function<void()> fn, float seconds, std::string name) {
    StartRoutine(CallAfterRoutine(std::move(fn), seconds), std::move(name));
}

} // namespace engine
