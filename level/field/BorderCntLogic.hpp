#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <array>
#include <string>
#include <vector>

class CreateGameField;

/// One border column of a row: its tiles, bottom first, laid out from a border entry.
class BorderCntLogic : public engine::Component {
public:
    using SpriteSet = std::array<std::string, 4>;

    std::vector<engine::Ref<engine::Entity>> BorderList;
    /// Tile pictures per style (template), variants 0…3.
    SpriteSet GrassBorderSpr, IceBorderSpr, SandBorderSpr, VolcanoBorderSpr, StoneBorderSpr;

    void OnCreate() override;

    /// Local scale 1, local position cntPos, rect (100, 0), tag, name parentName + tag.
    void InitCntParam(const std::string& parentName, const std::string& tag, engine::Vec3 cntPos);
    /// Lays out and sets up the tiles from the entry; tiles beyond the pattern go back to the
    /// pool (reuse on) or are destroyed.
    void InitBordersObject(const engine::Json& personBorderObj, CreateGameField& createGameField);
    std::vector<engine::Entity*> GetChildBorderCnt() const;

    /// The picture set of a style, or null for an unknown style.
    const SpriteSet* SpriteSetByStyle(const std::string& style) const;

private:
    engine::Transform* _transform = nullptr;
};
