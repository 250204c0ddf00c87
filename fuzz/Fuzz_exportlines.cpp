// A month export of any shape read as a build's event file: users and sessions are formed and
// all fifteen chart blocks computed, with either session setting; never a crash or a throw.
#include "fuzz/FuzzQuiet.hpp"

#include "stats/AnalyticsSystem.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    const std::string text = FuzzText(data, size);
    for (bool clearFraud : {true, false}) {
        AnalyticsSystem a;
        AnalyticsSystem::needBuild = AnalyticsSystem::build::_119;
        AnalyticsSystem::clearFraud = clearFraud;
        a.InitAnalyticsSystems();
        a.ReadEventLines(text);
        a.FormationSessionStruct();
        a.ClearEmptyUser();
        (void)AnalyticsSystem::ChartDataScript(a.CollectJsonData());
        (void)a.FillPage(text, "page.html");
    }
    return 0;
}
