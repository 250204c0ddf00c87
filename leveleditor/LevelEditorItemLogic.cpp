/*
 * Works out where the coins of a line, circle or field group stand and edits which of those places
 * hold a coin. The entity's tag picks the layout, and the positions come from the handle children
 * or, for a field, from the spacing input. A '#' in the pattern means a coin. CoinSlots numbers
 * the places, and HideCoin takes the same running number, so both must count in the same order.
 */
#include "leveleditor/LevelEditorItemLogic.hpp"

#include "engine/Entity.hpp"
#include "level/format/LevelFileReader.hpp"
#include "leveleditor/LevelEditorUtils.hpp"

#include <algorithm>
#include <cmath>

std::vector<engine::Vec2> LevelEditorItemLogic::CoinPlaces() const {
    std::vector<engine::Vec2> out;
    for (const auto& slot : CoinSlots())
        if (slot.shown) out.push_back(slot.place);
    return out;
}

std::vector<LevelEditorItemLogic::CoinSlot> LevelEditorItemLogic::CoinSlots() const {
    std::vector<CoinSlot> out;
    const auto& obj = entity();
    if (obj.CompareTag("CoinsLine")) {
        auto* a = obj.FindChild("StartCoinsLine");
        auto* b = obj.FindChild("FinishCoinsLine");
        if (!a || !b || coinsPattern.empty()) return out;
        const auto s = a->transform().localPosition;
        const auto e = b->transform().localPosition;
        // The 2 keeps the divisor n - 1 from being zero for a one-character pattern. Five
        // characters give t = 0, 0.25, 0.5, 0.75 and 1, so both ends get a place.
        const std::size_t n = coinsPattern.size() == 1 ? 2 : coinsPattern.size();
        for (std::size_t k = 0; k < coinsPattern.size(); ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n - 1);
            out.push_back(
                {static_cast<int>(k), {s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t}, coinsPattern[k] == '#'});
        }
    } else if (obj.CompareTag("CoinsCircle")) {
        auto* radius = obj.FindChild(kRadiusCoinsCircleName);
        const float r = radius ? radius->transform().localPosition.x : 0.f;
        const int delta = sourceRecord.contains("delta_angle") ? LevelFileReader::Int(sourceRecord, "delta_angle") : 30;
        if (delta <= 0) return out;
        // A delta of 30 gives 12 slots; characters past the twelfth get no place, and a shorter
        // pattern leaves the rest of the circle out.
        const int slots = 360 / delta;
        for (int k = 0; k < slots && k < static_cast<int>(coinsPattern.size()); ++k) {
            const double theta = k * delta * 3.14159265358979323846 / 180.0;
            out.push_back({k,
                           {static_cast<float>(r * std::cos(theta)), static_cast<float>(r * std::sin(theta))},
                           coinsPattern[static_cast<std::size_t>(k)] == '#'});
        }
    } else if (obj.CompareTag("CoinsField")) {
        // Rows go down from the anchor, the first one a fixed gap below it; columns go right.
        const float d = FieldSpacing();
        // k is not reset per row: with rows of 4, the third place of the second row is number 6.
        int k = 0;
        for (std::size_t row = 0; row < patternRows.size(); ++row)
            for (std::size_t col = 0; col < patternRows[row].size(); ++col, ++k)
                out.push_back({k,
                               {d * static_cast<float>(col), -kFieldStartPos - d * static_cast<float>(row)},
                               patternRows[row][col] == '#'});
    }
    return out;
}

bool LevelEditorItemLogic::HideCoin(int index) {
    if (index < 0) return false;
    auto hide = [](std::string& pattern, std::size_t k) {
        if (k >= pattern.size() || pattern[k] != '#') return false;
        pattern[k] = '-';
        return true;
    };
    // Undoes the running number of CoinSlots by taking off whole rows: 6 with rows of 4 becomes
    // place 2 of the second row.
    if (entity().CompareTag("CoinsField")) {
        std::size_t k = static_cast<std::size_t>(index);
        for (auto& row : patternRows) {
            if (k < row.size()) return hide(row, k);
            k -= row.size();
        }
        return false;
    }
    return hide(coinsPattern, static_cast<std::size_t>(index));
}

float LevelEditorItemLogic::FieldSpacing() const {
    const auto d = LevelEditorUtils::NumberText(spacingText);
    return d ? static_cast<float>(*d) : 0.f;
}

void LevelEditorItemLogic::ResizeField(int rows, int cols) {
    rows = std::max(1, rows);
    cols = std::max(1, cols);
    // Shrinking drops rows from the bottom and places from the right. Added rows start empty, and
    // the loop below fills them with '#'.
    patternRows.resize(static_cast<std::size_t>(rows));
    for (auto& row : patternRows) row.resize(static_cast<std::size_t>(cols), '#');
}

void LevelEditorItemLogic::FitLineToLength() {
    auto* a = entity().FindChild("StartCoinsLine");
    auto* b = entity().FindChild("FinishCoinsLine");
    if (!a || !b) return;
    const auto s = a->transform().localPosition;
    const auto e = b->transform().localPosition;
    // A length of 250 gives 4 places; anything under 120, even zero, gives 1.
    const int n = std::max(1, static_cast<int>(std::floor(std::hypot(e.x - s.x, e.y - s.y) / 60.f)));
    coinsPattern.resize(static_cast<std::size_t>(n), '#');
}
