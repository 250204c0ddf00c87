#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

/// JSON tree; objects keep their insertion order so that written files read naturally.
using Json = nlohmann::ordered_json;

/// Deepest nesting of arrays and objects that ParseJson accepts.
inline constexpr std::size_t kMaxJsonDepth = 128;

/// Parses text; nullopt (and the reason in `error`) when it is not JSON or nests deeper than
/// kMaxJsonDepth. The one parser for every outside text.
std::optional<Json> ParseJson(const std::string& text, std::string* error = nullptr);
/// Pretty-printed text, two-space indent.
std::string PrettyJson(const Json& j);

} // namespace engine
