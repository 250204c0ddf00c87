/*
 * Draws through the renderer and judges the result by pixels read back, from a screenshot file or
 * from a surface. The first tests build components on the canvas and let Frames draw them; later
 * ones call the renderer directly with their own transform, clip and textures, and compare a fast
 * path with a plain one over the same background. The canvas is 1080 by 1920 units on a 540 by 960
 * window, so two units make one pixel, and canvas y points up while pixel rows count down.
 * FromCentre turns an offset from the canvas centre into a canvas point, and PixelOf turns that
 * into a pixel.
 */
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LineRenderer.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/Text.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <SDL_image.h>

#include <filesystem>

using namespace engine;

namespace {

class RendererTest : public testsupport::UiFixture {
protected:
    // The position is relative to the parent and the size is in canvas units. Each image gets the
    // same object name, so tests keep the returned reference instead of searching by name.
    Image& MakeImage(Entity& parent, Vec2 pos, Vec2 size, Color c, const std::string& sprite = {}) {
        auto& o = Entity::Create("Img", &parent);
        o.transform().localPosition = {pos.x, pos.y, 0};
        o.transform().sizeOffset = size;
        auto& img = o.AddComponent<Image>();
        img.color = c;
        img.sprite = sprite;
        return img;
    }
    Color PixelAtCanvas(Vec2 canvasPoint) {
        int x = 0, y = 0;
        PixelOf(canvasPoint, x, y);
        return renderer.ReadPixel(x, y);
    }
    // Pixels in a canvas rect that differ from the clear colour.
    int InkIn(Vec2 centre, Vec2 size) {
        int x0, y0, x1, y1, n = 0;
        // The lower-left canvas corner gives the left column but the bottom row, which is the
        // larger pixel y, hence y1 here and y0 below. An 800 by 200 rect at the canvas centre
        // becomes columns 70 to 470 and rows 430 to 530, with the end values excluded.
        PixelOf(centre - size * 0.5f, x0, y1);
        PixelOf(centre + size * 0.5f, x1, y0);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!Near(renderer.ReadPixel(x, y), UiSystem::clearColor, 0.05f)) ++n;
        return n;
    }
};

TEST_F(RendererTest, ImageColourReachesThePngAndTheCentrePixel) {
    const Color orange = Color::FromHex(0xff8020);
    MakeImage(*canvasObj, {100, 200}, {300, 300}, orange);
    Frames(1);
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({100, 200})), orange));
    // The image covers -50 to 250 across and 50 to 350 up, so this point lies well outside it.
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({-300, -300})), UiSystem::clearColor));

    auto path = (appData / "shot.png").string();
    std::filesystem::create_directories(appData);
    ASSERT_TRUE(renderer.SaveScreenshot(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    // The file may load in another pixel layout; converting to ARGB8888 fixes the shifts used
    // below at 16 for red, 8 for green and 0 for blue.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    int x, y;
    PixelOf(FromCentre({100, 200}), x, y);
    // The pitch is the row length in bytes and may include padding, so the offset is worked out on
    // a byte pointer before the cast to a 32-bit pixel.
    Uint32 px = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch + x * 4);
    EXPECT_NEAR(((px >> 16) & 0xff), 0xff, 2);
    EXPECT_NEAR(((px >> 8) & 0xff), 0x80, 2);
    EXPECT_NEAR((px & 0xff), 0x20, 2);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(png);
}

TEST_F(RendererTest, FadeGroupAlphaMultipliesDownTheTree) {
    auto& outer = Entity::Create("Outer", canvasObj);
    outer.transform().StretchToParent();
    auto& g1 = outer.AddComponent<FadeGroup>();
    auto& inner = Entity::Create("Inner", &outer);
    inner.transform().StretchToParent();
    auto& g2 = inner.AddComponent<FadeGroup>();
    MakeImage(inner, {0, 0}, {400, 400}, {1, 1, 1, 1}, "planet_03");
    MakeImage(inner, {0, 500}, {400, 200}, {1, 1, 1, 1});

    g1.alpha = 0.f;
    Frames(1);
    // The rect reaches from -250 to 750 in height, over both images, so a single visible pixel of
    // either would be counted.
    EXPECT_EQ(InkIn(FromCentre({0, 250}), {500, 1000}), 0);

    // Half of a half of white over the clear colour.
    g1.alpha = 0.5f;
    g2.alpha = 0.5f;
    Frames(1);
    Color px = PixelAtCanvas(FromCentre({0, 500}));
    // The alphas multiply to 0.5 * 0.5 = 0.25, so the pixel moves a quarter of the way from the
    // clear colour to white. It is sampled on the image without a picture, whose colour is known
    // to be plain white.
    Color expect = Color::Lerp(UiSystem::clearColor, {1, 1, 1, 1}, 0.25f);
    EXPECT_TRUE(Near(px, expect, 3.f / 255.f)) << px.r << " " << px.g << " " << px.b;
}

TEST_F(RendererTest, InactiveObjectsAndDisabledGraphicsDrawNothing) {
    auto& a = MakeImage(*canvasObj, {-200, 0}, {200, 200}, {1, 0, 0, 1});
    auto& b = MakeImage(*canvasObj, {200, 0}, {200, 200}, {0, 1, 0, 1});
    // Two separate ways to hide are tested together: switching off the whole object, and disabling
    // just the graphic on an active one. The counted rect spans both images.
    a.entity().SetActive(false);
    b.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(InkIn(FromCentre({0, 0}), {700, 300}), 0);
}

TEST_F(RendererTest, LaterSiblingsDrawOnTopAndMasksClip) {
    MakeImage(*canvasObj, {0, 0}, {400, 400}, {1, 0, 0, 1});
    MakeImage(*canvasObj, {0, 0}, {200, 200}, {0, 0, 1, 1});
    auto& mask = Entity::Create("Mask", canvasObj);
    mask.transform().localPosition = {0, -600, 0};
    mask.transform().sizeOffset = {200, 200};
    mask.AddComponent<RectMask>();
    // The image reaches 400 units to either side but its parent mask only 100, so the point 300 to
    // the right is inside the image and must still show the clear colour.
    MakeImage(mask, {0, 0}, {800, 100}, {0, 1, 0, 1});
    Frames(1);
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, 0})), {0, 0, 1, 1}));
    // 150 lies inside the red square, which reaches to 200, and outside the blue one, which ends
    // at 100.
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({150, 0})), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, -600})), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({300, -600})), UiSystem::clearColor));
}

TEST_F(RendererTest, RotatedAndFilledImages) {
    auto& rot = MakeImage(*canvasObj, {0, 400}, {400, 40}, {1, 1, 0, 1});
    // After the turn the bar is 40 wide and spans 200 to 600 in height. The first check below, at
    // 550, hits only a turned bar; the second, 150 to the side, would hit only an unturned one.
    rot.transform().localRotationZ = 90.f; // now a tall thin bar
    auto& bar = MakeImage(*canvasObj, {0, -400}, {400, 100}, {0, 1, 1, 1});
    bar.filled = true;
    // The bar starts at -200, and a quarter of its 400 units ends at -100. So -150 is filled and
    // 50 is empty.
    bar.fillAmount = 0.25f;
    bar.fillMethod = Image::FillMethod::Horizontal;
    auto& pie = MakeImage(*canvasObj, {0, -700}, {200, 200}, {1, 0, 1, 1});
    pie.filled = true;
    pie.fillAmount = 0.25f;
    pie.fillMethod = Image::FillMethod::Radial360;
    Frames(1);
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, 550})), {1, 1, 0, 1}));
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({150, 400})), UiSystem::clearColor));
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({-150, -400})), {0, 1, 1, 1}));
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({50, -400})), UiSystem::clearColor));
    // A quarter from the top, clockwise: the upper-right quadrant only.
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({50, -650})), {1, 0, 1, 1}));
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({-50, -650})), UiSystem::clearColor));
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({50, -750})), UiSystem::clearColor));
}

TEST_F(RendererTest, TextDrawsAndIsNotRebuiltEveryFrame) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"latin", "Play <color=#ff0000>now</color>"},
        {"cyrillic", "Играть"},
        {"emoji and broken bytes", "😀 \xff\xfe ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& o = Entity::Create("Label", canvasObj);
        o.transform().sizeOffset = {800, 200};
        auto& t = o.AddComponent<Text>();
        t.text = c.text;
        t.fontSize = 80;
        Frames(3);
        EXPECT_GT(InkIn(FromCentre({0, 0}), {800, 200}), 100);
        // Three frames were drawn but the text was laid out once; only the change of text below
        // may raise the count.
        EXPECT_EQ(t.rebuildCount(), 1);
        t.text = "changed";
        Frames(1);
        EXPECT_EQ(t.rebuildCount(), 2);
        // The labels share one place, so the old one must be gone before the next pass counts ink
        // there. The reference t is dead from here on.
        Entity::Destroy(&o);
        Frames(1);
    }
}

TEST_F(RendererTest, BestFitShrinksAndWrapBreaksLines) {
    auto& o = Entity::Create("Label", canvasObj);
    o.transform().sizeOffset = {300, 100};
    auto& t = o.AddComponent<Text>();
    t.text = "A rather long line that cannot fit";
    t.fontSize = 80;
    t.bestFit = true;
    Frames(1);
    // The lower bound below guards against the opposite failure, a text shrunk to almost nothing.
    EXPECT_LT(t.renderedFontSize(), 80);
    EXPECT_GT(t.renderedFontSize(), 3);

    // A Text that belongs to no object can still be measured, as PreferredSize works from its own
    // fields.
    Text probe;
    probe.text = "one two";
    probe.fontSize = 40;
    Vec2 single = probe.PreferredSize();
    probe.text = "one\ntwo";
    EXPECT_NEAR(probe.PreferredSize().y, single.y * 2, 1.f);
}

TEST_F(RendererTest, LineAndParticlesDraw) {
    auto& lineObj = Entity::Create("Aim", canvasObj);
    auto& line = lineObj.AddComponent<LineRenderer>();
    // The line has a corner at {0, 300}. The two pixels checked below are the midpoints of its two
    // segments, so both must be drawn.
    line.points = {{-400, 300}, {0, 300}, {0, 600}};
    line.width = 20;
    line.color = {1, 1, 1, 1};
    auto& fxObj = Entity::Create("Fx", canvasObj);
    fxObj.transform().localPosition = {0, -500, 0};
    auto& fx = fxObj.AddComponent<ParticleBurst>();
    fx.count = 30;
    fx.lifetime = 0.5f;
    fx.Play();
    Frames(5);
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({-200, 300})), {1, 1, 1, 1}));
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, 450})), {1, 1, 1, 1}));
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_GT(InkIn(FromCentre({0, -500}), {400, 400}), 0);
    // Longer than the 0.5 s lifetime on its own, so the burst must be over however long the five
    // frames above took.
    RunFor(0.6f);
    EXPECT_FALSE(fx.isPlaying());
    // Scaled time: a stopped clock freezes the effect.
    fx.Play();
    GameClock::timeScale = 0.f;
    RunFor(1.f);
    EXPECT_TRUE(fx.isPlaying());
}

TEST_F(RendererTest, FlippedImageIsTheMirrorOfItsPictureOnScreenAndInReadBacks) {
    // Two copies of a picture with a thick left edge; the second is flipped, and a third,
    // rotated half a turn, goes through the textured-polygon path.
    const std::string sprite = "border_grass_1";
    MakeImage(*canvasObj, {-300, 400}, {200, 200}, {1, 1, 1, 1}, sprite);
    auto& flipped = MakeImage(*canvasObj, {300, 400}, {200, 200}, {1, 1, 1, 1}, sprite);
    flipped.flipX = true;
    auto& turned = MakeImage(*canvasObj, {300, -400}, {200, 200}, {1, 1, 1, 1}, sprite);
    turned.transform().localRotationZ = 30.f;
    turned.flipX = true;
    Frames(1);
    SurfacePtr shot = renderer.ReadOutput();
    ASSERT_TRUE(shot);
    // Reads from the one surface taken above, while PixelAtCanvas asks the renderer for each
    // pixel; comparing them shows that both ways of reading back agree on the flipped picture.
    // Alpha is set to 1 because only the colour matters.
    auto shotPixel = [&](Vec2 canvasPoint) {
        int x, y;
        PixelOf(canvasPoint, x, y);
        Uint32 px = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(shot->pixels) + y * shot->pitch + x * 4);
        return Color{((px >> 16) & 0xff) / 255.f, ((px >> 8) & 0xff) / 255.f, (px & 0xff) / 255.f, 1.f};
    };
    int differ = 0;
    // Points off the picture's edges (the wall's inner edge at -64, the strip at 86), where a
    // half-pixel shift would change the colour.
    for (float dx : {-90.f, -80.f, -72.f, -56.f, -40.f, -20.f, 0.f, 20.f, 40.f, 56.f, 72.f, 80.f, 93.f}) {
        Color plain = PixelAtCanvas(FromCentre({-300 + dx, 400}));
        // A point dx from the centre of the plain copy appears at -dx on the flipped one: for dx =
        // -90 that is -390 on the left and 390 on the right.
        Color mirror = PixelAtCanvas(FromCentre({300 - dx, 400}));
        EXPECT_TRUE(Near(plain, mirror, 0.08f)) << "dx " << dx;
        EXPECT_TRUE(Near(shotPixel(FromCentre({300 - dx, 400})), mirror, 0.02f)) << "dx " << dx;
        // Counts the points whose colour differs from the one mirrored within the plain picture
        // itself, which proves that an image left unflipped could be noticed.
        if (!Near(plain, PixelAtCanvas(FromCentre({-300 - dx, 400})), 0.08f)) ++differ;
    }
    EXPECT_GT(differ, 0) << "the picture must not be symmetric, or the test shows nothing";
    // Rotated by 30 degrees: the point that is dx along the rotated x axis of the flipped copy
    // has the colour of -dx on the plain one.
    const float c = std::cos(30.f * MathUtil::kDeg2Rad), s = std::sin(30.f * MathUtil::kDeg2Rad);
    for (float dx : {-90.f, -80.f, 80.f, 90.f}) {
        Color plain = PixelAtCanvas(FromCentre({-300 - dx, 400}));
        // For dx = 80 this is 300 + 80 * 0.866 = 369.3 across and -400 + 80 * 0.5 = -360 up,
        // compared with -380 on the plain copy. The tolerance is wider than for the upright
        // copies, as the rotated picture is sampled between its own pixels.
        Color rotated = PixelAtCanvas(FromCentre({300 + dx * c, -400 + dx * s}));
        EXPECT_TRUE(Near(plain, rotated, 0.1f)) << "dx " << dx;
    }
}

TEST_F(RendererTest, RenderToSurfaceUsesTheRequestedSize) {
    MakeImage(*canvasObj, {0, 0}, {1080, 1920}, {0, 0, 1, 1});
    Frames(1);
    SurfacePtr s = renderer.RenderToSurface(270, 480);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 270);
    EXPECT_EQ(s->h, 480);
    // The centre pixel of a 270 by 480 surface. The mask in the next check drops the alpha byte
    // and leaves plain blue.
    Uint32 px = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + 240 * s->pitch + 135 * 4);
    EXPECT_EQ(px & 0xffffff, 0x0000ffu);
    // The screen and the canvas are back to the window's size.
    EXPECT_EQ(Screen::width, 540);
    EXPECT_NEAR(canvasObj->transform().RectSize().y, 1920.f, 0.01f);
    EXPECT_NEAR(canvasObj->transform().position().x, 540.f, 0.01f);
}

TEST_F(RendererTest, HeadlessDrawsOnlyWhenAPixelOrAShotAsks) {
    // From here frames only mark the output as stale; the drawing waits until something reads it.
    renderer.SetDrawEveryFrame(false);
    Image& img = MakeImage(*canvasObj, {0, 0}, {400, 400}, {1, 0, 0, 1});
    auto& label = Entity::Create("Label", canvasObj);
    label.transform().sizeOffset = {800, 200};
    label.transform().localPosition = {0, 600, 0};
    auto& t = label.AddComponent<Text>();
    t.text = "Play";
    t.fontSize = 80;
    Frames(3);
    EXPECT_TRUE(renderer.stale());
    EXPECT_EQ(t.rebuildCount(), 0) << "a frame nobody reads is not drawn";

    // This read triggers the overdue draw, which is also when the label gets its first layout.
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, 0})), {1, 0, 0, 1}));
    EXPECT_FALSE(renderer.stale());
    EXPECT_EQ(t.rebuildCount(), 1);
    EXPECT_GT(InkIn(FromCentre({0, 600}), {800, 200}), 100);

    // The next read shows the latest frame, not the picture drawn for the last read.
    img.color = {0, 0, 1, 1};
    Frames(1);
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, 0})), {0, 0, 1, 1}));
    // No pixel is read between this change and the screenshot, so the file can be green only if
    // SaveScreenshot itself draws the stale frame.
    img.color = {0, 1, 0, 1};
    Frames(1);
    auto path = (appData / "lazy.png").string();
    std::filesystem::create_directories(appData);
    ASSERT_TRUE(renderer.SaveScreenshot(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    int x, y;
    PixelOf(FromCentre({0, 0}), x, y);
    Uint32 px = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch + x * 4);
    EXPECT_EQ(px & 0xffffff, 0x00ff00u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(png);
    // The later draws reused the label's first layout, since its text did not change.
    EXPECT_EQ(t.rebuildCount(), 1);
}

TEST_F(RendererTest, SolidPicturesCoverAndTranslucentOnesStillBlend) {
    struct Case {
        const char* name;
        Uint32 argb;
        float tint;
        Color want;
    } cases[] = {
        {"opaque at full alpha covers", 0xff0000ffu, 1.f, {0, 0, 1, 1}},
        {"opaque under a half tint blends", 0xff0000ffu, 0.5f, {0.5f, 0, 0.5f, 1}},
        {"half-clear picture blends", 0x800000ffu, 1.f, {0.5f, 0, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(s);
        SDL_FillRect(s.get(), nullptr, c.argb);
        SDL_Texture* tex = renderer.CreateTexture(s.get());
        ASSERT_NE(tex, nullptr);
        renderer.Clear({1, 0, 0, 1});
        // Maps y to 960 - y, so the rect from 100 to 140 lands on pixel rows 820 to 860. The
        // checks read row 840, once inside the rect and once at column 90, left of it.
        renderer.SetTransform(Affine2{1, 0, 0, -1, 0, 960}); // local units are pixels, y up
        renderer.DrawTexture(tex, {100, 100, 40, 40}, {1, 1, 1, c.tint});
        renderer.SetTransform(Affine2{});
        EXPECT_TRUE(Near(renderer.ReadPixel(120, 960 - 120), c.want, 3.f / 255.f));
        EXPECT_TRUE(Near(renderer.ReadPixel(90, 960 - 120), {1, 0, 0, 1}));
        SDL_DestroyTexture(tex);
    }
}

} // namespace

namespace {

// Below the large pictures the tests draw over: 256 one-pixel columns, so every byte value
// of every channel lies under them.
void PaintColumns(Renderer& r) {
    r.Clear({0, 0, 0, 1});
    r.SetTransform(Affine2{}); // local units are pixels, origin top-left
    for (int v = 0; v < 256; ++v)
        r.FillRect({static_cast<float>(v), 0, 1, 960}, {v / 255.f, (255 - v) / 255.f, ((v * 7) % 256) / 255.f, 1});
}

// The pixels of one row from x0 up to but not including x1.
std::vector<Color> Row(Renderer& r, int y, int x0 = 0, int x1 = 256) {
    std::vector<Color> out;
    for (int x = x0; x < x1; ++x) out.push_back(r.ReadPixel(x, y));
    return out;
}

// Compares exactly, without the tolerance of Near, and leaves alpha out.
bool SameBytes(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A large translucent fill is blended by the renderer itself; a small one by SDL. Both must
// give the same bytes over every value below, clipped or not.
TEST_F(RendererTest, LargeTranslucentFillMatchesSdlsBlendToTheBit) {
    struct Case {
        const char* name;
        Color c;
        bool clipped;
    } cases[] = {
        {"dark dim", {0, 0, 0, 0.6f}, false},
        {"light and faint", {1, 1, 1, 0.05f}, false},
        {"coloured, nearly solid", {0.9f, 0.3f, 0.55f, 0.97f}, false},
        {"coloured under a clip", {0.2f, 0.8f, 0.4f, 0.5f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaintColumns(renderer);
        // The clip covers columns 40 to 140 and rows 10 to 49, so row 30, read below, lies within
        // it and row 5 lies above it.
        if (c.clipped) renderer.SetClip(PixelRect{40, 10, 101, 40}); // an odd width: the last pixel alone
        renderer.FillRect({0, 0, 256, 64}, c.c);                     // the renderer's own
        // The clip must be off before the reference fill, which has to cover all 256 columns.
        renderer.SetClip(std::nullopt);
        renderer.FillRect({0, 100, 256, 8}, c.c); // SDL's
        // Row 30 lies in the large fill, row 104 in the small one, and row 200 was touched by
        // neither, so it holds the bare columns.
        const std::vector<Color> own = Row(renderer, 30), sdl = Row(renderer, 104), below = Row(renderer, 200);
        for (std::size_t x = 0; x < 256; ++x) {
            // Outside the clip the large fill must have changed nothing, so those columns are
            // compared with the untouched row.
            const bool inside = !c.clipped || (x >= 40 && x < 141);
            ASSERT_TRUE(SameBytes(own[x], inside ? sdl[x] : below[x])) << "column " << x;
        }
        if (c.clipped) {
            EXPECT_EQ(Row(renderer, 5), below) << "rows above the clip stay as they were";
        }
    }
    renderer.SetTransform(Affine2{});
}

// A picture with a see-through edge and an opaque middle is drawn in parts, the middle
// without blending; the result must be that of one blended copy.
TEST_F(RendererTest, PictureWithAnOpaqueMiddleLooksLikeOneBlendedCopy) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 200, 150, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(s);
    SDL_LockSurface(s.get());
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            // A soft frame 12 pixels wide, rounder at the corners, around an opaque pattern.
            const int edge = std::min({x, y, s->w - 1 - x, s->h - 1 - y});
            const int corner = std::min(x, s->w - 1 - x) + std::min(y, s->h - 1 - y);
            // Away from the corners the alpha grows by 20 for each pixel inwards: at x = 5 halfway
            // down it is 100, and from x = 12 it is 255.
            const Uint32 a = edge >= 12 && corner >= 30 ? 255u : static_cast<Uint32>(std::min(edge, corner) * 20);
            // Each channel follows its own pattern over x and y, so a part drawn one pixel off
            // would show up as different bytes.
            row[x] = (a << 24) | (static_cast<Uint32>(x * 37 % 256) << 16) | (static_cast<Uint32>(y * 11 % 256) << 8) |
                     static_cast<Uint32>((x + y) % 256);
        }
    }
    SDL_UnlockSurface(s.get());
    SDL_Texture* parts = renderer.CreateTexture(s.get());
    SDL_Texture* whole = SDL_CreateTextureFromSurface(renderer.sdl(), s.get()); // knows no middle
    ASSERT_NE(parts, nullptr);
    ASSERT_NE(whole, nullptr);
    // Blending is set explicitly, as this texture did not come from the renderer's CreateTexture
    // and serves as the blended reference.
    SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);

    struct Case {
        const char* name;
        UiRect uv;
        float tint;
        std::optional<PixelRect> clip;
    } cases[] = {
        {"the whole picture", {0, 0, 1, 1}, 1.f, std::nullopt},
        {"its right half", {0.5f, 0, 0.5f, 1}, 1.f, std::nullopt},
        {"clipped through the middle", {0, 0, 1, 1}, 1.f, PixelRect{60, 0, 70, 100}},
        {"faded, blended whole", {0, 0, 1, 1}, 0.7f, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Color>> pictures;
        for (SDL_Texture* tex : {parts, whole}) {
            // Both textures need the same fresh background, or the second would blend over the
            // first one's result.
            PaintColumns(renderer);
            renderer.SetClip(c.clip);
            // The target shrinks with the part of the picture used, so the right half is drawn 100
            // by 150 and each picture pixel still falls on one screen pixel.
            const UiRect dst{20, 20, 200 * c.uv.w, 150 * c.uv.h};
            // PaintColumns leaves y pointing down, so the rect is given from its lower edge with a
            // negative height: the whole picture starts at 170 and goes up 150 to row 20.
            renderer.DrawTexture(tex, {dst.x, dst.y + dst.h, dst.w, -dst.h}, {1, 1, 1, c.tint}, c.uv);
            renderer.SetClip(std::nullopt);
            std::vector<Color> px;
            // Every third row from 10 to 178, columns 10 to 229: a margin around the picture is
            // read too, so anything drawn past its edges is caught.
            for (int y = 10; y < 180; y += 3) {
                const std::vector<Color> r = Row(renderer, y, 10, 230);
                px.insert(px.end(), r.begin(), r.end());
            }
            pictures.push_back(px);
        }
        int differing = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i) differing += !SameBytes(pictures[0][i], pictures[1][i]);
        EXPECT_EQ(differing, 0);
    }
    renderer.SetTransform(Affine2{});
    SDL_DestroyTexture(parts);
    SDL_DestroyTexture(whole);
}

// The picture around the screen's centre, where the tests below draw.
std::vector<Color> CentrePixels(Renderer& r) {
    std::vector<Color> out;
    // 200 by 200 pixels around {270, 480}. The order is fixed, so equal indices in two results
    // mean the same pixel.
    for (int y = 380; y < 580; ++y)
        for (int x = 170; x < 370; ++x) out.push_back(r.ReadPixel(x, y));
    return out;
}

TEST_F(RendererTest, TurnedPictureFromItsCopyLooksLikeTheTurnedFill) {
    struct Case {
        const char* name;
        Uint32 argb;
        float degrees;
        float tint;
        bool mirror;
    } cases[] = {
        {"opaque, a third of a turn", 0xff2080ffu, 120.f, 1.f, false},
        {"half-clear keeps its see-through", 0x80ff8000u, 33.f, 1.f, false},
        {"tinted and mirrored", 0xff20ff20u, -71.f, 0.5f, true},
        {"between two steps", 0xffffffffu, 45.9f, 1.f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 60, 30, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(s);
        SDL_FillRect(s.get(), nullptr, c.argb);
        // A dark stripe on one end shows the turn and the mirroring.
        SDL_Rect stripe{0, 0, 12, 30};
        SDL_FillRect(s.get(), &stripe, 0xff000000u);
        SDL_Texture* tex = renderer.CreateTexture(s.get());
        ASSERT_NE(tex, nullptr);
        // The right-hand transform applies first: the picture is doubled, turned and moved to the
        // centre, then y is flipped. It becomes 120 by 60 pixels, and its half diagonal of about
        // 67 keeps it within the 200 pixel square at any angle.
        const Affine2 xf = Affine2{1, 0, 0, -1, 0, 960} * Affine2::TRS({270, 480}, c.degrees, {2, 2});
        auto draw = [&](bool turned) {
            renderer.Clear({0.2f, 0.3f, 0.4f, 1});
            renderer.SetTransform(xf);
            // The plain path draws twice as well, because a translucent picture gets denser with
            // each draw: at tint 0.5 two draws cover 0.75 of the background.
            for (int i = 0; i < 2; ++i) { // the second draw comes from the cached copy
                if (turned) renderer.DrawTextureTurned(tex, {-30, -15, 60, 30}, {1, 1, 1, c.tint}, c.mirror);
                else renderer.DrawTexture(tex, {-30, -15, 60, 30}, {1, 1, 1, c.tint}, {0, 0, 1, 1}, c.mirror);
            }
            renderer.SetTransform(Affine2{});
            return CentrePixels(renderer);
        };
        const std::vector<Color> filled = draw(false), copied = draw(true);
        int differing = 0;
        for (std::size_t i = 0; i < filled.size(); ++i)
            if (!Near(filled[i], copied[i], 0.1f)) ++differing;
        // Only the outline may move by the snapped angle: well under a tenth of the picture's 7200 pixels.
        EXPECT_LT(differing, 500);
        // The cached turned copies belong to this texture, so they are dropped before it is
        // destroyed.
        Renderer::ForgetTurned(tex);
        SDL_DestroyTexture(tex);
    }
}

} // namespace

namespace {

TEST_F(RendererTest, SmallCircleFromItsDiscLooksLikeTheFilledOne) {
    struct Case {
        float radiusPx;
        Color c;
    } cases[] = {{1.5f, {1, 1, 1, 1}},
                 {3.f, {1, 0.5f, 0, 1}},
                 {8.f, {0, 1, 0, 0.5f}},
                 {20.f, {1, 0, 1, 1}},
                 {31.f, {1, 1, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radiusPx);
        auto draw = [&](bool disc) {
            renderer.Clear({0.2f, 0.3f, 0.4f, 1});
            // The centre {135, 240} lands on pixel {270, 480}. Since a unit is two pixels, the
            // radius is passed as half of radiusPx.
            renderer.SetTransform(Affine2{2, 0, 0, -2, 0, 960}); // two pixels a unit, y up
            const Vec2 centre{135, 240};
            if (disc) renderer.FillSmallCircle(centre, c.radiusPx * 0.5f, c.c);
            else renderer.FillCircle(centre, c.radiusPx * 0.5f, c.c);
            renderer.SetTransform(Affine2{});
            return CentrePixels(renderer);
        };
        const std::vector<Color> filled = draw(false), copied = draw(true);
        int ink = 0, differing = 0;
        for (std::size_t i = 0; i < filled.size(); ++i) {
            // Counts the pixels that the filled circle really changed; without this, two blank
            // pictures would pass as equal.
            if (!Near(filled[i], {0.2f, 0.3f, 0.4f, 1}, 0.02f)) ++ink;
            if (!Near(filled[i], copied[i], 0.02f)) ++differing;
        }
        EXPECT_GT(ink, 0);
        // Only the rim may differ, by the fan's corners and the half-pixel placement.
        EXPECT_LE(differing, static_cast<int>(2.f * MathUtil::kPi * c.radiusPx) + 4);
    }
}

} // namespace

namespace {

// The kept draw list follows what changes without touching the tree as well as what does.
TEST_F(RendererTest, DrawListFollowsTheTreeAndTheValuesOfItsGroups) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    MakeImage(*canvasObj, {0, 0}, {100, 100}, red);
    Frames(1);
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, 0})), red));

    auto& nested = Entity::Create("Nested", canvasObj);
    auto& inner = nested.AddComponent<Canvas>();
    // Has no effect yet, since overrideSorting is still off: the nested canvas draws in tree
    // order, and its later green image covers the red one.
    inner.sortingOrder = -5;
    auto& fade = nested.AddComponent<FadeGroup>();
    MakeImage(nested, {0, 0}, {100, 100}, green);
    Frames(1);
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, 0})), green)) << "a new picture shows";

    fade.alpha = 0.f;
    Frames(1);
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, 0})), red)) << "a faded-out group hides";

    // The alpha is restored in the same step, so red can show now only because the order of -5 has
    // come into force.
    fade.alpha = 1.f;
    inner.overrideSorting = true;
    Frames(1);
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, 0})), red)) << "sorted below its parent canvas";

    // Only a value changes here, no object is added or removed, yet the kept list has to be sorted
    // again.
    inner.sortingOrder = 5;
    Frames(1);
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, 0})), green)) << "sorted above it again";

    nested.SetActive(false);
    Frames(1);
    EXPECT_TRUE(Near(PixelAtCanvas(FromCentre({0, 0})), red)) << "an inactive branch draws nothing";
}

} // namespace
