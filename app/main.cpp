#include "app/GameRuntime.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

// The game in a portrait window; the mouse is the finger, Escape the device back key.
// `--edit lvl_NNN` opens that level in the level editor; `--levels-dir DIR` names the project's
// level folder (a development checkout's data/Levels), where the editor also writes its saves.
int main(int argc, char** argv) {
    GameRuntime::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--edit" || arg == "--levels-dir") && i + 1 < argc) {
            (arg == "--edit" ? options.editLevel : options.projectLevelsDir) = argv[++i];
        } else {
            std::fprintf(stderr, "usage: orbitrun [--edit lvl_NNN] [--levels-dir DIR]\n");
            return 2;
        }
    }
    GameRuntime runtime;
    if (!runtime.Start(options)) return 1;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!runtime.quitRequested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>((now - last) / freq);
        last = now;
        runtime.Frame(std::min(dt, 0.1f));
        // Keep near 60 frames a second without spinning a core.
        double spent = (SDL_GetPerformanceCounter() - now) / freq;
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
    runtime.Shutdown();
    return 0;
}
