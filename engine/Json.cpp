#include "engine/Json.hpp"

#include <unordered_map>
#include <utility>
#include <vector>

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
        } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
            // Comments are read past by the parser too; a quote or bracket in one is no JSON.
            const bool line = text[i + 1] == '/';
            const std::size_t end = line ? text.find('\n', i + 2) : text.find("*/", i + 2);
            if (end == std::string::npos) break;
            i = line ? end : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string::npos;
}

// Builds the tree from parse events. The library's own builder finds each new key by a linear
// search of the ordered object, so an object of n keys cost n² compares; here every open
// object keeps a hash index of its keys while it is filled, and the key cap is checked as the
// keys arrive, before a refused text has cost anything.
class LimitedTreeBuilder {
public:
    explicit LimitedTreeBuilder(const JsonLimits& limits) : limits_(limits) {}

    Json root;
    std::string error;

    bool null() { return Add(nullptr); }
    bool boolean(bool v) { return Add(v); }
    bool number_integer(Json::number_integer_t v) { return Add(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Add(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Add(v); }
    bool string(Json::string_t& v) { return Add(std::move(v)); }
    bool binary(Json::binary_t& v) { return Add(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& k) {
        if (skipDepth_ > 0) return true;
        Frame& f = frames_.back();
        f.key = std::move(k);
        if (f.keys >= limits_.maxObjectKeys && Find(f) == kNoKey) {
            if (limits_.emptyWhenOverKeys && limits_.emptyWhenOverKeys(f.path)) {
                // The rest of this object is read past; what it held so far is let go.
                *f.node = Json::object();
                f.index.clear();
                f.keys = 0;
                skipDepth_ = 1;
                if (limits_.emptied) limits_.emptied->push_back(f.path);
                return true;
            }
            error = "an object holds more than " + std::to_string(limits_.maxObjectKeys) + " keys";
            return false;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = e.what();
        return false;
    }

private:
    struct Frame {
        Json* node;
        std::string key;
        std::size_t keys = 0;
        // Built only once the object has grown past a short linear search.
        std::unordered_map<std::string, std::size_t> index;
        // Kept only when a path may be emptied: most parses never look at it.
        std::vector<std::string> path;
    };
    static constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);
    static constexpr std::size_t kIndexFrom = 16;

    static Json::object_t::Container& ItemsOf(Frame& f) {
        return static_cast<Json::object_t::Container&>(f.node->get_ref<Json::object_t&>());
    }
    // The place of the frame's current key in its object, or kNoKey.
    static std::size_t Find(Frame& f) {
        if (!f.index.empty()) {
            const auto it = f.index.find(f.key);
            return it == f.index.end() ? kNoKey : it->second;
        }
        const auto& items = ItemsOf(f);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].first == f.key) return i;
        return kNoKey;
    }

    // Where the next value goes; a container stays put while it is open, since its parent
    // receives nothing else until it is closed.
    template <typename V>
    bool Add(V&& v) {
        if (skipDepth_ == 0) Place(Json(std::forward<V>(v)));
        return true;
    }
    Json* Place(Json&& v) {
        if (frames_.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& f = frames_.back();
        if (f.node->is_array()) {
            auto& arr = f.node->get_ref<Json::array_t&>();
            arr.push_back(std::move(v));
            return &arr.back();
        }
        auto& items = ItemsOf(f);
        // A repeated key keeps its first place and takes the last value, as the library does.
        if (const std::size_t at = Find(f); at != kNoKey) {
            items[at].second = std::move(v);
            return &items[at].second;
        }
        if (!f.index.empty()) f.index.emplace(f.key, items.size());
        items.emplace_back(std::move(f.key), std::move(v));
        ++f.keys;
        if (f.index.empty() && f.keys >= kIndexFrom)
            for (std::size_t i = 0; i < items.size(); ++i) f.index.emplace(items[i].first, i);
        return &items.back().second;
    }
    bool Open(Json&& container) {
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return true;
        }
        std::vector<std::string> path;
        if (limits_.emptyWhenOverKeys && !frames_.empty()) {
            const Frame& parent = frames_.back();
            path = parent.path;
            path.push_back(parent.node->is_array() ? std::to_string(parent.node->size()) : parent.key);
        }
        frames_.push_back({Place(std::move(container)), {}, 0, {}, std::move(path)});
        return true;
    }
    bool Close() {
        // The close of an emptied object ends its skip and closes it.
        if (skipDepth_ > 0 && --skipDepth_ > 0) return true;
        frames_.pop_back();
        return true;
    }

    const JsonLimits& limits_;
    std::vector<Frame> frames_;
    // Open containers inside (and counting) an emptied object.
    std::size_t skipDepth_ = 0;
};

} // namespace

std::optional<Json> ParseJson(const std::string& text, std::string* error, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        if (error)
            *error = "is " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(limits.maxBytes) +
                     " allowed";
        return std::nullopt;
    }
    if (const std::size_t at = TooDeepAt(text); at != std::string::npos) {
        if (error)
            *error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at offset " + std::to_string(at);
        return std::nullopt;
    }
    LimitedTreeBuilder builder(limits);
    bool ok = false;
    try {
        // Hand-edited files carry comments; a byte-order mark is read past by the library.
        ok = Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, true);
    } catch (const std::exception& e) {
        builder.error = e.what();
    }
    if (!ok) {
        if (error) *error = builder.error.empty() ? std::string("not JSON") : builder.error;
        return std::nullopt;
    }
    return std::move(builder.root);
}

std::string PrettyJson(const Json& j) { return j.dump(2, ' ', false, Json::error_handler_t::replace); }

} // namespace engine
