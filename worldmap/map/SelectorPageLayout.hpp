#pragma once

#include "core/data/Utils.hpp"
#include "core/save/WorldTables.hpp"

#include "engine/Json.hpp"
#include "engine/JsonRead.hpp"
#include "engine/Math.hpp"

#include <string>
#include <vector>

/// The world pages' content: where each button of a world sits on its page, from the table
/// "JsonData/selectors" (a built-in layout when the table is missing or does not fit the
/// world tables), and the page, button and pointer templates built from it.
class SelectorPageLayout {
public:
    struct Slot {
        std::string name; ///< unique over all pages
        int buttonIndex = -1;
        int levelIndex = -1; ///< -1 for the chest
        Utils::LevelType type = Utils::LevelType::Level;
        int chestId = -1;
        engine::Vec2 pos; ///< x from the page's left edge, y from its middle
    };
    struct Page {
        WorldTables::Selectors world = WorldTables::Selectors::sel_01;
        std::string background;
        std::vector<Slot> slots;
    };

    static constexpr float kPageWidth = 768.f;
    /// The page's height on the portrait reference screen; on a taller screen the page
    /// stretches and the buttons keep their places from its middle.
    static constexpr float kPageHeight = 1920.f;
    /// The road's band, from the page's middle: between the bottom button row (its top edge
    /// at -785) and the top HUD (its lowest part at 680), less the buttons' own stars, keys
    /// and the walking character's bubble.
    static constexpr float kRoadBottom = -620.f;
    static constexpr float kRoadTop = 520.f;
    /// The built-in layout's four button heights, evenly over the band.
    static constexpr float kRoadRows[] = {kRoadBottom, kRoadBottom + (kRoadTop - kRoadBottom) / 3.f,
                                          kRoadBottom + 2.f * (kRoadTop - kRoadBottom) / 3.f, kRoadTop};

    /// The twelve pages in world order (loaded on first use).
    static const std::vector<Page>& Pages();
    /// Reads the table again (tests, tools).
    static void Reload();
    /// The pages a table describes: twelve rows of "id", "background" and "path" in world order,
    /// one place per button. Whatever does not fit is read as the built-in row or place, clamped
    /// to its page or dropped, each with one line naming the file of `values` and the key.
    static std::vector<Page> FromTable(const engine::Json& rows, engine::json::FileValues& values);
    /// The layout used without a usable table.
    static std::vector<Page> BuiltIn();
    /// The slot name of a button ("SelBtnObj_007").
    static std::string SlotName(int buttonIndex);
    /// The page template's name for a world ("SelectorPage_sel_03").
    static std::string TemplateName(WorldTables::Selectors world);

    /// Registers the page templates, the hand pointer, the map's animation clips and pictures.
    static void RegisterTemplates();
};
