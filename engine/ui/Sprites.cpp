#include "engine/ui/Sprites.hpp"

#include "engine/Log.hpp"
#include "engine/ui/PicturePainter.hpp"
#include "engine/ui/ShapePainter.hpp"
#include "engine/ui/SpriteRecipes.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace engine {
namespace {

using CachedShape = PictureSpec::Shape;

struct CacheEntry {
    SDL_Texture* tex = nullptr;
    std::uint64_t generation = 0;
};

struct SpriteState {
    std::unordered_map<std::string, PictureSpec> registered;
    std::map<std::tuple<std::string, int, int>, CacheEntry> cache;
    std::set<std::tuple<std::string, int, int>> asked; ///< exact sizes asked for once
    std::set<std::string> reported;
    std::vector<std::string> fallenBack;
};

SpriteState& S() {
    static SpriteState s;
    return s;
}

// Quantised raster sizes: a scale animation reuses a few pictures instead of one per frame.
int Bucket(int v) {
    static const int ladder[] = {16, 24, 32, 48, 64, 96, 128, 160, 192, 256, 320, 384, 512, 640, 768, 1024};
    for (int s : ladder)
        if (v <= s) return s;
    return 1024;
}

} // namespace

void Sprites::Register(const std::string& name, PictureSpec picture) {
    S().registered[name] = std::move(picture);
    // Pictures of the old recipe must not linger.
    for (auto it = S().cache.begin(); it != S().cache.end();) {
        if (std::get<0>(it->first) == name) {
            if (it->second.tex && it->second.generation == Renderer::LiveGeneration()) {
                Renderer::ForgetTurned(it->second.tex);
                SDL_DestroyTexture(it->second.tex);
            }
            it = S().cache.erase(it);
        } else {
            ++it;
        }
    }
}

PictureSpec Sprites::Recipe(const std::string& name) {
    if (auto it = S().registered.find(name); it != S().registered.end()) return it->second;
    return SpriteRecipes::FromName(name);
}

Vec2 Sprites::NaturalSize(const std::string& name) { return Recipe(name).naturalSize; }

bool Sprites::IsBlank(const std::string& name) { return Recipe(name).shape == CachedShape::Blank; }

bool Sprites::FallsBack(const std::string& name) { return Recipe(name).fallback; }

std::vector<std::string> Sprites::TakeFallenBackNames() {
    std::vector<std::string> out;
    out.swap(S().fallenBack);
    return out;
}

SurfacePtr Sprites::Rasterise(const PictureSpec& picture, int w, int h) {
    PicturePainter p(std::clamp(w, 1, 2048), std::clamp(h, 1, 2048));
    ShapePainter::Paint(p, picture);
    return p.ToSurface();
}

SDL_Texture* Sprites::Texture(Renderer& r, const std::string& name, int w, int h) {
    if (!r.valid() || w <= 0 || h <= 0) return nullptr;
    auto& cache = S().cache;
    auto make = [&](int tw, int th) -> SDL_Texture* {
        PictureSpec picture = Recipe(name);
        if (picture.shape == CachedShape::Blank) return nullptr;
        if (picture.fallback && S().reported.insert(name).second) {
            // A name no kind knows: it shows as a lettered tile, which is a missing picture.
            Log::Warning("sprite \"" + name + "\" has no picture of its own");
            S().fallenBack.push_back(name);
        }
        if (cache.size() > 600) ClearCache();
        SurfacePtr s = Rasterise(picture, tw, th);
        SDL_Texture* tex = r.CreateTexture(s.get());
        cache[std::make_tuple(name, tw, th)] = {tex, r.generation()};
        return tex;
    };
    // A size asked for again is a picture at rest: it gets a texture of exactly that size, which
    // the renderer copies pixel for pixel. A size seen once (a scale animation passing through)
    // shares the picture of its bucket.
    auto exact = std::make_tuple(name, w, h);
    if (auto it = cache.find(exact); it != cache.end() && it->second.generation == r.generation())
        return it->second.tex;
    if (w <= 1024 && h <= 1024) {
        if (S().asked.size() > 4000) S().asked.clear();
        if (!S().asked.insert(exact).second) return make(w, h);
    }
    // Keep the aspect, quantise the size by the longer side.
    int longer = std::max(w, h);
    int b = Bucket(longer);
    float k = static_cast<float>(b) / static_cast<float>(longer);
    int bw = std::max(1, static_cast<int>(std::lround(w * k / 4.f)) * 4);
    int bh = std::max(1, static_cast<int>(std::lround(h * k / 4.f)) * 4);
    bw = std::min(bw, b);
    bh = std::min(bh, b);
    auto key = std::make_tuple(name, bw, bh);
    if (auto it = cache.find(key); it != cache.end()) {
        if (it->second.generation == r.generation()) return it->second.tex;
        cache.erase(it); // from a renderer that is gone; its textures went with it
    }
    return make(bw, bh);
}

void Sprites::ClearCache() {
    Renderer::ForgetTurned(nullptr);
    for (auto& [k, e] : S().cache)
        if (e.tex && e.generation == Renderer::LiveGeneration()) SDL_DestroyTexture(e.tex);
    S().cache.clear();
    S().asked.clear();
}

std::size_t Sprites::cacheSize() { return S().cache.size(); }

} // namespace engine
