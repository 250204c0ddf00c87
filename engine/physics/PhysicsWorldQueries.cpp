/*
 * Answers ray, point and circle questions against the Box2D world, in canvas units. A question
 * first lets SyncForQuery bring Box2D up to date, then gathers collider records through the
 * pointer kept in each fixture's user data. Box2D reports fixtures, and one collider may own
 * several, so results are reduced to one entry per serial, leaving out colliders that do not
 * participate and, unless asked for, triggers. QueryBatch shares a counter and a flag with
 * SyncForQuery.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorldImpl.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

using namespace physics_internal;

namespace {

// The longest ray we hand Box2D; an unbounded ray is cut to the extent of the world first.
constexpr float kMaxRayUnits = 1e7f;

} // namespace

// The tiny box only picks candidates; TestPoint then decides on the real outline. A collider with
// two pieces under the point is listed twice, so callers must remove repeats.
std::vector<PhysicsColliderRecord*> PhysicsWorld::Impl::CollidersAt(Vec2 point) const {
    struct Query : b2QueryCallback {
        b2Vec2 p;
        std::vector<PhysicsColliderRecord*> recs;
        bool ReportFixture(b2Fixture* f) override {
            if (f->TestPoint(p)) recs.push_back(reinterpret_cast<PhysicsColliderRecord*>(f->GetUserData().pointer));
            return true;
        }
    } q;
    q.p = ToB2(point);
    b2AABB box;
    box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
    world->QueryAABB(&q, box);
    return q.recs;
}

void PhysicsWorld::Impl::SyncForQuery() {
    // Outside a batch every query syncs. Inside one, the flag set below skips all but the first,
    // so a transform moved midway is not picked up by the later queries themselves.
    if (!Physics::autoSyncTransforms || (queryBatches > 0 && batchSynced)) return;
    Sync();
    if (queryBatches > 0) batchSynced = true;
}

PhysicsWorld::QueryBatch::QueryBatch() {
    Impl& m = *Get().impl_;
    // Batches nest: only the outermost clears the flag, so an inner one reuses a sync already
    // done.
    if (m.queryBatches++ == 0) m.batchSynced = false;
}

PhysicsWorld::QueryBatch::~QueryBatch() {
    // A batch may outlive the world at exit; there is no counter left to lower then.
    if (!Alive()) return;
    Impl& m = *Get().impl_;
    if (--m.queryBatches == 0) m.batchSynced = false;
}

// False, with out untouched, when there is no fixture at all.
bool PhysicsWorld::Impl::WorldExtent(b2AABB& out) const {
    bool any = false;
    for (auto& cr : colliders)
        for (b2Fixture* f : cr->fixtures) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, cr->body->GetTransform(), 0);
            if (!any) out = box;
            else out.Combine(box);
            any = true;
        }
    return any;
}

std::vector<RayHit> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, bool includeTriggers) {
    Impl& m = *impl_;
    m.SyncForQuery();
    std::vector<RayHit> out;
    Vec2 dir = direction.Normalized();
    // The negated test also turns away a NaN distance, which distance < 0 would let through.
    if (dir == Vec2{} || !(distance >= 0.f)) return out;

    float length = distance;
    if (!std::isfinite(length) || length > kMaxRayUnits) {
        b2AABB box;
        if (!m.WorldExtent(box)) return out;
        float far = 0.f;
        Vec2 corners[4] = {FromB2(box.lowerBound), FromB2(box.upperBound), FromB2({box.lowerBound.x, box.upperBound.y}),
                           FromB2({box.upperBound.x, box.lowerBound.y})};
        // The farthest point of a box is one of its corners, so this reach covers every fixture,
        // up to the cap. With that corner 500 units away the ray becomes 501 long.
        for (Vec2 c : corners) far = std::max(far, Vec2::Distance(origin, c));
        length = std::min(far + 1.f, kMaxRayUnits);
    }

    struct Hit {
        PhysicsColliderRecord* rec;
        Vec2 point, normal;
        float dist;
    };
    std::vector<Hit> hits;
    // Box2D reports no hit on a shape the ray starts inside, so those are added here, at distance
    // 0 with the normal facing back along the ray.
    if (Physics::queriesStartInColliders)
        for (PhysicsColliderRecord* rec : m.CollidersAt(origin)) hits.push_back({rec, origin, -dir, 0.f});
    if (length > 1e-3f) {
        struct Cast : b2RayCastCallback {
            std::vector<Hit>* hits;
            float length;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
                hits->push_back({reinterpret_cast<PhysicsColliderRecord*>(f->GetUserData().pointer), FromB2(point),
                                 Vec2{normal.x, normal.y}, fraction * length});
                // 1 keeps the full ray going, so farther fixtures are reported too; returning
                // fraction would clip it at this hit.
                return 1.f;
            }
        } cast;
        cast.hits = &hits;
        cast.length = length;
        m.world->RayCast(&cast, ToB2(origin), ToB2(origin + dir * length));
    }
    // One hit per collider (its nearest piece), nearest first, ties by creation order.
    std::map<std::uint64_t, Hit> best;
    for (auto& h : hits) {
        if (!h.rec || !h.rec->participating || !h.rec->ref) continue;
        if (!includeTriggers && h.rec->raw->isTrigger) continue;
        auto it = best.find(h.rec->serial);
        if (it == best.end() || h.dist < it->second.dist) best[h.rec->serial] = h;
    }
    std::vector<Hit> sorted;
    for (auto& [serial, h] : best) sorted.push_back(h);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Hit& a, const Hit& b) { return a.dist < b.dist; });
    bool bounded = std::isfinite(distance) && distance > 0.f;
    for (auto& h : sorted) {
        RayHit r;
        r.collider = h.rec->raw;
        r.point = h.point;
        r.normal = h.normal;
        r.distance = h.dist;
        // Measured against the distance asked for, not the shortened ray: a hit at 200 of 400
        // gives 0.5. An infinite or zero distance gives 0.
        r.fraction = bounded ? h.dist / distance : 0.f;
        out.push_back(std::move(r));
    }
    return out;
}

namespace {
std::vector<Shape*> SortedColliders(const std::vector<PhysicsColliderRecord*>& recs, bool includeTriggers) {
    std::map<std::uint64_t, Shape*> found;
    for (auto* r : recs)
        if (r && r->participating && r->ref && (includeTriggers || !r->raw->isTrigger)) found[r->serial] = r->raw;
    std::vector<Shape*> out;
    for (auto& [s, c] : found) out.push_back(c);
    return out;
}
} // namespace

std::vector<Shape*> PhysicsWorld::OverlapPointAll(Vec2 point, bool includeTriggers) {
    Impl& m = *impl_;
    m.SyncForQuery();
    return SortedColliders(m.CollidersAt(point), includeTriggers);
}

std::vector<Shape*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, bool includeTriggers) {
    Impl& m = *impl_;
    m.SyncForQuery();
    b2CircleShape circle;
    circle.m_p.SetZero();
    circle.m_radius = std::max(radius, 0.f) * kToMetres;
    b2Transform xf(ToB2(center), b2Rot(0.f));
    struct Query : b2QueryCallback {
        const b2CircleShape* circle;
        b2Transform xf;
        std::vector<PhysicsColliderRecord*> recs;
        bool ReportFixture(b2Fixture* f) override {
            // The box query finds mere neighbours as well, so the real shapes are tested before a
            // collider counts.
            if (b2TestOverlap(circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform()))
                recs.push_back(reinterpret_cast<PhysicsColliderRecord*>(f->GetUserData().pointer));
            return true;
        }
    } q;
    q.circle = &circle;
    q.xf = xf;
    b2AABB box;
    circle.ComputeAABB(&box, xf, 0);
    m.world->QueryAABB(&q, box);
    return SortedColliders(q.recs, includeTriggers);
}

} // namespace engine
