#pragma once

#include "engine/Json.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Typed readers of outside JSON values (saves, level files, tables, remote values). They never
/// throw: a missing key, null or a value of the wrong type reads as the default given; numbers
/// are finite and clamped to the range asked for. When `file` is given, a wrong type or a
/// clamped number writes one log line naming the file and the key.
namespace engine::json {

/// node[key], or nullptr when node is not an object or has no such key.
const Json* Find(const Json& node, const std::string& key);

bool GetBool(const Json& node, const std::string& key, bool def, std::string_view file = {});
/// Any finite number, truncated towards zero and clamped to the int range.
int GetInt(const Json& node, const std::string& key, int def, std::string_view file = {});
int GetIntIn(const Json& node, const std::string& key, int lo, int hi, int def, std::string_view file = {});
std::int64_t GetInt64(const Json& node, const std::string& key, std::int64_t def, std::string_view file = {});
/// Finite numbers only (NaN and infinities cannot come from a parse, but can from code).
double GetDouble(const Json& node, const std::string& key, double def, std::string_view file = {});
/// Finite numbers clamped to the float range.
float GetFloat(const Json& node, const std::string& key, float def, std::string_view file = {});
float GetFloatIn(const Json& node, const std::string& key, float lo, float hi, float def, std::string_view file = {});
std::string GetString(const Json& node, const std::string& key, const std::string& def = {},
                      std::string_view file = {});

/// The same readers for a value already in hand (an array element); `where` names it in the log.
bool BoolOf(const Json& v, bool def, std::string_view where = {});
std::int64_t Int64Of(const Json& v, std::int64_t lo, std::int64_t hi, std::int64_t def, std::string_view where = {});
double DoubleOf(const Json& v, double lo, double hi, double def, std::string_view where = {});
std::string StringOf(const Json& v, const std::string& def = {}, std::string_view where = {});

} // namespace engine::json

namespace engine::json {

/// The values of one outside file (a table, a settings file) read against what they must be.
/// A value read as its default, clamped or dropped writes one line naming the file and the key,
/// once per key however often it is read; a valid value writes nothing. Unlike the readers
/// above, a missing key or null is a fault here: such a file names every value it holds.
class FileValues {
public:
    explicit FileValues(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }

    /// `v` is the value found (nullptr when the key is missing); `key` names it in the line
    /// ("sel_03/path/4").
    bool Bool(const Json* v, const std::string& key, bool def);
    /// Whole numbers in lo..hi; a fraction is cut towards zero and said.
    std::int64_t Int(const Json* v, const std::string& key, std::int64_t lo, std::int64_t hi, std::int64_t def);
    double Number(const Json* v, const std::string& key, double lo, double hi, double def);
    /// A text; an empty one is a fault unless `emptyAllowed`.
    std::string Text(const Json* v, const std::string& key, const std::string& def, bool emptyAllowed = true);

    /// Writes "FILE key "KEY": WHAT" unless that key was already said; true when written.
    bool Say(const std::string& key, const std::string& what);
    /// Lines written so far.
    int lines() const { return lines_; }

private:
    std::string file_;
    std::vector<std::string> said_;
    int lines_ = 0;
};

/// A short text of a value for a log line (at most 40 characters of its JSON).
std::string Shown(const Json& v);

} // namespace engine::json
