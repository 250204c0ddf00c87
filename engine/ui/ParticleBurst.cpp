/*
 * Runs a burst of dots as a small simulation kept in one vector: Play fills it, Update ages and
 * moves the dots and erases the dead, and Draw paints what is left. An empty vector is the stopped
 * state. Update returns early on it, so a looping burst does not start itself again after Stop.
 */
#include "engine/ui/ParticleBurst.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/Renderer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

ParticleBurst& ParticleBurst::AddTo(Entity& obj, const BurstLook& look) {
    auto& b = obj.AddComponent<ParticleBurst>();
    if (look.count) b.count = *look.count;
    if (look.speed) b.speed = *look.speed;
    if (look.lifetime) b.lifetime = *look.lifetime;
    if (look.size) b.size = *look.size;
    if (look.color) b.color = *look.color;
    if (look.endColor) b.endColor = *look.endColor;
    if (look.loop) b.loop = *look.loop;
    if (look.playOnActivate) b.playOnActivate = *look.playOnActivate;
    return b;
}

// Gives [0, 1): the low 24 bits over 2^24 fit a float exactly. A zero state would stay zero, so a
// zero seed becomes 1.
float ParticleBurst::Random01() {
    // xorshift: deterministic per seed, so a headless run draws the same every time.
    if (rng_ == 0) rng_ = seed ? seed : 1u;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return (rng_ & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleBurst::Play() {
    particles_.clear();
    for (int i = 0; i < std::max(0, count); ++i) {
        float ang = Random01() * 2.f * MathUtil::kPi;
        // With speed 400 and variance 0.5 this lies above 200 and goes up to 400.
        float v = speed * (1.f - speedVariance * Random01());
        float life = lifetime * (0.7f + 0.3f * Random01());
        // The floor on life keeps Draw from dividing by zero.
        particles_.push_back({{0, 0}, Vec2{std::cos(ang), std::sin(ang)} * v, 0.f, std::max(life, 1e-3f)});
    }
}

void ParticleBurst::Stop() { particles_.clear(); }

void ParticleBurst::OnActivate() {
    if (playOnActivate) Play();
}

void ParticleBurst::Update() {
    if (particles_.empty()) return;
    float dt = GameClock::dt;
    // Clamped at zero so a long frame stops a dot instead of reversing it.
    float keep = std::max(0.f, 1.f - drag * dt);
    for (auto& p : particles_) {
        p.age += dt;
        p.vel.y -= gravity * dt;
        p.vel *= keep;
        p.pos += p.vel * dt;
    }
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
        particles_.end());
    if (particles_.empty() && loop) Play();
}

void ParticleBurst::Draw(Renderer& r, float alpha) {
    for (const auto& p : particles_) {
        float t = MathUtil::Clamp01(p.age / p.life);
        Color c = Color::Lerp(color, endColor, t);
        c.a *= alpha;
        r.FillSmallCircle(p.pos, size * 0.5f * (1.f - 0.5f * t), c);
    }
}

} // namespace engine
