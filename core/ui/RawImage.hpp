#pragma once

#include "engine/ui/Graphic.hpp"

#include <cstdint>
#include <memory>

struct SDL_Surface;
struct SDL_Texture;

/// A picture taken at run time (a captured screen) drawn over its rect. Holds the picture
/// until it is replaced or cleared; the texture is made on the first draw.
class RawImage : public engine::Graphic {
public:
    RawImage() { raycastTarget = false; }
    ~RawImage() override;

    /// Shows `picture` (null clears); the previous picture and its texture are let go.
    void SetPicture(std::shared_ptr<SDL_Surface> picture);
    const std::shared_ptr<SDL_Surface>& picture() const { return picture_; }

    void Draw(engine::Renderer& r, float alpha) override;

private:
    void ReleaseTexture();
    std::shared_ptr<SDL_Surface> picture_;
    SDL_Texture* tex_ = nullptr;
    std::uint64_t generation_ = 0;
};
