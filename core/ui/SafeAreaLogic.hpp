#pragma once

#include "engine/Component.hpp"

/// Fits its UI rectangle's anchors to the device's safe area at the first frame.
class SafeAreaLogic : public engine::Component {
public:
    /// x, y (bottom-left origin), width and height in screen pixels.
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };

    void Start() override;
    /// The device's safe area; the whole screen when the device reports none.
    static Rect GetScreenSafeArea();
};
