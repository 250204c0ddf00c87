/*
 * Checks the options button with its animated dialog, and the plain options panel that swaps
 * button faces. Clicking the button opens or closes the dialog, cancels advisers through a hook,
 * reorders the canvases and blocks further clicks until the animation clip's end event arrives.
 * The sound and music buttons write the save and change the running audio together. Save data,
 * audio settings and screen hooks are static state shared by all these tests, so the fixture sets
 * the save and audio before a test and clears everything afterwards.
 */
#include "core/audio/AudioManager.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/OptionsPanel.hpp"
#include "core/hud/OptionsPanelLogic.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Entity.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimationSystem.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/platform/Audio.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "tests/support/EngineFixture.hpp"

#include <vector>

namespace {

class OptionsPanelLogicTest : public testsupport::EngineFixture {
protected:
    // The base fixture is set up before the animation system is installed. The save and the audio
    // start out agreeing, with both switches on, so a test that wants another start has to change
    // both sides.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::AnimationSystem::Install();
        UserDataManager::UserData = {{"options", {{"soundOn", true}, {"musicOn", true}}}};
        UserDataManager::isLoaded = true;
        AudioManager::isSoundOn = true;
        engine::Audio::SetMasterVolume(1.f);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        UserDataManager::UserData = engine::Json::object();
        UserDataManager::isLoaded = false;
        AudioManager::isSoundOn = true;
        engine::Audio::SetMasterVolume(1.f);
        // Build registers hooks that capture this fixture. Replacing them with empty ones keeps a
        // later test from calling into a fixture that no longer exists.
        OptionsPanelLogic::RegisterScreenHooks(ScreenNames::kSelectorScreenTag, {});
        OptionsPanelLogic::RegisterScreenHooks(ScreenNames::kGameScreenTag, {});
    }

    /// The screen root, the map's two HUD canvases and the options button with its panel.
    OptionsPanelLogic& Build(const std::string& screenTag, bool withClips = true) {
        // The tag on the screen root tells the logic which screen it is on, and the hooks below
        // are registered under the same tag, so the two have to match.
        auto& camera = engine::Entity::Create(ScreenNames::kScreenRootName);
        camera.SetTag(screenTag);
        energy = &engine::Entity::Create("EnergyPanel", &camera).AddComponent<engine::Canvas>();
        coins = &engine::Entity::Create("CoinsPanel", &camera).AddComponent<engine::Canvas>();
        // The canvas getters are filled in for the selector screen alone. On the other screen they
        // stay empty functions, although the energy and coins canvases exist there too.
        OptionsPanelLogic::RegisterScreenHooks(
            screenTag, {[this] { ++advisersCancelled; },
                        screenTag == ScreenNames::kSelectorScreenTag ? [this] { return energy; }
                                                                     : std::function<engine::Canvas*()>{},
                        screenTag == ScreenNames::kSelectorScreenTag ? [this] { return coins; }
                                                                     : std::function<engine::Canvas*()>{}});

        auto& btn = engine::Entity::Create("OptionsBtn", &camera);
        own = &btn.AddComponent<engine::Canvas>();
        auto& anim = btn.AddComponent<engine::Animator>();
        if (withClips) {
            for (const char* name : {"OptionsPanelOpenAnim", "OptionsPanelCloseAnim"}) {
                engine::AnimationClip clip(name, 0.3f);
                // The event sits at the very end of the 0.3 s clip. It is what reports the
                // animation as complete, so the button stays blocked until then.
                clip.Event(0.3f, OptionsPanelLogic::kTransformCompleteEvent);
                anim.AddClip(std::move(clip));
            }
        }
        auto& logic = btn.AddComponent<OptionsPanelLogic>();
        auto& panel = engine::Entity::Create("OptionDialog", &camera);
        panel.AddComponent<engine::FadeGroup>();
        dialog = &panel.AddComponent<CommonDialog>();
        // The dialog starts inactive, and all references and sprite names are assigned before the
        // first frame, so the logic's first update already finds them.
        panel.SetActive(false);
        logic.OptionDialogObj = &panel;
        auto& music = engine::Entity::Create("MusicBtn", &panel);
        music.AddComponent<engine::Image>();
        auto& sound = engine::Entity::Create("SoundBtn", &panel);
        sound.AddComponent<engine::Image>();
        logic.MusicBtnObj = &music;
        logic.SoundBtnObj = &sound;
        logic.MusicOnBtnSprite = "music_on";
        logic.MusicOffBtnSprite = "music_off";
        logic.SoundOnBtnSprite = "sound_on";
        logic.SoundOffBtnSprite = "sound_off";
        Frames(1);
        return logic;
    }
    std::string SpriteOf(const engine::Ref<engine::Entity>& o) { return o->GetComponent<engine::Image>()->sprite; }

    engine::Canvas* energy = nullptr;
    engine::Canvas* coins = nullptr;
    engine::Canvas* own = nullptr;
    CommonDialog* dialog = nullptr;
    int advisersCancelled = 0;
};

// The first click starts the opening and sets both flags. The second arrives while
// isPanelTransform is still set and must change nothing, not even the adviser count. Once the
// clip's event has cleared the flag, a third click closes the panel.
TEST_F(OptionsPanelLogicTest, ClickDuringTheAnimationIsIgnored) {
    auto& logic = Build(ScreenNames::kSelectorScreenTag);
    logic.OptionsBtnClickHandler();
    EXPECT_TRUE(logic.isPanelOpen);
    EXPECT_TRUE(logic.isPanelTransform);
    EXPECT_EQ(advisersCancelled, 1);
    EXPECT_EQ(dialog->state(), CommonDialog::DialogState::Show);
    EXPECT_EQ(SpriteOf(logic.SoundBtnObj), "sound_on");
    EXPECT_EQ(SpriteOf(logic.MusicBtnObj), "music_on");

    logic.OptionsBtnClickHandler(); // within the open animation
    EXPECT_TRUE(logic.isPanelOpen);
    EXPECT_EQ(advisersCancelled, 1);

    // Half a second outlasts the 0.3 s clip, so the event has fired and the dialog has moved on
    // from Show to Open.
    RunFor(0.5f); // the clip's end event
    EXPECT_FALSE(logic.isPanelTransform);
    EXPECT_EQ(dialog->state(), CommonDialog::DialogState::Open);
    logic.OptionsBtnClickHandler();
    EXPECT_FALSE(logic.isPanelOpen);
    EXPECT_EQ(dialog->state(), CommonDialog::DialogState::Hide);
    // Closing cancels the advisers as well, so the count rises with each accepted click and not
    // just with openings.
    EXPECT_EQ(advisersCancelled, 2);
}

TEST_F(OptionsPanelLogicTest, OpenPanelIsRaisedAboveTheMapPanels) {
    auto& logic = Build(ScreenNames::kSelectorScreenTag);
    struct Orders {
        int own, energy, coins;
    };
    logic.OptionsBtnClickHandler();
    // The values are copied because closing changes the same canvases. While the panel is open its
    // own canvas, at 18, lies above the other two at 5; after closing it drops to 8, below both 13
    // and 18.
    const Orders open{own->sortingOrder, energy->sortingOrder, coins->sortingOrder};
    EXPECT_EQ(open.own, 18);
    EXPECT_EQ(open.energy, 5);
    EXPECT_EQ(open.coins, 5);
    RunFor(0.5f);
    logic.OptionsBtnClickHandler();
    EXPECT_EQ(own->sortingOrder, 8);
    EXPECT_EQ(energy->sortingOrder, 13);
    EXPECT_EQ(coins->sortingOrder, 18);
}

TEST_F(OptionsPanelLogicTest, OnTheLevelOnlyTheButtonsOwnCanvasMoves) {
    auto& logic = Build(ScreenNames::kGameScreenTag);
    // 3 differs from the orders the logic assigns on the map, 5 and 13, so any write to this
    // canvas would show.
    energy->sortingOrder = 3;
    logic.OptionsBtnClickHandler();
    EXPECT_EQ(own->sortingOrder, 18);
    EXPECT_EQ(energy->sortingOrder, 3);
    EXPECT_EQ(advisersCancelled, 1);
}

// The two switches act on different parts of the audio: sound flips AudioManager::isSoundOn, while
// music moves the master volume between 0 and 1. The handlers work without the dialog having been
// opened.
TEST_F(OptionsPanelLogicTest, SwitchButtonsFlipTheSaveAndTheAudio) {
    auto& logic = Build(ScreenNames::kSelectorScreenTag);
    logic.SoundBtnClickHandler();
    EXPECT_EQ(UserDataManager::UserData["options"]["soundOn"], false);
    EXPECT_FALSE(AudioManager::isSoundOn);
    EXPECT_EQ(SpriteOf(logic.SoundBtnObj), "sound_off");
    logic.MusicBtnClickHandler();
    EXPECT_EQ(UserDataManager::UserData["options"]["musicOn"], false);
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 0.f);
    EXPECT_EQ(SpriteOf(logic.MusicBtnObj), "music_off");
    logic.MusicBtnClickHandler();
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 1.f);
    EXPECT_EQ(SpriteOf(logic.MusicBtnObj), "music_on");
}

TEST_F(OptionsPanelLogicTest, WithoutItsClipsTheButtonDoesNotLockUp) {
    auto& logic = Build(ScreenNames::kSelectorScreenTag, false);
    logic.OptionsBtnClickHandler();
    // With no clip there is no end event to clear the flag, so it must not stay set after the
    // click. Otherwise the second click would be ignored and the panel could never be closed.
    EXPECT_FALSE(logic.isPanelTransform);
    RunFor(0.5f);
    logic.OptionsBtnClickHandler();
    EXPECT_FALSE(logic.isPanelOpen);
}

// Each press switches the saved value and the playing audio at once and turns the face over;
// a second press turns both back.
TEST_F(OptionsPanelLogicTest, PlainPanelShowsSavedFacesAndEachPressSwitchesSaveAudioAndFace) {
    // Sound starts off in both the save and the audio, while music stays on from SetUp, so the two
    // pairs of faces begin in opposite states.
    UserDataManager::UserData["options"]["soundOn"] = false;
    AudioManager::isSoundOn = false;
    auto& root = engine::Entity::Create("OptionsPanel");
    auto& panel = root.AddComponent<OptionsPanel>();
    auto face = [&](const char* name) { return &engine::Entity::Create(name, &root); };
    panel.MusicBtn = face("MusicBtn");
    panel.MusicOffBtn = face("MusicOffBtn");
    panel.SoundBtn = face("SoundBtn");
    panel.SoundOffBtn = face("SoundOffBtn");
    Frames(1);
    // The order is music on, music off, sound on, sound off. Within each pair exactly one face is
    // active: music on with sound off gives true, false, false, true.
    auto faces = [&] {
        return std::vector<bool>{panel.MusicBtn->isActive(), panel.MusicOffBtn->isActive(), panel.SoundBtn->isActive(),
                                 panel.SoundOffBtn->isActive()};
    };
    EXPECT_EQ(faces(), (std::vector<bool>{true, false, false, true}));

    panel.SoundBtnClick();
    EXPECT_EQ(UserDataManager::UserData["options"]["soundOn"], true);
    EXPECT_TRUE(AudioManager::isSoundOn);
    panel.MusicBtnClick();
    EXPECT_EQ(UserDataManager::UserData["options"]["musicOn"], false);
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 0.f);
    EXPECT_EQ(faces(), (std::vector<bool>{false, true, true, false}));

    panel.SoundBtnClick();
    panel.MusicBtnClick();
    EXPECT_EQ(UserDataManager::UserData["options"]["soundOn"], false);
    EXPECT_FALSE(AudioManager::isSoundOn);
    EXPECT_EQ(UserDataManager::UserData["options"]["musicOn"], true);
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 1.f);
    EXPECT_EQ(faces(), (std::vector<bool>{true, false, false, true}));
}

} // namespace
