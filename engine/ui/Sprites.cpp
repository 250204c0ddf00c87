#include "engine/ui/Sprites.hpp"

#include "engine/Log.hpp"
#include "engine/ui/PicturePainter.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace engine {
namespace {

using Shape = PictureSpec::Shape;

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

bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

template <class... W>
bool HasAny(const std::string& s, W... words) {
    return (Has(s, words) || ...);
}

unsigned NameHash(const std::string& s) {
    unsigned h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

Color Hsv(float h, float s, float v, float a = 1) {
    h = MathUtil::Repeat360(h) / 60.f;
    int i = static_cast<int>(h) % 6;
    float f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, a};
        case 1: return {q, v, p, a};
        case 2: return {p, v, t, a};
        case 3: return {p, q, v, a};
        case 4: return {t, p, v, a};
        default: return {v, p, q, a};
    }
}

Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Lighter(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

// A colour word in the name (buttons, aliens); false when there is none.
bool NamedColour(const std::string& n, Color& out) {
    static const struct {
        const char* word;
        unsigned rgb;
    } table[] = {
        {"turquoise", 0x2ee6d6}, {"yellow", 0xffd62e}, {"violet", 0x9b5cf0}, {"purple", 0x9b5cf0},
        {"orange", 0xff9330},    {"green", 0x4cd45a},  {"white", 0xf4f4f8},  {"pink", 0xff7ac8},
        {"blue", 0x3d8bff},      {"red", 0xf0443a},    {"grey", 0x9aa0a8},   {"gray", 0x9aa0a8},
    };
    for (const auto& t : table)
        if (Has(n, t.word)) {
            out = Color::FromHex(t.rgb);
            return true;
        }
    return false;
}

int TrailingNumber(const std::string& n) {
    std::size_t e = n.size();
    while (e > 0 && !std::isdigit(static_cast<unsigned char>(n[e - 1]))) --e;
    std::size_t b = e;
    while (b > 0 && std::isdigit(static_cast<unsigned char>(n[b - 1]))) --b;
    return b < e ? std::atoi(n.substr(b, e - b).c_str()) : -1;
}

PictureSpec Make(Shape shape, unsigned fill, Vec2 size, std::string glyph = {}, unsigned accent = 0x1a1a26) {
    PictureSpec p;
    p.shape = shape;
    p.fill = Color::FromHex(fill);
    p.accent = Color::FromHex(accent);
    p.glyph = std::move(glyph);
    p.naturalSize = size;
    return p;
}

// Keywords to recipes. Order matters: the more specific kinds are tried first, so
// "alien_white" is an alien and "white" alone is a plain square.
PictureSpec Derive(const std::string& name) {
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const unsigned h = NameHash(n);
    PictureSpec p;
    p.variant = static_cast<int>(h & 0xffff);

    if (n.empty() || HasAny(n, "null_spr", "transparent", "invisible", "empty_spr"))
        return Make(Shape::Blank, 0, {100, 100});

    // Navigation sheets ("nav_panel_<kind>_0/1/2": left arrow, dot, right arrow) and the diary's
    // tab sheets ("<tab>_tabs_0/1": idle, active) name planets and stories in their kinds, so
    // they are matched before those. A bare sheet name keeps its kind's picture.
    const bool sheetEntry = !n.empty() && std::isdigit(static_cast<unsigned char>(n.back()));
    if (sheetEntry && Has(n, "nav_panel")) {
        unsigned fill = 0x3fbf3f;
        if (Has(n, "story")) fill = 0xa0522d;
        else if (Has(n, "obstacle")) fill = 0xe0a020;
        else if (Has(n, "planet")) fill = 0x3d8bff;
        const int k = TrailingNumber(n);
        if (k == 1) return Make(Shape::Dot, fill, {60, 60});
        p = Make(Shape::Icon, fill, {110, 110}, k == 2 ? "\xe2\x96\xb6" : "\xe2\x97\x80");
        p.glyphFallback = k == 2 ? ">" : "<";
        return p;
    }
    if (sheetEntry && Has(n, "_tabs")) {
        const bool active = TrailingNumber(n) == 1;
        unsigned fill = 0xa0522d;
        const char* glyph = "\xe2\x89\xa1"; // lines of a page
        const char* fallback = "=";
        if (Has(n, "obstacle")) fill = 0xe0a020, glyph = "\xe2\x9a\xa1", fallback = "!";
        else if (Has(n, "planet")) fill = 0x3d8bff, glyph = "\xe2\x97\x8f", fallback = "o";
        p = Make(Shape::Button, fill, {280, 110}, glyph, 0x1a1a26);
        if (!active) {
            p.fill = Darker(p.fill, 0.55f);
            p.glyphColor = {1, 1, 1, 0.6f};
        }
        p.glyphFallback = fallback;
        return p;
    }
    if (HasAny(n, "alien", "player", "skin", "character", "hero")) {
        static const unsigned byIndex[] = {0xffd62e, 0xf0443a, 0x2ee6d6, 0x4cd45a, 0xf4f4f8, 0xff7ac8, 0x9b5cf0};
        static const char* const kindWords[] = {"yellow", "red", "turquoise", "green", "white"};
        p = Make(Shape::Alien, 0xffd62e, {120, 140});
        Color c;
        if (NamedColour(n, c)) p.fill = c;
        else if (int k = TrailingNumber(n); k >= 0) p.fill = Color::FromHex(byIndex[k % 7]);
        // The kind picks the outline, the pose ("…_pose3") the face: variant = kind + 8 × pose.
        int kind = 0;
        for (int k = 1; k < 5; ++k)
            if (Has(n, kindWords[k])) kind = k;
        int pose = Has(n, "pose") ? TrailingNumber(n) : 1;
        if (pose < 0 || pose > 7) pose = 1;
        p.variant = kind + 8 * pose;
        if (HasAny(n, "silhouette", "shadow")) {
            p.fill = Color::FromHex(0x2a2e3a);
            p.eyes = false;
            return p;
        }
        p.eyes = true;
        return p;
    }
    if (HasAny(n, "mrgreen", "mr_green", "mover")) {
        p = Make(Shape::Monster, 0x3fbf3f, {140, 140}, {}, 0x145214);
        p.eyes = true;
        return p;
    }
    if (HasAny(n, "logo", "title")) return Make(Shape::Logo, 0xffb627, {800, 420}, {}, 0x6a3cff);
    if (HasAny(n, "ufo", "saucer")) return Make(Shape::Ufo, 0x9aa8c8, {260, 160}, {}, 0x7cf0ff);
    // The aim line's dots: small and pale, so the line reads as a path, not as badges.
    if (HasAny(n, "aim_", "trajectory")) return Make(Shape::AimDot, 0xffffff, {40, 40});
    // The loading bar: white, so the image's colour alone decides and every picture of the
    // set looks the same.
    if (Has(n, "loading")) return Make(Shape::LoadingBar, 0xffffff, {760, 60});

    // The moving parts of the special planets, each telling at a glance what it does.
    if (!Has(n, "planet")) {
        if (Has(n, "bubble")) return Make(Shape::Bubble, 0x8fd8ff, Has(n, "trap") ? Vec2{170, 170} : Vec2{60, 60});
        if (Has(n, "ice_cube")) {
            p = Make(Shape::RoundedRect, 0xbdf2ff, {130, 130}, {}, 0xffffff);
            p.fill.a = 0.8f;
            return p;
        }
        if (HasAny(n, "ice_piece", "ice_shard")) return Make(Shape::IceShard, 0xd8f6ff, {56, 64}, {}, 0x6fc6e0);
        if (Has(n, "geyser")) {
            if (Has(n, "jet")) return Make(Shape::Jet, 0x9fe0ff, {44, 150}, {}, 0xffffff);
            if (Has(n, "steam")) return Make(Shape::Glow, 0xe8f6ff, {340, 340});
            return Make(Shape::Dot, 0x5a3a1a, {40, 40});
        }
        if (Has(n, "trex")) return Make(Shape::TrexHead, 0x4f9a2e, {150, 110}, {}, 0x1f4a12);
        if (HasAny(n, "boom_blast", "explosion")) return Make(Shape::Blast, 0xffa020, {300, 300}, {}, 0xfff04a);
    }
    if (Has(n, "planet")) {
        if (Has(n, "bubble")) return Make(Shape::Bubble, 0x8fd8ff, {220, 220});
        if (Has(n, "start")) p = Make(Shape::Planet, 0x49c25a, {220, 220}, "\xe2\x9a\x91", 0x2a7a33);     // flag
        else if (Has(n, "home")) p = Make(Shape::Planet, 0xffc533, {240, 240}, "\xe2\x8c\x82", 0xb5811a); // house
        else if (Has(n, "checkpoint")) p = Make(Shape::Planet, 0x3d8bff, {220, 220}, "\xe2\x9c\x93", 0x1f4f9e);
        else if (Has(n, "ice")) p = Make(Shape::Planet, 0xbdf2ff, {220, 220}, "\xe2\x9d\x84", 0x6fc6e0); // snowflake
        else if (Has(n, "geyser")) p = Make(Shape::Planet, 0x9a6a3a, {220, 220}, {}, 0x3aa8ff);
        else if (HasAny(n, "boom", "bomb")) p = Make(Shape::Planet, 0x3a2228, {220, 220}, "!", 0xff3a2a);
        else if (Has(n, "trex")) p = Make(Shape::Planet, 0x5fa83a, {240, 240}, {}, 0xffffff);
        else {
            int k = TrailingNumber(n);
            float hue = k >= 0 ? k * 33.f + 10.f : static_cast<float>(h % 360);
            p = Make(Shape::Planet, 0, {220, 220});
            p.fill = Hsv(hue, 0.55f, 0.85f);
            p.accent = Hsv(hue, 0.6f, 0.55f);
        }
        p.variant = static_cast<int>(h & 0xffff);
        if (!p.glyph.empty())
            p.glyphColor = Has(n, "boom") || Has(n, "bomb") ? Color::FromHex(0xffe14a) : Color{1, 1, 1, 0.95f};
        if (Has(n, "start")) p.glyphFallback = "S";
        if (Has(n, "home")) p.glyphFallback = "H";
        if (Has(n, "ice")) p.glyphFallback = "*";
        if (Has(n, "checkpoint")) p.glyphFallback = "C";
        return p;
    }
    if (HasAny(n, "border", "wall", "drag")) {
        if (HasAny(n, "drag", "out")) return Make(Shape::Border, 0xffb020, {100, 100}, {}, 0x222222);
        if (Has(n, "grass")) return Make(Shape::Border, 0x4caf50, {100, 100}, {}, 0x2e7d32);
        if (Has(n, "ice")) return Make(Shape::Border, 0xa8e6ff, {100, 100}, {}, 0xffffff);
        if (Has(n, "sand")) return Make(Shape::Border, 0xe0c080, {100, 100}, {}, 0xb89550);
        if (Has(n, "volcano")) return Make(Shape::Border, 0x5a2a20, {100, 100}, {}, 0xff6a1a);
        if (Has(n, "stone")) return Make(Shape::Border, 0x8a8f98, {100, 100}, {}, 0x5a5f68);
        return Make(Shape::Border, 0x7a7f88, {100, 100}, {}, 0x4a4f58);
    }
    if (Has(n, "coin")) return Make(Shape::Coin, 0xffc933, {80, 80}, "$", 0xc98a12);
    if (Has(n, "star")) {
        p = Make(Shape::Star, 0xffd23a, {100, 100}, {}, 0xc58a10);
        if (HasAny(n, "empty", "off", "grey", "gray", "disabled", "inactive", "_0", "no_")) {
            p.fill = Color::FromHex(0x6a6f7a);
            p.accent = Color::FromHex(0x3a3f4a);
            p.outlineOnly = true;
        }
        return p;
    }
    if (HasAny(n, "lightning", "thunder", "zap")) return Make(Shape::Bolt, 0xfff04a, {80, 200}, {}, 0xb08a00);
    if (Has(n, "energy")) return Make(Shape::Energy, 0x2f7dff, {90, 90}, {}, 0xffe14a);
    if (Has(n, "crystal")) return Make(Shape::Crystal, 0x7af0ff, {100, 140}, {}, 0x7a4cff);
    if (HasAny(n, "tulip", "flower")) return Make(Shape::Tulip, 0xff4f8b, {100, 160}, {}, 0x2f9e3a);
    if (HasAny(n, "asteroid", "meteor", "rock")) {
        if (Has(n, "ice")) return Make(Shape::Asteroid, 0xb4e4f6, {120, 120}, {}, 0x6aa6c8);
        return Make(Shape::Asteroid, 0x8b7d70, {120, 120}, {}, 0x5a4e44);
    }
    if (HasAny(n, "heart", "life", "lives")) return Make(Shape::Heart, 0xf0304a, {90, 90}, {}, 0x9e1024);
    if (Has(n, "chest")) {
        // The chest's parts: lids, the chains of a chest not yet reached, the opening sparkle.
        if (Has(n, "lid_open")) return Make(Shape::RoundedRect, 0xffc533, {150, 44}, {}, 0x9a5a2a);
        if (Has(n, "lid")) return Make(Shape::RoundedRect, 0x6a3a1a, {150, 40}, {}, 0xffc533);
        if (Has(n, "chain")) {
            p = Make(Shape::Net, 0x9aa0a8, {150, 120}, {}, 0x5a5f68);
            return p;
        }
        if (Has(n, "sparkle")) return Make(Shape::Glow, 0xfff29a, {200, 160});
    }
    if (HasAny(n, "chest", "treasure")) return Make(Shape::Chest, 0x9a5a2a, {160, 130}, {}, 0xffc533);
    if (Has(n, "key")) return Make(Shape::Key, 0xffc533, {70, 100}, {}, 0xb5811a);
    if (Has(n, "lock")) return Make(Shape::Lock, 0x9aa0a8, {90, 110}, {}, 0x5a5f68);
    if (Has(n, "net")) return Make(Shape::Net, 0xe8f0ff, {200, 200}, {}, 0x8090b0);

    if (HasAny(n, "background", "_bg", "bg_") || n == "bg")
        return Make(Shape::Rect, 0x1a2344, {1080, 1920}, {}, 0x0e1428);

    // Icons: a round badge with a symbol (a pill when the rect is wide).
    if (Has(n, "sound")) {
        p = Make(Shape::Speaker, 0x2f7dff, {120, 120});
        p.crossed = HasAny(n, "off", "mute");
        return p;
    }
    auto icon = [&](unsigned fill, const char* glyph, const char* fallback) {
        PictureSpec q = Make(Shape::Icon, fill, {120, 120}, glyph);
        q.glyphFallback = fallback;
        q.crossed = HasAny(n, "off", "mute");
        return q;
    };
    if (Has(n, "music")) return icon(0x9b5cf0, "\xe2\x99\xab", "M");
    if (Has(n, "pause")) return icon(0x2f7dff, "II", "II");
    if (HasAny(n, "close", "cross", "exit", "cancel")) return icon(0xf0443a, "\xe2\x9c\x95", "X");
    if (HasAny(n, "back", "return", "prev")) return icon(0x2f7dff, "\xe2\x97\x80", "<");
    if (HasAny(n, "ads", "_ad", "ad_", "video", "rewarded"))
        return Make(Shape::Ads, 0x8a3cff, {200, 120}, "\xe2\x96\xb6 AD");
    if (HasAny(n, "play", "next")) return icon(0x3fbf3f, "\xe2\x96\xb6", ">");
    if (HasAny(n, "settings", "options", "gear")) return icon(0x6a7080, "\xe2\x9a\x99", "*");
    if (Has(n, "info")) return icon(0x2f7dff, "i", "i");
    if (Has(n, "plus")) return icon(0x3fbf3f, "+", "+");
    if (HasAny(n, "shop", "bank", "store")) return icon(0x3fbf3f, "$", "$");
    if (HasAny(n, "diary", "book")) return icon(0xa0522d, "\xe2\x89\xa1", "=");
    if (Has(n, "speech_icon")) {
        // What the map character thinks about: a heart, a star, a coin, a tune, a question,
        // a cry and a nap.
        static const unsigned fills[] = {0xf0304a, 0xffd23a, 0xffc933, 0x9b5cf0, 0x2f7dff, 0xff9330, 0x6a7080};
        static const char* glyphs[] = {"\xe2\x99\xa5", "\xe2\x98\x85", "$", "\xe2\x99\xab", "?", "!", "z"};
        static const char* fallbacks[] = {"<3", "*", "$", "M", "?", "!", "z"};
        const int k = std::max(1, TrailingNumber(n));
        const int i = (k - 1) % 7;
        p = Make(Shape::Icon, fills[i], {100, 100}, glyphs[i]);
        p.glyphFallback = fallbacks[i];
        return p;
    }
    if (Has(n, "speech")) return Make(Shape::Speech, 0xffffff, {300, 200}, {}, 0x303040);
    // Round countdowns: a dark base and the coloured disc drawn over it, filled round.
    if (Has(n, "radial")) return Make(Shape::Dot, Has(n, "base") ? 0x1a2040 : 0x3d8bff, {240, 240});
    if (Has(n, "dot")) return Make(Shape::Dot, 0xf0304a, {40, 40}, "!");
    if (HasAny(n, "hand", "finger")) return Make(Shape::Hand, 0xffe0c2, {110, 110}, {}, 0x303040);
    if (HasAny(n, "arrow", "pointer")) return Make(Shape::Arrow, 0xffffff, {100, 100}, {}, 0x303040);
    if (HasAny(n, "glow", "shine")) return Make(Shape::Glow, 0xfff29a, {40, 40});
    if (Has(n, "timer") && !HasAny(n, "panel", "plate")) {
        if (Has(n, "ice")) return Make(Shape::Timer, 0xbdf2ff, {120, 120}, {}, 0x3d8bff);
        if (HasAny(n, "bomb", "boom")) return Make(Shape::Timer, 0xffe14a, {120, 120}, {}, 0xf0443a);
        return Make(Shape::Timer, 0xf4f4f8, {120, 120}, {}, 0x2f7dff);
    }
    // A sticker carries its own words on it; a bare sale or discount mark shows "%".
    if (Has(n, "sticker")) return Make(Shape::Ads, 0xf0443a, {90, 50});
    if (HasAny(n, "sale", "discount")) return Make(Shape::Ads, 0xf0443a, {90, 50}, "%");
    if (Has(n, "quest")) return icon(0xff9330, "\xe2\x9c\x93", "V");
    if (Has(n, "check")) return icon(0x3fbf3f, "\xe2\x9c\x93", "V");
    // An opened gift is greyed and ticked, so a collected one never passes for a waiting one.
    if (Has(n, "gift") && HasAny(n, "empty", "opened", "spent")) return icon(0x5a6070, "\xe2\x9c\x93", "v");
    if (HasAny(n, "reward", "gift", "daily")) return icon(0xe0457b, "\xe2\x9c\xbf", "+");

    if (HasAny(n, "button", "btn")) {
        p = Make(Shape::Button, 0x3fbf3f, {420, 150}, {}, 0x1f6f24);
        Color c;
        if (NamedColour(n, c)) {
            p.fill = c;
            p.accent = Darker(c, 0.55f);
        }
        return p;
    }
    if (HasAny(n, "panel", "dialog", "window", "popup", "frame", "plate", "board", "toast", "alert"))
        return Make(Shape::Panel, 0x253060, {900, 1000}, {}, 0x8fa8ff);
    if (HasAny(n, "bar", "progress", "slider", "fill"))
        return Make(Shape::RoundedRect, 0x4cd45a, {400, 40}, {}, 0x1f6f24);
    if (HasAny(n, "mask", "white", "pixel", "square", "solid", "rect", "shadow", "fade"))
        return Make(Shape::Rect, 0xffffff, {100, 100});

    // Unknown names still differ from each other: a colour from the name and its first letters.
    p = Make(Shape::RoundedRect, 0, {100, 100});
    p.fill = Hsv(static_cast<float>(h % 360), 0.5f, 0.8f);
    p.accent = Darker(p.fill, 0.5f);
    p.fallback = true;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) && p.glyph.size() < 2)
            p.glyph += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return p;
}

// Five-point star around c.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float ang = (90.f + 36.f * i) * MathUtil::kDeg2Rad;
        float r = i % 2 == 0 ? outer : inner;
        pts.push_back(c + Vec2{std::cos(ang), std::sin(ang)} * r);
    }
    return pts;
}

void Eyes(PicturePainter& p, Vec2 c, float size, bool angry) {
    for (int s : {-1, 1}) {
        Vec2 e{c.x + s * size * 0.9f, c.y};
        p.Circle(e, size * 0.7f, {1, 1, 1, 1});
        p.Circle(e + Vec2{size * 0.12f, -size * 0.05f}, size * 0.35f, {0.05f, 0.05f, 0.1f, 1});
        if (angry)
            p.Line(e + Vec2{-s * size * 0.8f, size * 0.9f}, e + Vec2{s * size * 0.6f, size * 0.5f}, size * 0.25f,
                   {0.05f, 0.05f, 0.1f, 1});
    }
}

// What every painter is handed: the painter, the recipe and the picture's box; a painter
// may move and resize the glyph drawn over it.
struct Frame {
    PicturePainter& p;
    const PictureSpec& s;
    float W, H, U;
    Vec2 c;
    Color f, a;
    float glyphPx;
    Vec2 glyphAt;
};
using PaintFn = void (*)(Frame&);

void PaintBlank(Frame&) {}

void PaintRect(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, 0, W, H, 0, f);
}

void PaintRoundedRect(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, 0, W, H, U * 0.2f, a);
    p.RoundedRect(U * 0.06f, U * 0.06f, W - U * 0.06f, H - U * 0.06f, U * 0.16f, f);
    glyphPx = U * 0.45f;
}

void PaintPanel(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, 0, W, H, U * 0.08f, a);
    p.RoundedRect(U * 0.02f, U * 0.02f, W - U * 0.02f, H - U * 0.02f, U * 0.07f, f);
    p.RoundedRect(U * 0.04f, H * 0.5f, W - U * 0.04f, H - U * 0.04f, U * 0.06f, Lighter(f, 0.06f));
}

void PaintButton(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, 0, W, H, U * 0.3f, a);
    p.RoundedRect(U * 0.05f, U * 0.1f, W - U * 0.05f, H - U * 0.04f, U * 0.26f, f);
    p.RoundedRect(U * 0.12f, H * 0.55f, W - U * 0.12f, H - U * 0.1f, U * 0.18f, Lighter(f, 0.25f));
}

void PaintLogo(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    Vec2 pc{c.x, c.y};
    float r = U * 0.36f;
    p.Ellipse(pc, {std::min(W * 0.48f, r * 2.6f), r * 0.55f}, a);
    p.Circle(pc, r, f);
    p.Circle(pc + Vec2{-r * 0.3f, r * 0.3f}, r * 0.35f, Lighter(f, 0.35f));
    p.Ellipse(pc + Vec2{0, -r * 0.1f}, {std::min(W * 0.44f, r * 2.4f), r * 0.3f}, Lighter(a, 0.3f));
    p.Circle(pc + Vec2{std::min(W * 0.4f, r * 2.1f), r * 0.2f}, r * 0.18f, {1, 1, 1, 1});
    for (int i = 0; i < 3; ++i)
        p.Polygon(StarPoints({W * (0.12f + 0.38f * i), H * (0.85f - 0.3f * (i % 2))}, U * 0.06f, U * 0.025f),
                  {1, 1, 1, 0.9f});
}

void PaintPlanet(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    float r = U * 0.46f;
    p.Circle(c, r, a);
    p.Circle(c, r * 0.93f, f);
    p.Circle(c + Vec2{-r * 0.3f, r * 0.35f}, r * 0.3f, Lighter(f, 0.25f));
    for (int i = 0; i < 3; ++i) {
        float ang = ((s.variant >> (i * 3)) % 360 + i * 120) * MathUtil::kDeg2Rad;
        float d = r * (0.35f + 0.1f * i);
        p.Circle(c + Vec2{std::cos(ang), std::sin(ang)} * d, r * (0.12f + 0.04f * i), Darker(f, 0.8f));
    }
    if (s.accent == Color::FromHex(0x3aa8ff)) { // geyser: a jet from the top
        p.Polygon({{c.x - r * 0.15f, c.y + r * 0.8f},
                   {c.x + r * 0.15f, c.y + r * 0.8f},
                   {c.x + r * 0.35f, H},
                   {c.x - r * 0.35f, H}},
                  a);
        p.Circle({c.x, c.y + r * 0.8f}, r * 0.2f, a);
    }
    if (s.accent == Color::FromHex(0xffffff)) { // trex: a row of teeth
        for (int i = -3; i <= 3; ++i) {
            float x = c.x + i * r * 0.22f;
            p.Polygon({{x - r * 0.1f, c.y - r * 0.1f}, {x + r * 0.1f, c.y - r * 0.1f}, {x, c.y - r * 0.38f}},
                      {1, 1, 1, 1});
        }
        Eyes(p, c + Vec2{0, r * 0.3f}, r * 0.16f, true);
    }
    if (s.accent == Color::FromHex(0xff3a2a)) { // bomb: a fuse with a spark
        p.Line(c + Vec2{r * 0.5f, r * 0.7f}, c + Vec2{r * 0.75f, r * 0.98f}, r * 0.1f, {0.8f, 0.7f, 0.5f, 1});
        p.Polygon(StarPoints(c + Vec2{r * 0.8f, r * 1.0f}, std::min(r * 0.2f, H - (c.y + r)), r * 0.08f),
                  {1, 0.6f, 0.1f, 1});
    }
    glyphPx = r * 0.9f;
}

void PaintBubble(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    float r = U * 0.46f;
    p.Circle(c, r, {f.r, f.g, f.b, 0.35f});
    p.Ring(c, r * 0.95f, r * 0.08f, {f.r, f.g, f.b, 0.9f});
    p.Ellipse(c + Vec2{-r * 0.35f, r * 0.4f}, {r * 0.22f, r * 0.12f}, {1, 1, 1, 0.85f});
}

void PaintBorder(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, 0, W, H, 0, f);
    if (s.fill == Color::FromHex(0xffb020)) { // drag-out: hazard stripes
        float step = U * 0.5f;
        for (float x = -H; x < W + H; x += step)
            p.Polygon({{x, 0}, {x + step * 0.5f, 0}, {x + step * 0.5f + H, H}, {x + H, H}}, a);
    } else {
        // The wall side (left) is thicker than the field side, so a right column, drawn
        // mirrored, shows its wall side outwards too.
        float t = U * 0.18f;
        p.RoundedRect(0, 0, t, H, 0, a);
        p.RoundedRect(W - t * 0.4f, 0, W, H, 0, a);
        for (float y = U * 0.25f; y < H; y += U * 0.5f) p.Line({t, y}, {W - t, y}, U * 0.06f, Darker(f, 0.85f));
    }
}

void PaintCoin(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    float r = U * 0.46f;
    p.Circle(c, r, a);
    p.Circle(c, r * 0.85f, f);
    p.Ring(c, r * 0.68f, r * 0.06f, Darker(f, 0.8f));
    glyphPx = r * 1.0f;
}

void PaintStar(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    auto outer = StarPoints({c.x, c.y - U * 0.03f}, U * 0.48f, U * 0.21f);
    auto inner = StarPoints({c.x, c.y - U * 0.03f}, U * 0.38f, U * 0.16f);
    p.Polygon(outer, a);
    p.Polygon(inner, s.outlineOnly ? Color{0.2f, 0.22f, 0.28f, 0.6f} : f);
    if (!s.outlineOnly)
        p.Polygon(StarPoints({c.x - U * 0.05f, c.y + U * 0.06f}, U * 0.12f, U * 0.05f), Lighter(f, 0.5f));
}

void PaintKey(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    Vec2 head{c.x, H - U * 0.3f};
    p.Ring(head, U * 0.2f, U * 0.13f, f);
    p.Line(head - Vec2{0, U * 0.2f}, {c.x, H * 0.08f}, U * 0.14f, f);
    p.Line({c.x, H * 0.12f}, {c.x + U * 0.25f, H * 0.12f}, U * 0.1f, f);
    p.Line({c.x, H * 0.28f}, {c.x + U * 0.2f, H * 0.28f}, U * 0.1f, f);
    p.Ring(head, U * 0.2f, U * 0.03f, a);
}

// The alien's kind (variant 0 yellow … 4 white) changes its outline as well as its colour, so
// the aliens stay apart without colour too: yellow has two round feelers, red two horns and a
// frown, turquoise one feeler with a magnet, green a leaf and a third eye, white a wide head
// under a halo.
void PaintAlien(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    const Color dark = Darker(f, 0.7f);
    const int kind = s.variant % 8;
    const int pose = s.variant / 8;
    Vec2 body{c.x, H * 0.42f};
    Vec2 radii{U * 0.38f, H * 0.345f};
    if (kind == 4) radii = {U * 0.46f, H * 0.3f};
    if (kind == 1) {
        p.Polygon({{c.x - U * 0.3f, H * 0.66f}, {c.x - U * 0.36f, H * 0.95f}, {c.x - U * 0.12f, H * 0.74f}}, dark);
        p.Polygon({{c.x + U * 0.3f, H * 0.66f}, {c.x + U * 0.36f, H * 0.95f}, {c.x + U * 0.12f, H * 0.74f}}, dark);
    } else if (kind == 2) {
        p.Line({c.x, H * 0.7f}, {c.x, H * 0.86f}, U * 0.05f, dark);
        p.Ring({c.x, H * 0.9f}, U * 0.09f, U * 0.05f, dark);
        p.Circle({c.x, H * 0.84f}, U * 0.05f, f);
    } else if (kind == 3) {
        p.Line({c.x, H * 0.7f}, {c.x + U * 0.06f, H * 0.84f}, U * 0.04f, dark);
        p.Ellipse({c.x + U * 0.16f, H * 0.88f}, {U * 0.13f, H * 0.05f}, Darker(f, 0.8f));
    } else if (kind == 4) {
        p.Ring({c.x, H * 0.86f}, U * 0.22f, U * 0.04f, Color::FromHex(0xffe14a));
    } else {
        p.Line({c.x - U * 0.15f, H * 0.7f}, {c.x - U * 0.25f, H * 0.92f}, U * 0.05f, dark);
        p.Line({c.x + U * 0.15f, H * 0.7f}, {c.x + U * 0.25f, H * 0.92f}, U * 0.05f, dark);
        p.Circle({c.x - U * 0.25f, H * 0.93f}, U * 0.06f, dark);
        p.Circle({c.x + U * 0.25f, H * 0.93f}, U * 0.06f, dark);
    }
    p.Ellipse(body, {radii.x + U * 0.04f, radii.y + H * 0.035f}, Darker(f, 0.6f));
    p.Ellipse(body, radii, f);
    if (!s.eyes) return;
    // Gliding along a border the alien looks sideways; every other pose looks ahead.
    const float look = pose == 3 ? U * 0.06f : 0.f;
    Eyes(p, {c.x + look, H * 0.5f}, U * 0.11f, kind == 1);
    if (kind == 3) p.Circle({c.x + look, H * 0.62f}, U * 0.05f, Color{0.1f, 0.1f, 0.15f, 1});
    // The mouth tells the pose: open on a launch, a smile on a notice, a frown when sad or
    // lost, a line otherwise.
    const Color mouth = Darker(f, 0.45f);
    const float w = U * 0.04f;
    if (pose == 0) {
        p.Circle({c.x, H * 0.28f}, U * 0.06f, mouth);
    } else if (pose == 2) {
        p.Line({c.x - U * 0.12f, H * 0.31f}, {c.x, H * 0.26f}, w, mouth);
        p.Line({c.x, H * 0.26f}, {c.x + U * 0.12f, H * 0.31f}, w, mouth);
    } else if (pose == 5 || pose == 6) {
        p.Line({c.x - U * 0.12f, H * 0.25f}, {c.x, H * 0.3f}, w, mouth);
        p.Line({c.x, H * 0.3f}, {c.x + U * 0.12f, H * 0.25f}, w, mouth);
    } else {
        p.Line({c.x - U * 0.1f, H * 0.28f}, {c.x + U * 0.1f, H * 0.28f}, w, mouth);
    }
}

void PaintMonster(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(U * 0.04f, U * 0.04f, W - U * 0.04f, H - U * 0.04f, U * 0.18f, a);
    p.RoundedRect(U * 0.09f, U * 0.09f, W - U * 0.09f, H - U * 0.09f, U * 0.14f, f);
    Eyes(p, {c.x, H * 0.6f}, U * 0.12f, true);
    p.Polygon({{c.x - U * 0.25f, H * 0.3f},
               {c.x + U * 0.25f, H * 0.3f},
               {c.x + U * 0.15f, H * 0.2f},
               {c.x - U * 0.15f, H * 0.2f}},
              {0.05f, 0.1f, 0.05f, 1});
}

void PaintBolt(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    std::vector<Vec2> bolt = {{W * 0.62f, H}, {W * 0.1f, H * 0.45f}, {W * 0.48f, H * 0.45f},
                              {W * 0.3f, 0},  {W * 0.9f, H * 0.58f}, {W * 0.52f, H * 0.58f}};
    p.Polygon(bolt, a);
    std::vector<Vec2> in;
    Vec2 m;
    for (Vec2 q : bolt) m += q;
    m = m / 6.f;
    for (Vec2 q : bolt) in.push_back(m + (q - m) * 0.8f);
    p.Polygon(in, f);
}

void PaintCrystal(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    std::vector<Vec2> gem = {{c.x, H}, {W * 0.95f, H * 0.65f}, {W * 0.8f, H * 0.1f},
                             {c.x, 0}, {W * 0.2f, H * 0.1f},   {W * 0.05f, H * 0.65f}};
    p.Polygon(gem, a);
    p.Polygon({{c.x, H * 0.95f}, {W * 0.88f, H * 0.64f}, {c.x, H * 0.05f}, {W * 0.12f, H * 0.64f}}, f);
    p.Polygon({{c.x, H * 0.95f}, {W * 0.88f, H * 0.64f}, {c.x, H * 0.5f}}, Lighter(f, 0.5f));
}

void PaintNet(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    int lines = 6;
    for (int i = 0; i <= lines; ++i) {
        float t = U * 0.05f + (W - U * 0.1f) * i / lines;
        float u = U * 0.05f + (H - U * 0.1f) * i / lines;
        p.Line({t, U * 0.05f}, {t, H - U * 0.05f}, U * 0.03f, f);
        p.Line({U * 0.05f, u}, {W - U * 0.05f, u}, U * 0.03f, f);
    }
    p.RoundedRectOutline(0, 0, W, H, U * 0.05f, U * 0.05f, a);
}

void PaintTulip(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.Line({c.x, 0}, {c.x, H * 0.55f}, U * 0.1f, a);
    p.Ellipse({c.x + U * 0.18f, H * 0.22f}, {U * 0.18f, U * 0.07f}, a);
    p.Polygon({{W * 0.15f, H * 0.95f},
               {W * 0.32f, H * 0.8f},
               {c.x, H * 0.97f},
               {W * 0.68f, H * 0.8f},
               {W * 0.85f, H * 0.95f},
               {W * 0.8f, H * 0.62f},
               {c.x, H * 0.5f},
               {W * 0.2f, H * 0.62f}},
              f);
}

void PaintAsteroid(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    std::vector<Vec2> rock;
    for (int i = 0; i < 9; ++i) {
        float ang = i * 40.f * MathUtil::kDeg2Rad;
        float r = U * (0.36f + 0.1f * (((s.variant >> i) & 3) / 3.f));
        rock.push_back(c + Vec2{std::cos(ang), std::sin(ang)} * r);
    }
    p.Polygon(rock, a);
    std::vector<Vec2> in;
    for (Vec2 q : rock) in.push_back(c + (q - c) * 0.88f);
    p.Polygon(in, f);
    p.Circle(c + Vec2{U * 0.1f, U * 0.08f}, U * 0.08f, Darker(f, 0.75f));
    p.Circle(c + Vec2{-U * 0.12f, -U * 0.1f}, U * 0.06f, Darker(f, 0.75f));
}

void PaintEnergy(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    float r = U * 0.46f;
    p.Circle(c, r, Darker(f, 0.6f));
    p.Circle(c, r * 0.88f, f);
    p.Polygon({{c.x + r * 0.15f, c.y + r * 0.7f},
               {c.x - r * 0.4f, c.y - r * 0.05f},
               {c.x - r * 0.02f, c.y - r * 0.05f},
               {c.x - r * 0.15f, c.y - r * 0.7f},
               {c.x + r * 0.4f, c.y + r * 0.1f},
               {c.x + r * 0.02f, c.y + r * 0.1f}},
              a);
}

void PaintHeart(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    std::vector<Vec2> heart;
    for (int i = 0; i < 48; ++i) {
        float t = 2.f * MathUtil::kPi * i / 48.f;
        float x = 16 * std::pow(std::sin(t), 3.f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        heart.push_back({c.x + x * U / 36.f, c.y + (y + 2) * U / 36.f});
    }
    p.Polygon(heart, a);
    std::vector<Vec2> in;
    for (Vec2 q : heart) in.push_back(c + (q - c) * 0.85f);
    p.Polygon(in, f);
    p.Ellipse(c + Vec2{-U * 0.18f, U * 0.15f}, {U * 0.08f, U * 0.05f}, Lighter(f, 0.6f));
}

void PaintChest(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(W * 0.04f, 0, W * 0.96f, H * 0.62f, U * 0.04f, f);
    p.RoundedRect(W * 0.04f, H * 0.6f, W * 0.96f, H * 0.95f, U * 0.15f, Lighter(f, 0.15f));
    p.RoundedRect(W * 0.04f, H * 0.55f, W * 0.96f, H * 0.65f, 0, a);
    p.RoundedRect(W * 0.42f, H * 0.35f, W * 0.58f, H * 0.62f, U * 0.03f, a);
    p.Circle({c.x, H * 0.46f}, U * 0.04f, {0.2f, 0.1f, 0.05f, 1});
}

void PaintLock(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.Ring({c.x, H * 0.62f}, U * 0.27f, U * 0.1f, a);
    p.RoundedRect(W * 0.08f, 0, W * 0.92f, H * 0.6f, U * 0.1f, f);
    p.Circle({c.x, H * 0.33f}, U * 0.08f, {0.15f, 0.15f, 0.2f, 1});
    p.Line({c.x, H * 0.3f}, {c.x, H * 0.15f}, U * 0.07f, {0.15f, 0.15f, 0.2f, 1});
}

void PaintIcon(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    float r = U * 0.46f;
    if (W > H * 1.4f) { // a wide rect: a pill button carrying the symbol
        p.RoundedRect(0, 0, W, H, H * 0.5f, Darker(f, 0.55f));
        p.RoundedRect(U * 0.06f, U * 0.08f, W - U * 0.06f, H - U * 0.04f, H * 0.44f, f);
        p.RoundedRect(U * 0.2f, H * 0.55f, W - U * 0.2f, H - U * 0.12f, H * 0.2f, Lighter(f, 0.25f));
        glyphAt = {H * 0.6f, c.y}; // at the start, clear of a centred label
    } else {
        p.Circle(c, r, Darker(f, 0.55f));
        p.Circle(c, r * 0.88f, f);
        p.Ellipse(c + Vec2{0, r * 0.4f}, {r * 0.6f, r * 0.3f}, {1, 1, 1, 0.18f});
    }
    if (s.shape == Shape::Speaker) {
        // Waves first, their left halves covered, then the speaker over them.
        Color w{1, 1, 1, 1};
        Vec2 o = c + Vec2{-r * 0.15f, 0};
        p.Ring(o, r * 0.32f, r * 0.08f, w);
        p.Ring(o, r * 0.55f, r * 0.08f, w);
        // The cover is a half disc about the waves' centre: a square one stuck out of the badge
        // at its corners.
        std::vector<Vec2> cover{{o.x + r * 0.08f, o.y}};
        for (int i = 0; i <= 8; ++i) {
            const float t = 3.14159265f * (0.5f + static_cast<float>(i) / 8.f);
            cover.push_back(o + Vec2{std::cos(t), std::sin(t)} * (r * 0.66f));
        }
        p.Polygon(cover, f);
        p.RoundedRect(o.x - r * 0.55f, o.y - r * 0.16f, o.x - r * 0.32f, o.y + r * 0.16f, r * 0.03f, w);
        p.Polygon({{o.x - r * 0.36f, o.y - r * 0.16f},
                   {o.x + r * 0.02f, o.y - r * 0.42f},
                   {o.x + r * 0.02f, o.y + r * 0.42f},
                   {o.x - r * 0.36f, o.y + r * 0.16f}},
                  w);
    }
    glyphPx = W > H * 1.4f ? H * 0.45f : r * 0.95f;
}

void PaintAds(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, 0, W, H, U * 0.25f, Darker(f, 0.55f));
    p.RoundedRect(U * 0.06f, U * 0.06f, W - U * 0.06f, H - U * 0.06f, U * 0.2f, f);
    glyphPx = U * 0.42f;
}

void PaintSpeech(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, H * 0.2f, W, H, U * 0.25f, a);
    p.Polygon({{W * 0.2f, H * 0.25f}, {W * 0.38f, H * 0.25f}, {W * 0.15f, 0}}, a);
    p.RoundedRect(U * 0.04f, H * 0.2f + U * 0.04f, W - U * 0.04f, H - U * 0.04f, U * 0.21f, f);
    p.Polygon({{W * 0.22f, H * 0.3f}, {W * 0.34f, H * 0.3f}, {W * 0.18f, U * 0.08f}}, f);
}

void PaintDot(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.Circle(c, U * 0.46f, {1, 1, 1, 1});
    p.Circle(c, U * 0.38f, f);
    glyphPx = U * 0.6f;
}

void PaintArrow(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.Polygon({{c.x, H * 0.02f},
               {W * 0.95f, H * 0.5f},
               {W * 0.66f, H * 0.5f},
               {W * 0.66f, H * 0.98f},
               {W * 0.34f, H * 0.98f},
               {W * 0.34f, H * 0.5f},
               {W * 0.05f, H * 0.5f}},
              a);
    p.Polygon({{c.x, H * 0.1f},
               {W * 0.85f, H * 0.55f},
               {W * 0.6f, H * 0.55f},
               {W * 0.6f, H * 0.93f},
               {W * 0.4f, H * 0.93f},
               {W * 0.4f, H * 0.55f},
               {W * 0.15f, H * 0.55f}},
              f);
}

void PaintUfo(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // A saucer seen from the side: a glass dome over a wide hull with lights.
    const float hw = W * 0.47f, hh = H * 0.2f;
    const Vec2 hull{c.x, H * 0.4f};
    p.Ellipse(hull + Vec2{0, hh * 1.1f}, {hw * 0.42f, H * 0.3f}, {a.r, a.g, a.b, 0.55f});
    p.Ellipse(hull + Vec2{-hw * 0.12f, hh * 1.6f}, {hw * 0.1f, H * 0.08f}, {1, 1, 1, 0.6f});
    p.Ellipse(hull, {hw, hh}, Darker(f, 0.6f));
    p.Ellipse(hull + Vec2{0, hh * 0.1f}, {hw * 0.94f, hh * 0.8f}, f);
    for (int i = -2; i <= 2; ++i)
        p.Circle(hull + Vec2{i * hw * 0.36f, -hh * 0.05f}, std::min(hh * 0.22f, U * 0.05f), Color::FromHex(0xffe14a));
    p.Polygon({{hull.x - hw * 0.3f, hull.y - hh * 0.8f},
               {hull.x + hw * 0.3f, hull.y - hh * 0.8f},
               {hull.x + hw * 0.5f, 0},
               {hull.x - hw * 0.5f, 0}},
              {a.r, a.g, a.b, 0.25f});
}

void PaintAimDot(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.Circle(c, U * 0.46f, {f.r, f.g, f.b, 0.35f});
    p.Circle(c, U * 0.3f, f);
}

void PaintHand(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // A fist with the index finger out, drawn upright and turned a quarter left, so the
    // fingertip sits in the top-left corner: placed below and right of a button, it points at it.
    const float turn = 45.f * MathUtil::kDeg2Rad, cs = std::cos(turn), sn = std::sin(turn);
    const Vec2 centre = c; // lambdas may not capture structured bindings
    const float unit = U;
    auto at = [&](float x, float y) { return centre + Vec2{(x * cs - y * sn) * unit, (x * sn + y * cs) * unit}; };
    auto palm = [&](float grow) {
        return std::vector<Vec2>{at(-0.2f - grow, -0.42f - grow), at(0.24f + grow, -0.42f - grow),
                                 at(0.24f + grow, 0.1f + grow), at(-0.2f - grow, 0.1f + grow)};
    };
    const float o = 0.045f;
    p.Line(at(0, 0.05f), at(0, 0.58f), U * (0.19f + 2 * o), a);
    p.Polygon(palm(o), a);
    p.Line(at(-0.22f, -0.2f), at(-0.3f, 0.02f), U * (0.13f + 2 * o), a);
    p.Polygon({at(-0.22f - o, -0.62f), at(0.26f + o, -0.62f), at(0.26f + o, -0.38f), at(-0.22f - o, -0.38f)}, a);
    p.Line(at(0, 0.05f), at(0, 0.58f), U * 0.19f, f);
    p.Polygon(palm(0), f);
    for (int i = 0; i < 3; ++i) p.Circle(at(0.13f, 0.02f - i * 0.15f), U * 0.085f, Darker(f, 0.9f));
    p.Line(at(-0.22f, -0.2f), at(-0.3f, 0.02f), U * 0.13f, f);
    p.Polygon({at(-0.22f, -0.6f), at(0.26f, -0.6f), at(0.26f, -0.42f), at(-0.22f, -0.42f)}, Color::FromHex(0x3d8bff));
}

void PaintLoadingBar(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, 0, W, H, H * 0.5f, f);
    p.RoundedRect(H * 0.2f, H * 0.55f, W - H * 0.2f, H * 0.8f, H * 0.12f, {1, 1, 1, 0.35f});
}

void PaintGlow(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    for (int i = 5; i >= 1; --i) p.Circle(c, U * 0.1f * i, {f.r, f.g, f.b, f.a * 0.22f});
}

void PaintTimer(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // A stopwatch: a face in the planet's colour, a rim and a button in its warning colour.
    const float r = U * 0.4f;
    const Vec2 face{c.x, c.y - U * 0.04f};
    p.RoundedRect(c.x - U * 0.07f, face.y + r * 0.9f, c.x + U * 0.07f, face.y + r * 1.22f, U * 0.03f, a);
    p.Circle(face, r, a);
    p.Circle(face, r * 0.82f, f);
    p.Line(face, face + Vec2{0, r * 0.62f}, U * 0.06f, a);
    p.Line(face, face + Vec2{r * 0.42f, -r * 0.2f}, U * 0.05f, Darker(a, 0.7f));
    p.Circle(face, U * 0.05f, Darker(a, 0.7f));
}

// A geyser's jet of steam: a column widening upwards with puffs at its top.
void PaintJet(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.Polygon({{c.x - W * 0.16f, 0}, {c.x + W * 0.16f, 0}, {c.x + W * 0.34f, H * 0.82f}, {c.x - W * 0.34f, H * 0.82f}},
              {f.r, f.g, f.b, 0.75f});
    p.Line({c.x, H * 0.02f}, {c.x, H * 0.78f}, W * 0.12f, {a.r, a.g, a.b, 0.9f});
    for (int i = -1; i <= 1; ++i) p.Circle({c.x + i * W * 0.22f, H * 0.84f}, W * 0.2f, Lighter(f, 0.45f));
}

// A chunk of ice: a jagged shard with a pale facet.
void PaintIceShard(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    std::vector<Vec2> shard = {{W * 0.5f, H * 0.98f},
                               {W * 0.9f, H * 0.55f},
                               {W * 0.78f, H * 0.05f},
                               {W * 0.22f, H * 0.02f},
                               {W * 0.08f, H * 0.5f}};
    p.Polygon(shard, a);
    p.Polygon({{W * 0.5f, H * 0.9f},
               {W * 0.82f, H * 0.54f},
               {W * 0.72f, H * 0.1f},
               {W * 0.26f, H * 0.08f},
               {W * 0.15f, H * 0.5f}},
              f);
    p.Polygon({{W * 0.5f, H * 0.9f}, {W * 0.82f, H * 0.54f}, {W * 0.5f, H * 0.45f}}, {1, 1, 1, 0.7f});
}

// An explosion: a spiky burst in the warning colour round a hot core.
void PaintBlast(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    const struct {
        float inner, outer;
        Color col;
    } layers[] = {{U * 0.26f, U * 0.48f, f}, {U * 0.18f, U * 0.34f, a}};
    for (const auto& layer : layers) {
        std::vector<Vec2> pts;
        for (int i = 0; i < 24; ++i) {
            const float ang = i * 15.f * MathUtil::kDeg2Rad;
            const float wobble = 1.f + 0.08f * static_cast<float>((s.variant >> (i % 8)) & 1);
            const float r = (i % 2 ? layer.inner : layer.outer) * wobble;
            pts.push_back({c.x + std::cos(ang) * r, c.y + std::sin(ang) * r});
        }
        p.Polygon(pts, layer.col);
    }
    p.Circle(c, U * 0.14f, {1, 1, 0.9f, 1});
}

// A dinosaur head: an angry eye over open jaws full of teeth.
void PaintTrexHead(Frame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(W * 0.05f, H * 0.45f, W * 0.95f, H * 0.95f, U * 0.2f, f);
    p.RoundedRect(W * 0.12f, H * 0.05f, W * 0.88f, H * 0.32f, U * 0.12f, Darker(f, 0.85f));
    p.RoundedRect(W * 0.12f, H * 0.3f, W * 0.88f, H * 0.5f, U * 0.05f, {0.45f, 0.05f, 0.08f, 1});
    for (int i = 0; i < 6; ++i) {
        const float x0 = W * (0.14f + 0.12f * i), x1 = x0 + W * 0.1f;
        p.Polygon({{x0, H * 0.5f}, {x1, H * 0.5f}, {(x0 + x1) * 0.5f, H * 0.38f}}, {1, 1, 1, 1});
        p.Polygon({{x0 + W * 0.05f, H * 0.3f}, {x1 + W * 0.05f, H * 0.3f}, {(x0 + x1) * 0.5f + W * 0.05f, H * 0.41f}},
                  {1, 1, 1, 1});
    }
    Eyes(p, {c.x, H * 0.74f}, U * 0.1f, true);
    p.Circle({W * 0.2f, H * 0.82f}, U * 0.03f, a);
    p.Circle({W * 0.8f, H * 0.82f}, U * 0.03f, a);
}

// One painter per shape, listed in the order of PictureSpec::Shape so a shape indexes its row.
struct Painter {
    Shape shape;
    PaintFn paint;
};
constexpr Painter kPainters[] = {
    {Shape::Blank, PaintBlank},       {Shape::Rect, PaintRect},       {Shape::RoundedRect, PaintRoundedRect},
    {Shape::Panel, PaintPanel},       {Shape::Button, PaintButton},   {Shape::Logo, PaintLogo},
    {Shape::Planet, PaintPlanet},     {Shape::Bubble, PaintBubble},   {Shape::Border, PaintBorder},
    {Shape::Coin, PaintCoin},         {Shape::Star, PaintStar},       {Shape::Key, PaintKey},
    {Shape::Alien, PaintAlien},       {Shape::Monster, PaintMonster}, {Shape::Bolt, PaintBolt},
    {Shape::Crystal, PaintCrystal},   {Shape::Net, PaintNet},         {Shape::Tulip, PaintTulip},
    {Shape::Asteroid, PaintAsteroid}, {Shape::Energy, PaintEnergy},   {Shape::Heart, PaintHeart},
    {Shape::Chest, PaintChest},       {Shape::Lock, PaintLock},       {Shape::Icon, PaintIcon},
    {Shape::Speaker, PaintIcon},      {Shape::Ads, PaintAds},         {Shape::Speech, PaintSpeech},
    {Shape::Dot, PaintDot},           {Shape::Arrow, PaintArrow},     {Shape::Ufo, PaintUfo},
    {Shape::AimDot, PaintAimDot},     {Shape::Hand, PaintHand},       {Shape::LoadingBar, PaintLoadingBar},
    {Shape::Glow, PaintGlow},         {Shape::Timer, PaintTimer},     {Shape::Jet, PaintJet},
    {Shape::IceShard, PaintIceShard}, {Shape::Blast, PaintBlast},     {Shape::TrexHead, PaintTrexHead},
};

constexpr bool InShapeOrder() {
    for (std::size_t i = 0; i < std::size(kPainters); ++i)
        if (static_cast<std::size_t>(kPainters[i].shape) != i) return false;
    return true;
}
static_assert(InShapeOrder(), "painters listed in shape order");
static_assert(std::size(kPainters) == static_cast<std::size_t>(Shape::TrexHead) + 1, "a painter for every shape");

void Paint(PicturePainter& p, const PictureSpec& s) {
    const float W = static_cast<float>(p.width()), H = static_cast<float>(p.height()), U = p.unit();
    const Vec2 c{W * 0.5f, H * 0.5f};
    Frame k{p, s, W, H, U, c, s.fill, s.accent, U * 0.5f, c};
    const auto index = static_cast<std::size_t>(s.shape);
    if (index < std::size(kPainters)) kPainters[index].paint(k);
    const float glyphPx = k.glyphPx;
    const Vec2 glyphAt = k.glyphAt;
    if (s.eyes && s.shape != Shape::Alien && s.shape != Shape::Monster) Eyes(p, c, U * 0.1f, false);
    if (!s.glyph.empty()) {
        p.Glyph(s.glyph, glyphAt + Vec2{U * 0.01f, -U * 0.01f}, glyphPx, {0, 0, 0, 0.35f * s.glyphColor.a}, true,
                s.glyphFallback);
        p.Glyph(s.glyph, glyphAt, glyphPx, s.glyphColor, true, s.glyphFallback);
    }
    // The stroke ends short of a round badge's rim, caps included.
    if (s.crossed) p.Line({W * 0.24f, H * 0.24f}, {W * 0.76f, H * 0.76f}, U * 0.1f, {0.95f, 0.15f, 0.15f, 1});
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
    return Derive(name);
}

Vec2 Sprites::NaturalSize(const std::string& name) { return Recipe(name).naturalSize; }

bool Sprites::IsBlank(const std::string& name) { return Recipe(name).shape == Shape::Blank; }

bool Sprites::FallsBack(const std::string& name) { return Recipe(name).fallback; }

std::vector<std::string> Sprites::TakeFallenBackNames() {
    std::vector<std::string> out;
    out.swap(S().fallenBack);
    return out;
}

SurfacePtr Sprites::Rasterise(const PictureSpec& picture, int w, int h) {
    PicturePainter p(std::clamp(w, 1, 2048), std::clamp(h, 1, 2048));
    Paint(p, picture);
    return p.ToSurface();
}

SDL_Texture* Sprites::Texture(Renderer& r, const std::string& name, int w, int h) {
    if (!r.valid() || w <= 0 || h <= 0) return nullptr;
    auto& cache = S().cache;
    auto make = [&](int tw, int th) -> SDL_Texture* {
        PictureSpec picture = Recipe(name);
        if (picture.shape == Shape::Blank) return nullptr;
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
