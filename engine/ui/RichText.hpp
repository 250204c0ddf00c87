#pragma once

#include "engine/Math.hpp"

#include <string>
#include <vector>

namespace engine {

/// A piece of text in one colour and weight.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

/// Reads the tags a Text understands: <color=#rrggbb>, <color=#rrggbbaa>, <color=name> with
/// </color>, <b>…</b>; <i>, <size=N> and their closers are dropped. Anything that is not a
/// well-formed known tag stays in the text as written.
class RichText {
public:
    static std::vector<TextRun> Parse(const std::string& text, Color base, bool baseBold = false);
    /// The text without its tags.
    static std::string Strip(const std::string& text);
    /// Replaces invalid UTF-8 with U+FFFD so the font library never sees broken input.
    static std::string SanitiseUtf8(const std::string& text);
};

} // namespace engine
