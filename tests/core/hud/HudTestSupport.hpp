/*
 * Gives the panel tests a common start and helpers for both ends of a check. SetUp resets static
 * state that outlives a single test and then builds the layers on which panels, markers and flying
 * items are placed, so a derived SetUp calls it first. The setters write straight into the save
 * without telling a panel; a test uses them before making the panel or triggers an update
 * afterwards. The readers then look at stored timers, live items and recorded events.
 */
#pragma once

#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "engine/Entity.hpp"
#include "services/StatisticsManager.hpp"
#include "services/ServiceHooks.hpp"
#include "tests/core/data/DataTestSupport.hpp"

#include <string>
#include <vector>

namespace hudtest {

/// Data fixture with a new player's save, a HUD canvas with an effect layer above it, and
/// the event gateway recording.
class HudFixture : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
        // StoreTimer appends to this list, so it starts as an empty array, which also means no
        // timer is running.
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        UserDataManager::UserData["life"] = {{"lifeCount", 3}};
        // The list is static, and tests count its entries, so events from an earlier test must not
        // remain.
        StatisticsManager::recorded.clear();
        ServiceHooks::Install();
        UserSkinManager::curSpriteSkinTbl.clear();
        UserSkinManager::curSkinTableAlien = -1;
        UserSkinManager::curSkinIndex = 0;
        engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
        canvas = &engine::Entity::Create("HudCanvas");
        UiFactory::MakeCanvas(*canvas);
        hud = &UiFactory::Stretch(*canvas, "Hud");
        // Both layers are stretched over the same canvas, so a marker at (200, -400) on the hud is
        // expected at the same coordinates among the flying items.
        effects = &UiFactory::Stretch(*canvas, "EffectOverScene");
    }

    void SetEnergy(int count, int max = 5) {
        UserDataManager::GetEnergyUserData()["energyCount"] = count;
        UserDataManager::GetEnergyUserData()["energyMaxCount"] = max;
    }
    void SetLives(int count) { UserDataManager::UserData["life"]["lifeCount"] = count; }
    void SetCoins(double count) { UserDataManager::UserData["score"]["coinsCount"] = count; }
    /// A stored timer entry, as a run left behind.
    void StoreTimer(const std::string& name, double left) {
        // The entry carries the present time, from which the time left is counted. It is added
        // without looking for an older one, so storing a name twice leaves two entries.
        UserDataManager::UserData["realTimer"].push_back(
            {{"name", name}, {"checkRealTimerTicks", Utils::GetCorrectTime()}, {"timeToFinish", left}});
    }
    double TimerLeft(const std::string& name) {
        const engine::Json* e = UserDataManager::RealTimerGetUserData(name);
        // -1 means that no entry exists, so a test for a missing timer checks for a value below
        // zero.
        return e ? (*e)["timeToFinish"].get<double>() : -1.0;
    }
    /// A marker object on the HUD at a place (what items fly to or from).
    engine::Entity& Marker(const std::string& name, engine::Vec2 pos, float scale = 1.f) {
        auto& o = engine::Entity::Create(name, hud);
        o.transform().localPosition = {pos.x, pos.y, 0};
        o.transform().scale = {scale, scale, 1};
        return o;
    }
    /// Flying items alive under the effect layer.
    std::vector<MoveItemObject*> FlyingItems() const {
        // Destroyed items can still be listed as children and are skipped. The pointers are
        // borrowed, so read them before running more frames, in which items may land and go.
        std::vector<MoveItemObject*> out;
        for (auto& c : effects->children())
            if (!c->isDestroyed())
                if (auto* m = c->GetComponent<MoveItemObject>()) out.push_back(m);
        return out;
    }
    std::vector<StatisticsManager::RecordedEvent> EventsNamed(const std::string& name) const {
        std::vector<StatisticsManager::RecordedEvent> out;
        for (const auto& e : StatisticsManager::recorded)
            if (e.name == name) out.push_back(e);
        return out;
    }

    engine::Entity* canvas = nullptr;
    engine::Entity* hud = nullptr;
    engine::Entity* effects = nullptr;
};

} // namespace hudtest
