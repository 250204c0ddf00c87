#pragma once

#include "engine/ui/Renderer.hpp"

#include <string>
#include <vector>

/// The pictures the captures collect until a sheet is written, kept across scenes, and the
/// writing of the sheets as PNG files into the capture folder.
class CaptureSheet {
public:
    /// The captured pictures in capture order (24-bit RGB).
    static inline std::vector<engine::SurfacePtr> imageList;
    /// The size of the sheet to write.
    static inline int imageCntWidth = 0;
    static inline int imageCntHeight = 0;
    /// Where sheets go; empty: the app-data folder's "_LvlScreneShot".
    static inline std::string outputFolder;

    static std::string Folder();
    /// Appends a picture (converted to RGB); the sheet grows by `addWidth`.
    static void Append(engine::SurfacePtr image, int addWidth, bool replaceWidth);
    /// The full-screen sheet: every picture at (0, 0), named after its size and the local
    /// time ("1080х1920" + "2_05_33 PM"); the picture list is cleared, the sizes stay.
    static std::string SaveResumeScreenImg();
    /// The pictures side by side as `fileName`.png; the state is reset. False (logged) when
    /// the file cannot be written; an empty sheet writes nothing and is no failure.
    static bool SaveResumeImg(const std::string& fileName);
    /// The full-screen file name for a size and a local time of day.
    static std::string ScreenFileName(int width, int height, int hour, int minute, int second);
    static void Reset();
};
