/*
 * Moves a narrow child image across the owner's width on a timer and hides it during the pause;
 * the first Play creates the child and later ones reuse it.
 */
#include "engine/ui/ShineEffect.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/Image.hpp"

namespace engine {

Entity* ShineEffect::Glint() {
    if (!glint_) {
        Entity& g = Entity::Create("Shine", &entity());
        g.transform().sizeOffset = {40, entity().transform().sizeOffset.y};
        auto& img = g.AddComponent<Image>();
        img.sprite = "button_shine";
        img.color = {1, 1, 1, 0.45f};
        img.raycastTarget = false; // the button under it keeps its taps
        g.SetActive(false);
        glint_ = &g;
    }
    return glint_.get();
}

void ShineEffect::Play() {
    // A repeated call lets the current sweep run on instead of restarting it.
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    if (Entity* g = Glint()) g->SetActive(true);
}

void ShineEffect::Stop() {
    playing_ = false;
    // Reads the reference directly, since Glint() would create a child just to hide it.
    if (Entity* g = glint_.get()) g->SetActive(false);
}

void ShineEffect::Update() {
    if (!playing_) return;
    Entity* g = glint_.get();
    if (!g) return;
    time_ += GameClock::realDt;
    const float cycle = sweepSeconds + pauseSeconds;
    // Drops whole cycles, however long the frame: with a 2.7 s cycle, 6.0 becomes 0.6, halfway
    // through a 1.2 s sweep, so x is 0.
    if (cycle > 0 && time_ >= cycle) time_ -= cycle * static_cast<float>(static_cast<int>(time_ / cycle));
    const float width = entity().transform().sizeOffset.x;
    const bool sweeping = time_ < sweepSeconds && sweepSeconds > 0;
    if (g->isActive() != sweeping) g->SetActive(sweeping);
    if (sweeping) g->transform().localPosition.x = -width * 0.5f + width * (time_ / sweepSeconds);
}

} // namespace engine
