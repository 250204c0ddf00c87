/*
 * Fetches the archives named in a links file and turns them into one plain text file. The steps
 * hand their data on through files on disk: the download fills a list of archive paths, unpacking
 * writes one text file per archive, and combining joins such files in the order given. The check
 * after a download and the unpacking run through the same inflate loop and differ only in what
 * they do with the bytes. Failures come back as false; the gzip check hands its reason to the
 * caller instead of logging it.
 */
#include "stats/ExportArchives.hpp"

#include "engine/Files.hpp"
#include "engine/GameClock.hpp"
#include "engine/Log.hpp"
#include "engine/platform/Http.hpp"
#include "engine/platform/MainThread.hpp"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

long ExportArchives::connectSeconds = 10;
long ExportArchives::totalSeconds = 600;

bool ExportArchives::DownloadAll(const std::string& linksFile, const std::string& folder,
                                 std::vector<std::string>& written) {
    std::string text, error;
    if (engine::Files::Read(linksFile, text, &error) != engine::Files::ReadStatus::Ok) {
        engine::Log::Error("stats: cannot read the links file " + linksFile + (error.empty() ? "" : ": " + error));
        return false;
    }
    if (!engine::Files::MakeDirs(folder)) return false;
    engine::Http::SetTimeouts(connectSeconds, totalSeconds);
    std::istringstream in(text);
    std::string url;
    int n = 0;
    while (std::getline(in, url)) {
        while (!url.empty() && (url.back() == '\r' || url.back() == ' ' || url.back() == '\t')) url.pop_back();
        if (url.empty()) continue;
        // Counts addresses, not lines of the file: with a blank second line, the third line still
        // becomes 00002.json.gz.
        ++n;
        char name[32];
        std::snprintf(name, sizeof name, "%05d.json.gz", n);
        const std::string dest = (fs::path(folder) / name).string();
        bool done = false;
        engine::HttpResult result;
        // The callback writes to locals of this round by reference, so the round must not end
        // before `done` is set; the loop below waits for exactly that.
        engine::Http::Download(url, dest, [&](const engine::HttpResult& r) {
            result = r;
            done = true;
        });
        // One download at a time: the transfer advances on the pump, one "frame" per round, as
        // the queue holds back work posted during the current frame.
        while (!done) {
            ++engine::GameClock::frameCount;
            engine::MainThread::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!result.ok()) {
            engine::Log::Error(
                "stats: download " + std::to_string(n) + " (" + engine::Http::RedactUrl(url) +
                ") failed: " + (result.error.empty() ? "HTTP " + std::to_string(result.status) : result.error));
            return false;
        }
        std::string why;
        // Checked before the path is listed, so `written` gets whole archives only. The list is
        // appended to and never cleared, and after a failure it keeps the paths of the earlier
        // downloads.
        if (!CheckGzip(dest, &why)) {
            engine::Log::Error("stats: download " + std::to_string(n) + " is not a whole gzip archive: " + why);
            return false;
        }
        written.push_back(dest);
    }
    return true;
}

namespace {

/// Reads the whole stream; `sink` gets the unpacked bytes. False with the reason on any fault.
template <class Sink>
bool ArchivesInflate(const std::string& file, Sink&& sink, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::ifstream raw(file, std::ios::binary);
    char magic[2] = {};
    // zlib's gzread passes a file without a gzip header through unchanged, so a web page saved in
    // place of an archive would read without error. The two header bytes are therefore tested
    // first.
    if (!raw.read(magic, 2) || static_cast<unsigned char>(magic[0]) != 0x1f ||
        static_cast<unsigned char>(magic[1]) != 0x8b)
        return fail("no gzip header");
    raw.close();
    gzFile gz = gzopen(file.c_str(), "rb");
    if (!gz) return fail("cannot open");
    std::vector<char> buf(1 << 16);
    for (;;) {
        const int got = gzread(gz, buf.data(), static_cast<unsigned>(buf.size()));
        if (got < 0) {
            int code = 0;
            // The message belongs to the handle, so it is copied before the handle is closed.
            const std::string why = gzerror(gz, &code);
            gzclose_r(gz);
            return fail(why);
        }
        if (got == 0) break;
        sink(buf.data(), static_cast<std::size_t>(got));
    }
    int code = 0;
    const char* msg = gzerror(gz, &code);
    const std::string why = msg ? msg : "";
    // A cut archive ends without its checksum: zlib reports it only as an error state.
    const int closed = gzclose_r(gz);
    if (code != Z_OK && code != Z_STREAM_END) return fail(why);
    // gzclose_r reports a stream that stopped in the middle even where the reads themselves raised
    // no error.
    if (closed != Z_OK) return fail("truncated or corrupt");
    return true;
}

} // namespace

bool ExportArchives::CheckGzip(const std::string& file, std::string* error) {
    // The bytes are dropped as they come, so a check needs one 64 KiB buffer however large the
    // archive unpacks.
    return ArchivesInflate(
        file, [](const char*, std::size_t) {}, error);
}

bool ExportArchives::Unpack(const std::string& archive, const std::string& outFile) {
    std::string bytes, why;
    // The whole text is gathered in memory first, so a broken archive leaves `outFile` as it was.
    if (!ArchivesInflate(
            archive, [&](const char* p, std::size_t n) { bytes.append(p, n); }, &why)) {
        engine::Log::Error("stats: cannot unpack " + archive + ": " + why);
        return false;
    }
    return engine::Files::MakeDirs(fs::path(outFile).parent_path().string()) &&
           engine::Files::WriteAtomic(outFile, bytes);
}

bool ExportArchives::Combine(const std::vector<std::string>& files, const std::string& outFile) {
    std::string out;
    for (const auto& f : files) {
        std::string text, error;
        if (engine::Files::Read(f, text, &error) != engine::Files::ReadStatus::Ok) {
            engine::Log::Error("stats: cannot read " + f + (error.empty() ? "" : ": " + error));
            return false;
        }
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Drops lines of blanks only; other lines keep their blanks at both ends.
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            out += line;
            // Added even when a file's last line had no newline, so it can't run into the first
            // line of the next file.
            out += '\n';
        }
    }
    return engine::Files::MakeDirs(fs::path(outFile).parent_path().string()) &&
           engine::Files::WriteAtomic(outFile, out);
}
