#pragma once

#include "engine/Entity.hpp"
#include "engine/Math.hpp"

#include <string>

namespace engine {
class Image;
}

/// The timer plate that hangs under a HUD panel (energy, lives): built so that its open height
/// shows it whole below the panel and its closed height hides it whole behind the panel, and
/// slid between the two a fixed step at a time.
class TimerPlate {
public:
    enum class Step { Idle, Moving, Opened, Closed };

    /// Where the plate hangs and how it slides; heights are the plate's local y.
    struct Layout {
        std::string name;
        engine::Vec2 size{170, 46};
        float panelBottom = -50.f; ///< the panel's lower edge in the panel's units
        float x = 0.f;
        float openY = 0.f;
        float closedY = 0.f;
        engine::Color color;
    };

    /// Builds the plate under `panel` at its open height; call it before the panel's back is
    /// made, so the back covers the closed plate. The countdown goes on the returned object.
    static engine::Image& Create(engine::Entity& panel, const Layout& layout);

    /// One fixed step of a running slide towards the open (lower) or closed (higher) height.
    /// Ends the slide (clears its flag) and says so when the plate arrives.
    static Step Slide(engine::Entity& plate, bool& opening, bool& closing, float openY, float closedY, float showSpeed,
                      float hideSpeed, float dt);
};
