#include "engine/Json.hpp"

namespace engine {
namespace {

// Offset of the first bracket past the depth limit, or npos. A linear scan before parsing:
// the tree, its destructor and the printer all cost more per level than this does.
std::size_t TooDeepAt(const std::string& text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string::npos;
}

} // namespace

std::optional<Json> ParseJson(const std::string& text, std::string* error) {
    if (const std::size_t at = TooDeepAt(text); at != std::string::npos) {
        if (error)
            *error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at offset " + std::to_string(at);
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string PrettyJson(const Json& j) { return j.dump(2, ' ', false, Json::error_handler_t::replace); }

} // namespace engine
