/*
 * Runs a state machine over keyframed clips: Advance moves a cursor through the current state's
 * clip, fires the events passed, samples the pose and then tries one transition. Play,
 * PlayBackwards, transitions and the first tick go through Enter, which sets the clip, direction
 * and start position. The cursor isn't wrapped for loops, so event windows and exit times can span
 * passes. Hooks may change the state or destroy the animator, so the later steps of a tick stop
 * when the Ref to it is empty or stateSerial_, raised by Enter, has changed.
 */
#include "engine/anim/Animator.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/anim/AnimationLibrary.hpp"
#include "engine/anim/AnimationSystem.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Guards against a tiny looping clip and a huge step firing events without end.
constexpr std::size_t kMaxEventsPerTick = 4096;
const std::string kNoState;

// One firing of an event: t is on the unwrapped cursor's scale, so a looping clip can list the
// same index several times.
struct AnimatorEventHit {
    double t;
    std::size_t index;
};

// Lists lent out for the length of one call and given back after, so a steady tick allocates
// nothing; a call made from inside another one borrows a list of its own.
template <class T>
class AnimatorLentList {
public:
    AnimatorLentList() {
        if (!Pool().empty()) {
            list_ = std::move(Pool().back());
            Pool().pop_back();
        }
        list_.clear();
    }
    ~AnimatorLentList() {
        // Emptied before it goes back, so the pool keeps only capacity and no shared listener
        // stays alive in it.
        list_.clear();
        Pool().push_back(std::move(list_));
    }
    AnimatorLentList(const AnimatorLentList&) = delete;
    AnimatorLentList& operator=(const AnimatorLentList&) = delete;
    std::vector<T>& operator*() { return list_; }

private:
    static std::vector<std::vector<T>>& Pool() {
        static std::vector<std::vector<T>> pool;
        return pool;
    }
    std::vector<T> list_;
};
} // namespace

int Animator::AddEventListener(std::function<void(const AnimationEvent&)> fn) {
    int id = nextListenerId_++;
    listeners_.push_back({id, std::make_shared<const Listener>(std::move(fn))});
    return id;
}

void Animator::RemoveEventListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == id; }),
                     listeners_.end());
}

void Animator::AddParameter(std::string name, AnimatorParameter::Type type, float defaultValue) {
    controller.AddParameter(name, type, defaultValue);
    // Redeclaring a live parameter changes its type and default but keeps its current value.
    for (auto& p : params_)
        if (p.name == name) {
            p.type = type;
            p.defaultValue = defaultValue;
            return;
        }
    params_.push_back({std::move(name), type, defaultValue, defaultValue});
}

void Animator::AddClip(AnimationClip clip) { AddClip(std::make_shared<const AnimationClip>(std::move(clip))); }

void Animator::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    for (auto& c : ownClips_)
        if (c->name == clip->name) {
            // A state already playing the old clip holds its own pointer and keeps it until the
            // next Enter.
            c = std::move(clip);
            return;
        }
    ownClips_.push_back(std::move(clip));
}

// Drops the old state without calling onStateExit; the next Advance enters the new default state.
// Parameters that only a setter had created are lost too.
void Animator::SetController(const AnimatorController& c) {
    controller = c;
    params_.clear();
    ResetParams();
    hasState_ = false;
    current_ = -1;
    clip_.reset();
}

std::shared_ptr<const AnimationClip> Animator::FindClip(const std::string& name) const {
    for (auto& c : ownClips_)
        if (c->name == name) return c;
    return AnimationLibrary::Find(name);
}

int Animator::StateIndex(const std::string& name) const {
    for (std::size_t i = 0; i < controller.states.size(); ++i)
        if (controller.states[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& Animator::GetCurrentStateName() const {
    if (!hasState_ || current_ < 0 || current_ >= static_cast<int>(controller.states.size())) return kNoState;
    return controller.states[static_cast<std::size_t>(current_)].name;
}

// The signs multiply, so two negatives run forwards: state speed -2, direction -1 and animator
// speed 0.5 give 1.
float Animator::EffectiveSpeed() const {
    if (!hasState_ || current_ < 0 || current_ >= static_cast<int>(controller.states.size())) return 0.f;
    return controller.states[static_cast<std::size_t>(current_)].speed * direction_ * speed;
}

bool Animator::Loops() const {
    if (!hasState_ || current_ < 0 || current_ >= static_cast<int>(controller.states.size())) return false;
    const AnimatorState& s = controller.states[static_cast<std::size_t>(current_)];
    bool loop = s.loop.has_value() ? *s.loop : (clip_ && clip_->loop);
    // A zero-length clip never counts as looping, which keeps zero out of the divisions and the
    // fmod by the length.
    return loop && Length() > 0.f;
}

float Animator::normalizedTime() const {
    float len = Length();
    return len > 0.f ? static_cast<float>(cursor_ / len) : 1.f;
}

// A speed of 0 counts as forwards. A state without a clip has length 0 and so is finished as soon
// as it is entered.
bool Animator::IsFinished() const {
    if (!hasState_ || Loops()) return false;
    float len = Length();
    return EffectiveSpeed() >= 0.f ? cursor_ >= len : cursor_ <= 0.0;
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    int idx = StateIndex(stateName);
    if (idx < 0 && FindClip(stateName)) {
        // A bare clip plays as a state of its own name.
        controller.AddState(stateName, stateName);
        idx = static_cast<int>(controller.states.size()) - 1;
    }
    if (idx < 0) {
        Log::Warning("Animator on '" + entity().name() + "': no state or clip '" + stateName + "'");
        return;
    }
    Enter(idx, normalizedTime, 1.f);
}

bool Animator::PlayBackwards(const std::string& clipOrState) {
    int idx = StateIndex(clipOrState);
    if (idx < 0) {
        if (!FindClip(clipOrState)) {
            Log::Warning("Animator on '" + entity().name() + "': no state or clip '" + clipOrState +
                         "' to play backwards");
            return false;
        }
        controller.AddState(clipOrState, clipOrState);
        idx = static_cast<int>(controller.states.size()) - 1;
    }
    Enter(idx, kFromStart, -1.f);
    return true;
}

void Animator::Enter(int stateIndex, float normalizedTime, float direction) {
    Ref<Animator> self(this);
    // Raised before the exit hook, so a Play made inside that hook gets a higher serial and this
    // outer call gives way to it.
    std::uint64_t serial = ++stateSerial_;
    if (hasState_ && onStateExit) {
        std::string old = GetCurrentStateName();
        onStateExit(old);
        if (!self || stateSerial_ != serial) return; // the hook played something else
    }
    const AnimatorState& s = controller.states[static_cast<std::size_t>(stateIndex)];
    clip_ = FindClip(s.clip);
    if (!clip_ && !s.clip.empty())
        Log::Warning("Animator on '" + entity().name() + "': state '" + s.name + "' has no clip '" + s.clip + "'");
    // State, index and direction must be set before the cursor, since EffectiveSpeed and Loops
    // read them to choose the start and the clamp.
    hasState_ = true;
    current_ = stateIndex;
    direction_ = direction;
    float len = Length();
    if (normalizedTime < 0.f) {
        cursor_ = EffectiveSpeed() < 0.f ? len : 0.0;
    } else {
        // A loop may start beyond its first pass: 1.5 on a 2 s loop puts the cursor at 3, while a
        // non-looping state is held at 2.
        cursor_ = static_cast<double>(normalizedTime) * len;
        if (!Loops()) cursor_ = std::clamp(cursor_, 0.0, static_cast<double>(len));
    }
    firstTick_ = true;
    if (onStateEnter) onStateEnter(s.name);
}

// An existing parameter keeps its declared type, so a trigger set through SetBool is still
// consumed by a transition. An unknown name is added with default 0.
void Animator::SetParam(const std::string& name, AnimatorParameter::Type type, float v) {
    for (auto& p : params_)
        if (p.name == name) {
            p.value = v;
            return;
        }
    params_.push_back({name, type, v, 0.f});
}

float Animator::GetParam(const std::string& name) const {
    for (auto& p : params_)
        if (p.name == name) return p.value;
    return 0.f;
}

bool Animator::HasParameter(const std::string& name) const {
    for (auto& p : params_)
        if (p.name == name) return true;
    return false;
}

void Animator::ResetParams() {
    std::vector<Param> fresh;
    for (auto& d : controller.parameters) fresh.push_back({d.name, d.type, d.defaultValue, d.defaultValue});
    params_ = std::move(fresh);
}

// onEvent runs first, then the listeners in the order they were added. The borrowed list shares
// ownership of each function, so a listener that removes itself isn't destroyed while it runs.
void Animator::Emit(const AnimationEvent& e) {
    Ref<Animator> self(this);
    if (onEvent) onEvent(e);
    if (!self) return;
    if (listeners_.empty()) return;
    // A listener may add or remove listeners: the call goes to those there when it began.
    AnimatorLentList<std::shared_ptr<const Listener>> lent;
    auto& current = *lent;
    for (auto& [id, fn] : listeners_) current.push_back(fn);
    for (auto& fn : current) {
        if (!self) return;
        if (*fn) (*fn)(e);
    }
}

// Fires the events met while the cursor moves from `from` to `to` (clip seconds, unwrapped
// for loops). Returns false when a hook changed the state or destroyed the animator.
bool Animator::FireEvents(double from, double to, bool inclusiveStart) {
    if (!clip_ || clip_->events.empty()) return true;
    const double len = Length();
    const bool loop = Loops();
    const bool forward = to >= from;
    using Hit = AnimatorEventHit;
    AnimatorLentList<Hit> lent;
    std::vector<Hit>& hits = *lent;
    double lo = std::min(from, to), hi = std::max(from, to);
    for (std::size_t i = 0; i < clip_->events.size() && hits.size() < kMaxEventsPerTick; ++i) {
        double e = clip_->events[i].time;
        // When the cursor doesn't move, nothing fires again: an event at 1 s of a non-looping 1 s
        // clip goes out as the cursor moves from 0.9 to 1, not on later ticks from 1 to 1.
        auto inWindow = [&](double t) {
            if (t < lo || t > hi) return false;
            // The start point belongs to the previous tick unless the state just began.
            if (!inclusiveStart && t == from) return false;
            return true;
        };
        if (!loop) {
            if (inWindow(e)) hits.push_back({e, i});
            continue;
        }
        // Range of passes that could hold the event: at 0.5 s in a 2 s loop, moving from 1.5 to
        // 4.6 gives k from 0 to 3, so 0.5, 2.5, 4.5 and 6.5 are tried and the window keeps 2.5 and
        // 4.5.
        double k0 = std::floor((lo - e) / len), k1 = std::ceil((hi - e) / len);
        for (double k = k0; k <= k1 && hits.size() < kMaxEventsPerTick; k += 1.0) {
            double t = e + k * len;
            if (inWindow(t)) hits.push_back({t, i});
        }
    }
    auto before = [&](const Hit& a, const Hit& b) {
        if (a.t != b.t) return forward ? a.t < b.t : a.t > b.t;
        return forward ? a.index < b.index : a.index > b.index;
    };
    // Insertion sort: stable like stable_sort, and no buffer of its own (a tick meets a few).
    for (std::size_t i = 1; i < hits.size(); ++i)
        for (std::size_t j = i; j > 0 && before(hits[j], hits[j - 1]); --j) std::swap(hits[j], hits[j - 1]);
    Ref<Animator> self(this);
    std::uint64_t serial = stateSerial_;
    auto clip = clip_; // keep the clip alive while hooks run
    for (auto& h : hits) {
        Emit(clip->events[h.index]);
        // Once a hook has changed the state, or disabled or destroyed the animator, the remaining
        // events are dropped and Advance skips the pose and the transition.
        if (!self || stateSerial_ != serial || !isEnabledInTree()) return false;
    }
    return true;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (auto& c : t.conditions) {
        // A missing parameter fails the condition whatever its mode; GetParam alone would return 0
        // and let IfNot pass.
        if (!HasParameter(c.parameter)) return false;
        float v = GetParam(c.parameter);
        switch (c.mode) {
            case AnimatorCondition::Mode::If:
                if (v == 0.f) return false;
                break;
            case AnimatorCondition::Mode::IfNot:
                if (v != 0.f) return false;
                break;
            case AnimatorCondition::Mode::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case AnimatorCondition::Mode::Less:
                if (!(v < c.threshold)) return false;
                break;
            case AnimatorCondition::Mode::Equals:
                if (v != c.threshold) return false;
                break;
            case AnimatorCondition::Mode::NotEqual:
                if (v == c.threshold) return false;
                break;
        }
    }
    if (t.hasExitTime) {
        float len = Length();
        // Progress is measured towards the end being played to: backwards in a 2 s clip, a cursor
        // at 0.5 gives 0.75. Loops go on past 1, so an exit time of 1 holds from the end of the
        // first pass on. A state with no length counts as complete.
        double progress = len > 0.f ? (EffectiveSpeed() >= 0.f ? cursor_ / len : (len - cursor_) / len) : 1.0;
        if (progress < t.exitTime - 1e-6) return false;
    }
    return true;
}

// The first match in list order wins, and the current state's own transitions are tried only when
// no any-state one holds.
bool Animator::TryTransition() {
    const std::string& current = GetCurrentStateName();
    const AnimatorTransition* pick = nullptr;
    // Any-state transitions are looked at first.
    for (auto& t : controller.transitions)
        if (t.from == AnimatorController::kAnyState && (t.to != current || t.canTransitionToSelf) &&
            ConditionsHold(t)) {
            pick = &t;
            break;
        }
    if (!pick)
        for (auto& t : controller.transitions)
            if (t.from == current && ConditionsHold(t)) {
                pick = &t;
                break;
            }
    if (!pick) return false;
    int idx = StateIndex(pick->to);
    if (idx < 0) {
        Log::Warning("Animator on '" + entity().name() + "': transition to unknown state '" + pick->to + "'");
        return false;
    }
    // Only the chosen transition's triggers are cleared, and before Enter, so a trigger set again
    // by its hooks survives for a later tick.
    for (auto& c : pick->conditions)
        for (auto& p : params_)
            if (p.name == c.parameter && p.type == AnimatorParameter::Type::Trigger) p.value = 0.f;
    Enter(idx, kFromStart, 1.f);
    return true;
}

void Animator::Advance(float dt) {
    if (!hasState_) {
        if (controller.states.empty()) return;
        int idx = controller.defaultState.empty() ? 0 : StateIndex(controller.defaultState);
        Enter(idx < 0 ? 0 : idx, kFromStart, 1.f);
        if (!hasState_) return;
    }
    Ref<Animator> self(this);
    std::uint64_t serial = stateSerial_;
    const double len = Length();
    const double from = cursor_;
    double to = from + static_cast<double>(dt) * EffectiveSpeed();
    if (!Loops()) to = std::clamp(to, 0.0, len);
    // Stored before the events fire, so hooks that read normalizedTime see the new position.
    cursor_ = to;
    bool inclusive = firstTick_;
    firstTick_ = false;
    if (!FireEvents(from, to, inclusive)) return;
    if (!self || serial != stateSerial_) return;

    if (clip_) {
        double t = cursor_;
        if (Loops()) {
            // fmod keeps the sign, so a backwards loop is shifted up: in a 2 s clip the cursor 5
            // samples at 1, and -0.5 samples at 1.5.
            t = std::fmod(t, len);
            if (t < 0.0) t += len;
        }
        auto clip = clip_;
        clip->Sample(entity(), static_cast<float>(t));
        // An "active" track can switch off this animator's own object, and a disabled animator
        // takes no transition.
        if (!self || serial != stateSerial_ || !isEnabledInTree()) return;
    }
    TryTransition();
}

// On a later enable without keepStateOnDeactivate, the next Advance enters the default state
// afresh, so a Play or a parameter set while disabled is lost; those made before the first enable
// stay.
void Animator::OnActivate() {
    if (everEnabled_ && !keepStateOnDeactivate) {
        ResetParams();
        hasState_ = false;
        current_ = -1;
        clip_.reset();
    } else if (!everEnabled_) {
        // Declared parameters keep values set before the first enable.
        for (auto& d : controller.parameters)
            if (!HasParameter(d.name)) params_.push_back({d.name, d.type, d.defaultValue, d.defaultValue});
    }
    everEnabled_ = true;
    AnimationSystem::Add(*this);
}

void Animator::OnDeactivate() { AnimationSystem::Remove(*this); }

// Looks in the same two places as Play, but neither logs nor adds a state.
bool Animator::CanPlay(const std::string& name) const {
    for (const auto& st : controller.states)
        if (st.name == name) return true;
    return FindClip(name) != nullptr;
}

} // namespace engine
