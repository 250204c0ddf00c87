// A balance table of any shape: comment stripping, parse and sanitising never crash.
#include "fuzz/FuzzQuiet.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/ResourceManager.hpp"

#include "engine/Json.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    std::string text = ResourceManager::ClearCommentSymbol(std::string(reinterpret_cast<const char*>(data), size));
    auto doc = engine::ParseJson(text);
    if (!doc) return 0;
    engine::Json table = doc->is_array() && !doc->empty() ? (*doc)[0] : *doc;
    BalanceManager::SanitizeBalance(table);
    return 0;
}
