#include "engine/ui/SpriteRecipes.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
namespace {

using RecipeShape = PictureSpec::Shape;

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

PictureSpec Make(RecipeShape shape, unsigned fill, Vec2 size, std::string glyph = {}, unsigned accent = 0x1a1a26) {
    PictureSpec p;
    p.shape = shape;
    p.fill = Color::FromHex(fill);
    p.accent = Color::FromHex(accent);
    p.glyph = std::move(glyph);
    p.naturalSize = size;
    return p;
}

// A kind's recipe from the lower-case name and its hash; nullopt declines, and the rows after
// it are tried.
using KindRecipe = std::function<std::optional<PictureSpec>(const std::string& n, unsigned h)>;

KindRecipe Fixed(PictureSpec p) {
    return [p](const std::string&, unsigned) { return p; };
}

// Icons: a round badge with a symbol (a pill when the rect is wide), crossed when "off".
KindRecipe Icon(unsigned fill, const char* glyph, const char* fallback) {
    return [=](const std::string& n, unsigned) {
        PictureSpec q = Make(RecipeShape::Icon, fill, {120, 120}, glyph);
        q.glyphFallback = fallback;
        q.crossed = HasAny(n, "off", "mute");
        return q;
    };
}

// Navigation sheets ("nav_panel_<kind>_0/1/2": left arrow, dot, right arrow) and the diary's
// tab sheets ("<tab>_tabs_0/1": idle, active) name planets and stories in their kinds, so
// they are matched before those. A bare sheet name keeps its kind's picture.
bool SheetEntry(const std::string& n) { return !n.empty() && std::isdigit(static_cast<unsigned char>(n.back())); }

std::optional<PictureSpec> NavigationSheet(const std::string& n, unsigned) {
    if (!SheetEntry(n)) return std::nullopt;
    unsigned fill = 0x3fbf3f;
    if (Has(n, "story")) fill = 0xa0522d;
    else if (Has(n, "obstacle")) fill = 0xe0a020;
    else if (Has(n, "planet")) fill = 0x3d8bff;
    const int k = TrailingNumber(n);
    if (k == 1) return Make(RecipeShape::Dot, fill, {60, 60});
    PictureSpec p = Make(RecipeShape::Icon, fill, {110, 110}, k == 2 ? "\xe2\x96\xb6" : "\xe2\x97\x80");
    p.glyphFallback = k == 2 ? ">" : "<";
    return p;
}

std::optional<PictureSpec> TabSheet(const std::string& n, unsigned) {
    if (!SheetEntry(n)) return std::nullopt;
    const bool active = TrailingNumber(n) == 1;
    unsigned fill = 0xa0522d;
    const char* glyph = "\xe2\x89\xa1"; // lines of a page
    const char* fallback = "=";
    if (Has(n, "obstacle")) fill = 0xe0a020, glyph = "\xe2\x9a\xa1", fallback = "!";
    else if (Has(n, "planet")) fill = 0x3d8bff, glyph = "\xe2\x97\x8f", fallback = "o";
    PictureSpec p = Make(RecipeShape::Button, fill, {280, 110}, glyph, 0x1a1a26);
    if (!active) {
        p.fill = Color::Darker(p.fill, 0.55f);
        p.glyphColor = {1, 1, 1, 0.6f};
    }
    p.glyphFallback = fallback;
    return p;
}

std::optional<PictureSpec> Alien(const std::string& n, unsigned) {
    static const unsigned byIndex[] = {0xffd62e, 0xf0443a, 0x2ee6d6, 0x4cd45a, 0xf4f4f8, 0xff7ac8, 0x9b5cf0};
    static const char* const kindWords[] = {"yellow", "red", "turquoise", "green", "white"};
    PictureSpec p = Make(RecipeShape::Alien, 0xffd62e, {120, 140});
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

std::optional<PictureSpec> Monster(const std::string&, unsigned) {
    PictureSpec p = Make(RecipeShape::Monster, 0x3fbf3f, {140, 140}, {}, 0x145214);
    p.eyes = true;
    return p;
}

std::optional<PictureSpec> BubblePiece(const std::string& n, unsigned) {
    return Make(RecipeShape::Bubble, 0x8fd8ff, Has(n, "trap") ? Vec2{170, 170} : Vec2{60, 60});
}

std::optional<PictureSpec> IceCube(const std::string&, unsigned) {
    PictureSpec p = Make(RecipeShape::RoundedRect, 0xbdf2ff, {130, 130}, {}, 0xffffff);
    p.fill.a = 0.8f;
    return p;
}

std::optional<PictureSpec> GeyserPiece(const std::string& n, unsigned) {
    if (Has(n, "jet")) return Make(RecipeShape::Jet, 0x9fe0ff, {44, 150}, {}, 0xffffff);
    if (Has(n, "steam")) return Make(RecipeShape::Glow, 0xe8f6ff, {340, 340});
    return Make(RecipeShape::Dot, 0x5a3a1a, {40, 40});
}

std::optional<PictureSpec> Planet(const std::string& n, unsigned h) {
    if (Has(n, "bubble")) return Make(RecipeShape::Bubble, 0x8fd8ff, {220, 220});
    PictureSpec p;
    if (Has(n, "start")) p = Make(RecipeShape::Planet, 0x49c25a, {220, 220}, "\xe2\x9a\x91", 0x2a7a33);     // flag
    else if (Has(n, "home")) p = Make(RecipeShape::Planet, 0xffc533, {240, 240}, "\xe2\x8c\x82", 0xb5811a); // house
    else if (Has(n, "checkpoint")) p = Make(RecipeShape::Planet, 0x3d8bff, {220, 220}, "\xe2\x9c\x93", 0x1f4f9e);
    else if (Has(n, "ice")) p = Make(RecipeShape::Planet, 0xbdf2ff, {220, 220}, "\xe2\x9d\x84", 0x6fc6e0); // snowflake
    else if (Has(n, "geyser")) p = Make(RecipeShape::Planet, 0x9a6a3a, {220, 220}, {}, 0x3aa8ff);
    else if (HasAny(n, "boom", "bomb")) p = Make(RecipeShape::Planet, 0x3a2228, {220, 220}, "!", 0xff3a2a);
    else if (Has(n, "trex")) p = Make(RecipeShape::Planet, 0x5fa83a, {240, 240}, {}, 0xffffff);
    else {
        int k = TrailingNumber(n);
        float hue = k >= 0 ? k * 33.f + 10.f : static_cast<float>(h % 360);
        p = Make(RecipeShape::Planet, 0, {220, 220});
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

std::optional<PictureSpec> Border(const std::string& n, unsigned) {
    if (HasAny(n, "drag", "out")) return Make(RecipeShape::Border, 0xffb020, {100, 100}, {}, 0x222222);
    if (Has(n, "grass")) return Make(RecipeShape::Border, 0x4caf50, {100, 100}, {}, 0x2e7d32);
    if (Has(n, "ice")) return Make(RecipeShape::Border, 0xa8e6ff, {100, 100}, {}, 0xffffff);
    if (Has(n, "sand")) return Make(RecipeShape::Border, 0xe0c080, {100, 100}, {}, 0xb89550);
    if (Has(n, "volcano")) return Make(RecipeShape::Border, 0x5a2a20, {100, 100}, {}, 0xff6a1a);
    if (Has(n, "stone")) return Make(RecipeShape::Border, 0x8a8f98, {100, 100}, {}, 0x5a5f68);
    return Make(RecipeShape::Border, 0x7a7f88, {100, 100}, {}, 0x4a4f58);
}

std::optional<PictureSpec> Star(const std::string& n, unsigned) {
    PictureSpec p = Make(RecipeShape::Star, 0xffd23a, {100, 100}, {}, 0xc58a10);
    if (HasAny(n, "empty", "off", "grey", "gray", "disabled", "inactive", "_0", "no_")) {
        p.fill = Color::FromHex(0x6a6f7a);
        p.accent = Color::FromHex(0x3a3f4a);
        p.outlineOnly = true;
    }
    return p;
}

std::optional<PictureSpec> Asteroid(const std::string& n, unsigned) {
    if (Has(n, "ice")) return Make(RecipeShape::Asteroid, 0xb4e4f6, {120, 120}, {}, 0x6aa6c8);
    return Make(RecipeShape::Asteroid, 0x8b7d70, {120, 120}, {}, 0x5a4e44);
}

// The chest's parts: lids, the chains of a chest not yet reached, the opening sparkle; any
// other chest name is the chest itself.
std::optional<PictureSpec> ChestPart(const std::string& n, unsigned) {
    if (Has(n, "lid_open")) return Make(RecipeShape::RoundedRect, 0xffc533, {150, 44}, {}, 0x9a5a2a);
    if (Has(n, "lid")) return Make(RecipeShape::RoundedRect, 0x6a3a1a, {150, 40}, {}, 0xffc533);
    if (Has(n, "chain")) return Make(RecipeShape::Net, 0x9aa0a8, {150, 120}, {}, 0x5a5f68);
    if (Has(n, "sparkle")) return Make(RecipeShape::Glow, 0xfff29a, {200, 160});
    return std::nullopt;
}

std::optional<PictureSpec> Speaker(const std::string& n, unsigned) {
    PictureSpec p = Make(RecipeShape::Speaker, 0x2f7dff, {120, 120});
    p.crossed = HasAny(n, "off", "mute");
    return p;
}

// What the map character thinks about: a heart, a star, a coin, a tune, a question, a cry and
// a nap.
std::optional<PictureSpec> SpeechIcon(const std::string& n, unsigned) {
    static const unsigned fills[] = {0xf0304a, 0xffd23a, 0xffc933, 0x9b5cf0, 0x2f7dff, 0xff9330, 0x6a7080};
    static const char* glyphs[] = {"\xe2\x99\xa5", "\xe2\x98\x85", "$", "\xe2\x99\xab", "?", "!", "z"};
    static const char* fallbacks[] = {"<3", "*", "$", "M", "?", "!", "z"};
    const int k = std::max(1, TrailingNumber(n));
    const int i = (k - 1) % 7;
    PictureSpec p = Make(RecipeShape::Icon, fills[i], {100, 100}, glyphs[i]);
    p.glyphFallback = fallbacks[i];
    return p;
}

// Round countdowns: a dark base and the coloured disc drawn over it, filled round.
std::optional<PictureSpec> RadialCountdown(const std::string& n, unsigned) {
    return Make(RecipeShape::Dot, Has(n, "base") ? 0x1a2040 : 0x3d8bff, {240, 240});
}

std::optional<PictureSpec> Stopwatch(const std::string& n, unsigned) {
    if (Has(n, "ice")) return Make(RecipeShape::Timer, 0xbdf2ff, {120, 120}, {}, 0x3d8bff);
    if (HasAny(n, "bomb", "boom")) return Make(RecipeShape::Timer, 0xffe14a, {120, 120}, {}, 0xf0443a);
    return Make(RecipeShape::Timer, 0xf4f4f8, {120, 120}, {}, 0x2f7dff);
}

std::optional<PictureSpec> ColouredButton(const std::string& n, unsigned) {
    PictureSpec p = Make(RecipeShape::Button, 0x3fbf3f, {420, 150}, {}, 0x1f6f24);
    Color c;
    if (NamedColour(n, c)) {
        p.fill = c;
        p.accent = Color::Darker(c, 0.55f);
    }
    return p;
}

// The world pages of the map ("bg_map_sel_01" to "bg_map_sel_12"): a night sky in a colour
// of its own with one of six motifs, so each world is told apart by its background alone.
std::optional<PictureSpec> WorldSky(const std::string& n, unsigned) {
    static const unsigned tops[] = {0x0b1a4a, 0x1e0b3a, 0x06251c, 0x2a0f1a, 0x0d2a4a, 0x2a0808,
                                    0x201808, 0x041a24, 0x140a3a, 0x2a0a22, 0x101a08, 0x101418};
    static const unsigned bottoms[] = {0x1f6f8b, 0x7a2a7a, 0x2f7a4a, 0xa8502a, 0x7ab8d8, 0x8a2020,
                                       0x8a6a1a, 0x1a8a8a, 0x4a3ab0, 0xb04a8a, 0x5a7a1a, 0x4a5868};
    const int k = TrailingNumber(n);
    if (k < 1) return std::nullopt;
    const int i = (k - 1) % 12;
    PictureSpec p = Make(RecipeShape::Sky, tops[i], {768, 1920}, {}, bottoms[i]);
    p.variant = k - 1;
    return p;
}

// Unknown names still differ from each other: a colour from the name and its first letters.
PictureSpec LetteredTile(const std::string& name, unsigned h) {
    PictureSpec p = Make(RecipeShape::RoundedRect, 0, {100, 100});
    p.fill = Hsv(static_cast<float>(h % 360), 0.5f, 0.8f);
    p.accent = Color::Darker(p.fill, 0.5f);
    p.fallback = true;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) && p.glyph.size() < 2)
            p.glyph += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return p;
}

// One row of the keyword table: it is tried when the name holds one of `words` ("=x": the name
// is exactly x) and none of `unless`.
struct KindRow {
    std::vector<std::string_view> words;
    std::vector<std::string_view> unless;
    KindRecipe recipe;
};

bool Holds(const std::string& n, std::string_view word) {
    if (!word.empty() && word.front() == '=') return n == word.substr(1);
    return n.find(word) != std::string::npos;
}

bool Matches(const KindRow& row, const std::string& n) {
    auto holds = [&](std::string_view w) { return Holds(n, w); };
    return std::any_of(row.words.begin(), row.words.end(), holds) &&
           std::none_of(row.unless.begin(), row.unless.end(), holds);
}

// Order matters: the more specific kinds are tried first, so "alien_white" is an alien and
// "white" alone is a plain square.
const std::vector<KindRow>& KindTable() {
    static const std::vector<KindRow> rows = {
        {{"=", "null_spr", "transparent", "invisible", "empty_spr"},
         {},
         Fixed(Make(RecipeShape::Blank, 0, {100, 100}))},
        {{"nav_panel"}, {}, NavigationSheet},
        {{"_tabs"}, {}, TabSheet},
        {{"alien", "player", "skin", "character", "hero"}, {}, Alien},
        {{"mrgreen", "mr_green", "mover"}, {}, Monster},
        {{"logo", "title"}, {}, Fixed(Make(RecipeShape::Logo, 0xffb627, {800, 420}, {}, 0x6a3cff))},
        {{"ufo", "saucer"}, {}, Fixed(Make(RecipeShape::Ufo, 0x9aa8c8, {260, 160}, {}, 0x7cf0ff))},
        // The aim line's dots: small and pale, so the line reads as a path, not as badges.
        {{"aim_", "trajectory"}, {}, Fixed(Make(RecipeShape::AimDot, 0xffffff, {40, 40}))},
        // The loading bar: white, so the image's colour alone decides and every picture of the
        // set looks the same.
        {{"loading"}, {}, Fixed(Make(RecipeShape::LoadingBar, 0xffffff, {760, 60}))},
        // The moving parts of the special planets, each telling at a glance what it does.
        // A speech bubble is a balloon for words, not the bubble planet's trap.
        {{"bubble"}, {"planet", "speech"}, BubblePiece},
        {{"ice_cube"}, {"planet"}, IceCube},
        {{"ice_piece", "ice_shard"}, {"planet"}, Fixed(Make(RecipeShape::IceShard, 0xd8f6ff, {56, 64}, {}, 0x6fc6e0))},
        {{"geyser"}, {"planet"}, GeyserPiece},
        {{"trex"}, {"planet"}, Fixed(Make(RecipeShape::TrexHead, 0x4f9a2e, {150, 110}, {}, 0x1f4a12))},
        {{"boom_blast", "explosion"}, {"planet"}, Fixed(Make(RecipeShape::Blast, 0xffa020, {300, 300}, {}, 0xfff04a))},
        {{"planet"}, {}, Planet},
        {{"border", "wall", "drag"}, {}, Border},
        {{"coin"}, {}, Fixed(Make(RecipeShape::Coin, 0xffc933, {80, 80}, "$", 0xc98a12))},
        {{"star"}, {}, Star},
        {{"lightning", "thunder", "zap"}, {}, Fixed(Make(RecipeShape::Bolt, 0xfff04a, {80, 200}, {}, 0xb08a00))},
        {{"energy"}, {}, Fixed(Make(RecipeShape::Energy, 0x2f7dff, {90, 90}, {}, 0xffe14a))},
        {{"crystal"}, {}, Fixed(Make(RecipeShape::Crystal, 0x7af0ff, {100, 140}, {}, 0x7a4cff))},
        {{"tulip", "flower"}, {}, Fixed(Make(RecipeShape::Tulip, 0xff4f8b, {100, 160}, {}, 0x2f9e3a))},
        {{"asteroid", "meteor", "rock"}, {}, Asteroid},
        {{"heart", "life", "lives"}, {}, Fixed(Make(RecipeShape::Heart, 0xf0304a, {90, 90}, {}, 0x9e1024))},
        {{"chest"}, {}, ChestPart},
        {{"chest", "treasure"}, {}, Fixed(Make(RecipeShape::Chest, 0x9a5a2a, {160, 130}, {}, 0xffc533))},
        {{"key"}, {}, Fixed(Make(RecipeShape::Key, 0xffc533, {70, 100}, {}, 0xb5811a))},
        {{"lock"}, {}, Fixed(Make(RecipeShape::Lock, 0x9aa0a8, {90, 110}, {}, 0x5a5f68))},
        {{"net"}, {}, Fixed(Make(RecipeShape::Net, 0xe8f0ff, {200, 200}, {}, 0x8090b0))},
        {{"bg_map_sel"}, {}, WorldSky},
        {{"background", "_bg", "bg_", "=bg"}, {}, Fixed(Make(RecipeShape::Rect, 0x1a2344, {1080, 1920}, {}, 0x0e1428))},
        {{"sound"}, {}, Speaker},
        {{"music"}, {}, Icon(0x9b5cf0, "\xe2\x99\xab", "M")},
        {{"pause"}, {}, Icon(0x2f7dff, "II", "II")},
        {{"close", "cross", "exit", "cancel"}, {}, Icon(0xf0443a, "\xe2\x9c\x95", "X")},
        {{"back", "return", "prev"}, {}, Icon(0x2f7dff, "\xe2\x97\x80", "<")},
        {{"ads", "_ad", "ad_", "video", "rewarded"},
         {},
         Fixed(Make(RecipeShape::Ads, 0x8a3cff, {200, 120}, "\xe2\x96\xb6 AD"))},
        {{"play", "next"}, {}, Icon(0x3fbf3f, "\xe2\x96\xb6", ">")},
        {{"settings", "options", "gear"}, {}, Icon(0x6a7080, "\xe2\x9a\x99", "*")},
        {{"info"}, {}, Icon(0x2f7dff, "i", "i")},
        {{"plus"}, {}, Icon(0x3fbf3f, "+", "+")},
        {{"shop", "bank", "store"}, {}, Icon(0x3fbf3f, "$", "$")},
        {{"diary", "book"}, {}, Icon(0xa0522d, "\xe2\x89\xa1", "=")},
        {{"speech_icon"}, {}, SpeechIcon},
        {{"speech"}, {}, Fixed(Make(RecipeShape::Speech, 0xffffff, {300, 200}, {}, 0x303040))},
        {{"radial"}, {}, RadialCountdown},
        {{"dot"}, {}, Fixed(Make(RecipeShape::Dot, 0xf0304a, {40, 40}, "!"))},
        {{"hand", "finger"}, {}, Fixed(Make(RecipeShape::Hand, 0xffe0c2, {110, 110}, {}, 0x303040))},
        {{"arrow", "pointer"}, {}, Fixed(Make(RecipeShape::Arrow, 0xffffff, {100, 100}, {}, 0x303040))},
        {{"glow", "shine"}, {}, Fixed(Make(RecipeShape::Glow, 0xfff29a, {40, 40}))},
        {{"timer"}, {"panel", "plate"}, Stopwatch},
        // A sticker carries its own words on it; a bare sale or discount mark shows "%".
        {{"sticker"}, {}, Fixed(Make(RecipeShape::Ads, 0xf0443a, {90, 50}))},
        {{"sale", "discount"}, {}, Fixed(Make(RecipeShape::Ads, 0xf0443a, {90, 50}, "%"))},
        {{"quest"}, {}, Icon(0xff9330, "\xe2\x9c\x93", "V")},
        {{"check"}, {}, Icon(0x3fbf3f, "\xe2\x9c\x93", "V")},
        // An opened gift is greyed and ticked, so a collected one never passes for a waiting one.
        {{"gift_box_empty", "gift_empty", "gift_opened", "gift_spent"}, {}, Icon(0x5a6070, "\xe2\x9c\x93", "v")},
        {{"reward", "gift", "daily"}, {}, Icon(0xe0457b, "\xe2\x9c\xbf", "+")},
        {{"button", "btn"}, {}, ColouredButton},
        {{"panel", "dialog", "window", "popup", "frame", "plate", "board", "toast", "alert"},
         {},
         Fixed(Make(RecipeShape::Panel, 0x253060, {900, 1000}, {}, 0x8fa8ff))},
        {{"bar", "progress", "slider", "fill"},
         {},
         Fixed(Make(RecipeShape::RoundedRect, 0x4cd45a, {400, 40}, {}, 0x1f6f24))},
        {{"mask", "white", "pixel", "square", "solid", "rect", "shadow", "fade"},
         {},
         Fixed(Make(RecipeShape::Rect, 0xffffff, {100, 100}))},
    };
    return rows;
}

} // namespace

PictureSpec SpriteRecipes::FromName(const std::string& name) {
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const unsigned h = NameHash(n);
    for (const KindRow& row : KindTable())
        if (Matches(row, n))
            if (std::optional<PictureSpec> p = row.recipe(n, h)) return std::move(*p);
    return LetteredTile(name, h);
}

} // namespace engine
