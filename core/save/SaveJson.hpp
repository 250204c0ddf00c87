#pragma once

#include "engine/Json.hpp"
#include "engine/JsonRead.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

/// Lenient readers of save values: null or a missing key reads as 0, false or the empty text,
/// and numbers stored as texts ("150") read as numbers. They never throw.
namespace SaveJson {

inline double Num(const engine::Json& n) {
    if (n.is_number()) {
        const double v = n.get<double>();
        return std::isfinite(v) ? v : 0.0;
    }
    if (n.is_boolean()) return n.get<bool>() ? 1.0 : 0.0;
    if (n.is_string()) {
        const std::string& s = n.get_ref<const std::string&>();
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        return (end && end != s.c_str() && std::isfinite(v)) ? v : 0.0;
    }
    return 0.0;
}

/// Whole numbers clamped to the 64-bit range (a stored 1e300 reads as the largest value).
inline std::int64_t Int(const engine::Json& n) {
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    if (n.is_number_integer()) return engine::json::Int64Of(n, lo, hi, 0);
    return engine::json::Int64Of(engine::Json(std::trunc(Num(n))), lo, hi, 0);
}

inline int Int32(const engine::Json& n) {
    return static_cast<int>(
        std::clamp<std::int64_t>(Int(n), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline bool Bool(const engine::Json& n) { return n.is_boolean() ? n.get<bool>() : false; }

inline std::string Str(const engine::Json& n) { return n.is_string() ? n.get<std::string>() : std::string(); }

/// parent[key] for reading without creating it; a shared null when absent.
inline const engine::Json& Get(const engine::Json& parent, const std::string& key) {
    static const engine::Json kNull;
    if (!parent.is_object()) return kNull;
    auto it = parent.find(key);
    return it == parent.end() ? kNull : *it;
}

inline const engine::Json& At(const engine::Json& arr, std::size_t index) {
    static const engine::Json kNull;
    if (!arr.is_array() || index >= arr.size()) return kNull;
    return arr[index];
}

} // namespace SaveJson

namespace SaveJson {

/// parent[key] as an object: made when missing or null; any other value is replaced.
inline engine::Json& ObjectIn(engine::Json& parent, const std::string& key) {
    if (!parent.is_object()) parent = engine::Json::object();
    engine::Json& node = parent[key];
    if (!node.is_object()) node = engine::Json::object();
    return node;
}

/// parent[key] as an array: made when missing or null; any other value is replaced.
inline engine::Json& ArrayIn(engine::Json& parent, const std::string& key) {
    if (!parent.is_object()) parent = engine::Json::object();
    engine::Json& node = parent[key];
    if (!node.is_array()) node = engine::Json::array();
    return node;
}

/// arr[index] as an object; the array grows with empty objects up to the index.
inline engine::Json& ObjectAt(engine::Json& arr, std::size_t index) {
    if (!arr.is_array()) arr = engine::Json::array();
    while (arr.size() <= index) arr.push_back(engine::Json::object());
    engine::Json& node = arr[index];
    if (!node.is_object()) node = engine::Json::object();
    return node;
}

} // namespace SaveJson
