/*
 * Collects captured pictures in static state and turns them into one PNG per save. Append converts
 * a picture and updates the sheet size; either save function then composes a surface of that size,
 * writes it through a temporary file and empties the list. Full-screen shots are stacked at the
 * origin and level strips are placed in a row, yet both kinds share the one list and the one size.
 */
#include "devtools/CaptureSheet.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <cstdio>
#include <ctime>

std::string CaptureSheet::Folder() {
    return outputFolder.empty() ? engine::Paths::AppDataDir() + "/_LvlScreneShot" : outputFolder;
}

void CaptureSheet::Reset() {
    imageList.clear();
    imageCntWidth = 0;
    imageCntHeight = 0;
}

void CaptureSheet::Append(engine::SurfacePtr image, int addWidth, bool replaceWidth) {
    if (!image) return;
    engine::SurfacePtr rgb(SDL_ConvertSurfaceFormat(image.get(), SDL_PIXELFORMAT_RGB24, 0));
    if (!rgb) {
        engine::Log::Error(std::string("capture: cannot convert a picture: ") + SDL_GetError());
        return;
    }
    // Three strips of 276 px add up to 828, while a full shot of 1080 px sets the width to 1080
    // however many came before. The height follows the tallest picture.
    imageCntWidth = replaceWidth ? addWidth : imageCntWidth + addWidth;
    if (rgb->h > imageCntHeight) imageCntHeight = rgb->h;
    imageList.push_back(std::move(rgb));
}

std::string CaptureSheet::ScreenFileName(int width, int height, int hour, int minute, int second) {
    // The long time format of the authors' machines: "h:mm:ss tt", every ":" made "_".
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    char time[32];
    // Midnight and noon both print 12: 0:07:09 becomes "12_07_09 AM" and 13:07:09 becomes "1_07_09
    // PM".
    std::snprintf(time, sizeof time, "%d_%02d_%02d %s", h12, minute, second, hour < 12 ? "AM" : "PM");
    // The separator is the Cyrillic letter U+0445, not a Latin x, so a search typed with x misses
    // these files.
    return std::to_string(width) + "\u0445" + std::to_string(height) + time;
}

namespace {

// One sheet of the pictures; side by side, or all at the origin.
engine::SurfacePtr CaptureSheetCompose(bool sideBySide) {
    if (CaptureSheet::imageCntWidth <= 0 || CaptureSheet::imageCntHeight <= 0) return nullptr;
    engine::SurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, CaptureSheet::imageCntWidth,
                                                            CaptureSheet::imageCntHeight, 24, SDL_PIXELFORMAT_RGB24));
    if (!sheet) return nullptr;
    int x = 0;
    for (const auto& img : CaptureSheet::imageList) {
        // Side by side, three pictures of width 276 start at 0, 276 and 552; stacked, a later
        // picture covers an earlier one.
        SDL_Rect dst{sideBySide ? x : 0, 0, img->w, img->h};
        SDL_BlitSurface(img.get(), nullptr, sheet.get(), &dst);
        x += img->w;
    }
    return sheet;
}

bool CaptureSheetWrite(SDL_Surface* sheet, const std::string& name) {
    const std::string folder = CaptureSheet::Folder();
    if (!engine::Files::MakeDirs(folder)) {
        engine::Log::Error("capture: cannot make the folder " + folder);
        return false;
    }
    const std::string path = folder + "/" + name + ".png";
    // A temporary name first, so a failed write never leaves half a picture under the name.
    const std::string tmp = path + ".tmp.png";
    if (!engine::Renderer::SavePng(sheet, tmp)) return false;
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        engine::Log::Error("capture: cannot rename " + tmp + " to " + path);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string CaptureSheet::SaveResumeScreenImg() {
    auto sheet = CaptureSheetCompose(false);
    std::string name;
    if (sheet) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        name = ScreenFileName(imageCntWidth, imageCntHeight, local.tm_hour, local.tm_min, local.tm_sec);
        if (!CaptureSheetWrite(sheet.get(), name)) name.clear();
    }
    // The list is emptied even when the write failed, and an empty name tells the caller that no
    // file was made.
    imageList.clear();
    return name;
}

bool CaptureSheet::SaveResumeImg(const std::string& fileName) {
    auto sheet = CaptureSheetCompose(true);
    const bool ok = !sheet || CaptureSheetWrite(sheet.get(), fileName);
    Reset();
    return ok;
}
