#pragma once

#include "engine/Math.hpp"

#include <cmath>
#include <utility>
#include <vector>

/// The order in which a planet's pieces (bubbles, ice) change: one row per piece, its sort
/// key (a distance) and its index among the pieces, sorted largest key first.
namespace PieceDistanceTable {

struct Row {
    float key = 0.f;
    int index = 0;
};

inline float Distance(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// An exchange sort of n − 1 passes over neighbours: largest key first, equal keys keep
/// their order.
inline void SortLargestFirst(std::vector<Row>& rows) {
    const std::size_t n = rows.size();
    for (std::size_t pass = 0; pass + 1 < n; ++pass)
        for (std::size_t j = 0; j + 1 < n; ++j)
            if (rows[j].key < rows[j + 1].key) std::swap(rows[j], rows[j + 1]);
}

} // namespace PieceDistanceTable
