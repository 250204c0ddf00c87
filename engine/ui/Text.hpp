#pragma once

#include "engine/ui/Graphic.hpp"

#include <cstdint>
#include <string>

struct SDL_Texture;

namespace engine {

/// Text in a rect, with `<color=#rrggbb>…</color>` tags (and <b>, <size=N>, which are read
/// and dropped if unsupported). Font: DejaVu Sans from the system fonts.
class Text : public Graphic {
public:
    enum class Align {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;
    int fontSize = 40; ///< canvas units
    bool bold = false;
    Align alignment = Align::MiddleCenter;
    bool wrap = true;
    bool bestFit = false; ///< shrink to fit the rect

    Text() { raycastTarget = false; }
    ~Text() override;
    void Draw(Renderer& r, float alpha) override;

    /// Size the text takes at its font size without wrapping, in canvas units (tags removed).
    Vec2 PreferredSize() const;
    /// Size the text takes at its font size wrapped to `width` canvas units (a word longer
    /// than the width stays whole and makes the block wider).
    Vec2 PreferredSize(float width) const;
    /// The font size last drawn with (smaller than fontSize when bestFit shrank it).
    int renderedFontSize() const { return cache_.fontSize; }
    /// Times the picture was rebuilt (tests check that steady text is not re-rasterised).
    int rebuildCount() const { return rebuilds_; }

private:
    struct Cache {
        std::string text;
        int px = 0;
        bool bold = false;
        std::uint32_t rgb = 0;
        int boxW = 0, boxH = 0;
        Align alignment = Align::MiddleCenter;
        bool wrap = true, bestFit = false;
        std::uint64_t generation = 0;
        SDL_Texture* tex = nullptr;
        int texW = 0, texH = 0;
        float pixelsPerUnit = 1;
        int fontSize = 0;
    };
    void Rebuild(Renderer& r, const Cache& key);
    void Release();
    Cache cache_;
    int rebuilds_ = 0;
};

} // namespace engine
