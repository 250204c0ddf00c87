/*
 * Opens TTF fonts on demand and keeps them in one shared map, so a pointer from Get is valid only
 * until SetPaths, CloseAll or Shutdown closes it. The first Get that has to open a font also
 * starts SDL_ttf and registers Shutdown to run at exit.
 */
#include "engine/ui/Fonts.hpp"

#include "engine/Log.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace engine {
namespace {

struct FontState {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::map<std::pair<int, bool>, TTF_Font*> open;
    bool warned = false;
};

FontState& S() {
    static FontState s;
    return s;
}

} // namespace

TTF_Font* Fonts::Get(int px, bool bold) {
    px = std::clamp(px, 4, 512);
    // S() is built before atexit registers Shutdown, and exit work runs in reverse order, so the
    // map still exists when Shutdown walks it.
    auto& s = S();
    auto key = std::make_pair(px, bold);
    if (auto it = s.open.find(key); it != s.open.end()) return it->second;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            if (!s.warned) Log::Error(std::string("fonts: cannot start the font library: ") + TTF_GetError());
            s.warned = true;
            return nullptr;
        }
        // Every exit path (the game, the driver, a test binary) closes the fonts and the library.
        static const bool registered = [] { return std::atexit(Fonts::Shutdown) == 0; }();
        (void)registered;
    }
    TTF_Font* f = TTF_OpenFont((bold ? s.bold : s.regular).c_str(), px);
    // A missing bold face is no reason to show no text.
    if (!f && bold) f = TTF_OpenFont(s.regular.c_str(), px);
    if (!f) {
        if (!s.warned) Log::Error("fonts: cannot open " + (bold ? s.bold : s.regular) + ": " + TTF_GetError());
        s.warned = true;
        return nullptr;
    }
    // When the bold face fell back to regular, that font is stored under the bold key, so the
    // failed open is not repeated.
    s.open[key] = f;
    return f;
}

void Fonts::SetPaths(std::string regular, std::string bold) {
    CloseAll();
    S().regular = std::move(regular);
    S().bold = std::move(bold);
    S().warned = false;
}

void Fonts::CloseAll() {
    for (auto& [k, f] : S().open) TTF_CloseFont(f);
    S().open.clear();
}

void Fonts::Shutdown() {
    CloseAll();
    if (TTF_WasInit()) TTF_Quit();
}

} // namespace engine
