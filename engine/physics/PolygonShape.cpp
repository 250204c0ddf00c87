/*
 * Turns an outline of points into convex pieces small enough for the physics world. Decompose
 * tidies the outline and makes it counter-clockwise, which the helpers rely on; a convex outline
 * is kept or cut into a fan, another is cut into triangles that are merged back while they stay
 * convex. GetLocalShapes caches the pieces and redoes the work only when the points differ from
 * those last used.
 */
#include "engine/physics/PolygonShape.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Twice the signed area of triangle o, a, b: positive when the turn from a to b around o is
// counter-clockwise.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Shoelace sum, positive for counter-clockwise order: the square (0,0), (1,0), (1,1), (0,1) gives
// 1, and reversed it gives -1.
float SignedArea(const std::vector<Vec2>& p) {
    float a = 0.f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Counter-clockwise polygon with no reflex corner (collinear corners allowed).
bool IsConvex(const std::vector<Vec2>& p) {
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < -1e-6f) return false;
    return true;
}

// Needs a, b, c counter-clockwise. A point on an edge counts as inside, so a corner merely
// touching a candidate ear blocks it.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0.f && Cross(b, c, p) >= 0.f && Cross(c, a, p) >= 0.f;
}

// Ear clipping of a counter-clockwise simple polygon.
bool Triangulate(std::vector<Vec2> p, std::vector<std::vector<Vec2>>& tris) {
    // Indices of the corners not yet clipped. Each pass removes one or gives up, so the loop ends:
    // five corners take two clips and leave the last triangle.
    std::vector<std::size_t> idx(p.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    while (idx.size() > 3) {
        bool clipped = false;
        const std::size_t n = idx.size();
        for (std::size_t i = 0; i < n && !clipped; ++i) {
            Vec2 a = p[idx[(i + n - 1) % n]], b = p[idx[i]], c = p[idx[(i + 1) % n]];
            if (Cross(a, b, c) <= 1e-9f) continue; // reflex or flat corner
            bool empty = true;
            for (std::size_t k = 0; k < n && empty; ++k) {
                std::size_t j = idx[k];
                if (j == idx[(i + n - 1) % n] || j == idx[i] || j == idx[(i + 1) % n]) continue;
                if (InTriangle(p[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            tris.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) return false; // self-crossing outline
    }
    // A flat remainder has no area and is left out.
    if (Cross(p[idx[0]], p[idx[1]], p[idx[2]]) > 1e-9f) tris.push_back({p[idx[0]], p[idx[1]], p[idx[2]]});
    return true;
}

// Joins P and Q along a shared edge (a->b in P, b->a in Q); empty when they share none.
std::vector<Vec2> Join(const std::vector<Vec2>& P, const std::vector<Vec2>& Q) {
    // Exact comparison works because the pieces copy the same corners. P = a, b, c and Q = b, a, d
    // give b, c, a, d: the two shared corners appear once.
    for (std::size_t i = 0; i < P.size(); ++i) {
        Vec2 a = P[i], b = P[(i + 1) % P.size()];
        for (std::size_t j = 0; j < Q.size(); ++j) {
            if (!(Q[j] == b && Q[(j + 1) % Q.size()] == a)) continue;
            std::vector<Vec2> out;
            for (std::size_t k = 0; k < P.size(); ++k) out.push_back(P[(i + 1 + k) % P.size()]); // b … a
            for (std::size_t k = 2; k < Q.size(); ++k) out.push_back(Q[(j + k) % Q.size()]);     // after a … before b
            return out;
        }
    }
    return {};
}

} // namespace

bool PolygonShape::Decompose(const std::vector<Vec2>& outline, int maxVertices,
                             std::vector<std::vector<Vec2>>& pieces) {
    pieces.clear();
    std::vector<Vec2> p;
    for (Vec2 v : outline)
        if (p.empty() || Vec2::Distance(p.back(), v) > 1e-4f) p.push_back(v);
    while (p.size() > 1 && Vec2::Distance(p.front(), p.back()) <= 1e-4f) p.pop_back();
    if (p.size() < 3 || maxVertices < 3) return false;
    float area = SignedArea(p);
    if (std::fabs(area) < 1e-4f) return false;
    // The convexity test and the ear search both read a positive cross product as an outward
    // corner, so clockwise input is turned round.
    if (area < 0.f) std::reverse(p.begin(), p.end());

    const std::size_t maxV = static_cast<std::size_t>(maxVertices);
    if (IsConvex(p)) {
        if (p.size() <= maxV) {
            pieces.push_back(p);
            return true;
        }
        // Fan from the first corner in slices of maxV corners.
        for (std::size_t s = 1; s + 1 < p.size(); s += maxV - 2) {
            // Neighbouring slices share a corner, so no gap is left. Ten corners with maxV 8 give
            // 0, 1 to 7 and then 0, 7, 8, 9.
            std::vector<Vec2> piece{p[0]};
            for (std::size_t k = s; k < std::min(p.size(), s + maxV - 1); ++k) piece.push_back(p[k]);
            if (piece.size() >= 3) pieces.push_back(std::move(piece));
        }
        return true;
    }
    std::vector<std::vector<Vec2>> tris;
    if (!Triangulate(p, tris) || tris.empty()) return false;
    // Greedy merge of neighbours while the result stays convex and small.
    bool merged = true;
    while (merged) {
        // The scan starts over after each merge, since erasing shifts the indices and the grown
        // piece may now fit others. Each merge removes one piece, so this ends.
        merged = false;
        for (std::size_t i = 0; i < tris.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < tris.size() && !merged; ++j) {
                auto joined = Join(tris[i], tris[j]);
                if (joined.empty() || joined.size() > maxV || !IsConvex(joined)) continue;
                tris[i] = std::move(joined);
                tris.erase(tris.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
    pieces = std::move(tris);
    return true;
}

std::size_t PolygonShape::GetLocalShapes(std::vector<ColliderShape>& out) const {
    // The flag tells a cache never filled from one filled for an empty outline.
    if (!cacheValid_ || cachedPoints_ != points) {
        cachedPoints_ = points;
        cacheValid_ = true;
        if (!Decompose(points, kMaxPieceVertices, cachedPieces_)) {
            cachedPieces_.clear();
            // Both messages share one flag, so whichever comes first silences the other. An empty
            // outline is refused without a message.
            if (!warned_ && !points.empty()) {
                warned_ = true;
                Log::Warning("PolygonShape on '" + entity().name() + "': outline of " + std::to_string(points.size()) +
                             " points is not a usable polygon; it takes no part");
            }
        } else if (points.size() > static_cast<std::size_t>(kMaxPieceVertices) || cachedPieces_.size() > 1) {
            if (!warned_) {
                warned_ = true;
                Log::Debug("PolygonShape on '" + entity().name() + "': split into " +
                           std::to_string(cachedPieces_.size()) + " convex pieces");
            }
        }
    }
    for (std::size_t i = 0; i < cachedPieces_.size(); ++i) {
        // Entries of out are reused and may outnumber the pieces; only the returned count is
        // valid.
        ColliderShape& s = PieceAt(out, i);
        s.kind = ColliderShape::Kind::Polygon;
        s.points.clear();
        // The offset is added after the cache, so changing it needs no new split.
        for (Vec2 v : cachedPieces_[i]) s.points.push_back(v + offset);
    }
    return cachedPieces_.size();
}

} // namespace engine
