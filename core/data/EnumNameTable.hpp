#pragma once

#include "engine/Json.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

/// Member names of an enumeration whose values run 0..N-1, for values stored by name.
/// A name that does not parse reads as the member with value 0.
template <class E, std::size_t N>
struct EnumNameTable {
    std::array<std::string_view, N> names;

    static constexpr std::size_t size() { return N; }

    /// The member name; an out-of-range value gives the name of member 0.
    std::string Name(E value) const {
        const auto i = static_cast<std::size_t>(value);
        return std::string(i < N ? names[i] : names[0]);
    }
    /// True and `out` set when `text` is a member name.
    bool TryParse(std::string_view text, E& out) const {
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == text) {
                out = static_cast<E>(i);
                return true;
            }
        return false;
    }
    /// The member named `text`, or member 0.
    E Parse(std::string_view text) const {
        E out = static_cast<E>(0);
        TryParse(text, out);
        return out;
    }
    E Parse(const char* text) const { return Parse(std::string_view(text)); }
    E Parse(const std::string& text) const { return Parse(std::string_view(text)); }
    /// The member named by a JSON text node; member 0 for null, a non-text or an unknown name.
    E Parse(const engine::Json& node) const {
        if (!node.is_string()) return static_cast<E>(0);
        return Parse(std::string_view(node.get_ref<const std::string&>()));
    }
};
