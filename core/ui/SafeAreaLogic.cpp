/*
 * Converts the safe area from screen pixels into anchor fractions once, at Start, and logs what it
 * applied.
 */
#include "core/ui/SafeAreaLogic.hpp"

#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"

#include <string>

namespace {
// Trims the six decimals of std::to_string for the log: "44.000000" becomes "44." and then "44",
// while "0.500000" becomes "0.5".
std::string Num(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
} // namespace

SafeAreaLogic::Rect SafeAreaLogic::GetScreenSafeArea() {
    using engine::Screen;
    if (Screen::safeW <= 0.f || Screen::safeH <= 0.f)
        return {0.f, 0.f, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    return {Screen::safeX, Screen::safeY, Screen::safeW, Screen::safeH};
}

void SafeAreaLogic::Start() {
    const Rect safe = GetScreenSafeArea();
    const float w = static_cast<float>(engine::Screen::width);
    const float h = static_cast<float>(engine::Screen::height);
    // Both sizes are divisors below.
    if (w <= 0.f || h <= 0.f) {
        engine::Log::Warning("SafeAreaLogic on " + entity().name() + ": no screen size, anchors kept");
        return;
    }
    auto& t = transform();
    // On a 1080 x 1920 screen, a safe area at y 96 that is 1728 high gives vertical anchors 0.05
    // and 0.95.
    t.anchorMin = {safe.x / w, safe.y / h};
    t.anchorMax = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
    engine::Log::Info("SafeAreaLogic " + entity().name() + ": safe area (" + Num(safe.x) + ", " + Num(safe.y) + ", " +
                      Num(safe.width) + ", " + Num(safe.height) + ") on screen " + Num(w) + " x " + Num(h));
}
