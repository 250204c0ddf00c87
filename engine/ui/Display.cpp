/*
 * Opens and closes the game's output, either an SDL window or a headless surface, and turns SDL
 * events into calls on Input, World and Engine. A window's size, at opening and at each later
 * change, goes through ApplyWindowSize, which fits a 9:16 picture and passes it to the renderer,
 * Screen and the canvases in that order. A headless size is used as given, without fitting. Close
 * undoes whatever part of Open succeeded, so the windowed failure paths and the destructor share
 * it.
 */
#include "engine/ui/Display.hpp"

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"
#include "engine/ui/UiSystem.hpp"

#include <algorithm>

namespace engine {
namespace {

// The game's picture is portrait 9:16 (its 1080 x 1920 reference).
constexpr int kAspectW = 9;
constexpr int kAspectH = 16;

} // namespace

Display::~Display() { Close(); }

bool Display::Open(const Options& o) {
    // A second Open replaces the first; without this the old window pointer would be overwritten
    // and its window leaked.
    Close();
    headless_ = o.headless;
    const int w = std::max(1, o.width), h = std::max(1, o.height);
    if (headless_) {
        // A software surface needs no video driver at all.
        if (!renderer_.InitHeadless(w, h)) return false;
        Screen::SetSize(w, h);
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("display: cannot start video: ") + SDL_GetError());
        return false;
    }
    // Set only once SDL_InitSubSystem has succeeded, because SDL counts these starts and Close
    // must undo exactly the one made here.
    videoStarted_ = true;
    // Touch comes to us as the mouse, once; a second copy would tap twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        Log::Error(std::string("display: cannot open a window: ") + SDL_GetError());
        Close();
        return false;
    }
    if (!renderer_.InitWindow(window_, w, h)) {
        Close();
        return false;
    }
    // The system may give the window another size than the one asked for, so the picture is fitted
    // to the size read back.
    int ww = w, wh = h;
    SDL_GetWindowSize(window_, &ww, &wh);
    ApplyWindowSize(ww, wh);
    return true;
}

void Display::Close() {
    // Teardown runs in reverse of Open: the renderer draws into the window, and the window needs
    // the video subsystem. Clearing the pointer and the flags lets a repeated call skip the SDL
    // steps.
    renderer_.Shutdown();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    minimised_ = false;
}

void Display::Resize(int w, int h) {
    if (!isOpen()) return;
    if (headless_) {
        renderer_.Resize(w, h);
        Screen::SetSize(renderer_.width(), renderer_.height());
        UiSystem::RefreshCanvases();
        return;
    }
    SDL_SetWindowSize(window_, w, h);
    ApplyWindowSize(w, h);
}

Display::PictureSize Display::FitPicture(int windowW, int windowH) {
    const long w = std::max(1, windowW), h = std::max(1, windowH);
    // The largest 9:16 picture inside the window: one scale for both axes, so nothing is
    // stretched; the renderer letterboxes what is left (bars at the sides of a wide window,
    // above and below a tall one).
    if (w * kAspectH > h * kAspectW)
        return {static_cast<int>(std::max(1L, h * kAspectW / kAspectH)), static_cast<int>(h)};
    // A 1000 x 1000 window is too wide (16000 > 9000) and gets 562 x 1000 above; a 540 x 1200 one
    // (8640 < 10800) gets 540 x 960 here.
    return {static_cast<int>(w), static_cast<int>(std::max(1L, w * kAspectH / kAspectW))};
}

void Display::ApplyWindowSize(int w, int h) {
    const PictureSize p = FitPicture(w, h);
    renderer_.Resize(p.w, p.h);
    // Screen must have its new size before the canvases refresh, since a root canvas computes its
    // scale and rect from Screen::width and Screen::height.
    Screen::SetSize(p.w, p.h);
    UiSystem::RefreshCanvases();
}

void Display::PumpEvents() {
    if (headless_) return; // the driver injects input itself
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Display::HandleEvent(const SDL_Event& e) {
    // Mouse coordinates arrive in the renderer's logical size; the engine counts from the bottom.
    auto toScreen = [](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(Screen::height - y)}; };
    switch (e.type) {
        case SDL_QUIT: Engine::Get().RequestQuit(); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const auto phase = e.type == SDL_MOUSEBUTTONDOWN ? Input::PointerPhase::Down : Input::PointerPhase::Up;
            if (e.button.button == SDL_BUTTON_LEFT) Input::PushPointer(phase, toScreen(e.button.x, e.button.y));
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                Input::PushPointer(phase, toScreen(e.button.x, e.button.y), Input::PointerButton::Middle);
            break;
        }
        case SDL_MOUSEMOTION:
            // A move counts only as a drag: with neither left nor middle held it is dropped, and
            // with both held it belongs to the left button.
            if (e.motion.state & SDL_BUTTON_LMASK)
                Input::PushPointer(Input::PointerPhase::Move, toScreen(e.motion.x, e.motion.y));
            else if (e.motion.state & SDL_BUTTON_MMASK)
                Input::PushPointer(Input::PointerPhase::Move, toScreen(e.motion.x, e.motion.y),
                                   Input::PointerButton::Middle);
            break;
        case SDL_KEYDOWN:
            // Back and space are set here and cleared on SDL_KEYUP. Edit keys are pushed once per
            // event, repeats of a held key included, and have no release.
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Input::SetBackKey(true);
            if (e.key.keysym.sym == SDLK_SPACE) Input::SetSpaceKey(true);
            if (e.key.keysym.sym == SDLK_BACKSPACE) Input::PushEditKey(Input::EditKey::Backspace);
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                Input::PushEditKey(Input::EditKey::Return);
            break;
        case SDL_TEXTINPUT: Input::PushTyped(e.text.text); break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Input::SetBackKey(false);
            if (e.key.keysym.sym == SDLK_SPACE) Input::SetSpaceKey(false);
            break;
        case SDL_APP_WILLENTERBACKGROUND: World::Get().BroadcastPause(true); break;
        case SDL_APP_DIDENTERFOREGROUND: World::Get().BroadcastPause(false); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: ApplyWindowSize(e.window.data1, e.window.data2); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: World::Get().BroadcastFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: World::Get().BroadcastFocus(false); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!minimised_) World::Get().BroadcastPause(true);
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // SDL also sends these events for a window that was not minimised, for example
                    // on leaving the maximised state; the flag lets a resume go out only after the
                    // pause sent above.
                    if (minimised_) World::Get().BroadcastPause(false);
                    minimised_ = false;
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

} // namespace engine
