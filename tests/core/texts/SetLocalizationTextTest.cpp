/*
 * Drives the component that puts a localized text into an engine text, either at once or typed out
 * over frames. The fixture writes its own small set of texts into the manager's static map, so no
 * table file is involved. A typing run starts with a text change, waits a start delay, shows the
 * letters in steps and calls the finish callback at its end. The tests follow it frame by frame
 * through the shown text and the isTextTypingActive flag.
 */
#include "core/texts/SetLocalizationText.hpp"
#include "tests/core/dialogs/DialogTestSupport.hpp"

#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

namespace {

class SetLocalizationTextTest : public dialogtest::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // The "marks" entry holds a backslash followed by an n, and doubled quotes, just as a
        // table cell would. They become a line break and single quotes only when shown.
        LocalizationManager::localizedText = {
            {"two", "%s of %s"}, {"marks", "Line\\nnext \"\"quoted\"\""}, {"hello", "Hello"}, {"ru", "Привет"}};
        auto& o = engine::Entity::Create("Lbl");
        text = &o.AddComponent<engine::Text>();
        loc = &o.AddComponent<SetLocalizationText>();
    }
    /// Runs frames until the typing run ends, collecting every distinct text shown.
    std::vector<std::string> TypeOut(int limit = 200) {
        std::vector<std::string> seen;
        // Runs at least one frame even if typing is not active, and the limit ends the loop if a
        // run never finishes.
        for (int i = 0; i < limit && (loc->isTextTypingActive || seen.empty()); ++i) {
            Frames(1);
            if (seen.empty() || seen.back() != text->text) seen.push_back(text->text);
        }
        return seen;
    }
    engine::Text* text = nullptr;
    SetLocalizationText* loc = nullptr;
};

TEST_F(SetLocalizationTextTest, FillsPlaceholdersAndConvertsMarks) {
    struct Case {
        std::vector<std::string> args;
        std::string shown;
    };
    // The first argument is the key and the rest fill its marks.
    const Case cases[] = {
        {{"two", "3", "10"}, "3 of 10"},          {{"two"}, "%s of %s"},
        {{"two", "3", "10", "99"}, "3 of 10"},    {{"marks"}, "Line\nnext \"quoted\""},
        {{"absent"}, "Localized text not found"},
    };
    for (const auto& c : cases) {
        loc->SetNewLocalizationText(c.args);
        EXPECT_EQ(text->text, c.shown) << c.args[0];
    }
    loc->SetNewLocalizationText({"two", "1", "2"});
    // TextValue keeps the text as looked up, with its marks, while the shown text has them filled.
    EXPECT_EQ(loc->TextValue, "%s of %s");
}

TEST_F(SetLocalizationTextTest, ShowsItsKeyAtTheFirstFrame) {
    loc->TextId = "hello";
    Frames(1);
    EXPECT_EQ(text->text, "Hello");
    loc->Cleartext();
    EXPECT_EQ(text->text, "");
}

TEST_F(SetLocalizationTextTest, TypesTwoCharactersAStepBehindAnInvisibleRest) {
    int calls = 0;
    loc->isTextTyping = true;
    loc->SetTypingFinishCallback([&] { ++calls; });
    text->text = "";
    loc->SetText("Hello");
    const auto seen = TypeOut();
    // The last step reaches the end of the text and shows it whole in the same frame.
    const std::vector<std::string> expected = {"", "H<color=#00000000>ello</color>", "Hel<color=#00000000>lo</color>",
                                               "Hello"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(loc->isTextTypingActive);
}

TEST_F(SetLocalizationTextTest, TypingWaitsTheStartDelayAndThePauses) {
    loc->isTextTyping = true;
    loc->SetText("Hello");
    // The default start delay is still running at 0.35 s, and the first letter is out by 0.5 s.
    RunFor(0.35f);
    EXPECT_EQ(text->text, "");
    RunFor(0.15f);
    EXPECT_EQ(text->text.substr(0, 1), "H");
}

TEST_F(SetLocalizationTextTest, TypingWithoutTheRestAndFinishedEarly) {
    int calls = 0;
    loc->isTextTyping = true;
    loc->isTextEx = true;
    loc->startDelay = 0.f;
    loc->SetTypingFinishCallback([&] { ++calls; });
    loc->SetText("Hello world");
    Frames(3);
    EXPECT_EQ(text->text.find("<color"), std::string::npos);
    EXPECT_LT(text->text.size(), std::string("Hello world").size());
    // Clearing the flag from outside is the way to skip: the run then shows the whole text and
    // still calls back, once.
    loc->isTextTypingActive = false;
    Frames(3);
    EXPECT_EQ(text->text, "Hello world");
    EXPECT_EQ(calls, 1);
}

TEST_F(SetLocalizationTextTest, EmptyTextTypedEndsAfterTheDelay) {
    int calls = 0;
    loc->isTextTyping = true;
    loc->SetTypingFinishCallback([&] { ++calls; });
    text->text = "old";
    loc->SetText("");
    // Even with nothing to type, the old text goes and the callback comes, so a caller waiting for
    // it is not left hanging.
    RunFor(0.5f);
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(calls, 1);
}

TEST_F(SetLocalizationTextTest, ANewTextStopsTheRunningTypingSoTheCallbackFiresOnce) {
    int calls = 0;
    loc->isTextTyping = true;
    loc->startDelay = 0.f;
    loc->SetTypingFinishCallback([&] { ++calls; });
    loc->SetText("A long first text to type");
    Frames(3);
    loc->SetText("Second");
    RunFor(2.f);
    EXPECT_EQ(text->text, "Second");
    // Only the second run reports its end. The stopped one must stay silent, or the caller would
    // go on too early.
    EXPECT_EQ(calls, 1);
}

TEST_F(SetLocalizationTextTest, TypingNeverCutsALetterInHalf) {
    loc->isTextTyping = true;
    loc->isTextEx = true;
    loc->startDelay = 0.f;
    loc->SetNewLocalizationText({"ru"});
    const auto seen = TypeOut();
    // Each of these letters takes two bytes in UTF-8. Steps counted in bytes would show half of
    // one, so they count letters: one, three, then all six.
    const std::vector<std::string> expected = {"", "П", "При", "Привет"};
    EXPECT_EQ(seen, expected);
}

} // namespace
