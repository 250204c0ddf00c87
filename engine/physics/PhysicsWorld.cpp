#include "engine/physics/PhysicsWorld.hpp"

#include "engine/Engine.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/physics/Shape.hpp"
#include "engine/physics/SteadyForce.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Body.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace engine {

namespace {

constexpr float kToMetres = 1.f / PhysicsWorld::kUnitsPerMetre;
constexpr float kToUnits = PhysicsWorld::kUnitsPerMetre;
// Shapes are rebuilt only when they move by more than this (metres) relative to their body;
// the transform round trip leaves float noise far below it.
constexpr float kShapeTolerance = 1e-6f;
// The longest ray we hand Box2D; an unbounded ray is cut to the extent of the world first.
constexpr float kMaxRayUnits = 1e7f;

bool g_alive = false;

b2Vec2 ToB2(Vec2 v) { return {v.x * kToMetres, v.y * kToMetres}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x * kToUnits, v.y * kToUnits}; }

b2BodyType ToB2(Body::BodyType t) {
    switch (t) {
    case Body::BodyType::Dynamic: return b2_dynamicBody;
    case Body::BodyType::Kinematic: return b2_kinematicBody;
    case Body::BodyType::Static: break;
    }
    return b2_staticBody;
}

// Triggers are found by our own overlap pass, so Box2D needs no contacts for sensors.
class SensorFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (a->IsSensor() || b->IsSensor()) return false;
        return b2ContactFilter::ShouldCollide(a, b);
    }
};

// Box2D's hull builder asserts on degenerate input; this mirrors its weld and area rules so
// such pieces are skipped before they reach it.
bool UsablePolygon(const std::vector<b2Vec2>& pts) {
    if (pts.size() < 3 || pts.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
    std::vector<b2Vec2> welded;
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (const b2Vec2& p : pts) {
        bool unique = true;
        for (const b2Vec2& q : welded)
            if (b2DistanceSquared(p, q) < weld) unique = false;
        if (unique) welded.push_back(p);
    }
    if (welded.size() < 3) return false;
    float area = 0.f;
    for (std::size_t i = 0; i < welded.size(); ++i) {
        const b2Vec2& a = welded[i];
        const b2Vec2& b = welded[(i + 1) % welded.size()];
        area += b2Cross(a, b);
    }
    return std::fabs(area) * 0.5f > 1e-6f;
}

Affine2 Frame(Vec2 pos, float degrees) { return Affine2::TRS(pos, degrees, {1, 1}); }

float MaxAxisScale(const Affine2& m) {
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    return std::max(sx, sy);
}

} // namespace

/// What the world keeps about one body component.
struct PhysicsBodyRecord {
    Ref<Body> ref;
    Body* raw = nullptr;
    b2Body* body = nullptr;
    Vec2 lastPos{};
    float lastRot = 0.f;
    Vec2 lastVel{};
    float lastAngVel = 0.f;
    Body::BodyType lastType = Body::BodyType::Dynamic;
    bool lastFixedRotation = false;
    bool lastSimulated = true;
    float lastMass = -1.f;
    bool massDirty = true;
    b2Vec2 preStepPos{};
    float preStepAngle = 0.f;
};

/// What the world keeps about one collider component.
struct PhysicsColliderRecord {
    Ref<Shape> ref;
    Shape* raw = nullptr;
    std::uint64_t serial = 0;
    b2Body* ownBody = nullptr;   // the still body of a collider without Body
    b2Body* body = nullptr;      // where the fixtures live
    PhysicsBodyRecord* bodyRec = nullptr;
    std::vector<b2Fixture*> fixtures;
    std::vector<float> shapeKey;
    Vec2 ownPos{};
    float ownRot = 0.f;
    bool sensor = false;
    bool participating = false;
    bool warnedShape = false;
};

struct PhysicsWorld::Impl {
    std::unique_ptr<b2World> world;
    SensorFilter filter;
    std::vector<std::unique_ptr<PhysicsBodyRecord>> bodies;
    std::vector<std::unique_ptr<PhysicsColliderRecord>> colliders;
    std::vector<Ref<SteadyForce>> forces;
    struct Pair {
        Ref<Shape> a, b;
    };
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;
    /// Overlapping pairs sorted by key, so the calls go out in the same order every run.
    struct PairTable {
        std::vector<std::pair<PairKey, Pair>> items;
        auto Find(const PairKey& k) {
            auto it = std::lower_bound(items.begin(), items.end(), k, [](auto& e, const PairKey& key) { return e.first < key; });
            return it != items.end() && it->first == k ? it : items.end();
        }
        bool count(const PairKey& k) { return Find(k) != items.end(); }
        void erase(const PairKey& k) {
            if (auto it = Find(k); it != items.end()) items.erase(it);
        }
        void clear() { items.clear(); }
        std::size_t size() const { return items.size(); }
        auto begin() { return items.begin(); }
        auto end() { return items.end(); }
    };
    PairTable pairs;
    // Scratch kept between steps so a steady step allocates nothing.
    PairTable found;
    std::vector<ColliderShape> shapes;
    std::vector<float> key;
    std::vector<b2Fixture*> hits;
    struct Event {
        int kind; // 0 exit, 1 enter, 2 stay
        Ref<Shape> a, b;
        PairKey key;
    };
    // Taken by a step while it calls out (and given back after), so a nested call gets its own.
    std::vector<Event> events;
    std::vector<Ref<Component>> receivers;

    void NewWorld() {
        world = std::make_unique<b2World>(ToB2(Physics::gravity));
        world->SetContactFilter(&filter);
        world->SetAllowSleeping(false);
    }

    PhysicsBodyRecord* FindBody(const Body* rb) const {
        for (auto& b : bodies)
            if (b->raw == rb) return b.get();
        return nullptr;
    }

    void DropFixtures(PhysicsColliderRecord& cr) {
        if (cr.body)
            for (b2Fixture* f : cr.fixtures) cr.body->DestroyFixture(f);
        if (cr.bodyRec) cr.bodyRec->massDirty = true;
        cr.fixtures.clear();
        cr.shapeKey.clear();
        cr.body = nullptr;
        cr.bodyRec = nullptr;
    }

    void DropOwnBody(PhysicsColliderRecord& cr) {
        if (cr.body == cr.ownBody) DropFixtures(cr);
        if (cr.ownBody) world->DestroyBody(cr.ownBody);
        cr.ownBody = nullptr;
    }

    void DropCollider(PhysicsColliderRecord& cr) {
        DropFixtures(cr);
        DropOwnBody(cr);
        cr.participating = false;
    }

    void DropBody(PhysicsBodyRecord& br) {
        // Fixtures of attached colliders die with the body; forget them first.
        for (auto& c : colliders)
            if (c->bodyRec == &br) DropFixtures(*c);
        if (br.body) world->DestroyBody(br.body);
        br.body = nullptr;
    }

    void PurgeDead() {
        for (auto& c : colliders)
            if (!c->ref) DropCollider(*c);
        colliders.erase(std::remove_if(colliders.begin(), colliders.end(), [](auto& c) { return !c->ref; }), colliders.end());
        for (auto& b : bodies)
            if (!b->ref) DropBody(*b);
        bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](auto& b) { return !b->ref; }), bodies.end());
        forces.erase(std::remove_if(forces.begin(), forces.end(), [](auto& f) { return !f; }), forces.end());
    }

    void SyncBody(PhysicsBodyRecord& br) {
        Body& rb = *br.raw;
        Transform& t = rb.transform();
        Vec2 pos = t.position().xy();
        float rot = t.rotationZ();
        bool fixedRot = (rb.constraints & Body::FreezeRotation) != 0;
        if (!br.body) {
            if (world->GetBodyCount() == 0) NewWorld(); // a fresh world per scene keeps runs repeatable
            b2BodyDef def;
            def.type = ToB2(rb.bodyType);
            def.position = ToB2(pos);
            def.angle = rot * MathUtil::Deg2Rad;
            def.allowSleep = false;
            def.fixedRotation = fixedRot;
            def.gravityScale = rb.gravityScale;
            def.linearDamping = std::max(rb.drag, 0.f);
            def.angularDamping = std::max(rb.angularDrag, 0.f);
            def.linearVelocity = ToB2(rb.velocity);
            def.angularVelocity = rb.angularVelocity * MathUtil::Deg2Rad;
            def.enabled = rb.simulated;
            br.body = world->CreateBody(&def);
            br.lastPos = pos;
            br.lastRot = rot;
            br.lastVel = rb.velocity;
            br.lastAngVel = rb.angularVelocity;
            br.lastType = rb.bodyType;
            br.lastFixedRotation = fixedRot;
            br.lastSimulated = rb.simulated;
            br.massDirty = true;
            return;
        }
        b2Body* b = br.body;
        if (rb.bodyType != br.lastType) {
            b->SetType(ToB2(rb.bodyType));
            br.lastType = rb.bodyType;
            br.massDirty = true;
        }
        if (fixedRot != br.lastFixedRotation) {
            b->SetFixedRotation(fixedRot);
            br.lastFixedRotation = fixedRot;
            br.massDirty = true;
        }
        if (rb.simulated != br.lastSimulated) {
            b->SetEnabled(rb.simulated);
            br.lastSimulated = rb.simulated;
        }
        b->SetGravityScale(rb.gravityScale);
        b->SetLinearDamping(std::max(rb.drag, 0.f));
        b->SetAngularDamping(std::max(rb.angularDrag, 0.f));
        if (pos != br.lastPos || rot != br.lastRot) {
            b->SetTransform(ToB2(pos), rot * MathUtil::Deg2Rad);
            br.lastPos = pos;
            br.lastRot = rot;
        }
        if (rb.velocity != br.lastVel) {
            b->SetLinearVelocity(ToB2(rb.velocity));
            br.lastVel = rb.velocity;
        }
        if (rb.angularVelocity != br.lastAngVel) {
            b->SetAngularVelocity(rb.angularVelocity * MathUtil::Deg2Rad);
            br.lastAngVel = rb.angularVelocity;
        }
    }

    void UpdateMass(PhysicsBodyRecord& br) {
        b2Body* b = br.body;
        float mass = std::max(br.raw->mass, 1e-4f);
        br.massDirty = false;
        br.lastMass = br.raw->mass;
        if (b->GetType() != b2_dynamicBody) return;
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        b2MassData want;
        want.mass = mass;
        want.center = md.center;
        want.I = md.mass > 0.f ? md.I * (mass / md.mass) : mass * 0.01f;
        b->SetMassData(&want);
    }

    void SyncCollider(PhysicsColliderRecord& cr) {
        Shape& c = *cr.raw;
        Body* rb = c.attachedBody();
        PhysicsBodyRecord* br = rb ? FindBody(rb) : nullptr;
        bool part = c.isEnabledInTree() &&
                    (!rb || (br && br->body && rb->isEnabledInTree() && rb->simulated));
        if (!part) {
            DropCollider(cr);
            return;
        }
        b2Body* target = nullptr;
        Affine2 frame;
        Transform& t = c.transform();
        if (br) {
            if (cr.ownBody) DropOwnBody(cr);
            target = br->body;
            Transform& bt = rb->transform();
            frame = Frame(bt.position().xy(), bt.rotationZ());
        } else {
            Vec2 pos = t.position().xy();
            float rot = t.rotationZ();
            if (!cr.ownBody) {
                if (world->GetBodyCount() == 0) NewWorld();
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = ToB2(pos);
                def.angle = rot * MathUtil::Deg2Rad;
                cr.ownBody = world->CreateBody(&def);
                cr.ownPos = pos;
                cr.ownRot = rot;
            } else if (pos != cr.ownPos || rot != cr.ownRot) {
                cr.ownBody->SetTransform(ToB2(pos), rot * MathUtil::Deg2Rad);
                cr.ownPos = pos;
                cr.ownRot = rot;
            }
            target = cr.ownBody;
            frame = Frame(pos, rot);
        }
        Affine2 rel = frame.Inverse() * t.WorldMatrix();

        const std::size_t pieces = c.GetLocalShapes(shapes);
        key.clear();
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            const ColliderShape& s = shapes[piece];
            if (s.kind == ColliderShape::Kind::Circle) {
                Vec2 ctr = rel.Apply(s.center) * kToMetres;
                key.insert(key.end(), {0.f, ctr.x, ctr.y, s.radius * MaxAxisScale(rel) * kToMetres});
            } else {
                key.push_back(static_cast<float>(s.points.size()));
                for (Vec2 p : s.points) {
                    Vec2 q = rel.Apply(p) * kToMetres;
                    key.push_back(q.x);
                    key.push_back(q.y);
                }
            }
        }
        bool same = target == cr.body && key.size() == cr.shapeKey.size() && !cr.fixtures.empty() == !key.empty();
        for (std::size_t i = 0; same && i < key.size(); ++i)
            if (std::fabs(key[i] - cr.shapeKey[i]) > kShapeTolerance) same = false;
        if (!same) {
            DropFixtures(cr);
            cr.body = target;
            cr.bodyRec = br;
            cr.shapeKey = key;
            cr.sensor = c.isTrigger;
            b2FixtureDef fd;
            fd.isSensor = c.isTrigger;
            fd.density = 1.f;
            fd.friction = 0.4f;
            fd.userData.pointer = reinterpret_cast<uintptr_t>(&cr);
            bool skipped = false;
            for (std::size_t i = 0; i < key.size();) {
                if (key[i] == 0.f) {
                    b2CircleShape circle;
                    circle.m_p.Set(key[i + 1], key[i + 2]);
                    circle.m_radius = key[i + 3];
                    fd.shape = &circle;
                    cr.fixtures.push_back(target->CreateFixture(&fd));
                    i += 4;
                } else {
                    int n = static_cast<int>(key[i]);
                    std::vector<b2Vec2> pts;
                    for (int k = 0; k < n; ++k) pts.push_back({key[i + 1 + 2 * k], key[i + 2 + 2 * k]});
                    i += 1 + 2 * static_cast<std::size_t>(n);
                    if (!UsablePolygon(pts)) {
                        skipped = true;
                        continue;
                    }
                    b2PolygonShape poly;
                    poly.Set(pts.data(), n);
                    fd.shape = &poly;
                    cr.fixtures.push_back(target->CreateFixture(&fd));
                }
            }
            // A shape squashed flat by a zero scale is normal (hidden objects); only say so once.
            if (skipped && !cr.warnedShape) {
                cr.warnedShape = true;
                Log::Debug("Collider on '" + c.entity().name() + "' has a piece too thin for physics; skipped");
            }
            if (br) br->massDirty = true;
        } else if (cr.sensor != c.isTrigger) {
            for (b2Fixture* f : cr.fixtures) f->SetSensor(c.isTrigger);
            cr.sensor = c.isTrigger;
        }
        cr.participating = true;
    }

    void Sync() {
        PurgeDead();
        for (auto& b : bodies) SyncBody(*b);
        for (auto& c : colliders) SyncCollider(*c);
        for (auto& b : bodies)
            if (b->body && (b->massDirty || b->raw->mass != b->lastMass)) UpdateMass(*b);
    }

    bool Moves(const PhysicsColliderRecord& cr) const {
        return cr.participating && cr.bodyRec && cr.bodyRec->body && cr.bodyRec->body->GetType() != b2_staticBody;
    }

    // Every overlapping pair with a trigger and a moving side, keyed by serials, into `found`.
    void FindPairs() {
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
                    if (!other || other == &cr || !other->participating || other->body == cr.body) continue;
                    if (!cr.raw->isTrigger && !other->raw->isTrigger) continue;
                    const PairKey serials = std::minmax(cr.serial, other->serial);
                    if (std::any_of(found.begin(), found.end(), [&](auto& e) { return e.first == serials; })) continue;
                    if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, cr.body->GetTransform(), other->body->GetTransform())) continue;
                    bool crFirst = cr.serial < other->serial;
                    found.items.push_back({serials, Pair{crFirst ? cr.ref : other->ref, crFirst ? other->ref : cr.ref}});
                }
            }
        }
        std::sort(found.begin(), found.end(), [](auto& x, auto& y) { return x.first < y.first; });
    }

    PhysicsColliderRecord* RecordOf(const Shape* c) const {
        for (auto& r : colliders)
            if (r->raw == c) return r.get();
        return nullptr;
    }

    // The world-space box around every fixture, for cutting unbounded rays.
    bool WorldExtent(b2AABB& out) const {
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
};

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld w;
    return w;
}

bool PhysicsWorld::Alive() { return g_alive; }

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->NewWorld();
    g_alive = true;
}

PhysicsWorld::~PhysicsWorld() {
    g_alive = false;
    for (auto& c : impl_->colliders)
        if (Shape* col = c->ref.get()) col->record_ = nullptr;
}

void PhysicsWorld::Install() {
    Engine::Get().SetPhysicsHook([](float dt) { PhysicsWorld::Get().Step(dt); });
}

void PhysicsWorld::Reset() {
    for (auto& c : impl_->colliders)
        if (Shape* col = c->ref.get()) col->record_ = nullptr;
    for (auto& b : impl_->bodies)
        if (Body* rb = b->ref.get()) rb->registered_ = false;
    impl_->colliders.clear();
    impl_->bodies.clear();
    impl_->forces.clear();
    impl_->pairs.clear();
    impl_->NewWorld();
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::Step(float dt) {
    if (!Physics::simulationEnabled || dt <= 0.f) return;
    Impl& m = *impl_;
    m.Sync();
    m.world->SetGravity(ToB2(Physics::gravity));

    for (auto& bp : m.bodies) {
        PhysicsBodyRecord& br = *bp;
        Body& rb = *br.raw;
        b2Body* b = br.body;
        if (!b || !rb.simulated) continue;
        if (rb.bodyType != Body::BodyType::Static) {
            if (rb.hasMoveTarget_ || rb.hasRotationTarget_) {
                b2Vec2 p = rb.hasMoveTarget_ ? ToB2(rb.moveTarget_) : b->GetPosition();
                float a = rb.hasRotationTarget_ ? rb.rotationTarget_ * MathUtil::Deg2Rad : b->GetAngle();
                b->SetTransform(p, a);
                // The transform follows at once so a body at rest still shows the move.
                Transform& t = rb.transform();
                Vec2 up = FromB2(p);
                t.SetPosition({up.x, up.y, t.position().z});
                if (rb.hasRotationTarget_) t.SetRotationZ(a * MathUtil::Rad2Deg);
                br.lastPos = t.position().xy();
                br.lastRot = t.rotationZ();
            }
        }
        rb.hasMoveTarget_ = rb.hasRotationTarget_ = false;
        if (b->GetType() == b2_dynamicBody) {
            if (rb.pendingForce_ != Vec2{}) b->ApplyForceToCenter(ToB2(rb.pendingForce_), true);
            if (rb.pendingImpulse_ != Vec2{}) b->ApplyLinearImpulseToCenter(ToB2(rb.pendingImpulse_), true);
            if (rb.pendingTorque_ != 0.f) b->ApplyTorque(rb.pendingTorque_ * kToMetres * kToMetres, true);
            if (rb.pendingAngularImpulse_ != 0.f) b->ApplyAngularImpulse(rb.pendingAngularImpulse_ * kToMetres * kToMetres, true);
        }
        rb.pendingForce_ = rb.pendingImpulse_ = Vec2{};
        rb.pendingTorque_ = rb.pendingAngularImpulse_ = 0.f;
        br.preStepPos = b->GetPosition();
        br.preStepAngle = b->GetAngle();
        // A frozen axis keeps no speed, so forces cannot build up behind the lock.
        b2Vec2 v = b->GetLinearVelocity();
        if (rb.constraints & Body::FreezePositionX) v.x = 0.f;
        if (rb.constraints & Body::FreezePositionY) v.y = 0.f;
        b->SetLinearVelocity(v);
    }
    for (auto& fr : m.forces) {
        SteadyForce* f = fr.get();
        if (!f || !f->isEnabledInTree()) continue;
        PhysicsBodyRecord* br = m.FindBody(f->entity().GetComponent<Body>());
        if (!br || !br->body || br->body->GetType() != b2_dynamicBody || !br->raw->simulated) continue;
        b2Body* b = br->body;
        b2Vec2 world = ToB2(f->force) + b->GetWorldVector(ToB2(f->relativeForce));
        b->ApplyForceToCenter(world, true);
        if (f->torque != 0.f) b->ApplyTorque(f->torque * kToMetres * kToMetres, true);
    }

    m.world->Step(dt, 8, 3);

    for (auto& bp : m.bodies) {
        PhysicsBodyRecord& br = *bp;
        Body& rb = *br.raw;
        b2Body* b = br.body;
        if (!b || !rb.simulated || b->GetType() == b2_staticBody) continue;
        b2Vec2 p = b->GetPosition();
        b2Vec2 v = b->GetLinearVelocity();
        bool fix = false;
        if (rb.constraints & Body::FreezePositionX) { p.x = br.preStepPos.x; v.x = 0.f; fix = true; }
        if (rb.constraints & Body::FreezePositionY) { p.y = br.preStepPos.y; v.y = 0.f; fix = true; }
        if (fix) {
            b->SetTransform(p, b->GetAngle());
            b->SetLinearVelocity(v);
        }
        Transform& t = rb.transform();
        if (p != br.preStepPos || b->GetAngle() != br.preStepAngle) {
            Vec2 up = FromB2(p);
            t.SetPosition({up.x, up.y, t.position().z});
            if (b->GetAngle() != br.preStepAngle) t.SetRotationZ(b->GetAngle() * MathUtil::Rad2Deg);
            br.lastPos = t.position().xy();
            br.lastRot = t.rotationZ();
        }
        rb.velocity = FromB2(v);
        rb.angularVelocity = b->GetAngularVelocity() * MathUtil::Rad2Deg;
        br.lastVel = rb.velocity;
        br.lastAngVel = rb.angularVelocity;
    }

    // Trigger pass, then the calls. Game code may change the world from here on; the records
    // are not walked while it runs.
    m.FindPairs();
    std::vector<Impl::Event> events;
    events.swap(m.events);
    events.clear();
    for (auto& [key, pr] : m.pairs)
        if (!m.found.count(key)) events.push_back({0, pr.a, pr.b, key});
    for (auto& [key, pr] : m.found) events.push_back({m.pairs.count(key) ? 2 : 1, pr.a, pr.b, key});
    std::swap(m.pairs, m.found);

    std::vector<Ref<Component>> receivers;
    receivers.swap(m.receivers);
    auto deliver = [&receivers](int kind, Shape& self, Shape& other) {
        receivers.clear();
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
    events.clear();
    receivers.clear();
    m.events.swap(events);
    m.receivers.swap(receivers);
}

std::vector<RayHit> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, bool includeTriggers) {
    Impl& m = *impl_;
    if (Physics::autoSyncTransforms) m.Sync();
    std::vector<RayHit> out;
    Vec2 dir = direction.Normalized();
    if (dir == Vec2{} || !(distance >= 0.f)) return out;

    float length = distance;
    if (!std::isfinite(length) || length > kMaxRayUnits) {
        b2AABB box;
        if (!m.WorldExtent(box)) return out;
        float far = 0.f;
        Vec2 corners[4] = {FromB2(box.lowerBound), FromB2(box.upperBound),
                           FromB2({box.lowerBound.x, box.upperBound.y}), FromB2({box.upperBound.x, box.lowerBound.y})};
        for (Vec2 c : corners) far = std::max(far, Vec2::Distance(origin, c));
        length = std::min(far + 1.f, kMaxRayUnits);
    }

    struct Hit {
        PhysicsColliderRecord* rec;
        Vec2 point, normal;
        float dist;
    };
    std::vector<Hit> hits;
    if (Physics::queriesStartInColliders) {
        struct Query : b2QueryCallback {
            b2Vec2 p;
            std::vector<b2Fixture*> inside;
            bool ReportFixture(b2Fixture* f) override {
                if (f->TestPoint(p)) inside.push_back(f);
                return true;
            }
        } q;
        q.p = ToB2(origin);
        b2AABB box;
        box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
        box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
        m.world->QueryAABB(&q, box);
        for (b2Fixture* f : q.inside)
            hits.push_back({reinterpret_cast<PhysicsColliderRecord*>(f->GetUserData().pointer), origin, -dir, 0.f});
    }
    if (length > 1e-3f) {
        struct Cast : b2RayCastCallback {
            std::vector<Hit>* hits;
            float length;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
                hits->push_back({reinterpret_cast<PhysicsColliderRecord*>(f->GetUserData().pointer), FromB2(point),
                                 Vec2{normal.x, normal.y}, fraction * length});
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
    if (Physics::autoSyncTransforms) m.Sync();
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
    m.world->QueryAABB(&q, box);
    return SortedColliders(q.recs, includeTriggers);
}

std::vector<Shape*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, bool includeTriggers) {
    Impl& m = *impl_;
    if (Physics::autoSyncTransforms) m.Sync();
    b2CircleShape circle;
    circle.m_p.SetZero();
    circle.m_radius = std::max(radius, 0.f) * kToMetres;
    b2Transform xf(ToB2(center), b2Rot(0.f));
    struct Query : b2QueryCallback {
        const b2CircleShape* circle;
        b2Transform xf;
        std::vector<PhysicsColliderRecord*> recs;
        bool ReportFixture(b2Fixture* f) override {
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

bool PhysicsWorld::IsParticipating(const Shape& c) const { return c.record_ && c.record_->participating; }

int PhysicsWorld::bodyCount() const { return impl_->world->GetBodyCount(); }

int PhysicsWorld::fixtureCount() const {
    int n = 0;
    for (auto& c : impl_->colliders) n += static_cast<int>(c->fixtures.size());
    return n;
}

int PhysicsWorld::triggerPairCount() const { return static_cast<int>(impl_->pairs.size()); }

void PhysicsWorld::Add(Shape& c) {
    Install();
    if (c.record_) return;
    auto rec = std::make_unique<PhysicsColliderRecord>();
    rec->ref = &c;
    rec->raw = &c;
    rec->serial = c.serial();
    c.record_ = rec.get();
    impl_->colliders.push_back(std::move(rec));
}

void PhysicsWorld::Remove(Shape& c) {
    auto& list = impl_->colliders;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r->raw == &c; });
    c.record_ = nullptr;
    if (it == list.end()) return;
    impl_->DropCollider(**it);
    list.erase(it);
}

void PhysicsWorld::Add(Body& rb) {
    Install();
    if (rb.registered_) return;
    auto rec = std::make_unique<PhysicsBodyRecord>();
    rec->ref = &rb;
    rec->raw = &rb;
    rb.registered_ = true;
    impl_->bodies.push_back(std::move(rec));
}

void PhysicsWorld::Remove(Body& rb) {
    auto& list = impl_->bodies;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r->raw == &rb; });
    rb.registered_ = false;
    if (it == list.end()) return;
    impl_->DropBody(**it);
    list.erase(it);
}

void PhysicsWorld::Add(SteadyForce& f) {
    Install();
    for (auto& r : impl_->forces)
        if (r.get() == &f) return;
    impl_->forces.emplace_back(&f);
}

void PhysicsWorld::Remove(SteadyForce& f) {
    auto& list = impl_->forces;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return !r || r.get() == &f; }), list.end());
}

bool PhysicsWorld::GetBodyPose(const Body& rb, Vec2& pos, float& degrees) const {
    PhysicsBodyRecord* br = impl_->FindBody(&rb);
    if (!br || !br->body) return false;
    // Game code moved the transform since the last sync: that is where the body goes next.
    const Transform& t = rb.transform();
    Vec2 tp = t.position().xy();
    float tr = t.rotationZ();
    if (tp != br->lastPos || tr != br->lastRot) {
        pos = tp;
        degrees = tr;
        return true;
    }
    pos = FromB2(br->body->GetPosition());
    degrees = br->body->GetAngle() * MathUtil::Rad2Deg;
    return true;
}

void PhysicsWorld::TeleportBody(Body& rb, Vec2 pos, float degrees) {
    PhysicsBodyRecord* br = impl_->FindBody(&rb);
    if (!br || !br->body) return;
    br->body->SetTransform(ToB2(pos), degrees * MathUtil::Deg2Rad);
    br->lastPos = rb.transform().position().xy();
    br->lastRot = rb.transform().rotationZ();
}

bool PhysicsWorld::ApplyImpulseNow(Body& rb, Vec2 impulse, float angularImpulse) {
    PhysicsBodyRecord* br = impl_->FindBody(&rb);
    if (!br || !br->body || br->body->GetType() != b2_dynamicBody) return false;
    br->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    br->body->ApplyAngularImpulse(angularImpulse * kToMetres * kToMetres, true);
    rb.velocity = FromB2(br->body->GetLinearVelocity());
    rb.angularVelocity = br->body->GetAngularVelocity() * MathUtil::Rad2Deg;
    br->lastVel = rb.velocity;
    br->lastAngVel = rb.angularVelocity;
    return true;
}

} // namespace engine
