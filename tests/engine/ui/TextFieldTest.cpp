/*
 * Drives text fields through the input queue as a player would, with taps, typed text and edit
 * keys, and checks the string each field edits. A field writes to a string owned by the test,
 * reached through its target callback. Input is queued first and takes effect when a frame runs,
 * so the helpers push one item and then run one frame.
 */
#include "engine/Input.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextField.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

class TextFieldTest : public testsupport::UiFixture {
protected:
    TextField& MakeField(const std::string& name, Vec2 pos, std::string& value) {
        auto& o = Entity::Create(name, canvasObj);
        o.transform().localPosition = {pos.x, pos.y, 0};
        o.transform().sizeOffset = {200, 60};
        auto& field = TextField::AddTo(o.AddComponent<Text>());
        // The callback holds a reference, so the string must stay alive for as long as the field
        // may use it.
        field.target = [&value] { return &value; };
        return field;
    }
    void Type(const std::string& text) {
        Input::PushTyped(text);
        Frames(1);
    }
    void Key(Input::EditKey key) {
        Input::PushEditKey(key);
        Frames(1);
    }
};

TEST_F(TextFieldTest, ATapFocusesTheFieldAndTheKeysEditItsText) {
    std::string value = "12";
    TextField& field = MakeField("Field", {0, 0}, value);
    Type("3");
    EXPECT_EQ(value, "12") << "nothing goes to a field that is not focused";
    TapCanvas(FromCentre({0, 0}));
    ASSERT_TRUE(field.isFocused());
    Type("3x");
    EXPECT_EQ(value, "123x");
    Key(Input::EditKey::Backspace);
    Key(Input::EditKey::Backspace);
    EXPECT_EQ(value, "12");
    Key(Input::EditKey::Return);
    EXPECT_FALSE(field.isFocused());
    // Return has let go of the focus, so this character must be lost.
    Type("9");
    EXPECT_EQ(value, "12");
}

TEST_F(TextFieldTest, BackspaceTakesAWholeCharacterAndAnEmptyTextStaysEmpty) {
    std::string value;
    MakeField("Field", {0, 0}, value).Focus();
    Type("\xd0\x96"); // one Cyrillic letter, two bytes
    EXPECT_EQ(value, "\xd0\x96");
    // One key press must remove both bytes. Taking only the last would leave a lone \xd0, which is
    // not valid UTF-8.
    Key(Input::EditKey::Backspace);
    EXPECT_EQ(value, "");
    Key(Input::EditKey::Backspace);
    EXPECT_EQ(value, "");
}

TEST_F(TextFieldTest, OneFieldIsFocusedAtATimeAndAFilterKeepsOutOtherCharacters) {
    std::string a, b;
    TextField& first = MakeField("A", {0, 200}, a);
    TextField& second = MakeField("B", {0, -200}, b);
    second.accepts = TextField::WholeNumberChar;
    TapCanvas(FromCentre({0, 200}));
    TapCanvas(FromCentre({0, -200}));
    EXPECT_FALSE(first.isFocused());
    ASSERT_TRUE(second.isFocused());
    // The filter drops the letter and the line break and keeps the rest. The field must stay
    // focused through this, or the tap below would focus it instead of letting go.
    Type("-4a2\n");
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "-42");
    TapCanvas(FromCentre({0, -200}));
    EXPECT_FALSE(second.isFocused()) << "a second tap lets go";
}

TEST_F(TextFieldTest, AFieldLetsGoWhenItsObjectIsHidden) {
    std::string value;
    TextField& field = MakeField("Field", {0, 0}, value);
    field.Focus();
    field.entity().SetActive(false);
    // No frame runs after the object is hidden, so the focus must already be gone by this call.
    EXPECT_EQ(TextField::focused(), nullptr);
}

} // namespace
