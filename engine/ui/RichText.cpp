/*
 * Turns a tagged string into runs of one colour and weight, and turns raw bytes into valid UTF-8.
 * Parse walks the text once: at a '<' it asks ReadTag for a whole tag, closes the run gathered so
 * far and then changes the colour stack or the bold count, while whatever ReadTag refuses is
 * copied as ordinary text. Strip is the same walk with the styling thrown away, so both agree on
 * what counts as a tag. SanitiseUtf8 stands apart and is not called by either.
 */
#include "engine/ui/RichText.hpp"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

std::string Lower(std::string s) {
    // The unsigned char parameter is needed because std::tolower is undefined for negative values,
    // which bytes above 0x7f are where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool ParseColour(std::string v, Color& out) {
    // The size check keeps a lone quote from matching itself as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    v = Lower(v);
    if (Color::Parse(v, out)) return true;
    // Reached only when Color::Parse has refused the value, so a name known to both takes its
    // colour from there.
    static const struct {
        const char* name;
        unsigned rgb;
    } more[] = {
        {"lime", 0x00ff00},     {"purple", 0x800080},    {"brown", 0xa52a2a},   {"aqua", 0x00ffff},
        {"silver", 0xc0c0c0},   {"maroon", 0x800000},    {"navy", 0x000080},    {"olive", 0x808000},
        {"teal", 0x008080},     {"pink", 0xffc0cb},      {"violet", 0xee82ee},  {"gold", 0xffd700},
        {"darkblue", 0x0000a0}, {"lightblue", 0xadd8e6}, {"fuchsia", 0xff00ff},
    };
    for (const auto& m : more)
        if (v == m.name) {
            out = Color::FromHex(m.rgb);
            return true;
        }
    // Short form #rgb.
    if (v.size() == 4 && v[0] == '#' &&
        std::all_of(v.begin() + 1, v.end(), [](unsigned char c) { return std::isxdigit(c); })) {
        auto nib = [](char c) {
            return static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
        };
        unsigned r = nib(v[1]), g = nib(v[2]), b = nib(v[3]);
        // Multiplying by 17 doubles a hex digit: a is 10, and 10 * 17 = 170 = 0xaa, so #fa0
        // becomes 0xffaa00.
        out = Color::FromHex((r * 17) << 16 | (g * 17) << 8 | (b * 17));
        return true;
    }
    return false;
}

enum class Tag { None, ColorOpen, ColorClose, BoldOpen, BoldClose, Dropped };

// Reads one tag starting at text[i] == '<'. Returns the tag kind and its end (one past '>').
Tag ReadTag(const std::string& text, std::size_t i, std::size_t& end, Color& colour) {
    std::size_t close = text.find('>', i + 1);
    if (close == std::string::npos) return Tag::None;
    // Another '<' before the '>' makes this one plain text: in "1 < 2 <b>x</b>" the first stays as
    // written and <b> is still read.
    std::size_t nextOpen = text.find('<', i + 1);
    if (nextOpen != std::string::npos && nextOpen < close) return Tag::None;
    std::string body = text.substr(i + 1, close - i - 1);
    std::string low = Lower(body);
    // Set before the kind is known, so it means something only when the result is not None.
    end = close + 1;
    if (low.rfind("color=", 0) == 0) return ParseColour(body.substr(6), colour) ? Tag::ColorOpen : Tag::None;
    if (low == "/color") return Tag::ColorClose;
    if (low == "b") return Tag::BoldOpen;
    if (low == "/b") return Tag::BoldClose;
    if (low == "i" || low == "/i" || low == "/size") return Tag::Dropped;
    if (low.rfind("size=", 0) == 0 && low.size() > 5) return Tag::Dropped;
    return Tag::None;
}

} // namespace

std::vector<TextRun> RichText::Parse(const std::string& text, Color base, bool baseBold) {
    std::vector<TextRun> runs;
    // The base colour stays at the bottom of the stack, so back() is valid even after stray
    // closers.
    std::vector<Color> colours{base};
    int boldDepth = 0;
    std::string cur;
    auto flush = [&] {
        if (cur.empty()) return;
        TextRun run{cur, colours.back(), baseBold || boldDepth > 0};
        // Equal neighbours are joined, so "a<i>b</i>c" gives the single run "abc".
        if (!runs.empty() && runs.back().color == run.color && runs.back().bold == run.bold) runs.back().text += cur;
        else runs.push_back(std::move(run));
        cur.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            std::size_t end = i;
            Color c = base;
            Tag t = ReadTag(text, i, end, c);
            if (t != Tag::None) {
                // Must come before the switch: the gathered text belongs to the style in force
                // before the tag.
                flush();
                switch (t) {
                    case Tag::ColorOpen: colours.push_back(c); break;
                    case Tag::ColorClose:
                        if (colours.size() > 1) colours.pop_back();
                        break;
                    case Tag::BoldOpen: ++boldDepth; break;
                    // A stray </b> leaves the count at zero, so the next <b> still works.
                    case Tag::BoldClose: boldDepth = std::max(0, boldDepth - 1); break;
                    default: break;
                }
                i = end;
                continue;
            }
        }
        cur += text[i++];
    }
    flush();
    return runs;
}

std::string RichText::Strip(const std::string& text) {
    std::string out;
    for (const auto& r : Parse(text, Color{})) out += r.text;
    return out;
}

std::string RichText::SanitiseUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    static const char kReplacement[] = "\xef\xbf\xbd";
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // 0x80 to 0xc1 cannot start a character (continuation bytes and overlong two-byte forms),
        // nor can anything above 0xf4.
        int len = c < 0x80                   ? 1
                  : (c >= 0xc2 && c <= 0xdf) ? 2
                  : (c >= 0xe0 && c <= 0xef) ? 3
                  : (c >= 0xf0 && c <= 0xf4) ? 4
                                             : 0;
        // Also guards the reads below, which go up to i + len - 1.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xc0) == 0x80;
        if (ok && len == 3) {
            unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
            ok = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0); // overlong, surrogates
        }
        if (ok && len == 4) {
            unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
            // Refuses overlong forms of code points below U+10000 and values above U+10FFFF.
            ok = !(c == 0xf0 && c1 < 0x90) && !(c == 0xf4 && c1 >= 0x90);
        }
        if (!ok) {
            out += kReplacement;
            // Moves on by one byte, not len, so a valid character right after a broken lead byte
            // survives. A cut-off e2 82 at the end gives two replacements.
            ++i;
            continue;
        }
        if (c != 0) out.append(s, i, static_cast<std::size_t>(len)); // NUL would cut the text short
        i += static_cast<std::size_t>(len);
    }
    return out;
}

} // namespace engine
