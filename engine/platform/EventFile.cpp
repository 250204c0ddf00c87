#include "engine/platform/EventFile.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <sstream>

namespace engine {

std::string EventFile::Path() const { return Paths::AppDataFile("events-" + channel_ + ".jsonl"); }

void EventFile::Append(const std::string& event, const Json& params) {
    Json line = Json::object();
    line["event"] = event;
    line["params"] = params.is_null() ? Json::object() : params;
    // Opened per event: the app-data folder may change (tests), and a crash loses nothing.
    file_.Append(Path(), line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json EventFile::ReadAll() const {
    Json all = Json::array();
    std::istringstream in(AppendedFile::ReadAll(Path()));
    std::string line;
    while (std::getline(in, line)) {
        if (auto j = ParseJson(line)) all.push_back(std::move(*j));
    }
    return all;
}

} // namespace engine
