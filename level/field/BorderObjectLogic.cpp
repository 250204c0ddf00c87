#include "level/field/BorderObjectLogic.hpp"

#include "core/ui/FieldTags.hpp"
#include "engine/Templates.hpp"
#include "engine/physics/BoxShape.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "level/format/LevelFileReader.hpp"

#include <algorithm>

using engine::Entity;

namespace {
const std::string kDragOutMarkName = "DragOutMark";
const std::string kDragOutSprite = "border_dragout";
} // namespace

void BorderObjectLogic::OnCreate() { _image = entity().GetComponent<engine::Image>(); }

void BorderObjectLogic::InitBorderObj(const engine::Json& personBorderObj, int index, const std::string& borderSpr) {
    if (!_image) _image = entity().GetComponent<engine::Image>();
    _tag = LevelFileReader::Text(personBorderObj, "tag");
    const bool left = _tag == FieldTags::kLeftBorder;
    const float x = left ? -borderOffset : borderOffset;
    _uiFlip = !left;

    Entity& go = entity();
    go.SetTag(_tag);
    if (_image) {
        _image->SetEnabled(true);
        _image->flipX = _uiFlip;
    }
    if (Entity* p = ptcObj.get()) p->SetActive(false);
    if (Entity* m = dragOutMark_.get()) m->SetActive(false);
    // A tile from the pool loses its old chain collider; the builder lays new ones after the layout.
    if (auto* box = go.GetComponent<engine::BoxShape>()) {
        box->SetEnabled(false);
        Entity::Destroy(box);
    }
    boxCollider.reset();

    go.SetName(_tag + std::to_string(index + 1));
    auto& t = go.transform();
    t.scale = {1, 1, 1};
    t.localPosition = {x, borderHeight * static_cast<float>(index), 0};
    if (_image && !borderSpr.empty()) _image->sprite = borderSpr;
}

void BorderObjectLogic::InitBorderObjAsBorder(const engine::Json& personBorderObj, int index,
                                              const std::string& borderSpr) {
    InitBorderObj(personBorderObj, index, borderSpr);
}

void BorderObjectLogic::InitBorderObjAsDragOut(const engine::Json& personBorderObj, int index) {
    InitBorderObj(personBorderObj, index, {});
    if (_image) _image->SetEnabled(false);
    ptcObj = CreateBorderRaysEffect(entity());
    // The wall's picture goes, but a gap alone reads as a way out: stripes show where the
    // field pulls the alien off.
    if (!dragOutMark_) {
        auto& mark = Entity::Create(kDragOutMarkName, &entity());
        // Same box as the tile's own picture, which stands on the tile's bottom edge.
        mark.transform().pivot = entity().transform().pivot;
        mark.transform().sizeOffset = {std::max(entity().transform().sizeOffset.x, 1.f), borderHeight};
        auto& img = mark.AddComponent<engine::Image>();
        img.sprite = kDragOutSprite;
        img.raycastTarget = false;
        dragOutMark_ = &mark;
    }
    dragOutMark_->SetActive(true);
    _tag = FieldTags::kDragOut;
    entity().SetTag(_tag);
}

Entity* BorderObjectLogic::CreateBorderRaysEffect(Entity& borderObj) {
    // The side is read before the tile's tag becomes "DragOut".
    const bool right = _tag == FieldTags::kRightBorder;
    Entity* fx = ptcObj.get();
    if (!fx) {
        if (!particleRaysPref.empty()) fx = engine::Templates::Spawn(particleRaysPref, &borderObj);
        if (!fx) {
            fx = &Entity::Create("ParticleRays", &borderObj);
            fx->AddComponent<engine::ParticleBurst>();
        }
    } else {
        fx->SetActive(true);
    }
    auto& t = fx->transform();
    t.scale = {1, 1, 1};
    t.localRotationZ = right ? 90.f : -90.f;
    t.localPosition = {right ? 35.f : -35.f, 50.f, 0};
    if (auto* ps = fx->GetComponent<engine::ParticleBurst>()) ps->Play();
    return fx;
}
