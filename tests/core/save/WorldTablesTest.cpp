/*
 * Checks the fixed tables that tie map buttons, levels, chests and world selectors together. The
 * first two tests read the per-world lists directly. The others go through the lookups built on
 * the same numbering, including their answers for numbers and names outside it. Buttons count
 * levels and chests in one sequence, so from the second world on a button number runs ahead of its
 * level number.
 */
#include "core/save/WorldTables.hpp"

#include <gtest/gtest.h>

#include <set>

using Sel = WorldTables::Selectors;

TEST(WorldTables, ButtonsLevelsAndChestsCoverTheMap) {
    std::set<int> buttons;
    int levels = 0;
    const auto& btn = WorldTables::btnOnSelector();
    const auto& lvl = WorldTables::levelOnSelector();
    ASSERT_EQ(btn.size(), 12u);
    for (std::size_t w = 0; w < btn.size(); ++w) {
        buttons.insert(btn[w].begin(), btn[w].end());
        levels += static_cast<int>(lvl[w].size());
        // One chest per world from the second on.
        const std::size_t chests = btn[w].size() - lvl[w].size();
        // The subtraction is unsigned: a world with more levels than buttons would wrap to a huge
        // number and fail here too.
        EXPECT_EQ(chests, (w == 0 || w == 11) ? 0u : 1u) << w;
    }
    // The lists hold 98 levels and 10 chests, 108 entries in all, so 108 distinct numbers mean
    // that no button is listed twice.
    EXPECT_EQ(buttons.size(), 108u);
    EXPECT_EQ(*buttons.begin(), 1);
    EXPECT_EQ(*buttons.rbegin(), WorldTables::kMaxButtonIndex);
    EXPECT_EQ(levels, WorldTables::kMaxLevelIndex);
    EXPECT_EQ(WorldTables::chestButtons().size(), 10u);
    EXPECT_TRUE(btn[11].empty());
}

TEST(WorldTables, WorldLevelRangesMatchTheMap) {
    const auto& lvl = WorldTables::levelOnSelector();
    const std::pair<int, int> ranges[] = {{1, 6},   {7, 15},  {16, 23}, {24, 32}, {33, 41}, {42, 50},
                                          {51, 59}, {60, 69}, {70, 79}, {80, 88}, {89, 98}};
    // Stops before the twelfth world, whose list is empty: front() and back() need at least one
    // level.
    for (std::size_t w = 0; w < 11; ++w) {
        EXPECT_EQ(lvl[w].front(), ranges[w].first) << w;
        EXPECT_EQ(lvl[w].back(), ranges[w].second) << w;
    }
}

TEST(WorldTables, LevelAndButtonConvertBothWays) {
    for (int level = 1; level <= WorldTables::kMaxLevelIndex; ++level) {
        const int b = WorldTables::ButtonByLevel(level);
        EXPECT_EQ(WorldTables::LevelByButton(b), level);
        EXPECT_EQ(WorldTables::StaticGetSelectorByBtnIndex(b), WorldTables::GetSelectorByLevelIndex(level)) << level;
    }
    // Button 10 is the first chest, so level 9 is button 9 but level 10 moves on to button 11.
    EXPECT_EQ(WorldTables::ButtonByLevel(10), 11);
    EXPECT_EQ(WorldTables::LevelByButton(10), -1);
    EXPECT_EQ(WorldTables::ChestByButton(10), 0);
    EXPECT_EQ(WorldTables::ChestByButton(108), 9);
    EXPECT_EQ(WorldTables::ChestByButton(11), -1);
    EXPECT_EQ(WorldTables::ButtonByLevel(0), -1);
    EXPECT_EQ(WorldTables::ButtonByLevel(99), -1);
}

TEST(WorldTables, SelectorByButtonDefaultsToFirstWorld) {
    EXPECT_EQ(WorldTables::StaticGetSelectorByBtnIndex(40), Sel::sel_05);
    EXPECT_EQ(WorldTables::StaticGetSelectorByBtnIndex(108), Sel::sel_11);
    EXPECT_EQ(WorldTables::StaticGetSelectorByBtnIndex(0), Sel::sel_01);
    EXPECT_EQ(WorldTables::StaticGetSelectorByBtnIndex(500), Sel::sel_01);
    EXPECT_EQ(WorldTables::SelectorsNames.Name(Sel::sel_12), "sel_12");
    EXPECT_EQ(WorldTables::SelectorsNames.Parse("sel_07"), Sel::sel_07);
    // An unknown name gives the first world, the same answer as a real "sel_01".
    EXPECT_EQ(WorldTables::SelectorsNames.Parse("sel_13"), Sel::sel_01);
    EXPECT_TRUE(WorldTables::IsOpenSpaceLevel(28));
    EXPECT_FALSE(WorldTables::IsOpenSpaceLevel(29));
}
