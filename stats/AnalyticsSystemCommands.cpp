/*
 * Runs the tool's commands: it downloads exports, splits month exports into one event file per
 * build, and turns a build's event file into a chart script and pages. The static settings
 * needBuild and needDate pick the files, and InitPath turns them into the shared path table, so it
 * has to run again after either changes. Re-exporting comes before collecting, since it writes the
 * ".event" files that the collecting step names through BuildEventFile. The download command
 * writes its combined file under the output folder, while re-exporting reads from the source
 * "export" folder. Commands report failure by returning false, and a multi-step command stops at
 * its first failed step.
 */
#include "stats/AnalyticsSystem.hpp"

#include "stats/ExportArchives.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/platform/AppendedFile.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;

namespace {

/// The application data folder: three levels under the root, so that the path table's "..\"
/// steps all stay inside the root.
fs::path CommandsDataFolder() {
    // With an empty root the folder is "./game/app/data". Three ".." steps from it lead back to
    // the root, so the site folder in InitPath becomes "_www/<siteFolderName>" after normalising.
    const fs::path root = AnalyticsSystem::rootFolder.empty() ? fs::path(".") : fs::path(AnalyticsSystem::rootFolder);
    return root / "game" / "app" / "data";
}

// Normalising works on the text alone and never touches the disk, so the folders need not exist
// yet. A part that is an absolute path replaces the parts before it, which is why only the first
// part may be absolute.
std::string CommandsJoin(std::initializer_list<fs::path> parts) {
    fs::path p;
    for (const auto& part : parts) p /= part;
    return p.lexically_normal().string();
}

bool CommandsMakeParent(const std::string& file) {
    return engine::Files::MakeDirs(fs::path(file).parent_path().string());
}

/// What a re-export killed half-way leaves beside a build file: its ".new" copy and the
/// writer's ".tmp" of either. Removed at the next run, each with a line.
void CommandsRemoveLeftovers(const std::string& buildFile) {
    // The ".new" file comes from ReexportUpdateEventFile, which writes there before renaming. The
    // build file itself is not in the list and is never removed here.
    for (const std::string& left : {buildFile + ".new", buildFile + ".new.tmp", buildFile + ".tmp"}) {
        // The error code overloads keep a failed check or removal from throwing: a leftover that
        // cannot be removed costs a warning and the run goes on.
        std::error_code ec;
        if (!fs::exists(left, ec)) continue;
        if (fs::remove(left, ec)) engine::Log::Warning("stats: removed " + left + ", left by an earlier run");
        else engine::Log::Warning("stats: cannot remove " + left + ", left by an earlier run: " + ec.message());
    }
}

/// One part of a month export split by the players' first build (in `baseTsVer` order).
struct CommandsSplit {
    // Index k here means the build at baseTsVer[k]. ReexportUpdateEventFile fills its own lists in
    // the same order and joins the two by index alone, so both must keep following baseTsVer.
    std::vector<std::string> lists = std::vector<std::string>(AnalyticsSystem::baseTsVer.size());
    int dropped = 0;
};

/// Reads one line's "user_meta"."first_build" from parse events, without building the tree;
/// a repeated key takes its last value, as the tree does. `tooManyKeys` asks for the tree's
/// own answer on an object past the key limit.
class CommandsFirstBuildReader {
public:
    // Meaningful only when the parse succeeded: a line that breaks after its "user_meta" may leave
    // a text here, which CommandsFirstBuild ignores.
    std::optional<std::string> firstBuild;
    bool tooManyKeys = false;

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(engine::Json::number_integer_t) { return Value(); }
    bool number_unsigned(engine::Json::number_unsigned_t) { return Value(); }
    bool number_float(engine::Json::number_float_t, const engine::Json::string_t&) { return Value(); }
    bool binary(engine::Json::binary_t&) { return Value(); }
    bool string(engine::Json::string_t& v) {
        // Depth 2 with inMeta_ set means directly inside the "user_meta" object, so a
        // "first_build" nested deeper or standing elsewhere is not taken. For
        // {"user_meta":{"first_build":"1.1.9"}} the first brace gives depth 1, the key sets
        // atMetaKey_, the second brace sets inMeta_ at depth 2, the inner key sets atBuildKey_,
        // and "1.1.9" is stored.
        if (depth_ == 2 && inMeta_ && atBuildKey_) firstBuild = std::move(v);
        return Value();
    }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(engine::Json::string_t& k) {
        // Repeated keys are counted each time here, so this count can pass the limit on an object
        // whose distinct keys do not. That is why passing it raises tooManyKeys and hands the
        // decision to the tree instead of refusing the line.
        if (++keys_.back() > engine::kMaxJsonObjectKeys) {
            tooManyKeys = true;
            return false;
        }
        if (depth_ == 1) {
            atMetaKey_ = k == "user_meta";
            // A second "user_meta" replaces the first whole, so a build found in the earlier one
            // is forgotten even when the new one holds none.
            if (atMetaKey_) {
                inMeta_ = false;
                firstBuild.reset();
            }
        } else if (depth_ == 2 && inMeta_) {
            atBuildKey_ = k == "first_build";
            // Forgetting the earlier text at the key, not at the value, makes a repeated
            // "first_build" with a number or null end as no build.
            if (atBuildKey_) firstBuild.reset();
        }
        return true;
    }
    // Returning false ends the parse without an exception, so a malformed line simply gives a
    // false result.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // Ends the wait for a value: the key flags hold just for the value straight after their key.
    bool Value() {
        atBuildKey_ = false;
        if (depth_ == 1) atMetaKey_ = false;
        return true;
    }
    // The tests run before depth_ grows, so depth_ == 1 here means the container opens as a value
    // of the root. Going past the depth limit returns false, which stops the parse and leaves the
    // line without a build.
    bool Open(bool object) {
        if (depth_ == 0 && !object) rootIsArray_ = true;
        if (depth_ == 1 && atMetaKey_ && object && !rootIsArray_) inMeta_ = true;
        atBuildKey_ = false;
        if (depth_ == 1) atMetaKey_ = false;
        // Arrays get a counter too, although they have no keys, so that Close can pop one entry
        // per container and back() stays the counter of the innermost one.
        keys_.push_back(0);
        return ++depth_ <= engine::kMaxJsonDepth;
    }
    bool Close() {
        keys_.pop_back();
        if (--depth_ == 1) inMeta_ = false; // its "first_build" stays the line's until a new "user_meta"
        atBuildKey_ = false;
        return true;
    }

    std::size_t depth_ = 0;
    std::vector<std::size_t> keys_;
    bool rootIsArray_ = false, atMetaKey_ = false, inMeta_ = false, atBuildKey_ = false;
};

/// The line's first build text, or nullopt when it is not an object whose "user_meta" object
/// holds "first_build" as text.
std::optional<std::string> CommandsFirstBuild(const std::string& line) {
    // Over-long lines are refused before any parsing and end up among the dropped ones.
    if (line.size() > engine::kMaxJsonBytes) return std::nullopt;
    CommandsFirstBuildReader reader;
    bool ok = false;
    try {
        ok = engine::Json::sax_parse(line, &reader);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) return reader.firstBuild;
    if (!reader.tooManyKeys) return std::nullopt;
    // Repeated keys count once in the tree's limit: it alone says whether such a line is read.
    auto j = engine::ParseJson(line);
    const engine::Json* meta = j && j->is_object() && j->contains("user_meta") ? &(*j)["user_meta"] : nullptr;
    // Checks the type at each step, since "user_meta" may be any JSON value and "first_build" may
    // be missing or not a text.
    if (meta && meta->is_object() && meta->contains("first_build") && (*meta)["first_build"].is_string())
        return (*meta)["first_build"].get<std::string>();
    return std::nullopt;
}

// Copies each line unchanged, apart from its line end, to the list of its build. It writes to
// nothing but `out`, which lets ReexportUpdateEventFile run it on several ranges at once.
void CommandsSplitLines(std::string_view text, CommandsSplit& out) {
    std::string line;
    for (std::size_t from = 0; from < text.size();) {
        // A last line without a line end runs to the end of the text; `from` then passes the size
        // and the loop stops.
        const std::size_t end = std::min(text.find('\n', from), text.size());
        line.assign(text.substr(from, end - from));
        from = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::optional<AnalyticsSystem::build> b;
        if (const auto firstBuild = CommandsFirstBuild(line)) {
            // Build names start with an underscore and hold no dots, so the text "1.1.9" becomes
            // "_119" and parses as build::_119. A text that matches no member leaves `b` empty.
            std::string key = "_";
            for (char c : *firstBuild)
                if (c != '.') key += c;
            b = AnalyticsSystem::ParseBuild(key);
        }
        if (!b) {
            // Blank lines, such as one after a doubled line end, are skipped without counting, so
            // the logged number covers lines with content.
            if (!line.empty()) ++out.dropped;
            continue;
        }
        for (std::size_t k = 0; k < AnalyticsSystem::baseTsVer.size(); ++k)
            if (AnalyticsSystem::baseTsVer[k].first == *b) {
                out.lists[k] += line;
                out.lists[k] += '\n';
            }
    }
}

} // namespace

// Needs rootFolder, siteFolderName, needBuild and needDate set beforehand. The table is static, so
// a call changes the paths for all instances.
void AnalyticsSystem::InitPath() {
    path = {};
    const fs::path d = CommandsDataFolder();
    const std::string b = Name(needBuild), m = Name(needDate);
    const fs::path www = d / ".." / ".." / ".." / "_www" / siteFolderName;
    path.tools = CommandsJoin({d, "..", "_AnalyticsExport", "tools"});
    path.outputFolder = CommandsJoin({d, "..", "..", "output"});
    path.testJsonPath = CommandsJoin({path.outputFolder, "test.json"});
    path.outputTools = CommandsJoin({path.outputFolder, "tools"});
    path.outputExportFile = CommandsJoin({path.outputFolder, "extract", m + ".export"});
    path.monthExportFile = MonthExportFile(needDate);
    path.monthLinksFile = CommandsJoin({d, "..", "_AnalyticsExport", "source", "links", m + ".links"});
    path.archiveFolder = CommandsJoin({path.outputFolder, "archive"});
    path.jsDataFile = CommandsJoin({www, "js", "exportData", "chart.data" + b + ".js"});
    path.progressionBuildHtmlFile = CommandsJoin({www, "Build.Progression" + b + ".html"});
    path.progressionBaseHtmlFile = CommandsJoin({www, "Analytics.Progression.html"});
    path.engagementBuildHtmlFile = CommandsJoin({www, "Build.Engagement" + b + ".html"});
    path.engagementBaseHtmlFile = CommandsJoin({www, "Analytics.Engagement.html"});
    // The overview page carries no build name: collecting several builds in a row writes this one
    // file again each time, while the script and the other two pages get a file per build.
    path.dashboardBuildHtmlFile = CommandsJoin({www, "Build.Dashboard_ALL.html"});
    path.dashboardBaseHtmlFile = CommandsJoin({www, "Analytics.Dashboard.html"});
}

std::string AnalyticsSystem::BuildEventFile(build b) {
    return CommandsJoin({CommandsDataFolder(), "..", "_AnalyticsExport", "source", "build", Name(b) + ".event"});
}

std::string AnalyticsSystem::MonthExportFile(date m) {
    return CommandsJoin({CommandsDataFolder(), "..", "_AnalyticsExport", "source", "export", Name(m) + ".export"});
}

// Fills the path table for needDate. CoroutineUnpackArchiveAndCollectFile reads that table but
// does not fill it, so this or another InitPath call has to come first.
void AnalyticsSystem::AnalyticsSystemDownloadMonthStatisticsFile() {
    InitAnalyticsSystems();
    InitPath();
}

bool AnalyticsSystem::AnalyticsSystemReexportUpdateEventFile() {
    InitAnalyticsSystems();
    InitPath();
    return ReexportUpdateEventFile();
}

bool AnalyticsSystem::ReexportUpdateEventFile() {
    // Holds the whole text of each new build file in memory until the months are all read, in
    // baseTsVer order to match CommandsSplit::lists.
    std::vector<std::pair<build, std::string>> lists;
    for (const auto& [b, ts] : baseTsVer) {
        lists.emplace_back(b, std::string());
        CommandsRemoveLeftovers(BuildEventFile(b));
    }
    // Every month is read before any build file changes: a missing month loses nothing.
    int dropped = 0;
    for (date m : AllDates()) {
        const std::string file = MonthExportFile(m);
        std::string text, error;
        if (engine::Files::Read(file, text, &error) != engine::Files::ReadStatus::Ok) {
            engine::Log::Error("stats: cannot read the month export " + file + (error.empty() ? "" : ": " + error) +
                               "; the build files are left as they were");
            return false;
        }
        // A local export that grew past its cap lies in parts ("<file>.1" and up, the highest the
        // oldest): they are read first, in order, as one stream with the file.
        std::string older;
        for (const std::string& part : engine::AppendedFile::Parts(file)) {
            // The file itself is among the parts but was read above; taking it again would double
            // its events.
            if (part == file) continue;
            std::string partText;
            if (engine::Files::Read(part, partText, &error) != engine::Files::ReadStatus::Ok) {
                engine::Log::Error("stats: cannot read the month export part " + part +
                                   (error.empty() ? "" : ": " + error) + "; the build files are left as they were");
                return false;
            }
            // Without this, an unfinished last line would run into the first line of the next part
            // and both would be lost as one malformed line.
            if (!partText.empty() && partText.back() != '\n') partText.push_back('\n');
            older += partText;
        }
        if (!older.empty()) text = older + text;
        // Lines are independent: parts of the month are split side by side and joined in order.
        const std::size_t parts =
            text.size() < (1u << 20) ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
        // Sized before any thread starts, because the workers hold references to its elements and
        // a later growth would move them. Texts under 1 MiB are split on the calling thread alone,
        // and an unknown processor count, reported as 0, is raised to 1.
        std::vector<CommandsSplit> split(parts);
        std::vector<std::thread> workers;
        std::size_t from = 0;
        for (std::size_t i = 0; i < parts; ++i) {
            std::size_t to = i + 1 == parts ? text.size() : text.size() / parts * (i + 1);
            // Moves the cut forward to a line's end so that no line is split between two parts.
            // With 4,000,000 bytes and 4 parts, the first cut starts at 1,000,000 and goes on to
            // the next line end. Starting from at least `from` covers a line so long that it
            // passed the next cut as well; once the text is used up, the remaining parts are
            // empty.
            to = std::min(text.find('\n', std::max(to, from)), text.size());
            if (to < text.size()) ++to; // a part ends just past a line's end
            const std::string_view range(text.data() + from, to - from);
            // The calling thread takes the last part itself, so `parts` ranges need one thread
            // less.
            if (i + 1 == parts) CommandsSplitLines(range, split[i]);
            else workers.emplace_back([range, &out = split[i]] { CommandsSplitLines(range, out); });
            from = to;
        }
        // The ranges are views into `text` and the results lie in `split`, both local to this
        // pass, so the threads must finish before either is read or goes away.
        for (auto& w : workers) w.join();
        for (const auto& part : split) {
            dropped += part.dropped;
            // Joining in part order, month by month, keeps a build's lines in the order they had
            // in the exports.
            for (std::size_t k = 0; k < lists.size(); ++k) lists[k].second += part.lists[k];
        }
    }
    if (dropped > 0) engine::Log::Info("stats: " + std::to_string(dropped) + " export lines belong to no build");
    // Written next to their places first, then renamed in one go.
    std::vector<std::pair<std::string, std::string>> renames;
    for (const auto& [b, list] : lists) {
        const std::string file = BuildEventFile(b);
        const std::string temp = file + ".new";
        // The folder is made first because a first run may have none. On failure the ".new" files
        // finished so far are removed, and no build file has been touched yet.
        if (!CommandsMakeParent(file) || !engine::Files::WriteAtomic(temp, list)) {
            for (const auto& [t, f] : renames) fs::remove(t);
            engine::Log::Error("stats: cannot write " + temp + "; the build files are left as they were");
            return false;
        }
        renames.emplace_back(temp, file);
    }
    // Starts once each new file is completely written. A failed rename ends the loop, and the
    // ".new" files that remain are cleared by CommandsRemoveLeftovers at the next run.
    for (const auto& [temp, file] : renames) {
        std::error_code ec;
        fs::rename(temp, file, ec);
        if (ec) {
            engine::Log::Error("stats: cannot replace " + file + ": " + ec.message());
            return false;
        }
    }
    return true;
}

// Fills the site folder with what it lacks, keeping the template's subfolders. An empty
// siteTemplateFolder means there is nothing to copy and counts as success.
bool AnalyticsSystem::CopySiteTemplate() const {
    if (siteTemplateFolder.empty()) return true;
    const fs::path site = fs::path(path.dashboardBaseHtmlFile).parent_path();
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(siteTemplateFolder, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const fs::path to = site / fs::relative(it->path(), siteTemplateFolder);
        if (fs::exists(to)) continue; // a base page the developer changed stays
        // A failure here is not tested by itself: the copy into the missing folder then fails too,
        // and its error is the one reported.
        fs::create_directories(to.parent_path(), ec);
        fs::copy_file(it->path(), to, ec);
        if (ec) {
            engine::Log::Error("stats: cannot copy " + it->path().string() + " to " + to.string() + ": " +
                               ec.message());
            return false;
        }
    }
    // Reached with an error when the template folder cannot be opened or walking it breaks off,
    // since either ends the loop early.
    if (ec) {
        engine::Log::Error("stats: cannot read the site template " + siteTemplateFolder + ": " + ec.message());
        return false;
    }
    return true;
}

// Makes the site data of needBuild from its event file. Users are read first, then their events
// are formed into sessions, and the figures are collected from the result.
bool AnalyticsSystem::AnalyticsSystemCollectUserEventData() {
    InitAnalyticsSystems();
    InitPath();
    // Every run starts from an empty map, so a second run never counts the same events twice.
    _usersDict.clear();
    CommandsRemoveLeftovers(BuildEventFile(needBuild));
    if (!ReadEventFileAndCreateUserStruct()) return false;
    FormationSessionStruct();
    if (clearFraud) ClearEmptyUser();
    engine::Log::Info("stats: " + Name(needBuild) + ": " + std::to_string(_usersDict.size()) + " users");
    // Has to precede the page calls below, because the base pages they read may come from the
    // template.
    if (!CopySiteTemplate()) return false;
    // The script lies deepest in the site, so making its folder "js/exportData" also makes the
    // site folder that receives the pages.
    if (!CommandsMakeParent(path.jsDataFile)) return false;
    if (!CreateHtmlBasedFile(path.progressionBaseHtmlFile, path.progressionBuildHtmlFile)) return false;
    if (!CreateHtmlBasedFile(path.engagementBaseHtmlFile, path.engagementBuildHtmlFile)) return false;
    if (!CreateHtmlBasedFile(path.dashboardBaseHtmlFile, path.dashboardBuildHtmlFile)) return false;
    // The refused lines go beside the figures, so the pages show them and not only the run's log.
    engine::Json data = CollectJsonData();
    data["readCounts"] = ReadCountsJsData();
    return SaveJsFile(data);
}

// Leaves needBuild at the last build handled, or at the one that failed; the pages of the builds
// before a failure stay written.
bool AnalyticsSystem::AnalyticsSystemCollectAllFile() {
    for (build b : AllBuilds()) {
        _usersDict.clear();
        // Must be set before the call, which rebuilds the path table from it.
        needBuild = b;
        if (!AnalyticsSystemCollectUserEventData()) return false;
    }
    return true;
}

bool AnalyticsSystem::CoroutineUnpackArchiveAndCollectFile(const std::string& linksFile) {
    const std::string links = linksFile.empty() ? path.monthLinksFile : linksFile;
    std::vector<std::string> archives;
    if (!ExportArchives::DownloadAll(links, path.archiveFolder, archives)) return false;
    // Unpacked files go to the folder of the combined file, so that file and its pieces lie side
    // by side.
    const std::string extract = fs::path(path.outputExportFile).parent_path().string();
    std::vector<std::string> unpacked;
    for (const auto& a : archives) {
        // Dropping just the last extension turns "00001.json.gz" into "00001.json".
        std::string out = (fs::path(extract) / fs::path(a).stem()).string(); // 00001.json
        if (!ExportArchives::Unpack(a, out)) return false;
        unpacked.push_back(out);
    }
    // Combines in the order of `archives`, as filled by the download step.
    if (!ExportArchives::Combine(unpacked, path.outputExportFile)) return false;
    engine::Log::Info("stats: " + std::to_string(archives.size()) + " archives combined into " + path.outputExportFile);
    return true;
}
