#include "engine/Json.hpp"

namespace engine {

std::optional<Json> ParseJson(const std::string& text, std::string* error) {
    try {
        return Json::parse(text);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string PrettyJson(const Json& j) { return j.dump(2, ' ', false, Json::error_handler_t::replace); }

} // namespace engine
