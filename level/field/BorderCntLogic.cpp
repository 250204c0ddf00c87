/*
 * Lays out one border column from a pattern text in which each character describes one tile.
 * InitCntParam places and names the container; InitBordersObject then picks the style's pictures,
 * takes a variant from the field builder and leaves the tile's own set-up to BorderObjectLogic.
 * Tiles are not created here, so BorderList has to hold enough of them for the pattern beforehand.
 */
#include "level/field/BorderCntLogic.hpp"

#include "core/ui/FieldTags.hpp"
#include "level/field/BorderObjectLogic.hpp"
#include "level/field/BorderStyles.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/format/LevelFileReader.hpp"

using engine::Entity;

void BorderCntLogic::OnCreate() { _transform = &transform(); }

void BorderCntLogic::InitCntParam(const std::string& parentName, const std::string& tag, engine::Vec3 cntPos) {
    if (!_transform) _transform = &transform();
    _transform->scale = {1, 1, 1};
    _transform->localPosition = cntPos;
    _transform->sizeOffset = {100, 0};
    entity().SetTag(tag);
    entity().SetName(parentName + tag);
}

// The result points into this component, so it must not be kept longer than the component lives.
const BorderCntLogic::SpriteSet* BorderCntLogic::SpriteSetByStyle(const std::string& style) const {
    if (style == BorderStyles::kGrass) return &GrassBorderSpr;
    if (style == BorderStyles::kIce) return &IceBorderSpr;
    if (style == BorderStyles::kSand) return &SandBorderSpr;
    if (style == BorderStyles::kVolcano) return &VolcanoBorderSpr;
    if (style == BorderStyles::kStone) return &StoneBorderSpr;
    return nullptr;
}

void BorderCntLogic::InitBordersObject(const engine::Json& personBorderObj, CreateGameField& createGameField) {
    const std::string pattern = LevelFileReader::Text(personBorderObj, "pattern");
    const std::string tag = LevelFileReader::Text(personBorderObj, "tag");
    const SpriteSet* set = SpriteSetByStyle(LevelFileReader::Text(personBorderObj, "sprite"));

    std::vector<engine::Ref<Entity>> kept;
    // With the pattern "##-#" and six tiles, tiles 0, 1 and 3 become wall, tile 2 becomes a
    // drag-out gap, and tiles 4 and 5 are given up.
    for (std::size_t i = 0; i < BorderList.size(); ++i) {
        Entity* tile = BorderList[i].get();
        if (!tile) continue;
        if (i < pattern.size()) {
            // Every tile of a pattern advances the side's picture counter, open tiles too.
            const int pic = createGameField.GetBorderSpriteIndex(tag);
            // The counter's value indexes the set unchecked, so it has to stay within 0 to 3. With
            // an unknown style the picture name is empty, and InitBorderObj then leaves the tile's
            // sprite as it was.
            if (auto* logic = tile->GetComponent<BorderObjectLogic>()) {
                const char ch = pattern[i];
                // A character other than '-' and '#' gets no set-up, yet its tile is still
                // activated and kept.
                if (ch == '-') logic->InitBorderObjAsDragOut(personBorderObj, static_cast<int>(i));
                else if (ch == '#')
                    logic->InitBorderObj(personBorderObj, static_cast<int>(i),
                                         set ? (*set)[static_cast<std::size_t>(pic)] : std::string());
            }
            if (!tile->isActive()) tile->SetActive(true);
            kept.emplace_back(tile);
        } else if (createGameField.isGOReuseActivate) {
            createGameField.CheckCachedObjAsUnusedByTag("BorderObj", tile);
        } else {
            Entity::Destroy(tile);
        }
    }
    BorderList = std::move(kept);
}

std::vector<Entity*> BorderCntLogic::GetChildBorderCnt() const {
    std::vector<Entity*> out;
    // A tile that is gone comes out as null, so the indices still match BorderList.
    for (auto& r : BorderList) out.push_back(r.get());
    return out;
}
