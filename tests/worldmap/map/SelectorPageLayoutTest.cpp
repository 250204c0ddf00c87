#include "tests/engine/ui/UiFixture.hpp"
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/map/SelectorObjLogic.hpp"
#include "worldmap/map/SelectorPageLayout.hpp"

#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using maptest::MapFixture;

// ---- the world backgrounds as drawn ----------------------------------------------------------------

class WorldBackgroundFixture : public testsupport::UiFixture {
protected:
    static constexpr int kCols = 9, kRows = 16;
    using Grid = std::array<engine::Color, kCols * kRows>;

    // The background drawn over the whole screen, as mean colours of a coarse grid.
    Grid Draw(const std::string& sprite) {
        auto& o = engine::Entity::Create("Back", canvasObj);
        o.transform().StretchToParent();
        o.AddComponent<engine::Image>().sprite = sprite;
        Frames(1);
        Grid grid{};
        const int cw = 540 / kCols, ch = 960 / kRows;
        for (int gy = 0; gy < kRows; ++gy)
            for (int gx = 0; gx < kCols; ++gx) {
                engine::Color sum{0, 0, 0, 0};
                int n = 0;
                for (int y = gy * ch; y < (gy + 1) * ch; y += 2)
                    for (int x = gx * cw; x < (gx + 1) * cw; x += 2) {
                        const engine::Color c = renderer.ReadPixel(x, y);
                        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 0};
                        ++n;
                    }
                grid[static_cast<std::size_t>(gy * kCols + gx)] = {sum.r / n, sum.g / n, sum.b / n, 1};
            }
        engine::Entity::Destroy(&o);
        Frames(1);
        return grid;
    }
    // Mean over the grid of the summed channel differences (0: the same picture, 3: black and white).
    static float Distance(const Grid& a, const Grid& b) {
        float d = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            d += std::fabs(a[i].r - b[i].r) + std::fabs(a[i].g - b[i].g) + std::fabs(a[i].b - b[i].b);
        return d / static_cast<float>(a.size());
    }
};

TEST_F(WorldBackgroundFixture, EveryWorldsPageBackgroundDiffersClearlyFromEveryOther) {
    SelectorPageLayout::Reload();
    const auto& pages = SelectorPageLayout::Pages();
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(WorldTables::kSelectorsLength));
    std::vector<Grid> drawn;
    for (const auto& page : pages) {
        drawn.push_back(Draw(page.background));
        const Grid& g = drawn.back();
        // A sky, not a flat rectangle: the top and the bottom of the page differ.
        float topToBottom = 0;
        for (int x = 0; x < kCols; ++x) {
            const auto& top = g[static_cast<std::size_t>(x)];
            const auto& bottom = g[static_cast<std::size_t>((kRows - 1) * kCols + x)];
            topToBottom += std::fabs(top.r - bottom.r) + std::fabs(top.g - bottom.g) + std::fabs(top.b - bottom.b);
        }
        EXPECT_GT(topToBottom / kCols, 0.1f) << page.background << " is flat from top to bottom";
    }
    for (std::size_t a = 0; a < drawn.size(); ++a)
        for (std::size_t b = a + 1; b < drawn.size(); ++b)
            EXPECT_GT(Distance(drawn[a], drawn[b]), 0.12f)
                << pages[a].background << " and " << pages[b].background << " look alike";
}

// ---- the page table ------------------------------------------------------------------------------

TEST(SelectorPageTable, APlaceOffThePageOrOutsideTheRoadsBandIsRefused) {
    const engine::Json shipped = Utils::LoadJsonArrayResource("JsonData/selectors");
    ASSERT_TRUE(shipped.is_array() && !shipped.empty());
    struct Case {
        float x, y;
        const char* why;
    } cases[] = {
        {-1.f, 0.f, "outside its page"},
        {SelectorPageLayout::kPageWidth + 1.f, 0.f, "outside its page"},
        {100.f, SelectorPageLayout::kRoadTop + 1.f, "outside the road's band"},
        {100.f, SelectorPageLayout::kRoadBottom - 1.f, "outside the road's band"},
    };
    for (const auto& c : cases) {
        engine::Json table = shipped;
        table[2]["path"][0] = {c.x, c.y};
        std::string error;
        EXPECT_TRUE(SelectorPageLayout::FromTable(table, &error).empty()) << c.x << ", " << c.y;
        EXPECT_NE(error.find("sel_03"), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(SelectorPageLayout::FromTable(shipped, &error).size(), 12u) << error;
    for (const auto& page : SelectorPageLayout::BuiltIn())
        for (const auto& slot : page.slots) {
            EXPECT_GE(slot.pos.y, SelectorPageLayout::kRoadBottom);
            EXPECT_LE(slot.pos.y, SelectorPageLayout::kRoadTop);
        }
}

// ---- the pages on the portrait screen --------------------------------------------------------------

// The lowest and highest world y of every drawn picture under `o` (active ones only).
void Extent(const engine::Entity& o, float& lo, float& hi) {
    if (!o.isActive()) return;
    bool drawn = false;
    for (const auto& c : o.components())
        if (auto* g = dynamic_cast<const engine::Graphic*>(c.get()); g && g->enabled()) drawn = true;
    if (drawn) {
        engine::Vec2 corners[4];
        o.transform().GetWorldCorners(corners);
        for (const auto& p : corners) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
    }
    for (const auto& ch : o.children()) Extent(*ch, lo, hi);
}

struct Band {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
};

Band ExtentOf(const engine::Entity& o) {
    Band b;
    Extent(o, b.lo, b.hi);
    return b;
}

TEST_F(MapFixture, PagesFillThePortraitScreenBetweenTheHudAndTheBottomButtons) {
    Progress(40);
    auto& s = BuildMap();
    auto& cnt = Container(s);
    for (auto size : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        engine::Screen::SetSize(size.first, size.second);
        Frames(1);
        const float hudBottom = ExtentOf(*s.SelectorTopHudPanelObj).lo;
        const float rowTop = ExtentOf(*s.SelectorDownUICnt).hi;
        ASSERT_LT(rowTop, hudBottom);
        const float viewHeight = cnt.entity().transform().RectSize().y;
        EXPECT_FLOAT_EQ(viewHeight, 1920.f);

        Band road;
        ASSERT_FALSE(cnt.activeSelBtnObjList.empty());
        for (const auto& ref : cnt.activeSelBtnObjList) {
            const SelBtnObj* slot = ref.get();
            ASSERT_NE(slot, nullptr);
            const Band b = ExtentOf(slot->entity());
            EXPECT_GT(b.lo, rowTop) << "button " << slot->_buttonIndex << " reaches the bottom buttons";
            EXPECT_LT(b.hi, hudBottom) << "button " << slot->_buttonIndex << " reaches the HUD";
            const float y = slot->transform().position().y;
            road.lo = std::min(road.lo, y);
            road.hi = std::max(road.hi, y);
        }
        // The road uses the band, not a strip of it.
        EXPECT_GT(road.hi - road.lo, 0.7f * (hudBottom - rowTop));
        // Each page is as tall as the view, so its sky reaches behind the HUD.
        for (const auto& page : cnt.showSelectorObj) {
            ASSERT_TRUE(page);
            EXPECT_FLOAT_EQ(page->transform().RectSize().y, viewHeight);
        }
    }
}

} // namespace
