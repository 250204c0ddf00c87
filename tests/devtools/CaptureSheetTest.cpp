/*
 * Feeds solid-colour pictures to the static capture sheet and reads the saved PNG files back to
 * check their size and colours. Append collects the pictures, and one of two save calls then
 * writes the sheet and empties the list. Full-screen captures leave the last one visible, while
 * strips stand side by side. The sheet and its output folder are static, so the fixture clears
 * both after each test.
 */
#include "devtools/CaptureSheet.hpp"
#include "tests/support/EngineFixture.hpp"

#include <SDL_image.h>

#include <gtest/gtest.h>

namespace {

class CaptureSheetTest : public testsupport::EngineFixture {
protected:
    void TearDown() override {
        CaptureSheet::Reset();
        CaptureSheet::outputFolder.clear();
        EngineFixture::TearDown();
    }
    static engine::SurfacePtr Solid(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, r, g, b));
        return s;
    }
    // Converting first makes a pixel one 32-bit value whatever format the PNG was loaded in. The
    // pitch is in bytes, so a row is pitch / 4 pixels long.
    static SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
        engine::SurfacePtr argb(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
        const Uint32 px = static_cast<Uint32*>(argb->pixels)[y * (argb->pitch / 4) + x];
        SDL_Color c{};
        SDL_GetRGB(px, argb->format, &c.r, &c.g, &c.b);
        return c;
    }
};

TEST_F(CaptureSheetTest, FullScreenNamesCarrySizeAndTwelveHourTime) {
    struct Case {
        int w, h, hour, minute, second;
        std::string name;
    };
    // Hour 0 reads 12 AM, 12 stays 12 PM and 14 becomes 02 PM. The sign between width and height
    // is the Cyrillic letter U+0445, so a Latin x would not match, and the time follows the height
    // with no separator.
    for (const Case& c : std::vector<Case>{{1080, 1920, 14, 5, 33, "1080\u044519202_05_33 PM"},
                                           {540, 960, 0, 0, 7,
                                            "540\u0445960"
                                            "12_00_07 AM"},
                                           {540, 960, 12, 30, 0,
                                            "540\u0445960"
                                            "12_30_00 PM"},
                                           {540, 960, 9, 59, 59, "540\u04459609_59_59 AM"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaptureSheet::ScreenFileName(c.w, c.h, c.hour, c.minute, c.second), c.name);
    }
}

TEST_F(CaptureSheetTest, SeveralFullScreenCapturesShowOnlyTheLast) {
    CaptureSheet::outputFolder = (appData / "shots" / "nested").string();
    CaptureSheet::Append(Solid(40, 30, 255, 0, 0), 40, true);
    CaptureSheet::Append(Solid(40, 30, 0, 0, 255), 40, true);
    const std::string name = CaptureSheet::SaveResumeScreenImg();
    ASSERT_FALSE(name.empty());
    // The returned name has no extension. The test creates neither of the nested folders itself,
    // so saving has to.
    SDL_Surface* png = IMG_Load((CaptureSheet::Folder() + "/" + name + ".png").c_str());
    ASSERT_NE(png, nullptr);
    // A width of 40 rather than 80, and blue without red, show that the second picture replaced
    // the first.
    EXPECT_EQ(png->w, 40);
    EXPECT_EQ(PixelAt(png, 20, 15).b, 255);
    EXPECT_EQ(PixelAt(png, 20, 15).r, 0);
    SDL_FreeSurface(png);
    EXPECT_TRUE(CaptureSheet::imageList.empty());
}

TEST_F(CaptureSheetTest, StripsAreWrittenSideBySideAndTheStateIsReset) {
    CaptureSheet::outputFolder = (appData / "strips").string();
    CaptureSheet::Append(Solid(10, 20, 255, 0, 0), 10, false);
    CaptureSheet::Append(Solid(6, 24, 0, 255, 0), 6, false);
    ASSERT_TRUE(CaptureSheet::SaveResumeImg("lvl_000-010"));
    SDL_Surface* png = IMG_Load((appData / "strips" / "lvl_000-010.png").string().c_str());
    ASSERT_NE(png, nullptr);
    // The widths add up, 10 + 6 = 16, and the height is that of the taller strip, 24. The second
    // strip starts at x = 10, so x = 12 must be green.
    EXPECT_EQ(png->w, 16);
    EXPECT_EQ(png->h, 24);
    EXPECT_EQ(PixelAt(png, 5, 5).r, 255);
    EXPECT_EQ(PixelAt(png, 12, 5).g, 255);
    SDL_FreeSurface(png);
    EXPECT_EQ(CaptureSheet::imageCntWidth, 0);
    EXPECT_EQ(CaptureSheet::imageCntHeight, 0);
    EXPECT_TRUE(CaptureSheet::imageList.empty());
}

} // namespace
