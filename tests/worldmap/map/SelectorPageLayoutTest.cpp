/*
 * Checks how the table of map pages is read and how the pages come out on the screen. The first
 * part damages one value of the shipped table at a time, reads it through FromTable and expects a
 * single log line plus a value that is clamped, built in or untouched; further cases read harmless
 * variants of the text and the same bad keys twice. The second part draws the world backgrounds
 * and compares them as coarse colour grids. The last part builds the map and measures its road
 * against the HUD above and the buttons below, on two screen sizes.
 */
#include "tests/engine/ui/UiFixture.hpp"
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/map/SelectorObjLogic.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>
#include "worldmap/map/MapNames.hpp"
#include "worldmap/map/SelectorPageLayout.hpp"

#include "engine/Json.hpp"
#include "engine/JsonRead.hpp"
#include "engine/Resources.hpp"
#include "tests/engine/platform/LogCapture.hpp"
#include "tests/support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using maptest::MapFixture;

// Says where the expected place of the slot comes from: the undamaged table, the built-in layout
// used as fallback, or the pos written in the case.
enum class Expect { Shipped, BuiltIn, Given };

// One damaged value together with what the reader must make of it. A case looks at one slot of one
// world, which need not be the damaged one: it can also show that a neighbour kept its value.
struct TableDamage {
    const char* name;
    // A JSON pointer into the table, whose top level is an array of rows in world order:
    // "/0/path/2" is the third place of the first world. A final "-" means one past the end of an
    // array, so storing there appends.
    const char* pointer;
    const char* damaged; // JSON text stored at the pointer; nullptr removes the value
    const char* key;     // the key the one line names
    std::size_t world;   // where the read value is looked at
    std::size_t slot;
    Expect expect = Expect::Shipped;
    engine::Vec2 pos = {};
    // Left null, the background is not compared.
    const char* background = nullptr;
    // GoogleTest finds this by its name and signature and prints the case name; without it a
    // failing case would be shown as raw bytes.
    friend void PrintTo(const TableDamage& c, std::ostream* os) { *os << c.name; }
};

class SelectorTableDamage : public testsupport::EngineFixture, public ::testing::WithParamInterface<TableDamage> {
protected:
    // Parses the text anew on each call, so a test can damage its own table without touching the
    // one that serves as reference.
    static engine::Json ShippedTable() {
        return *engine::ParseJson(*engine::Resources::LoadText(MapNames::kSelectorsResource));
    }
    // The caller passes in the FileValues because it counts the lines said, and because two reads
    // can share one.
    static std::vector<SelectorPageLayout::Page> Read(const engine::Json& table, engine::json::FileValues& values) {
        return SelectorPageLayout::FromTable(table, values);
    }
};

TEST_P(SelectorTableDamage, IsReadWithOneLineNamingTheFileAndKey) {
    const TableDamage& c = GetParam();
    engine::Json table = ShippedTable();
    const engine::Json::json_pointer ptr(c.pointer);
    if (c.damaged) {
        // The replacement is itself JSON text, so a case can store a wrong type or a null. A
        // stored null and a removed value are different cases, told apart by whether damaged is
        // nullptr.
        table[ptr] = *engine::ParseJson(c.damaged);
    } else {
        // Removal has to go through the parent: an array element is erased by its index and an
        // object member by its key. Erasing from an array would move later rows up, but the one
        // row removed this way is the last.
        engine::Json& parent = table[ptr.parent_pointer()];
        if (parent.is_array()) parent.erase(std::stoul(ptr.back()));
        else parent.erase(ptr.back());
    }
    // The capture starts once the table is damaged and before it is read, so what it holds comes
    // from the reader.
    testsupport::LogCapture log;
    engine::json::FileValues values(MapNames::kSelectorsResource);
    const auto pages = Read(table, values);

    ASSERT_EQ(pages.size(), 12u) << "every world has its page";
    // The reader's own counter, the line with the right key and the total of the log are checked
    // separately: the total also catches a second line about something else.
    EXPECT_EQ(values.lines(), 1);
    EXPECT_EQ(log.Count(MapNames::kSelectorsResource + " key \"" + c.key + "\": "), 1);
    EXPECT_EQ(log.lines.size(), 1u);

    // The reference is read with its own FileValues, after the log has been checked, so nothing
    // said here can mix with the lines of the damaged read.
    engine::json::FileValues quiet(MapNames::kSelectorsResource);
    const auto shipped = Read(ShippedTable(), quiet);
    const auto builtIn = SelectorPageLayout::BuiltIn();
    // The last world holds no buttons: only its background is read.
    if (!builtIn[c.world].slots.empty()) {
        const auto& slot = pages[c.world].slots.at(c.slot);
        // Shipped and BuiltIn look up the same world and slot in the matching layout; Given takes
        // the numbers of the case.
        const engine::Vec2 want = c.expect == Expect::Shipped   ? shipped[c.world].slots[c.slot].pos
                                  : c.expect == Expect::BuiltIn ? builtIn[c.world].slots[c.slot].pos
                                                                : c.pos;
        EXPECT_FLOAT_EQ(slot.pos.x, want.x);
        EXPECT_FLOAT_EQ(slot.pos.y, want.y);
    }
    if (c.background) {
        EXPECT_EQ(pages[c.world].background, c.background);
    }
    // Types and numbers always come from the world tables, whatever the table held.
    for (std::size_t w = 0; w < pages.size(); ++w) {
        ASSERT_EQ(pages[w].slots.size(), builtIn[w].slots.size());
        for (std::size_t i = 0; i < pages[w].slots.size(); ++i)
            EXPECT_EQ(pages[w].slots[i].buttonIndex, builtIn[w].slots[i].buttonIndex);
    }
}

// Damage costs as little as possible. A number off the page is clamped alone: [900, 10] becomes
// 768 and 10. In [null, 5] the x comes from the built-in place and the 5 stays. A place without
// exactly two numbers is replaced whole, and a path with too few places falls back whole, while a
// seventh place in the first world is ignored and the other six stay as shipped. A row with a
// wrong id is replaced by the built-in one and named by its row number, since its id can't name
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectorTableDamage,
    ::testing::Values(
        TableDamage{"PlaceRightOfThePage", "/0/path/2", "[900, 10]", "sel_01/path/2/0", 0, 2, Expect::Given, {768, 10}},
        TableDamage{"PlaceBelowTheRoad",
                    "/0/path/2",
                    "[100, -9999]",
                    "sel_01/path/2/1",
                    0,
                    2,
                    Expect::Given,
                    {100, SelectorPageLayout::kRoadBottom}},
        TableDamage{"PlaceUnderTheHud",
                    "/0/path/2",
                    "[100, 900]",
                    "sel_01/path/2/1",
                    0,
                    2,
                    Expect::Given,
                    {100, SelectorPageLayout::kRoadTop}},
        TableDamage{"PlaceAsText", "/1/path/0", "\"x\"", "sel_02/path/0", 1, 0, Expect::BuiltIn},
        TableDamage{"PlaceOfThreeNumbers", "/1/path/0", "[1, 2, 3]", "sel_02/path/0", 1, 0, Expect::BuiltIn},
        TableDamage{"CoordinateNull",
                    "/1/path/1",
                    "[null, 5]",
                    "sel_02/path/1/0",
                    1,
                    1,
                    Expect::Given,
                    {SelectorPageLayout::BuiltIn()[1].slots[1].pos.x, 5}},
        TableDamage{"CoordinateText",
                    "/1/path/1",
                    "[\"12\", 5]",
                    "sel_02/path/1/0",
                    1,
                    1,
                    Expect::Given,
                    {SelectorPageLayout::BuiltIn()[1].slots[1].pos.x, 5}},
        TableDamage{"PathTooShort", "/2/path", "[[10, 0], [20, 0], [30, 0]]", "sel_03/path", 2, 5, Expect::BuiltIn},
        TableDamage{"PathTooLong", "/0/path/-", "[700, 0]", "sel_01/path/6", 0, 5, Expect::Shipped},
        TableDamage{"PathNull", "/3/path", "null", "sel_04/path", 3, 0, Expect::BuiltIn},
        TableDamage{"PathMissing", "/3/path", nullptr, "sel_04/path", 3, 0, Expect::BuiltIn},
        TableDamage{
            "BackgroundNumber", "/4/background", "7", "sel_05/background", 4, 0, Expect::Shipped, {}, "bg_map_sel_05"},
        TableDamage{"BackgroundEmpty",
                    "/4/background",
                    "\"\"",
                    "sel_05/background",
                    4,
                    0,
                    Expect::Shipped,
                    {},
                    "bg_map_sel_05"},
        TableDamage{"BackgroundMissing",
                    "/4/background",
                    nullptr,
                    "sel_05/background",
                    4,
                    0,
                    Expect::Shipped,
                    {},
                    "bg_map_sel_05"},
        TableDamage{"RowOfAnotherWorld", "/5/id", "\"sel_99\"", "5/id", 5, 0, Expect::BuiltIn},
        TableDamage{"RowNull", "/6", "null", "6/id", 6, 0, Expect::BuiltIn},
        TableDamage{"RowPastTheWorlds", "/-", R"({"id": "sel_13", "path": []})", "12", 10, 0, Expect::Shipped},
        TableDamage{"LastRowMissing", "/11", nullptr, "11", 11, 0, Expect::BuiltIn, {}, "bg_map_sel_12"},
        TableDamage{"TableAnObject", "", "{\"sel_01\": []}", "/", 0, 0, Expect::BuiltIn}),
    [](const ::testing::TestParamInfo<TableDamage>& p) { return std::string(p.param.name); });

// Texts that are valid JSON of the shipped table: the reader says nothing and reads the same.
TEST_F(SelectorTableDamage, ValidTextsOfTheTableSayNothing) {
    const std::string text = *engine::Resources::LoadText(MapNames::kSelectorsResource);
    engine::json::FileValues reference(MapNames::kSelectorsResource);
    const auto shipped = Read(ShippedTable(), reference);
    ASSERT_EQ(reference.lines(), 0);
    // The pages must come out the same from each text. The bracket inside the block comments must
    // not be taken for the start of the table, and the extra array puts the rows one level deeper.
    const std::pair<const char*, std::string> variants[] = {
        {"shipped, with its comments", text},
        {"byte-order mark", "\xEF\xBB\xBF" + text},
        {"wrapped in one more array", "[" + text + "]"},
        {"block comments", "/* pages [ */" + text + "\n/* end ] */"},
    };
    for (const auto& [what, variant] : variants) {
        testsupport::LogCapture log;
        auto parsed = engine::ParseJson(variant);
        ASSERT_TRUE(parsed) << what;
        engine::json::FileValues values(MapNames::kSelectorsResource);
        const auto pages = Read(*parsed, values);
        EXPECT_EQ(values.lines(), 0) << what;
        EXPECT_TRUE(log.lines.empty()) << what;
        ASSERT_EQ(pages.size(), shipped.size()) << what;
        for (std::size_t w = 0; w < pages.size(); ++w) {
            EXPECT_EQ(pages[w].background, shipped[w].background) << what;
            for (std::size_t i = 0; i < pages[w].slots.size(); ++i)
                EXPECT_EQ(pages[w].slots[i].pos.x, shipped[w].slots[i].pos.x) << what;
        }
    }
}

// A value read again in the same file is said once; another key is said on its own.
TEST_F(SelectorTableDamage, EachKeyIsSaidOnceHoweverOftenItIsRead) {
    engine::Json table = ShippedTable();
    // Numbers where names belong give two bad keys. Each is met twice below, so four bad values
    // must lead to two lines.
    table[0]["background"] = 1;
    table[1]["background"] = 2;
    testsupport::LogCapture log;
    engine::json::FileValues values(MapNames::kSelectorsResource);
    // Both reads share one FileValues, which is what lets the second one stay silent about keys
    // already said.
    Read(table, values);
    Read(table, values);
    EXPECT_EQ(values.lines(), 2);
    EXPECT_EQ(log.Count("key \"sel_01/background\""), 1);
    EXPECT_EQ(log.Count("key \"sel_02/background\""), 1);
}

// ---- the world backgrounds as drawn ----------------------------------------------------------------

class WorldBackgroundFixture : public testsupport::UiFixture {
protected:
    // On the 540x960 screen a cell is 60 by 60 pixels, and there are 144 of them.
    static constexpr int kCols = 9, kRows = 16;
    using Grid = std::array<engine::Color, kCols * kRows>;

    // The background drawn over the whole screen, as mean colours of a coarse grid.
    Grid Draw(const std::string& sprite) {
        // The picture gets an entity of its own, stretched over the canvas, and one frame to be
        // drawn before the pixels are read.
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
                // Every second pixel in both directions is enough for a mean: 30 by 30, or 900
                // samples a cell.
                for (int y = gy * ch; y < (gy + 1) * ch; y += 2)
                    for (int x = gx * cw; x < (gx + 1) * cw; x += 2) {
                        const engine::Color c = renderer.ReadPixel(x, y);
                        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 0};
                        ++n;
                    }
                grid[static_cast<std::size_t>(gy * kCols + gx)] = {sum.r / n, sum.g / n, sum.b / n, 1};
            }
        // The entity is destroyed and a frame stepped before returning, so that the next
        // background is not drawn together with this one.
        engine::Entity::Destroy(&o);
        Frames(1);
        return grid;
    }
    // Mean over the grid of the summed channel differences (0: the same picture, 3: black and white).
    static float Distance(const Grid& a, const Grid& b) {
        float d = 0;
        // Alpha is left out; Draw sets it to 1 in each cell anyway.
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
        // Compares the first row of cells with the last, column by column: indices 0 to 8 against
        // 135 to 143. The sum is divided by the nine columns below, so the limit of 0.1 is a mean
        // per column.
        for (int x = 0; x < kCols; ++x) {
            const auto& top = g[static_cast<std::size_t>(x)];
            const auto& bottom = g[static_cast<std::size_t>((kRows - 1) * kCols + x)];
            topToBottom += std::fabs(top.r - bottom.r) + std::fabs(top.g - bottom.g) + std::fabs(top.b - bottom.b);
        }
        EXPECT_GT(topToBottom / kCols, 0.1f) << page.background << " is flat from top to bottom";
    }
    // Starting b after a compares each pair once and no picture with itself: 66 pairs for twelve
    // worlds. The limit of 0.12 is on the scale from 0 to 3.
    for (std::size_t a = 0; a < drawn.size(); ++a)
        for (std::size_t b = a + 1; b < drawn.size(); ++b)
            EXPECT_GT(Distance(drawn[a], drawn[b]), 0.12f)
                << pages[a].background << " and " << pages[b].background << " look alike";
}

// ---- the pages on the portrait screen --------------------------------------------------------------

// The lowest and highest world y of every drawn picture under `o` (active ones only).
void Extent(const engine::Entity& o, float& lo, float& hi) {
    // An inactive entity ends the walk for everything below it, so hidden panels don't widen the
    // band.
    if (!o.isActive()) return;
    bool drawn = false;
    // An entity without an enabled graphic adds nothing itself, but its children are still
    // visited.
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

// Starts inside out, with lo at the largest float and hi at the lowest, so the first point sets
// both. lowest() is needed because min() is the smallest positive float. If nothing is drawn the
// band stays inside out.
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
        // A frame is needed after the change of size so that the measurements below are those of
        // the new layout.
        Frames(1);
        // The lowest drawn point of the HUD and the highest of the bottom row bound the space left
        // for the road.
        const float hudBottom = ExtentOf(*s.SelectorTopHudPanelObj).lo;
        const float rowTop = ExtentOf(*s.SelectorDownUICnt).hi;
        ASSERT_LT(rowTop, hudBottom);
        const float viewHeight = cnt.entity().transform().RectSize().y;
        // Both screens have the same shape and the view is 1080 units wide, so the height is 1920
        // units on each: 960 * 1080 / 540.
        EXPECT_FLOAT_EQ(viewHeight, 1920.f);

        Band road;
        ASSERT_FALSE(cnt.activeSelBtnObjList.empty());
        for (const auto& ref : cnt.activeSelBtnObjList) {
            const SelBtnObj* slot = ref.get();
            ASSERT_NE(slot, nullptr);
            // The whole drawn extent of the button has to fit between the two, not just its
            // centre.
            const Band b = ExtentOf(slot->entity());
            EXPECT_GT(b.lo, rowTop) << "button " << slot->_buttonIndex << " reaches the bottom buttons";
            EXPECT_LT(b.hi, hudBottom) << "button " << slot->_buttonIndex << " reaches the HUD";
            // The spread of the road is taken from the slot positions, so large button pictures
            // can't make a flat road look tall.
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
