#include "level/planets/PlanetTimerLogic.hpp"
#include "level/planets/BombPlanetLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/ObjectGameLogic.hpp"

#include "engine/GameClock.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

using engine::Entity;

PlanetTimerLogic& PlanetTimerLogic::Create(Entity& parent) {
    auto& obj = Entity::Create("TimerObj", &parent);
    obj.transform().sizeOffset = {70, 70};
    auto& img = obj.AddComponent<engine::Image>();
    img.raycastTarget = false;
    auto& label = Entity::Create("CounterText", &obj);
    label.transform().sizeOffset = {70, 70};
    auto& text = label.AddComponent<engine::Text>();
    text.fontSize = 40;
    text.raycastTarget = false;
    auto& timer = obj.AddComponent<PlanetTimerLogic>();
    // A bomb planet's behaviour sits on its countdown.
    obj.AddComponent<BombPlanetLogic>();
    timer.counterText = &label;
    return timer;
}

void PlanetTimerLogic::OnCreate() {
    _transform = &transform();
    _image = entity().GetComponent<engine::Image>();
    if (Entity* label = counterText.get()) _textField = label->GetComponent<engine::Text>();
}

void PlanetTimerLogic::Update() {
    if (beatScale <= 1.f || !_transform) return;
    beatScale = std::max(1.f, beatScale - engine::GameClock::dt * kBeatFallPerSecond);
    _transform->scale = {beatScale, beatScale, beatScale};
}

void PlanetTimerLogic::InitCounterObjParam(float posX, float time, const std::string& tag, const std::string& strInd,
                                           Entity* planetObj) {
    if (!_transform) OnCreate();
    beatScale = 1.f;
    _transform->scale = {1, 1, 1};
    _transform->localPosition = {posX, 0, 0};
    _timerCount = time;
    UpdateTextField();
    _curPlanetObj = planetObj;
    _planetTag = tag;
    ShowKindLook("", engine::Color{1, 1, 1, 1});
    entity().SetName(tag + strInd + "Timer");
}

void PlanetTimerLogic::ShowKindLook(const std::string& sprite, engine::Color outline) {
    if (auto* img = _image.get()) {
        if (!sprite.empty()) img->sprite = sprite;
        img->SetEnabled(!sprite.empty());
    }
    textOutline = outline;
    // The text has no outline of its own: the outline colour tints the number.
    UpdateTextField();
    if (auto* text = _textField.get()) text->color = textOutline;
}

void PlanetTimerLogic::StartTimer() {
    if (isTimerWork) return;
    isTimerWork = true;
    StartRoutine("TimerCoroutine", TimerCoroutine());
}

void PlanetTimerLogic::StopTimer() {
    isTimerWork = false;
    StopRoutine("TimerCoroutine");
}

void PlanetTimerLogic::PausedTimer() {
    if (!isTimerWork) return;
    isTimerPaused = true;
    StopTimer();
}

void PlanetTimerLogic::UnPausedTimer() {
    if (!isTimerPaused) return;
    isTimerPaused = false;
    StartTimer();
}

void PlanetTimerLogic::UpdateTextField() {
    if (!_textField)
        if (Entity* label = counterText.get()) _textField = label->GetComponent<engine::Text>();
    auto* text = _textField.get();
    if (!text) return;
    // Whole counts print without a fraction; the program's culture writes a point.
    char buf[32];
    if (std::floor(_timerCount) == _timerCount) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(_timerCount));
    else std::snprintf(buf, sizeof buf, "%g", static_cast<double>(_timerCount));
    text->text = buf;
}

engine::Routine PlanetTimerLogic::TimerCoroutine() {
    // A count given back by a respawn or rewind is climbing still: the landing that follows
    // the replay waits for the full count (rather than firing at 0 at once or topping out
    // below it), which then stands for one beat like every other number.
    if (IsRoutineRunning(kGiveBackRoutine)) {
        co_await engine::WaitUntil([this] { return !IsRoutineRunning(kGiveBackRoutine); });
        co_await engine::WaitSeconds(kTickSeconds);
    }
    while (isTimerWork) {
        if (_timerCount > 0.f) {
            _timerCount -= 1.f;
            UpdateTextField();
            AudioManager::PlaySound(SoundIds::kGameTimerSound);
            beatScale = kBeatScale;
            co_await engine::WaitSeconds(kTickSeconds);
            continue;
        }
        isTimerWork = false;
        _timerCount = 0.f;
        UpdateTextField();
        if (!isPlayerOnPlanet) co_return;
        // What the planet does at zero is its own: the bomb explodes, the ice closes.
        Entity* planet = _curPlanetObj.get();
        if (HazardPlanet* kind = planet ? HazardPlanet::Of(*planet) : nullptr) kind->OnCountdownOver(*this);
        co_return;
    }
}

void PlanetTimerLogic::RespawnTimerPlanet(int respawnCount) {
    // A give-back still climbing would add its steps to these and overshoot the target.
    StopRoutine(kGiveBackRoutine);
    const int have = static_cast<int>(std::floor(_timerCount));
    for (int i = 0; i < respawnCount - have; ++i) StartRoutine(kGiveBackRoutine, CoroutineUpdateCounterText(i));
}

engine::Routine PlanetTimerLogic::CoroutineUpdateCounterText(int k) {
    co_await engine::WaitSeconds(static_cast<float>(k) * kRespawnStepSeconds);
    _timerCount += 1.f;
    UpdateTextField();
}

void PlanetTimerLogic::ResetForNewPlanet() {
    StopTimer();
    StopRoutine("CoroutineUpdateCounterText");
    isPlayerOnPlanet = isTimerPaused = false;
}
