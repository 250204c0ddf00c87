/*
 * Maps buttons of the world map to their page, level or chest, and levels back to buttons. Two
 * hand-written tables, the buttons of each page and the chest buttons, are the source; the levels
 * of each page are derived from them, so a change to either shifts the level numbers. Each table
 * is a function-local static built on first use, which lets one table read another whatever the
 * start-up order. The twelfth page is empty, so no search returns it.
 */
#include "core/save/WorldTables.hpp"

#include <algorithm>

namespace {

std::vector<int> Range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}

} // namespace

const std::vector<std::vector<int>>& WorldTables::btnOnSelector() {
    static const std::vector<std::vector<int>> table = {
        Range(1, 6),   Range(7, 16),  Range(17, 25), Range(26, 35), Range(36, 45),  Range(46, 55),
        Range(56, 65), Range(66, 76), Range(77, 87), Range(88, 97), Range(98, 108), {},
    };
    return table;
}

const std::vector<int>& WorldTables::chestButtons() {
    // The first two chests sit inside their pages, right after the levels that earn their
    // keys; from the fourth world on the chest closes its page.
    static const std::vector<int> buttons = {10, 23, 35, 45, 55, 65, 76, 87, 97, 108};
    return buttons;
}

const std::vector<std::vector<int>>& WorldTables::levelOnSelector() {
    static const std::vector<std::vector<int>> table = [] {
        std::vector<std::vector<int>> levels;
        // The counter runs on across pages and skips chests: buttons 1 to 6 give levels 1 to 6,
        // and buttons 7 to 16, with the chest on 10, give levels 7 to 15.
        int next = 1;
        for (const auto& buttons : btnOnSelector()) {
            std::vector<int> page;
            for (int b : buttons)
                if (ChestByButton(b) < 0) page.push_back(next++);
            levels.push_back(page);
        }
        return levels;
    }();
    return table;
}

const std::vector<int>& WorldTables::openSpaceLevelsList() {
    static const std::vector<int> levels = {7, 17, 28, 38, 48, 58, 68, 78, 88, 98};
    return levels;
}

WorldTables::Selectors WorldTables::StaticGetSelectorByBtnIndex(int activeBtnIndex) {
    const auto& table = btnOnSelector();
    for (std::size_t w = 0; w < table.size(); ++w)
        if (std::find(table[w].begin(), table[w].end(), activeBtnIndex) != table[w].end())
            return static_cast<Selectors>(w);
    return Selectors::sel_01;
}

WorldTables::Selectors WorldTables::GetSelectorByLevelIndex(int levelIndex) {
    const auto& table = levelOnSelector();
    for (std::size_t w = 0; w < table.size(); ++w)
        if (std::find(table[w].begin(), table[w].end(), levelIndex) != table[w].end()) return static_cast<Selectors>(w);
    return Selectors::sel_01;
}

int WorldTables::ButtonByLevel(int levelIndex) {
    if (levelIndex < 1 || levelIndex > kMaxLevelIndex) return -1;
    // Each chest at or before the running button pushes it one on, so the chest list must stay
    // ascending. Level 22 becomes 23 past chest 10, then 24 past chest 23.
    int button = levelIndex;
    for (int chest : chestButtons())
        if (chest <= button) ++button;
    return button;
}

int WorldTables::LevelByButton(int buttonIndex) {
    if (buttonIndex < 1 || buttonIndex > kMaxButtonIndex || ChestByButton(buttonIndex) >= 0) return -1;
    // Chests are compared with the button asked for, not with the shrinking level: button 24 has
    // chests 10 and 23 before it and gives level 22.
    int level = buttonIndex;
    for (int chest : chestButtons())
        if (chest < buttonIndex) --level;
    return level;
}

int WorldTables::ChestByButton(int buttonIndex) {
    const auto& buttons = chestButtons();
    auto it = std::find(buttons.begin(), buttons.end(), buttonIndex);
    return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
}

bool WorldTables::IsOpenSpaceLevel(int levelIndex) {
    const auto& l = openSpaceLevelsList();
    return std::find(l.begin(), l.end(), levelIndex) != l.end();
}
