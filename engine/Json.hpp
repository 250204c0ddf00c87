#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// JSON tree; objects keep their insertion order so that written files read naturally.
using Json = nlohmann::ordered_json;

/// Deepest nesting of arrays and objects that ParseJson accepts.
inline constexpr std::size_t kMaxJsonDepth = 128;
/// Largest text ParseJson accepts unless told otherwise: a level or settings file is a few
/// tens of kilobytes.
inline constexpr std::size_t kMaxJsonBytes = 4u << 20;
/// Most keys one object may hold unless told otherwise.
inline constexpr std::size_t kMaxJsonObjectKeys = 20000;

/// What ParseJson accepts; past any of them the text is refused.
struct JsonLimits {
    std::size_t maxBytes = kMaxJsonBytes;
    std::size_t maxObjectKeys = kMaxJsonObjectKeys;
    /// The path (object keys and array indices, as texts, from the root) of an object that may
    /// be read as empty when it passes maxObjectKeys, instead of refusing the whole text; unset:
    /// none may.
    std::function<bool(const std::vector<std::string>& path)> emptyWhenOverKeys = {};
    /// Receives the path of each object read as empty that way.
    std::vector<std::vector<std::string>>* emptied = nullptr;
};

/// Parses text (a leading byte-order mark and // or /* */ comments are allowed); nullopt (and
/// the reason in `error`) when it is not JSON, nests deeper than
/// kMaxJsonDepth or passes one of `limits`. The one parser for every outside text; the time
/// it takes grows with the text's length only, however many keys an object holds.
std::optional<Json> ParseJson(const std::string& text, std::string* error = nullptr, const JsonLimits& limits = {});
/// Pretty-printed text, two-space indent.
std::string PrettyJson(const Json& j);

} // namespace engine
