/*
 * Draws the canvases and turns pointer events into button clicks and handler callbacks. Install
 * hooks both jobs into the engine, and S() holds the renderer and the current press between
 * frames. Drawing goes through DrawList, which is kept while the tree stays the same; tap queries
 * build a Collector afresh. Both walk the tree by the same rules for layers, fades and masks, so a
 * change to one walk needs the same change in the other, or taps stop matching the picture. Layers
 * are painted from the lowest sorting order up, and hit tests go through them backwards.
 */
#include "engine/ui/UiSystem.hpp"

#include "engine/Engine.hpp"
#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerHandler.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace engine {
namespace {

// One thing to hit-test, with the fade and clip that apply to it. graphic is null for an object
// that takes taps but shows nothing itself.
struct Item {
    Entity* object = nullptr;
    Graphic* graphic = nullptr;
    float alpha = 1;
    bool blocks = true;
    std::optional<PixelRect> clip;
};

// What an object inherits from its ancestors. The walks pass it by value, so a change for one
// child does not leak to its siblings.
struct Ctx {
    float alpha = 1;
    bool blocks = true;
    std::optional<PixelRect> clip;
};

struct Layer {
    Canvas* canvas = nullptr;
    int order = 0;
    int seq = 0;
    float scale = 1;
    Ctx ctx;
    std::vector<Item> items;
};

// One press from Down to Up. The targets are held as Refs because a callback may destroy them
// between events.
struct PointerState {
    bool down = false;
    bool dragging = false;
    Vec2 pressScreen, lastScreen;
    // Pixels per canvas unit of the layer that was hit; EventData divides by it.
    float handlerScale = 1;
    Ref<Button> button;
    Ref<PointerHandler> handler;
};

struct SystemState {
    Renderer* renderer = nullptr;
    PointerState pointer;
};

SystemState& S() {
    static SystemState s;
    return s;
}

// No value means unclipped, while an empty overlap gives a rect of zero size: x 0 to 100 against
// 150 to 200 yields x 150 with width 0. Mixing the two up would show what a mask hides.
std::optional<PixelRect> Intersect(const std::optional<PixelRect>& a, const PixelRect& b) {
    if (!a) return b;
    int x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    int x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The screen box (pixels, origin top-left) around a rect.
PixelRect ScreenBox(const Transform& t, float scale, int screenH, float padding) {
    const Transform::WorldBox box = t.GetWorldBounds();
    float x0 = box.min.x, x1 = box.max.x, y0 = box.min.y, y1 = box.max.y;
    x0 -= padding, y0 -= padding, x1 += padding, y1 += padding;
    // World y points up and screen y down, so the upper edge y1 gives the top. At scale 2 on a
    // 1080 high screen, x 10.25 to 20 and y 100 to 200 become left 20, top 680, width 20, height
    // 200. Rounding outwards keeps pixels that are partly covered.
    int px0 = static_cast<int>(std::floor(x0 * scale)), px1 = static_cast<int>(std::ceil(x1 * scale));
    int top = static_cast<int>(std::floor(screenH - y1 * scale)),
        bottom = static_cast<int>(std::ceil(screenH - y0 * scale));
    return {px0, top, px1 - px0, bottom - top};
}

bool Takes(const Entity& o) {
    if (auto* b = o.GetComponent<Button>(); b && b->enabled()) return true;
    if (auto* h = o.GetComponent<PointerHandler>(); h && h->enabled()) return true;
    return false;
}

// Builds the layers and their items for one query. The pointers Run returns lead into layers_, so
// they last no longer than the Collector.
class Collector {
public:
    explicit Collector(int screenH) : screenH_(screenH) {}

    std::vector<Layer*> Run() {
        for (auto& root : World::Get().roots()) FindRoots(*root);
        // Visit may append nested canvases, so the size is read anew on each turn. The reference l
        // survives that because a deque does not move its elements on push_back.
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            Layer& l = layers_[i];
            Visit(l.canvas->entity(), i, l.ctx, true);
        }
        std::vector<Layer*> out;
        for (auto& l : layers_) out.push_back(&l);
        // Stable, so canvases of equal order stay as found: roots in tree order, then the nested
        // ones.
        std::stable_sort(out.begin(), out.end(), [](const Layer* a, const Layer* b) { return a->order < b->order; });
        return out;
    }

private:
    void FindRoots(Entity& o) {
        if (!o.isActive() || o.isDestroyed()) return;
        if (auto* c = o.GetComponent<Canvas>()) {
            // A disabled canvas hides its whole subtree, canvases nested in it included.
            if (!c->enabled()) return;
            // Refreshed first, as the scale is read just below.
            c->Refresh();
            Layer l;
            l.canvas = c;
            l.order = c->sortingOrder;
            l.seq = seq_++;
            l.scale = c->scaleFactor();
            layers_.push_back(std::move(l));
            return;
        }
        for (auto& ch : o.children()) FindRoots(*ch);
    }

    void Visit(Entity& o, std::size_t layer, Ctx ctx, bool isLayerRoot) {
        if (!o.isActive() || o.isDestroyed()) return;
        if (!isLayerRoot) {
            if (auto* c = o.GetComponent<Canvas>()) {
                if (!c->enabled()) return;
                // A nested canvas that sorts itself becomes a layer of its own, visited later by
                // the loop in Run. It takes along the scale, fade and clip that hold at this
                // point. Without overrideSorting it is walked like a plain object.
                if (c->overrideSorting) {
                    Layer l;
                    l.canvas = c;
                    l.order = c->sortingOrder;
                    l.seq = seq_++;
                    l.scale = layers_[layer].scale;
                    l.ctx = ctx;
                    layers_.push_back(std::move(l));
                    return;
                }
            }
        }
        if (auto* g = o.GetComponent<FadeGroup>(); g && g->enabled()) {
            // Such a group starts afresh for alpha and taps, but the clip of outer masks still
            // holds. Otherwise alphas multiply: 0.5 inside 0.5 gives 0.25.
            if (g->ignoreParentGroups) {
                ctx.alpha = g->alpha;
                ctx.blocks = g->blocksTaps;
            } else {
                ctx.alpha *= g->alpha;
                ctx.blocks = ctx.blocks && g->blocksTaps;
            }
        }
        // Applied before the object's own graphics are listed, so a mask clips those too.
        if (auto* m = o.GetComponent<RectMask>(); m && m->enabled())
            ctx.clip = Intersect(ctx.clip, ScreenBox(o.transform(), layers_[layer].scale, screenH_, m->padding));
        bool any = false;
        for (auto& comp : o.components()) {
            auto* g = dynamic_cast<Graphic*>(comp.get());
            if (!g || !g->enabled() || g->state().destroyed) continue;
            layers_[layer].items.push_back({&o, g, ctx.alpha, ctx.blocks, ctx.clip});
            any = true;
        }
        // Without this entry, a button or handler with no graphic of its own could not be hit.
        if (!any && Takes(o)) layers_[layer].items.push_back({&o, nullptr, ctx.alpha, ctx.blocks, ctx.clip});
        // Children follow their parent, so they are drawn over it and hit before it.
        for (auto& ch : o.children()) Visit(*ch, layer, ctx, false);
    }

    int screenH_;
    int seq_ = 0;
    std::deque<Layer> layers_;
};

// What DrawCanvases draws, kept while the tree is unchanged. The order and the fade and mask
// chains are kept; alphas, clips, scales and sorting orders are read afresh on every draw.
class DrawList {
public:
    // A link in the chain of fades and masks; objects without either share the node of their
    // nearest ancestor that has one. parent is an index into nodes_ and lower than the node's own,
    // or -1 at the start of a chain.
    struct Node {
        int parent = -1;
        FadeGroup* fade = nullptr;
        RectMask* mask = nullptr;
        std::size_t layer = 0;
        // The combined result, worked out again by Prepare for each draw.
        Ctx value;
    };
    struct Entry {
        Entity* object = nullptr;
        Graphic* graphic = nullptr;
        int node = 0;
    };
    struct KeptLayer {
        Canvas* canvas = nullptr;
        int parentLayer = -1; ///< a nested canvas takes its scale from the layer it sits in
        int order = 0;
        float scale = 1;
        std::vector<Entry> entries;
    };

    static DrawList& Get() {
        static DrawList d;
        return d;
    }

    /// The layers in drawing order, brought up to date for this draw.
    const std::vector<KeptLayer*>& Prepare(int screenH) {
        // The list holds bare pointers, so it must be rebuilt before they are followed once the
        // tree has changed. The version is compared first, which keeps SortingAsKept from reading
        // canvases of an older tree.
        if (version_ != World::Get().treeVersion() || !SortingAsKept()) Rebuild();
        // A nested layer is added after the one it sits in, so its parent's scale is already fresh
        // here.
        for (KeptLayer& l : layers_) {
            if (l.parentLayer < 0) {
                l.canvas->Refresh();
                l.scale = l.canvas->scaleFactor();
            } else {
                l.scale = layers_[static_cast<std::size_t>(l.parentLayer)].scale;
            }
            l.order = l.canvas->sortingOrder;
        }
        // Comes after the layers because a mask's box needs their new scale. One pass forward is
        // enough, as parents stand before their children.
        for (Node& n : nodes_) {
            Ctx ctx = n.parent >= 0 ? nodes_[static_cast<std::size_t>(n.parent)].value : Ctx{};
            if (n.fade) {
                if (n.fade->ignoreParentGroups) {
                    ctx.alpha = n.fade->alpha;
                    ctx.blocks = n.fade->blocksTaps;
                } else {
                    ctx.alpha *= n.fade->alpha;
                    ctx.blocks = ctx.blocks && n.fade->blocksTaps;
                }
            }
            if (n.mask)
                ctx.clip = Intersect(ctx.clip,
                                     ScreenBox(n.mask->transform(), layers_[n.layer].scale, screenH, n.mask->padding));
            n.value = ctx;
        }
        // Sorted on each draw, since sortingOrder can change without a new tree version.
        std::stable_sort(sorted_.begin(), sorted_.end(),
                         [](const KeptLayer* a, const KeptLayer* b) { return a->order < b->order; });
        return sorted_;
    }

    const Node& node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }

private:
    // A canvas that starts or stops sorting on its own changes the layers without a tree change.
    bool SortingAsKept() const {
        for (const auto& [c, own] : canvases_)
            if (c->overrideSorting != own) return false;
        return true;
    }

    // Collects the root canvases first, then visits them; nested layers found on the way join the
    // end of layers_ and get their turn in the same loop.
    void Rebuild() {
        layers_.clear();
        layerNodes_.clear();
        nodes_.clear();
        canvases_.clear();
        for (auto& root : World::Get().roots()) FindRoots(*root);
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            Canvas* c = layers_[i].canvas;
            const int parentNode = layerNodes_[i];
            Visit(c->entity(), i, parentNode, true);
        }
        sorted_.clear();
        // Taken after the last layer is in. The pointers stay good until the next Rebuild clears
        // the deque.
        for (auto& l : layers_) sorted_.push_back(&l);
        version_ = World::Get().treeVersion();
    }

    void FindRoots(Entity& o) {
        if (!o.isActive() || o.isDestroyed()) return;
        if (auto* c = o.GetComponent<Canvas>()) {
            if (!c->enabled()) return;
            canvases_.emplace_back(c, c->overrideSorting);
            AddLayer(c, -1, -1);
            return;
        }
        for (auto& ch : o.children()) FindRoots(*ch);
    }

    void AddLayer(Canvas* c, int parentLayer, int parentNode) {
        KeptLayer l;
        l.canvas = c;
        l.parentLayer = parentLayer;
        layers_.push_back(std::move(l));
        // layerNodes_ runs parallel to layers_ and holds the node at which each layer hangs, -1
        // for a root canvas.
        layerNodes_.resize(layers_.size());
        layerNodes_.back() = parentNode;
    }

    void Visit(Entity& o, std::size_t layer, int node, bool isLayerRoot) {
        if (!o.isActive() || o.isDestroyed()) return;
        if (!isLayerRoot) {
            if (auto* c = o.GetComponent<Canvas>()) {
                if (!c->enabled()) return;
                // Noted even when the canvas does not sort itself, so that SortingAsKept sees it
                // start to.
                canvases_.emplace_back(c, c->overrideSorting);
                if (c->overrideSorting) {
                    // The current node goes along, so the nested layer keeps the fades and masks
                    // above it.
                    AddLayer(c, static_cast<int>(layer), node);
                    return;
                }
            }
        }
        FadeGroup* fade = o.GetComponent<FadeGroup>();
        if (fade && !fade->enabled()) fade = nullptr;
        RectMask* mask = o.GetComponent<RectMask>();
        if (mask && !mask->enabled()) mask = nullptr;
        // Every layer starts a chain of its own, so its first node is made even without a group.
        if (fade || mask || isLayerRoot) {
            nodes_.push_back({node, fade, mask, layer, {}});
            // From here on, this object's graphics and children refer to the new node.
            node = static_cast<int>(nodes_.size()) - 1;
        }
        for (auto& comp : o.components()) {
            auto* g = dynamic_cast<Graphic*>(comp.get());
            if (!g || !g->enabled() || g->state().destroyed) continue;
            // Objects that merely take taps get no entry, as there is nothing to draw for them.
            layers_[layer].entries.push_back({&o, g, node});
        }
        for (auto& ch : o.children()) Visit(*ch, layer, node, false);
    }

    std::uint64_t version_ = 0;
    std::deque<KeptLayer> layers_;
    std::vector<int> layerNodes_;
    std::vector<Node> nodes_;
    std::vector<std::pair<Canvas*, bool>> canvases_;
    std::vector<KeptLayer*> sorted_;
};

// Maps canvas units with y up to pixels with y down: at scale 2 and height 1080, (10, 100) lands
// on (20, 880).
Affine2 ScreenMatrix(float scale, int screenH) { return Affine2{scale, 0, 0, -scale, 0, static_cast<float>(screenH)}; }

// Alpha plays no part: a group faded to 0 still takes taps while it blocks them. world is set once
// the tap has passed the clip, even if the object is then missed.
bool Hits(const Item& it, const Layer& l, Vec2 screenPx, int screenH, Vec2& world) {
    if (!it.blocks) return false;
    if (it.graphic && !it.graphic->raycastTarget) return false;
    if (it.clip) {
        // Pointer positions count y from the bottom and clips from the top, so y 200 on a 1080
        // high screen is compared as 880.
        float sx = screenPx.x, sy = screenH - screenPx.y;
        if (sx < it.clip->x || sx > it.clip->x + it.clip->w || sy < it.clip->y || sy > it.clip->y + it.clip->h)
            return false;
    }
    world = screenPx / l.scale;
    return it.object->transform().ContainsWorldPoint(world);
}

struct FullHit {
    UiHit hit;
    float scale = 1;
};

// Goes from the topmost item down and returns the first hit, or an empty one. The scale comes
// along because the layers are gone after the return.
FullHit RaycastFull(Vec2 screenPx) {
    Collector col(Screen::height);
    auto layers = col.Run();
    for (auto li = layers.rbegin(); li != layers.rend(); ++li) {
        const Layer& l = **li;
        for (auto it = l.items.rbegin(); it != l.items.rend(); ++it) {
            Vec2 world;
            if (Hits(*it, l, screenPx, Screen::height, world))
                return {{it->object, it->graphic, l.canvas, world}, l.scale};
        }
    }
    return {};
}

// Gives position, press point and step since the last event in canvas units, then the raw pixels.
// At scale 2, a press at x 100, a last x of 120 and a current x of 130 give 65, 50 and 5.
PointerEventData EventData(Vec2 screen) {
    auto& p = S().pointer;
    float s = p.handlerScale > 0 ? p.handlerScale : 1.f;
    return {screen / s, p.pressScreen / s, (screen - p.lastScreen) / s, screen};
}

} // namespace

// Keeps the address of r, which has to stay alive until Uninstall.
void UiSystem::Install(Renderer& r) {
    S().renderer = &r;
    S().pointer = PointerState{};
    Engine::Get().SetInputHook([] { DispatchInput(); });
    Engine::Get().SetRenderHook([] {
        // Headless, nobody looks at a frame until a screenshot or a pixel read asks for it.
        Renderer* out = S().renderer;
        if (out && !out->drawsEveryFrame()) {
            out->MarkStale();
            return;
        }
        Render();
    });
    // Lets the renderer bring a stale frame up to date on demand. Unlike Render, this path clears
    // and draws without presenting.
    r.SetRedraw(
        [&r] {
            r.Clear(clearColor);
            DrawCanvases(r);
        },
        [] { RefreshCanvases(); });
}

void UiSystem::Uninstall() {
    // The redraw callback refers to the renderer, so it is taken out before the pointer is
    // dropped.
    if (S().renderer) S().renderer->SetRedraw({}, {});
    S().renderer = nullptr;
    S().pointer = PointerState{};
    Engine::Get().SetInputHook(nullptr);
    Engine::Get().SetRenderHook(nullptr);
}

Renderer* UiSystem::renderer() { return S().renderer; }

void UiSystem::ResetPointer() { S().pointer = PointerState{}; }

void UiSystem::RefreshCanvases() {
    World::Get().ForEachObject([](Entity& o) {
        if (auto* c = o.GetComponent<Canvas>(); c && c->isRootCanvas()) c->Refresh();
    });
}

UiHit UiSystem::Raycast(Vec2 screenPx) { return RaycastFull(screenPx).hit; }

void UiSystem::DispatchInput() {
    auto& p = S().pointer;
    // Handlers may push more events or load scenes: walk a copy.
    const auto events = Input::pointerEvents();
    for (const auto& ev : events) {
        switch (ev.phase) {
            case Input::PointerPhase::Down: {
                // A new press starts from nothing, even if the last one had no Up.
                p = PointerState{};
                p.down = true;
                p.pressScreen = p.lastScreen = ev.screen;
                FullHit h = RaycastFull(ev.screen);
                if (h.hit) {
                    // Looks up the tree from the hit object, so a press on a label inside a button
                    // counts for the button. Button and handler are found separately, and one
                    // press can have both.
                    p.button = h.hit.object->GetComponentAbove<Button>();
                    PointerHandler* ph = h.hit.object->GetComponentAbove<PointerHandler>();
                    if (ph && ph->isEnabledInTree()) {
                        p.handler = ph;
                        p.handlerScale = h.scale;
                        // Called after the state is filled in, since EventData reads the press
                        // point and the scale from it.
                        if (ph->onPointerDown) ph->onPointerDown(EventData(ev.screen));
                    }
                }
                break;
            }
            case Input::PointerPhase::Move: {
                if (!p.down) break;
                if (PointerHandler* ph = p.handler.get()) {
                    // The threshold is in screen pixels. With 10 and a press at x 100, a move to
                    // 107 does nothing, and one to 110 starts the drag and sends its first onDrag
                    // as well.
                    if (!p.dragging && Vec2::Distance(ev.screen, p.pressScreen) >= ph->dragThreshold) {
                        p.dragging = true;
                        if (ph->onBeginDrag) ph->onBeginDrag(EventData(ev.screen));
                    }
                    ph = p.handler.get(); // a callback may have destroyed it
                    if (p.dragging && ph && ph->onDrag) ph->onDrag(EventData(ev.screen));
                }
                // Updated after the callbacks, so the step they get is counted from the previous
                // event.
                p.lastScreen = ev.screen;
                break;
            }
            case Input::PointerPhase::Up: {
                if (!p.down) break;
                // The press is over from here on. It is put back just for the handler's callbacks
                // and cleared again after them.
                PointerState was = p;
                p = PointerState{};
                if (PointerHandler* ph = was.handler.get()) {
                    S().pointer = was; // callbacks see the press position
                    if (was.dragging && ph->onEndDrag) ph->onEndDrag(EventData(ev.screen));
                    // Looked up again, because onEndDrag may have destroyed the handler.
                    ph = was.handler.get();
                    if (ph && ph->onPointerUp) ph->onPointerUp(EventData(ev.screen));
                    S().pointer = PointerState{};
                }
                // A tap: down and up on the same button, and not the end of a drag.
                if (Button* b = was.button.get(); b && !(was.dragging && was.handler)) {
                    // Tested anew because the callbacks above may have moved or covered the
                    // button. Without a handler no drag is tracked, so the pointer may wander as
                    // long as it comes up on the same button.
                    FullHit h = RaycastFull(ev.screen);
                    if (h.hit && h.hit.object->GetComponentAbove<Button>() == b) b->Click();
                }
                break;
            }
        }
    }
}

void UiSystem::DrawCanvases(Renderer& r) {
    const int screenH = r.height();
    DrawList& list = DrawList::Get();
    const auto& layers = list.Prepare(screenH);
    std::optional<PixelRect> currentClip;
    // Makes the first entry set its clip, whatever clip the renderer had before; after that an
    // unchanged clip is not set again.
    bool clipSet = false;
    for (const DrawList::KeptLayer* l : layers) {
        const Affine2 screen = ScreenMatrix(l->scale, screenH);
        for (const DrawList::Entry& e : l->entries) {
            const Ctx& ctx = list.node(e.node).value;
            if (ctx.alpha <= 0.f) continue;
            // An empty clip hides the graphic entirely, unlike no clip at all.
            if (ctx.clip && (ctx.clip->w <= 0 || ctx.clip->h <= 0)) continue;
            bool sameClip = clipSet && currentClip.has_value() == ctx.clip.has_value() &&
                            (!ctx.clip || (ctx.clip->x == currentClip->x && ctx.clip->y == currentClip->y &&
                                           ctx.clip->w == currentClip->w && ctx.clip->h == currentClip->h));
            if (!sameClip) {
                r.SetClip(ctx.clip);
                currentClip = ctx.clip;
                clipSet = true;
            }
            r.SetTransform(screen * e.object->transform().WorldMatrix());
            // Draw must not destroy objects of the list, because the loop goes on with bare
            // pointers to them.
            e.graphic->Draw(r, ctx.alpha);
        }
    }
    // Leaves the renderer without clip or transform for whatever is drawn next.
    r.SetClip(std::nullopt);
    r.SetTransform(Affine2{});
}

void UiSystem::Render() {
    Renderer* r = S().renderer;
    if (!r || !r->valid()) return;
    r->Clear(clearColor);
    DrawCanvases(*r);
    r->Present();
}

namespace {
// Active objects of that name with a button, in tree order; stops at `most`.
void NamedButtons(Entity& o, const std::string& name, Button* found[], int most, int& count) {
    // The walk starts at the roots, so skipping an inactive object leaves out its whole subtree.
    if (!o.isActive() || count >= most) return;
    if (o.name() == name)
        if (Button* b = o.GetComponent<Button>()) found[count++] = b;
    for (auto& ch : o.children()) NamedButtons(*ch, name, found, most, count);
}
} // namespace

Button* UiSystem::FindButton(const std::string& name) {
    // Which of several buttons of one name is meant takes the drawing order; with one or none
    // the answer is plain, and a driver asks many times a frame.
    Button* named[2] = {};
    int count = 0;
    for (auto& root : World::Get().roots()) NamedButtons(*root, name, named, 2, count);
    // With no match this returns null. Two matches are enough to know that the drawing order has
    // to decide.
    if (count < 2) return named[0];
    Collector col(Screen::height);
    auto layers = col.Run();
    Button* fallback = nullptr;
    for (auto li = layers.rbegin(); li != layers.rend(); ++li) {
        for (auto it = (*li)->items.rbegin(); it != (*li)->items.rend(); ++it) {
            if (it->object->name() != name) continue;
            Button* b = it->object->GetComponent<Button>();
            if (!b) continue;
            // The topmost button that can be tapped and is not under a group that lets taps
            // through wins; failing that, the topmost of the name is returned.
            if (b->CanBeTapped() && it->blocks) return b;
            if (!fallback) fallback = b;
        }
    }
    if (fallback) return fallback;
    // Not under a canvas: any active object of that name with a button.
    Button* any = nullptr;
    World::Get().ForEachObject([&](Entity& o) {
        if (!any && o.name() == name && o.isActiveInTree()) any = o.GetComponent<Button>();
    });
    return any;
}

// Returns null when a tap at the button's centre would reach it, and also when it appears in no
// layer. Otherwise it returns the object that takes the tap, or the button's own object if nothing
// there does.
const Entity* UiSystem::TapCover(const Button& b) {
    const Entity& target = b.entity();
    // Accepts objects below the button too, since its graphics may sit on children.
    auto isTarget = [&target](const Entity* o) {
        for (; o; o = o->parent())
            if (o == &target) return true;
        return false;
    };
    Collector col(Screen::height);
    auto layers = col.Run();
    // The centre in screen pixels, through the scale of the layer the button is drawn in.
    const Layer* own = nullptr;
    for (const Layer* l : layers)
        for (const Item& it : l->items)
            if (!own && isTarget(it.object)) own = l;
    if (!own) return nullptr;
    Vec2 corners[4];
    target.transform().GetWorldCorners(corners);
    // The mean of the corners is the centre for a rotated rect as well.
    const Vec2 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const Vec2 screenPx = centre * own->scale;
    // As a real tap: the topmost thing that takes it decides, and what lets taps through (a
    // label that is no tap target, a group faded out without blocking) is passed by.
    for (auto li = layers.rbegin(); li != layers.rend(); ++li) {
        const Layer& l = **li;
        for (auto it = l.items.rbegin(); it != l.items.rend(); ++it) {
            Vec2 world;
            if (!Hits(*it, l, screenPx, Screen::height, world)) continue;
            // Compared through the button above the hit object, so the button's own label on top
            // does not count as a cover.
            return it->object->GetComponentAbove<Button>() == &b ? nullptr : it->object;
        }
    }
    // Nothing at its centre takes a tap, the button itself neither.
    return &target;
}

} // namespace engine
