#pragma once

#include "engine/ui/Renderer.hpp"

#include <string>

namespace engine {

/// The game's screen: a portrait window (the picture scaled to fit, letterboxed) or, headless,
/// an off-screen surface that never opens a window. Feeds SDL's events to the engine.
class Display {
public:
    struct Options {
        int width = 540; ///< window or surface size in pixels
        int height = 960;
        bool headless = false;
        bool resizable = true;
        std::string title = "Orbitrun";
    };

    Display() = default;
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    /// Opens the window (or the off-screen target), sets Screen's size; false (logged) on failure.
    bool Open(const Options& options);
    void Close();
    bool isOpen() const { return renderer_.valid(); }
    bool headless() const { return headless_; }
    Renderer& renderer() { return renderer_; }
    SDL_Window* window() const { return window_; }

    /// Moves pending SDL events into Input, Screen, the World's pause/focus and the quit flag.
    void PumpEvents();
    /// Headless: a new output size (Screen and the canvases follow).
    void Resize(int w, int h);

    struct PictureSize {
        int w = 1, h = 1;
    };
    /// The game's picture in a window of that size: the largest portrait 9:16 that fits, the
    /// rest letterboxed.
    static PictureSize FitPicture(int windowW, int windowH);

private:
    void ApplyWindowSize(int w, int h);
    void HandleEvent(const SDL_Event& e);

    SDL_Window* window_ = nullptr;
    Renderer renderer_;
    bool headless_ = false;
    bool minimised_ = false;
    bool videoStarted_ = false;
};

} // namespace engine
