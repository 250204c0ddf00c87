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
    explicit LimitedTreeBuilder(std::size_t maxKeys) : maxKeys_(maxKeys) {}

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
        Frame& f = frames_.back();
        f.key = std::move(k);
        if (f.keys >= maxKeys_ && Find(f) == kNoKey) {
            error = "an object holds more than " + std::to_string(maxKeys_) + " keys";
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
        Place(Json(std::forward<V>(v)));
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
        frames_.push_back({Place(std::move(container)), {}, 0, {}});
        return true;
    }
    bool Close() {
        frames_.pop_back();
        return true;
    }

    std::size_t maxKeys_;
    std::vector<Frame> frames_;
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
    LimitedTreeBuilder builder(limits.maxObjectKeys);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &builder);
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
