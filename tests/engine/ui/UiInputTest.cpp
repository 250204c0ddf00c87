/*
 * Pushes taps and drags through the UI system and checks which object receives them, given
 * overlap, fade groups, masks, canvas order and hidden objects. Most tests build buttons that
 * append their name to a shared list when clicked, so the list shows who got the tap and in what
 * order. Positions are given relative to the canvas centre and converted to screen pixels before
 * they are pushed.
 */
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/PointerHandler.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/Text.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <string>
#include <vector>

using namespace engine;

namespace {

class UiInputTest : public testsupport::UiFixture {
protected:
    Button& MakeButton(Entity& parent, const std::string& name, Vec2 pos, Vec2 size, std::vector<std::string>& log) {
        auto& o = Entity::Create(name, &parent);
        o.transform().localPosition = {pos.x, pos.y, 0};
        o.transform().sizeOffset = size;
        o.AddComponent<Image>();
        auto& b = o.AddComponent<Button>();
        // The name is copied into the listener because the argument is gone by the time of a
        // click. The log is held by reference and must outlive the button.
        b.AddListener([&log, name] { log.push_back(name); });
        return b;
    }
    // A fixture member and not a local, so that it still exists while TearDown takes the buttons
    // down.
    std::vector<std::string> clicks;
};

TEST_F(UiInputTest, TapHitsTheTopmostButtonOnly) {
    MakeButton(*canvasObj, "Under", {0, 0}, {400, 200}, clicks);
    // The later sibling lies on top. From the centre it reaches 100 units to each side and the one
    // below reaches 200, so x = 150 hits only Under and x = 300 hits neither.
    MakeButton(*canvasObj, "Over", {0, 0}, {200, 100}, clicks);
    TapCanvas(FromCentre({0, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Over"});
    clicks.clear();
    TapCanvas(FromCentre({150, 0})); // outside Over, inside Under
    EXPECT_EQ(clicks, std::vector<std::string>{"Under"});
    clicks.clear();
    TapCanvas(FromCentre({300, 0})); // outside both
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiInputTest, FadeGroupsGateTaps) {
    MakeButton(*canvasObj, "Under", {0, 0}, {400, 200}, clicks);
    auto& panel = Entity::Create("Panel", canvasObj);
    panel.transform().StretchToParent();
    // The group sits two levels above the button Over, so its flags have to act on deeper
    // descendants and not just on direct children.
    auto& group = panel.AddComponent<FadeGroup>();
    auto& inner = Entity::Create("Inner", &panel);
    MakeButton(inner, "Over", {0, 0}, {200, 100}, clicks);

    // Not interactable: the group still covers what is below, but its button does nothing.
    group.interactable = false;
    TapCanvas(FromCentre({0, 0}));
    EXPECT_TRUE(clicks.empty());
    // Clicking from code has to respect the group as well, not only taps that come through the
    // pointer.
    EXPECT_FALSE(UiSystem::FindButton("Over")->Click());

    // Not blocking: taps go through to the button underneath.
    group.interactable = true;
    group.blocksTaps = false;
    TapCanvas(FromCentre({0, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Under"});
    clicks.clear();

    // Inactive objects take no taps either.
    group.blocksTaps = true;
    // The group blocks again and its panel still stretches over the canvas, yet with its only
    // button hidden the tap must reach Under. A blocking group does not cover anything by its own
    // area.
    inner.SetActive(false);
    TapCanvas(FromCentre({0, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Under"});
}

TEST_F(UiInputTest, RectMaskClipsTaps) {
    auto& mask = Entity::Create("Mask", canvasObj);
    // The mask reaches 100 units from its centre and the button 400, so x = 300 is on the button
    // but clipped, while x = 50 is inside both.
    mask.transform().sizeOffset = {200, 200};
    mask.AddComponent<RectMask>();
    MakeButton(mask, "Long", {0, 0}, {800, 100}, clicks);
    TapCanvas(FromCentre({300, 0})); // on the button, outside the mask
    EXPECT_TRUE(clicks.empty());
    TapCanvas(FromCentre({50, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Long"});
}

TEST_F(UiInputTest, SortingOrderDecidesBetweenCanvases) {
    auto& topObj = Entity::Create("TopCanvas");
    // A second root canvas that competes with the fixture's own, whose order is set to 0 below.
    topObj.AddComponent<Canvas>().sortingOrder = 10;
    canvas->sortingOrder = 0;
    // Created first in the tree but on the higher canvas: it wins.
    MakeButton(topObj, "High", {0, 0}, {200, 200}, clicks);
    MakeButton(*canvasObj, "Low", {0, 0}, {200, 200}, clicks);
    TapCanvas(FromCentre({0, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"High"});
    clicks.clear();

    // A nested canvas with its own order rises above a sibling canvas.
    auto& nested = Entity::Create("Nested", canvasObj);
    nested.transform().StretchToParent();
    auto& nc = nested.AddComponent<Canvas>();
    // With the override on, the nested canvas competes with its own order, 20 against 10, although
    // the canvas it lives in has only 0.
    nc.overrideSorting = true;
    nc.sortingOrder = 20;
    MakeButton(nested, "Nested", {0, 0}, {200, 200}, clicks);
    TapCanvas(FromCentre({0, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Nested"});
}

TEST_F(UiInputTest, PressAndReleaseMustBeOnTheSameButton) {
    MakeButton(*canvasObj, "A", {-200, 0}, {200, 200}, clicks);
    MakeButton(*canvasObj, "B", {200, 0}, {200, 200}, clicks);
    // A covers x from -300 to -100 and B from 100 to 300, so the press and the release land on
    // different buttons. Neither may count it as a click.
    Input::PushPointer(Input::PointerPhase::Down, canvas->CanvasToScreen(FromCentre({-200, 0})));
    Frames(1);
    Input::PushPointer(Input::PointerPhase::Up, canvas->CanvasToScreen(FromCentre({200, 0})));
    Frames(1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiInputTest, TextOnAButtonDoesNotStealTheTap) {
    auto& b = MakeButton(*canvasObj, "Play", {0, 0}, {400, 150}, clicks);
    auto& label = Entity::Create("Label", &b.entity());
    // The label covers the whole button and is its child, so the tap falls on the text first and
    // has to end up at the button.
    label.transform().StretchToParent();
    label.AddComponent<Text>().text = "Play";
    TapCanvas(FromCentre({0, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(UiInputTest, DragEventsReachThePointerHandler) {
    auto& area = Entity::Create("Area", canvasObj);
    area.transform().StretchToParent();
    auto& h = area.AddComponent<PointerHandler>();
    std::vector<std::string> events;
    Vec2 lastDrag;
    h.onPointerDown = [&](const PointerEventData&) { events.push_back("down"); };
    h.onBeginDrag = [&](const PointerEventData&) { events.push_back("begin"); };
    h.onDrag = [&](const PointerEventData& e) {
        events.push_back("drag");
        // Overwritten by each drag event, so after the run it holds the position of the last one.
        lastDrag = e.position;
    };
    h.onEndDrag = [&](const PointerEventData&) { events.push_back("end"); };
    h.onPointerUp = [&](const PointerEventData&) { events.push_back("up"); };

    Input::PushPointer(Input::PointerPhase::Down, {100, 100});
    Input::PushPointer(Input::PointerPhase::Move, {102, 100}); // under the threshold: no drag yet
    // Crossing the threshold gives the begin event and the first drag together. The move to 200 in
    // the next frame gives the second drag, and the release gives end before up.
    Input::PushPointer(Input::PointerPhase::Move, {150, 100});
    Frames(1);
    Input::PushPointer(Input::PointerPhase::Move, {200, 120});
    Input::PushPointer(Input::PointerPhase::Up, {200, 120});
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "begin", "drag", "drag", "end", "up"}));
    // The pixel (200, 120) becomes (400, 240). The y value is only scaled and not flipped, since
    // both systems start at the bottom.
    EXPECT_NEAR(lastDrag.x, 400.f, 1e-3f); // canvas units: two per pixel here
    EXPECT_NEAR(lastDrag.y, 240.f, 1e-3f);
}

TEST_F(UiInputTest, FindButtonPrefersTheActiveTappableOne) {
    auto& hidden = MakeButton(*canvasObj, "Ok", {0, 0}, {100, 100}, clicks);
    hidden.entity().SetActive(false);
    EXPECT_EQ(UiSystem::FindButton("Ok"), nullptr);
    // The hidden button of the same name still exists and was made first, so the lookup has to
    // pass over it to find this one.
    auto& shown = MakeButton(*canvasObj, "Ok", {0, 300}, {100, 100}, clicks);
    EXPECT_EQ(UiSystem::FindButton("Ok"), &shown);
    EXPECT_TRUE(shown.Click());
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
    EXPECT_EQ(UiSystem::FindButton("Missing"), nullptr);
}

TEST_F(UiInputTest, AHandlerThatDestroysItsButtonIsSafe) {
    auto& o = Entity::Create("Self", canvasObj);
    o.transform().sizeOffset = {200, 200};
    o.AddComponent<Image>();
    auto& b = o.AddComponent<Button>();
    int calls = 0;
    // The object goes away while its button is still working through its listeners, so the second
    // listener must still run, giving two calls in all.
    b.AddListener([&] {
        ++calls;
        Entity::Destroy(&o);
    });
    b.AddListener([&] { ++calls; });
    TapCanvas(FromCentre({0, 0}));
    // TapCanvas has already run a frame; this one makes sure that the destruction is over before
    // the lookup.
    Frames(1);
    EXPECT_EQ(calls, 2); // destruction waits for the end of the frame
    EXPECT_EQ(UiSystem::FindButton("Self"), nullptr);
}

} // namespace
