#pragma once

#include <string>
#include <string_view>

namespace engine {

class Md5 {
public:
    /// MD5 of the bytes as 32 lowercase hex digits.
    static std::string Hex(std::string_view bytes);
};

} // namespace engine
