#pragma once

#include <filesystem>
#include <string>

namespace e2e {

/// One run of orbitrun-headless in its own app-data folder.
struct HeadlessRun {
    std::filesystem::path dataDir;
    std::string output;
    int exitCode = -1;

    /// A fresh, empty app-data folder named after the test.
    static std::filesystem::path FreshDir(const std::string& name);
    /// Runs the driver with this script; output holds stdout and stderr.
    static HeadlessRun Run(const std::filesystem::path& dataDir, const std::string& script);

    bool Printed(const std::string& line) const;
    std::string ReadFile(const std::string& name) const;
};

} // namespace e2e
