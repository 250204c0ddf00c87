#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Entity;

/// A named moment of a clip; the animator hands it to its listeners once per pass.
struct AnimationEvent {
    float time = 0.f;
    std::string name;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0.f;
};

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
};

struct SpriteKeyframe {
    float time = 0.f;
    std::string sprite;
};

/// One animated property of one object, found by its path below the animated object.
struct AnimationTrack {
    enum class Property {
        PositionX,
        PositionY,
        Rotation,
        Scale,
        ScaleX,
        ScaleY,
        Alpha,
        ColorR,
        ColorG,
        ColorB,
        Sprite,
        Active
    };

    std::string path; ///< "" is the animated object itself; "a/b" a descendant
    Property property = Property::PositionX;
    std::vector<Keyframe> keys;          ///< sorted by time; linear, "active" steps
    std::vector<SpriteKeyframe> sprites; ///< sorted by time; steps

    /// Value at time t (held before the first key and after the last).
    float Evaluate(float t) const;
    /// Sprite shown at time t, or null when the track has no keys.
    const std::string* SpriteAt(float t) const;
};

/// Keyframed animation as data: tracks of object properties and events over time.
/// Property names: "position.x", "position.y", "rotation" (degrees), "scale" (uniform),
/// "scale.x", "scale.y", "alpha" (a FadeGroup's alpha when the target has one, else its
/// picture's or text's colour alpha), "color.r", "color.g", "color.b", "sprite", "active".
class AnimationClip {
public:
    static constexpr const char* kPositionX = "position.x";
    static constexpr const char* kPositionY = "position.y";
    static constexpr const char* kRotation = "rotation";
    static constexpr const char* kScale = "scale";
    static constexpr const char* kScaleX = "scale.x";
    static constexpr const char* kScaleY = "scale.y";
    static constexpr const char* kAlpha = "alpha";
    static constexpr const char* kColorR = "color.r";
    static constexpr const char* kColorG = "color.g";
    static constexpr const char* kColorB = "color.b";
    static constexpr const char* kSprite = "sprite";
    static constexpr const char* kActive = "active";

    std::string name;
    float length = 0.f; ///< seconds; 0 means "up to the last key or event"
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    AnimationClip() = default;
    explicit AnimationClip(std::string clipName, float clipLength = 0.f, bool looping = false)
        : name(std::move(clipName)), length(clipLength), loop(looping) {}

    /// A linear track of a float property ("position.x" … "color.b"); an unknown or wrong
    /// property is logged and left out.
    AnimationClip& Curve(const std::string& path, const std::string& property, std::vector<Keyframe> keys);
    /// A step track of sprite names.
    AnimationClip& Sprites(const std::string& path, std::vector<SpriteKeyframe> keys);
    /// A step track of the active flag.
    AnimationClip& Active(const std::string& path, std::vector<std::pair<float, bool>> keys);
    AnimationClip& Event(float time, std::string eventName);
    AnimationClip& Event(AnimationEvent e);

    /// Playing length in seconds.
    float Duration() const;
    /// Applies every track at time t (clamped to the clip) to root and its descendants.
    void Sample(Entity& root, float t) const;

    static bool ParseProperty(const std::string& text, AnimationTrack::Property& out);
};

} // namespace engine
