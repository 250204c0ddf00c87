#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"
#include "engine/ui/Sprites.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

using e2e::HeadlessRun;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Name -> where it was first seen, so a failure says which file to look at.
using Names = std::map<std::string, std::string>;

// String literals handed to the sprite setters of the game's code: `sprite = "..."`,
// constants named like sprites or icons, the picture argument of the UI builders and the
// loading pictures.
void CollectFromCode(Names& out) {
    static const std::regex patterns[] = {
        std::regex(R"re(\b(?:sprite|\w*Sprite\w*|\w*Spr|k\w*Icon\w*)\s*=\s*"([^"]+)")re"),
        std::regex(R"re(\b(?:Picture|MakeButton|MakeBuyButton|LocalizedButton)\(\s*[^,()]+,\s*[^,()]+,\s*"([^"]*)")re"),
        std::regex(R"re(\bloadingSpr\s*=\s*\{([^}]*)\})re"),
    };
    static const std::regex literal(R"re("([^"]+)")re");
    const fs::path root = ORBITRUN_SOURCE_DIR;
    for (const char* dir : {"core", "services", "level", "worldmap", "tutorial", "devtools", "leveleditor", "app"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            const auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".hpp") continue;
            const std::string text = ReadAll(e.path());
            const std::string where = fs::relative(e.path(), root).string();
            for (const auto& re : patterns)
                for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
                    const std::string found = (*it)[1].str();
                    if (found.find('"') == std::string::npos && found.find(',') == std::string::npos) {
                        if (!found.empty()) out.emplace(found, where);
                        continue;
                    }
                    for (auto l = std::sregex_iterator(found.begin(), found.end(), literal);
                         l != std::sregex_iterator(); ++l)
                        out.emplace((*l)[1].str(), where);
                }
        }
    }
}

// Keys of the data files whose values are sprite names, at any depth.
void CollectFromJson(const engine::Json& j, const std::string& where, Names& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const bool spriteKey =
                key == "sprite" || key == "background" || key.ends_with("_sprite") || key.ends_with("Sprite");
            if (spriteKey && it->is_string()) out.emplace(it->get<std::string>(), where);
            else CollectFromJson(*it, where, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) CollectFromJson(v, where, out);
    }
}

void CollectFromData(Names& out) {
    const fs::path data = ORBITRUN_DATA_DIR;
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        if (e.path().extension() != ".json") continue;
        // The tables carry comments.
        auto doc = engine::Json::parse(ReadAll(e.path()), nullptr, false, true);
        if (!doc.is_discarded()) CollectFromJson(doc, fs::relative(e.path(), data).string(), out);
    }
}

bool IsSpriteName(const std::string& n) {
    // Object names and paths share the patterns; a sprite name is lower case with digits,
    // underscores and an optional resource folder.
    if (n.empty() || n == "sprite") return false;
    for (char c : n)
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_' ||
              c == '/' || (c >= 'A' && c <= 'Z' && n.find('/') != std::string::npos)))
            return false;
    return n.back() != '/';
}

TEST(SpriteNames, EveryNameInCodeAndDataHasAPictureOfItsOwn) {
    Names names;
    CollectFromCode(names);
    CollectFromData(names);
    // The scan must find the well-known names, or it has stopped looking.
    for (const char* known : {"start_planet", "border_grass", "bg_map_sel_01", "hand_pointer", "aim_dot", "loading_02"})
        EXPECT_TRUE(names.count(known)) << known << " not collected";
    int checked = 0;
    for (const auto& [name, where] : names) {
        if (!IsSpriteName(name)) continue;
        ++checked;
        EXPECT_FALSE(engine::Sprites::FallsBack(name))
            << "\"" << name << "\" (" << where << ") has no picture of its own";
    }
    EXPECT_GT(checked, 40);
}

TEST(SpriteNames, FallbackIsToldApart) {
    EXPECT_TRUE(engine::Sprites::FallsBack("qqzzx"));
    EXPECT_FALSE(engine::Sprites::FallsBack("ufo"));
    EXPECT_FALSE(engine::Sprites::FallsBack("loading_01"));
    // The aim line's dot is not the notification badge.
    EXPECT_NE(engine::Sprites::Recipe("aim_dot").shape, engine::Sprites::Recipe("dot_new").shape);
}

// What the game really draws on its road: the title, the map, the level start, the level,
// the pause panel and the result. A picture that falls back is logged when first drawn.
TEST(SpriteNames, NothingDrawnOnTheRoadOfALevelFallsBack) {
    auto dir = HeadlessRun::FreshDir("spritenames");
    auto run = HeadlessRun::Run(dir, R"(wait 1
shot title.png
skiptutorial
click AlertButton0
click PlayBtn
wait 6
shot level.png
)" + e2e::kWinLevelOneTaps + R"(shot result.png
click SelectorBtn
wait 6
shot map.png
click SelBtnObj_002
wait 1
shot start.png
click PlayLevelBtn
wait 6
click PauseBtn
wait 1
shot pause.png
click ExitLevelBtn
wait 1
shot exit.png
quit
)");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Printed("has no picture of its own")) << run.output;
}

} // namespace
