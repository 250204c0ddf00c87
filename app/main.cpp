#include "app/GameRuntime.hpp"

#include <SDL.h>

#include <algorithm>

// The game in a portrait window; the mouse is the finger, Escape the device back key.
int main(int, char**) {
    GameRuntime runtime;
    if (!runtime.Start({})) return 1;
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
