/*
 * Drives the map character through its gift taps, speech bubble, walks, fade-in and hit area on a
 * fully built map. The fixture stores a progress, hooks the drop-item callback and builds the map;
 * the tests then call the component's handlers, set its fields or run frames and read the result
 * back. The save in UserDataManager is shared state, so values the map should find at its start
 * are written before Character() is called. Tests that place the character by hand stop its
 * routines first, or a pending one could move it in the meantime.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/map/CharacterOnSelectorLogic.hpp"

#include "core/save/SaveJson.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/texts/SetLocalizationText.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

using maptest::MapFixture;
using State = CharacterOnSelectorLogic::State;
using DropType = MoveItemManager::DropItemType;

namespace {

class CharacterFixture : public MapFixture {
protected:
    // Stores the progress and installs the hook before the map is built, so both are in place when
    // the character starts. The hook takes the place of real drop items: it records the type of
    // each gift and checks its direction and order on the spot. A second call overwrites screen,
    // so a test that loops has to destroy the old screen first.
    CharacterOnSelectorLogic& Character(int furthestBtn = 8) {
        Progress(furthestBtn);
        createDropItem = [this](DropType type, engine::Vec3, MoveItemManager::DropDirection dir, int order) {
            gifts.push_back(type);
            EXPECT_EQ(dir, MoveItemManager::DropDirection::Random);
            EXPECT_EQ(order, 7);
        };
        screen = &BuildMap("");
        auto* c = screen->CharacterOnSelectorObj->GetComponent<CharacterOnSelectorLogic>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    static int Coins() { return SaveJson::Int32(UserDataManager::UserData["score"]["coinsCount"]); }
    // Gives an empty string while the label is inactive, so a bubble that shows a picture cannot
    // be mistaken for one that still holds an old text.
    std::string BubbleText(CharacterOnSelectorLogic& c) {
        return c.textLbl->entity().isActive() ? c.setLocalizationText->TextValue : std::string();
    }
    SelectorsScreen* screen = nullptr;
    std::vector<DropType> gifts;
};

} // namespace

// The first coin of a day is separate from the counted gifts, which is why coinCount stays 0 after
// the first tap. With limits of 3 and 2 the first day gives 1 + 3 coins and then 2 lives, and from
// the seventh tap on only the "tomorrow" text. The next day brings back the daily coin alone: both
// counts stay at 3 and 2, so the tap after it gets the text again.
TEST_F(CharacterFixture, GiftsComeInTheirOrderAndTheDayRestartsTheDailyCoin) {
    BalanceManager::balance["characterDailyGift"] = {{"coinGiftMaxCount", 3}, {"lifeGiftMaxCount", 2}};
    auto& c = Character();
    constexpr std::int64_t day = 86'400;
    std::int64_t offset = 0;
    // Captures offset by reference, so assigning it in the loop is enough to move the clock for
    // the next tap.
    Utils::SetTimeSource([&offset] { return kNow + Utils::referenceTimeSpan + offset; });
    struct Tap {
        std::int64_t clockOffset; ///< seconds on the clock when tapped, from the first tap
        const char* gift;         ///< "coin", "life" or "tomorrow"
        int coinCount, lifeCount;
    } taps[] = {
        {0, "coin", 0, 0}, // a new save's last gift lies years back: the daily coin
        {60, "coin", 1, 0},
        {120, "coin", 2, 0},
        {180, "coin", 3, 0},
        {240, "life", 3, 1},
        {300, "life", 3, 2},
        {360, "tomorrow", 3, 2},
        {day - 1, "tomorrow", 3, 2}, // a day after the daily coin, less one second
        {day, "coin", 3, 2},         // the next day's first tap
        {day + 60, "tomorrow", 3, 2},
    };
    for (const auto& t : taps) {
        // The table is in seconds but the time source counts ticks, hence the factor.
        offset = t.clockOffset * Utils::TicksPerSecond;
        // Balances are read before each tap and compared as differences, so the checks do not
        // depend on what earlier taps or the starting save have added.
        const int coins = Coins();
        const int lives = UserDataManager::GetActiveLifeCount();
        gifts.clear();
        c.CharacterOnSelectorClickHandler();
        const std::string gift = t.gift;
        EXPECT_EQ(Coins() - coins, gift == "coin" ? 1 : 0) << "tap at " << t.clockOffset;
        EXPECT_EQ(UserDataManager::GetActiveLifeCount() - lives, gift == "life" ? 1 : 0) << "tap at " << t.clockOffset;
        EXPECT_EQ(gifts.size(), gift == "tomorrow" ? 0u : 1u) << "tap at " << t.clockOffset;
        if (gift == "tomorrow") {
            EXPECT_EQ(BubbleText(c),
                      LocalizationManager::GetLocalizedValue(CharacterOnSelectorLogic::kComeTomorrowKey));
        }
        EXPECT_EQ(UserDataManager::GetCollectCharacterGiftCoinsCount(), t.coinCount) << "tap at " << t.clockOffset;
        EXPECT_EQ(UserDataManager::GetCollectCharacterGiftLifeCount(), t.lifeCount) << "tap at " << t.clockOffset;
    }
}

// The text needs both conditions: button 5 with no coins given shows it, button 4 is one short,
// and at button 8 the five coins already given rule it out. Text and picture exclude each other,
// so exactly one of them is active after every call.
TEST_F(CharacterFixture, TapMeShowsOnlyWithGiftsLeftPastTheFourthButton) {
    struct Case {
        int furthest, coinsGiven;
        bool tapMe;
    } cases[] = {{5, 0, true}, {4, 0, false}, {8, 5, false}};
    for (const auto& c : cases) {
        UserDataManager::UserData["characterDailyGift"]["cointGiftCollect"] = c.coinsGiven;
        auto& ch = Character(c.furthest);
        // Repeats the choice, because a single call could give the expected bubble by chance.
        for (int i = 0; i < 10; ++i) {
            ch.SpeechBubbleSetNewSpeechIcon();
            EXPECT_EQ(ch.textLbl->entity().isActive(), c.tapMe) << "button " << c.furthest;
            EXPECT_NE(ch.SpeechImg->isActive(), c.tapMe);
        }
        // Removes this case's map and runs a frame before the next case builds its own, so two
        // screens do not stand side by side.
        engine::Entity::Destroy(&screen->entity());
        Frames(1);
    }
}

// Progress 3 lies below the button at which the text can appear, so each call has to pick a
// picture. Starting from index 0 makes the no-repeat rule exclude entry 0 on the first pick; later
// picks may return to it. Indexes run from 0 to 6, although the field is a float.
TEST_F(CharacterFixture, APictureNeverRepeatsAndTheFirstIsNeverTheFirstEntry) {
    auto& c = Character(3);
    c.curSpeechIndex = 0.f;
    float last = c.curSpeechIndex;
    for (int i = 0; i < 50; ++i) {
        c.SpeechBubbleSetNewSpeechIcon();
        EXPECT_NE(c.curSpeechIndex, last);
        EXPECT_GE(c.curSpeechIndex, 0.f);
        EXPECT_LE(c.curSpeechIndex, 6.f);
        last = c.curSpeechIndex;
    }
}

TEST_F(CharacterFixture, WalksStayInTheirBandAndArriveExactlyOnTheirTarget) {
    auto& c = Character();
    // The ranges combine two rules: a target lies within 200 of the centre, and a walk is 150 to
    // 400 long. From 200 the shortest walk ends at 200 - 150 = 50 and the longest at 200 - 400 =
    // -200. From 0 the band cuts the length to 200 either way.
    struct Case {
        float from;
        float minX, maxX;
    } cases[] = {{0.f, -200.f, 200.f}, {200.f, -200.f, 50.f}, {-200.f, -50.f, 200.f}};
    for (const auto& k : cases)
        for (int i = 0; i < 30; ++i) {
            c.transform().localPosition.x = k.from;
            c.CharacterGetNewFinalPosition();
            const float r = c.finishPos.x - k.from;
            EXPECT_GE(std::fabs(r), 150.f);
            EXPECT_LE(std::fabs(r), 400.f);
            EXPECT_GE(c.finishPos.x, k.minX);
            EXPECT_LE(c.finishPos.x, k.maxX);
            EXPECT_EQ(c.characterFlip->flipX, r < 0) << "faces its walk";
        }
    // Walks in play, at a speed whose steps do not divide the way, to targets a ratio test
    // cannot meet (the centre line itself): each stops on its target.
    struct Walk {
        float from, to;
    } walks[] = {{0.f, 173.f}, {173.f, 0.f}, {-150.f, 0.5f}};
    // Ends the routines left from the start, since one of them could replace the position, target
    // or state set by hand below.
    c.StopAllRoutines();
    c.moveSpeed = 977.f;
    c.startMultiply = 1.f; // the next walk waits, so the test sees the arrival
    c.minStartMoveDelay = c.maxStartMoveDelay = 5.f;
    for (const auto& w : walks) {
        c.transform().localPosition.x = w.from;
        c.finishPos = {w.to, c.transform().localPosition.y, 0.f};
        c.characterState = State::Move;
        bool past = false;
        // The limit of 60 frames keeps a walk that never arrives from hanging the test; the state
        // check after the loop then reports it.
        for (int i = 0; i < 60 && c.characterState == State::Move; ++i) {
            Frames(1);
            const float x = c.transform().localPosition.x;
            // Latched on each frame, because a walk that overshoots and is then put back on its
            // target would pass the final position check. Which side counts as past depends on the
            // direction: above 173 on the way from 0, below 0 on the way back.
            past = past || (w.to > w.from ? x > w.to : x < w.to);
        }
        EXPECT_EQ(c.characterState, State::Open) << w.from << " to " << w.to;
        EXPECT_FLOAT_EQ(c.transform().localPosition.x, w.to);
        EXPECT_FALSE(past) << "never past the target";
        c.StopAllRoutines();
    }
}

// Follows one timeline from the build. After 0.5 s the bubble is still in Init, after 2.5 s both
// fades are complete, and by 6.5 s the character has left its place. At 18.5 s the bubble may be
// in any phase of its cycle, but not back in Init.
TEST_F(CharacterFixture, TheCharacterFadesInWalksAndTheBubbleComesAndGoes) {
    auto& c = Character();
    auto* body = c.entity().GetComponent<engine::FadeGroup>();
    auto* bubble = c.SpeechBubbleObj->GetComponent<engine::FadeGroup>();
    EXPECT_LT(body->alpha, 0.1f);
    EXPECT_EQ(bubble->alpha, 0.f) << "the bubble waits its second";
    RunFor(0.5f);
    EXPECT_EQ(c.speechState, State::Init);
    RunFor(2.f);
    EXPECT_FLOAT_EQ(body->alpha, 1.f);
    EXPECT_FLOAT_EQ(bubble->alpha, 1.f);
    EXPECT_EQ(c.speechState, State::Open);
    const float x = c.transform().localPosition.x;
    RunFor(4.f);
    EXPECT_NE(c.transform().localPosition.x, x) << "the first walk starts once it is shown";
    RunFor(12.f);
    EXPECT_TRUE(c.speechState == State::Closing || c.speechState == State::Close || c.speechState == State::Opening ||
                c.speechState == State::Open);
    EXPECT_LE(std::fabs(c.transform().localPosition.x), 200.f + 1e-3f);
}

// Compares the character on each frame with a road rebuilt from the slot positions. The feet must
// lie on that road, except where the head would then cover a button. The three flags collected on
// the way show that the walk really met the situations the checks are about.
TEST_F(CharacterFixture, StandsOnTheRoadAtItsButtonAndWalksAlongThePath) {
    auto& c = Character(40);
    auto& cnt = *screen->_selectorCntLogic;
    const SelBtnObj* own = cnt.GetSelBtnObjByIndex(40);
    ASSERT_NE(own, nullptr);
    // The transform sits at the head, roadOffset above the feet, so the road is compared with this
    // value and the buttons with the transform itself.
    auto feet = [&c] { return c.transform().position().y - c.roadOffset; };
    // The map opens on the character's button, and it starts on it, feet on the road.
    const engine::Vec3 button = own->transform().position();
    EXPECT_NEAR(c.transform().position().x, button.x, 0.5f);
    EXPECT_NEAR(feet(), button.y, 0.5f);

    // Slot positions in button order, to find the two a point of the road lies between.
    std::vector<engine::Vec2> path;
    // World positions are copied once, so the map must not scroll during the loop. The search
    // below also relies on x rising from slot to slot.
    for (const auto& ref : cnt.activeSelBtnObjList)
        if (const SelBtnObj* s = ref.get()) path.push_back({s->transform().position().x, s->transform().position().y});
    ASSERT_GE(path.size(), 2u);
    // As used here, corners 0 and 3 form the lower edge of a rectangle and corners 1 and 2 the
    // upper one.
    const float bottomRowTop = [&] {
        engine::Vec2 corners[4];
        screen->DiaryBtnObj->transform().GetWorldCorners(corners);
        return corners[1].y;
    }();
    // The lowest of the top HUD: the star counter's panel.
    const float hudBottom = [&] {
        engine::Vec2 corners[4];
        screen->_selectorStarPanelLogic->transform().GetWorldCorners(corners);
        return std::min(corners[0].y, corners[3].y);
    }();
    const float bubbleRest = c.SpeechBubbleObj->transform().localPosition.y;
    bool walked = false, stepped = false, high = false;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        Frames(1);
        const float x = c.transform().position().x;
        walked = walked || std::fabs(x - button.x) > 100.f;
        // Finds the first slot at or beyond x, which gives a.x < x <= b.x and so a divisor above
        // zero. The two asserts have to come before next - 1 and *next are read.
        auto next = std::find_if(path.begin(), path.end(), [x](engine::Vec2 p) { return p.x >= x; });
        ASSERT_NE(next, path.begin()) << "within the live road";
        ASSERT_NE(next, path.end()) << "within the live road";
        const engine::Vec2 a = *(next - 1), b = *next;
        const float t = (x - a.x) / (b.x - a.x);
        // Linear interpolation between the two slots: from (0, 0) to (200, 100), x = 50 gives t =
        // 0.25 and a road height of 25.
        const float road = a.y + (b.y - a.y) * t;
        // On the path, or stepped round a button with the head (the tap target) clear of it.
        const engine::Vec2 head = {c.transform().position().x, c.transform().position().y};
        const engine::Vec2 half = c.transform().sizeOffset * 0.5f;
        bool clear = true, wouldOverlap = false;
        for (const auto& ref : cnt.activeSelBtnObjList) {
            const engine::Vec3 p = ref->transform().position();
            const engine::Vec2 slotHalf = ref->transform().sizeOffset * 0.5f;
            // Rectangles that are apart horizontally cannot overlap, so this slot does not matter
            // at any height.
            if (std::fabs(head.x - p.x) >= half.x + slotHalf.x) continue;
            clear = clear && std::fabs(head.y - p.y) >= half.y + slotHalf.y - 0.01f;
            // Tests where the head would be with the feet on the road, not where it is now. That
            // tells an allowed step aside from a character that has simply left the path.
            wouldOverlap = wouldOverlap || std::fabs(road + c.roadOffset - p.y) < half.y + slotHalf.y;
        }
        ASSERT_TRUE(clear) << "the head over a button at frame " << frame;
        if (wouldOverlap) ASSERT_LT(std::fabs(feet() - road), 2.f * (half.y + 58.f)) << "a short step aside";
        else ASSERT_NEAR(feet(), road, 0.5f) << "on the path at frame " << frame;
        stepped = stepped || wouldOverlap;
        engine::Vec2 corners[4];
        c.characterFlip->entity().transform().GetWorldCorners(corners);
        ASSERT_GT(corners[0].y, bottomRowTop) << "above the bottom buttons";
        engine::Vec2 bubble[4];
        c.SpeechBubbleObj->transform().GetWorldCorners(bubble);
        ASSERT_LT(std::max(bubble[1].y, bubble[2].y), hudBottom) << "the bubble under the HUD at frame " << frame;
        // Set once the bubble hangs more than one unit below its rest height; without such a
        // moment the HUD check above would never have been put to the test.
        high = high || c.SpeechBubbleObj->transform().localPosition.y < bubbleRest - 1.f;
    }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(stepped) << "the walk passed no button";
    EXPECT_TRUE(high) << "the walk never went up to the HUD";
}

// Checks with raycasts which object gets a tap at chosen points, with the character held still in
// State::Open. Each time it is moved, one frame runs so that its height follows the new x before
// anything is measured.
TEST_F(CharacterFixture, ButtonsUnderTheCharactersBodyKeepTheirTaps) {
    auto& c = Character(40);
    auto& cnt = *screen->_selectorCntLogic;
    c.StopAllRoutines();
    c.characterState = State::Open;
    Frames(1);
    const SelBtnObj* own = cnt.GetSelBtnObjByIndex(40);
    ASSERT_NE(own, nullptr);
    const float scale = screen->entity().GetComponent<engine::Canvas>()->scaleFactor();
    // Raycast expects screen coordinates, so the world position is multiplied by the canvas scale.
    auto hitAt = [scale](engine::Vec3 world) {
        return engine::UiSystem::Raycast({world.x * scale, world.y * scale}).object;
    };
    // A hit can land on a child of a button, so the parents are climbed until root is found. A ray
    // that hits nothing gives null and counts as outside.
    auto within = [](const engine::Entity* o, const engine::Entity& root) {
        for (; o; o = o->parent())
            if (o == &root) return true;
        return false;
    };
    // The body stands over the button's upper half; a tap there is still the button's.
    const engine::Vec3 b = own->transform().position();
    EXPECT_TRUE(within(hitAt({b.x, b.y + 30.f, 0}), own->entity()));
    // Climbing towards the higher button before it, the road passes under that button's
    // lower half: the head steps round it, and a tap on the button is still the button's.
    const SelBtnObj* higher = cnt.GetSelBtnObjByIndex(39);
    ASSERT_NE(higher, nullptr);
    const engine::Vec3 h = higher->transform().position();
    ASSERT_GT(h.y, b.y + 200.f);
    // Solves the straight road for the point 100 below the higher button. With h = (0, 400) and b
    // = (300, 100), x is 300 * 100 / 300 = 100, where the road is at 300. The assert above keeps
    // the fraction below one half, so the point is nearer to the higher button.
    const float x = h.x + (b.x - h.x) * 100.f / (h.y - b.y);
    c.transform().localPosition.x += x - c.transform().position().x;
    Frames(1);
    const float headY = c.transform().position().y;
    EXPECT_GE(std::fabs(headY - h.y), 58.f + 32.f - 0.01f) << "the head is clear of the button";
    EXPECT_TRUE(within(hitAt({x, h.y - 10.f, 0}), higher->entity()));
    EXPECT_EQ(hitAt(c.transform().position()), c.tapArea.get());
    c.transform().localPosition.x += b.x - c.transform().position().x;
    Frames(1);

    // The head is the character's: a tap there is its gift.
    const engine::Entity* head = hitAt(c.transform().position());
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head, c.tapArea.get());
    const int coins = Coins();
    ASSERT_TRUE(head->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(Coins(), coins + 1);
    // A character the tutorial puts away takes no more taps.
    c.entity().SetActive(false);
    Frames(1);
    EXPECT_FALSE(within(hitAt(c.transform().position()), *c.tapArea)) << "no tap on a hidden character";
}
