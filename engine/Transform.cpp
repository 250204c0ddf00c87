/*
 * Places objects in a tree by turning local position, anchors, rotation and scale into matrices
 * and multiplying them up the parent chain. The tree itself belongs to the entities, so parent and
 * sibling changes go through Reparent. World getters walk the ancestors on each call, and world
 * setters solve for the local value under the current parent. The one thing kept between calls is
 * the last local matrix, which is checked against its inputs, so fields may be written directly.
 */
#include "engine/Transform.hpp"

#include "engine/Assert.hpp"
#include "engine/Entity.hpp"

#include <bit>
#include <cstdint>

namespace engine {

// The product applies o first and this matrix second, so a parent stands on the left of its child.
Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    // An axis scaled to zero leaves nothing to invert. The all-zero matrix then sends every point
    // to the origin instead of dividing by zero.
    if (std::fabs(det) < 1e-12f) return Affine2{0, 0, 0, 0, 0, 0};
    float inv = 1.f / det;
    Affine2 r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Uses the linear part already inverted above: the inverse must first undo the translation,
    // then the rotation and scale.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine2 Affine2::TRS(Vec2 t, float degrees, Vec2 s) {
    float rad = degrees * MathUtil::kDeg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    return Affine2{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Transform* Transform::parent() const {
    Entity* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // These must be read before Reparent, because they are computed through the old parent chain.
    Vec3 wp = position();
    float wr = rotationZ();
    Vec2 ws = worldScale();
    owner_.Reparent(newParent ? &newParent->entity() : nullptr);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotationZ(wr);
        Vec2 ps = newParent ? newParent->worldScale() : Vec2{1, 1};
        // A world scale of 2 under a parent scaled by 4 becomes a local 0.5. Where the parent's
        // scale is zero no quotient exists, and the world value is stored as the local one.
        scale.x = ps.x != 0 ? ws.x / ps.x : ws.x;
        scale.y = ps.y != 0 ? ws.y / ps.y : ws.y;
    }
}

int Transform::childCount() const { return static_cast<int>(owner_.children().size()); }

Transform* Transform::GetChild(int i) const {
    auto& ch = owner_.children();
    ORBITRUN_ASSERT(i >= 0 && i < static_cast<int>(ch.size()), "child index out of range");
    return &ch[static_cast<std::size_t>(i)]->transform();
}

int Transform::GetSiblingIndex() const {
    // Objects without a parent are siblings in the world's root list.
    const auto* list = owner_.parent() ? &owner_.parent()->children() : &World::Get().roots();
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == &owner_) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) { owner_.Reparent(owner_.parent(), index); }
void Transform::SetAsLastSibling() { owner_.Reparent(owner_.parent(), -1); }
void Transform::SetAsFirstSibling() { owner_.Reparent(owner_.parent(), 0); }

Vec2 Transform::RectSize() const {
    if (hasRootRect_) return rootRect_;
    if (anchorMin == anchorMax) return sizeOffset;
    Transform* p = parent();
    Vec2 ps = p ? p->RectSize() : Vec2{};
    // With anchors at 0 and 1, a parent 800 wide and a sizeOffset of -20, the width is 800 * 1 -
    // 20 = 780.
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeOffset.x, ps.y * (anchorMax.y - anchorMin.y) + sizeOffset.y};
}

Vec2 Transform::AnchorOffset() const {
    Transform* p = parent();
    if (!p || hasRootRect_) return {};
    // With all three centred the sum below comes to zero; returning here saves the walk up through
    // the parents' sizes.
    if (anchorMin == Vec2{0.5f, 0.5f} && anchorMax == Vec2{0.5f, 0.5f} && p->pivot == Vec2{0.5f, 0.5f}) return {};
    Vec2 ps = p->RectSize();
    // Parent rect in its local space has its pivot at the origin.
    Vec2 parentMin{-p->pivot.x * ps.x, -p->pivot.y * ps.y};
    Vec2 aMin{parentMin.x + anchorMin.x * ps.x, parentMin.y + anchorMin.y * ps.y};
    Vec2 aMax{parentMin.x + anchorMax.x * ps.x, parentMin.y + anchorMax.y * ps.y};
    // The anchor reference point is where the pivot sits inside the anchor box.
    return {aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
}

Affine2 Transform::LocalMatrix() const {
    const Vec2 t = localPosition.xy() + AnchorOffset();
    const Vec2 s{scale.x, scale.y};
    KeptLocal& k = keptLocal_;
    // Compared bit for bit, so -0 and 0 (which sine tells apart) never share a matrix.
    auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    if (!k.valid || !same(k.translation.x, t.x) || !same(k.translation.y, t.y) || !same(k.degrees, localRotationZ) ||
        !same(k.scale.x, s.x) || !same(k.scale.y, s.y)) {
        k.matrix = Affine2::TRS(t, localRotationZ, s);
        k.translation = t;
        k.degrees = localRotationZ;
        k.scale = s;
        k.valid = true;
    }
    return k.matrix;
}

Affine2 Transform::WorldMatrix() const {
    Affine2 m = LocalMatrix();
    // Each ancestor multiplies from the left, so the point passes through the nearest parent first
    // and the root last.
    for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    Vec2 p = WorldMatrix().Apply({0, 0});
    float z = localPosition.z;
    for (Transform* t = parent(); t; t = t->parent()) z += t->localPosition.z;
    return {p.x, p.y, z};
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = parent();
    Vec2 local = world.xy();
    float z = world.z;
    if (p) {
        local = p->WorldMatrix().Inverse().Apply(world.xy());
        z -= p->position().z;
    }
    // LocalMatrix adds the anchor offset to localPosition, so it has to come off here or the
    // object would land that far from the requested point.
    local -= AnchorOffset();
    localPosition = {local.x, local.y, z};
}

float Transform::rotationZ() const {
    float r = localRotationZ;
    for (Transform* p = parent(); p; p = p->parent()) r += p->localRotationZ;
    return r;
}

void Transform::SetRotationZ(float worldDegrees) {
    Transform* p = parent();
    localRotationZ = worldDegrees - (p ? p->rotationZ() : 0.f);
}

Vec2 Transform::worldScale() const {
    Vec2 s{scale.x, scale.y};
    for (Transform* p = parent(); p; p = p->parent()) {
        s.x *= p->scale.x;
        s.y *= p->scale.y;
    }
    return s;
}

void Transform::GetWorldCorners(Vec2 out[4]) const {
    Vec2 size = RectSize();
    Vec2 mn{-pivot.x * size.x, -pivot.y * size.y};
    Vec2 mx{mn.x + size.x, mn.y + size.y};
    Affine2 m = WorldMatrix();
    out[0] = m.Apply({mn.x, mn.y});
    out[1] = m.Apply({mn.x, mx.y});
    out[2] = m.Apply({mx.x, mx.y});
    out[3] = m.Apply({mx.x, mn.y});
}

Transform::WorldBox Transform::GetWorldBounds() const {
    Vec2 c[4];
    GetWorldCorners(c);
    // Starts from a real corner; starting from zero would stretch the box to the world origin.
    WorldBox b{c[0], c[0]};
    for (Vec2 p : c) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

bool Transform::ContainsWorldPoint(Vec2 world) const {
    // Compared in the rect's own space, where its sides are parallel to the axes even if the
    // object is rotated. Points exactly on an edge count as inside.
    Vec2 local = InverseTransformPoint(world);
    Vec2 size = RectSize();
    Vec2 mn{-pivot.x * size.x, -pivot.y * size.y};
    return local.x >= mn.x && local.x <= mn.x + size.x && local.y >= mn.y && local.y <= mn.y + size.y;
}

} // namespace engine
