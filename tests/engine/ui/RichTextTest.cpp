/*
 * Feeds tagged strings to the rich-text parser and compares the runs it returns with expected
 * ones, then checks the helpers that strip tags and repair UTF-8. The parser cases sit in one
 * table walked by a single loop, so a new case is just a new row. Text and bold flags must match
 * exactly, colours within a tolerance.
 */
#include "engine/ui/RichText.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Passed to Parse as the starting colour, so text outside a colour tag must come back with it.
const Color kBase{1, 1, 1, 1};
const Color kRed = Color::FromHex(0xff0000);
const Color kGreen = Color::FromHex(0x00ff00);

TEST(RichText, ParsesColourTags) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<TextRun> expected;
    } cases[] = {
        {"plain", "Hello", {{"Hello", kBase, false}}},
        {"hex", "a <color=#ff0000>b</color> c", {{"a ", kBase}, {"b", kRed}, {" c", kBase}}},
        {"named", "<color=green>go</color>", {{"go", kGreen}}},
        {"quoted upper-case", "<COLOR=\"#FF0000\">x</COLOR>", {{"x", kRed}}},
        {"with alpha", "<color=#ff000080>x</color>", {{"x", Color::FromHex(0xff0000, 128 / 255.f)}}},
        {"nested", "<color=red>r<color=#00ff00>g</color>r</color>", {{"r", kRed}, {"g", kGreen}, {"r", kRed}}},
        {"unclosed colour runs to the end", "<color=red>rest", {{"rest", kRed}}},
        {"stray closer dropped", "a</color>b", {{"ab", kBase}}},
        {"bad value stays as text", "<color=nothing>x</color>", {{"<color=nothing>x", kBase}}},
        {"no closing bracket stays as text", "5 <color=red 6", {{"5 <color=red 6", kBase}}},
        {"a bracket inside a tag stays as text", "<color=<b>x", {{"<color=", kBase}, {"x", kBase, true}}},
        {"unknown tag stays as text", "a <3 b <tag> c", {{"a <3 b <tag> c", kBase}}},
        {"bold", "<b>B</b>n", {{"B", kBase, true}, {"n", kBase, false}}},
        {"size and italic dropped", "<size=50>big</size> <i>it</i>", {{"big it", kBase}}},
        {"empty", "", {}},
        {"cyrillic kept", "<color=red>Привет</color>", {{"Привет", kRed}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto runs = RichText::Parse(c.input, kBase);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(runs.size(), c.expected.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.expected[i].text);
            // The tolerance is smaller than one 8-bit colour step (1/255 is about 0.0039), so a
            // channel that is off by one still fails.
            EXPECT_NEAR(runs[i].color.r, c.expected[i].color.r, 1e-3f);
            EXPECT_NEAR(runs[i].color.g, c.expected[i].color.g, 1e-3f);
            EXPECT_NEAR(runs[i].color.b, c.expected[i].color.b, 1e-3f);
            EXPECT_NEAR(runs[i].color.a, c.expected[i].color.a, 1e-3f);
            EXPECT_EQ(runs[i].bold, c.expected[i].bold);
        }
    }
}

TEST(RichText, StripAndSanitise) {
    EXPECT_EQ(RichText::Strip("<color=#ffffff>10</color>/20"), "10/20");
    EXPECT_EQ(RichText::SanitiseUtf8("ok Ж 😀"), "ok Ж 😀");
    // The literal is split because a hex escape swallows every hex digit after it, and the letter
    // b would become part of it.
    EXPECT_EQ(RichText::SanitiseUtf8("a\xff"
                                     "b"),
              "a\xef\xbf\xbd"
              "b");
    // A three-byte sequence cut after two bytes gives one replacement character for each byte left
    // over, hence two.
    EXPECT_EQ(RichText::SanitiseUtf8("cut \xe2\x82"), "cut \xef\xbf\xbd\xef\xbf\xbd");
    // The explicit length keeps the zero byte in the string. It is dropped, not replaced.
    EXPECT_EQ(RichText::SanitiseUtf8(std::string("a\0b", 3)), "ab");
}

} // namespace
