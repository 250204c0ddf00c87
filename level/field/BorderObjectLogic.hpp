#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <string>

namespace engine {
class Image;
class BoxShape;
} // namespace engine

/// One 96-high border tile: solid ("LeftBorder"/"RightBorder") or open ("DragOut": no wall,
/// marked by hazard stripes and a rays effect). Its chain collider is laid by the field builder.
class BorderObjectLogic : public engine::Component {
public:
    std::string particleRaysPref;              ///< template name of the rays effect
    engine::Ref<engine::BoxShape> boxCollider; ///< the chain collider on this tile, or null
    std::string _tag;
    float borderHeight = 96.f;
    float borderOffset = 390.f;
    engine::Ref<engine::Entity> ptcObj;
    bool _uiFlip = false; ///< the picture is mirrored horizontally (right side)

    void OnCreate() override;

    /// A solid tile at (±390, 96 × index); an empty borderSpr keeps the current picture.
    void InitBorderObj(const engine::Json& personBorderObj, int index, const std::string& borderSpr);
    /// An open tile: invisible, with its rays, tagged "DragOut".
    void InitBorderObjAsDragOut(const engine::Json& personBorderObj, int index);
    void InitBorderObjAsBorder(const engine::Json& personBorderObj, int index, const std::string& borderSpr);
    engine::Entity* CreateBorderRaysEffect(engine::Entity& borderObj);

    /// The hazard stripes over an open tile (null until the tile is first opened).
    engine::Entity* dragOutMark() const { return dragOutMark_.get(); }

private:
    engine::Image* _image = nullptr;
    engine::Ref<engine::Entity> dragOutMark_;
};
