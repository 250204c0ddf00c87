#pragma once

#include <string>
#include <vector>

/// The month-export archives: downloaded one at a time, checked, unpacked and combined into one
/// export file with one event per line. No shell and no outside process.
class ExportArchives {
public:
    /// Every non-empty line of `linksFile` is one address; line n goes to `folder`/nnnnn.json.gz.
    /// `written` gets the archive paths in order. Stops at the first failed or broken download.
    static bool DownloadAll(const std::string& linksFile, const std::string& folder, std::vector<std::string>& written);
    /// True when the file is a whole gzip stream (header, data and checksum); else the reason.
    static bool CheckGzip(const std::string& file, std::string* error = nullptr);
    static bool Unpack(const std::string& archive, const std::string& outFile);
    /// The files' lines, in order, one event per line; empty lines are left out.
    static bool Combine(const std::vector<std::string>& files, const std::string& outFile);
    /// Seconds for one download (connect, whole transfer).
    static long connectSeconds;
    static long totalSeconds;
};
