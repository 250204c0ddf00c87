/*
 * Paints one PictureSpec into a PicturePainter as layered flat shapes. Paint works out the box,
 * centre and colours, puts them in a PaintFrame and calls the row of kPainters that the shape
 * indexes; the painter draws back to front and may write a new glyph size or place into the frame.
 * Paint then lays eyes, glyph and a crossing stroke on top, as the recipe asks. The origin is the
 * bottom-left corner with y growing upwards, and sizes are fractions of W, H and U, so pictures
 * scale with the raster. Later shapes cover earlier ones, so the order of calls within a painter
 * is part of the drawing.
 */
#include "engine/ui/ShapePainter.hpp"

#include "engine/ui/PicturePainter.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace engine {
namespace {

using PaintedShape = PictureSpec::Shape;

// Five-point star around c.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner) {
    // Ten corners 36 degrees apart, tips at even i and notches at odd i. Starting at 90 degrees
    // puts the first tip straight up.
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
        // The pupil's shift is not multiplied by s, so both eyes glance the same way. The brow
        // offsets below are, which makes the brows mirror images.
        p.Circle(e + Vec2{size * 0.12f, -size * 0.05f}, size * 0.35f, {0.05f, 0.05f, 0.1f, 1});
        if (angry)
            p.Line(e + Vec2{-s * size * 0.8f, size * 0.9f}, e + Vec2{s * size * 0.6f, size * 0.5f}, size * 0.25f,
                   {0.05f, 0.05f, 0.1f, 1});
    }
}

// What every painter is handed: the painter, the recipe and the picture's box; a painter
// may move and resize the glyph drawn over it.
struct PaintFrame {
    // Both references borrow from the caller of Paint, so a frame must not outlive that call.
    PicturePainter& p;
    const PictureSpec& s;
    // Width and height of the picture, and the painter's unit(), which scales details that should
    // not stretch with a wide or tall box.
    float W, H, U;
    Vec2 c;
    // Copies of the recipe's fill and accent.
    Color f, a;
    // Starts at half of U, with glyphAt at the centre; Paint reads both back after the painter has
    // run.
    float glyphPx;
    Vec2 glyphAt;
};
using PaintFn = void (*)(PaintFrame&);

// Draws no shape, but Paint still adds the eyes, glyph or stroke the recipe asks for.
void PaintBlank(PaintFrame&) {}

void PaintRect(PaintFrame& k) {
    // auto& binds the names to the frame's own fields, so assigning glyphPx or glyphAt in a
    // painter reaches Paint. With plain auto the change would be lost in a copy. The names follow
    // the order of the fields in PaintFrame.
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, 0, W, H, 0, f);
}

void PaintRoundedRect(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // RoundedRect takes two opposite corners and a radius, not a width and height. The full box in
    // the accent comes first, and the fill inset by 0.06U leaves the accent showing as a frame.
    p.RoundedRect(0, 0, W, H, U * 0.2f, a);
    p.RoundedRect(U * 0.06f, U * 0.06f, W - U * 0.06f, H - U * 0.06f, U * 0.16f, f);
    glyphPx = U * 0.45f;
}

void PaintPanel(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, 0, W, H, U * 0.08f, a);
    p.RoundedRect(U * 0.02f, U * 0.02f, W - U * 0.02f, H - U * 0.02f, U * 0.07f, f);
    // Lightens the upper half, since y grows upwards.
    p.RoundedRect(U * 0.04f, H * 0.5f, W - U * 0.04f, H - U * 0.04f, U * 0.06f, Color::Lighter(f, 0.06f));
}

void PaintButton(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, 0, W, H, U * 0.3f, a);
    // The inset is 0.1U at the bottom but 0.04U at the top, so more accent shows below and the
    // button seems to stand up from the page.
    p.RoundedRect(U * 0.05f, U * 0.1f, W - U * 0.05f, H - U * 0.04f, U * 0.26f, f);
    p.RoundedRect(U * 0.12f, H * 0.55f, W - U * 0.12f, H - U * 0.1f, U * 0.18f, Color::Lighter(f, 0.25f));
}

void PaintLogo(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    Vec2 pc{c.x, c.y};
    float r = U * 0.36f;
    // The cap keeps the ring inside a narrow box: r * 2.6 is about 0.94U, so where W equals U the
    // 0.48W limit wins.
    p.Ellipse(pc, {std::min(W * 0.48f, r * 2.6f), r * 0.55f}, a);
    p.Circle(pc, r, f);
    p.Circle(pc + Vec2{-r * 0.3f, r * 0.3f}, r * 0.35f, Color::Lighter(f, 0.35f));
    // Drawn after the globe, so this band passes in front of it while the wider ellipse above
    // stays behind.
    p.Ellipse(pc + Vec2{0, -r * 0.1f}, {std::min(W * 0.44f, r * 2.4f), r * 0.3f}, Color::Lighter(a, 0.3f));
    p.Circle(pc + Vec2{std::min(W * 0.4f, r * 2.1f), r * 0.2f}, r * 0.18f, {1, 1, 1, 1});
    // Stars at 0.12, 0.5 and 0.88 of the width, the middle one lower, at 0.55H against 0.85H.
    for (int i = 0; i < 3; ++i)
        p.Polygon(StarPoints({W * (0.12f + 0.38f * i), H * (0.85f - 0.3f * (i % 2))}, U * 0.06f, U * 0.025f),
                  {1, 1, 1, 0.9f});
}

void PaintPlanet(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    float r = U * 0.46f;
    p.Circle(c, r, a);
    p.Circle(c, r * 0.93f, f);
    p.Circle(c + Vec2{-r * 0.3f, r * 0.35f}, r * 0.3f, Color::Lighter(f, 0.25f));
    for (int i = 0; i < 3; ++i) {
        // The variant turns the craters, and the 120 degree steps spread them. Variant 100 gives
        // 100, 12 + 120 = 132 and 1 + 240 = 241 degrees.
        float ang = ((s.variant >> (i * 3)) % 360 + i * 120) * MathUtil::kDeg2Rad;
        float d = r * (0.35f + 0.1f * i);
        // The farthest and largest crater reaches 0.55r + 0.2r = 0.75r, inside the fill's 0.93r.
        p.Circle(c + Vec2{std::cos(ang), std::sin(ang)} * d, r * (0.12f + 0.04f * i), Color::Darker(f, 0.8f));
    }
    // The accent doubles as a selector here and in the next two tests. The match is exact, so
    // changing such a recipe's accent even slightly also drops its motif.
    if (s.accent == Color::FromHex(0x3aa8ff)) { // geyser: a jet from the top
        p.Polygon({{c.x - r * 0.15f, c.y + r * 0.8f},
                   {c.x + r * 0.15f, c.y + r * 0.8f},
                   {c.x + r * 0.35f, H},
                   {c.x - r * 0.35f, H}},
                  a);
        p.Circle({c.x, c.y + r * 0.8f}, r * 0.2f, a);
    }
    if (s.accent == Color::FromHex(0xffffff)) { // trex: a row of teeth
        // Seven teeth 0.22r apart and 0.2r wide, which leaves thin gaps. The outermost edge lies
        // 0.76r from the middle.
        for (int i = -3; i <= 3; ++i) {
            float x = c.x + i * r * 0.22f;
            p.Polygon({{x - r * 0.1f, c.y - r * 0.1f}, {x + r * 0.1f, c.y - r * 0.1f}, {x, c.y - r * 0.38f}},
                      {1, 1, 1, 1});
        }
        Eyes(p, c + Vec2{0, r * 0.3f}, r * 0.16f, true);
    }
    if (s.accent == Color::FromHex(0xff3a2a)) { // bomb: a fuse with a spark
        p.Line(c + Vec2{r * 0.5f, r * 0.7f}, c + Vec2{r * 0.75f, r * 0.98f}, r * 0.1f, {0.8f, 0.7f, 0.5f, 1});
        // The spark is centred at the planet's top edge and limited to the room above it. With H
        // equal to U that room is 0.5U - 0.46U = 0.04U, less than 0.2r = 0.092U, so the tip just
        // touches the top of the picture.
        p.Polygon(StarPoints(c + Vec2{r * 0.8f, r * 1.0f}, std::min(r * 0.2f, H - (c.y + r)), r * 0.08f),
                  {1, 0.6f, 0.1f, 1});
    }
    glyphPx = r * 0.9f;
}

void PaintBubble(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    float r = U * 0.46f;
    // The fixed alphas replace the fill's own: a thin body lets the background through, and a
    // denser ring marks the edge.
    p.Circle(c, r, {f.r, f.g, f.b, 0.35f});
    p.Ring(c, r * 0.95f, r * 0.08f, {f.r, f.g, f.b, 0.9f});
    p.Ellipse(c + Vec2{-r * 0.35f, r * 0.4f}, {r * 0.22f, r * 0.12f}, {1, 1, 1, 0.85f});
}

void PaintBorder(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(0, 0, W, H, 0, f);
    // Here the fill is the selector, again by exact match.
    if (s.fill == Color::FromHex(0xffb020)) { // drag-out: hazard stripes
        float step = U * 0.5f;
        // Stripes lean right by H from bottom to top, so they must start at -H to fill the
        // top-left corner. Each is half a step wide, with an equal gap. U has to be above zero, or
        // x would never advance.
        for (float x = -H; x < W + H; x += step)
            p.Polygon({{x, 0}, {x + step * 0.5f, 0}, {x + step * 0.5f + H, H}, {x + H, H}}, a);
    } else {
        // The wall side (left) is thicker than the field side, so a right column, drawn
        // mirrored, shows its wall side outwards too.
        float t = U * 0.18f;
        p.RoundedRect(0, 0, t, H, 0, a);
        p.RoundedRect(W - t * 0.4f, 0, W, H, 0, a);
        // Rungs half a U apart, running from the wall side across to the field side.
        for (float y = U * 0.25f; y < H; y += U * 0.5f) p.Line({t, y}, {W - t, y}, U * 0.06f, Color::Darker(f, 0.85f));
    }
}

void PaintCoin(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    float r = U * 0.46f;
    p.Circle(c, r, a);
    // The fill stops at 0.85r, leaving the accent as a rim; the darker ring further in frames the
    // glyph.
    p.Circle(c, r * 0.85f, f);
    p.Ring(c, r * 0.68f, r * 0.06f, Color::Darker(f, 0.8f));
    glyphPx = r * 1.0f;
}

void PaintStar(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // A star's top tip is farther from its centre than its feet are, 0.48U against about 0.39U.
    // Lowering the centre by 0.03U evens out the margins.
    auto outer = StarPoints({c.x, c.y - U * 0.03f}, U * 0.48f, U * 0.21f);
    auto inner = StarPoints({c.x, c.y - U * 0.03f}, U * 0.38f, U * 0.16f);
    p.Polygon(outer, a);
    // An outlineOnly star keeps its accent rim but gets a translucent slate in place of the fill,
    // and no highlight.
    p.Polygon(inner, s.outlineOnly ? Color{0.2f, 0.22f, 0.28f, 0.6f} : f);
    if (!s.outlineOnly)
        p.Polygon(StarPoints({c.x - U * 0.05f, c.y + U * 0.06f}, U * 0.12f, U * 0.05f), Color::Lighter(f, 0.5f));
}

void PaintKey(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    Vec2 head{c.x, H - U * 0.3f};
    p.Ring(head, U * 0.2f, U * 0.13f, f);
    // The shaft starts on the ring's line, not at its centre, so the hole in the head stays open.
    // Both teeth point right.
    p.Line(head - Vec2{0, U * 0.2f}, {c.x, H * 0.08f}, U * 0.14f, f);
    p.Line({c.x, H * 0.12f}, {c.x + U * 0.25f, H * 0.12f}, U * 0.1f, f);
    p.Line({c.x, H * 0.28f}, {c.x + U * 0.2f, H * 0.28f}, U * 0.1f, f);
    // Comes last so the accent line runs unbroken over the joint with the shaft.
    p.Ring(head, U * 0.2f, U * 0.03f, a);
}

// The alien's kind (variant 0 yellow … 4 white) changes its outline as well as its colour, so
// the aliens stay apart without colour too: yellow has two round feelers, red two horns and a
// frown, turquoise one feeler with a magnet, green a leaf and a third eye, white a wide head
// under a halo.
void PaintAlien(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    const Color dark = Color::Darker(f, 0.7f);
    // The variant packs two numbers as pose * 8 + kind: 25 is kind 1 in pose 3. A kind outside 1
    // to 4 is drawn with the feelers of kind 0.
    const int kind = s.variant % 8;
    const int pose = s.variant / 8;
    Vec2 body{c.x, H * 0.42f};
    Vec2 radii{U * 0.38f, H * 0.345f};
    if (kind == 4) radii = {U * 0.46f, H * 0.3f};
    // Whatever grows on the head is drawn before the body, which then hides the roots: feelers
    // start at 0.7H, while the usual body reaches 0.42H + 0.345H = 0.765H.
    if (kind == 1) {
        p.Polygon({{c.x - U * 0.3f, H * 0.66f}, {c.x - U * 0.36f, H * 0.95f}, {c.x - U * 0.12f, H * 0.74f}}, dark);
        p.Polygon({{c.x + U * 0.3f, H * 0.66f}, {c.x + U * 0.36f, H * 0.95f}, {c.x + U * 0.12f, H * 0.74f}}, dark);
    } else if (kind == 2) {
        p.Line({c.x, H * 0.7f}, {c.x, H * 0.86f}, U * 0.05f, dark);
        p.Ring({c.x, H * 0.9f}, U * 0.09f, U * 0.05f, dark);
        p.Circle({c.x, H * 0.84f}, U * 0.05f, f);
    } else if (kind == 3) {
        p.Line({c.x, H * 0.7f}, {c.x + U * 0.06f, H * 0.84f}, U * 0.04f, dark);
        p.Ellipse({c.x + U * 0.16f, H * 0.88f}, {U * 0.13f, H * 0.05f}, Color::Darker(f, 0.8f));
    } else if (kind == 4) {
        p.Ring({c.x, H * 0.86f}, U * 0.22f, U * 0.04f, Color::FromHex(0xffe14a));
    } else {
        p.Line({c.x - U * 0.15f, H * 0.7f}, {c.x - U * 0.25f, H * 0.92f}, U * 0.05f, dark);
        p.Line({c.x + U * 0.15f, H * 0.7f}, {c.x + U * 0.25f, H * 0.92f}, U * 0.05f, dark);
        p.Circle({c.x - U * 0.25f, H * 0.93f}, U * 0.06f, dark);
        p.Circle({c.x + U * 0.25f, H * 0.93f}, U * 0.06f, dark);
    }
    // A slightly larger, darker ellipse behind the body makes its outline.
    p.Ellipse(body, {radii.x + U * 0.04f, radii.y + H * 0.035f}, Color::Darker(f, 0.6f));
    p.Ellipse(body, radii, f);
    // Leaving here drops the mouth along with the eyes, so such an alien shows no pose.
    if (!s.eyes) return;
    // Gliding along a border the alien looks sideways; every other pose looks ahead.
    const float look = pose == 3 ? U * 0.06f : 0.f;
    // The look shift moves the eyes but not the body or the mouth.
    Eyes(p, {c.x + look, H * 0.5f}, U * 0.11f, kind == 1);
    if (kind == 3) p.Circle({c.x + look, H * 0.62f}, U * 0.05f, Color{0.1f, 0.1f, 0.15f, 1});
    // The mouth tells the pose: open on a launch, a smile on a notice, a frown when sad or
    // lost, a line otherwise.
    const Color mouth = Color::Darker(f, 0.45f);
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

void PaintMonster(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(U * 0.04f, U * 0.04f, W - U * 0.04f, H - U * 0.04f, U * 0.18f, a);
    p.RoundedRect(U * 0.09f, U * 0.09f, W - U * 0.09f, H - U * 0.09f, U * 0.14f, f);
    // Drawn whatever the recipe's eyes flag says; Paint leaves this shape out of its own eye step,
    // so the pair is not doubled.
    Eyes(p, {c.x, H * 0.6f}, U * 0.12f, true);
    p.Polygon({{c.x - U * 0.25f, H * 0.3f},
               {c.x + U * 0.25f, H * 0.3f},
               {c.x + U * 0.15f, H * 0.2f},
               {c.x - U * 0.15f, H * 0.2f}},
              {0.05f, 0.1f, 0.05f, 1});
}

void PaintBolt(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // Corners in order round the outline; changing their order would make the sides cross.
    std::vector<Vec2> bolt = {{W * 0.62f, H}, {W * 0.1f, H * 0.45f}, {W * 0.48f, H * 0.45f},
                              {W * 0.3f, 0},  {W * 0.9f, H * 0.58f}, {W * 0.52f, H * 0.58f}};
    p.Polygon(bolt, a);
    std::vector<Vec2> in;
    Vec2 m;
    for (Vec2 q : bolt) m += q;
    // The divisor must equal the number of corners in bolt. The mean lands at about 0.49W, 0.51H.
    m = m / 6.f;
    // Pulls each corner a fifth of the way to the mean, which leaves an accent border. The top
    // corner comes down from H to 0.51H + 0.49H * 0.8 = 0.902H.
    for (Vec2 q : bolt) in.push_back(m + (q - m) * 0.8f);
    p.Polygon(in, f);
}

void PaintCrystal(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    std::vector<Vec2> gem = {{c.x, H}, {W * 0.95f, H * 0.65f}, {W * 0.8f, H * 0.1f},
                             {c.x, 0}, {W * 0.2f, H * 0.1f},   {W * 0.05f, H * 0.65f}};
    p.Polygon(gem, a);
    // The fill has four corners inside a six-cornered gem, so the accent stays visible as darker
    // or brighter side facets, depending on the recipe.
    p.Polygon({{c.x, H * 0.95f}, {W * 0.88f, H * 0.64f}, {c.x, H * 0.05f}, {W * 0.12f, H * 0.64f}}, f);
    // Lightens the upper right part of the fill to suggest a lit face.
    p.Polygon({{c.x, H * 0.95f}, {W * 0.88f, H * 0.64f}, {c.x, H * 0.5f}}, Color::Lighter(f, 0.5f));
}

void PaintNet(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    int lines = 6;
    // The bound is inclusive, so six gaps need seven lines each way.
    for (int i = 0; i <= lines; ++i) {
        // Evaluated left to right, so the division is on floats although i and lines are integers;
        // putting i / lines in brackets would give 0 until the last line.
        float t = U * 0.05f + (W - U * 0.1f) * i / lines;
        float u = U * 0.05f + (H - U * 0.1f) * i / lines;
        p.Line({t, U * 0.05f}, {t, H - U * 0.05f}, U * 0.03f, f);
        p.Line({U * 0.05f, u}, {W - U * 0.05f, u}, U * 0.03f, f);
    }
    // The frame comes last and covers the line ends.
    p.RoundedRectOutline(0, 0, W, H, U * 0.05f, U * 0.05f, a);
}

void PaintTulip(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // The stem runs to 0.55H, past the blossom's lowest point at 0.5H, so the flower drawn later
    // hides its end.
    p.Line({c.x, 0}, {c.x, H * 0.55f}, U * 0.1f, a);
    p.Ellipse({c.x + U * 0.18f, H * 0.22f}, {U * 0.18f, U * 0.07f}, a);
    // Three tips near the top, at 0.15W, the centre and 0.85W, with dips at 0.8H between them.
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

void PaintAsteroid(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    std::vector<Vec2> rock;
    for (int i = 0; i < 9; ++i) {
        float ang = i * 40.f * MathUtil::kDeg2Rad;
        // Two bits of the variant, starting at bit i, set each corner's distance between 0.36U and
        // 0.46U. For variant 5 the first four values are 1, 2, 1 and 0, giving about 0.393U,
        // 0.427U, 0.393U and 0.36U. The same variant gives the same rock.
        float r = U * (0.36f + 0.1f * (((s.variant >> i) & 3) / 3.f));
        rock.push_back(c + Vec2{std::cos(ang), std::sin(ang)} * r);
    }
    p.Polygon(rock, a);
    std::vector<Vec2> in;
    // Shrinks towards the box centre, the point the rock was built round, so the accent edge is in
    // proportion on all sides.
    for (Vec2 q : rock) in.push_back(c + (q - c) * 0.88f);
    p.Polygon(in, f);
    p.Circle(c + Vec2{U * 0.1f, U * 0.08f}, U * 0.08f, Color::Darker(f, 0.75f));
    p.Circle(c + Vec2{-U * 0.12f, -U * 0.1f}, U * 0.06f, Color::Darker(f, 0.75f));
}

void PaintEnergy(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    float r = U * 0.46f;
    // The rim is a darker fill because the accent is used for the bolt.
    p.Circle(c, r, Color::Darker(f, 0.6f));
    p.Circle(c, r * 0.88f, f);
    p.Polygon({{c.x + r * 0.15f, c.y + r * 0.7f},
               {c.x - r * 0.4f, c.y - r * 0.05f},
               {c.x - r * 0.02f, c.y - r * 0.05f},
               {c.x - r * 0.15f, c.y - r * 0.7f},
               {c.x + r * 0.4f, c.y + r * 0.1f},
               {c.x + r * 0.02f, c.y + r * 0.1f}},
              a);
}

void PaintHeart(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    std::vector<Vec2> heart;
    // 48 samples of a closed curve; the last stops one step short of the first, so no corner is
    // repeated.
    for (int i = 0; i < 48; ++i) {
        float t = 2.f * MathUtil::kPi * i / 48.f;
        // The whole-number exponent keeps std::pow defined where the sine is negative, and keeps
        // the sign for the left half.
        float x = 16 * std::pow(std::sin(t), 3.f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // x runs from -16 to 16, so the heart is 32/36, about 0.89, of U wide. The shift by 2
        // centres it better: the bottom tip has y = -17 and ends 15/36 of U below the centre.
        heart.push_back({c.x + x * U / 36.f, c.y + (y + 2) * U / 36.f});
    }
    p.Polygon(heart, a);
    std::vector<Vec2> in;
    for (Vec2 q : heart) in.push_back(c + (q - c) * 0.85f);
    p.Polygon(in, f);
    p.Ellipse(c + Vec2{-U * 0.18f, U * 0.15f}, {U * 0.08f, U * 0.05f}, Color::Lighter(f, 0.6f));
}

void PaintChest(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(W * 0.04f, 0, W * 0.96f, H * 0.62f, U * 0.04f, f);
    // The lid starts at 0.6H, below the body's top at 0.62H, so no gap opens, and the accent strap
    // then covers the seam.
    p.RoundedRect(W * 0.04f, H * 0.6f, W * 0.96f, H * 0.95f, U * 0.15f, Color::Lighter(f, 0.15f));
    p.RoundedRect(W * 0.04f, H * 0.55f, W * 0.96f, H * 0.65f, 0, a);
    p.RoundedRect(W * 0.42f, H * 0.35f, W * 0.58f, H * 0.62f, U * 0.03f, a);
    p.Circle({c.x, H * 0.46f}, U * 0.04f, {0.2f, 0.1f, 0.05f, 1});
}

void PaintLock(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // The shackle is a full ring; the body drawn over it, up to 0.6H, hides the part below.
    p.Ring({c.x, H * 0.62f}, U * 0.27f, U * 0.1f, a);
    p.RoundedRect(W * 0.08f, 0, W * 0.92f, H * 0.6f, U * 0.1f, f);
    p.Circle({c.x, H * 0.33f}, U * 0.08f, {0.15f, 0.15f, 0.2f, 1});
    p.Line({c.x, H * 0.3f}, {c.x, H * 0.15f}, U * 0.07f, {0.15f, 0.15f, 0.2f, 1});
}

void PaintIcon(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    float r = U * 0.46f;
    // The same painter serves two layouts: a 200 by 100 box becomes a pill, a 130 by 100 box a
    // round badge.
    if (W > H * 1.4f) { // a wide rect: a pill button carrying the symbol
        p.RoundedRect(0, 0, W, H, H * 0.5f, Color::Darker(f, 0.55f));
        p.RoundedRect(U * 0.06f, U * 0.08f, W - U * 0.06f, H - U * 0.04f, H * 0.44f, f);
        p.RoundedRect(U * 0.2f, H * 0.55f, W - U * 0.2f, H - U * 0.12f, H * 0.2f, Color::Lighter(f, 0.25f));
        glyphAt = {H * 0.6f, c.y}; // at the start, clear of a centred label
    } else {
        p.Circle(c, r, Color::Darker(f, 0.55f));
        p.Circle(c, r * 0.88f, f);
        p.Ellipse(c + Vec2{0, r * 0.4f}, {r * 0.6f, r * 0.3f}, {1, 1, 1, 0.18f});
    }
    // Speaker shares this painter with Icon and draws its symbol from shapes, not from a glyph. In
    // a wide box it stays at the centre, since only glyphAt was moved.
    if (s.shape == PaintedShape::Speaker) {
        // Waves first, their left halves covered, then the speaker over them.
        Color w{1, 1, 1, 1};
        Vec2 o = c + Vec2{-r * 0.15f, 0};
        p.Ring(o, r * 0.32f, r * 0.08f, w);
        p.Ring(o, r * 0.55f, r * 0.08f, w);
        // The cover is a half disc about the waves' centre: a square one stuck out of the badge
        // at its corners.
        std::vector<Vec2> cover{{o.x + r * 0.08f, o.y}};
        for (int i = 0; i <= 8; ++i) {
            // Angles from 90 to 270 degrees, the left half. The radius of 0.66r clears the outer
            // wave, which stays within 0.55r + 0.08r = 0.63r.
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
    // Repeats the test that chose the layout, so both conditions have to change together.
    glyphPx = W > H * 1.4f ? H * 0.45f : r * 0.95f;
}

void PaintAds(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // The edge is a darker fill, so this shape does not use the recipe's accent.
    p.RoundedRect(0, 0, W, H, U * 0.25f, Color::Darker(f, 0.55f));
    p.RoundedRect(U * 0.06f, U * 0.06f, W - U * 0.06f, H - U * 0.06f, U * 0.2f, f);
    glyphPx = U * 0.42f;
}

void PaintSpeech(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // The body stops at 0.2H to leave room below for the tail, whose base at 0.25H overlaps it.
    p.RoundedRect(0, H * 0.2f, W, H, U * 0.25f, a);
    p.Polygon({{W * 0.2f, H * 0.25f}, {W * 0.38f, H * 0.25f}, {W * 0.15f, 0}}, a);
    // Both fill parts follow both accent parts. Finishing the body first would leave an accent
    // line between it and the tail.
    p.RoundedRect(U * 0.04f, H * 0.2f + U * 0.04f, W - U * 0.04f, H - U * 0.04f, U * 0.21f, f);
    p.Polygon({{W * 0.22f, H * 0.3f}, {W * 0.34f, H * 0.3f}, {W * 0.18f, U * 0.08f}}, f);
}

void PaintDot(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // The rim is white whatever the recipe says, which keeps the dot visible on dark and coloured
    // backgrounds.
    p.Circle(c, U * 0.46f, {1, 1, 1, 1});
    p.Circle(c, U * 0.38f, f);
    glyphPx = U * 0.6f;
}

void PaintArrow(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // With y growing upwards, the tip at 0.02H points down. The fill below repeats the seven
    // corners further in, which leaves an accent border.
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

void PaintUfo(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // A saucer seen from the side: a glass dome over a wide hull with lights.
    const float hw = W * 0.47f, hh = H * 0.2f;
    const Vec2 hull{c.x, H * 0.4f};
    // The dome is a whole ellipse; the opaque parts of the hull drawn next hide its lower part.
    p.Ellipse(hull + Vec2{0, hh * 1.1f}, {hw * 0.42f, H * 0.3f}, {a.r, a.g, a.b, 0.55f});
    p.Ellipse(hull + Vec2{-hw * 0.12f, hh * 1.6f}, {hw * 0.1f, H * 0.08f}, {1, 1, 1, 0.6f});
    p.Ellipse(hull, {hw, hh}, Color::Darker(f, 0.6f));
    p.Ellipse(hull + Vec2{0, hh * 0.1f}, {hw * 0.94f, hh * 0.8f}, f);
    // Five lights spread evenly over 0.72 of the hull's half width to each side, with a size cap
    // so they stay small on a tall picture.
    for (int i = -2; i <= 2; ++i)
        p.Circle(hull + Vec2{i * hw * 0.36f, -hh * 0.05f}, std::min(hh * 0.22f, U * 0.05f), Color::FromHex(0xffe14a));
    // A faint beam that widens from the hull's underside to the bottom edge, drawn last so it also
    // tints the hull where they overlap.
    p.Polygon({{hull.x - hw * 0.3f, hull.y - hh * 0.8f},
               {hull.x + hw * 0.3f, hull.y - hh * 0.8f},
               {hull.x + hw * 0.5f, 0},
               {hull.x - hw * 0.5f, 0}},
              {a.r, a.g, a.b, 0.25f});
}

void PaintAimDot(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.Circle(c, U * 0.46f, {f.r, f.g, f.b, 0.35f});
    p.Circle(c, U * 0.3f, f);
}

void PaintHand(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // A fist with the index finger out, drawn upright and turned a quarter left, so the
    // fingertip sits in the top-left corner: placed below and right of a button, it points at it.
    const float turn = 45.f * MathUtil::kDeg2Rad, cs = std::cos(turn), sn = std::sin(turn);
    const Vec2 centre = c; // lambdas may not capture structured bindings
    const float unit = U;
    // Takes hand coordinates in units of U, with the finger along +y, and turns them about the
    // centre. The fingertip (0, 0.58) lands about 0.41U left of the centre and 0.41U above it.
    auto at = [&](float x, float y) { return centre + Vec2{(x * cs - y * sn) * unit, (x * sn + y * cs) * unit}; };
    // One outline serves both passes: grown by o for the accent, ungrown for the fill.
    auto palm = [&](float grow) {
        return std::vector<Vec2>{at(-0.2f - grow, -0.42f - grow), at(0.24f + grow, -0.42f - grow),
                                 at(0.24f + grow, 0.1f + grow), at(-0.2f - grow, 0.1f + grow)};
    };
    const float o = 0.045f;
    // All accent parts come before the fill parts, so finger, palm and thumb merge into one hand
    // without lines between them. The width grows by 2 * o because a line widens on both sides.
    p.Line(at(0, 0.05f), at(0, 0.58f), U * (0.19f + 2 * o), a);
    p.Polygon(palm(o), a);
    p.Line(at(-0.22f, -0.2f), at(-0.3f, 0.02f), U * (0.13f + 2 * o), a);
    p.Polygon({at(-0.22f - o, -0.62f), at(0.26f + o, -0.62f), at(0.26f + o, -0.38f), at(-0.22f - o, -0.38f)}, a);
    p.Line(at(0, 0.05f), at(0, 0.58f), U * 0.19f, f);
    p.Polygon(palm(0), f);
    for (int i = 0; i < 3; ++i) p.Circle(at(0.13f, 0.02f - i * 0.15f), U * 0.085f, Color::Darker(f, 0.9f));
    p.Line(at(-0.22f, -0.2f), at(-0.3f, 0.02f), U * 0.13f, f);
    // The cuff goes over the palm's lower edge, inside the accent block laid for it earlier.
    p.Polygon({at(-0.22f, -0.6f), at(0.26f, -0.6f), at(0.26f, -0.42f), at(-0.22f, -0.42f)}, Color::FromHex(0x3d8bff));
}

void PaintLoadingBar(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // Rounding and highlight scale with H alone, so the ends stay half round however long the bar
    // is.
    p.RoundedRect(0, 0, W, H, H * 0.5f, f);
    p.RoundedRect(H * 0.2f, H * 0.55f, W - H * 0.2f, H * 0.8f, H * 0.12f, {1, 1, 1, 0.35f});
}

void PaintGlow(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // Five discs from 0.5U down to 0.1U, all with the same thin alpha. The middle lies under all
    // five and the outer band under one, which makes the fade.
    for (int i = 5; i >= 1; --i) p.Circle(c, U * 0.1f * i, {f.r, f.g, f.b, f.a * 0.22f});
}

void PaintTimer(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // A stopwatch: a face in the planet's colour, a rim and a button in its warning colour.
    const float r = U * 0.4f;
    const Vec2 face{c.x, c.y - U * 0.04f};
    // The button starts at 0.9r, inside the face, so the disc drawn next hides its foot and no gap
    // shows.
    p.RoundedRect(c.x - U * 0.07f, face.y + r * 0.9f, c.x + U * 0.07f, face.y + r * 1.22f, U * 0.03f, a);
    p.Circle(face, r, a);
    p.Circle(face, r * 0.82f, f);
    p.Line(face, face + Vec2{0, r * 0.62f}, U * 0.06f, a);
    p.Line(face, face + Vec2{r * 0.42f, -r * 0.2f}, U * 0.05f, Color::Darker(a, 0.7f));
    p.Circle(face, U * 0.05f, Color::Darker(a, 0.7f));
}

// A geyser's jet of steam: a column widening upwards with puffs at its top.
void PaintJet(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // The column widens from 0.16W to 0.34W on each side of the middle.
    p.Polygon({{c.x - W * 0.16f, 0}, {c.x + W * 0.16f, 0}, {c.x + W * 0.34f, H * 0.82f}, {c.x - W * 0.34f, H * 0.82f}},
              {f.r, f.g, f.b, 0.75f});
    p.Line({c.x, H * 0.02f}, {c.x, H * 0.78f}, W * 0.12f, {a.r, a.g, a.b, 0.9f});
    // Puffs centred just above 0.82H hide the column's flat top; together they reach 0.42W to each
    // side, wider than the column.
    for (int i = -1; i <= 1; ++i) p.Circle({c.x + i * W * 0.22f, H * 0.84f}, W * 0.2f, Color::Lighter(f, 0.45f));
}

// A chunk of ice: a jagged shard with a pale facet.
void PaintIceShard(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    std::vector<Vec2> shard = {{W * 0.5f, H * 0.98f},
                               {W * 0.9f, H * 0.55f},
                               {W * 0.78f, H * 0.05f},
                               {W * 0.22f, H * 0.02f},
                               {W * 0.08f, H * 0.5f}};
    // The accent shard comes first, and the smaller copy in the fill leaves it showing as an
    // uneven edge.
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
void PaintBlast(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // Drawn in this order, so the smaller accent burst sits on the larger one in the fill. Both
    // use the same angles, so their spikes line up.
    const struct {
        float inner, outer;
        Color col;
    } layers[] = {{U * 0.26f, U * 0.48f, f}, {U * 0.18f, U * 0.34f, a}};
    for (const auto& layer : layers) {
        std::vector<Vec2> pts;
        for (int i = 0; i < 24; ++i) {
            const float ang = i * 15.f * MathUtil::kDeg2Rad;
            // One bit of the variant lengthens a corner by 8 percent. The index wraps at 8, so the
            // pattern repeats three times round the 24 corners; variant 1 stretches corners 0, 8
            // and 16.
            const float wobble = 1.f + 0.08f * static_cast<float>((s.variant >> (i % 8)) & 1);
            const float r = (i % 2 ? layer.inner : layer.outer) * wobble;
            pts.push_back({c.x + std::cos(ang) * r, c.y + std::sin(ang) * r});
        }
        p.Polygon(pts, layer.col);
    }
    p.Circle(c, U * 0.14f, {1, 1, 0.9f, 1});
}

// A dinosaur head: an angry eye over open jaws full of teeth.
void PaintTrexHead(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    p.RoundedRect(W * 0.05f, H * 0.45f, W * 0.95f, H * 0.95f, U * 0.2f, f);
    p.RoundedRect(W * 0.12f, H * 0.05f, W * 0.88f, H * 0.32f, U * 0.12f, Color::Darker(f, 0.85f));
    // The dark red mouth overlaps both the head, which starts at 0.45H, and the jaw, which ends at
    // 0.32H, so no background shows between them.
    p.RoundedRect(W * 0.12f, H * 0.3f, W * 0.88f, H * 0.5f, U * 0.05f, {0.45f, 0.05f, 0.08f, 1});
    for (int i = 0; i < 6; ++i) {
        // Lower teeth are moved by 0.05W, half a tooth, so they fall between the upper ones. Their
        // tips cross: upper teeth come down to 0.38H and lower ones rise to 0.41H.
        const float x0 = W * (0.14f + 0.12f * i), x1 = x0 + W * 0.1f;
        p.Polygon({{x0, H * 0.5f}, {x1, H * 0.5f}, {(x0 + x1) * 0.5f, H * 0.38f}}, {1, 1, 1, 1});
        p.Polygon({{x0 + W * 0.05f, H * 0.3f}, {x1 + W * 0.05f, H * 0.3f}, {(x0 + x1) * 0.5f + W * 0.05f, H * 0.41f}},
                  {1, 1, 1, 1});
    }
    Eyes(p, {c.x, H * 0.74f}, U * 0.1f, true);
    p.Circle({W * 0.2f, H * 0.82f}, U * 0.03f, a);
    p.Circle({W * 0.8f, H * 0.82f}, U * 0.03f, a);
}

// A sky from the accent at the bottom to the fill at the top, with stars and one motif of
// six; `variant` picks the motif (variant % 6) and seeds where everything sits, so two skies
// of different variants differ at a glance. Positions are fractions of the box: the same sky
// at any raster size.
struct SkySeed {
    // Every call of Next changes this, so the order of draws decides the picture: one extra draw
    // early on moves everything after it.
    unsigned state;
    float Next() {
        // Relies on unsigned arithmetic wrapping round, which is well defined.
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits of a 32-bit state, which a float holds exactly, so the result is
        // at least 0 and always below 1. The low bits of such a generator are its least random
        // ones.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// Takes the generator by reference and carries on where the stars stopped; only the rock belt
// draws from it.
void PaintSkyMotif(PaintFrame& k, SkySeed& rnd) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    const Color light = Color::Lighter(a, 0.45f);
    // The second step brings a negative remainder back into range: -1 % 6 is -1, which becomes 5.
    const int motif = ((s.variant % 6) + 6) % 6;
    switch (motif) {
        case 0: { // a ringed planet
            const Vec2 at{W * 0.72f, H * 0.8f};
            const float r = U * 0.2f;
            // The ring's wide ellipse goes behind the planet and the narrower one after it in
            // front, so the ring seems to go round.
            p.Ellipse(at, {r * 2.f, r * 0.42f}, Color::Lighter(f, 0.55f));
            p.Circle(at, r, light);
            p.Circle(at + Vec2{-r * 0.3f, r * 0.3f}, r * 0.45f, Color::Lighter(light, 0.25f));
            p.Ellipse(at + Vec2{0, -r * 0.12f}, {r * 1.7f, r * 0.16f}, Color::Lighter(f, 0.7f));
            break;
        }
        case 1: // two crescent moons
            for (int i = 0; i < 2; ++i) {
                const Vec2 at{W * (0.25f + 0.5f * i), H * (0.82f - 0.5f * i)};
                const float r = U * (0.16f - 0.05f * i);
                p.Circle(at, r, {0.96f, 0.94f, 0.82f, 1});
                // The crescent is cut by a second disc in a sky-like shade. The lower moon gets a
                // lighter shade because the sky changes towards the accent there.
                p.Circle(at + Vec2{r * 0.45f, r * 0.25f}, r * 0.9f, Color::Lighter(f, 0.08f + 0.3f * i));
            }
            break;
        case 2: { // a spiral galaxy of dots
            const Vec2 at{W * 0.5f, H * 0.62f};
            for (int arm = 0; arm < 2; ++arm)
                for (int i = 0; i < 60; ++i) {
                    const float t = static_cast<float>(i) / 60.f;
                    // Each arm winds through 7 radians, a little over one turn, and the second
                    // starts half a turn later. Scaling the height by 0.55 below tilts the disc.
                    const float ang = t * 7.f + static_cast<float>(arm) * MathUtil::kPi;
                    const float d = U * (0.04f + 0.42f * t);
                    p.Circle(at + Vec2{std::cos(ang) * d, std::sin(ang) * d * 0.55f}, U * (0.018f - 0.01f * t),
                             {1, 0.95f, 1, 0.85f - 0.5f * t});
                }
            p.Circle(at, U * 0.06f, {1, 0.97f, 0.9f, 0.9f});
            break;
        }
        case 3: // a belt of rocks across the sky
            for (int i = 0; i < 70; ++i) {
                const float t = rnd.Next();
                // t sets both x and height, so the rocks follow a diagonal from 0.25H at the left
                // to 0.75H at the right, scattered by up to 0.06U either way.
                const Vec2 at{W * t, H * (0.25f + 0.5f * t) + U * 0.12f * (rnd.Next() - 0.5f)};
                p.Circle(at, U * (0.012f + 0.03f * rnd.Next()),
                         Color::Lighter({0.45f, 0.36f, 0.3f, 1}, 0.3f * rnd.Next()));
            }
            break;
        case 4: // comets falling from the top right
            for (int i = 0; i < 3; ++i) {
                const Vec2 head{W * (0.3f + 0.25f * i), H * (0.85f - 0.28f * i)};
                // A long faint tail under a short brighter one makes it fade away from the head.
                p.Line(head, head + Vec2{U * 0.5f, U * 0.35f}, U * 0.03f, {1, 1, 1, 0.25f});
                p.Line(head, head + Vec2{U * 0.3f, U * 0.21f}, U * 0.02f, {1, 1, 1, 0.5f});
                p.Circle(head, U * 0.035f, {0.85f, 0.97f, 1, 1});
            }
            break;
        default: // a huge planet rising from the bottom
            // Both centres lie below the picture, so only caps show. The back one rises to 0.4U
            // and the front one to 0.32U, which leaves a rim of 0.08U like an atmosphere.
            p.Circle({W * 0.5f, -U * 0.55f}, U * 0.95f, Color::Lighter(f, 0.25f));
            p.Circle({W * 0.5f, -U * 0.6f}, U * 0.92f, light);
            for (int i = 0; i < 5; ++i)
                p.Circle({W * (0.2f + 0.15f * i), U * (0.12f + 0.1f * (i % 2))}, U * 0.04f, Color::Darker(light, 0.8f));
            break;
    }
}

void PaintSky(PaintFrame& k) {
    auto& [p, s, W, H, U, c, f, a, glyphPx, glyphAt] = k;
    // Covers the whole box, so it has to come before everything else in the sky.
    p.VerticalGradient(0, 0, W, H, a, f);
    // The large multiplier sends neighbouring variants to distant starting states, and the added
    // constant keeps variant 0 from starting at zero. The cast makes the overflow well defined.
    SkySeed rnd{static_cast<unsigned>(s.variant) * 2654435761u + 12345u};
    // Soft nebulae first, so everything else shines through them.
    for (int i = 0; i < 3; ++i) {
        const Vec2 at{W * rnd.Next(), H * rnd.Next()};
        p.Ellipse(at, {U * (0.35f + 0.3f * rnd.Next()), U * (0.2f + 0.2f * rnd.Next())},
                  Color{Color::Lighter(a, 0.5f).r, Color::Lighter(a, 0.5f).g, Color::Lighter(a, 0.5f).b, 0.12f});
    }
    // About 40 stars for each square of side U, but at least 20: a box of 2U by U gets 80.
    const int stars = std::max(20, static_cast<int>(W * H / (U * U) * 40.f));
    for (int i = 0; i < stars; ++i) {
        // Braces evaluate left to right, so x always takes the first number and y the second.
        const Vec2 at{W * rnd.Next(), H * rnd.Next()};
        const float size = rnd.Next();
        p.Circle(at, U * (0.003f + 0.007f * size), {1, 1, 0.95f, 0.45f + 0.55f * rnd.Next()});
        // The size is uniform from 0 to 1, so about 7 stars in 100 get the cross.
        if (size > 0.93f) { // a few bright ones twinkle
            p.Line(at - Vec2{U * 0.025f, 0}, at + Vec2{U * 0.025f, 0}, U * 0.004f, {1, 1, 1, 0.8f});
            p.Line(at - Vec2{0, U * 0.025f}, at + Vec2{0, U * 0.025f}, U * 0.004f, {1, 1, 1, 0.8f});
        }
    }
    PaintSkyMotif(k, rnd);
}

// One painter per shape, listed in the order of PictureSpec::Shape so a shape indexes its row.
struct Painter {
    // Read only by the order check below; Paint finds the row by its position.
    PaintedShape shape;
    PaintFn paint;
};
// A new shape needs its row at the same position as in the enum. Two shapes may share a painter,
// as Icon and Speaker do.
constexpr Painter kPainters[] = {
    {PaintedShape::Blank, PaintBlank},
    {PaintedShape::Rect, PaintRect},
    {PaintedShape::RoundedRect, PaintRoundedRect},
    {PaintedShape::Panel, PaintPanel},
    {PaintedShape::Button, PaintButton},
    {PaintedShape::Logo, PaintLogo},
    {PaintedShape::Planet, PaintPlanet},
    {PaintedShape::Bubble, PaintBubble},
    {PaintedShape::Border, PaintBorder},
    {PaintedShape::Coin, PaintCoin},
    {PaintedShape::Star, PaintStar},
    {PaintedShape::Key, PaintKey},
    {PaintedShape::Alien, PaintAlien},
    {PaintedShape::Monster, PaintMonster},
    {PaintedShape::Bolt, PaintBolt},
    {PaintedShape::Crystal, PaintCrystal},
    {PaintedShape::Net, PaintNet},
    {PaintedShape::Tulip, PaintTulip},
    {PaintedShape::Asteroid, PaintAsteroid},
    {PaintedShape::Energy, PaintEnergy},
    {PaintedShape::Heart, PaintHeart},
    {PaintedShape::Chest, PaintChest},
    {PaintedShape::Lock, PaintLock},
    {PaintedShape::Icon, PaintIcon},
    {PaintedShape::Speaker, PaintIcon},
    {PaintedShape::Ads, PaintAds},
    {PaintedShape::Speech, PaintSpeech},
    {PaintedShape::Dot, PaintDot},
    {PaintedShape::Arrow, PaintArrow},
    {PaintedShape::Ufo, PaintUfo},
    {PaintedShape::AimDot, PaintAimDot},
    {PaintedShape::Hand, PaintHand},
    {PaintedShape::LoadingBar, PaintLoadingBar},
    {PaintedShape::Glow, PaintGlow},
    {PaintedShape::Timer, PaintTimer},
    {PaintedShape::Jet, PaintJet},
    {PaintedShape::IceShard, PaintIceShard},
    {PaintedShape::Blast, PaintBlast},
    {PaintedShape::TrexHead, PaintTrexHead},
    {PaintedShape::Sky, PaintSky},
};

// Runs during compilation: two exchanged rows stop the build instead of drawing the wrong picture.
constexpr bool InShapeOrder() {
    for (std::size_t i = 0; i < std::size(kPainters); ++i)
        if (static_cast<std::size_t>(kPainters[i].shape) != i) return false;
    return true;
}
static_assert(InShapeOrder(), "painters listed in shape order");
// Sky stands for the last shape here, so a shape appended after it has to take its place in this
// line.
static_assert(std::size(kPainters) == static_cast<std::size_t>(PaintedShape::Sky) + 1, "a painter for every shape");

} // namespace

void ShapePainter::Paint(PicturePainter& p, const PictureSpec& s) {
    const float W = static_cast<float>(p.width()), H = static_cast<float>(p.height()), U = p.unit();
    const Vec2 c{W * 0.5f, H * 0.5f};
    // The values follow the field order of PaintFrame; the last two are the glyph's default size
    // and place.
    PaintFrame k{p, s, W, H, U, c, s.fill, s.accent, U * 0.5f, c};
    const auto index = static_cast<std::size_t>(s.shape);
    // A shape value past the table draws no shape, but eyes, glyph and stroke below still apply.
    if (index < std::size(kPainters)) kPainters[index].paint(k);
    // Read only after the painter has run, since it may have changed both.
    const float glyphPx = k.glyphPx;
    const Vec2 glyphAt = k.glyphAt;
    // Alien and Monster are left out because their painters place their own eyes.
    if (s.eyes && s.shape != PaintedShape::Alien && s.shape != PaintedShape::Monster) Eyes(p, c, U * 0.1f, false);
    if (!s.glyph.empty()) {
        // A shadow slightly right of and below the glyph, drawn first so the glyph covers most of
        // it. Its alpha follows the glyph's, so a half transparent glyph gets 0.175 and a fading
        // one does not leave a dark ghost.
        p.Glyph(s.glyph, glyphAt + Vec2{U * 0.01f, -U * 0.01f}, glyphPx, {0, 0, 0, 0.35f * s.glyphColor.a}, true,
                s.glyphFallback);
        p.Glyph(s.glyph, glyphAt, glyphPx, s.glyphColor, true, s.glyphFallback);
    }
    // The stroke ends short of a round badge's rim, caps included.
    if (s.crossed) p.Line({W * 0.24f, H * 0.24f}, {W * 0.76f, H * 0.76f}, U * 0.1f, {0.95f, 0.15f, 0.15f, 1});
}

} // namespace engine
