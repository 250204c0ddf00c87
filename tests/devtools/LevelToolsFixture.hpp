#pragma once

#include "devtools/LevelFileTools.hpp"
#include "tests/support/EngineFixture.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace devtoolstest {

/// A whole file's bytes; empty when it cannot be read.
inline std::string ReadWholeFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// A temporary copy of the shipped level folder (whatever data/Levels holds now), so the batch
/// tools can rewrite it freely.
class LevelCopyFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        work = appData.parent_path() / (appData.filename().string() + "-levels");
        std::filesystem::remove_all(work);
        levels = work / "Levels";
        out = work / "out";
        std::filesystem::create_directories(work);
        std::filesystem::copy(std::filesystem::path(ORBITRUN_DATA_DIR) / "Levels", levels,
                              std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
        EngineFixture::TearDown();
    }
    static std::string Read(const std::filesystem::path& p) { return ReadWholeFile(p); }
    static void Write(const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    static engine::Json ReadJson(const std::filesystem::path& p) {
        auto doc = engine::ParseJson(Read(p));
        return doc ? *doc : engine::Json();
    }
    std::filesystem::path work, levels, out;
};

} // namespace devtoolstest
