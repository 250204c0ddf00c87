/*
 * Reads values out of a parsed JSON tree, giving a default or the nearest bound when a value does
 * not fit. The free functions look a key up with Find, name it with Where and leave type and range
 * decisions to BoolOf, Int64Of, DoubleOf or StringOf; an empty place name travels down and
 * silences the log. FileValues decides likewise on a value already looked up, but sends its
 * complaints through Say, which remembers reported keys. The once-per-key rule therefore holds
 * within one FileValues object, not across several made for the same file.
 */
#include "engine/JsonRead.hpp"

#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine::json {
namespace {

void Refuse(std::string_view where, const Json& v, const char* wanted) {
    if (where.empty()) return;
    Log::Warning(std::string(where) + ": " + v.type_name() + " where " + wanted + " was expected; default used");
}

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

void Clamped(std::string_view where, double v, double lo, double hi) {
    if (where.empty()) return;
    Log::Warning(std::string(where) + ": " + Num(v) + " is outside " + Num(lo) + "…" + Num(hi) + "; clamped");
}

std::string Where(std::string_view file, const std::string& key) {
    // An empty name is what makes Refuse and Clamped return without logging, so a silent read
    // builds no key text.
    if (file.empty()) return {};
    return std::string(file) + " key \"" + key + "\"";
}

// Numbers only; null counts as missing so a default document's nulls read quietly.
bool NumberOf(const Json& v, double& out, std::string_view where) {
    if (v.is_null()) return false;
    if (!v.is_number()) {
        Refuse(where, v, "a number");
        return false;
    }
    out = v.get<double>();
    // out is already overwritten when this fails, so callers must go by the return value and not
    // by out.
    if (!std::isfinite(out)) {
        Refuse(where, v, "a finite number");
        return false;
    }
    return true;
}

} // namespace

// The result points into node and is good only until node changes, since an ordered object keeps
// its members in a vector. A key holding null is found and gives a pointer to a null value.
const Json* Find(const Json& node, const std::string& key) {
    if (!node.is_object()) return nullptr;
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

bool BoolOf(const Json& v, bool def, std::string_view where) {
    if (v.is_boolean()) return v.get<bool>();
    if (!v.is_null()) Refuse(where, v, "true or false");
    return def;
}

std::int64_t Int64Of(const Json& v, std::int64_t lo, std::int64_t hi, std::int64_t def, std::string_view where) {
    // Integers are compared as integers: a double loses the low bits of large tick counts.
    if (v.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so a plain 5 takes this branch;
        // reading it as int64_t would turn values from 2^63 up negative.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            // A negative hi must be ruled out before the cast: -1 would become 2^64-1 and let
            // every value pass.
            if (hi >= 0 && u <= static_cast<std::uint64_t>(hi)) return std::max(lo, static_cast<std::int64_t>(u));
            Clamped(where, static_cast<double>(u), static_cast<double>(lo), static_cast<double>(hi));
            return hi;
        }
        const auto i = v.get<std::int64_t>();
        if (i < lo || i > hi) {
            Clamped(where, static_cast<double>(i), static_cast<double>(lo), static_cast<double>(hi));
            return i < lo ? lo : hi;
        }
        return i;
    }
    double d = 0;
    // Only floating-point numbers and non-numbers get here. def is returned as given, without
    // being held to lo..hi.
    if (!NumberOf(v, d, where)) return def;
    // Cutting the fraction before the range test lets 10.9 pass as 10 when hi is 10, with no log
    // line.
    d = std::trunc(d);
    // Compared in double before converting: converting an out-of-range double is undefined.
    if (d < static_cast<double>(lo)) {
        Clamped(where, d, static_cast<double>(lo), static_cast<double>(hi));
        return lo;
    }
    // Equality belongs here because INT64_MAX rounds up to 2^63 as a double, which no int64_t can
    // hold. An equal value gives hi quietly; only a larger one is logged.
    if (d >= static_cast<double>(hi)) {
        if (d > static_cast<double>(hi)) Clamped(where, d, static_cast<double>(lo), static_cast<double>(hi));
        return hi;
    }
    return static_cast<std::int64_t>(d);
}

double DoubleOf(const Json& v, double lo, double hi, double def, std::string_view where) {
    double d = 0;
    if (!NumberOf(v, d, where)) return def;
    if (d < lo || d > hi) {
        Clamped(where, d, lo, hi);
        return d < lo ? lo : hi;
    }
    return d;
}

std::string StringOf(const Json& v, const std::string& def, std::string_view where) {
    if (v.is_string()) return v.get<std::string>();
    if (!v.is_null()) Refuse(where, v, "a text");
    return def;
}

bool GetBool(const Json& node, const std::string& key, bool def, std::string_view file) {
    const Json* v = Find(node, key);
    return v ? BoolOf(*v, def, Where(file, key)) : def;
}

int GetIntIn(const Json& node, const std::string& key, int lo, int hi, int def, std::string_view file) {
    const Json* v = Find(node, key);
    // The cast loses nothing: Int64Of returns a value within lo..hi, or def, and all of these are
    // ints.
    return v ? static_cast<int>(Int64Of(*v, lo, hi, def, Where(file, key))) : def;
}

int GetInt(const Json& node, const std::string& key, int def, std::string_view file) {
    return GetIntIn(node, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), def, file);
}

std::int64_t GetInt64(const Json& node, const std::string& key, std::int64_t def, std::string_view file) {
    const Json* v = Find(node, key);
    return v ? Int64Of(*v, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), def,
                       Where(file, key))
             : def;
}

double GetDouble(const Json& node, const std::string& key, double def, std::string_view file) {
    const Json* v = Find(node, key);
    return v ? DoubleOf(*v, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), def,
                        Where(file, key))
             : def;
}

float GetFloatIn(const Json& node, const std::string& key, float lo, float hi, float def, std::string_view file) {
    const Json* v = Find(node, key);
    // The bounds are floats and widen exactly, so rounding the result back to float cannot leave
    // lo..hi.
    return v ? static_cast<float>(DoubleOf(*v, lo, hi, def, Where(file, key))) : def;
}

float GetFloat(const Json& node, const std::string& key, float def, std::string_view file) {
    // lowest() is the most negative float; min() is the smallest positive normal one and would
    // clamp every negative number up to it.
    return GetFloatIn(node, key, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max(), def, file);
}

std::string GetString(const Json& node, const std::string& key, const std::string& def, std::string_view file) {
    const Json* v = Find(node, key);
    return v ? StringOf(*v, def, Where(file, key)) : def;
}

} // namespace engine::json

namespace engine::json {

std::string Shown(const Json& v) {
    // Indent -1 keeps the text on one line. The replace handler matters because dump throws on
    // invalid UTF-8 by default, and this text is built while reporting a bad value.
    std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return text;
}

// The first complaint about a key wins: a later one, whatever its text, is dropped and returns
// false. lines_ counts accepted complaints, even when the log's minimum level discards the line.
bool FileValues::Say(const std::string& key, const std::string& what) {
    if (std::find(said_.begin(), said_.end(), key) != said_.end()) return false;
    said_.push_back(key);
    ++lines_;
    Log::Warning(file_ + " key \"" + key + "\": " + what);
    return true;
}

bool FileValues::Bool(const Json* v, const std::string& key, bool def) {
    if (v && v->is_boolean()) return v->get<bool>();
    Say(key, (v ? Shown(*v) : std::string("missing")) + " where true or false was expected; " +
                 (def ? "true" : "false") + " used");
    return def;
}

std::int64_t FileValues::Int(const Json* v, const std::string& key, std::int64_t lo, std::int64_t hi,
                             std::int64_t def) {
    if (!v || !v->is_number() || !std::isfinite(v->get<double>())) {
        Say(key, (v ? Shown(*v) : std::string("missing")) + " where a whole number was expected; " +
                     std::to_string(def) + " used");
        return def;
    }
    std::int64_t out = 0;
    bool clamped = false;
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (hi < 0 || u > static_cast<std::uint64_t>(hi)) out = hi, clamped = true;
        else if (static_cast<std::int64_t>(u) < lo) out = lo, clamped = true;
        else out = static_cast<std::int64_t>(u);
    } else if (v->is_number_integer()) {
        const auto i = v->get<std::int64_t>();
        out = std::clamp(i, lo, hi);
        clamped = out != i;
    } else {
        const double d = v->get<double>();
        const double t = std::trunc(d);
        // Compared in double before converting: converting an out-of-range double is undefined.
        if (t < static_cast<double>(lo)) out = lo, clamped = true;
        else if (t > static_cast<double>(hi)) out = hi, clamped = true;
        else {
            out = t >= static_cast<double>(hi) ? hi : static_cast<std::int64_t>(t);
            // With hi 10, 10.5 is cut to 10 and reported as a fraction; 11.5 is cut to 11, fails
            // the range test above and is reported as clamped instead.
            if (t != d) Say(key, Num(d) + " is not a whole number; read as " + std::to_string(out));
        }
    }
    if (clamped)
        Say(key, Shown(*v) + " is outside " + std::to_string(lo) + " .. " + std::to_string(hi) + "; " +
                     std::to_string(out) + " used");
    return out;
}

double FileValues::Number(const Json* v, const std::string& key, double lo, double hi, double def) {
    if (!v || !v->is_number() || !std::isfinite(v->get<double>())) {
        Say(key, (v ? Shown(*v) : std::string("missing")) + " where a number was expected; " + Num(def) + " used");
        return def;
    }
    const double d = v->get<double>();
    if (d < lo || d > hi) {
        const double out = d < lo ? lo : hi;
        Say(key, Num(d) + " is outside " + Num(lo) + " .. " + Num(hi) + "; " + Num(out) + " used");
        return out;
    }
    return d;
}

std::string FileValues::Text(const Json* v, const std::string& key, const std::string& def, bool emptyAllowed) {
    // get_ref looks at the text without copying it; it throws on another type, so is_string has to
    // be tested first.
    if (v && v->is_string() && (emptyAllowed || !v->get_ref<const std::string&>().empty()))
        return v->get<std::string>();
    Say(key, (v ? Shown(*v) : std::string("missing")) + " where " + (emptyAllowed ? "a text" : "a non-empty text") +
                 " was expected; \"" + def + "\" used");
    return def;
}

} // namespace engine::json
