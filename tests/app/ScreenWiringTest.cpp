#include "tests/app/StartupFixture.hpp"

#include "app/GameRuntime.hpp"
#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/hud/OptionsPanelLogic.hpp"
#include "core/save/SaveJson.hpp"
#include "core/ui/UiFactory.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "engine/World.hpp"
#include "engine/platform/Shell.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/NativeAlert.hpp"
#include "engine/ui/UiSystem.hpp"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

class ScreenWiring : public testsupport::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        AudioManager::SetPlayObserver([this](const AudioManager::PlayRecord& r) { played.push_back(r.soundId); });
    }
    void TearDown() override {
        AudioManager::SetPlayObserver({});
        StartupFixture::TearDown();
    }
    void ToMap() {
        StartTitle();
        NativeAlert::CloseAll(); // the privacy prompt of a first start
        FadeManager::FadeToScene("selector");
        FinishSwitch();
        ASSERT_EQ(SceneManager::activeSceneName(), "selector");
        Frames(2);
    }
    static Canvas* CanvasOf(const char* name) {
        Entity* o = Entity::Find(name);
        return o ? o->GetComponent<Canvas>() : nullptr;
    }
    // What a finger on the middle of `target` would press.
    static Entity* PressedAt(Entity& target) {
        Vec2 c[4];
        target.transform().GetWorldCorners(c);
        const Vec2 mid = (c[0] + c[2]) * 0.5f;
        float scale = 1.f;
        for (Entity* o = &target; o; o = o->parent())
            if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
                scale = canvas->scaleFactor();
        UiHit hit = UiSystem::Raycast(mid * scale);
        return hit ? hit.object : nullptr;
    }
    // Every button of the scene with handlers: the first one must be the sound.
    std::vector<std::string> SilentButtons() {
        // The hidden version tap of the title and the field's own tap area are no buttons a
        // player sees as such.
        static const std::set<std::string> quiet = {"GameVersionLbl", "GameFieldCkickBtn"};
        std::vector<std::string> silent;
        int checked = 0;
        World::Get().ForEachObject([&](Entity& o) {
            auto* b = o.GetComponent<Button>();
            if (!b || b->onClick.empty() || quiet.count(o.name())) return;
            ++checked;
            played.clear();
            b->onClick.front()();
            // Price buttons sound like buying instead.
            const bool sounds = !played.empty() && (played.front() == SoundIds::kBtnClickSound ||
                                                    played.front() == SoundIds::kBuyForCoinsBtnClickSound);
            if (!sounds) silent.push_back(o.name());
        });
        EXPECT_GT(checked, 3);
        return silent;
    }
    std::vector<std::string> played;
};

TEST_F(ScreenWiring, TheMapsOptionsButtonOpensTheSwitchesAboveTheHud) {
    ToMap();
    Entity* btn = Entity::Find("OptionsBtn");
    ASSERT_NE(btn, nullptr);
    auto* logic = btn->GetComponent<OptionsPanelLogic>();
    ASSERT_NE(logic, nullptr);
    ASSERT_TRUE(logic->OptionDialogObj);
    Canvas* own = btn->GetComponent<Canvas>();
    Canvas* energy = CanvasOf("EnergyPanel");
    Canvas* coins = CanvasOf("CoinsPanel");
    ASSERT_TRUE(own && energy && coins);
    EXPECT_FALSE(logic->OptionDialogObj->isActive());

    ASSERT_TRUE(btn->GetComponent<Button>()->Click());
    RunFor(0.5f);
    EXPECT_TRUE(logic->isPanelOpen);
    EXPECT_FALSE(logic->isPanelTransform) << "the open animation ends with its event";
    EXPECT_TRUE(logic->OptionDialogObj->isActive());
    EXPECT_EQ(own->sortingOrder, 18);
    EXPECT_EQ(energy->sortingOrder, 5);
    EXPECT_EQ(coins->sortingOrder, 5);
    Entity* sound = Entity::Find("SoundBtn");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(PressedAt(*sound), sound) << "the open panel's switch takes the press";

    const bool before = SaveJson::Bool(UserDataManager::UserData["options"]["soundOn"]);
    ASSERT_TRUE(sound->GetComponent<Button>()->Click());
    EXPECT_NE(SaveJson::Bool(UserDataManager::UserData["options"]["soundOn"]), before);
    AudioManager::isSoundOn = true;

    ASSERT_TRUE(btn->GetComponent<Button>()->Click());
    RunFor(0.5f);
    EXPECT_FALSE(logic->isPanelOpen);
    EXPECT_EQ(own->sortingOrder, 8);
    EXPECT_EQ(energy->sortingOrder, 13);
    EXPECT_EQ(coins->sortingOrder, 18);
}

TEST_F(ScreenWiring, ADialogOnTheMapLiesAboveTheHudAndTakesItsTaps) {
    ToMap();
    auto* screen = Root()->GetComponent<SelectorsScreen>();
    ASSERT_NE(screen, nullptr);
    screen->SelectorScreenOpenGameExitDialog();
    RunFor(0.5f);
    Entity* dialog = Entity::Find("InfoDialog");
    ASSERT_TRUE(dialog && dialog->isActive());
    for (const char* name : {"OptionsBtn", "EnergyPanel", "CoinsPanel", "BankBtn"}) {
        Entity* behind = Entity::Find(name);
        ASSERT_NE(behind, nullptr) << name;
        Entity* pressed = PressedAt(*behind);
        bool inDialog = false;
        for (Entity* o = pressed; o; o = o->parent()) inDialog = inDialog || o == dialog;
        EXPECT_TRUE(inDialog) << name << " takes a press through the open dialog ("
                              << (pressed ? pressed->name() : "nothing") << ")";
    }
}

TEST_F(ScreenWiring, EveryButtonOfTheTitleAndTheMapPlaysTheClickSound) {
    StartTitle();
    AudioManager::isSoundOn = true;
    EXPECT_EQ(SilentButtons(), std::vector<std::string>{});
    FadeManager::FadeToScene("selector");
    FinishSwitch();
    Frames(2);
    AudioManager::isSoundOn = true;
    EXPECT_EQ(SilentButtons(), std::vector<std::string>{});
}

TEST_F(ScreenWiring, EveryButtonOfTheLevelPlaysTheClickSound) {
    StartTitle();
    FadeManager::FadeToScene("game");
    FinishSwitch();
    ASSERT_EQ(SceneManager::activeSceneName(), "game");
    Frames(2);
    AudioManager::isSoundOn = true;
    EXPECT_EQ(SilentButtons(), std::vector<std::string>{});
}

TEST_F(ScreenWiring, PriceButtonsPlayTheBuySound) {
    StartTitle();
    auto& parent = Entity::Create("Probe");
    int pressed = 0;
    auto& buy = UiFactory::MakeBuyButton(parent, "BuyBtn", "btn_green", "100", {300, 120}, {}, [&] { ++pressed; });
    AudioManager::isSoundOn = true;
    played.clear();
    ASSERT_TRUE(buy.Click());
    EXPECT_EQ(played, std::vector<std::string>{SoundIds::kBuyForCoinsBtnClickSound});
    EXPECT_EQ(pressed, 1);
}

// The window hands links to the desktop's browser; the driver never starts one.
TEST(Links, OpenInTheBrowserOnlyFromTheWindow) {
    struct Case {
        bool headless;
        bool launches;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        engine::Shell::SetLaunchEnabled(!c.launches);
        GameRuntime runtime;
        GameRuntime::Options options;
        options.headless = c.headless;
        options.appDataDir = (std::filesystem::temp_directory_path() / "orbitrun-links-test").string();
        if (!runtime.Start(options)) {
            EXPECT_FALSE(c.headless) << "the headless display always opens";
            continue; // no window on this machine
        }
        EXPECT_EQ(engine::Shell::LaunchEnabled(), c.launches) << (c.headless ? "driver" : "window");
        runtime.Shutdown();
    }
    engine::Shell::SetLaunchEnabled(false);
}

} // namespace
