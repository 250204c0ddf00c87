/*
 * Builds and edits the rows of a level in the editor as child entities of this component's object.
 * A row is an entity with a planet or asteroid template component, or neither when empty; its
 * tiles and items are children that the component also lists by pointer. The child order is the
 * stacking order, top row first, and RestackRows turns that order into heights, so a method that
 * inserts, swaps, removes or resizes a row calls it last. Item factories go through NewItem,
 * except crystals and asteroids, which may hang below another parent than the row.
 */
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorLogic.hpp"

#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "leveleditor/LevelEditorAsteroidTemplateLogic.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorLoadLevel.hpp"
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"
#include "leveleditor/LevelEditorUtils.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// The order ChangeBorderType steps through; after the last entry it starts again at the first.
const std::array<std::string, 5> kEditorBorderCycle = {"border_grass", "border_ice", "border_sand", "border_volcano",
                                                       "border_stone"};
} // namespace

// A loaded level is built by the loader, which calls back into this builder. The default rows are
// made in the order home, empty, start because the child order runs from the top of the level
// down.
void LevelEditorCreateField::CreateLevelEditorField() {
    auto* editor = Utils::GetLevelEditorScreenObj<LevelEditorLogic>().second;
    auto* loader = editor ? editor->entity().GetComponent<LevelEditorLoadLevel>() : nullptr;
    if (loader && loader->isLoaded()) {
        loader->ParseLevelToObject(*this);
        return;
    }
    // A new default level: home at the top, an empty row, the start at the bottom.
    auto& home = CreatePlanetFieldObject("HomePlanet", "home_planet", true);
    auto& empty = CreateDefaultObject();
    auto& start = CreatePlanetFieldObject("StartPlanet", "start_planet", true);
    (void)home;
    (void)empty;
    (void)start;
}

// Makes the row and its planet image, both with the same tag, so either can be asked what it is.
// The new row is the last child; placing it elsewhere in the stack is left to the caller.
engine::Entity& LevelEditorCreateField::CreatePlanetFieldObject(const std::string& tag, const std::string& sprite,
                                                                bool withBorders) {
    auto& row = engine::Entity::Create("PlanetTemplate", &entity());
    row.SetTag(tag);
    auto& logic = row.AddComponent<LevelEditorPlanetTemplateLogic>();
    auto& planet = engine::Entity::Create("PlanetButtonTemplate", &row);
    planet.SetTag(tag);
    logic.planetObj = &planet;
    logic.planetSprite = sprite;
    logic.borderSprite = borderType;
    if (withBorders) {
        const bool start = tag == "StartPlanet";
        const bool home = tag == "HomePlanet";
        // Six tiles of 96 fill one slot of 576. The home row gets 18 tiles, three slots high, and
        // the start row 12, which CreateSideBorders also shifts down by 410.
        const std::string pattern(home ? 18 : (start ? 12 : 6), '#');
        // The empty sprite name means the current borderType is kept.
        CreateBordersObject(row, pattern, pattern, "");
    }
    return row;
}

// Without isNewLevel the row has only its empty container, height 0 and no tiles, ready to be
// filled from a record. With it the row gets one stone asteroid and twelve tiles a side: 12 x 96 =
// 1152, which equals RowSlotHeight for a container of 576.
engine::Entity& LevelEditorCreateField::CreateAsteroidFieldObject(bool isNewLevel) {
    auto& row = engine::Entity::Create("AsteroidTemplate", &entity());
    row.SetTag("Asteroid");
    auto& logic = row.AddComponent<LevelEditorAsteroidTemplateLogic>();
    logic.asteroidCntObj = &engine::Entity::Create("AsteroidCnt", &row);
    logic.borderSprite = borderType;
    if (isNewLevel) {
        // Twelve tiles high: the asteroids' band is half of it, the first asteroid in its middle.
        logic.containerHeight = 576.f;
        auto& a = CreateNewAsteroidObject(*logic.asteroidCntObj, row, "stone");
        a.transform().localPosition = {0, 288.f, 0};
        // CreateNewAsteroidObject does not list what it makes, so the asteroid has to be entered
        // here; the field view draws asteroids from this list.
        logic.asteroidList.push_back(&a);
        const std::string pattern(12, '#');
        CreateBordersObject(row, pattern, pattern, "");
    }
    return row;
}

engine::Entity& LevelEditorCreateField::CreateDefaultObject() {
    auto& row = engine::Entity::Create("DefaultTemplate", &entity());
    row.SetTag("EmptyRow");
    return row;
}

void LevelEditorCreateField::CreateBordersObject(engine::Entity& row, const std::string& leftPattern,
                                                 const std::string& rightPattern, const std::string& borderSprite) {
    // A sprite given for one row also becomes the current type, so rows made later without a
    // sprite of their own take it over.
    if (!borderSprite.empty() && borderSprite != borderType) SetBorderType(borderSprite);
    if (auto* p = row.GetComponent<LevelEditorPlanetTemplateLogic>())
        p->borderSprite = borderSprite.empty() ? borderType : borderSprite;
    if (auto* a = row.GetComponent<LevelEditorAsteroidTemplateLogic>())
        a->borderSprite = borderSprite.empty() ? borderType : borderSprite;
    CreateSideBorders(row, true, leftPattern);
    CreateSideBorders(row, false, rightPattern);
}

// Appends one tile for each character of the pattern to the row's list for that side. Names and
// heights count from the pattern's start and not from the tiles already there, so a caller that
// extends a column must number and place the new tiles itself, as ResizeAsteroidField does.
void LevelEditorCreateField::CreateSideBorders(engine::Entity& row, bool left, const std::string& pattern) {
    std::vector<engine::Entity*>* list = nullptr;
    if (auto* p = row.GetComponent<LevelEditorPlanetTemplateLogic>())
        list = left ? &p->leftBordersObjList : &p->rightBordersObjList;
    if (auto* a = row.GetComponent<LevelEditorAsteroidTemplateLogic>())
        list = left ? &a->leftBordersObjList : &a->rightBordersObjList;
    // An empty row has no tile lists; it leaves here before a border container is made for it.
    if (!list) return;
    const std::string cntName = left ? "LeftBorderCnt" : "RightBorderCnt";
    auto* cnt = row.FindChild(cntName);
    if (!cnt) cnt = &engine::Entity::Create(cntName, &row);
    // Only the start row's column is lowered: its first tile stands at -410 and its twelfth at 11
    // x 96 - 410 = 646.
    const float start = row.CompareTag("StartPlanet") ? kBorderStartOffset : 0.f;
    const std::string tag = left ? "LeftBorder" : "RightBorder";
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        auto& tile = engine::Entity::Create(tag + std::to_string(k + 1), cnt);
        // A '-' still takes up its place in the column, so the tiles above it keep their height
        // and number. Any other character gives a shown tile.
        tile.SetTag(pattern[k] == '-' ? "DragOut" : tag);
        tile.transform().localPosition = {left ? -kBorderOffset : kBorderOffset,
                                          kTileHeight * static_cast<float>(k) - start, 0};
        // Each side has its own counter, running 1, 2, 3, 4, 1 and carried on from one call to the
        // next.
        int& n = left ? leftSpriteIndex : rightSpriteIndex;
        n = n + 1 > 4 ? 1 : n + 1;
        list->push_back(&tile);
    }
}

void LevelEditorCreateField::ChangeBorderType() {
    for (std::size_t i = 0; i < kEditorBorderCycle.size(); ++i)
        if (kEditorBorderCycle[i] == borderType) {
            // The break after this is needed: borderType has just changed to the next entry, so
            // going on would match it in the next pass and step again, until every choice ended on
            // the first entry.
            SetBorderType(kEditorBorderCycle[(i + 1) % kEditorBorderCycle.size()]);
            break;
        }
    // Runs even when the type was not in the cycle, so the rows then take on the unchanged type.
    LevelEditorUpdateBorderVisualState();
}

// Overwrites the sprite of each planet and asteroid row, including one that was given its own;
// empty rows have nothing to set. Only the name is stored here, and the field view puts it on the
// tiles.
void LevelEditorCreateField::LevelEditorUpdateBorderVisualState() {
    for (auto& row : entity().children()) {
        if (auto* p = row->GetComponent<LevelEditorPlanetTemplateLogic>()) p->borderSprite = borderType;
        if (auto* a = row->GetComponent<LevelEditorAsteroidTemplateLogic>()) a->borderSprite = borderType;
    }
}

// An asteroid container of 576 gives a slot of 1152. Empty rows fall through to the plain height,
// as they have no component.
float LevelEditorCreateField::RowSlotHeight(const engine::Entity& row) {
    if (auto* a = row.GetComponent<LevelEditorAsteroidTemplateLogic>()) return a->containerHeight + kRowHeight;
    return kRowHeight;
}

// The result is negative, as the foot lies below the row's origin. A container of 576 gives -288 -
// 65 = -353; the height is cut to a whole number before it is halved, so 577 gives the same.
float LevelEditorCreateField::RowBottom(const engine::Entity& row) {
    // The file gives a row's foot; the editor keeps rows a little lower (start: higher).
    if (auto* a = row.GetComponent<LevelEditorAsteroidTemplateLogic>())
        return -static_cast<float>(static_cast<int>(a->containerHeight) / 2) - 65.f;
    return row.CompareTag("StartPlanet") ? -86.f : -65.f;
}

// Walks the rows from the bottom, with foot as the lower edge of the next slot. With the start row
// at 0 the foot is -86, the next slot begins at -86 + 576 = 490, and a planet row there gets y =
// 490 + 65 = 555. Only y is written, so sideways positions are kept.
void LevelEditorCreateField::RestackRows() {
    auto& rows = entity().children();
    float foot = 0.f;
    bool first = true;
    // Children run from the top row down; the bottom row stays where it is.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        engine::Entity& row = **it;
        // A destroyed row can still be among the children; counting it would leave a gap of its
        // height.
        if (row.isDestroyed()) continue;
        auto& y = row.transform().localPosition.y;
        // The lowest living row anchors the stack: its y is read and not changed, and the others
        // follow from it.
        if (first) foot = y + RowBottom(row);
        else y = foot - RowBottom(row);
        first = false;
        foot += RowSlotHeight(row);
    }
}

// The row is created as the last child and moved to its index before the rows are stacked, since
// heights follow from the order. A negative index means the top.
engine::Entity& LevelEditorCreateField::CreateNewDefaultTemplate(int index) {
    auto& row = CreateDefaultObject();
    row.transform().SetSiblingIndex(std::max(0, index));
    RestackRows();
    return row;
}

engine::Entity& LevelEditorCreateField::CreateNewPlanet(engine::Entity& curCntObj, const std::string& curTag,
                                                        const std::string& planetSpriteName) {
    // Passing the field's own object as the container asks for a free planet: no borders, no row
    // to replace and no stacking.
    const bool openSpace = &curCntObj == &entity();
    auto& row = CreatePlanetFieldObject(curTag, planetSpriteName, !openSpace);
    if (openSpace) {
        // A free planet: it lands at the middle of what the author sees.
        const auto& t = entity().transform();
        // A scale of 0 counts as 1, so the division below stays defined.
        const float s = t.scale.x != 0.f ? t.scale.x : 1.f;
        // Undoes the content's shift and scale for the point (0, 960). With the content at y -1040
        // and scale 0.5 the planet gets y = (960 + 1040) / 0.5 = 4000.
        row.transform().localPosition = {std::ceil(-t.localPosition.x / s), std::ceil((960.f - t.localPosition.y) / s),
                                         0};
        return row;
    }
    const int i = curCntObj.transform().GetSiblingIndex();
    // The old height is copied because the replaced row may be the lowest one, whose y RestackRows
    // takes as the anchor of the whole stack.
    row.transform().localPosition.y = curCntObj.transform().localPosition.y;
    row.transform().SetSiblingIndex(i);
    // The new row already has the old one's index and has pushed it down by one. The old row must
    // be marked destroyed before RestackRows, which would otherwise give it a slot too.
    engine::Entity::Destroy(&curCntObj);
    RestackRows();
    return row;
}

// Swaps the row as CreateNewPlanet does: the index is read first, the new field takes it, the old
// row is destroyed, and only then are the rows stacked. The rows above move up if the new slot of
// 1152 is higher than the old one.
engine::Entity& LevelEditorCreateField::CreateNewAsteroidField(engine::Entity& curCntObj) {
    const int i = curCntObj.transform().GetSiblingIndex();
    auto& row = CreateAsteroidFieldObject(true);
    row.transform().SetSiblingIndex(i);
    engine::Entity::Destroy(&curCntObj);
    RestackRows();
    return row;
}

// RestackRows takes the height from the row's containerHeight, which is not written here, so it
// must hold the new value before the call. `after` only sets the tile count, one for each full 96:
// 1152 gives 12 and 1200 still 12.
void LevelEditorCreateField::ResizeAsteroidField(engine::Entity& row, float before, float after) {
    auto* a = row.GetComponent<LevelEditorAsteroidTemplateLogic>();
    if (!a) return;
    const std::size_t target = static_cast<std::size_t>(std::floor(after / kTileHeight));
    // A field without tiles on either side stays without them at any height.
    if (!a->leftBordersObjList.empty() || !a->rightBordersObjList.empty()) {
        // Shrinking takes tiles off the top, one from each side at a time. From 1152 to 960 the
        // target is 10, so the pairs 12 and 11 go.
        while (a->leftBordersObjList.size() > target && !a->rightBordersObjList.empty()) {
            engine::Entity::Destroy(a->leftBordersObjList.back());
            engine::Entity::Destroy(a->rightBordersObjList.back());
            a->leftBordersObjList.pop_back();
            a->rightBordersObjList.pop_back();
        }
        if (a->leftBordersObjList.size() < target) {
            const std::string more(target - a->leftBordersObjList.size(), '#');
            // Taken before the lists grow, as it marks the first new tile. Going from 12 to 14
            // tiles it is 12, and the new ones end up at y 1152 and 1248 with the numbers 13 and
            // 14.
            const std::size_t from = a->leftBordersObjList.size();
            CreateSideBorders(row, true, more);
            CreateSideBorders(row, false, more);
            // New tiles continue the column above the ones there.
            for (std::size_t k = from; k < a->leftBordersObjList.size(); ++k) {
                const float y = kTileHeight * static_cast<float>(k);
                a->leftBordersObjList[k]->transform().localPosition.y = y;
                a->leftBordersObjList[k]->SetName("LeftBorder" + std::to_string(k + 1));
                if (k < a->rightBordersObjList.size()) {
                    a->rightBordersObjList[k]->transform().localPosition.y = y;
                    a->rightBordersObjList[k]->SetName("RightBorder" + std::to_string(k + 1));
                }
            }
        }
    }
    // The old height is kept to measure how far stacking moves the row. If the container grows
    // from 576 to 768, the foot offset goes from -353 to -449, so a row above another one rises by
    // 96 and its items are lowered by 96. The lowest row does not move, so its shift is 0.
    const float oldY = row.transform().localPosition.y;
    RestackRows();
    // The row's centre moved by half the growth; what stands on it keeps its place.
    const float shift = row.transform().localPosition.y - oldY;
    (void)before;
    // Only direct children of the row are corrected. A crystal on an asteroid is listed here too,
    // but it moves with the asteroid that carries it.
    for (auto* obj : a->additionalObjList)
        if (ItemOf(obj) && obj->parent() == &row) obj->transform().localPosition.y -= shift;
}

// The angle is the crystal's turn before the planet's own is taken off: 0 is the top and positive
// angles go to the left. With both scales 1 the distance is (256 - 40) / 2 = 108. A planet of
// scale 2 gives (512 - 40) / 2 / 2 = 118 in its own units, which its scale doubles again on
// screen.
void LevelEditorCreateField::SeatCrystalOnPlanet(engine::Entity& crystal, engine::Entity& planet, float angle) {
    const float ps = planet.transform().scale.x != 0.f ? planet.transform().scale.x : 1.f;
    const float cs = crystal.transform().scale.x;
    // Height over the planet's centre as the game seats it, in the planet's own units.
    const float d = (256.f * ps - 40.f * cs) * 0.5f / ps;
    // The crystal is a child of the planet and turns with it, so the planet's rotation is taken
    // off first: 90 degrees on a planet turned by 30 becomes 60.
    const float local = angle - planet.transform().rotationZ();
    const float r = local * 3.14159265f / 180.f;
    crystal.transform().localPosition = {-std::sin(r) * d, std::cos(r) * d, 0};
    crystal.transform().localRotationZ = local;
}

// The radius is stored as the x of the handle child. The circle must already have its planet, its
// handle and its place in the row's list when this is called; a free circle keeps the radius it
// has.
void LevelEditorCreateField::SetActualRadius(LevelEditorItemLogic& circle) {
    engine::Entity* planet = circle.parentObj;
    auto* radius = circle.entity().FindChild(kRadiusCoinsCircleName);
    if (!planet || !radius || circle.place == "Free") return;
    // The second circle round a planet stands further out.
    int nth = 0;
    // Counts the circles round the same planet in list order, up to and including this one. At
    // planet scale 1 the first gets 25 + 128 = 153 and the second 65 + 128 = 193.
    if (auto* row = circle.templateObj ? ItemListOf(*circle.templateObj) : nullptr)
        for (auto* obj : *row) {
            auto* other = ItemOf(obj);
            if (!other || !obj->CompareTag("CoinsCircle") || other->parentObj != planet) continue;
            ++nth;
            if (other == &circle) break;
        }
    const float b = nth == 2 ? 65.f : 25.f;
    radius->transform().localPosition.x = std::floor(b + 128.f * planet->transform().scale.x);
}

bool LevelEditorCreateField::RemoveTemplate(engine::Entity& curObj) {
    if (curObj.CompareTag("StartPlanet") || curObj.CompareTag("HomePlanet")) return false;
    // A destroyed row is out of the stack at once: the rows above close the gap.
    engine::Entity::Destroy(&curObj);
    RestackRows();
    return true;
}

// The pointer leads into the row's component, so it holds only as long as that component does.
std::vector<engine::Entity*>* LevelEditorCreateField::ItemListOf(engine::Entity& row) {
    if (auto* p = row.GetComponent<LevelEditorPlanetTemplateLogic>()) return &p->additionalObjList;
    if (auto* a = row.GetComponent<LevelEditorAsteroidTemplateLogic>()) return &a->additionalObjList;
    return nullptr;
}

// Gives null for a null pointer, a destroyed object or one without item data, so callers also use
// it as the test whether a listed pointer still counts.
LevelEditorItemLogic* LevelEditorCreateField::ItemOf(engine::Entity* obj) {
    return obj && !obj->isDestroyed() ? obj->GetComponent<LevelEditorItemLogic>() : nullptr;
}

// Makes an item as a direct child of the row and enters it in the row's list, from which the field
// view draws it. On an empty row there is no list, so the item is only a child.
engine::Entity& LevelEditorCreateField::NewItem(engine::Entity& row, const std::string& name, const std::string& tag) {
    auto& item = engine::Entity::Create(name, &row);
    item.SetTag(tag);
    auto& logic = item.AddComponent<LevelEditorItemLogic>();
    logic.templateObj = &row;
    if (auto* list = ItemListOf(row)) list->push_back(&item);
    return item;
}

// The two named children are the ends of the line, and the view looks them up by these names. The
// start stays at the item's origin, and three coins are set between the ends.
engine::Entity& LevelEditorCreateField::CreateNewLineCoinsObject(engine::Entity& row) {
    auto& item = NewItem(row, "CoinsLine", "CoinsLine");
    engine::Entity::Create("StartCoinsLine", &item);
    engine::Entity::Create("FinishCoinsLine", &item).transform().localPosition = {100, 100, 0};
    ItemOf(&item)->coinsPattern = "###";
    return item;
}

engine::Entity& LevelEditorCreateField::CreateNewFieldCoinsObject(engine::Entity& row) {
    auto& item = NewItem(row, "CoinsField", "CoinsField");
    auto* logic = ItemOf(&item);
    // Two rows of two coins; the spacing is kept as text, like the other values the author can
    // edit.
    logic->patternRows = {"##", "##"};
    logic->spacingText = "55";
    return item;
}

engine::Entity& LevelEditorCreateField::CreateNewCircleCoinsObject(engine::Entity& row, engine::Entity* planet,
                                                                   const std::string& place) {
    auto& item = NewItem(row, "CoinsCircle", "CoinsCircle");
    auto* logic = ItemOf(&item);
    logic->place = place;
    logic->coinsPattern = "############";
    // A free circle drops the planet even if one was passed, so it stays at the row's origin with
    // the default radius of 150.
    if (place == "Free") planet = nullptr;
    logic->parentObj = planet;
    auto& radius = engine::Entity::Create(kRadiusCoinsCircleName, &item);
    radius.transform().localPosition = {150, 0, 0};
    if (planet) {
        item.transform().localPosition = {planet->transform().localPosition.x, planet->transform().localPosition.y, 0};
        // Comes last because the radius depends on the planet, the handle and the list entry set
        // up above.
        SetActualRadius(*logic);
    }
    return item;
}

// The points start 100 apart along x: three of them stand at 0, 100 and 200. A count of 0 gives an
// item without points.
engine::Entity& LevelEditorCreateField::CreateNewLightningObsObject(engine::Entity& row, int pointCount) {
    auto& item = NewItem(row, "ObstacleLightning", "ObstacleLightning");
    auto* logic = ItemOf(&item);
    logic->lightTimeText = "2";
    logic->delayCycleText = "2";
    for (int i = 0; i < pointCount; ++i)
        CreateLightObstaclePoint(row, item).transform().localPosition = {100.f * static_cast<float>(i), 0, 0};
    return item;
}

// All points share one name, which the view uses to gather them; their order in the chain is their
// order as children.
engine::Entity& LevelEditorCreateField::CreateLightObstaclePoint(engine::Entity& /*row*/, engine::Entity& obstacle) {
    return engine::Entity::Create("StartLightingPoint", &obstacle);
}

engine::Entity& LevelEditorCreateField::CreateNewTulipObsObject(engine::Entity& row) {
    auto& item = NewItem(row, "ObstacleTulip", "ObstacleTulip");
    ItemOf(&item)->speedText = "0";
    return item;
}

engine::Entity& LevelEditorCreateField::CreateNewObstacleCrystalObject(engine::Entity& row, engine::Entity* parent,
                                                                       const std::string& type) {
    // A crystal sits on its stand: a child of the asteroid or planet image, else of the row.
    const bool onBorder = parent && (parent->CompareTag("LeftBorder") || parent->CompareTag("RightBorder"));
    engine::Entity* holder = parent && !onBorder ? parent : &row;
    const bool onPlanet = parent && Utils::IsPlanetTag(parent->tag());
    auto& item = engine::Entity::Create("ObstacleCrystal", holder);
    item.SetTag("ObstacleCrystal");
    auto& logic = item.AddComponent<LevelEditorItemLogic>();
    logic.templateObj = &row;
    logic.type = type;
    logic.parentObj = parent;
    // A crystal without a stand takes the row's tag. The view reads this tag to decide whether the
    // crystal may be turned.
    logic.parentTag = parent ? parent->tag() : row.tag();
    // On a border the crystal belongs to the row and copies the tile's height. The quarter turn
    // points its top into the field: -90 on the left, 90 on the right.
    if (onBorder) {
        const bool left = parent->CompareTag("LeftBorder");
        item.transform().localPosition = {left ? -kBorderOffset : kBorderOffset, parent->transform().localPosition.y,
                                          0};
        item.transform().localRotationZ = left ? -90.f : 90.f;
    }
    // Listed by the row even when it hangs below a planet or an asteroid, since the view draws
    // items from this list.
    if (auto* list = ItemListOf(row)) list->push_back(&item);
    // On a planet it stands upright on the top of the surface.
    if (onPlanet) SeatCrystalOnPlanet(item, *parent, 0.f);
    return item;
}

engine::Entity& LevelEditorCreateField::CreateNewObstacleNetObject(engine::Entity& row, engine::Entity* tile) {
    auto& item = NewItem(row, "ObstacleNet", "ObstacleNet");
    if (tile) {
        item.transform().localPosition = tile->transform().localPosition;
        item.transform().localRotationZ = tile->CompareTag("LeftBorder") ? -90.f : 90.f;
    }
    return item;
}

// The item itself only moves sideways, to 340, which is 50 inside the border column. The tile's
// height goes into the two points instead: a tile at y 192 puts them at 192 and 392.
engine::Entity& LevelEditorCreateField::CreateNewObstacleMrGreenObject(engine::Entity& row, const std::string& side,
                                                                       engine::Entity* tile) {
    auto& item = NewItem(row, "ObstacleMrGreen", "ObstacleMrGreen");
    const bool left = side == "LeftBorder";
    auto& a = engine::Entity::Create("StartPoint", &item);
    auto& b = engine::Entity::Create("FinishPoint", &item);
    a.transform().localPosition = {0, 0, 0};
    b.transform().localPosition = {0, 200, 0};
    if (tile) {
        item.transform().localPosition = {left ? -340.f : 340.f, 0, 0};
        a.transform().localPosition.y += tile->transform().localPosition.y;
        b.transform().localPosition.y += tile->transform().localPosition.y;
    }
    return item;
}

engine::Entity& LevelEditorCreateField::CreateNewKeyObject(engine::Entity& row) {
    return NewItem(row, "KeyObject", "Key");
}

// The parent is the container, but templateObj names the row. Any type other than "stone" becomes
// ice. The caller has to add the result to the row's asteroidList.
engine::Entity& LevelEditorCreateField::CreateNewAsteroidObject(engine::Entity& container, engine::Entity& row,
                                                                const std::string& type) {
    const bool stone = type == "stone";
    auto& a = engine::Entity::Create(stone ? "StoneAsteroid" : "IceAsteroid", &container);
    a.SetTag("Asteroid");
    auto& logic = a.AddComponent<LevelEditorItemLogic>();
    logic.templateObj = &row;
    logic.type = stone ? "stone" : "ice";
    logic.direction = 1;
    return a;
}
