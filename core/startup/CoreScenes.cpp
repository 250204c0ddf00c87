/*
 * Builds the title scene in code and registers the template from which the fade overlay is made.
 * The title hangs from one root entity that carries the screen's logic: background and stars
 * first, then the menu, version label, effect layer and dialogs, whose pointers are handed to
 * MainScreen at the end. Button presses reach MainScreen or OptionsPanel through captured
 * callbacks. The fade template builds its own canvas and fills the FadeManager fields that drive
 * the covering image and the loading bar.
 */
#include "core/startup/CoreScenes.hpp"

#include "core/startup/FadeManager.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/hud/OptionsPanel.hpp"
#include "core/startup/MainFunction.hpp"
#include "core/startup/MainScreen.hpp"
#include "core/dialogs/PolicyAcceptDialog.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/BigPlanetRotate.hpp"
#include "core/ui/MaskObjectLogic.hpp"
#include "core/ui/SafeAreaLogic.hpp"
#include "core/ui/StarLightLogic.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/Templates.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <iterator>
#include <string>

namespace CoreScenes {

namespace {
// One star is made per entry, as the building loop takes its count from this array.
constexpr engine::Vec2 kTitleStarPlaces[] = {{-420, 860},  {-150, 780}, {260, 880},   {430, 700},
                                             {-380, 420},  {390, 330},  {-460, 60},   {450, -60},
                                             {-300, -420}, {330, -380}, {-120, -820}, {200, -760}};
constexpr float kTitleMaskSpeed = 30.f;
constexpr float kTitleMaskTurn = 3600.f;
constexpr engine::Vec2 kTitleSwitchSize{120, 120};
// The two switches stand 140 apart and are 120 wide, which leaves a gap of 20 between them.
constexpr engine::Vec2 kTitleMusicSwitchPlace{300, 820};
constexpr engine::Vec2 kTitleSoundSwitchPlace{440, 820};

// The title's sound and music switches: each an on face and an off face in the same place,
// one shown at a time, in the top corner away from the play button.
void BuildTitleSwitches(engine::Entity& menu) {
    auto& root = engine::Entity::Create("TitleOptionsPanel", &menu);
    auto& panel = root.AddComponent<OptionsPanel>();
    // The callbacks hold this reference rather than a bare pointer and ask it for the panel at
    // each press; a press does nothing once it yields null.
    engine::Ref<OptionsPanel> ref(&panel);
    auto face = [&](const char* name, const char* sprite, engine::Vec2 place, void (OptionsPanel::*press)()) {
        return &UiFactory::MakeButton(root, name, sprite, "", kTitleSwitchSize, place, [ref, press] {
                    if (auto* p = ref.get()) (p->*press)();
                }).entity();
    };
    // Both faces of a pair share a place and a click method, so OptionsPanel gets no hint from the
    // press which face was hit.
    panel.MusicBtn = face("MusicBtn", "icon_music_on", kTitleMusicSwitchPlace, &OptionsPanel::MusicBtnClick);
    panel.MusicOffBtn = face("MusicOffBtn", "icon_music_off", kTitleMusicSwitchPlace, &OptionsPanel::MusicBtnClick);
    panel.SoundBtn = face("SoundBtn", "icon_sound_on", kTitleSoundSwitchPlace, &OptionsPanel::SoundBtnClick);
    panel.SoundOffBtn = face("SoundOffBtn", "icon_sound_off", kTitleSoundSwitchPlace, &OptionsPanel::SoundBtnClick);
}
} // namespace

void BuildMainScene() {
    using engine::Entity;
    // FadeManager finds the current screen by this root name and picks its fade hooks by the tag,
    // so both must be set for the hooks to be called.
    auto& cam = Entity::Create(ScreenNames::kScreenRootName);
    cam.SetTag(ScreenNames::kMainScreenTag);
    UiFactory::MakeCanvas(cam);
    cam.AddComponent<MainFunction>();
    auto& screen = cam.AddComponent<MainScreen>();
    // The play and version listeners capture this raw pointer, so MainScreen must live as long as
    // those buttons; it sits on the root above them both.
    MainScreen* s = &screen;

    auto& background = UiFactory::Stretch(cam, "Background");
    background.AddComponent<engine::Image>().sprite = "bg_space";
    // Stars twinkle over the background, each on its own rhythm.
    for (std::size_t i = 0; i < std::size(kTitleStarPlaces); ++i) {
        auto& star = UiFactory::Picture(background, "StarLight_" + std::to_string(i), "star_light", {160, 160},
                                        kTitleStarPlaces[i]);
        star.raycastTarget = false;
        star.entity().AddComponent<StarLightLogic>();
    }

    auto& menu = UiFactory::Stretch(cam, "MainMenuPanel");
    // The menu keeps inside the screen's safe area (notches, rounded corners).
    menu.AddComponent<SafeAreaLogic>();
    UiFactory::Picture(menu, "TitleLogo", "title_logo", {860, 450}, {0, 560});
    UiFactory::Label(menu, "TitleLbl", "Orbitrun", 130, {900, 170}, {0, 250}, engine::Color::FromHex(0xfff4c2)).bold =
        true;
    // A glow turns once behind the planet as the title comes up; the planet rocks gently.
    auto& glow = UiFactory::Picture(menu, "TitlePlanetMask", "title_glow", {460, 460}, {0, -150}, {1, 1, 1, 0.35f});
    glow.raycastTarget = false;
    auto& mask = glow.entity().AddComponent<MaskObjectLogic>();
    mask.rotateSpeed = kTitleMaskSpeed;
    mask.MaskObjStartRotate(kTitleMaskTurn);
    auto& planet = UiFactory::Picture(menu, "TitlePlanet", "planet_start", {380, 380}, {0, -150});
    planet.raycastTarget = false;
    planet.entity().AddComponent<BigPlanetRotate>();
    UiFactory::Picture(menu, "TitleAlien", "alien_yellow", {150, 150}, {0, 95});
    auto& play = UiFactory::MakeButton(menu, "PlayBtn", "btn_green", "Play", {520, 180}, {0, -560},
                                       [s] { s->StartGameBtnClick(); });
    // The child is looked up by name; if it is not there, the button keeps the fixed text Play.
    if (auto* label = play.entity().FindChild("Label")) SetLocalizationText::Attach(*label, "playBtnLbl");
    BuildTitleSwitches(menu);

    auto& version =
        UiFactory::Label(cam, "GameVersionLbl", "v.", 40, {320, 80}, {0, 0}, engine::Color::FromHex(0xcfd8ff));
    // Anchors, pivot and offset replace the place passed to Label: the label's own corner is
    // pinned 30 units in from the matching canvas corner on both axes.
    version.transform().anchorMin = version.transform().anchorMax = {0.f, 0.f};
    version.transform().pivot = {0.f, 0.f};
    version.transform().localPosition = {30, 30, 0};
    version.raycastTarget = true;
    version.entity().AddComponent<engine::Button>().AddListener([s] { s->ClickGameVersionButton(); });

    auto& effects = UiFactory::Stretch(cam, "EffectOverSceneObj");
    auto& info = InfoDialog::Create(cam);
    auto& policy = UiFactory::Stretch(cam, "PolicyAcceptDialog");
    policy.AddComponent<PolicyAcceptDialog>();

    // MainScreen was added before these entities existed, so nothing it runs during AddComponent
    // can count on the fields set here.
    screen.MainMenuPanel = &menu;
    screen.EffectOverSceneObj = &effects;
    screen.InfoDialogObj = &info.entity();
    screen.gameVersionObj = &version.entity();
    screen.policyAcceptDialogObj = &policy;
}

void RegisterTemplates() {
    engine::Templates::Register("FadeManager", [](engine::Entity* parent) -> engine::Entity& {
        auto& root = engine::Entity::Create("FadeManager", parent);
        UiFactory::MakeCanvas(root, 1000);
        // The component comes before the image and bar it controls; FadeManager::OnCreate returns
        // early while fadeImage is unset.
        auto& fm = root.AddComponent<FadeManager>();
        auto& fade = UiFactory::Stretch(root, "FadeImage");
        auto& fadeImg = fade.AddComponent<engine::Image>();
        fadeImg.color = engine::Color::FromHex(0x0b0e2a);
        fm.fadeImage = &fade;
        fm.fadeImageCnvGroup = &fade.AddComponent<engine::FadeGroup>();
        auto& bar = engine::Entity::Create("ProgressBar", &fade);
        bar.transform().localPosition = {0, -600, 0};
        fm.progressBarCnt = &bar;
        fm.progressBarCnvGroup = &bar.AddComponent<engine::FadeGroup>();
        auto& back = UiFactory::Picture(bar, "ProgressBack", "loading_01", {760, 60}, {}, {0.3f, 0.3f, 0.45f, 1});
        auto& fill =
            UiFactory::Picture(bar, "ProgressFill", "loading_01", {760, 60}, {}, engine::Color::FromHex(0x7cf0ff));
        // Fill and back share sprite, size and place, so the bright part covers the dim one
        // exactly. A fillAmount of 0.4 shows 304 of the 760 units; FadeManager raises it from 0 as
        // loading goes on.
        fill.filled = true;
        fill.fillMethod = engine::Image::FillMethod::Horizontal;
        fill.fillAmount = 0.f;
        fm.progressbarBackImgObj = &back;
        fm.progressbarImgObj = &fill;
        fm.loadingSpr = {"loading_01", "loading_02", "loading_03"};
        return root;
    });
}

} // namespace CoreScenes
