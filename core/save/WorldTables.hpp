#pragma once

#include "core/data/EnumNameTable.hpp"

#include <vector>

/// The world map's fixed tables: worlds, the map buttons of each world, which button holds
/// which level or chest. Plain data, usable before any scene or manager exists.
/// Buttons run 1..108 over all worlds, levels 1..98; every world from sel_02 on has one chest.
class WorldTables {
public:
    enum class Selectors {
        sel_01,
        sel_02,
        sel_03,
        sel_04,
        sel_05,
        sel_06,
        sel_07,
        sel_08,
        sel_09,
        sel_10,
        sel_11,
        sel_12
    };
    static constexpr EnumNameTable<Selectors, 12> SelectorsNames{{"sel_01", "sel_02", "sel_03", "sel_04", "sel_05",
                                                                  "sel_06", "sel_07", "sel_08", "sel_09", "sel_10",
                                                                  "sel_11", "sel_12"}};

    static constexpr int kMaxLevelIndex = 98;
    static constexpr int kMaxButtonIndex = 108;
    static constexpr int kOriginLevelIndex = 58;
    static constexpr int kSelectorsLength = 12;
    static constexpr int kChestCount = 10;

    /// Button indices on each world's page, in path order (indexed by world number).
    static const std::vector<std::vector<int>>& btnOnSelector();
    /// Level numbers on each world's page, in path order.
    static const std::vector<std::vector<int>>& levelOnSelector();
    /// Button index of each chest, indexed by chest id (Chest_01 = 0 ...), in map order.
    static const std::vector<int>& chestButtons();
    /// The open-space levels.
    static const std::vector<int>& openSpaceLevelsList();

    /// The first world whose buttons hold the index, or sel_01 when none does.
    static Selectors StaticGetSelectorByBtnIndex(int activeBtnIndex);
    /// The first world whose levels hold the level number, or sel_01.
    static Selectors GetSelectorByLevelIndex(int levelIndex);
    /// Button index of a level number, or -1 outside 1..98.
    static int ButtonByLevel(int levelIndex);
    /// Level number on a button, or -1 for a chest button or an index outside the map.
    static int LevelByButton(int buttonIndex);
    /// Chest id on a button, or -1 when the button holds no chest.
    static int ChestByButton(int buttonIndex);
    static bool IsOpenSpaceLevel(int levelIndex);
};
