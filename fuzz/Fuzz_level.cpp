// A level file of any shape: the validator refuses or the reader reads, never a crash.
#include "fuzz/FuzzQuiet.hpp"

#include "engine/Json.hpp"
#include "level/LevelFileReader.hpp"
#include "level/LevelFileValidator.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    auto doc = engine::ParseJson(std::string(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    if (!LevelFileValidator::Validate(*doc, "fuzz.json")) return 0;
    auto level = LevelFileReader::Read(*doc);
    (void)LevelFileReader::TemplateHeights(level);
    return 0;
}
