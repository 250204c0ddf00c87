#include "engine/platform/EventFile.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

std::string EventFile::Path() const { return Paths::AppDataFile("events-" + channel_ + ".jsonl"); }

void EventFile::Append(const std::string& event, const Json& params) {
    Json line = Json::object();
    line["event"] = event;
    line["params"] = params.is_null() ? Json::object() : params;
    RotateIfFull();
    // Opened per event: the app-data folder may change (tests), and a crash loses nothing.
    std::ofstream out(Path(), std::ios::app | std::ios::binary);
    if (out) out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out && !reportedFailure_) {
        reportedFailure_ = true;
        Log::Warning("analytics: cannot write " + Path());
    }
}

void EventFile::RotateIfFull() const {
    std::error_code ec;
    const std::string path = Path();
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size < maxBytes_) return;
    std::filesystem::rename(path, path + ".1", ec);
    if (ec) Log::Warning("analytics: cannot rotate " + path + ": " + ec.message());
}

Json EventFile::ReadAll() const {
    Json all = Json::array();
    auto text = Files::ReadText(Path());
    if (!text) return all;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        if (auto j = ParseJson(line)) all.push_back(std::move(*j));
    }
    return all;
}

} // namespace engine
