/*
 * Keeps a Box2D world in step with the engine's bodies, shapes and steady forces. Add and Remove
 * maintain the list of registered components; Sync turns their records into Box2D bodies and
 * fixtures, bodies first because shapes attach to them, masses last because they depend on the
 * fixtures. Step syncs, applies queued moves and forces, advances Box2D and writes poses and
 * velocities back. Records keep the last values exchanged, so a difference at the next sync means
 * game code changed something.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include "engine/Engine.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/physics/Shape.hpp"
#include "engine/physics/SteadyForce.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/PhysicsWorldImpl.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace engine {

using namespace physics_internal;

namespace {

// Shapes are rebuilt only when they move by more than this (metres) relative to their body;
// the transform round trip leaves float noise far below it.
constexpr float kShapeTolerance = 1e-6f;

// True while the singleton exists, so components destroyed after it can find out without calling
// Get().
bool g_alive = false;

b2BodyType ToB2(Body::BodyType t) {
    switch (t) {
        case Body::BodyType::Dynamic: return b2_dynamicBody;
        case Body::BodyType::Kinematic: return b2_kinematicBody;
        case Body::BodyType::Static: break;
    }
    return b2_staticBody;
}

// Box2D's hull builder asserts on degenerate input; this mirrors its weld and area rules so
// such pieces are skipped before they reach it.
bool UsablePolygon(const b2Vec2* pts, std::size_t count) {
    if (count < 3 || count > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
    b2Vec2 welded[b2_maxPolygonVertices];
    std::size_t kept = 0;
    // Half the slop, squared to match b2DistanceSquared, which saves a square root per pair.
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (std::size_t i = 0; i < count; ++i) {
        const b2Vec2& p = pts[i];
        bool unique = true;
        for (std::size_t k = 0; k < kept; ++k)
            if (b2DistanceSquared(p, welded[k]) < weld) unique = false;
        if (unique) welded[kept++] = p;
    }
    // Corners that nearly coincide count once, so a four-point box with two merged pairs ends here
    // with 2.
    if (kept < 3) return false;
    float area = 0.f;
    for (std::size_t i = 0; i < kept; ++i) {
        const b2Vec2& a = welded[i];
        // The modulo joins the last corner back to the first and closes the outline.
        const b2Vec2& b = welded[(i + 1) % kept];
        area += b2Cross(a, b);
    }
    // Half the summed cross products is the signed area; fabs accepts either winding. A 2 m by 1 m
    // rectangle sums to 4 or -4 and gives 2.
    return std::fabs(area) * 0.5f > 1e-6f;
}

// Scale is fixed at 1 because Box2D bodies have none; an object's scale ends up in its fixture
// coordinates instead.
Affine2 Frame(Vec2 pos, float degrees) { return Affine2::TRS(pos, degrees, {1, 1}); }

// Each axis scale is the length of its matrix pair, so mirroring does not matter. A scale of 2 by
// 3 gives 3.
float MaxAxisScale(const Affine2& m) {
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    return std::max(sx, sy);
}

} // namespace

// Replacing the world destroys the old one with its bodies and fixtures, so no record may still
// point into it. Callers make sure of that by calling only when the body count is 0 or the records
// have been cleared.
void PhysicsWorld::Impl::NewWorld() {
    world = std::make_unique<b2World>(ToB2(Physics::gravity));
    // A new b2World starts with Box2D's default filter, so this has to be set again each time.
    world->SetContactFilter(&filter);
    world->SetAllowSleeping(false);
}

PhysicsBodyRecord* PhysicsWorld::Impl::FindBody(const Body* rb) const { return rb ? rb->record_ : nullptr; }

// Needs cr.body to be alive still. Clearing the key and the body pointer makes the next
// SyncCollider build the fixtures anew.
void PhysicsWorld::Impl::DropFixtures(PhysicsColliderRecord& cr) {
    if (cr.body)
        for (b2Fixture* f : cr.fixtures) cr.body->DestroyFixture(f);
    // The body's inertia was derived from these fixtures, so it has to be worked out again.
    if (cr.bodyRec) cr.bodyRec->massDirty = true;
    cr.fixtures.clear();
    cr.shapeKey.clear();
    cr.body = nullptr;
    cr.bodyRec = nullptr;
}

void PhysicsWorld::Impl::DropOwnBody(PhysicsColliderRecord& cr) {
    // Destroying the body also frees its fixtures, so they are dropped first to keep cr.fixtures
    // from dangling.
    if (cr.body == cr.ownBody) DropFixtures(cr);
    if (cr.ownBody) world->DestroyBody(cr.ownBody);
    cr.ownBody = nullptr;
}

void PhysicsWorld::Impl::DropCollider(PhysicsColliderRecord& cr) {
    DropFixtures(cr);
    DropOwnBody(cr);
    cr.participating = false;
}

void PhysicsWorld::Impl::DropBody(PhysicsBodyRecord& br) {
    // Fixtures of attached colliders die with the body; forget them first.
    for (auto& c : colliders)
        if (c->bodyRec == &br) DropFixtures(*c);
    if (br.body) world->DestroyBody(br.body);
    br.body = nullptr;
}

// Runs before anything in Sync dereferences raw, which is unusable once ref tests false. The drop
// functions touch only the record and Box2D, so they still work for a component that is gone.
void PhysicsWorld::Impl::PurgeDead() {
    for (auto& c : colliders)
        if (!c->ref) DropCollider(*c);
    colliders.erase(std::remove_if(colliders.begin(), colliders.end(), [](auto& c) { return !c->ref; }),
                    colliders.end());
    for (auto& b : bodies)
        if (!b->ref) DropBody(*b);
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](auto& b) { return !b->ref; }), bodies.end());
    forces.erase(std::remove_if(forces.begin(), forces.end(), [](auto& f) { return !f; }), forces.end());
}

// Creates the Box2D body on the first sync and afterwards pushes changed settings into it. Only a
// pose or velocity that differs from the last exchanged value is written, so the simulation's own
// motion is not overwritten.
void PhysicsWorld::Impl::SyncBody(PhysicsBodyRecord& br) {
    Body& rb = *br.raw;
    Transform& t = rb.transform();
    Vec2 pos = t.WorldMatrix().Apply({0, 0}); // the position without its depth
    float rot = t.rotationZ();
    bool fixedRot = (rb.constraints & Body::FreezeRotation) != 0;
    if (!br.body) {
        if (world->GetBodyCount() == 0) NewWorld(); // a fresh world per scene keeps runs repeatable
        b2BodyDef def;
        def.type = ToB2(rb.bodyType);
        def.position = ToB2(pos);
        // Box2D works in radians: 90 degrees becomes about 1.5708.
        def.angle = rot * MathUtil::kDeg2Rad;
        def.allowSleep = false;
        def.fixedRotation = fixedRot;
        def.gravityScale = rb.gravityScale;
        // Box2D expects damping of zero or more, so negative fields are clamped.
        def.linearDamping = std::max(rb.drag, 0.f);
        def.angularDamping = std::max(rb.angularDrag, 0.f);
        def.linearVelocity = ToB2(rb.velocity);
        def.angularVelocity = rb.angularVelocity * MathUtil::kDeg2Rad;
        def.enabled = rb.simulated;
        br.body = world->CreateBody(&def);
        br.lastPos = pos;
        br.lastRot = rot;
        br.lastVel = rb.velocity;
        br.lastAngVel = rb.angularVelocity;
        br.lastType = rb.bodyType;
        br.lastFixedRotation = fixedRot;
        br.lastSimulated = rb.simulated;
        // The body has no fixtures yet; its mass is settled at the end of Sync, after the shapes
        // are attached.
        br.massDirty = true;
        return;
    }
    b2Body* b = br.body;
    if (rb.bodyType != br.lastType) {
        b->SetType(ToB2(rb.bodyType));
        br.lastType = rb.bodyType;
        // SetType and SetFixedRotation both make Box2D recompute mass from the fixtures, which
        // discards the mass set by UpdateMass.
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
    // The comparison is exact and uses the transform's own earlier reading, not Box2D's pose, so
    // rounding in the unit conversion is not taken for a teleport.
    if (pos != br.lastPos || rot != br.lastRot) {
        b->SetTransform(ToB2(pos), rot * MathUtil::kDeg2Rad);
        br.lastPos = pos;
        br.lastRot = rot;
    }
    if (rb.velocity != br.lastVel) {
        b->SetLinearVelocity(ToB2(rb.velocity));
        br.lastVel = rb.velocity;
    }
    if (rb.angularVelocity != br.lastAngVel) {
        b->SetAngularVelocity(rb.angularVelocity * MathUtil::kDeg2Rad);
        br.lastAngVel = rb.angularVelocity;
    }
}

// Gives the body the mass from its field while the fixtures decide the centre and how the mass is
// spread.
void PhysicsWorld::Impl::UpdateMass(PhysicsBodyRecord& br) {
    b2Body* b = br.body;
    float mass = std::max(br.raw->mass, 1e-4f);
    br.massDirty = false;
    // The unclamped field is stored because Sync compares against it. With a mass of 0, storing
    // 0.0001 would force an update on every sync.
    br.lastMass = br.raw->mass;
    // Mass matters only for dynamic bodies; a later switch to Dynamic sets massDirty again in
    // SyncBody.
    if (b->GetType() != b2_dynamicBody) return;
    // Brings back the values derived from the fixtures, so the scaling below does not build on an
    // earlier override.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    b2MassData want;
    want.mass = mass;
    want.center = md.center;
    // Inertia grows in proportion to mass: fixtures giving mass 2 and inertia 0.5, with a wanted
    // mass of 6, lead to 1.5. When the fixtures give no mass, a small share of the wanted mass
    // stands in.
    want.I = md.mass > 0.f ? md.I * (mass / md.mass) : mass * 0.01f;
    b->SetMassData(&want);
}

// Attaches the shape to its Body's Box2D body, or to a static body of its own when it has none,
// and rebuilds the fixtures only if their geometry or target changed.
void PhysicsWorld::Impl::SyncCollider(PhysicsColliderRecord& cr) {
    Shape& c = *cr.raw;
    Body* rb = c.attachedBody();
    PhysicsBodyRecord* br = rb ? FindBody(rb) : nullptr;
    // A shape that belongs to a Body follows that body's state; it does not turn into a static
    // obstacle while the body is disabled, unsimulated or not yet created.
    bool part = c.isEnabledInTree() && (!rb || (br && br->body && rb->isEnabledInTree() && rb->simulated));
    if (!part) {
        DropCollider(cr);
        return;
    }
    b2Body* target = nullptr;
    Affine2 frame;
    Transform& t = c.transform();
    // One walk up the parents per object: the position is the world matrix's origin, taken
    // from the same matrix the shapes use, so the figures are those of separate walks.
    const Affine2 objectWorld = t.WorldMatrix();
    if (br) {
        // The shape stood alone before and has since gained a Body, so its private static body is
        // no longer needed.
        if (cr.ownBody) DropOwnBody(cr);
        target = br->body;
        Transform& bt = rb->transform();
        const Affine2 bodyWorld = &bt == &t ? objectWorld : bt.WorldMatrix();
        frame = Frame(bodyWorld.Apply({0, 0}), bt.rotationZ());
    } else {
        Vec2 pos = objectWorld.Apply({0, 0});
        float rot = t.rotationZ();
        if (!cr.ownBody) {
            if (world->GetBodyCount() == 0) NewWorld();
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = ToB2(pos);
            def.angle = rot * MathUtil::kDeg2Rad;
            cr.ownBody = world->CreateBody(&def);
            cr.ownPos = pos;
            cr.ownRot = rot;
        } else if (pos != cr.ownPos || rot != cr.ownRot) {
            // Moving the static body keeps its fixtures, since the shape's coordinates relative to
            // it stay the same.
            cr.ownBody->SetTransform(ToB2(pos), rot * MathUtil::kDeg2Rad);
            cr.ownPos = pos;
            cr.ownRot = rot;
        }
        target = cr.ownBody;
        frame = Frame(pos, rot);
    }
    // Maps the shape's local points into the body's unscaled frame. With the body at (100, 0), the
    // shape's object at (130, 0) and scale 2, and no rotation, local (10, 0) lands at world (150,
    // 0) and so at (50, 0) here.
    Affine2 rel = frame.Inverse() * objectWorld;

    // The buffer is shared between shapes and may be longer than needed; only the first `pieces`
    // entries belong to this one.
    const std::size_t pieces = c.GetLocalShapes(shapes);
    // The key is a flat list in metres that serves both for comparison and for building. A circle
    // is 0, x, y, radius; a polygon is its corner count followed by its x, y pairs, so a triangle
    // takes 7 floats.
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
    // A shape whose pieces were all skipped has a key but no fixtures, so it counts as changed and
    // is tried again at each sync.
    bool same = target == cr.body && key.size() == cr.shapeKey.size() && !cr.fixtures.empty() == !key.empty();
    for (std::size_t i = 0; same && i < key.size(); ++i)
        if (std::fabs(key[i] - cr.shapeKey[i]) > kShapeTolerance) same = false;
    if (!same) {
        // This clears the body, record and key fields, so the new values have to be assigned after
        // it.
        DropFixtures(cr);
        cr.body = target;
        cr.bodyRec = br;
        cr.shapeKey = key;
        cr.sensor = c.isTrigger;
        b2FixtureDef fd;
        fd.isSensor = c.isTrigger;
        // An equal density only fixes how mass is distributed; UpdateMass scales the total to the
        // Body's mass.
        fd.density = 1.f;
        fd.friction = 0.4f;
        // Leads from a Box2D fixture back to its record. Each record is its own heap allocation,
        // so the address holds when the list grows or shifts.
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&cr);
        bool skipped = false;
        for (std::size_t i = 0; i < key.size();) {
            if (key[i] == 0.f) {
                b2CircleShape circle;
                circle.m_p.Set(key[i + 1], key[i + 2]);
                circle.m_radius = key[i + 3];
                fd.shape = &circle;
                // Box2D clones the shape, so the local one may go out of scope.
                cr.fixtures.push_back(target->CreateFixture(&fd));
                i += 4;
            } else {
                int n = static_cast<int>(key[i]);
                // More corners than Box2D takes is never usable; those are only stepped over.
                b2Vec2 pts[b2_maxPolygonVertices];
                const bool fits = n <= b2_maxPolygonVertices;
                for (int k = 0; fits && k < n; ++k) pts[k] = {key[i + 1 + 2 * k], key[i + 2 + 2 * k]};
                // Advances past the whole piece before it can be skipped, so `continue` lands on
                // the next piece. Four corners take 1 + 8 = 9 floats.
                i += 1 + 2 * static_cast<std::size_t>(n);
                if (!fits || !UsablePolygon(pts, static_cast<std::size_t>(n))) {
                    skipped = true;
                    continue;
                }
                b2PolygonShape poly;
                poly.Set(pts, n);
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
        // A changed trigger flag alone is switched in place, which keeps the fixtures.
        for (b2Fixture* f : cr.fixtures) f->SetSensor(c.isTrigger);
        cr.sensor = c.isTrigger;
    }
    cr.participating = true;
}

void PhysicsWorld::Impl::Sync() {
    PurgeDead();
    for (auto& b : bodies) SyncBody(*b);
    for (auto& c : colliders) SyncCollider(*c);
    // Has to follow the shape pass, which marks the bodies whose fixtures changed.
    for (auto& b : bodies)
        if (b->body && (b->massDirty || b->raw->mass != b->lastMass)) UpdateMass(*b);
}

PhysicsColliderRecord* PhysicsWorld::Impl::RecordOf(const Shape* c) const { return c ? c->record_ : nullptr; }

PhysicsWorld& PhysicsWorld::Get() {
    // Built on first use and destroyed at program exit, which is why teardown code asks Alive()
    // first.
    static PhysicsWorld w;
    return w;
}

bool PhysicsWorld::Alive() { return g_alive; }

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->NewWorld();
    g_alive = true;
}

PhysicsWorld::~PhysicsWorld() {
    // Lowered first, so that components outliving the world no longer call into it.
    g_alive = false;
    // The records are freed together with impl_, so surviving components must not keep pointers to
    // them.
    for (auto& c : impl_->colliders)
        if (Shape* col = c->ref.get()) col->record_ = nullptr;
    for (auto& b : impl_->bodies)
        if (Body* rb = b->ref.get()) rb->record_ = nullptr;
}

// Each Add calls this, so the engine drives Step as soon as something is registered.
void PhysicsWorld::Install() {
    Engine::Get().SetPhysicsHook([](float dt) { PhysicsWorld::Get().Step(dt); });
}

// Forgets all components without destroying them. They take part again only after another Add.
void PhysicsWorld::Reset() {
    for (auto& c : impl_->colliders)
        if (Shape* col = c->ref.get()) col->record_ = nullptr;
    for (auto& b : impl_->bodies)
        if (Body* rb = b->ref.get()) {
            // Add ignores a body that is still marked as registered, so the flag has to fall for
            // it to be accepted again.
            rb->registered_ = false;
            rb->record_ = nullptr;
        }
    impl_->colliders.clear();
    impl_->bodies.clear();
    impl_->forces.clear();
    impl_->pairs.clear();
    // Comes after the records are cleared, since it frees the bodies and fixtures they pointed to.
    impl_->NewWorld();
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::Step(float dt) {
    // A skipped step leaves queued forces and move targets untouched for the next one that runs.
    if (!Physics::simulationEnabled || dt <= 0.f) return;
    Impl& m = *impl_;
    m.Sync();
    // The setting may change between steps, so it is passed on each time.
    m.world->SetGravity(ToB2(Physics::gravity));

    for (auto& bp : m.bodies) {
        PhysicsBodyRecord& br = *bp;
        Body& rb = *br.raw;
        b2Body* b = br.body;
        // An unsimulated body keeps its queued forces and targets until it is simulated again.
        if (!b || !rb.simulated) continue;
        if (rb.bodyType != Body::BodyType::Static) {
            if (rb.hasMoveTarget_ || rb.hasRotationTarget_) {
                // The half without a target keeps the body's current value, so moving does not
                // turn it and turning does not move it.
                b2Vec2 p = rb.hasMoveTarget_ ? ToB2(rb.moveTarget_) : b->GetPosition();
                float a = rb.hasRotationTarget_ ? rb.rotationTarget_ * MathUtil::kDeg2Rad : b->GetAngle();
                b->SetTransform(p, a);
                // The transform follows at once so a body at rest still shows the move.
                Transform& t = rb.transform();
                Vec2 up = FromB2(p);
                t.SetPosition({up.x, up.y, t.position().z});
                if (rb.hasRotationTarget_) t.SetRotationZ(a * MathUtil::kRad2Deg);
                // Read back from the transform, so the next Sync compares equal figures and does
                // not teleport the body again.
                br.lastPos = t.position().xy();
                br.lastRot = t.rotationZ();
            }
        }
        // Targets on a Static body are discarded here without being applied.
        rb.hasMoveTarget_ = rb.hasRotationTarget_ = false;
        if (b->GetType() == b2_dynamicBody) {
            if (rb.pendingForce_ != Vec2{}) b->ApplyForceToCenter(ToB2(rb.pendingForce_), true);
            if (rb.pendingImpulse_ != Vec2{}) b->ApplyLinearImpulseToCenter(ToB2(rb.pendingImpulse_), true);
            // Torque contains length squared, so it is converted twice where a force is converted
            // once. If a unit were 0.01 m, a torque of 10000 would become 1.
            if (rb.pendingTorque_ != 0.f) b->ApplyTorque(rb.pendingTorque_ * kToMetres * kToMetres, true);
            if (rb.pendingAngularImpulse_ != 0.f)
                b->ApplyAngularImpulse(rb.pendingAngularImpulse_ * kToMetres * kToMetres, true);
        }
        // Each request counts for one step. For bodies that are not dynamic, the queued amounts
        // are dropped unused.
        rb.pendingForce_ = rb.pendingImpulse_ = Vec2{};
        rb.pendingTorque_ = rb.pendingAngularImpulse_ = 0.f;
        // Taken after the move targets were applied, so a frozen axis is held at the position the
        // game asked for.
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
        // The Body is looked up on the same object at each step, so one added or removed later is
        // taken into account.
        PhysicsBodyRecord* br = m.FindBody(f->entity().GetComponent<Body>());
        if (!br || !br->body || br->body->GetType() != b2_dynamicBody || !br->raw->simulated) continue;
        b2Body* b = br->body;
        // relativeForce turns with the body: at 90 degrees, (10, 0) pushes along (0, 10).
        b2Vec2 world = ToB2(f->force) + b->GetWorldVector(ToB2(f->relativeForce));
        b->ApplyForceToCenter(world, true);
        if (f->torque != 0.f) b->ApplyTorque(f->torque * kToMetres * kToMetres, true);
    }

    // 8 velocity and 3 position iterations; more would stiffen contacts at a higher cost.
    m.world->Step(dt, 8, 3);

    for (auto& bp : m.bodies) {
        PhysicsBodyRecord& br = *bp;
        Body& rb = *br.raw;
        b2Body* b = br.body;
        if (!b || !rb.simulated || b->GetType() == b2_staticBody) continue;
        b2Vec2 p = b->GetPosition();
        b2Vec2 v = b->GetLinearVelocity();
        bool fix = false;
        if (rb.constraints & Body::FreezePositionX) {
            // The solver can still shift a frozen axis, for example in a collision, so it is put
            // back: from x = 2, a step that ends at 2.3 returns to 2.
            p.x = br.preStepPos.x;
            v.x = 0.f;
            fix = true;
        }
        if (rb.constraints & Body::FreezePositionY) {
            p.y = br.preStepPos.y;
            v.y = 0.f;
            fix = true;
        }
        if (fix) {
            b->SetTransform(p, b->GetAngle());
            b->SetLinearVelocity(v);
        }
        Transform& t = rb.transform();
        // A body that did not move leaves its transform alone, so repeated unit conversion cannot
        // make it drift.
        if (p != br.preStepPos || b->GetAngle() != br.preStepAngle) {
            Vec2 up = FromB2(p);
            t.SetPosition({up.x, up.y, t.position().z});
            if (b->GetAngle() != br.preStepAngle) t.SetRotationZ(b->GetAngle() * MathUtil::kRad2Deg);
            // The transform's own reading is stored, because converting through it may round
            // differently from `up`.
            br.lastPos = t.position().xy();
            br.lastRot = t.rotationZ();
        }
        // Uses the corrected v, so frozen axes report no speed. The same values go into the
        // record, or the next Sync would push them back as changes by the game.
        rb.velocity = FromB2(v);
        rb.angularVelocity = b->GetAngularVelocity() * MathUtil::kRad2Deg;
        br.lastVel = rb.velocity;
        br.lastAngVel = rb.angularVelocity;
    }

    m.batchSynced = false; // the step moved things: an open batch syncs again
    // Comes last, when transforms and velocities already show the result of the step.
    m.DeliverOverlaps();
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
    // A shape that already has a record is left as it is, so adding twice is harmless.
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
    // Compares plain addresses, so the component itself is not read during the search.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r->raw == &c; });
    // Cleared even when no record is found, so the shape cannot keep a stale pointer.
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
    rb.record_ = rec.get();
    impl_->bodies.push_back(std::move(rec));
}

void PhysicsWorld::Remove(Body& rb) {
    auto& list = impl_->bodies;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r->raw == &rb; });
    rb.registered_ = false;
    rb.record_ = nullptr;
    if (it == list.end()) return;
    // Attached shapes lose their fixtures here; the next Sync builds them again for those that
    // still take part.
    impl_->DropBody(**it);
    list.erase(it);
}

void PhysicsWorld::Add(SteadyForce& f) {
    Install();
    // A force carries no record or flag, so the list is searched to keep it from being applied
    // twice per step.
    for (auto& r : impl_->forces)
        if (r.get() == &f) return;
    impl_->forces.emplace_back(&f);
}

void PhysicsWorld::Remove(SteadyForce& f) {
    auto& list = impl_->forces;
    // Also sweeps out entries whose force is already gone.
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return !r || r.get() == &f; }), list.end());
}

// Reports where the body is or is about to be. False means there is no Box2D body yet and the
// caller should use the transform.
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
    degrees = br->body->GetAngle() * MathUtil::kRad2Deg;
    return true;
}

// Without a Box2D body there is nothing to move, since SyncBody will create it at the transform's
// pose.
void PhysicsWorld::TeleportBody(Body& rb, Vec2 pos, float degrees) {
    PhysicsBodyRecord* br = impl_->FindBody(&rb);
    if (!br || !br->body) return;
    br->body->SetTransform(ToB2(pos), degrees * MathUtil::kDeg2Rad);
    // Marks the transform's present pose as synced, so the next SyncBody does not place the body a
    // second time.
    br->lastPos = rb.transform().position().xy();
    br->lastRot = rb.transform().rotationZ();
}

// False tells the caller to queue the impulse, as there is no dynamic body to receive it.
bool PhysicsWorld::ApplyImpulseNow(Body& rb, Vec2 impulse, float angularImpulse) {
    PhysicsBodyRecord* br = impl_->FindBody(&rb);
    if (!br || !br->body || br->body->GetType() != b2_dynamicBody) return false;
    br->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    br->body->ApplyAngularImpulse(angularImpulse * kToMetres * kToMetres, true);
    rb.velocity = FromB2(br->body->GetLinearVelocity());
    rb.angularVelocity = br->body->GetAngularVelocity() * MathUtil::kRad2Deg;
    // Field and record change together, so game code sees the new speed at once and the next Sync
    // finds nothing to push.
    br->lastVel = rb.velocity;
    br->lastAngVel = rb.angularVelocity;
    return true;
}

} // namespace engine
