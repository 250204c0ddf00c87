#pragma once

#include "engine/ui/Graphic.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class Entity;

/// What an effect's builder sets on a new burst; what it leaves out keeps the burst's default.
struct BurstLook {
    std::optional<int> count = std::nullopt;
    std::optional<float> speed = std::nullopt;
    std::optional<float> lifetime = std::nullopt;
    std::optional<float> size = std::nullopt;
    std::optional<Color> color = std::nullopt;
    std::optional<Color> endColor = std::nullopt;
    std::optional<bool> loop = std::nullopt;
    std::optional<bool> playOnActivate = std::nullopt;
};

/// A simple effect: Play emits `count` dots from the object's origin in random directions;
/// they fly, slow down, fade and shrink over `lifetime` seconds of scaled time.
class ParticleBurst : public Graphic {
public:
    int count = 16;
    float speed = 400.f;        ///< canvas units per second
    float speedVariance = 0.5f; ///< 0…1, fraction of speed
    float lifetime = 0.6f;      ///< seconds
    float size = 14.f;          ///< dot diameter, canvas units
    float gravity = 0.f;        ///< canvas units per second², downwards
    float drag = 1.5f;          ///< velocity lost per second (fraction)
    Color endColor{1, 1, 1, 0};
    bool playOnActivate = false;
    bool loop = false; ///< emit again when a burst ends
    std::uint32_t seed = 12345;

    ParticleBurst() { raycastTarget = false; }
    /// Adds a burst with that look to obj.
    static ParticleBurst& AddTo(Entity& obj, const BurstLook& look);
    void Play();
    void Stop();
    bool isPlaying() const { return !particles_.empty(); }
    int aliveCount() const { return static_cast<int>(particles_.size()); }

    void OnActivate() override;
    void OnDeactivate() override { Stop(); }
    void Update() override;
    void Draw(Renderer& r, float alpha) override;

private:
    struct Particle {
        Vec2 pos, vel;
        float age = 0, life = 1;
    };
    float Random01();
    std::vector<Particle> particles_;
    std::uint32_t rng_ = 0;
};

} // namespace engine
