/*
 * Draws a run-time picture through a texture built on demand, and notes the renderer generation it
 * was made under, so that a stale handle is neither destroyed nor drawn.
 */
#include "core/ui/RawImage.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Renderer.hpp"

RawImage::~RawImage() { ReleaseTexture(); }

void RawImage::SetPicture(std::shared_ptr<SDL_Surface> picture) {
    ReleaseTexture();
    picture_ = std::move(picture);
}

void RawImage::ReleaseTexture() {
    // A texture whose renderer has gone died with it.
    if (tex_ && generation_ == engine::Renderer::LiveGeneration()) SDL_DestroyTexture(tex_);
    tex_ = nullptr;
    generation_ = 0;
}

void RawImage::Draw(engine::Renderer& r, float alpha) {
    if (!picture_) return;
    engine::Color c = color;
    c.a *= alpha;
    if (c.a <= 0.f) return;
    // Another renderer cannot draw this texture, so it is dropped and built anew from the kept
    // picture.
    if (tex_ && generation_ != r.generation()) ReleaseTexture();
    if (!tex_) {
        tex_ = r.CreateTexture(picture_.get());
        if (!tex_) return;
        generation_ = r.generation();
    }
    engine::Vec2 size = transform().RectSize();
    engine::Vec2 pivot = transform().pivot;
    r.DrawTexture(tex_, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, c);
}
