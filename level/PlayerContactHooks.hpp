#pragma once

#include <functional>
#include <string>

namespace engine {
class Entity;
}
class PlayerGameLogic;

/// Where the player's contacts and launch reach the special planets, obstacles and alien
/// skills. Each of them installs its functions here; an empty function means nothing is
/// installed and the contact takes its plain course.
struct PlayerContactHooks {
    using Obj = engine::Entity;

    /// The player lands on a geyser, T-rex, bubble or ice planet (after the common landing).
    static inline std::function<void(PlayerGameLogic&, Obj& planet)> onLandGeyserPlanet;
    static inline std::function<void(PlayerGameLogic&, Obj& planet)> onLandTrexPlanet;
    static inline std::function<void(PlayerGameLogic&, Obj& planet)> onLandBubblePlanet;
    static inline std::function<void(PlayerGameLogic&, Obj& planet)> onLandIcePlanet;
    /// The player leaves a bubble, ice or geyser planet at a launch.
    static inline std::function<void(Obj& planet)> onLeaveBubblePlanet;
    static inline std::function<void(Obj& planet)> onLeaveIcePlanet;
    static inline std::function<void(Obj& planet)> onLeaveGeyserPlanet;
    /// A steerable player touches a T-rex or geyser trap zone.
    static inline std::function<void(PlayerGameLogic&, Obj& zone)> onTrexZone;
    static inline std::function<void(PlayerGameLogic&, Obj& zone)> onGeyserZone;

    /// Obstacle parts: the object a contact with this collider's object names (the
    /// obstacle or its container, by tag). Empty: the rule's own default (see the player).
    static inline std::function<Obj*(const std::string& tag, Obj& contact)> resolveObstacle;
    /// The red alien may destroy this obstacle (it carries the kill component).
    static inline std::function<bool(Obj& obstacle)> isKillable;
    /// Destroys an obstacle touched by the red alien; the player flies on.
    static inline std::function<void(Obj& obstacle, Obj* player, Obj* obstacleCnt)> killObstacle;
    /// A tulip that caught the player stops moving.
    static inline std::function<void(Obj& tulipCnt)> stopTulip;

    /// Turquoise alien: a pickup's pull zone touched; starts its pull towards the player.
    static inline std::function<void(Obj& pickup, Obj& player)> activatePursuit;
    /// Ends a pickup's pull when it is collected.
    static inline std::function<void(Obj& pickup)> stopPursuit;

    /// The star panel refresh after a pickup.
    static inline std::function<void()> updateStarPanel;

    /// Removes every installed function (scene teardown, tests).
    static void Clear() {
        onLandGeyserPlanet = onLandTrexPlanet = onLandBubblePlanet = onLandIcePlanet = nullptr;
        onLeaveBubblePlanet = onLeaveIcePlanet = onLeaveGeyserPlanet = nullptr;
        onTrexZone = onGeyserZone = nullptr;
        resolveObstacle = nullptr;
        isKillable = nullptr;
        killObstacle = nullptr;
        stopTulip = nullptr;
        activatePursuit = nullptr;
        stopPursuit = nullptr;
        updateStarPanel = nullptr;
    }
};
