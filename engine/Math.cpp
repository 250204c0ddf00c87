/*
 * Turns the text of a colour into a Color: exact lower-case names are tried first, then text
 * starting with #, whose length tells whether alpha is present. out is written only on success.
 */
#include "engine/Math.hpp"

#include <cstdlib>

namespace engine {

bool Color::Parse(const std::string& text, Color& out) {
    static const struct {
        const char* name;
        unsigned rgb;
    } named[] = {
        {"white", 0xffffff}, {"black", 0x000000},  {"red", 0xff0000},     {"green", 0x00ff00},
        {"blue", 0x0000ff},  {"yellow", 0xffff00}, {"orange", 0xffa500},  {"grey", 0x808080},
        {"gray", 0x808080},  {"cyan", 0x00ffff},   {"magenta", 0xff00ff},
    };
    for (const auto& n : named) {
        if (text == n.name) {
            out = FromHex(n.rgb);
            return true;
        }
    }
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    if (text.size() == 7) {
        out = FromHex(static_cast<unsigned>(v));
    } else {
        // Alpha is the low byte: 0xff000080 shifts to 0xff0000 for the colour, and 0x80 gives
        // 128/255, about 0.5.
        out = FromHex(static_cast<unsigned>(v >> 8), (v & 0xff) / 255.f);
    }
    return true;
}

} // namespace engine
