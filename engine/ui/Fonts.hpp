#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine {

/// The UI's fonts, opened once per (pixel size, weight) and kept for the run.
class Fonts {
public:
    /// The font at `px` pixels (clamped to 4…512); null (logged once) when the file is missing.
    static TTF_Font* Get(int px, bool bold);
    /// Replaces the font files (closes the open ones).
    static void SetPaths(std::string regular, std::string bold);
    /// Closes every open font.
    static void CloseAll();
    /// Closes every font and the font library; runs at exit, and again is harmless.
    static void Shutdown();
};

} // namespace engine
