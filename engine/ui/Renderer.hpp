#pragma once

#include "engine/Math.hpp"
#include "engine/Transform.hpp"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// An axis-aligned rect in local (canvas) units: x, y is the bottom-left corner.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
};

/// An integer rect in output pixels, origin top-left (SDL's convention).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// Draws into a window or, headless, into an off-screen software surface. Every primitive
/// takes local coordinates that the current transform maps to output pixels (origin top-left),
/// so rotated and scaled UI comes out right without the callers doing the maths.
class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Software rendering into an RGB surface of w x h pixels; needs no video driver.
    bool InitHeadless(int w, int h);
    /// Rendering into a window; `logicalW/H` is the picture size (letterboxed by SDL).
    bool InitWindow(SDL_Window* window, int logicalW, int logicalH);
    /// Changes the output size (headless: a new surface; windowed: the logical size).
    void Resize(int w, int h);
    void Shutdown();

    bool valid() const { return renderer_ != nullptr; }
    bool headless() const { return window_ == nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Renderer* sdl() const { return renderer_; }
    /// Changes whenever the SDL renderer is (re)created; texture caches compare against it.
    std::uint64_t generation() const { return generation_; }
    /// The generation of the renderer alive now, 0 when there is none.
    static std::uint64_t LiveGeneration();

    // --- state ---
    /// Local coordinates to output pixels.
    void SetTransform(const Affine2& m) { xf_ = m; }
    const Affine2& transform() const { return xf_; }
    /// Output pixels per local unit (the transform's mean scale).
    float PixelsPerUnit() const;
    /// Clips every later primitive to `r` (output pixels); nullopt clears.
    void SetClip(std::optional<PixelRect> r);

    // --- frame ---
    void Clear(Color c);
    /// Shows the frame (windowed); headless the picture simply stays in the surface.
    void Present();

    // --- primitives, in local units through the transform ---
    void FillRect(const UiRect& r, Color c);
    void DrawRect(const UiRect& r, Color c, float width);
    void FillRoundedRect(const UiRect& r, float radius, Color c);
    void FillEllipse(Vec2 centre, Vec2 radii, Color c);
    void FillCircle(Vec2 centre, float radius, Color c) { FillEllipse(centre, {radius, radius}, c); }
    /// A small filled circle from a cached disc picture (a plain copy); large ones are filled.
    void FillSmallCircle(Vec2 centre, float radius, Color c);
    void DrawRing(Vec2 centre, float outerRadius, float innerRadius, Color c);
    /// A polygon that is convex or star-shaped around its centroid.
    void FillPolygon(const std::vector<Vec2>& points, Color c);
    void FillQuad(const Vec2 corners[4], Color c);
    void DrawLine(Vec2 a, Vec2 b, float width, Color c);
    void DrawPolyline(const std::vector<Vec2>& points, float width, Color c, bool closed = false);
    /// A texture over `dst`; `uv` picks the part of the texture (0..1, v down). `mirrorX` mirrors
    /// the texture left to right first, so `uv` picks from the mirrored picture.
    void DrawTexture(SDL_Texture* tex, const UiRect& dst, Color tint, UiRect uv = {0, 0, 1, 1}, bool mirrorX = false);
    /// Like DrawTexture for a whole picture, but a turned picture is drawn from a copy turned
    /// once to the nearest few degrees (a plain copy per frame instead of a turned fill).
    /// Only for textures that stay alive until ForgetTurned drops their copies.
    void DrawTextureTurned(SDL_Texture* tex, const UiRect& dst, Color tint, bool mirrorX = false);
    /// Drops the turned copies of `tex` (of every texture when null); call before destroying it.
    static void ForgetTurned(SDL_Texture* tex);
    /// A textured fan: `points` in local units, `uvs` per point (0..1, v down).
    void DrawTexturePolygon(SDL_Texture* tex, const std::vector<Vec2>& points, const std::vector<Vec2>& uvs,
                            Color tint);

    // --- textures ---
    /// A texture from a surface (the surface stays the caller's); null on failure.
    SDL_Texture* CreateTexture(SDL_Surface* s);

    // --- reading back ---
    /// Draws the UI again (set by the UI system) so a read-back has a fresh picture.
    /// `refresh` re-applies the canvas sizes after an off-screen render at another size.
    void SetRedraw(std::function<void()> fn, std::function<void()> refresh = {}) {
        redraw_ = std::move(fn);
        refresh_ = std::move(refresh);
    }
    /// Headless frames are not drawn unless read: the frame loop marks the picture out of date
    /// and the next pixel read draws it first. Any Clear starts a fresh picture.
    void MarkStale() { stale_ = true; }
    bool stale() const { return stale_; }
    /// Headless but drawn every frame like the window (tests that watch the drawing itself).
    void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    bool drawsEveryFrame() const { return drawEveryFrame_ || !headless(); }
    /// The picture now on the output as an ARGB surface (headless: a copy of the surface).
    SurfacePtr ReadOutput();
    /// One pixel of the last drawn frame, origin top-left; transparent black outside.
    Color ReadPixel(int x, int y);
    /// Writes the current picture as a PNG; false (and a log line) on failure.
    bool SaveScreenshot(const std::string& path);
    /// Renders the UI at w x h into an off-screen texture and returns it as a surface. The
    /// screen size is w x h while it draws and is restored after.
    SurfacePtr RenderToSurface(int w, int h);
    /// Writes a surface as PNG (logs on failure).
    static bool SavePng(SDL_Surface* s, const std::string& path);

private:
    static SDL_Color ToSdl(Color c);
    void Geometry(const SDL_Vertex* v, int n, const int* idx, int ni, SDL_Texture* tex = nullptr);
    SDL_FPoint Map(Vec2 p) const;
    /// A plain copy of `src` to `dst` (the same size) that blends only outside the picture's
    /// opaque core; false when the core is too small to be worth it.
    bool CopyAroundCore(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& core);
    /// The picture the software path draws into now, or null (a texture target, a GPU window).
    SDL_Surface* SoftwareTarget() const;
    /// A large translucent fill of whole pixels blended here rather than by SDL, with the
    /// same result; false when it is left to SDL.
    bool OwnBlendedFill(const SDL_FRect& fr, SDL_Color s);
    bool AxisAligned() const;
    void FanLocal(const std::vector<Vec2>& pts, Vec2 centre, Color c);
    void StripLocal(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color c, bool closed);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; ///< headless target
    int width_ = 0, height_ = 0;
    std::uint64_t generation_ = 0;
    Affine2 xf_;
    std::function<void()> redraw_, refresh_;
    bool stale_ = false;
    bool drawEveryFrame_ = false;
    SDL_Texture* Disc(int halfPixels);
    std::vector<SDL_Texture*> discs_; ///< white discs by radius in half pixels
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
};

} // namespace engine
