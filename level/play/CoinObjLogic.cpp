/*
 * Places one coin or twin and later slides it to a split position. InitCoinObjParam must come
 * first, because the tag it stores decides whether StartAlchemistEffect has to show the object;
 * Update then eases it along and stops by itself.
 */
#include "level/play/CoinObjLogic.hpp"

#include "core/ui/FieldTags.hpp"
#include "level/format/LevelTags.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/Image.hpp"

#include <string>

void CoinObjLogic::InitCoinObjParam(engine::Vec3 coinPos, const std::string& tag, const std::string& objIndexStr,
                                    int coinIndex, float coinAngle) {
    auto& t = transform();
    t.scale = {1, 1, 1};
    t.localPosition = coinPos;
    t.localRotationZ = coinAngle;
    _tag = tag;
    entity().SetTag(tag);
    _coinIndex = coinIndex;
    // A move left over from earlier use would otherwise drag the coin off its new place.
    _isMoveActive = false;
    _finPos = {0, 0, 0};
    auto* image = entity().GetComponent<engine::Image>();
    if (tag == LevelTags::kAddedCoin) {
        // A twin waits hidden (and so cannot be touched) until the green alien's split.
        if (image) image->color = additionCoinColor;
        if (entity().isActive()) entity().SetActive(false);
    } else {
        if (image) image->color = coinColor;
        if (!entity().isActive()) entity().SetActive(true);
    }
    entity().SetName(tag + objIndexStr + "_" + std::to_string(coinIndex));
}

void CoinObjLogic::StartAlchemistEffect(engine::Vec3 finPos) {
    _finPos = finPos;
    _isMoveActive = true;
    if (_tag == LevelTags::kAddedCoin && !entity().isActive()) entity().SetActive(true);
}

void CoinObjLogic::Update() {
    if (!_isMoveActive) return;
    auto& t = transform();
    // Each frame covers a share of the distance left, so the coin slows as it nears: at 60 frames
    // a second and speed 8 the share is about 0.13, or 2.4 of the first 18 units.
    t.localPosition = engine::Vec3::Lerp(t.localPosition, _finPos, engine::GameClock::dt * speedMove);
    // Easing by shares only creeps towards the target, so the last unit is snapped.
    if (engine::Vec3::Distance(t.localPosition, _finPos) < 1.f) {
        t.localPosition = _finPos;
        _isMoveActive = false;
    }
}
