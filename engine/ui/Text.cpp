/*
 * Turns a string with colour tags into one cached picture and draws it aligned in the rect of its
 * object. Draw gathers what shapes the picture into a key and calls Rebuild when that key differs
 * from the kept one. Rebuild and PreferredSize share one path: parsed runs become words, words
 * become lines, and the lines give the block size. Opacity stays out of the key and is applied
 * while drawing, so a fade does not rasterise again. The texture belongs to the renderer
 * generation it was made under.
 */
#include "engine/ui/Text.hpp"

#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Fonts.hpp"
#include "engine/ui/Renderer.hpp"
#include "engine/ui/RichText.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kMaxTexture = 4096;

struct Piece {
    std::string text;
    Color color;
    bool bold = false;
    int w = 0;
};

// Words are runs of pieces with no space between them, so a coloured number inside a
// word never gets split from it.
struct Word {
    std::vector<Piece> pieces;
    // Spaces and tabs seen before the word; they count for nothing when the word starts a line.
    int spacesBefore = 0;
    bool breakBefore = false;
    int w = 0;
};

struct Line {
    std::vector<std::pair<int, Piece>> placed; ///< x, piece
    int w = 0;
};

int Measure(const std::string& s, int px, bool bold) {
    TTF_Font* f = Fonts::Get(px, bold);
    int w = 0, h = 0;
    if (!f || s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The end of a run closes a piece but not the word, so a word goes on until white space. For a,
// two spaces, b, two newlines, c the result is a, b with spacesBefore 2, an empty word with a
// break, and c with a break: three lines, the middle one blank.
std::vector<Word> SplitWords(const std::vector<TextRun>& runs) {
    std::vector<Word> words;
    Word cur;
    bool pendingBreak = false;
    int pendingSpaces = 0;
    auto endWord = [&] {
        if (!cur.pieces.empty()) words.push_back(std::move(cur));
        cur = Word{};
    };
    for (const auto& run : runs) {
        std::string piece;
        auto endPiece = [&] {
            if (piece.empty()) return;
            if (cur.pieces.empty()) {
                cur.spacesBefore = pendingSpaces;
                cur.breakBefore = pendingBreak;
                pendingSpaces = 0;
                pendingBreak = false;
            }
            cur.pieces.push_back({piece, run.color, run.bold, 0});
            piece.clear();
        };
        for (char ch : run.text) {
            if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
                endPiece();
                endWord();
                if (ch == '\n') {
                    // An empty line is a word of its own with nothing in it.
                    if (pendingBreak) words.push_back(Word{{}, 0, true, 0});
                    pendingBreak = true;
                    pendingSpaces = 0;
                } else if (ch != '\r') {
                    // A carriage return ends the word but adds no gap, so CR LF counts as one
                    // break.
                    ++pendingSpaces;
                }
            } else {
                piece += ch;
            }
        }
        endPiece();
    }
    endWord();
    // A newline at the very end still gives a blank last line.
    if (pendingBreak) words.push_back(Word{{}, 0, true, 0});
    return words;
}

// Takes the words by value because it writes widths for this px into them, while Rebuild lays the
// same words out at several sizes. A maxW of 0 means no wrapping. There is at least one line, so
// an empty text is one line high.
std::vector<Line> Layout(std::vector<Word> words, int px, int maxW) {
    int spaceW = std::max(1, Measure(" ", px, false));
    std::vector<Line> lines(1);
    for (auto& w : words) {
        w.w = 0;
        for (auto& p : w.pieces) {
            p.w = Measure(p.text, px, p.bold);
            w.w += p.w;
        }
        Line* line = &lines.back();
        if (w.breakBefore) {
            lines.emplace_back();
            line = &lines.back();
        }
        int gap = line->placed.empty() ? 0 : w.spacesBefore * spaceW;
        // With maxW 100, a line of 60, a gap of 10 and a word of 35 make 105, so the word moves
        // down; exactly 100 would stay. The check for an empty line keeps an overlong word whole
        // instead of leaving a blank line before it.
        if (maxW > 0 && !line->placed.empty() && line->w + gap + w.w > maxW) {
            lines.emplace_back();
            line = &lines.back();
            gap = 0;
        }
        int x = line->w + gap;
        for (auto& p : w.pieces) {
            line->placed.push_back({x, p});
            x += p.w;
        }
        line->w = x;
    }
    return lines;
}

int LineSkip(int px) {
    TTF_Font* f = Fonts::Get(px, false);
    return f ? TTF_FontLineSkip(f) : px;
}

void BlockSize(const std::vector<Line>& lines, int px, int& w, int& h) {
    w = 0;
    for (const auto& l : lines) w = std::max(w, l.w);
    h = static_cast<int>(lines.size()) * LineSkip(px);
}

// Align counts row by row in threes: MiddleRight is 5, so its column is 5 % 3 = 2 and its row 5 /
// 3 = 1.
int Column(Text::Align a) { return static_cast<int>(a) % 3; }
int Row(Text::Align a) { return static_cast<int>(a) / 3; }

// Packs the colour as 0xRRGGBB without its alpha; {1, 0.5, 0} gives 0xFF8000, as 127.5 rounds to
// 128.
std::uint32_t Rgb(Color c) {
    auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(MathUtil::Clamp01(v) * 255.f)); };
    return b(c.r) << 16 | b(c.g) << 8 | b(c.b);
}

} // namespace

Text::~Text() { Release(); }

void Text::Release() {
    // The texture died with its renderer when the generation moved on.
    if (cache_.tex && cache_.generation == Renderer::LiveGeneration()) SDL_DestroyTexture(cache_.tex);
    cache_.tex = nullptr;
}

Vec2 Text::PreferredSize() const { return PreferredSize(0.f); }

Vec2 Text::PreferredSize(float width) const {
    // Measures at one pixel per canvas unit, which makes the pixel sizes canvas units.
    const int px = std::max(1, fontSize);
    const int maxW = width > 0.f ? std::max(1, static_cast<int>(width)) : 0;
    auto lines = Layout(SplitWords(RichText::Parse(RichText::SanitiseUtf8(text), color, bold)), px, maxW);
    int w = 0, h = 0;
    BlockSize(lines, px, w, h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Text::Rebuild(Renderer& r, const Cache& key) {
    // Has to come before the key overwrites cache_, which holds the pointer to the old texture.
    Release();
    ++rebuilds_;
    // The key is kept even when no texture comes out below, so Draw does not retry with the same
    // input on the next frame.
    cache_ = key;
    cache_.tex = nullptr;
    cache_.texW = cache_.texH = 0;
    Color base = color;
    // Draw tints with the alpha of the colour; baked in here as well, it would apply twice.
    base.a = 1;
    auto words = SplitWords(RichText::Parse(RichText::SanitiseUtf8(text), base, bold));
    int maxW = wrap ? key.boxW : 0;
    int px = key.px;
    auto lines = Layout(words, px, maxW);
    int bw = 0, bh = 0;
    BlockSize(lines, px, bw, bh);
    if (bestFit && key.boxW > 0 && key.boxH > 0 && (bw > key.boxW || bh > key.boxH)) {
        // Largest size that fits, by halving the range.
        int lo = 4, hi = px;
        // Rounding mid up keeps the range shrinking: 22 and 23 test 23, where rounding down would
        // test 22 for ever. A range of 4 to 40 tests 22 first. If nothing larger fits, 4 is used
        // without a test.
        while (lo < hi) {
            int mid = (lo + hi + 1) / 2;
            auto l2 = Layout(words, mid, maxW);
            int w2 = 0, h2 = 0;
            BlockSize(l2, mid, w2, h2);
            if (w2 <= key.boxW && h2 <= key.boxH) lo = mid;
            else hi = mid - 1;
        }
        px = lo;
        lines = Layout(words, px, maxW);
        BlockSize(lines, px, bw, bh);
    }
    // Back to canvas units: 30 px at 1.5 pixels per unit reports 20.
    cache_.fontSize = static_cast<int>(std::lround(px / std::max(key.pixelsPerUnit, 1e-3f)));
    // Whatever lies beyond the limit is cut off by the blits.
    bw = std::min(bw, kMaxTexture);
    bh = std::min(bh, kMaxTexture);
    if (bw <= 0 || bh <= 0) return;
    SurfacePtr block(SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!block) return;
    SDL_FillRect(block.get(), nullptr, 0);
    const int skip = LineSkip(px);
    const int col = Column(alignment);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        int x0 = col == 0 ? 0 : col == 1 ? (bw - line.w) / 2 : bw - line.w;
        for (const auto& [x, piece] : line.placed) {
            TTF_Font* f = Fonts::Get(px, piece.bold);
            if (!f) continue;
            SDL_Color c{static_cast<Uint8>(std::lround(MathUtil::Clamp01(piece.color.r) * 255)),
                        static_cast<Uint8>(std::lround(MathUtil::Clamp01(piece.color.g) * 255)),
                        static_cast<Uint8>(std::lround(MathUtil::Clamp01(piece.color.b) * 255)),
                        static_cast<Uint8>(std::lround(MathUtil::Clamp01(piece.color.a) * 255))};
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, piece.text.c_str(), c);
            if (!s) continue;
            // Pieces never overlap, so a plain copy keeps the font's own alpha edges.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect dst{x0 + x, static_cast<int>(li) * skip, s->w, s->h};
            SDL_BlitSurface(s, nullptr, block.get(), &dst);
            SDL_FreeSurface(s);
        }
    }
    cache_.tex = r.CreateTexture(block.get());
    cache_.texW = bw;
    cache_.texH = bh;
}

void Text::Draw(Renderer& r, float alpha) {
    float a = color.a * alpha;
    if (text.empty() || a <= 0.f) return;
    float ppu = r.PixelsPerUnit();
    if (ppu <= 1e-4f) return;
    Vec2 size = transform().RectSize();
    Vec2 pivot = transform().pivot;

    Cache key;
    key.text = text;
    key.px = std::clamp(static_cast<int>(std::lround(fontSize * ppu)), 1, 512);
    key.bold = bold;
    key.rgb = Rgb(color);
    key.boxW = static_cast<int>(std::floor(size.x * ppu + 0.5f));
    key.boxH = static_cast<int>(std::floor(size.y * ppu + 0.5f));
    key.alignment = alignment;
    key.wrap = wrap;
    key.bestFit = bestFit;
    key.generation = r.generation();
    key.pixelsPerUnit = ppu;
    if (!wrap && !bestFit) key.boxW = key.boxH = 0; // the box does not change the picture then
    // Height matters to best fit alone; without it a rect that changes height keeps its picture.
    if (!bestFit) key.boxH = 0;
    bool same = cache_.generation == key.generation && cache_.text == key.text && cache_.px == key.px &&
                cache_.bold == key.bold && cache_.rgb == key.rgb && cache_.boxW == key.boxW &&
                cache_.boxH == key.boxH && cache_.alignment == key.alignment && cache_.wrap == key.wrap &&
                cache_.bestFit == key.bestFit;
    if (!same) Rebuild(r, key);
    if (!cache_.tex) return;

    // The picture was made at the pixel size of its build; shown at the current one.
    float w = cache_.texW / cache_.pixelsPerUnit, h = cache_.texH / cache_.pixelsPerUnit;
    // The pivot is the origin and y points up. A 200 x 100 rect with a centred pivot has left -100
    // and bottom -50, so a text 40 high in the upper row sits at y 10.
    float left = -pivot.x * size.x, bottom = -pivot.y * size.y;
    int col = Column(alignment), row = Row(alignment);
    float x = col == 0 ? left : col == 1 ? left + (size.x - w) * 0.5f : left + size.x - w;
    float y = row == 0 ? bottom + size.y - h : row == 1 ? bottom + (size.y - h) * 0.5f : bottom;
    r.DrawTexture(cache_.tex, {x, y, w, h}, {1, 1, 1, a});
}

} // namespace engine
