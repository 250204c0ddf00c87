/*
 * Lays out the HUD of a level and of the map in portrait windows and looks for parts that overlap
 * or leave the screen. Each test enters its scene, switches on the parts that are normally hidden,
 * takes a rectangle for each and passes the named rectangles to one shared comparison. Problems
 * are collected as text, so that a failure lists them all with their coordinates.
 */
#include "tests/app/StartupFixture.hpp"
#include "tests/support/UiRects.hpp"

#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/hud/LifePanelCntLogic.hpp"
#include "core/save/UserDataManager.hpp"
#include "level/aliens/AlienSkillLogic.hpp"
#include "level/dialogs/StarPanelLogic.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/field/FieldTuning.hpp"
#include "level/screen/GameScreen.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "engine/Input.hpp"
#include "engine/World.hpp"
#include "engine/ui/NativeAlert.hpp"
#include "engine/ui/Renderer.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

using namespace engine;
using testsupport::CanvasRect;
using testsupport::DrawnRectOf;
using testsupport::RectOf;

namespace {

struct WindowSize {
    int width, height;
};

// The game in a portrait window of each size; the HUD of a level and of the map, every part
// shown that can be shown at once, is laid out and drawn.
class HudLayout : public testsupport::StartupFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // The window and the renderer get the same size before the title starts, so the scenes are
        // laid out for it from the beginning.
        Screen::SetSize(GetParam().width, GetParam().height);
        ASSERT_TRUE(renderer.InitHeadless(GetParam().width, GetParam().height));
        UiSystem::Install(renderer);
        StartTitle();
        NativeAlert::CloseAll();
    }
    void TearDown() override {
        // The UI system draws through this renderer, so it must be removed before the renderer
        // shuts down.
        UiSystem::Uninstall();
        StartupFixture::TearDown();
        renderer.Shutdown();
    }
    // A failed assert here ends only this helper, not the test that called it; the tests check the
    // screen pointer themselves afterwards.
    void To(const std::string& scene) {
        FadeManager::FadeToScene(scene);
        FinishSwitch();
        ASSERT_EQ(SceneManager::activeSceneName(), scene);
        // Gives the new scene two frames to settle before anything in it is changed or measured.
        Frames(2);
    }
    // Every pair of parts that overlaps, and every part that leaves the screen.
    std::vector<std::string> Clashes(const std::vector<std::pair<std::string, CanvasRect>>& parts) {
        std::vector<std::string> out;
        // The rectangles in `parts` were taken by the caller before this draw; only the screen's
        // is read after it.
        UiSystem::DrawCanvases(renderer);
        const CanvasRect screen = RectOf(*Root());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i].second.Inside(screen))
                out.push_back(parts[i].first + " " + parts[i].second.str() + " leaves the screen");
            // Starting at i + 1 compares each pair once and no part with itself: four parts give 6
            // pairs. A part that leaves the screen is still compared with the others.
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                if (parts[i].second.Overlaps(parts[j].second))
                    out.push_back(parts[i].first + " " + parts[i].second.str() + " overlaps " + parts[j].first + " " +
                                  parts[j].second.str());
        }
        return out;
    }
    static std::string Lines(const std::vector<std::string>& v) {
        std::string s;
        for (const auto& l : v) s += l + "\n";
        return s;
    }
    Renderer renderer;
};

TEST_P(HudLayout, TheLevelsTopHudPartsStandApartInsideTheField) {
    To("game");
    GameScreen* level = GameScreen::Get();
    ASSERT_NE(level, nullptr);
    // A key found, an alien's skill on show, three stars to reach.
    level->KeyItemFoundObj->SetActive(true);
    if (auto* skill = level->AlienSkillCntObj->GetComponent<AlienSkillLogic>())
        skill->SkillPanelBackObj->SetActive(true);
    // Runs a frame with the key and the skill panel active before they are measured.
    Frames(1);
    auto* stars = level->StartPlanetObj->GetComponent<StarPanelLogic>();
    ASSERT_NE(stars, nullptr);
    std::vector<std::pair<std::string, CanvasRect>> parts;
    // The stars are switched on one by one and measured separately, numbered from 1 in the
    // messages, so a clash names the star concerned.
    for (std::size_t i = 0; i < stars->starDisObj.size(); ++i) {
        stars->starDisObj[i]->SetActive(true);
        parts.emplace_back("star " + std::to_string(i + 1), DrawnRectOf(*stars->starDisObj[i]));
    }
    parts.emplace_back("key", DrawnRectOf(*level->KeyItemFoundObj));
    parts.emplace_back("skill", DrawnRectOf(*level->AlienSkillCntObj));
    parts.emplace_back("lives", DrawnRectOf(*level->LifePanelObj));
    parts.emplace_back("pause", DrawnRectOf(*level->PauseBtnObj));
    std::vector<std::string> problems = Clashes(parts);
    // The star bar and the lives row start inside the field's left border.
    // The field and the canvas share units and origin: the left wall ends at its tiles' inner edge.
    float wallEnd = -1e9f;
    // Takes the rightmost edge of the active left border tiles. The position is a tile's centre,
    // so half the width is added: a tile 40 wide centred at -250 would end at -230.
    World::Get().ForEachObject([&](Entity& o) {
        if (o.CompareTag(FieldTags::kLeftBorder) && o.isActiveInTree())
            wallEnd = std::max(wallEnd, o.transform().position().x + FieldTuning::kBorderTileWidth / 2);
    });
    // `wallEnd` starts at -1e9, so a value still below -1e8 means that no tile was found, and the
    // comparison below would pass without testing anything.
    ASSERT_GT(wallEnd, -1e8f) << "no left border tile";
    // The comparison below allows half a unit: with the wall ending at -230, a part starting at
    // -230.4 passes and one at -231 is reported.
    const float fieldLeft = wallEnd;
    for (const auto& [name, obj] :
         {std::pair{"star bar", level->StartPlanetObj}, std::pair{"lives", level->LifePanelObj}})
        if (const CanvasRect r = DrawnRectOf(*obj); r.left < fieldLeft - 0.5f)
            problems.push_back(std::string(name) + " " + r.str() + " starts left of the field at " +
                               std::to_string(fieldLeft));
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST_P(HudLayout, TheMapsPanelsKeepTheirTagsAndButtonsApart) {
    To("selector");
    auto [root, map] = Utils::GetSelectorScreenObj<SelectorsScreen>();
    ASSERT_NE(map, nullptr);
    CoinsPanelLogic* coins = map->_coinsPanelLogic.get();
    EnergyPanelLogic* energy = map->_energyPanelLogic.get();
    // Both panels are used through plain pointers from here on, so the test stops if either is
    // missing.
    ASSERT_TRUE(coins && energy);
    // A running offer's sale tag, and energy above the gauge's maximum.
    coins->SaleStickerObj->SetActive(true);
    // The count is written straight into the user data, so the panel must be told to refresh. The
    // label expected below is "+2", which means that 7 is taken as 5 plus 2 extra.
    UserDataManager::GetEnergyUserData()["energyCount"] = 7;
    energy->InstantUpdateEnergyCount();
    Frames(1);
    ASSERT_TRUE(energy->ExtraEnergyCountLbl->entity().isActiveInTree());
    ASSERT_EQ(energy->ExtraEnergyCountLbl->text, "+2");
    // Looks a part up by its object name. A missing one fails the test but gives an empty
    // rectangle, so that the remaining parts are still compared.
    auto part = [](Entity& panel, const std::string& name) {
        Entity* o = panel.FindInChildren(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? DrawnRectOf(*o) : CanvasRect{};
    };
    // Labels are measured by their ink and not by their box, as an empty margin of the box may
    // reach over a neighbour without any visible clash.
    std::vector<std::pair<std::string, CanvasRect>> coinParts = {
        {"sale tag", part(coins->entity(), "SaleStiker")},
        {"coins +", part(coins->entity(), "CoinsPlusBtn")},
        {"coins counter", testsupport::InkOf(*coins->CoinsCounterObj)},
        {"coin icon", DrawnRectOf(*coins->CoinsIconObj)},
    };
    std::vector<std::pair<std::string, CanvasRect>> energyParts = {
        {"+2", testsupport::InkOf(*energy->ExtraEnergyCountLbl)},
        {"energy bar", part(energy->entity(), "EnergyPartsBack")},
        {"energy icon", RectOf(*energy->EnergyIconObj)},
        {"energy +", part(energy->entity(), "EnergyPlusBtn")},
    };
    // The parts are compared only within their own panel; clashes between panels are left to the
    // comparison of whole panels further down.
    std::vector<std::string> problems = Clashes(coinParts);
    for (auto& p : Clashes(energyParts)) problems.push_back(p);
    // The three panels beside each other.
    std::vector<std::pair<std::string, CanvasRect>> panels = {
        {"coins", DrawnRectOf(coins->entity())},
        {"energy", DrawnRectOf(energy->entity())},
        {"lives", DrawnRectOf(map->_lifePanelCntLogic->entity())},
    };
    for (auto& p : Clashes(panels)) problems.push_back(p);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// Both windows have the same 9:16 shape, the second with twice the width and height, so the pair
// tests the scaling of the layout and not other proportions.
INSTANTIATE_TEST_SUITE_P(Windows, HudLayout, ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}),
                         [](const auto& p) {
                             // Names the cases after their size, such as 540x960, so a failure
                             // shows the window at once.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

} // namespace
