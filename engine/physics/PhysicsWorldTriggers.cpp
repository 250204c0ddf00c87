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

std::map<std::pair<std::uint64_t, std::uint64_t>, PhysicsWorld::Impl::Pair> PhysicsWorld::Impl::FindPairs() {
    std::map<std::pair<std::uint64_t, std::uint64_t>, Pair> found;
    struct Query : b2QueryCallback {
        std::vector<b2Fixture*> hits;
        bool ReportFixture(b2Fixture* f) override {
            hits.push_back(f);
            return true;
        }
    } q;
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
                if (!other || other == &cr || !other->participating || other->body == cr.body) continue;
                if (!cr.raw->isTrigger && !other->raw->isTrigger) continue;
                auto key = std::minmax(cr.serial, other->serial);
                if (found.count(key)) continue;
                if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, cr.body->GetTransform(), other->body->GetTransform())) continue;
                bool crFirst = cr.serial < other->serial;
                found[key] = Pair{crFirst ? cr.ref : other->ref, crFirst ? other->ref : cr.ref};
            }
        }
    }
    return found;
}

void PhysicsWorld::Impl::DeliverOverlaps() {
    Impl& m = *this;
    // Trigger pass, then the calls. Game code may change the world from here on; the records
    // are not walked while it runs.
    auto now = m.FindPairs();
    struct Event {
        int kind; // 0 exit, 1 enter, 2 stay
        Ref<Shape> a, b;
        std::pair<std::uint64_t, std::uint64_t> key;
    };
    std::vector<Event> events;
    for (auto& [key, pr] : m.pairs)
        if (!now.count(key)) events.push_back({0, pr.a, pr.b, key});
    for (auto& [key, pr] : now) events.push_back({m.pairs.count(key) ? 2 : 1, pr.a, pr.b, key});
    m.pairs = std::move(now);

    auto deliver = [](int kind, Shape& self, Shape& other) {
        std::vector<Ref<Component>> receivers;
        for (auto& c : self.entity().components()) receivers.emplace_back(c.get());
        if (Body* rb = self.attachedBody(); rb && &rb->entity() != &self.entity())
            for (auto& c : rb->entity().components()) receivers.emplace_back(c.get());
        Ref<Shape> otherRef(other);
        for (auto& r : receivers) {
            Component* c = r.get();
            if (!c || !c->isEnabledInTree() || !c->state().awoken || !otherRef) continue;
            if (kind == 0) c->OnOverlapEnd(other);
            else if (kind == 1) c->OnOverlapBegin(other);
            else c->OnOverlapStay(other);
        }
    };
    for (auto& e : events) {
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
                if (e.kind == 1) m.pairs.erase(e.key);
                continue;
            }
        }
        deliver(e.kind, *a, *b);
        if ((a = e.a.get()) && (b = e.b.get()) && (e.kind == 0 || b->isEnabledInTree()))
            deliver(e.kind, *b, *a);
    }
}

} // namespace engine
