/*
 * Checks the UI that floats above the game, toasts and alerts, together with the tap queries that
 * tell whether a button can be reached past them. Each test puts a few objects on the fixture's
 * canvas, shows an overlay or a covering image, advances time with Frames or RunFor, and then
 * taps, clicks or asks. Results are read from handler counters, from lookups by object name such
 * as AlertButton0, and from log lines caught by a sink that is swapped in for the length of a
 * test. A frame is run between showing an overlay and looking for its objects.
 */
#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/NativeAlert.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toast.hpp"
#include "engine/ui/UiSystem.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

class OverlayTest : public testsupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // SetSink hands back the sink it replaces, which TearDown needs. The message arrives as a
        // view, so emplace_back copies its text into a string that can outlive the call.
        previous = Log::SetSink([this](Log::Level, std::string_view m) { lines.emplace_back(m); });
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's pointer, so it has to be taken out before the
        // fixture is destroyed, or a later log line would write into a dead vector.
        Log::SetSink(previous);
        UiFixture::TearDown();
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        // rfind with start position 0 can match only at the very beginning, so this is a
        // starts-with test: "toast: Saved!" counts, the same words later in a line do not.
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // Not emptied during a test, so Count gives the total since SetUp.
    std::vector<std::string> lines;
    Log::Sink previous;
};

TEST_F(OverlayTest, ToastDisappearsAfterItsDuration) {
    struct Case {
        bool longDuration;
        float seconds;
    } cases[] = {{false, Toast::kShortSeconds}, {true, Toast::kLongSeconds}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longDuration ? "long" : "short");
        Toast::Show("Saved!", c.longDuration);
        Frames(1);
        EXPECT_TRUE(Toast::IsShowing());
        EXPECT_EQ(Toast::CurrentText(), "Saved!");
        // Stops 0.2 s short of the duration, and the next run goes on for 0.3 s. The toast must
        // therefore end inside a window around its nominal time, neither early nor more than about
        // 0.1 s late.
        RunFor(c.seconds - 0.2f);
        EXPECT_TRUE(Toast::IsShowing());
        RunFor(0.3f);
        EXPECT_FALSE(Toast::IsShowing());
        EXPECT_EQ(Entity::Find("Toast"), nullptr);
    }
    // One line for each of the two passes, since the collected lines span the whole loop.
    EXPECT_EQ(Count("toast: Saved!"), 2);
}

TEST_F(OverlayTest, ToastRunsOnRealTimeAndNeverEatsTaps) {
    int clicks = 0;
    auto& o = Entity::Create("Behind", canvasObj);
    o.transform().StretchToParent();
    o.AddComponent<Image>();
    o.AddComponent<Button>().AddListener([&] { ++clicks; });
    // With scaled time stopped, the toast can expire below only if it counts real time.
    GameClock::timeScale = 0.f;
    Toast::Show("Paused");
    Frames(2);
    // The button behind is stretched over the whole canvas, so the tap at height 230.4 counts as a
    // click unless the toast takes it.
    TapCanvas({540, 1920 * 0.12f}); // right on the toast
    EXPECT_EQ(clicks, 1);
    RunFor(2.2f);
    EXPECT_FALSE(Toast::IsShowing());
}

TEST_F(OverlayTest, AlertButtonCallsItsHandlerOnceAndCloses) {
    int ok = 0, cancel = 0;
    int behind = 0;
    auto& o = Entity::Create("Behind", canvasObj);
    o.transform().StretchToParent();
    o.AddComponent<Image>();
    o.AddComponent<Button>().AddListener([&] { ++behind; });

    NativeAlert::Show("Title", "Message", {{"OK", [&] { ++ok; }, -1}, {"Cancel", [&] { ++cancel; }, -2}});
    Frames(1);
    EXPECT_TRUE(NativeAlert::IsShown());
    EXPECT_EQ(Count("alert: Title | Message"), 1);

    // The backdrop keeps taps from the game.
    TapCanvas({50, 50});
    EXPECT_EQ(behind, 0);

    // A real tap on the first button, then a second tap on the same spot.
    Button* b = UiSystem::FindButton("AlertButton0");
    ASSERT_NE(b, nullptr);
    // The centre is copied now because the first tap closes the alert and removes the button,
    // after which b must not be used.
    Vec2 c = b->transform().position().xy();
    TapCanvas(c);
    TapCanvas(c);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_FALSE(NativeAlert::IsShown());
    EXPECT_EQ(UiSystem::FindButton("AlertButton0"), nullptr);
    EXPECT_EQ(behind, 1); // the second tap reached the game once the alert was gone
}

// A tap at a button's centre is what decides whether it can be reached, for the driver too.
TEST_F(OverlayTest, AnOpenAlertCoversTheButtonsUnderItButNotItsOwn) {
    auto& o = Entity::Create("Behind", canvasObj);
    o.transform().sizeOffset = {200, 100};
    o.AddComponent<Image>();
    Button& behind = o.AddComponent<Button>();
    auto& label = Entity::Create("Label", &o);
    label.transform().StretchToParent();
    label.AddComponent<Image>(); // the button's own picture on top of it does not hide it
    Frames(1);
    // The two queries differ: TapReaches asks whether a tap at the button's centre arrives, Covers
    // asks whether an alert is what stands in the way.
    EXPECT_TRUE(UiSystem::TapReaches(behind));
    EXPECT_FALSE(NativeAlert::Covers(behind));

    // The handler is null on purpose: the click below must still close the alert and uncover the
    // button.
    NativeAlert::Show("Title", "Message", {{"OK", nullptr, 0}});
    Frames(1);
    EXPECT_FALSE(UiSystem::TapReaches(behind));
    EXPECT_TRUE(NativeAlert::Covers(behind));
    Button* ok = UiSystem::FindButton("AlertButton0");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(UiSystem::TapReaches(*ok));
    EXPECT_FALSE(NativeAlert::Covers(*ok));

    ok->Click();
    Frames(1);
    EXPECT_TRUE(UiSystem::TapReaches(behind));
    EXPECT_FALSE(NativeAlert::Covers(behind));
}

// What a real tap passes by does not cover a button; what takes the tap does, and a button
// with nothing at its centre that takes taps cannot be reached at all.
TEST_F(OverlayTest, ATapReachesAButtonThroughWhatLetsTapsPass) {
    auto& o = Entity::Create("Behind", canvasObj);
    o.transform().sizeOffset = {200, 100};
    o.AddComponent<Image>();
    Button& behind = o.AddComponent<Button>();
    auto& glow = Entity::Create("Glow", &o); // the button's own decoration, no tap target
    glow.transform().StretchToParent();
    glow.AddComponent<Image>().raycastTarget = false;
    auto& over = Entity::Create("Over", canvasObj);
    // Same centre as the button and a later sibling, so the veil lies over the point that TapCover
    // tests.
    over.transform().sizeOffset = {400, 400};
    Image& veil = over.AddComponent<Image>();
    FadeGroup& group = over.AddComponent<FadeGroup>();
    struct Case {
        const char* what;
        bool veilTakesTaps, groupBlocks, reached;
    };
    // The flags are veilTakesTaps, groupBlocks and reached. The veil stops a tap only when both of
    // the first two are true; either one being false lets it through.
    for (const Case c : {Case{"a veil that is no tap target", false, true, true},
                         Case{"a group that lets taps through", true, false, true},
                         Case{"a veil that takes taps", true, true, false}}) {
        SCOPED_TRACE(c.what);
        veil.raycastTarget = c.veilTakesTaps;
        group.blocksTaps = c.groupBlocks;
        Frames(1);
        EXPECT_EQ(UiSystem::TapReaches(behind), c.reached);
        // TapCover returns null when the button is reachable, otherwise the object that is in the
        // way.
        EXPECT_EQ(UiSystem::TapCover(behind), c.reached ? nullptr : &over);
    }
    over.SetActive(false);
    // With the veil inactive and the glow no target, the button's own image was the last thing
    // able to take a tap. TapCover then names the button's own object, so a non-null result does
    // not have to mean another object on top.
    o.GetComponent<Image>()->raycastTarget = false;
    Frames(1);
    EXPECT_EQ(UiSystem::TapCover(behind), &o) << "nothing at its centre takes the tap";
}

TEST_F(OverlayTest, AlertWithoutButtonsCanStillBeClosed) {
    NativeAlert::Show("Oops", "No buttons given", {});
    Frames(1);
    // An empty button list still yields an AlertButton0, without which the player could not leave
    // the alert.
    Button* b = UiSystem::FindButton("AlertButton0");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Click());
    Frames(1);
    EXPECT_FALSE(NativeAlert::IsShown());
}

// Long titles wrap and push the message down; long labels get a whole row rather than shrink.
TEST_F(OverlayTest, AlertTextsWrapToTheirBoxesBeforeTheyShrinkAndNeverOverlap) {
    struct Case {
        const char *title, *message, *accept, *terms;
    } cases[] = {
        {"Добро пожаловать в Orbitrun!",
         "Перед началом игры, пожалуйста, прочитайте и примите нашу политику конфиденциальности и условия "
         "использования.",
         "Принять", "Условия использования"},
        {"Willkommen bei Orbitrun!",
         "Bevor du spielst, lies bitte unsere Datenschutzerklärung und Nutzungsbedingungen und akzeptiere sie.",
         "Akzeptieren", "Nutzungsbedingungen"},
        {"Welcome", "Short.", "OK", "Terms"},
    };
    auto box = [](const Entity& o, float& bottom, float& top) {
        Vec2 c[4];
        o.transform().GetWorldCorners(c);
        // Taking the minimum and maximum of the four corners makes the result independent of the
        // corner order.
        bottom = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
        top = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    };
    for (const auto& c : cases) {
        NativeAlert::Show(c.title, c.message, {{c.accept, nullptr, -3}, {c.terms, nullptr, -1}});
        Frames(1);
        Entity* title = Entity::Find("Title");
        Entity* message = Entity::Find("Message");
        ASSERT_TRUE(title && message) << c.title;
        auto* t = title->GetComponent<Text>();
        // PreferredSize is asked for the height of the title when wrapped at the box's width,
        // which must fit the box's height.
        EXPECT_LE(t->PreferredSize(title->transform().sizeOffset.x).y, title->transform().sizeOffset.y) << c.title;
        float tb, tt, mb, mt;
        box(*title, tb, tt);
        box(*message, mb, mt);
        // Canvas y points up, so the title's bottom edge must be at or above the message's top
        // edge.
        EXPECT_GE(tb, mt) << c.title << ": the title runs into the message";
        // Drawn at the screen's scale, the texts keep their full size in their boxes.
        UiSystem::DrawCanvases(renderer);
        EXPECT_EQ(t->renderedFontSize(), t->fontSize) << c.title;
        EXPECT_EQ(message->GetComponent<Text>()->renderedFontSize(), message->GetComponent<Text>()->fontSize)
            << c.title;
        for (const char* name : {"AlertButton0", "AlertButton1"}) {
            Entity* label = Entity::Find(name) ? Entity::Find(name)->FindChild("Text") : nullptr;
            ASSERT_NE(label, nullptr) << name;
            auto* text = label->GetComponent<Text>();
            const Vec2 need = text->PreferredSize(label->transform().sizeOffset.x);
            EXPECT_LE(need.x, label->transform().sizeOffset.x) << text->text << " is shrunk to its box";
            EXPECT_LE(need.y, label->transform().sizeOffset.y) << text->text << " is shrunk to its box";
            EXPECT_EQ(text->renderedFontSize(), text->fontSize) << text->text << " is shrunk when drawn";
        }
        // Each pass looks up the same object names, so the old alert has to be gone before the
        // next one is shown, or Find could return its title.
        NativeAlert::CloseAll();
        Frames(1);
    }
}

} // namespace
