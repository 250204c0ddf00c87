/*
 * Draws the tutorial's speeches into a canvas for the listed language codes and checks that the
 * text fits its bubble. The fixture installs a headless renderer, builds a canvas and loads the
 * tutorial data; the test then goes through languages and nodes, building one dialog at a time
 * under that canvas. A speech is put in as text, drawn and measured before its dialog is
 * destroyed. Language and tutorial data are static, so the fixture resets them afterwards.
 */
#include "tests/support/EngineFixture.hpp"
#include "tests/support/TextFit.hpp"

#include "tutorial/TutorialDialog.hpp"
#include "tutorial/TutorialManager.hpp"

#include "core/data/Utils.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/Entity.hpp"
#include "engine/Files.hpp"
#include "engine/Input.hpp"
#include "engine/JsonRead.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Renderer.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TutorialTextsFitWindow {
    int w, h;
};

// The overlay drawn into a window of the given size: the canvas scales the 1080 x 1920
// layout, so a text that fits the reference may still be shrunk by the coarser font sizes of
// a small window.
class TutorialTextsFit : public testsupport::EngineFixture,
                         public ::testing::WithParamInterface<TutorialTextsFitWindow> {
protected:
    // A failed ASSERT here makes gtest skip the test body, but TearDown still runs. The renderer
    // is initialised before the UI system receives it.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Paths::SetDataDir(ORBITRUN_DATA_DIR);
        engine::Screen::SetSize(GetParam().w, GetParam().h);
        ASSERT_TRUE(renderer.InitHeadless(GetParam().w, GetParam().h));
        engine::UiSystem::Install(renderer);
        root = &engine::Entity::Create("Canvas");
        UiFactory::MakeCanvas(*root);
        TutorialManager::tutorialData = Utils::LoadTutorialData();
    }
    // The UI system is uninstalled before the renderer it was given shuts down. The language goes
    // back to En so that a later test in the same process does not inherit the last code of the
    // loop.
    void TearDown() override {
        LocalizationManager::LanguageCode = "En";
        LocalizationManager::LoadLocKitResource();
        TutorialManager::tutorialData = engine::Json::array();
        engine::UiSystem::Uninstall();
        EngineFixture::TearDown();
        renderer.Shutdown();
    }
    engine::Renderer renderer;
    engine::Entity* root = nullptr;
};

TEST_P(TutorialTextsFit, EverySpeechFitsItsBubbleInEveryLanguage) {
    ASSERT_TRUE(TutorialManager::tutorialData.is_array());
    // Counts the measured speeches: with an empty array, or nodes without a text id, the loops
    // would check nothing and the test would still pass.
    int checked = 0;
    for (const std::string& code : LocalizationManager::kLanguageCodes) {
        LocalizationManager::LanguageCode = code;
        LocalizationManager::LoadLocKitResource();
        for (const engine::Json& node : TutorialManager::tutorialData) {
            const auto bubbleNode = node.find("speechBubble");
            if (bubbleNode == node.end() || !bubbleNode->is_object()) continue;
            const std::string key = engine::json::GetString(*bubbleNode, "textId");
            if (key.empty()) continue;
            TutorialDialog& dialog = TutorialDialog::Create(*root);
            dialog.InitTutorialDialogState(node);
            engine::Entity* bubble = dialog.curBubbleObj.get();
            engine::Entity* label = bubble ? bubble->FindChild("Text") : nullptr;
            ASSERT_NE(label, nullptr) << key;
            auto* text = label->GetComponent<engine::Text>();
            text->text = SetLocalizationText::ChangeQuotesSymbol(
                SetLocalizationText::ChangeNewLineSymbol(LocalizationManager::GetLocalizedValue(key)));
            // A key without a translation would otherwise have its placeholder measured in place
            // of the speech.
            ASSERT_NE(text->text, LocalizationManager::kMissingTextString) << key << " " << code;
            // Drawn as it shows once faded in, whatever state the stage starts it in.
            for (engine::Entity* o = bubble; o; o = o->parent()) {
                o->SetActive(true);
                if (auto* g = o->GetComponent<engine::FadeGroup>()) g->SetAlpha(1.f);
            }
            engine::UiSystem::DrawCanvases(renderer);
            ASSERT_GT(text->renderedFontSize(), 0) << key << " was not drawn";
            EXPECT_EQ(testsupport::TextFitProblem(*text), "") << key << " in " << code;
            ++checked;
            // Removed here so that the next DrawCanvases does not draw this bubble as well.
            engine::Entity::Destroy(&dialog.entity());
            Frames(1);
        }
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, TutorialTextsFit,
                         ::testing::Values(TutorialTextsFitWindow{540, 960}, TutorialTextsFitWindow{1080, 1920}),
                         [](const auto& param) {
                             return std::to_string(param.param.w) + "x" + std::to_string(param.param.h);
                         });

} // namespace
