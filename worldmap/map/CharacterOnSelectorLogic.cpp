/*
 * Runs a character that walks along the map road, speaks in a bubble and gives gifts when tapped.
 * Two state machines run side by side: entering a state may start a timed routine, the routine
 * sets the following state after its wait, and Update does the walking and fading. The character
 * alternates between waiting in Open and walking in Move, while the bubble cycles through Opening,
 * Open, Closing and Close. AfterUpdate then fits the height, the bubble and the tap area to the
 * map. A tap gives coins before lives and shows a text once neither is left.
 */
#include "worldmap/map/CharacterOnSelectorLogic.hpp"

#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/Log.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

float Uniform(float lo, float hi) {
    // The standard distribution requires lo <= hi, so an equal or reversed range yields lo
    // instead.
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(UserDataManager::random);
}

// Clamping t keeps a long frame from overshooting: with dt 0.5 and a rate of 3 per second, t would
// be 1.5 and the result is b.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

// One frame of a fade: the alpha eases towards `to`; true (and exactly `to`) once the alpha
// before this step was within 0.03 of it.
bool FadeTowards(engine::FadeGroup* g, float to, float rate) {
    if (!g) return false;
    // The test uses the alpha from before the step. Going to 1 at rate 0.5, an alpha of 0.95 is
    // 0.05 away, so this call stores 0.975 and returns false; the next call finds 0.025 and
    // finishes at exactly 1.
    const float a = g->alpha;
    g->SetAlpha(Lerp(a, to, rate));
    if (std::fabs(a - to) > 0.03f) return false;
    g->SetAlpha(to);
    return true;
}

} // namespace

engine::Json CharacterOnSelectorLogic::DefaultSpeechSetting() {
    engine::Json table = engine::Json::array();
    for (int i = 1; i <= 7; ++i) table.push_back({{"sprite", "speech_icon_0" + std::to_string(i)}});
    return table;
}

void CharacterOnSelectorLogic::OnCreate() {
    if (!_link) _link = Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    CharacterSetState(State::Init);
    SpeechSetState(State::Init);
}

void CharacterOnSelectorLogic::Start() {
    // The links may have been filled in after creation: both start transparent whatever the
    // builder's order.
    if (characterState == State::Init) CharacterSetState(State::Init);
    if (speechState == State::Init) SpeechSetState(State::Init);
    CharacterShow();
    SpeechBubbleOpening();
    StandOnRoad();
}

engine::FadeGroup* CharacterOnSelectorLogic::CharacterGroup() { return entity().GetComponent<engine::FadeGroup>(); }

engine::FadeGroup* CharacterOnSelectorLogic::BubbleGroup() {
    auto* bubble = SpeechBubbleObj.get();
    return bubble ? bubble->GetComponent<engine::FadeGroup>() : nullptr;
}

// ---- states --------------------------------------------------------------------------------------

void CharacterOnSelectorLogic::CharacterSetState(State value) {
    characterState = value;
    switch (value) {
        case State::Init:
            if (auto* g = CharacterGroup()) g->SetAlpha(0.f);
            break;
        case State::Open: CharacterStartMove(); break;
        case State::Move: CharacterGetNewFinalPosition(); break;
        default: break;
    }
}

void CharacterOnSelectorLogic::SpeechSetState(State value) {
    speechState = value;
    // Opening picks the content before the fade-in shows it, Open starts the wait before closing,
    // and Close starts the wait before the next opening. Closing has no entry action, so its
    // routine assigns the state directly.
    switch (value) {
        case State::Init:
            if (auto* g = BubbleGroup()) g->SetAlpha(0.f);
            break;
        case State::Opening: SpeechBubbleSetNewSpeechIcon(); break;
        case State::Open: SpeechBubbleClosingWithDelay(); break;
        case State::Close: SpeechBubbleOpenNextWithDelay(); break;
        default: break;
    }
}

void CharacterOnSelectorLogic::Update() {
    const float dt = engine::GameClock::dt;
    if (characterState == State::Move) {
        engine::Vec3 pos = transform().localPosition;
        const engine::Vec3 to{finishPos.x, pos.y, pos.z};
        const float step = moveSpeed * dt;
        const float dist = engine::Vec3::Distance(pos, to);
        // Arrival by distance: the last step lands exactly on the target, never past it.
        if (dist <= step || dist < 1e-3f) {
            transform().localPosition = to;
            CharacterSetState(State::Open);
        } else {
            transform().localPosition = pos + (to - pos) * (step / dist);
        }
    }
    if (characterState == State::Opening && FadeTowards(CharacterGroup(), 1.f, dt * 3.f))
        CharacterSetState(State::Open);
    if (characterState == State::Closing && FadeTowards(CharacterGroup(), 0.f, dt * 2.5f))
        characterState = State::Close;
    if (speechState == State::Opening && FadeTowards(BubbleGroup(), 1.f, dt * 10.f)) SpeechSetState(State::Open);
    if (speechState == State::Closing && FadeTowards(BubbleGroup(), 0.f, dt * 10.f)) SpeechSetState(State::Close);
}

// After every Update: the map may have scrolled under the character this frame.
void CharacterOnSelectorLogic::AfterUpdate() { StandOnRoad(); }

void CharacterOnSelectorLogic::OnActivate() {
    if (auto* area = tapArea.get()) area->SetActive(true);
}

void CharacterOnSelectorLogic::OnDeactivate() {
    if (auto* area = tapArea.get()) area->SetActive(false);
}

void CharacterOnSelectorLogic::StandOnRoad() {
    // Only the height follows the road: the walk itself stays along x, as its targets are.
    auto* screen = _link.get();
    auto* cnt = screen ? screen->_selectorCntLogic.get() : nullptr;
    const engine::Vec3 at = transform().position();
    // Without a screen, a selector content or a road at this x the height stays as it is, but the
    // bubble and the tap area are still updated below.
    const auto road = cnt ? cnt->RoadHeightAt(at.x) : std::nullopt;
    const engine::Transform* parent = transform().parent();
    const float scale = parent ? parent->worldScale().y : 1.f;
    // Only the local y moves (the map is never turned), so the walk's x stays exactly as the
    // walk left it.
    if (road && std::fabs(scale) > 1e-6f) {
        // The head, which takes the taps, steps round the buttons the road passes through, so
        // both the buttons and the character can always be tapped.
        const engine::Vec2 half = transform().sizeOffset * (0.5f * scale);
        const float y = cnt->ClearOfButtons({at.x, *road + roadOffset}, half);
        // The heights compared here are in world units and localPosition is in the parent's: at
        // scale 0.5, a world rise of 10 adds 20 to the local y.
        transform().localPosition.y += (y - at.y) / scale;
    }
    if (std::fabs(scale) > 1e-6f) KeepBubbleUnderTheTop(scale);
    // Copied last, after the height is corrected, so that taps land where the character now
    // stands.
    if (auto* area = tapArea.get()) {
        area->transform().SetPosition(transform().position());
        area->transform().sizeOffset = transform().sizeOffset;
    }
}

void CharacterOnSelectorLogic::KeepBubbleUnderTheTop(float scale) {
    auto* bubble = SpeechBubbleObj.get();
    const engine::Transform* parent = transform().parent();
    if (!bubble || !parent || bubbleTopMargin <= 0.f) return;
    // The resting height is taken once, before this method first moves the bubble. Reading it
    // again later would take an already lowered bubble for the rest, and it would not come back
    // up.
    if (!bubbleRestKept_) {
        bubbleRestY_ = bubble->transform().localPosition.y;
        bubbleRestKept_ = true;
    }
    engine::Vec2 screen[4];
    parent->GetWorldCorners(screen);
    const float limit = std::max(screen[1].y, screen[2].y) - bubbleTopMargin * scale;
    const float top = transform().position().y + (bubbleRestY_ + 0.5f * bubble->transform().sizeOffset.y) * scale;
    // At scale 0.5, a bubble top at 520 with a limit of 500 puts the bubble 40 local units under
    // its rest; a top below the limit gives 0 and returns it to the rest.
    bubble->transform().localPosition.y = bubbleRestY_ - std::max(0.f, top - limit) / scale;
}

// ---- routines ----------------------------------------------------------------------------------------

void CharacterOnSelectorLogic::CharacterShow() { StartRoutine("CoroutineCharacterShow", CoroutineCharacterShow()); }
void CharacterOnSelectorLogic::CharacterStartMove() {
    StartRoutine("CoroutineCharacterStartMove", CoroutineCharacterStartMove());
}
void CharacterOnSelectorLogic::SpeechBubbleOpening() {
    StartRoutine("CoroutineSpeechBubbleOpening", CoroutineSpeechBubbleOpening());
}
void CharacterOnSelectorLogic::SpeechBubbleClosingWithDelay() {
    StartRoutine("CoroutineSpeechBubbleClosingWithDelay", CoroutineSpeechBubbleClosingWithDelay());
}
void CharacterOnSelectorLogic::SpeechBubbleOpenNextWithDelay() {
    StartRoutine("CoroutineSpeechBubbleOpenNextWithDelay", CoroutineSpeechBubbleOpenNextWithDelay());
}

engine::Routine CharacterOnSelectorLogic::CoroutineCharacterShow() {
    if (showCharacterDelay > 0.f) co_await engine::WaitSeconds(showCharacterDelay);
    characterState = State::Opening;
}

engine::Routine CharacterOnSelectorLogic::CoroutineCharacterStartMove() {
    // A multiplier of 0 lets the first walk start without a wait; it then becomes 1, so later
    // waits use the drawn delay in full.
    const float wait = Uniform(minStartMoveDelay, maxStartMoveDelay) * startMultiply;
    if (wait > 0.f) co_await engine::WaitSeconds(wait);
    if (startMultiply == 0.f) startMultiply = 1.f;
    CharacterSetState(State::Move);
}

engine::Routine CharacterOnSelectorLogic::CoroutineSpeechBubbleOpening() {
    co_await engine::WaitSeconds(showSpeechDelay);
    SpeechSetState(State::Opening);
}

engine::Routine CharacterOnSelectorLogic::CoroutineSpeechBubbleClosingWithDelay() {
    co_await engine::WaitSeconds(Uniform(minOpenSpeechDelay, maxOpenSpeechDelay));
    speechState = State::Closing;
}

engine::Routine CharacterOnSelectorLogic::CoroutineSpeechBubbleOpenNextWithDelay() {
    co_await engine::WaitSeconds(openNextSpeechDelay);
    SpeechSetState(State::Opening);
}

// ---- walking and pictures ------------------------------------------------------------------------------

void CharacterOnSelectorLogic::CharacterObjSetLeftPosition() {
    // Turns both pictures and moves the bubble to the matching side. The offsets, -110 here and 90
    // for the right, are set outright, so repeated calls do not add up. The bubble's y is left
    // alone because KeepBubbleUnderTheTop controls it.
    if (auto* f = characterFlip.get()) f->flipX = true;
    if (auto* f = speechBubbleFlip.get()) f->flipX = true;
    if (auto* b = SpeechBubbleObj.get()) b->transform().localPosition.x = -110.f;
}

void CharacterOnSelectorLogic::CharacterObjSetRightPosition() {
    if (auto* f = characterFlip.get()) f->flipX = false;
    if (auto* f = speechBubbleFlip.get()) f->flipX = false;
    if (auto* b = SpeechBubbleObj.get()) b->transform().localPosition.x = 90.f;
}

float CharacterOnSelectorLogic::GetRandomSpeechIndex() {
    const int n = SpeechSetting.is_array() ? static_cast<int>(SpeechSetting.size()) : 0;
    if (n <= 0) return 0.f;
    return static_cast<float>(std::uniform_int_distribution<int>(0, n - 1)(UserDataManager::random));
}

float CharacterOnSelectorLogic::GetRandomDeltaPos() { return Uniform(-kMaxWalk, kMaxWalk); }

void CharacterOnSelectorLogic::CharacterGetNewFinalPosition() {
    const engine::Vec3 pos = transform().localPosition;
    const float x = pos.x;
    // Outside 600 units of the centre line no draw qualifies; come back to the line instead.
    if (std::fabs(x) > kWalkBand + kMaxWalk) {
        engine::Log::Warning("map: the character stands outside its band; it walks back to the middle");
        finishPos = {0.f, pos.y, pos.z};
        if (x > 0) CharacterObjSetLeftPosition();
        else CharacterObjSetRightPosition();
        return;
    }
    float r = 0.f;
    // Draws again until the walk is long enough and ends inside the band around x = 0. With a band
    // of 200 and a shortest walk of 50, say, a character at 150 refuses +80 (ends at 230) and
    // accepts -80 (ends at 70).
    do {
        r = Uniform(-kMaxWalk, kMaxWalk);
    } while (r == 0.f || std::fabs(x + r) > kWalkBand || std::fabs(r) < kMinWalk);
    if (r < 0) CharacterObjSetLeftPosition();
    else CharacterObjSetRightPosition();
    finishPos = {x + r, pos.y, pos.z};
}

void CharacterOnSelectorLogic::ShowText(const std::string& key) {
    if (auto* lbl = textLbl.get()) lbl->entity().SetActive(true);
    if (auto* img = SpeechImg.get()) img->SetActive(false);
    if (auto* loc = setLocalizationText.get()) loc->SetNewLocalizationText({key});
}

void CharacterOnSelectorLogic::ShowPicture(const std::string& sprite) {
    if (auto* img = SpeechImg.get()) {
        img->SetActive(true);
        if (auto* image = img->GetComponent<engine::Image>())
            image->sprite = ResourceManager::LoadTexture(kSpeechSpritePath + sprite);
    }
    if (auto* lbl = textLbl.get()) lbl->entity().SetActive(false);
}

void CharacterOnSelectorLogic::SpeechBubbleSetNewSpeechIcon() {
    const int n = SpeechSetting.is_array() ? static_cast<int>(SpeechSetting.size()) : 0;
    float index = curSpeechIndex;
    // Redraws until the index differs from the last one, so the same entry is not picked twice
    // running. With a single entry the loop could not end, so the old index is kept.
    if (n >= 2) {
        do {
            index = GetRandomSpeechIndex();
        } while (index == curSpeechIndex);
    }
    curSpeechIndex = index;
    const bool giftsLeft =
        UserDataManager::GetCollectCharacterGiftCoinsCount() < BalanceManager::GetCharacterDailyGiftCoinMaxCount() &&
        UserDataManager::GetCollectCharacterGiftLifeCount() < BalanceManager::GetCharacterDailyGiftLifeMaxCount();
    if (giftsLeft && UserDataManager::GetActiveSelBtnObjIndex() > 4) {
        ShowText(kTapMeKey);
        return;
    }
    std::string sprite;
    const auto i = static_cast<std::size_t>(index);
    if (n > 0 && i < SpeechSetting.size() && SpeechSetting[i].is_object() && SpeechSetting[i].contains("sprite") &&
        SpeechSetting[i]["sprite"].is_string())
        sprite = SpeechSetting[i]["sprite"].get<std::string>();
    ShowPicture(sprite);
}

// ---- the gift ---------------------------------------------------------------------------------------

void CharacterOnSelectorLogic::DropGift(bool life) {
    // Asks the screen for the dropped item; the click handler changes the counts and balances
    // itself, so a missing screen skips the drop but not the gift.
    auto* screen = _link ? _link.get() : Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    if (!screen) return;
    engine::Vec3 at = transform().position();
    at.y += transform().sizeOffset.y / 6.f;
    screen->CreateDropItem(life ? MoveItemManager::DropItemType::Life : MoveItemManager::DropItemType::Coin, at,
                           MoveItemManager::DropDirection::Random, 7);
}

void CharacterOnSelectorLogic::CharacterOnSelectorClickHandler() {
    const std::int64_t elapsed = UserDataManager::CharacterGiftGetSpendTime();
    // Checked before the daily limits, so once a full day has passed the tap gives a coin whatever
    // the counts say.
    if (elapsed >= Utils::TicksPerDay) {
        closeBubble = false;
        UserDataManager::ResetCharacterGiftLifeCount();
        DropGift(false);
        UserDataManager::ChangeCoinsCountInUserData(1, "Free", "character");
        return;
    }
    // Coins run up to their daily maximum before lives begin: from zero counts with maxima of 3
    // coins and 1 life, three taps give coins and the fourth a life.
    if (UserDataManager::GetCollectCharacterGiftCoinsCount() < BalanceManager::GetCharacterDailyGiftCoinMaxCount()) {
        DropGift(false);
        UserDataManager::AddCollectCoinGiftCount();
        UserDataManager::ChangeCoinsCountInUserData(1, "Free", "character");
        return;
    }
    if (UserDataManager::GetCollectCharacterGiftLifeCount() < BalanceManager::GetCharacterDailyGiftLifeMaxCount()) {
        DropGift(true);
        UserDataManager::AddCollectLifeGiftCount();
        UserDataManager::AddActiveLifeCount(1);
        return;
    }
    // The reopening wait that Close starts is cancelled by StopAllRoutines just below; what
    // remains is the state value, which keeps Update from fading the bubble.
    if (!closeBubble) SpeechSetState(State::Close);
    StopAllRoutines();
    // Assigned directly so that the old target stays. A character that had already arrived is at
    // distance 0 in the next Update and enters Open, which starts a new wait in place of the
    // cancelled one; one still walking carries on.
    characterState = State::Move;
    // Must come after StopAllRoutines, which would otherwise cancel it. When its delay ends, the
    // bubble gets new content in place of the text set next.
    SpeechBubbleOpening();
    ShowText(kComeTomorrowKey);
}
