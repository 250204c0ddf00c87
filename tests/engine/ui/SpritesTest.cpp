/*
 * Rasterises sprites by name and inspects the pixels, and checks the recipes and the texture cache
 * behind those names. Tests that need only a picture work on surfaces in memory, while the cache
 * tests use a fixture that supplies a headless renderer. Pictures are compared in pairs through a
 * mean pixel difference, so two names that draw nearly the same thing fail. Recipes and cached
 * textures are reached through static calls and are shared between tests, which is why the cache
 * tests clear the cache first.
 */
#include "engine/ui/Sprites.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Mean difference per channel (0…255) between two pictures of one size, alpha included.
double Difference(SDL_Surface* a, SDL_Surface* b) {
    // Both surfaces must have 32-bit pixels with alpha in the top byte, and b must be at least as
    // large as a, because only the size of a bounds the loops.
    double sum = 0;
    for (int y = 0; y < a->h; ++y) {
        // Rows are stepped in bytes by pitch before the cast, since a row may be padded beyond its
        // visible pixels.
        auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x)
            for (int s = 0; s < 32; s += 8) {
                // Compare colour as it would show over black, so hidden colour under alpha 0 is ignored.
                int aa = (ra[x] >> 24) & 0xff, ab = (rb[x] >> 24) & 0xff;
                // The shift of 24 is alpha and is compared as it is; the other channels are scaled
                // by alpha first. A channel of 200 at alpha 128 counts as 200 * 128 / 255 = 100,
                // and at alpha 0 it counts as 0.
                int ca = s == 24 ? aa : (((ra[x] >> s) & 0xff) * aa) / 255;
                int cb = s == 24 ? ab : (((rb[x] >> s) & 0xff) * ab) / 255;
                sum += std::abs(ca - cb);
            }
    }
    // Divides by the four channels of each pixel. For 64 x 64 pictures that is 16384 values, so a
    // result above 2.0 needs a total above 32768. An empty surface would divide by zero.
    return sum / (a->w * a->h * 4.0);
}

TEST(Sprites, DistinctKindsRasteriseToDifferentPictures) {
    // Each name added here is compared with all the others, so it needs a picture that is distinct
    // even at 64 x 64.
    const std::vector<std::string> names = {
        "title_logo",
        "play_button",
        "dialog_panel",
        "planet_01",
        "planet_02",
        "start_planet",
        "home_planet",
        "checkpoint_planet",
        "ice_planet_01",
        "geyser_planet",
        "boom_planet_01",
        "bubble_planet",
        "trex_planet",
        "border_grass",
        "border_ice",
        "border_volcano",
        "border_wall",
        "border_dragout",
        "coin_icon",
        "star_icon",
        "star_empty",
        "key_icon",
        "alien_yellow",
        "alien_red",
        "alien_turquoise",
        "alien_green",
        "alien_white",
        "alien_pink",
        "alien_violet",
        "lightning",
        "crystal",
        "net",
        "tulip",
        "MrGreen",
        "asteroid_01",
        "energy_icon",
        "heart_icon",
        "chest",
        "lock",
        "sound_on",
        "sound_off",
        "music_on",
        "pause_button_icon",
        "close_icon",
        "back_icon",
        "ads_icon",
    };
    std::vector<SurfacePtr> pics;
    for (const auto& n : names) {
        pics.push_back(Sprites::Rasterise(n, 64, 64));
        ASSERT_TRUE(pics.back()) << n;
    }
    // Starting j after i visits each pair once and keeps a picture from being compared with
    // itself, which would give 0.
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            EXPECT_GT(Difference(pics[i].get(), pics[j].get()), 2.0) << names[i] << " looks like " << names[j];
}

TEST(Sprites, KindsRecipesAndSizes) {
    EXPECT_TRUE(Sprites::IsBlank("null_spr"));
    EXPECT_FALSE(Sprites::IsBlank("planet_05"));
    EXPECT_EQ(Sprites::Recipe("alien_white").shape, PictureSpec::Shape::Alien);
    EXPECT_EQ(Sprites::Recipe("white").shape, PictureSpec::Shape::Rect);
    EXPECT_EQ(Sprites::Recipe("nav_panel_diary_planet").shape, PictureSpec::Shape::Planet);
    EXPECT_EQ(Sprites::Recipe("star_empty").outlineOnly, true);
    EXPECT_GT(Sprites::NaturalSize("dialog_panel").x, Sprites::NaturalSize("coin_icon").x);
    // Words go in a speech balloon; the bubble planet's trap stays a soap bubble.
    EXPECT_EQ(Sprites::Recipe("speech_bubble").shape, PictureSpec::Shape::Speech);
    EXPECT_EQ(Sprites::Recipe("bubble_trap").shape, PictureSpec::Shape::Bubble);
    // The world pages are skies, each world its own.
    EXPECT_EQ(Sprites::Recipe("bg_map_sel_03").shape, PictureSpec::Shape::Sky);
    EXPECT_NE(Sprites::Recipe("bg_map_sel_03").fill, Sprites::Recipe("bg_map_sel_04").fill);

    PictureSpec picture;
    picture.shape = PictureSpec::Shape::Coin;
    // Width and height differ so that swapped axes would show up in the size check.
    picture.naturalSize = {33, 44};
    // The test does not take this entry out again, so the name should stay one that no other test
    // relies on.
    Sprites::Register("test_custom_sprite", picture);
    EXPECT_EQ(Sprites::Recipe("test_custom_sprite").shape, PictureSpec::Shape::Coin);
    EXPECT_EQ(Sprites::NaturalSize("test_custom_sprite"), (Vec2{33, 44}));
}

// Textures need a renderer to belong to, which the plain Sprites tests above do without.
class SpritesCacheTest : public testsupport::UiFixture {};

TEST_F(SpritesCacheTest, TexturesAreCachedPerNameAndSize) {
    // Textures left by an earlier test would spoil the count at the end.
    Sprites::ClearCache();
    SDL_Texture* a = Sprites::Texture(renderer, "coin_icon", 60, 60);
    SDL_Texture* b = Sprites::Texture(renderer, "coin_icon", 62, 62); // the same size bucket
    SDL_Texture* c = Sprites::Texture(renderer, "coin_icon", 300, 300);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(Sprites::Texture(renderer, "null_spr", 60, 60), nullptr);
    // The 60 and 62 requests share one entry and the 300 request adds the second. The blank sprite
    // must add none.
    EXPECT_EQ(Sprites::cacheSize(), 2u);
}

TEST_F(SpritesCacheTest, ASizeAskedForAgainGetsAPictureOfExactlyThatSize) {
    Sprites::ClearCache();
    auto size = [](SDL_Texture* t) {
        // Both start at zero, so a failed query cannot pass for the size asked for.
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return std::pair{w, h};
    };
    SDL_Texture* first = Sprites::Texture(renderer, "coin_icon", 61, 37);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(size(first), std::pair(61, 37)) << "a size seen once shares its bucket's picture";
    // The second request for the same odd size is the one that earns an exact picture. The third
    // request must return that same pointer, which shows that the exact picture is cached and not
    // drawn anew each time.
    SDL_Texture* again = Sprites::Texture(renderer, "coin_icon", 61, 37);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(size(again), std::pair(61, 37));
    EXPECT_EQ(Sprites::Texture(renderer, "coin_icon", 61, 37), again);
    // Asked twice on purpose: a blank sprite must give null on the first request and also on the
    // repeat that would otherwise get an exact picture.
    EXPECT_EQ(Sprites::Texture(renderer, "null_spr", 61, 37), nullptr);
    EXPECT_EQ(Sprites::Texture(renderer, "null_spr", 61, 37), nullptr);
}

} // namespace

namespace {

// Placed below and right of what it shows (the screens' offsets), the hand reaches up-left:
// its farthest point that way is the fingertip, in the picture's top-left corner.
TEST(Sprites, TheHandPointsUpAndLeft) {
    const int n = 96;
    SurfacePtr pic = Sprites::Rasterise("hand_pointer", n, n);
    ASSERT_TRUE(pic);
    // The start values make an empty picture fail: bestX and bestY stay at n, which is not below n
    // / 3. The start of best is far above the largest possible x + y, 95 + 95 = 190, so the first
    // solid pixel replaces it.
    int bestX = n, bestY = n, best = 1 << 30;
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pic->pixels) + y * pic->pitch);
        for (int x = 0; x < n; ++x)
            if (((row[x] >> 24) & 0xff) > 128 && x + y < best) { // rows count from the top
                // The smallest x + y is the point farthest towards the top-left corner. On a tie
                // the pixel found first stays, which is the one in the higher row.
                best = x + y;
                bestX = x;
                bestY = y;
            }
    }
    // With n = 96 the fingertip has to lie in columns 0 to 31, and in the same range of rows.
    EXPECT_LT(bestX, n / 3) << "fingertip at " << bestX << "," << bestY;
    EXPECT_LT(bestY, n / 3) << "fingertip at " << bestX << "," << bestY;
    EXPECT_EQ(Sprites::Recipe("hand_pointer").shape, PictureSpec::Shape::Hand);
}

} // namespace

// The map character's thoughts, the chest's parts, the diary's tab states and navigation
// sheet entries each look their own.
TEST(Sprites, RewardAndDiaryPicturesDifferFromEachOther) {
    // Pictures are compared only within their own group, so names in different groups may look
    // alike.
    const std::vector<std::vector<std::string>> groups = {
        {"speech_icon_01", "speech_icon_02", "speech_icon_03", "speech_icon_04", "speech_icon_05", "speech_icon_06",
         "speech_icon_07"},
        {"chest", "chest_lid_closed", "chest_lid_open", "chest_chains", "chest_sparkle"},
        {"story_tabs_0", "story_tabs_1", "obstacle_tabs_0", "obstacle_tabs_1", "planet_tabs_0", "planet_tabs_1"},
        {"nav_panel_diary_story_0", "nav_panel_diary_story_1", "nav_panel_diary_story_2", "nav_panel_diary_planet_0"},
    };
    for (const auto& names : groups) {
        std::vector<SurfacePtr> pics;
        for (const auto& n : names) {
            // Checked apart from the pixels, because a name that falls back could still differ
            // enough from its neighbours to pass below.
            EXPECT_FALSE(Sprites::FallsBack(n)) << n;
            pics.push_back(Sprites::Rasterise(n, 64, 64));
            ASSERT_TRUE(pics.back()) << n;
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                EXPECT_GT(Difference(pics[i].get(), pics[j].get()), 2.0) << names[i] << " looks like " << names[j];
    }
}

// A round button's picture stays inside its badge: nothing drawn past the circle's edge.
TEST(Sprites, RoundIconsKeepTheirSymbolInsideTheBadge) {
    const int n = 120;
    for (const char* name : {"icon_sound_on", "icon_sound_off", "icon_music_on", "icon_music_off", "icon_pause"}) {
        SurfacePtr pic = Sprites::Rasterise(name, n, n);
        ASSERT_TRUE(pic) << name;
        // For n = 120 the limit is 55.2 + 1.5 = 56.7 pixels from the centre, the 1.5 being slack
        // at the edge.
        const float edge = n * 0.46f + 1.5f;
        int outside = 0;
        for (int y = 0; y < n; ++y) {
            auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pic->pixels) + y * pic->pitch);
            for (int x = 0; x < n; ++x) {
                // Measures from the middle of the pixel, so columns 0 and 119 are both 59.5 away
                // from the centre.
                const float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
                // Alpha of 24 or less is let through as too faint to count. Comparing squares
                // saves the square root.
                if (((row[x] >> 24) & 0xff) > 24 && dx * dx + dy * dy > edge * edge) ++outside;
            }
        }
        EXPECT_EQ(outside, 0) << name << " draws " << outside << " pixels outside its badge";
    }
}
