/*
 * Finds which colliders overlap as triggers after a step and tells their components. FindPairs
 * fills `found` from Box2D's current poses; DeliverOverlaps compares it with `pairs`, the table of
 * the step before, to tell ends, begins and stays apart. The tables are swapped before the first
 * call goes out, and the calls work from a separate event list, because a component's hook may
 * change the world.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include "engine/Entity.hpp"
#include "engine/physics/PhysicsWorldImpl.hpp"

#include <algorithm>
#include <map>
#include <vector>

namespace engine {

using namespace physics_internal;

bool PhysicsWorld::Impl::Moves(const PhysicsColliderRecord& cr) const {
    return cr.participating && cr.bodyRec && cr.bodyRec->body && cr.bodyRec->body->GetType() != b2_staticBody;
}

void PhysicsWorld::Impl::FindPairs() {
    found.clear();
    struct Query : b2QueryCallback {
        explicit Query(std::vector<b2Fixture*>& h) : hits(h) {}
        std::vector<b2Fixture*>& hits;
        bool ReportFixture(b2Fixture* f) override {
            hits.push_back(f);
            return true;
        }
    } q(hits);
    for (auto& cp : colliders) {
        PhysicsColliderRecord& cr = *cp;
        if (!Moves(cr)) continue;
        for (b2Fixture* f : cr.fixtures) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, cr.body->GetTransform(), 0);
            q.hits.clear();
            world->QueryAABB(&q, box);
            for (b2Fixture* g : q.hits) {
                auto* other = reinterpret_cast<PhysicsColliderRecord*>(g->GetUserData().pointer);
                // Fixtures on the same Box2D body are parts of one object and never pair with each
                // other.
                if (!other || other == &cr || !other->participating || other->body == cr.body) continue;
                if (!cr.raw->isTrigger && !other->raw->isTrigger) continue;
                // Ordering the serials gives a pair one key whichever side finds it: 7 meeting 3
                // and 3 meeting 7 both give {3, 7}.
                const PairKey serials = std::minmax(cr.serial, other->serial);
                // Two moving sides, or several pieces, meet the same pair repeatedly. The scan is
                // linear because `found` is unsorted until the end, and the binary search in Find
                // relies on that final sort.
                if (std::any_of(found.begin(), found.end(), [&](auto& e) { return e.first == serials; })) continue;
                if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, cr.body->GetTransform(),
                                   other->body->GetTransform()))
                    continue;
                bool crFirst = cr.serial < other->serial;
                found.items.push_back({serials, Pair{crFirst ? cr.ref : other->ref, crFirst ? other->ref : cr.ref}});
            }
        }
    }
    std::sort(found.begin(), found.end(), [](auto& x, auto& y) { return x.first < y.first; });
}

void PhysicsWorld::Impl::DeliverOverlaps() {
    Impl& m = *this;
    // Trigger pass, then the calls. Game code may change the world from here on; the records
    // are not walked while it runs.
    m.FindPairs();
    std::vector<Event> due;
    due.swap(m.events);
    due.clear();
    for (auto& [serials, pr] : m.pairs)
        if (!m.found.count(serials)) due.push_back({0, pr.a, pr.b, serials});
    // With old pairs A, B and new pairs B, C, the list holds exit A, then stay B and enter C in
    // key order.
    for (auto& [serials, pr] : m.found) due.push_back({m.pairs.count(serials) ? 2 : 1, pr.a, pr.b, serials});
    std::swap(m.pairs, m.found);

    std::vector<Ref<Component>> calls;
    calls.swap(m.receivers);
    auto deliver = [&calls](int kind, Shape& self, Shape& other) {
        calls.clear();
        // Refs are copied first, since a hook may add or destroy components while the list is
        // walked.
        for (auto& c : self.entity().components()) calls.emplace_back(c.get());
        if (Body* rb = self.attachedBody(); rb && &rb->entity() != &self.entity())
            for (auto& c : rb->entity().components()) calls.emplace_back(c.get());
        Ref<Shape> otherRef(other);
        for (auto& r : calls) {
            Component* c = r.get();
            // Checked again before each call, because an earlier receiver may have disabled this
            // one or destroyed the other collider.
            if (!c || !c->isEnabledInTree() || !c->state().awoken || !otherRef) continue;
            if (kind == 0) c->OnOverlapEnd(other);
            else if (kind == 1) c->OnOverlapBegin(other);
            else c->OnOverlapStay(other);
        }
    };
    for (auto& e : due) {
        Shape* a = e.a.get();
        Shape* b = e.b.get();
        if (!a || !b) {
            m.pairs.erase(e.key);
            continue;
        }
        if (e.kind != 0) {
            // A callback earlier in this pass may have switched one of them off.
            bool live = a->isEnabledInTree() && b->isEnabledInTree();
            if (!live) {
                // An undelivered enter is forgotten, so no exit follows it and a later overlap
                // begins afresh. A skipped stay keeps its pair, so its exit can still come.
                if (e.kind == 1) m.pairs.erase(e.key);
                continue;
            }
        }
        deliver(e.kind, *a, *b);
        // The first call may have destroyed either side, so both are looked up again before the
        // other direction is told.
        if ((a = e.a.get()) && (b = e.b.get()) && (e.kind == 0 || b->isEnabledInTree())) deliver(e.kind, *b, *a);
    }
    due.clear();
    calls.clear();
    m.events.swap(due);
    m.receivers.swap(calls);
}

} // namespace engine
