/*
 * Loads the title scene without a window and checks what a start leaves in place, from managers
 * that outlive a scene load to the title's switches, update check and back key. Tests reach the
 * controllers through Root() or an entity's name, then call them directly or let frames run. Save
 * data, remote configuration, screen size and input are shared static state, so they are set
 * before the code that reads them runs, and several tests put them back at the end.
 */
#include "tests/app/StartupFixture.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/startup/MainFunction.hpp"
#include "core/startup/MainScreen.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/ui/BigPlanetRotate.hpp"
#include "core/ui/MaskObjectLogic.hpp"
#include "core/ui/SafeAreaLogic.hpp"
#include "core/ui/StarLightLogic.hpp"
#include "core/audio/AudioManager.hpp"
#include "core/hud/OptionsPanel.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "services/RemoteConfigManager.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/Files.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/LocalRemoteConfigClient.hpp"

#include "engine/Input.hpp"
#include "engine/platform/Audio.hpp"
#include "engine/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

using namespace engine;

namespace {

class Startup : public testsupport::StartupFixture {};

TEST_F(Startup, ManagersAreCreatedOnceAndSurviveSceneLoads) {
    StartTitle();
    ASSERT_NE(UserDataManager::instance, nullptr);
    ASSERT_NE(FadeManager::instance, nullptr);
    ASSERT_NE(StatisticsManager::instance, nullptr);
    auto* udm = UserDataManager::instance;
    // Counted after the first load, so the managers are already included; the second scene may add
    // one root at most.
    const auto before = World::Get().roots().size();
    // Another scene with its own bootstrap makes no second manager of any kind.
    SceneManager::LoadScene(1);
    Frames(2);
    EXPECT_EQ(UserDataManager::instance, udm);
    // The instance pointer could stay the same while a second component exists, so the components
    // are counted as well.
    int userDataManagers = 0;
    World::Get().ForEachObject([&](Entity& o) { userDataManagers += o.GetComponent<UserDataManager>() ? 1 : 0; });
    EXPECT_EQ(userDataManagers, 1);
    EXPECT_LE(World::Get().roots().size(), before + 1);
}

// Height divided by width has to be above 1.5. 1000x1500 is exactly 1.5 and not wide, 10000x15001
// is 1.5001 and wide, 540x960 is about 1.78 and 768x1024 about 1.33.
TEST_F(Startup, WideScreenThresholdIsStrict) {
    struct Case {
        int w, h;
        bool wide;
    } cases[] = {{1000, 1500, false}, {10000, 15001, true}, {540, 960, true}, {768, 1024, false}};
    for (const auto& c : cases) {
        // Set before the component is added, because the flag is read straight after AddComponent
        // with no frame in between.
        Screen::SetSize(c.w, c.h);
        auto& o = Entity::Create("probe");
        auto& mf = o.AddComponent<MainFunction>();
        EXPECT_EQ(mf.isWidescreenDevice, c.wide) << c.w << "x" << c.h;
        // The probe is destroyed and a frame run before the next row creates another of the same
        // name.
        Entity::Destroy(&o);
        Frames(1);
    }
    // The screen size is static, so the portrait size is set again for the tests that follow.
    Screen::SetSize(540, 960);
}

TEST_F(Startup, TheTitleCarriesItsStarsRockingPlanetTurningGlowAndSafeArea) {
    StartTitle();
    int stars = 0;
    engine::World::Get().ForEachObject(
        [&](engine::Entity& o) { stars += o.GetComponent<StarLightLogic>() != nullptr; });
    EXPECT_GT(stars, 5);
    engine::Entity* planet = engine::Entity::Find("TitlePlanet");
    ASSERT_TRUE(planet && planet->GetComponent<BigPlanetRotate>());
    engine::Entity* glow = engine::Entity::Find("TitlePlanetMask");
    ASSERT_TRUE(glow && glow->GetComponent<MaskObjectLogic>());
    EXPECT_TRUE(glow->GetComponent<MaskObjectLogic>()->isMaskRotate);
    // Angles are taken before a second of frames; both must differ afterwards, which shows that
    // the components are really being updated and not just attached.
    const float planetBefore = planet->transform().localRotationZ;
    const float glowBefore = glow->transform().localRotationZ;
    RunFor(1.f);
    EXPECT_NE(planet->transform().localRotationZ, planetBefore) << "the planet rocks";
    EXPECT_NE(glow->transform().localRotationZ, glowBefore) << "the glow turns";
    engine::Entity* menu = engine::Entity::Find("MainMenuPanel");
    ASSERT_TRUE(menu && menu->GetComponent<SafeAreaLogic>());
    // The headless screen's safe area is the whole screen.
    EXPECT_EQ(menu->transform().anchorMin, (engine::Vec2{0, 0}));
    EXPECT_EQ(menu->transform().anchorMax, (engine::Vec2{1, 1}));
}

// The title's switch panel shows the saved faces; a press on a face switches the save and the
// playing audio and shows the other face, which switches them back.
TEST_F(Startup, TheTitlesSwitchesTurnSoundAndMusicOffAndOn) {
    StartTitle();
    engine::Entity* root = engine::Entity::Find("TitleOptionsPanel");
    ASSERT_TRUE(root && root->GetComponent<OptionsPanel>());
    auto* panel = root->GetComponent<OptionsPanel>();
    // A reference into the live save, so the later checks see what the presses wrote without
    // another lookup.
    auto& options = UserDataManager::UserData["options"];
    ASSERT_EQ(options["soundOn"], true);
    ASSERT_EQ(options["musicOn"], true);
    EXPECT_TRUE(panel->SoundBtn->isActive());
    EXPECT_FALSE(panel->SoundOffBtn->isActive());
    // Remembered so that switching back on is checked against the volume from before, not against
    // a fixed number.
    const float volume = engine::Audio::MasterVolume();
    // Gives false for a missing face or one without a button, so the ASSERT around it reports the
    // failure instead of a null pointer being used.
    auto press = [](const engine::Ref<engine::Entity>& face) {
        auto* b = face ? face->GetComponent<engine::Button>() : nullptr;
        return b && b->Click();
    };
    ASSERT_TRUE(press(panel->SoundBtn));
    ASSERT_TRUE(press(panel->MusicBtn));
    EXPECT_EQ(options["soundOn"], false);
    EXPECT_EQ(options["musicOn"], false);
    EXPECT_FALSE(AudioManager::isSoundOn);
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 0.f);
    EXPECT_FALSE(panel->SoundBtn->isActive());
    EXPECT_TRUE(panel->SoundOffBtn->isActive());
    EXPECT_TRUE(panel->MusicOffBtn->isActive());
    // The first faces are hidden by now, so the way back goes through the off faces.
    ASSERT_TRUE(press(panel->SoundOffBtn));
    ASSERT_TRUE(press(panel->MusicOffBtn));
    EXPECT_EQ(options["soundOn"], true);
    EXPECT_EQ(options["musicOn"], true);
    EXPECT_TRUE(AudioManager::isSoundOn);
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), volume);
    EXPECT_TRUE(panel->SoundBtn->isActive());
    EXPECT_TRUE(panel->MusicBtn->isActive());
}

TEST_F(Startup, TitleShowsTheSaveVersion) {
    StartTitle();
    auto* screen = Root()->GetComponent<MainScreen>();
    ASSERT_NE(screen, nullptr);
    // The lookup has to return both the root entity and the controller found on it.
    EXPECT_EQ(Utils::GetMainScreenObj(), std::make_pair(Root(), screen)) << "the title's root and its controller";
    auto* label = screen->gameVersionObj->GetComponent<engine::Text>();
    EXPECT_EQ(label->text, "v.1.2.0");
    EXPECT_EQ(UserDataManager::UserData["user"]["previusScreen"], "main");
}

// The running version is 1.2.0. Forced 1.3.0 is newer and wins although 1.4.0 is also offered;
// with forced 1.2.0 and needed 1.2.1 only the milder dialog appears. Equal or older versions open
// nothing, and neither do "2", "1.3" or text that is no three-part number, even where the number
// looks higher.
TEST_F(Startup, TitleUpdateCheckUsesTheVersionsAnEarlierRunActivated) {
    struct Case {
        const char* forced;
        const char* need;
        int kind;
    } cases[] = {
        {"1.3.0", "1.4.0", InfoDialog::ForcedUpdateDialog},
        {"1.2.0", "1.2.1", InfoDialog::NeedUpdateDialog},
        {"1.2.0", "1.2.0", -1},
        {"1.1.9", "1.0.0", -1},
        {"2", "1.3", -1},
        {"garbled", "9.x.0", -1},
    };
    for (const auto& c : cases) {
        // The file stands for what an earlier run activated, so it is written before the client is
        // created and before the title loads.
        Files::WriteAtomic(Paths::AppDataFile(LocalRemoteConfigClient::kActiveFileName),
                           Json{{"forse_update", c.forced}, {"need_update", c.need}}.dump());
        Clients::SetRemoteConfig(std::make_unique<LocalRemoteConfigClient>());
        // Clears the objects of the previous row, so the title and its managers are built anew
        // against the new client.
        World::Get().Clear();
        StartTitle();
        auto* screen = Root() ? Root()->GetComponent<MainScreen>() : nullptr;
        ASSERT_NE(screen, nullptr);
        auto* dlg = screen->InfoDialogObj->GetComponent<InfoDialog>();
        ASSERT_NE(dlg, nullptr);
        // -1 means that no dialog type was chosen.
        EXPECT_EQ(dlg->curDialogType, c.kind) << c.forced << " / " << c.need;
    }
    Clients::SetRemoteConfig(std::make_unique<LocalRemoteConfigClient>());
}

TEST_F(Startup, BalancePacingComesFromTheRemoteConfiguration) {
    StartTitle();
    ASSERT_NE(RemoteConfigManager::instance, nullptr);
    auto& dyn = RemoteConfigManager::instance->dynamicData;
    dyn["rateUsInitLevel"] = 3;
    dyn["rateUsPeriodLevel"] = 4;
    dyn["interstitialInitLevel"] = 2;
    dyn["interstitialPeriodLevel"] = 6;
    // The two rate-us getters return the remote value plus one, 3 becoming 4 and 4 becoming 5,
    // while GetRemoteInt returns the number unchanged.
    EXPECT_EQ(BalanceManager::GetRateUsDialogShowLevelBalance(), 4);
    EXPECT_EQ(BalanceManager::GetRateUsDialogShowPeriodBalance(), 5);
    EXPECT_EQ(BalanceManager::GetRemoteInt("interstitialInitLevel"), 2);
    EXPECT_EQ(BalanceManager::GetRemoteInt("interstitialPeriodLevel"), 6);
    // A broken remote value falls back to its default.
    dyn["rateUsInitLevel"] = "many";
    // Text in place of a number must not throw or count as 0; the result is 10.
    EXPECT_EQ(BalanceManager::GetRateUsDialogShowLevelBalance(), 10);
}

TEST_F(Startup, TimerLabelWithALocalizedTextShowsTheTableFormat) {
    StartTitle();
    auto& obj = Entity::Create("TimerLbl");
    auto& text = obj.AddComponent<engine::Text>();
    auto& localized = obj.AddComponent<SetLocalizationText>();
    auto& timer = obj.AddComponent<RealTimeTimer>();
    // 125 seconds are 2 minutes and 5 seconds. The localized format has three places and shows the
    // hours as 00; the plain label below shows minutes and seconds only.
    timer.timeToFinish = 125;
    timer.UpdateTimerLabel();
    EXPECT_EQ(localized.TextValue, "%s:%s:%s");
    EXPECT_EQ(text.text, "00:02:05");
    // A plain label keeps the built-in format.
    auto& plainObj = Entity::Create("PlainLbl");
    auto& plain = plainObj.AddComponent<engine::Text>();
    auto& plainTimer = plainObj.AddComponent<RealTimeTimer>();
    plainTimer.timeToFinish = 125;
    plainTimer.UpdateTimerLabel();
    EXPECT_EQ(plain.text, "02:05");
}

TEST_F(Startup, FifthVersionTapSendsTheSaveOnce) {
    StartTitle();
    int sent = 0;
    std::string placement;
    // The hook refers to locals of this test, so it is removed before the test returns.
    UserDataManager::SetSaveReportHook([&](const std::string& caption, const std::string&, const std::string&) {
        ++sent;
        placement = caption;
    });
    auto* screen = Root()->GetComponent<MainScreen>();
    for (int i = 0; i < 4; ++i) screen->ClickGameVersionButton();
    EXPECT_EQ(sent, 0);
    screen->ClickGameVersionButton();
    EXPECT_EQ(sent, 1);
    EXPECT_NE(placement.find("Placement: version"), std::string::npos);
    // Taps six and seven: the count must not start again or send on every tap after the fifth.
    screen->ClickGameVersionButton();
    screen->ClickGameVersionButton();
    EXPECT_EQ(sent, 1);
    UserDataManager::SetSaveReportHook(nullptr);
}

TEST_F(Startup, BackKeyOnTheTitleOpensTheExitQuestion) {
    StartTitle();
    Input::SetBackKey(true);
    Frames(3); // held: asked every frame, opened once
    // Released again, because the key state is static and would otherwise still be held in a later
    // test.
    Input::SetBackKey(false);
    // Searched below the title's root, so a dialog elsewhere in the world cannot satisfy the
    // check.
    auto* info = Root()->FindInChildren("InfoDialog");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isActive());
}

} // namespace
