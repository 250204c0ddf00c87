#pragma once

#include "engine/Math.hpp"
#include "engine/ui/Renderer.hpp"

#include <string>
#include <vector>

namespace engine {

/// How a picture is drawn: a shape, its colours, an optional glyph and eyes.
struct PictureSpec {
    enum class Shape {
        Blank,
        Rect,
        RoundedRect,
        Panel,
        Button,
        Logo,
        Planet,
        Bubble,
        Border,
        Coin,
        Star,
        Key,
        Alien,
        Monster,
        Bolt,
        Crystal,
        Net,
        Tulip,
        Asteroid,
        Energy,
        Heart,
        Chest,
        Lock,
        Icon,
        Speaker,
        Ads,
        Speech,
        Dot,
        Arrow,
        Ufo,
        AimDot,
        Hand,
        LoadingBar,
        Glow,
        Timer,
        Jet,
        IceShard,
        Blast,
        TrexHead,
        Sky, ///< a night sky: gradient, stars and the motif `variant` picks
    };
    Shape shape = Shape::RoundedRect;
    Color fill{1, 1, 1, 1};
    Color accent{0.1f, 0.1f, 0.15f, 1}; ///< outline, band, craters, stripes
    std::string glyph;                  ///< UTF-8 text drawn on top, centred
    std::string glyphFallback;          ///< drawn instead when the font lacks the glyph
    Color glyphColor{1, 1, 1, 1};
    bool eyes = false;
    bool crossed = false;     ///< a red slash over it ("off" icons)
    bool outlineOnly = false; ///< stars: the empty one
    int variant = 0;          ///< per-name seed for small differences (craters, rocks)
    Vec2 naturalSize{100, 100};
    /// No kind matched the name: a generic tile with its first letters stands in.
    bool fallback = false;
};

/// Sprite names to pictures. A registered recipe wins; otherwise keywords in the name pick
/// the kind (planet, border, coin, star, key, alien, obstacle, icon, button, panel...), so any
/// name the game uses shows something recognisable. Pictures are rasterised once per name
/// and size and kept as textures of the live renderer.
class Sprites {
public:
    static void Register(const std::string& name, PictureSpec picture);
    /// The recipe for a name: the registered one or the one its keywords give.
    static PictureSpec Recipe(const std::string& name);
    /// The size an Image takes with SetNativeSize, in canvas units.
    static Vec2 NaturalSize(const std::string& name);
    /// True for names that draw nothing ("null_spr").
    static bool IsBlank(const std::string& name);
    /// True when no picture of its own matches the name and the generic tile stands in.
    static bool FallsBack(const std::string& name);
    /// Every name that fell back since the start or the last call, in first-use order; each
    /// is also logged once when first drawn.
    static std::vector<std::string> TakeFallenBackNames();

    /// A picture of `name` at about w x h pixels, cached; null for blank names or on failure.
    static SDL_Texture* Texture(Renderer& r, const std::string& name, int w, int h);
    /// Draws the picture of a picture into a new surface (tests, tools).
    static SurfacePtr Rasterise(const PictureSpec& picture, int w, int h);
    static SurfacePtr Rasterise(const std::string& name, int w, int h) { return Rasterise(Recipe(name), w, h); }

    /// Drops every cached texture (renderer shutdown).
    static void ClearCache();
    static std::size_t cacheSize();
};

} // namespace engine
