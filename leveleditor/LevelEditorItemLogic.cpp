#include "leveleditor/LevelEditorItemLogic.hpp"

#include "engine/Entity.hpp"
#include "level/LevelFileReader.hpp"

#include <cmath>

std::vector<engine::Vec2> LevelEditorItemLogic::CoinPlaces() const {
    std::vector<engine::Vec2> out;
    const auto& obj = entity();
    if (obj.CompareTag("CoinsLine")) {
        auto* a = obj.FindChild("StartCoinsLine");
        auto* b = obj.FindChild("FinishCoinsLine");
        if (!a || !b || coinsPattern.empty()) return out;
        const auto s = a->transform().localPosition;
        const auto e = b->transform().localPosition;
        const std::size_t n = coinsPattern.size() == 1 ? 2 : coinsPattern.size();
        for (std::size_t k = 0; k < coinsPattern.size(); ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n - 1);
            if (coinsPattern[k] == '#') out.push_back({s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t});
        }
    } else if (obj.CompareTag("CoinsCircle")) {
        auto* radius = obj.FindChild("RadiusCoinsCyrcle");
        const float r = radius ? radius->transform().localPosition.x : 0.f;
        const int delta = sourceRecord.contains("delta_angle") ? LevelFileReader::Int(sourceRecord, "delta_angle") : 30;
        if (delta <= 0) return out;
        const int slots = 360 / delta;
        for (int k = 0; k < slots && k < static_cast<int>(coinsPattern.size()); ++k) {
            if (coinsPattern[static_cast<std::size_t>(k)] != '#') continue;
            const double theta = k * delta * 3.14159265358979323846 / 180.0;
            out.push_back({static_cast<float>(r * std::cos(theta)), static_cast<float>(r * std::sin(theta))});
        }
    }
    return out;
}
