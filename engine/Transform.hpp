#pragma once

#include "engine/Math.hpp"

#include <vector>

namespace engine {

class Entity;

/// 2D affine matrix: [a c tx; b d ty].
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const;
    Affine2 Inverse() const;
    static Affine2 TRS(Vec2 t, float degrees, Vec2 s);
};

/// Position, rotation about z (degrees) and scale in canvas units, plus a UI rect.
/// localPosition is measured from the anchor point in the parent's rect; with the default
/// anchors (centre) and a centred parent that is the parent's origin. z is carried along for
/// callers that keep a depth value; drawing order is the tree order.
class Transform {
public:
    explicit Transform(Entity& owner) : owner_(owner) {}

    Entity& entity() const { return owner_; }
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int i) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    Vec3 localPosition{};
    float localRotationZ = 0.f;
    Vec3 scale{1, 1, 1};

    // UI rect.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeOffset{0, 0};

    /// Size of this rect in its own units (stretch anchors follow the parent).
    Vec2 RectSize() const;
    /// Sets an explicit rect size that overrides anchors (canvas roots).
    void SetRootRect(Vec2 size) {
        rootRect_ = size;
        hasRootRect_ = true;
    }
    /// Stretches to fill the parent rect.
    void StretchToParent() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeOffset = {0, 0};
        localPosition = {0, 0, localPosition.z};
    }

    Affine2 LocalMatrix() const;
    Affine2 WorldMatrix() const;

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotationZ() const;
    void SetRotationZ(float worldDegrees);
    Vec2 worldScale() const;
    Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
    /// Corners of the rect in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec2 out[4]) const;
    /// The axis-aligned box round those corners in world space.
    struct WorldBox {
        Vec2 min, max;
    };
    WorldBox GetWorldBounds() const;
    /// True when the world point lies inside this rect.
    bool ContainsWorldPoint(Vec2 world) const;

    void Translate(Vec3 delta) { localPosition += delta; }
    void Rotate(float degrees) { localRotationZ += degrees; }

private:
    Vec2 AnchorOffset() const;
    Entity& owner_;
    // The last local matrix and what it was made from: matrices are asked for far more often
    // than objects move, and the sine and cosine are most of the cost.
    struct KeptLocal {
        bool valid = false;
        Vec2 translation{};
        float degrees = 0.f;
        Vec2 scale{};
        Affine2 matrix;
    };
    mutable KeptLocal keptLocal_;
    Vec2 rootRect_{};
    bool hasRootRect_ = false;
};

} // namespace engine
