/*
 * Starts the game once per language without a real window and goes from the title to the map and
 * into a level. In each scene the dialogs are forced visible, and the active labels are checked
 * for the missing-text marker and for text that doesn't fit. The findings of all three scenes are
 * gathered and reported together, so one run shows the full list for a language.
 */
#include "tests/app/StartupFixture.hpp"
#include "tests/support/TextFit.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/texts/LocalizationManager.hpp"

#include "engine/Input.hpp"
#include "engine/World.hpp"
#include "engine/platform/SystemInfo.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/NativeAlert.hpp"
#include "engine/ui/Renderer.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

// `locale` is what the system is made to report; `code` is the language the game must choose from
// it, and also the suffix of the test's name.
struct DialogTextsLanguage {
    const char* code;
    const char* locale;
};

// The game started in one language on a small window; every dialog of the title, the map and
// a level is brought up at once and drawn.
class DialogTextsFit : public testsupport::StartupFixture, public ::testing::WithParamInterface<DialogTextsLanguage> {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        SystemInfo::Override o;
        o.locale = GetParam().locale;
        // Must be in place before the test calls StartTitle, after which the chosen language is
        // asserted.
        SystemInfo::SetOverride(o);
        Screen::SetSize(540, 960);
        ASSERT_TRUE(renderer.InitHeadless(540, 960));
        UiSystem::Install(renderer);
    }
    void TearDown() override {
        // The UI system was installed with this renderer, so it is taken out before the renderer
        // shuts down.
        UiSystem::Uninstall();
        SystemInfo::ClearOverride();
        StartupFixture::TearDown();
        renderer.Shutdown();
        // A static that outlives the test; without the reset the next test would begin in this
        // one's language.
        LocalizationManager::LanguageCode = "En";
    }
    // Every dialog of the scene shown, its labels filled, then drawn and measured.
    std::vector<std::string> Problems(const std::string& scene) {
        // Every label a dialog holds, also those of the states it shows one at a time.
        std::function<void(Entity&)> all = [&](Entity& o) {
            o.SetActive(true);
            for (auto& ch : o.children()) all(*ch);
        };
        // Gathered first and switched on afterwards, so that no object is activated while the
        // world is being walked.
        std::vector<Entity*> dialogs;
        World::Get().ForEachObject([&](Entity& o) {
            if (o.GetComponent<CommonDialog>()) dialogs.push_back(&o);
        });
        for (Entity* o : dialogs) {
            // The parents are needed too: a dialog under an inactive parent isn't active in the
            // tree, and the check below would skip its labels.
            for (Entity* p = o; p; p = p->parent()) p->SetActive(true);
            all(*o);
        }
        Frames(2);
        // Done after the frames, so that a fade that ran during them can't leave a dialog partly
        // transparent for the drawing.
        World::Get().ForEachObject([](Entity& o) {
            if (!o.GetComponent<CommonDialog>()) return;
            for (Entity* p = &o; p; p = p->parent())
                if (auto* g = p->GetComponent<FadeGroup>()) g->SetAlpha(1.f);
        });
        UiSystem::DrawCanvases(renderer);
        std::vector<std::string> out;
        // Walks the whole world, so active labels outside the dialogs are checked as well.
        World::Get().ForEachObject([&](Entity& o) {
            auto* t = o.GetComponent<Text>();
            if (!t || !o.isActiveInTree()) return;
            if (t->text.find(LocalizationManager::kMissingTextString) != std::string::npos)
                out.push_back(scene + ": " + o.name() + " shows the missing-text marker");
            if (std::string p = testsupport::TextFitProblem(*t); !p.empty()) out.push_back(scene + ": " + p);
        });
        return out;
    }
    Renderer renderer;
};

TEST_P(DialogTextsFit, EveryTextOfEveryDialogStaysInItsPanel) {
    StartTitle();
    ASSERT_EQ(LocalizationManager::LanguageCode, GetParam().code);
    NativeAlert::CloseAll();
    std::vector<std::string> problems = Problems("title");
    // The call only requests the change; FinishSwitch carries it through, and the assert keeps the
    // wrong scene from being measured under the label "map".
    FadeManager::FadeToScene("selector");
    FinishSwitch();
    ASSERT_EQ(SceneManager::activeSceneName(), "selector");
    for (auto& p : Problems("map")) problems.push_back(p);
    FadeManager::FadeToScene("game");
    FinishSwitch();
    ASSERT_EQ(SceneManager::activeSceneName(), "game");
    for (auto& p : Problems("level")) problems.push_back(p);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

// The name generator makes the cases end in the language code, such as /Ru, instead of an index.
INSTANTIATE_TEST_SUITE_P(Languages, DialogTextsFit,
                         ::testing::Values(DialogTextsLanguage{"En", "en_US"}, DialogTextsLanguage{"Fr", "fr_FR"},
                                           DialogTextsLanguage{"De", "de_DE"}, DialogTextsLanguage{"It", "it_IT"},
                                           DialogTextsLanguage{"Ru", "ru_RU"}, DialogTextsLanguage{"Es", "es_ES"}),
                         [](const auto& param) { return std::string(param.param.code); });

} // namespace
