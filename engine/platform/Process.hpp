#pragma once

#include <string>
#include <vector>

namespace engine {

/// Runs a program directly (no shell) and waits for it; for the developer tools.
class Process {
public:
    struct Result {
        int exitCode = -1;  ///< -1 when it could not start or did not exit normally
        std::string output; ///< standard output and standard error, interleaved
        std::string error;  ///< why it could not start; empty otherwise
    };
    /// argv[0] is looked up in PATH; workingDir empty = the current folder.
    static Result Run(const std::vector<std::string>& argv, const std::string& workingDir = {});
};

} // namespace engine
