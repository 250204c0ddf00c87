/*
 * Builds animation clips from keyframes and writes their values at a given time into an object
 * tree. The chained builder calls add tracks and events and keep each list sorted by time, which
 * evaluation and the duration rely on. Sampling clamps the time, finds each track's target by its
 * path below the root, and sets either a sprite name or a number on it. Events are only stored and
 * counted in the duration here; sampling does not fire them.
 */
#include "engine/anim/AnimationClip.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <set>

namespace engine {

namespace {

struct PropertyName {
    const char* text;
    AnimationTrack::Property property;
};

// Maps the text names to property values; ParseProperty rejects any name without a row here.
constexpr PropertyName kProperties[] = {
    {AnimationClip::kPositionX, AnimationTrack::Property::PositionX},
    {AnimationClip::kPositionY, AnimationTrack::Property::PositionY},
    {AnimationClip::kRotation, AnimationTrack::Property::Rotation},
    {AnimationClip::kScale, AnimationTrack::Property::Scale},
    {AnimationClip::kScaleX, AnimationTrack::Property::ScaleX},
    {AnimationClip::kScaleY, AnimationTrack::Property::ScaleY},
    {AnimationClip::kAlpha, AnimationTrack::Property::Alpha},
    {AnimationClip::kColorR, AnimationTrack::Property::ColorR},
    {AnimationClip::kColorG, AnimationTrack::Property::ColorG},
    {AnimationClip::kColorB, AnimationTrack::Property::ColorB},
    {AnimationClip::kSprite, AnimationTrack::Property::Sprite},
    {AnimationClip::kActive, AnimationTrack::Property::Active},
};

template <class K>
void SortByTime(std::vector<K>& keys) {
    // Stable, so keys with equal times keep the order in which they were given.
    std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
}

void ApplyFloat(Entity& target, AnimationTrack::Property p, float v) {
    Transform& t = target.transform();
    using P = AnimationTrack::Property;
    switch (p) {
        case P::PositionX: t.localPosition.x = v; break;
        case P::PositionY: t.localPosition.y = v; break;
        case P::Rotation: t.localRotationZ = v; break;
        case P::Scale: t.scale.x = t.scale.y = v; break;
        case P::ScaleX: t.scale.x = v; break;
        case P::ScaleY: t.scale.y = v; break;
        case P::Alpha:
            // A FadeGroup takes precedence: on an object that has both, the Graphic's own alpha is
            // left untouched. With neither, the value is dropped.
            if (auto* g = target.GetComponent<FadeGroup>()) g->SetAlpha(v);
            else if (auto* gr = target.GetComponent<Graphic>()) gr->color.a = v;
            break;
        case P::ColorR:
            if (auto* gr = target.GetComponent<Graphic>()) gr->color.r = v;
            break;
        case P::ColorG:
            if (auto* gr = target.GetComponent<Graphic>()) gr->color.g = v;
            break;
        case P::ColorB:
            if (auto* gr = target.GetComponent<Graphic>()) gr->color.b = v;
            break;
        // Active tracks store 1 for on and 0 for off, so the cut lies halfway between.
        case P::Active: target.SetActive(v >= 0.5f); break;
        case P::Sprite: break;
    }
}

} // namespace

// Holds the first value before the first key and the last value after the last one, and
// interpolates linearly between. With keys of 10 at time 0 and 20 at time 2, time 0.5 gives 10 +
// 10 * 0.25 = 12.5.
float AnimationTrack::Evaluate(float t) const {
    if (keys.empty()) return 0.f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. The two returns above guarantee that it exists and has a
    // key before it.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    // On and off do not blend: the earlier key holds until the next one is reached.
    if (property == Property::Active) return a.value;
    float span = b.time - a.time;
    return span > 0.f ? a.value + (b.value - a.value) * ((t - a.time) / span) : b.value;
}

// The last key at or before t wins, and before the first key its sprite is used already. With keys
// at 0, 0.5 and 1, time 0.7 gives the second.
const std::string* AnimationTrack::SpriteAt(float t) const {
    if (sprites.empty()) return nullptr;
    const std::string* s = &sprites.front().sprite;
    for (auto& k : sprites)
        if (k.time <= t) s = &k.sprite;
    return s;
}

bool AnimationClip::ParseProperty(const std::string& text, AnimationTrack::Property& out) {
    for (auto& p : kProperties)
        if (text == p.text) {
            out = p.property;
            return true;
        }
    return false;
}

AnimationClip& AnimationClip::Curve(const std::string& path, const std::string& property, std::vector<Keyframe> keys) {
    AnimationTrack tr;
    // Sprite is a known name but its keys hold text, so it has to be added through Sprites. A
    // refused track leaves the clip unchanged and the call chain usable.
    if (!ParseProperty(property, tr.property) || tr.property == AnimationTrack::Property::Sprite) {
        Log::Warning("AnimationClip '" + name + "': '" + property + "' is not a curve property; track left out");
        return *this;
    }
    tr.path = path;
    tr.keys = std::move(keys);
    SortByTime(tr.keys);
    tracks.push_back(std::move(tr));
    return *this;
}

AnimationClip& AnimationClip::Sprites(const std::string& path, std::vector<SpriteKeyframe> keys) {
    AnimationTrack tr;
    tr.path = path;
    tr.property = AnimationTrack::Property::Sprite;
    tr.sprites = std::move(keys);
    SortByTime(tr.sprites);
    tracks.push_back(std::move(tr));
    return *this;
}

AnimationClip& AnimationClip::Active(const std::string& path, std::vector<std::pair<float, bool>> keys) {
    AnimationTrack tr;
    tr.path = path;
    tr.property = AnimationTrack::Property::Active;
    for (auto& [t, on] : keys) tr.keys.push_back({t, on ? 1.f : 0.f});
    SortByTime(tr.keys);
    tracks.push_back(std::move(tr));
    return *this;
}

AnimationClip& AnimationClip::Event(float time, std::string eventName) {
    AnimationEvent e;
    e.time = time;
    e.name = std::move(eventName);
    return Event(std::move(e));
}

AnimationClip& AnimationClip::Event(AnimationEvent e) {
    events.push_back(std::move(e));
    // Sorted after each addition, so events may be added in any order.
    SortByTime(events);
    return *this;
}

float AnimationClip::Duration() const {
    // A positive length wins even when keys lie beyond it; Sample then never reaches those later
    // times. Otherwise the latest key or event decides: keys up to 1.5 and an event at 2 give 2.
    if (length > 0.f) return length;
    float end = 0.f;
    for (auto& tr : tracks) {
        if (!tr.keys.empty()) end = std::max(end, tr.keys.back().time);
        if (!tr.sprites.empty()) end = std::max(end, tr.sprites.back().time);
    }
    for (auto& e : events) end = std::max(end, e.time);
    return end;
}

void AnimationClip::Sample(Entity& root, float t) const {
    // Times outside the clip hold its first or last pose; nothing wraps round here, so a caller
    // that wants a loop must wrap the time itself.
    t = std::clamp(t, 0.f, Duration());
    Ref<Entity> alive(root);
    for (auto& tr : tracks) {
        // Switching an object on or off can run component hooks, and these may delete the root
        // between two tracks.
        if (!alive) return;
        Entity* target = tr.path.empty() ? &root : root.FindChild(tr.path);
        if (!target) {
            // Content mistakes show once per clip and path, not every frame.
            static std::set<std::pair<std::string, std::string>> reported;
            if (reported.insert({name, tr.path}).second)
                Log::Warning("AnimationClip '" + name + "': no object '" + tr.path + "' under '" + root.name() + "'");
            continue;
        }
        if (tr.property == AnimationTrack::Property::Sprite) {
            if (const std::string* s = tr.SpriteAt(t))
                if (auto* img = target->GetComponent<Image>()) img->sprite = *s;
            continue;
        }
        // Evaluate returns 0 for an empty track, and writing that would move, hide or flatten the
        // target.
        if (tr.keys.empty()) continue;
        ApplyFloat(*target, tr.property, tr.Evaluate(t));
    }
}

} // namespace engine
