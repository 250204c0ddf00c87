#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace engine {

/// JSON tree; objects keep their insertion order so that written files read naturally.
using Json = nlohmann::ordered_json;

/// Parses text; nullopt (and the reason in `error`) when it is not JSON.
std::optional<Json> ParseJson(const std::string& text, std::string* error = nullptr);
/// Pretty-printed text, two-space indent.
std::string PrettyJson(const Json& j);

} // namespace engine
