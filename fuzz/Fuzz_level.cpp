// A level file of any shape: the loader refuses it with a log line, or the field builder builds
// it and the field runs a few frames; never a crash, a hang or a throw.
#include "fuzz/FuzzLevel.hpp"

#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelFileValidator.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    const std::string text = FuzzText(data, size);
    auto doc = engine::ParseJson(text);
    if (!doc || LevelFileValidator::Check(*doc)) return 0; // refused, with its log line
    (void)LevelFileReader::TemplateHeights(LevelFileReader::Read(*doc));
    // Level 1 as an override in the app-data folder, the way the level editor's files are read.
    LevelFileValidator::Install();
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("lvl_001.json"), text);
    FuzzChooseLevelOne();
    FuzzPlayChosenLevel();
    return 0;
}
