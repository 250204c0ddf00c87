/*
 * Fills the HTML base pages and writes the chart data script that goes with them. The constructor
 * prepares the menu and script snippets with placeholders still in them. CreateHtmlBasedFile reads
 * a base page, has FillPage replace its placeholders line by line and writes the result, while
 * SaveJsFile writes the JSON as a JavaScript variable. Both outputs depend on needBuild, which has
 * to name the current build before they are made.
 */
#include "stats/AnalyticsSystem.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <sstream>

namespace {

void PagesReplaceAll(std::string& s, const std::string& what, const std::string& with) {
    // An empty search text matches at every position, so the loop would not end.
    if (what.empty()) return;
    std::size_t pos = 0;
    while ((pos = s.find(what, pos)) != std::string::npos) {
        s.replace(pos, what.size(), with);
        // Moves past the inserted text, so a replacement that contains the search text isn't
        // replaced again.
        pos += with.size();
    }
}

// Works on its own copy, which lets FillPage reuse one snippet member for each build.
std::string PagesReplaced(std::string s, const std::string& what, const std::string& with) {
    PagesReplaceAll(s, what, with);
    return s;
}

/// One snippet line: an indent (spaces, or tabs when `tabs`) and its text.
struct PagesLine {
    int indent;
    const char* text;
    bool tabs = false;
};

/// Lines joined by CR LF.
std::string PagesSnippet(std::initializer_list<PagesLine> lines) {
    std::string out;
    bool first = true;
    for (const PagesLine& l : lines) {
        // The break goes between lines only. A snippet has no closing break, and one that should
        // begin on a new line starts with an empty line.
        if (!first) out.append("\r\n");
        first = false;
        out.append(static_cast<std::size_t>(l.indent), l.tabs ? '\t' : ' ');
        out.append(l.text);
    }
    return out;
}

} // namespace

AnalyticsSystem::AnalyticsSystem() {
    // The active-page placeholder stays in the text until FillPage turns it into a class attribute
    // or into nothing.
    menuDashboardLine = PagesSnippet({{0, ""},
                                      {16, "<li <!--AUTOSET.ACTIVE.PAGE-->>"},
                                      {20, "<a href='Build.Dashboard_ALL.html'>"},
                                      {24, "<i class='iconsminds-shop-4'></i>"},
                                      {24, "<span>Dashboard</span>"},
                                      {20, "</a>"},
                                      {16, "</li>"}});
    menuLine = PagesSnippet({{0, ""},
                             {16, "<li <!--AUTOSET.ACTIVE.PAGE-->>"},
                             {20, "<a href='#build<!--AUTOSET.VERSION-->'>"},
                             {24, "<i class='iconsminds-shop-4'></i>"},
                             {24, "<span>Update<!--AUTOSET.VERSION--></span>"},
                             {20, "</a>"},
                             {16, "</li>"}});
    // The data-link value matches the '#build' target in menuLine, so the two have to change
    // together.
    subMenuLine =
        PagesSnippet({{0, ""},
                      {16, "<ul class='list-unstyled' data-link='build<!--AUTOSET.VERSION-->'>"},
                      {20, "<li <!--AUTOSET.ACTIVE.TAB2-->>"},
                      {24, "<a href = 'Build.Engagement<!--AUTOSET.VERSION-->.html'>"},
                      {28, "<i class='simple-icon-pie-chart'></i> <span class='d-inline-block'>Engagement</span>"},
                      {24, "</a>"},
                      {20, "</li>"},
                      {5, "<li <!--AUTOSET.ACTIVE.TAB3-->>", true},
                      {24, "<a href = 'Build.Progression<!--AUTOSET.VERSION-->.html'>"},
                      {28, "<i class='simple-icon-pie-chart'></i> <span class='d-inline-block'>Progression</span>"},
                      {24, "</a>"},
                      {20, "</li>"},
                      {16, "</ul>"}});
    // Has no leading empty line because FillPage puts a break before each link.
    scriptLink = PagesSnippet({{4, "<script src='js/exportData/chart.data<!--AUTOSET.VERSION-->.js'></script>"}});
    // Makes the chart skeletons ready as soon as the object exists.
    MakeTemplates();
}

bool AnalyticsSystem::IsOverviewBase(const std::string& basePath) const {
    return basePath == path.dashboardBaseHtmlFile;
}

std::string AnalyticsSystem::FillPage(const std::string& baseText, const std::string& basePath) const {
    const bool overview = IsOverviewBase(basePath);
    const bool engagement = basePath == path.engagementBaseHtmlFile;
    const bool progression = basePath == path.progressionBaseHtmlFile;
    const std::string& current = Name(needBuild);
    // getline splits at LF and leaves a CR in the line, so pages with CR LF endings keep them.
    std::istringstream in(baseText);
    std::string line, out;
    bool first = true;
    while (std::getline(in, line)) {
        PagesReplaceAll(line, autosetLastVersion, Name(lastBuild));
        if (line.find(autosetMenu) != std::string::npos) {
            std::string menu = PagesReplaced(menuDashboardLine, autosetActivePage, overview ? "class='active'" : "");
            menu += "\n";
            std::string entries;
            for (build b : AllBuilds()) {
                // The entry gets its own build name before the line-wide version replacement
                // below, which would otherwise give all entries the current build.
                std::string entry = PagesReplaced(menuLine, autosetVersion, Name(b)) + "\n";
                // On the overview page the dashboard entry is the active one, so no build entry is
                // marked, not even the current one.
                PagesReplaceAll(entry, autosetActivePage, Name(b) == current && !overview ? "class='active'" : "");
                entries += entry;
            }
            PagesReplaceAll(line, autosetMenu, menu + entries);
        }
        PagesReplaceAll(line, autosetVersion, current);
        if (line.find(autosetSubMenu) != std::string::npos) {
            std::string all;
            for (build b : AllBuilds()) {
                std::string sub = PagesReplaced(subMenuLine, autosetVersion, Name(b)) + "\n";
                // A tab is active only in the submenu of the current build and only on its own
                // kind of page. The other placeholders are replaced by nothing, so none is left in
                // the HTML.
                const bool mine = Name(b) == current;
                PagesReplaceAll(sub, autosetActiveTab2, mine && engagement ? "class='active'" : "");
                PagesReplaceAll(sub, autosetActiveTab3, mine && progression ? "class='active'" : "");
                all += sub;
            }
            PagesReplaceAll(line, autosetSubMenu, all);
        }
        if (line.find(autosetDataLink) != std::string::npos) {
            std::string links;
            // Links the data script of each build, not just the current one, so a page has the
            // data of all builds at hand.
            for (build b : AllBuilds()) links += "\n" + PagesReplaced(scriptLink, autosetVersion, Name(b));
            PagesReplaceAll(line, autosetDataLink, links);
        }
        if (!first) out += "\n";
        out += line;
        first = false;
    }
    // Closes the last line. A base page without a final line break gains one, and an empty page
    // becomes a single break.
    out += "\n";
    return out;
}

// Returns false if reading or writing fails. A failed read is logged and returns before the write,
// so the built page isn't touched.
bool AnalyticsSystem::CreateHtmlBasedFile(const std::string& basePath, const std::string& buildPath) const {
    std::string text, error;
    if (engine::Files::Read(basePath, text, &error) != engine::Files::ReadStatus::Ok) {
        engine::Log::Error("stats: cannot read the base page " + basePath + (error.empty() ? "" : ": " + error));
        return false;
    }
    return engine::Files::WriteAtomic(buildPath, FillPage(text, basePath));
}

// The build name is part of the variable name, which keeps the scripts of several builds apart
// when one page loads them all. It must therefore consist of characters allowed in a JavaScript
// identifier.
std::string AnalyticsSystem::ChartDataScript(const engine::Json& exportJsonObj) {
    // Pretty-printed by the JSON writer: line breaks never land inside a string.
    return "var chartData" + Name(needBuild) + " =\n" + engine::PrettyJson(exportJsonObj);
}

// The variable name comes from needBuild and the target from path, so both must be set for the
// same build before the call.
bool AnalyticsSystem::SaveJsFile(const engine::Json& exportJsonObj) const {
    return engine::Files::WriteAtomic(path.jsDataFile, ChartDataScript(exportJsonObj));
}
