#pragma once

#include "level/play/GameLogic.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include <cmath>
#include <vector>

namespace leveltest {

/// The level scene with an auto-player that taps when the standing player aims at a landing
/// place of the next row (its planet or an asteroid of its field).
class AimPlayFixture : public LevelSceneFixture {
protected:
    GameLogic* Tapper() {
        engine::Entity* f = screen ? screen->GameField.get() : nullptr;
        return f ? f->GetComponent<GameLogic>() : nullptr;
    }

    // The next row's landing places in the window.
    std::vector<engine::Entity*> NextTargets(int index) {
        std::vector<engine::Entity*> out;
        for (auto& ref : field->activeGO) {
            engine::Entity* o = ref.get();
            auto* logic = o ? o->GetComponent<ObjectGameLogic>() : nullptr;
            if (logic && o->isActiveInTree() && logic->objectIndex == index + 1) out.push_back(o);
        }
        return out;
    }

    // The player points at a landing place of the next row: its centre lies close to the line
    // from the stand's centre through the player.
    bool AimsAtNext() {
        engine::Entity* p = Player();
        auto* pgl = p ? p->GetComponent<PlayerGameLogic>() : nullptr;
        engine::Entity* stand = pgl ? pgl->currentGameObj.get() : nullptr;
        auto* logic = stand ? stand->GetComponent<ObjectGameLogic>() : nullptr;
        if (!logic || pgl->isPlayerMove || !pgl->isPlayerOnObject) return false;
        const engine::Vec3 a = stand->transform().position(), b = p->transform().position();
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len <= 0.f) return false;
        // A planet held still points where it points: the only move is the tap.
        if (logic->isObjectFixedStop && !logic->isObjectRotateToAngle) return true;
        float best = -1.f; // the aim's distance from the nearest centre in the window, in radii
        for (engine::Entity* t : NextTargets(logic->objectIndex)) {
            const engine::Vec3 c = t->transform().position();
            const float vx = c.x - b.x, vy = c.y - b.y;
            const float along = (vx * dx + vy * dy) / len;
            const float off = std::fabs(vx * dy - vy * dx) / len;
            const float radius = 90.f * std::fabs(t->transform().worldScale().x);
            if (along > 0.f && off < 0.35f * radius && (best < 0.f || off / radius < best)) best = off / radius;
        }
        const float before = lastAimOff;
        lastAimOff = best;
        if (best < 0.f) return false;
        // Tapping at the centre waits until the aim has swept past it.
        return !tapAtCentre || (before >= 0.f && best >= before);
    }

    /// Tap as soon as the aim is on a landing place, or only once it has swept over its centre
    /// (later in the planet's turn, so the hazards meet the player at other times).
    bool tapAtCentre = false;
    float lastAimOff = -1.f;

    /// Taps whenever the player aims at the next row, until the try ends or time runs out.
    void PlayToTheEnd(float seconds) {
        for (float t = 0; t < seconds && !screen->isGameCompleteActivate; t += kStep) {
            if (AimsAtNext())
                if (GameLogic* g = Tapper()) g->ClickOnField();
            Frames(1, kStep);
        }
    }
};

} // namespace leveltest
