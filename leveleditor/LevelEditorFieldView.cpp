/*
 * Draws the editor's field from its data. After each update AfterUpdate asks the controller for
 * the shown content, and Refresh goes through its rows, planets, asteroids and items. Pictures,
 * labels and buttons are children found by name and made when missing, so repeated passes reuse
 * them and only bring places, sprites and texts up to date. Taps go the other way: row buttons
 * call a controller handler, while steppers and typed fields write into the item's or planet's
 * text, which the next pass shows.
 */
#include "leveleditor/LevelEditorFieldView.hpp"

#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LineRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextField.hpp"
#include "leveleditor/LevelEditorAsteroidTemplateLogic.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"
#include "leveleditor/LevelEditorUtils.hpp"

#include <cmath>
#include <functional>
#include <optional>

#include <vector>

namespace {

using engine::Entity;

// The picture of an object, made once; pictures never take taps (the drag tool picks).
engine::Image& FieldViewPicture(Entity& obj, const std::string& sprite, engine::Vec2 size) {
    // Returns the image so the caller can set what differs by use, such as tint or flip. Size and
    // sprite follow the arguments on each call, while the tap setting is made only once.
    auto* img = obj.GetComponent<engine::Image>();
    if (!img) {
        img = &obj.AddComponent<engine::Image>();
        img->raycastTarget = false;
    }
    if (img->sprite != sprite) img->sprite = sprite;
    obj.transform().sizeOffset = size;
    return *img;
}

// `first` counts only when the child is made: it then goes before its siblings and is drawn under
// them. An existing child keeps its place in the order.
Entity& FieldViewChild(Entity& parent, const std::string& name, bool first = false) {
    Entity* c = parent.FindChild(name);
    if (!c) {
        c = &Entity::Create(name, &parent);
        if (first) c->transform().SetSiblingIndex(0);
    }
    return *c;
}

// Font size and weight are set once, when the text is made; position and wording follow each call.
void FieldViewLabel(Entity& parent, const std::string& name, const std::string& text, engine::Vec2 pos) {
    auto& o = FieldViewChild(parent, name);
    o.transform().localPosition = {pos.x, pos.y, 0};
    o.transform().sizeOffset = {220, 44};
    auto* t = o.GetComponent<engine::Text>();
    if (!t) {
        t = &o.AddComponent<engine::Text>();
        t->fontSize = 30;
        t->bold = true;
    }
    if (t->text != text) t->text = text;
}

// The coin pictures of a group, one per place, in pattern order; a taken coin is hidden.
void FieldViewCoins(Entity& item, LevelEditorItemLogic& logic) {
    // Coins and slots are matched by order, so the living children are first brought to the number
    // of slots, by removing from the end or adding there. A pattern cut from 12 to 10 loses its
    // last two pictures.
    auto& cnt = FieldViewChild(item, "CoinsView");
    const auto slots = logic.CoinSlots();
    // A destroyed coin stays a child until the frame ends: count only the living ones.
    std::vector<Entity*> coins;
    for (auto& c : cnt.children())
        if (!c->isDestroyed()) coins.push_back(c.get());
    while (coins.size() > slots.size()) {
        Entity::Destroy(coins.back());
        coins.pop_back();
    }
    while (coins.size() < slots.size()) coins.push_back(&Entity::Create(LevelEditorFieldView::kCoinName, &cnt));
    for (std::size_t k = 0; k < slots.size(); ++k) {
        Entity* coin = coins[k];
        coin->SetTag("Coin");
        coin->transform().localPosition = {slots[k].place.x, slots[k].place.y, 0};
        FieldViewPicture(*coin, "coin_icon", {46, 46});
        // A coin that is switched off keeps its picture, so the ones after it stay at their index;
        // CoinSlotOf relies on this.
        coin->SetActive(slots[k].shown);
    }
}

// A line through the given handles of an item, drawn under them.
void FieldViewLine(Entity& item, const std::vector<Entity*>& handles, bool loop, engine::Color color) {
    // Made as the first child so the handles, which are its siblings, lie over it.
    auto& o = FieldViewChild(item, "Line", true);
    auto* line = o.GetComponent<engine::LineRenderer>();
    if (!line) {
        line = &o.AddComponent<engine::LineRenderer>();
        line->width = 10.f;
    }
    line->color = color;
    // Closing needs at least three handles; with two the closing stretch would only run back over
    // the first.
    line->loop = loop && handles.size() > 2;
    std::vector<engine::Vec2> pts;
    // Handles that were not found are left out, and the line joins those that remain.
    for (auto* h : handles)
        if (h) pts.push_back({h->transform().localPosition.x, h->transform().localPosition.y});
    line->SetPositions(std::move(pts));
}

void FieldViewHandle(Entity* handle, const std::string& sprite, engine::Vec2 size = {44, 44}) {
    if (handle) FieldViewPicture(*handle, sprite, size);
}

// The scale and turn buttons of a planet, an asteroid or an obstacle, shown in transform mode.
void FieldViewTransformPanel(Entity& owner, bool shown, bool canScale, bool canTurn, float radius) {
    // `radius` is how far the buttons stand from the middle on each axis: 150 puts scaling at
    // (150, -150) and turning at (-150, -150). Both buttons are made whenever the panel is shown,
    // and the flags only switch them on or off.
    auto& panel = FieldViewChild(owner, "TransformPanel");
    panel.SetActive(shown);
    // A hidden panel is left as it is; its buttons are brought up to date when it is next shown.
    if (!shown) return;
    // Kept upright while the owner turns.
    panel.transform().localRotationZ = -owner.transform().localRotationZ;
    auto& scale = FieldViewChild(panel, "ScaleBtn");
    scale.transform().localPosition = {radius, -radius, 0};
    FieldViewPicture(scale, "editor_scale_btn_orange", {64, 64});
    scale.SetActive(canScale);
    auto& turn = FieldViewChild(panel, "RotateBtn");
    turn.transform().localPosition = {-radius, -radius, 0};
    FieldViewPicture(turn, "rotate_arrow", {64, 64});
    turn.SetActive(canTurn);
}

// A row button: made once, its handler finds the controller when tapped.
void FieldViewRowButton(Entity& row, const std::string& name, const std::string& sprite, const std::string& label,
                        engine::Vec2 pos, engine::Vec2 size, void (LevelEditorLogic::*handler)(Entity&)) {
    // Sprite, label and handler are fixed when the button is made, and later calls only move and
    // resize it. A text that has to change needs its own label, as the chain button has.
    Entity* b = row.FindChild(name);
    if (!b) {
        b = &Entity::Create(name, &row);
        b->AddComponent<engine::Image>().sprite = sprite;
        Entity* target = &row;
        b->AddComponent<engine::Button>().AddListener([target, handler] {
            auto* logic = Utils::GetScreenController<LevelEditorLogic>(ScreenNames::kLevelEditorScreenTag);
            // The object may have been destroyed since the button was made, and the controller is
            // looked up at the time of the tap, so both are checked before the handler is called.
            if (logic && !target->isDestroyed()) (logic->*handler)(*target);
        });
        auto& l = Entity::Create("Label", b);
        l.transform().sizeOffset = size;
        auto& t = l.AddComponent<engine::Text>();
        t.text = label;
        // The font follows the button's height: 64 gives 28.8, cut to 28.
        t.fontSize = static_cast<int>(size.y * 0.45f);
        t.bold = true;
    }
    b->transform().localPosition = {pos.x, pos.y, 0};
    b->transform().sizeOffset = size;
}

// A value the author sets with - and + buttons round its label; `text` finds it when tapped.
using FieldViewText = std::function<std::string*(Entity&)>;
void FieldViewStepper(Entity& owner, const std::string& name, engine::Vec2 pos, double step, double min, double max,
                      const FieldViewText& text) {
    // `text` returns where the value is stored, or null when there is none, and then nothing is
    // drawn. The handlers keep the function and not this pointer, so each tap looks the value up
    // again.
    auto* shown = text(owner);
    if (!shown) return;
    FieldViewLabel(owner, name + "Lbl", *shown, pos);
    // The value can also be typed: a tap on it focuses it.
    if (Entity* lbl = owner.FindChild(name + "Lbl"); lbl && !lbl->GetComponent<engine::TextField>())
        if (auto* t = lbl->GetComponent<engine::Text>()) {
            Entity* target = &owner;
            auto& field = engine::TextField::AddTo(*t);
            // Gives null once the owner is destroyed, so the field has nothing left to write to.
            field.target = [target, text]() -> std::string* { return target->isDestroyed() ? nullptr : text(*target); };
            // Checked as typed, against the range the game reads; whole steps take whole numbers.
            const bool whole = step == std::floor(step);
            // Returns nothing when the input is accepted, else the message for the author. With
            // step 1 and the range 1 to 3600, "12.5" is refused as not whole and "0" as too small.
            field.check = [name, min, max, whole](const std::string& typed) -> std::optional<std::string> {
                std::optional<double> v = LevelEditorUtils::NumberText(typed);
                if (whole && !LevelEditorUtils::IntegerText(typed)) v.reset();
                if (v && *v >= min && *v <= max) return std::nullopt;
                return name + " \"" + typed + "\" must be " + (whole ? "a whole number " : "a number ") +
                       LevelEditorUtils::NumberAsText(engine::Json(min)) + " .. " +
                       LevelEditorUtils::NumberAsText(engine::Json(max));
            };
            field.onRefuse = [](const std::string& why) {
                if (auto* logic = Utils::GetScreenController<LevelEditorLogic>(ScreenNames::kLevelEditorScreenTag))
                    logic->ReportRefusedInput(why);
            };
        }
    // -1 makes the minus button and 1 the plus button, 80 to the left and right of the value. Each
    // handler copies its own sign and step, so minus on a step of 10 changes the value by -10.
    for (int way : {-1, 1}) {
        const std::string button = name + (way < 0 ? "MinusBtn" : "PlusBtn");
        if (!owner.FindChild(button)) {
            auto& b = Entity::Create(button, &owner);
            b.AddComponent<engine::Image>().sprite = "btn_grey";
            Entity* target = &owner;
            b.AddComponent<engine::Button>().AddListener([target, text, way, step, min] {
                if (target->isDestroyed()) return;
                if (auto* t = text(*target)) *t = LevelEditorUtils::StepNumberText(*t, way * step, min);
            });
            FieldViewLabel(b, "Label", way < 0 ? "-" : "+", {0, 0});
        }
        // Found again by name, so that a new button and an existing one are placed by the same
        // lines.
        auto& b = *owner.FindChild(button);
        b.transform().localPosition = {pos.x + static_cast<float>(way) * 80.f, pos.y, 0};
        b.transform().sizeOffset = {50, 44};
        b.transform().localRotationZ = 0.f;
    }
}

// Picks one text of an item by member pointer, so one function serves all steppers. It gives null
// once the item is destroyed.
std::string* FieldViewItemText(Entity& item, std::string LevelEditorItemLogic::*field) {
    auto* logic = LevelEditorCreateField::ItemOf(&item);
    return logic ? &(logic->*field) : nullptr;
}

// The tag decides how an item is drawn, and an unknown tag draws nothing. Pieces that hold data,
// such as line ends and lightning points, come from the field builder and are only looked up here;
// purely visual ones are made here.
void FieldViewItem(Entity& item, bool transformMode) {
    auto* logic = LevelEditorCreateField::ItemOf(&item);
    if (!logic) return;
    const std::string& tag = item.tag();
    if (tag == "CoinsLine") {
        FieldViewHandle(item.FindChild("StartCoinsLine"), "aim_dot");
        FieldViewHandle(item.FindChild("FinishCoinsLine"), "aim_dot");
        FieldViewLine(item, {item.FindChild("StartCoinsLine"), item.FindChild("FinishCoinsLine")}, false,
                      {1, 0.85f, 0.3f, 0.35f});
        FieldViewCoins(item, *logic);
    } else if (tag == "CoinsCircle") {
        FieldViewHandle(item.FindChild(kRadiusCoinsCircleName), "aim_dot");
        FieldViewCoins(item, *logic);
    } else if (tag == "CoinsField") {
        // The handles stand one row below and one column right of the grid.
        const float d = logic->FieldSpacing();
        // Both handles are placed from the pattern's current size: two rows at a spacing of 55 put
        // the row handle 110 below the start offset, and two columns put the column handle 110 to
        // the right.
        const int rows = static_cast<int>(logic->patternRows.size());
        const int cols = logic->FieldColumns();
        auto& rowPoint = FieldViewChild(item, "RowPoint");
        rowPoint.transform().localPosition = {0, -LevelEditorItemLogic::kFieldStartPos - d * static_cast<float>(rows),
                                              0};
        FieldViewPicture(rowPoint, "arrow_down", {50, 50});
        auto& colPoint = FieldViewChild(item, "ColumnPoint");
        colPoint.transform().localPosition = {d * static_cast<float>(cols), -LevelEditorItemLogic::kFieldStartPos, 0};
        FieldViewPicture(colPoint, "arrow_right", {50, 50});
        colPoint.transform().localRotationZ = 90.f;
        FieldViewPicture(FieldViewChild(item, "AnchorsPoint"), "aim_dot", {44, 44});
        FieldViewLabel(item, "CoinsCountLbl", std::to_string(logic->CoinPlaces().size()), {-90, -30});
        FieldViewCoins(item, *logic);
        FieldViewTransformPanel(item, transformMode, false, true, 40.f);
    } else if (tag == "ObstacleLightning") {
        // Collected in child order, which is the order the line runs through them. A looped chain
        // closes only from three points on.
        std::vector<Entity*> points;
        for (auto& p : item.children())
            if (p->name() == "StartLightingPoint") {
                FieldViewPicture(*p, "lightning", {40, 100});
                points.push_back(p.get());
            }
        FieldViewLine(item, points, logic->looped, {1, 0.95f, 0.3f, 0.8f});
        // The chain's mode button beside its first point: "-" open, the infinity sign closed.
        engine::Vec2 first{0, 0};
        // The controls hang on the first point and move with it. A chain without points keeps them
        // at the item's origin.
        for (auto& p : item.children())
            if (p->name() == "StartLightingPoint") {
                first = {p->transform().localPosition.x, p->transform().localPosition.y};
                break;
            }
        // The handler gets the lightning item here, as the button's owner, and not the row.
        FieldViewRowButton(item, "ChainBtn", "btn_yellow", "", {first.x, first.y - 80.f}, {70, 56},
                           &LevelEditorLogic::ChangeChainModelClickHandler);
        // A label of its own, because the one FieldViewRowButton makes keeps its first text; this
        // one follows the looped flag on each pass. The button exists by now, as the call above
        // makes it when missing.
        FieldViewLabel(*item.FindChild("ChainBtn"), "ChainLbl", logic->looped ? "\xe2\x88\x9e" : "-", {0, 0});
        // Flash and pause lengths, in seconds.
        FieldViewStepper(item, "LightTime", {first.x, first.y - 140.f}, 0.5, 0.5, 3600,
                         [](Entity& e) { return FieldViewItemText(e, &LevelEditorItemLogic::lightTimeText); });
        // A pause may be 0, while the flash above needs at least 0.5. The step of 0.5 lets both
        // take fractions.
        FieldViewStepper(item, "DelayCycle", {first.x, first.y - 190.f}, 0.5, 0., 3600,
                         [](Entity& e) { return FieldViewItemText(e, &LevelEditorItemLogic::delayCycleText); });
    } else if (tag == "ObstacleMrGreen") {
        FieldViewHandle(item.FindChild("StartPoint"), "aim_dot");
        FieldViewHandle(item.FindChild("FinishPoint"), "aim_dot");
        auto* a = item.FindChild("StartPoint");
        auto* b = item.FindChild("FinishPoint");
        FieldViewLine(item, {a, b}, false, {0.3f, 0.9f, 0.4f, 0.6f});
        auto& body = FieldViewChild(item, "MrGreen");
        if (a && b) {
            // The body hangs between its two dots.
            const float y1 = a->transform().localPosition.y, y2 = b->transform().localPosition.y;
            body.transform().localPosition = {0, (y1 + y2) * 0.5f, 0};
        }
        FieldViewPicture(body, "mrgreen", {100, 100});
    } else if (tag == "ObstacleCrystal") {
        // Any type other than "green" is drawn purple.
        FieldViewPicture(item, logic->type == "green" ? "crystal_green" : "crystal_purple", {80, 112});
        // On a border or a planet the angle follows from where the crystal stands, so only scaling
        // is offered there. On other stands it can be turned too.
        const bool turnable = !(logic->parentTag == "LeftBorder" || logic->parentTag == "RightBorder" ||
                                Utils::IsPlanetTag(logic->parentTag));
        FieldViewTransformPanel(item, transformMode, true, turnable, 60.f);
    } else if (tag == "ObstacleNet") {
        FieldViewPicture(item, "net", {160, 160});
        FieldViewTransformPanel(item, transformMode, true, false, 80.f);
    } else if (tag == "ObstacleTulip") {
        FieldViewPicture(item, "tulip", {80, 128});
        // The step of 10 makes typed values whole numbers from 0 to 1000, but they need not be
        // multiples of 10.
        FieldViewStepper(item, "Speed", {0, -90.f}, 10, 0, 1000,
                         [](Entity& e) { return FieldViewItemText(e, &LevelEditorItemLogic::speedText); });
        FieldViewTransformPanel(item, transformMode, true, false, 60.f);
    } else if (tag == "Key") {
        FieldViewPicture(item, "key", {56, 80});
    }
}

void FieldViewTiles(const std::vector<Entity*>& tiles, const std::string& sprite) {
    // Counts only living tiles, so the four pictures of a set repeat without a break after a
    // removal: suffixes _01 to _04, then _01 again for the fifth. A hidden tile counts like a
    // shown one.
    int n = 0;
    for (auto* tile : tiles) {
        if (!tile || tile->isDestroyed()) continue;
        auto& img = FieldViewPicture(*tile, sprite + "_0" + std::to_string(n % 4 + 1),
                                     {90, LevelEditorCreateField::kTileHeight});
        ++n;
        // A hidden tile is still there to be shown again: drawn faintly.
        img.color.a = tile->CompareTag("DragOut") ? 0.15f : 1.f;
    }
}

} // namespace

// Gives a coin picture's index among its living siblings, which is its index in the item's
// CoinSlots, since FieldViewCoins skips destroyed coins in the same way. With a destroyed coin
// before coins A and B, B gets 1. Anything that is not a living coin of a coin group gives -1.
int LevelEditorFieldView::CoinSlotOf(const Entity& coin) {
    if (coin.name() != kCoinName || !coin.parent() || coin.parent()->name() != "CoinsView" || coin.isDestroyed())
        return -1;
    int k = 0;
    for (auto& c : coin.parent()->children()) {
        if (c.get() == &coin) return k;
        if (!c->isDestroyed()) ++k;
    }
    return -1;
}

// Works only on the object that also carries the controller, and draws nothing while no content is
// shown.
void LevelEditorFieldView::AfterUpdate() {
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    if (!logic) return;
    if (auto* content = logic->ShownContent()) Refresh(*content, logic->isTransformModeActivate);
}

// In an open-space level the objects stand freely and not in a stack, so backgrounds, row buttons
// and field handles are left out; planets, asteroids and items are drawn the same way in both
// kinds.
void LevelEditorFieldView::Refresh(Entity& content, bool transformMode) {
    const bool openSpace = content.CompareTag("OpenSpaceLevel");
    // Counts living rows only, so the tints still alternate after a row was removed.
    int index = 0;
    for (auto& child : content.children()) {
        if (child->isDestroyed()) continue;
        Entity& row = *child;
        const float slot = LevelEditorCreateField::RowSlotHeight(row);
        if (!openSpace) {
            // Rows alternate their tint, as the author counts them.
            auto& back = FieldViewChild(row, kRowBackName, true);
            // The middle of the slot and not the row's origin: for a planet row -65 + 288 = 223.
            // The picture is 4 lower than the slot, which leaves a thin gap between rows.
            back.transform().localPosition = {0, LevelEditorCreateField::RowBottom(row) + slot * 0.5f, 0};
            auto& img = FieldViewPicture(back, "editor_row_white", {1080, slot - 4});
            img.color = index % 2 == 1 ? engine::Color{0.3078354f, 0.9528302f, 0.2382075f, 0.1f}
                                       : engine::Color{0.3936009f, 0.426021f, 0.5754717f, 0.1f};
        }
        ++index;
        if (!openSpace) {
            const float foot = LevelEditorCreateField::RowBottom(row);
            // The home row is the top of the level and gets no button for adding a row.
            if (!row.CompareTag("HomePlanet"))
                FieldViewRowButton(row, "AddRowBtn", "btn_blue", "+", {-300, foot + slot - 50.f}, {80, 64},
                                   &LevelEditorLogic::CreateNewTemplateHandler);
            // The two rows left out here are the ones RemoveTemplate refuses to remove.
            if (!row.CompareTag("HomePlanet") && !row.CompareTag("StartPlanet"))
                FieldViewRowButton(row, "RemoveRowBtn", "btn_red", "x", {300, foot + slot - 50.f}, {80, 64},
                                   &LevelEditorLogic::RemoveTemplateHandler);
            if (row.CompareTag("EmptyRow")) {
                // The three choices of an empty row are spread 90 apart round the middle of its
                // slot.
                const float mid = foot + slot * 0.5f;
                FieldViewRowButton(row, "NewPlanetBtn", "btn_green", "Planet", {0, mid + 90.f}, {300, 70},
                                   &LevelEditorLogic::CreateNewPlanetHandler);
                FieldViewRowButton(row, "NewObstaclePlanetBtn", "btn_orange", "Obstacle planet", {0, mid}, {300, 70},
                                   &LevelEditorLogic::CreateNewObstaclePlanetHandler);
                FieldViewRowButton(row, "NewAsteroidFieldBtn", "btn_grey", "Asteroid field", {0, mid - 90.f}, {300, 70},
                                   &LevelEditorLogic::CreateNewAsteroidFieldHandler);
            }
        }
        if (auto* p = row.GetComponent<LevelEditorPlanetTemplateLogic>()) {
            // A planet row must have its planetObj set before it is drawn; the field builder does
            // this right after adding the component.
            auto& planet = *p->planetObj;
            FieldViewPicture(planet, p->planetSprite.empty() ? "planet_01" : p->planetSprite, {256, 256});
            auto& arrow = FieldViewChild(planet, "RotateArrow");
            // Takes the planet's turn back off, so the arrow looks the same at any angle.
            arrow.transform().localRotationZ = -planet.transform().localRotationZ;
            arrow.transform().localPosition = {0, 0, 0};
            auto& arrowImg = FieldViewPicture(arrow, "rotate_arrow", {70, 70});
            arrowImg.flipX = p->rotateArrowSprite == "rotate_arrow_r";
            if (!p->timerText.empty()) {
                // Kept upright, under the planet, whichever way it turns.
                auto& timer = FieldViewChild(planet, "Timer");
                // The holder takes off the planet's turn, so the value and its buttons stay below
                // the planet and upright together.
                timer.transform().localRotationZ = -planet.transform().localRotationZ;
                FieldViewStepper(timer, "Timer", {0, -90}, 1, 1, 3600, [](Entity& e) -> std::string* {
                    // The stepper's owner is the timer holder, but the text belongs to the row:
                    // the holder's parent is the planet, and the planet's parent is the row.
                    auto* owner = e.parent() && e.parent()->parent()
                                      ? e.parent()->parent()->GetComponent<LevelEditorPlanetTemplateLogic>()
                                      : nullptr;
                    return owner ? &owner->timerText : nullptr;
                });
            }
            // The start and home planets can be turned but not scaled.
            FieldViewTransformPanel(planet, transformMode,
                                    !row.CompareTag("StartPlanet") && !row.CompareTag("HomePlanet"), true, 150.f);
            FieldViewTiles(p->leftBordersObjList, p->borderSprite);
            FieldViewTiles(p->rightBordersObjList, p->borderSprite);
            // ItemOf passes over list entries whose object has been destroyed.
            for (auto* item : p->additionalObjList)
                if (LevelEditorCreateField::ItemOf(item)) FieldViewItem(*item, transformMode);
        } else if (auto* a = row.GetComponent<LevelEditorAsteroidTemplateLogic>()) {
            // Asteroid offsets count from the field's foot.
            if (a->asteroidCntObj && !openSpace)
                a->asteroidCntObj->transform().localPosition = {0, LevelEditorCreateField::RowBottom(row) + 65.f, 0};
            // With a height of 576 the container stands at -353 + 65 = -288, so an asteroid with
            // offset 288 appears at the row's origin, in the middle of the band.
            for (auto* ast : a->asteroidList) {
                auto* logic = LevelEditorCreateField::ItemOf(ast);
                if (!logic) continue;
                FieldViewPicture(*ast, logic->type == "ice" ? "asteroid_ice" : "asteroid_stone", {150, 150});
                auto& dir = FieldViewChild(*ast, "DirectionBtn");
                dir.transform().localRotationZ = -ast->transform().localRotationZ;
                // One arrow picture serves both directions: a negative direction mirrors it.
                FieldViewPicture(dir, "rotate_arrow", {50, 50}).flipX = logic->direction < 0;
                FieldViewTransformPanel(*ast, transformMode, true, true, 80.f);
            }
            if (!openSpace)
                for (const char* name : {"ScaleFieldBtnL", "ScaleFieldBtnR"}) {
                    auto& h = FieldViewChild(row, name);
                    // Index 13 is the last letter of either name, L or R; other names would need
                    // another index.
                    const bool left = name[13] == 'L';
                    // Both handles stand 40 below the slot's upper edge, so they move up as the
                    // field grows: with a container of 576 at -353 + 1152 - 40 = 759.
                    h.transform().localPosition = {left ? -150.f : 150.f,
                                                   LevelEditorCreateField::RowBottom(row) + slot - 40.f, 0};
                    FieldViewPicture(h, "arrow_up", {70, 70});
                }
            // The tiles are drawn from the row's own sprite name, so a change of border type shows
            // on the next pass without making new tiles.
            FieldViewTiles(a->leftBordersObjList, a->borderSprite);
            FieldViewTiles(a->rightBordersObjList, a->borderSprite);
            for (auto* item : a->additionalObjList)
                if (LevelEditorCreateField::ItemOf(item)) FieldViewItem(*item, transformMode);
        }
    }
}
