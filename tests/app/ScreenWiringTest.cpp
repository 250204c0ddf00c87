/*
 * Presses the buttons of the title, map and level scenes and checks that each press reaches its
 * dialog, sound, link or event file. The fixture loads a scene and records every sound
 * AudioManager reports; a ray cast at a button's middle tells which object would take a finger
 * there. Sorting orders matter as much as handlers, since an open panel or dialog has to take the
 * taps of what lies behind it. The last test stands apart: it starts the whole runtime and checks
 * when links may open a browser.
 */
#include "tests/app/StartupFixture.hpp"

#include "app/GameRuntime.hpp"
#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/dialogs/RateUsDialog.hpp"
#include "core/hud/OptionsPanelLogic.hpp"
#include "core/save/SaveJson.hpp"
#include "core/startup/FadeManager.hpp"
#include "services/AdsBtnLogic.hpp"
#include "services/PriceBtnLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"
#include "worldmap/shop/BankItemLogic.hpp"

#include "engine/Files.hpp"
#include "engine/World.hpp"
#include "engine/platform/Shell.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/NativeAlert.hpp"
#include "engine/ui/UiSystem.hpp"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Adds to the startup fixture a record of played sounds, a way to the map scene and helpers that
// find buttons and what covers them.
class ScreenWiring : public testsupport::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // The observer writes into this fixture, so TearDown removes it before anything else; left
        // in place it would point to a destroyed object.
        AudioManager::SetPlayObserver([this](const AudioManager::PlayRecord& r) { played.push_back(r.soundId); });
    }
    void TearDown() override {
        AudioManager::SetPlayObserver({});
        StartupFixture::TearDown();
    }
    void ToMap() {
        StartTitle();
        NativeAlert::CloseAll(); // the privacy prompt of a first start
        // The diary's introduction has run: its overlay would lie over the map's buttons.
        for (int stage : {90, 100, 110}) UserDataManager::SaveTutorialStageAsComplete(stage);
        FadeManager::FadeToScene("selector");
        FinishSwitch();
        ASSERT_EQ(SceneManager::activeSceneName(), "selector");
        Frames(2);
    }
    // Null both when no entity has the name and when it carries no canvas, so callers check the
    // result once.
    static Canvas* CanvasOf(const char* name) {
        Entity* o = Entity::Find(name);
        return o ? o->GetComponent<Canvas>() : nullptr;
    }
    // What a finger on the middle of `target` would press.
    static Entity* PressedAt(Entity& target) {
        Vec2 c[4];
        target.transform().GetWorldCorners(c);
        // Corners 0 and 2 lie opposite each other, so half their sum is the middle.
        const Vec2 mid = (c[0] + c[2]) * 0.5f;
        float scale = 1.f;
        // Climbs to the root canvas, skipping nested ones such as the options button's own,
        // because the root's scale factor turns canvas units into the screen units of the ray
        // cast. With corners (100, 50) and (300, 90) and a scale of 2, the middle (200, 70) is
        // tested at (400, 140). Without a root canvas the scale stays 1.
        for (Entity* o = &target; o; o = o->parent())
            if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
                scale = canvas->scaleFactor();
        UiHit hit = UiSystem::Raycast(mid * scale);
        return hit ? hit.object : nullptr;
    }
    // A price button pays with coins: it sounds like buying. An ad button is no price button,
    // though it carries the same price look for its free mode.
    // The bank's packs are bought the same way and sound so too.
    static bool IsPriceButton(Entity& o) {
        // Every ad button is excluded here, even one that also carries the price component.
        return (o.GetComponent<PriceBtnLogic>() != nullptr && o.GetComponent<AdsBtnLogic>() == nullptr) ||
               o.GetComponent<BankItemLogic>() != nullptr;
    }
    // Any object of that name, shown or not (the buy dialogs wait hidden).
    static Entity* AnyNamed(const std::string& name) {
        Entity* found = nullptr;
        // The walk goes on over all objects; the check on found keeps the first match when a name
        // occurs twice.
        World::Get().ForEachObject([&](Entity& o) {
            if (!found && o.name() == name) found = &o;
        });
        return found;
    }
    // Every button of the scene with handlers: the first one must be its sound, the buy sound
    // on a price button and the click sound on every other.
    std::vector<std::string> SilentButtons() {
        // The hidden version tap of the title and the field's own tap area are no buttons a
        // player sees as such.
        static const std::set<std::string> quiet = {"GameVersionLbl", "GameFieldCkickBtn"};
        std::vector<std::string> silent;
        int checked = 0;
        World::Get().ForEachObject([&](Entity& o) {
            auto* b = o.GetComponent<Button>();
            // Buttons without handlers are skipped and not counted, so they are not reported as
            // silent.
            if (!b || b->onClick.empty() || quiet.count(o.name())) return;
            ++checked;
            // Cleared for each button, so the front entry can only come from the handler called
            // next.
            played.clear();
            // Calls the first handler alone instead of Click, so the button's other handlers do
            // not run and cannot switch the scene or open a dialog during the walk. This is why
            // the sound has to be registered before all other handlers.
            b->onClick.front()();
            const std::string& expected =
                IsPriceButton(o) ? SoundIds::kBuyForCoinsBtnClickSound : SoundIds::kBtnClickSound;
            if (played.empty() || played.front() != expected) silent.push_back(o.name());
        });
        // An empty scene would return no silent buttons and look like a success, so at least four
        // must have been tried.
        EXPECT_GT(checked, 3);
        return silent;
    }
    // Sound ids in the order they were played since the last clear.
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
    // Half a second of frames lets the animation reach the event that ends the transition; right
    // after the click the panel would still be moving.
    RunFor(0.5f);
    EXPECT_TRUE(logic->isPanelOpen);
    EXPECT_FALSE(logic->isPanelTransform) << "the open animation ends with its event";
    EXPECT_TRUE(logic->OptionDialogObj->isActive());
    // Open, the button's canvas at 18 lies above both HUD panels at 5. Closed, it goes back to 8,
    // below energy at 13 and coins at 18.
    EXPECT_EQ(own->sortingOrder, 18);
    EXPECT_EQ(energy->sortingOrder, 5);
    EXPECT_EQ(coins->sortingOrder, 5);
    Entity* sound = Entity::Find("SoundBtn");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(PressedAt(*sound), sound) << "the open panel's switch takes the press";

    const bool before = SaveJson::Bool(UserDataManager::UserData["options"]["soundOn"]);
    ASSERT_TRUE(sound->GetComponent<Button>()->Click());
    // Compared with the value read before the click, so the check holds whichever way the switch
    // stood.
    EXPECT_NE(SaveJson::Bool(UserDataManager::UserData["options"]["soundOn"]), before);
    // The press also changes the static audio flag, which outlives this test, so it is set on
    // again.
    AudioManager::isSoundOn = true;

    ASSERT_TRUE(btn->GetComponent<Button>()->Click());
    RunFor(0.5f);
    EXPECT_FALSE(logic->isPanelOpen);
    EXPECT_EQ(own->sortingOrder, 8);
    EXPECT_EQ(energy->sortingOrder, 13);
    EXPECT_EQ(coins->sortingOrder, 18);
}

TEST_F(ScreenWiring, TheMapsOptionsLeadToThePolicyPageAndItsThreeButtons) {
    ToMap();
    Entity* btn = Entity::Find("OptionsBtn");
    ASSERT_NE(btn, nullptr);
    auto* logic = btn->GetComponent<OptionsPanelLogic>();
    ASSERT_TRUE(btn->GetComponent<Button>()->Click());
    RunFor(0.5f);
    ASSERT_TRUE(logic->isPanelOpen);
    Entity* policy = Entity::Find("PolicyBtn");
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(PressedAt(*policy), policy) << "the open panel's policy button takes the press";
    ASSERT_TRUE(policy->GetComponent<Button>()->Click());
    // The same press closes the options and opens the page, so both are checked after one wait.
    RunFor(0.5f);
    EXPECT_FALSE(logic->isPanelOpen) << "the options make way for the page";
    Entity* page = Entity::Find("OptionPolicyDialog");
    ASSERT_TRUE(page && page->isActiveInTree());
    for (const char* name : {"TermsOfUseBtn", "GDPRConsentBtn", "ContactUsBtn"}) {
        Entity* b = Entity::Find(name);
        ASSERT_TRUE(b && b->isActiveInTree()) << name;
        EXPECT_EQ(PressedAt(*b), b) << name << " takes a press on the page";
    }
    // Shell keeps the last link it was given, so each click is checked before the next one
    // replaces it.
    Entity::Find("TermsOfUseBtn")->GetComponent<Button>()->Click();
    EXPECT_EQ(engine::Shell::LastUrl(), UserDataManager::gameData.termOfUseLink);
    Entity::Find("ContactUsBtn")->GetComponent<Button>()->Click();
    EXPECT_EQ(engine::Shell::LastUrl(), UserDataManager::gameData.siteLink);
}

// The events of the policy and rate-us dialogs, pressed as a player would, in the channels' files.
TEST_F(ScreenWiring, ThePolicyAndRateUsDialogsWriteTheirEventsToTheChannels) {
    // ToMap cannot be used here: it closes all native alerts, and this test has to press the
    // privacy prompt's button.
    StartTitle();
    Entity* accept = Entity::Find("AlertButton0");
    ASSERT_TRUE(accept && accept->isActiveInTree()) << "a first start asks for the policy";
    ASSERT_TRUE(accept->GetComponent<Button>()->Click());
    Frames(5);
    EXPECT_TRUE(SaveJson::Bool(UserDataManager::UserData["user"]["privacyPolicyAccept"]));
    FadeManager::FadeToScene("selector");
    FinishSwitch();
    ASSERT_EQ(SceneManager::activeSceneName(), "selector");
    auto* map = Root()->GetComponent<SelectorsScreen>();
    ASSERT_TRUE(map && map->_rateUsDialog);
    for (const char* press : {"CloseBtn", "DislikeBtn", "LikeBtn"}) {
        // Each answer gets a dialog opened anew, so the three answers are logged in one run; the
        // waits let it open and close.
        map->_rateUsDialog->OpenRateUsDialog();
        RunFor(1.f);
        Entity* btn = nullptr;
        // Searches below the dialog only, since another dialog may have a button of the same name.
        // A std::function is used because the lambda calls itself.
        std::function<void(Entity&)> walk = [&](Entity& e) {
            if (e.name() == press && e.GetComponent<Button>()) btn = &e;
            for (const auto& c : e.children()) walk(*c);
        };
        walk(map->_rateUsDialog->entity());
        ASSERT_NE(btn, nullptr) << press;
        ASSERT_TRUE(btn->GetComponent<Button>()->Click()) << press;
        RunFor(1.f);
    }
    const std::string progress =
        engine::Files::ReadText(engine::Paths::AppDataFile("events-progressanalytics.jsonl")).value_or("");
    const std::string engineChannel =
        engine::Files::ReadText(engine::Paths::AppDataFile("events-engineanalytics.jsonl")).value_or("");
    for (const char* id : {"Tutorial:Stage001", "Conversion:RateUsDialog:Open", "Conversion:RateUsDialog:CloseClick",
                           "Conversion:RateUsDialog:DislikeClick", "Conversion:RateUsDialog:LikeClick"})
        EXPECT_NE(progress.find(id), std::string::npos) << id << " is missing from the progress channel";
    EXPECT_NE(engineChannel.find("\"first_interaction\""), std::string::npos);
    EXPECT_NE(engineChannel.find("PolicyAccept"), std::string::npos);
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
        // The hit may be any child of the dialog, so its parents are climbed. A press that hits
        // nothing leaves the flag false and fails as well.
        for (Entity* o = pressed; o; o = o->parent()) inDialog = inDialog || o == dialog;
        EXPECT_TRUE(inDialog) << name << " takes a press through the open dialog ("
                              << (pressed ? pressed->name() : "nothing") << ")";
    }
}

TEST_F(ScreenWiring, EveryButtonOfTheTitleAndTheMapPlaysTheClickSound) {
    StartTitle();
    // Buttons are judged by the sounds they play, so the static sound flag is turned on before the
    // walk, and again once the next scene has loaded.
    AudioManager::isSoundOn = true;
    EXPECT_EQ(SilentButtons(), std::vector<std::string>{});
    // The diary's introduction has run: its overlay's tap catchers are the tutorial's, not the map's.
    for (int stage : {90, 100, 110}) UserDataManager::SaveTutorialStageAsComplete(stage);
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
    ToMap();
    // The map's buy dialogs each carry one price button; their first handler is the sound.
    for (const char* name : {"BuyPackBtn", "AddFullTankEnergyBtn", "AddPackLifeItemBtn"}) {
        // These dialogs are still hidden on the map, so the search must include inactive objects.
        Entity* o = AnyNamed(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_TRUE(IsPriceButton(*o)) << name;
        auto* b = o->GetComponent<Button>();
        ASSERT_TRUE(b && !b->onClick.empty()) << name;
        AudioManager::isSoundOn = true;
        played.clear();
        b->onClick.front()();
        // Stricter than SilentButtons: the handler must play the buy sound and nothing else, not
        // merely play it first.
        EXPECT_EQ(played, std::vector<std::string>{SoundIds::kBuyForCoinsBtnClickSound}) << name;
    }
}

// The window hands links to the desktop's browser; the driver never starts one.
TEST(Links, OpenInTheBrowserOnlyFromTheWindow) {
    struct Case {
        bool headless;
        bool launches;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        // Set to the opposite of what the row expects, so the check passes only if Start itself
        // changes it.
        engine::Shell::SetLaunchEnabled(!c.launches);
        GameRuntime runtime;
        GameRuntime::Options options;
        options.headless = c.headless;
        // A folder of its own under the system's temp directory keeps the run away from a player's
        // save.
        options.appDataDir = (std::filesystem::temp_directory_path() / "orbitrun-links-test").string();
        if (!runtime.Start(options)) {
            // Only the row with a window may fail to start, as on a machine without a display.
            EXPECT_FALSE(c.headless) << "the headless display always opens";
            continue; // no window on this machine
        }
        EXPECT_EQ(engine::Shell::LaunchEnabled(), c.launches) << (c.headless ? "driver" : "window");
        runtime.Shutdown();
    }
    // The setting is static; switched off, it keeps later tests from starting a browser.
    engine::Shell::SetLaunchEnabled(false);
}

} // namespace
