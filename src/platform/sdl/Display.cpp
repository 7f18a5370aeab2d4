/*
 * Runs the one SDL window and its renderer: opens and closes them, turns SDL events into Input
 * calls, shows finished frames and switches the resolution. Everything lives in a single static
 * State reached through st(), and Screen follows the renderer's output size through
 * syncScreenSize(). A frame goes out in present(), either directly or, on a software GL
 * rasteriser, flushed now and swapped at the next present. close(), setResolution() and
 * saveScreenshot() therefore make the owed swap before they do their work.
 */
#include "platform/sdl/Display.h"

#include "platform/Graphics.h"

#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/base/Log.h"
#include "platform/sdl/DisplayInternal.h"
#include "platform/sdl/Gamepad.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <optional>

namespace sg {

namespace {
// Outlives the window: close() resets the two pointers and settles the owed frame, so the quality
// and the full-screen choice can still be read afterwards.
struct State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool fullScreen = false;
    int quality = 2;
    // Once raised it stays up until a successful open() lowers it; quitRequested() only reads it.
    bool quit = false;
    bool focusLost = false;
    // Both stay 0 until setFullScreen(true) measures the window. setFullScreen(false) takes 0 to
    // mean that there is no size to go back to.
    int windowW = 0, windowH = 0; // the window's size before full screen
    // A software GL rasteriser (a virtual display) fills the picture on its own threads. So
    // there a frame is handed to them at present and swapped in at the next present: the
    // next frame's simulation and drawing (which SDL only queues) run while they fill it.
    void (*glFlush)() = nullptr; // set while frames are handed over
    bool owed = false;           // a handed-over frame waits for its swap
};
State& st() {
    static State s;
    return s;
}

// A query that gives no positive size leaves Screen as it was, so neither side can drop to zero
// through here.
void syncScreenSize() {
    if (!st().window) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(st().renderer, &w, &h);
    if (w > 0 && h > 0) Screen::setSize(w, h);
}
// The GL rasterisers that draw on the processor (Mesa's llvmpipe, softpipe and swrast).
bool softwareGl(SDL_Renderer* r) {
    SDL_RendererInfo info;
    // rfind with position 0 tests for a prefix: "opengl" and "opengles2" pass, "direct3d" and
    // "software" do not. The GL calls below need the context that such a renderer brings with it.
    if (SDL_GetRendererInfo(r, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    // Without a name the driver counts as hardware, and frames are presented the ordinary way.
    if (!name) return false;
    std::string n(reinterpret_cast<const char*>(name));
    return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
           n.find("swrast") != std::string::npos;
}

// Shows the handed-over frame. The renderer's own present would first run what SDL has
// queued since (the next frame) into the buffer being shown; a plain swap leaves it queued.
void swapOwed() {
    // Does nothing unless present() left a frame waiting, so callers need not check first. A
    // flushed frame is swapped once, as the flag drops with it.
    if (!st().owed) return;
    st().owed = false;
    SDL_GL_SwapWindow(st().window);
}
} // namespace

// This and window() lend out pointers that end with close(); they must not be kept beyond it.
SDL_Renderer* sdl::renderer() {
    return st().renderer;
}
SDL_Window* sdl::window() {
    return st().window;
}

namespace {
// By the key's place, not its letter: W, A, S and D stay under the left hand on every layout.
std::optional<Input::Key> gameKey(SDL_Scancode sc) {
    using K = Input::Key;
    switch (sc) {
    case SDL_SCANCODE_W:
        return K::W;
    case SDL_SCANCODE_A:
        return K::A;
    case SDL_SCANCODE_S:
        return K::S;
    case SDL_SCANCODE_D:
        return K::D;
    case SDL_SCANCODE_UP:
        return K::Up;
    case SDL_SCANCODE_DOWN:
        return K::Down;
    case SDL_SCANCODE_LEFT:
        return K::Left;
    case SDL_SCANCODE_RIGHT:
        return K::Right;
    case SDL_SCANCODE_TAB:
        return K::Tab;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return K::Enter;
    case SDL_SCANCODE_SPACE:
        return K::Space;
    case SDL_SCANCODE_ESCAPE:
        return K::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return K::Backspace;
    case SDL_SCANCODE_LSHIFT:
        return K::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return K::RightShift;
    case SDL_SCANCODE_LCTRL:
        return K::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return K::RightCtrl;
    case SDL_SCANCODE_LALT:
        return K::LeftAlt;
    case SDL_SCANCODE_RALT:
        return K::RightAlt;
    default:
        break;
    }
    // The other letters and the digits, by the names the game gives them.
    char name[2] = {0, 0};
    // SDL numbers A to Z in a row, so SDL_SCANCODE_E, four past A, gives "E". W, A, S and D have
    // already returned above.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) name[0] = char('A' + (sc - SDL_SCANCODE_A));
    // SDL places 0 after 9, so 0 needs the separate line below: counted from SDL_SCANCODE_1 it
    // would come out as '1' + 9, a colon.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) name[0] = char('1' + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_0) name[0] = '0';
    if (name[0]) return Input::keyNamed(name);
    return std::nullopt;
}
} // namespace

bool Display::open(const DisplayOptions& o, std::string& error) {
    // A second call keeps the open window and ignores the new options.
    if (st().window) return true;
    // SDL counts the starts of a subsystem, so each failure further down gives this one back
    // before it returns.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // Sprites are scaled by the camera zoom; linear filtering keeps them smooth.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_RESIZABLE | (o.fullScreen ? SDL_WINDOW_FULLSCREEN : 0);
    st().window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   o.width, o.height, flags);
    if (!st().window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Drawing is queued until present (see State): never run as it is called.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    st().renderer = SDL_CreateRenderer(st().window, -1, rflags);
    // The fallback is created without the vsync flag, whatever o.vsync says.
    if (!st().renderer) {
        log::info("no accelerated renderer ({}); drawing in software", SDL_GetError());
        st().renderer = SDL_CreateRenderer(st().window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!st().renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        SDL_DestroyWindow(st().window);
        // With the pointer cleared, isOpen() answers false and a later open() can try again from
        // the start.
        st().window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // SDL's default for fills and lines overwrites what is there; with blending, a colour's alpha
    // lets it show through.
    SDL_SetRenderDrawBlendMode(st().renderer, SDL_BLENDMODE_BLEND);
    // State may still hold the choice made for an earlier renderer, so it is cleared before this
    // one is judged.
    st().glFlush = nullptr;
    st().owed = false;
    if (softwareGl(st().renderer)) {
        // If the lookup fails this stays null, and present() then takes its direct path.
        st().glFlush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
        log::info("software GL rasteriser: a frame is filled while the next one runs");
    }
    if (!o.icon.empty()) {
        // SDL makes its own copy of the icon, so the surface can be freed at once. A missing icon
        // is logged and does not fail the opening.
        if (SDL_Surface* icon = IMG_Load(o.icon.c_str())) {
            SDL_SetWindowIcon(st().window, icon);
            SDL_FreeSurface(icon);
        } else {
            log::info("no window icon: {}", IMG_GetError());
        }
    }
    // The game draws its own cursor; the splash's Logo asks for it through Graphics too.
    SDL_ShowCursor(SDL_DISABLE);
    Graphics::setCursorBackend([](bool v) { SDL_ShowCursor(v ? SDL_ENABLE : SDL_DISABLE); });
    st().fullScreen = o.fullScreen;
    // A quit asked for in an earlier window must not end this one at once.
    st().quit = false;
    syncScreenSize();
    // The pointer may already rest over the window, and until it moves no motion event would tell
    // Input where it is.
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    Input::setPointer({float(mx), float(my)});
    return true;
}

void Display::close() {
    // The swap needs the window, so it comes first; then the renderer goes before the window it
    // draws into.
    swapOwed();
    if (st().renderer) SDL_DestroyRenderer(st().renderer);
    if (st().window) SDL_DestroyWindow(st().window);
    // The pointers are cleared only after this test, which asks whether open() had started the
    // subsystems. A second close() then finds no window and gives back nothing.
    if (st().window) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    st().renderer = nullptr;
    st().window = nullptr;
}

bool Display::isOpen() {
    return st().window != nullptr;
}

// Drains the whole SDL queue, so controller events come through here too and reach Gamepad in the
// default case. Gamepad::pump() polls the same queue and would swallow window events if it ran
// beside this.
void Display::pumpEvents() {
    if (!st().window) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            st().quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            // SDL sends this for sizes set by code as well as those the player drags, unlike
            // SDL_WINDOWEVENT_RESIZED.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                syncScreenSize();
                break;
            case SDL_WINDOWEVENT_ENTER:
                Input::setPointerInside(true);
                break;
            case SDL_WINDOWEVENT_LEAVE:
                Input::setPointerInside(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // A button or key let go outside the window never reports its release.
                Input::releaseDevice(Input::Device::Mouse);
                Input::releaseDevice(Input::Device::Keyboard);
                st().focusLost = true;
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEMOTION:
            Input::movePointer({float(ev.motion.x), float(ev.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The click carries its own position, which goes in before the press so that the press
            // lands where it was made.
            Input::movePointer({float(ev.button.x), float(ev.button.y)});
            bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            Input::Button b;
            // For the middle and extra buttons the break leaves the case before b, still unset,
            // could be read.
            if (ev.button.button == SDL_BUTTON_LEFT)
                b = Input::Primary;
            else if (ev.button.button == SDL_BUTTON_RIGHT)
                b = Input::Secondary;
            else
                break;
            if (down)
                Input::press(b);
            else
                Input::release(b);
            break;
        }
        case SDL_KEYDOWN: {
            // A held key sends KEYDOWN again and again. Without this, holding F11 would flip the
            // window mode back and forth.
            if (ev.key.repeat) break;
            const SDL_Keycode k = ev.key.keysym.sym;
            const bool altEnter =
                (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT);
            // Tested before gameKey(), so the Enter of Alt+Enter does not also reach the game as a
            // press.
            if (k == SDLK_F11 || altEnter) {
                setFullScreen(!st().fullScreen);
                break;
            }
            if (std::optional<Input::Key> key = gameKey(ev.key.keysym.scancode))
                Input::pressKey(*key);
            break;
        }
        case SDL_KEYUP:
            if (std::optional<Input::Key> key = gameKey(ev.key.keysym.scancode))
                Input::releaseKey(*key);
            break;
        default:
            Gamepad::handle(ev);
            break;
        }
    }
}

void Display::present() {
    if (!st().renderer) return;
    if (!st().glFlush) {
        SDL_RenderPresent(st().renderer);
        return;
    }
    // Frame 1 is flushed and owed; the next call swaps frame 1 and then flushes frame 2. The
    // screen thus runs one frame behind the drawing.
    swapOwed();
    // Hands what was drawn to the rasteriser's threads; the next swap waits for them.
    SDL_RenderFlush(st().renderer);
    st().glFlush();
    st().owed = true;
}

std::string Display::rendererName() {
    SDL_RendererInfo info;
    if (!st().renderer || SDL_GetRendererInfo(st().renderer, &info) != 0) return "none";
    return info.name;
}

bool Display::saveScreenshot(const std::string& path, std::string& error) {
    if (!st().renderer) {
        error = "no window";
        return false;
    }
    int w = 0, h = 0;
    // The frame before this one goes first: SDL draws this one into the buffer it frees.
    swapOwed();
    SDL_GetRendererOutputSize(st().renderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    // SDL runs the queued drawing before it reads the pixels, so the shot shows the current frame.
    // The PNG is written only if the read worked, and SDL_image reports through SDL's own error
    // text, so one message serves both.
    bool ok = SDL_RenderReadPixels(st().renderer, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels,
                                   s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(s);
    return ok;
}

std::vector<Resolution> Display::resolutions() {
    std::vector<Resolution> out;
    if (st().window) {
        int d = SDL_GetWindowDisplayIndex(st().window);
        // A negative display index falls back to display 0. A failed count is negative too, so the
        // loop is skipped and the fixed list below is used.
        int n = SDL_GetNumDisplayModes(d < 0 ? 0 : d);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(d < 0 ? 0 : d, i, &m) == 0)
                out.push_back({m.w, m.h, m.refresh_rate});
        }
    }
    if (out.empty())
        out = {{800, 600, 60}, {1024, 768, 60}, {1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
    std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
        if (a.width != b.width) return a.width < b.width;
        if (a.height != b.height) return a.height < b.height;
        return a.refreshRate < b.refreshRate;
    });
    // unique() only drops equal neighbours and so depends on the sort. All three fields are
    // compared: 1920x1080 at 60 and at 144 both stay, while modes that differ only in pixel format
    // become one.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

Resolution Display::currentResolution() {
    return {Screen::width(), Screen::height(), refreshRate()};
}

void Display::setResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) return;
    swapOwed();
    // Set before the window check, so that a run without a window remembers the mode too.
    st().fullScreen = fullScreen;
    if (!st().window) {
        Screen::setSize(width, height);
        return;
    }
    if (fullScreen) {
        // The zeros for format and refresh rate leave both to SDL, which then goes by the
        // desktop's mode. If no mode is large enough, the window's present one is kept.
        SDL_DisplayMode want{0, width, height, 0, nullptr}, got;
        int d = SDL_GetWindowDisplayIndex(st().window);
        if (SDL_GetClosestDisplayMode(d < 0 ? 0 : d, &want, &got))
            SDL_SetWindowDisplayMode(st().window, &got);
        SDL_SetWindowSize(st().window, width, height);
        if (SDL_SetWindowFullscreen(st().window, SDL_WINDOW_FULLSCREEN) != 0)
            log::warn("cannot switch to full screen: {}", SDL_GetError());
    } else {
        // Full screen is left first, so that the new size applies to the plain window.
        SDL_SetWindowFullscreen(st().window, 0);
        SDL_SetWindowSize(st().window, width, height);
    }
    // The size event is only seen at the next pumpEvents(); updating Screen here lets the caller
    // use the new size at once.
    syncScreenSize();
}

bool Display::fullScreen() {
    return st().fullScreen;
}

void Display::setFullScreen(bool on) {
    if (on == st().fullScreen) return;
    if (!st().window) {
        // Only the flag is kept; a later open() goes by its own options.
        st().fullScreen = on;
        return;
    }
    if (on) {
        // Measured before the switch, as afterwards the window has the full-screen size. A
        // 1280x720 window comes back as 1280x720.
        SDL_GetWindowSize(st().window, &st().windowW, &st().windowH);
        SDL_DisplayMode desk;
        int d = SDL_GetWindowDisplayIndex(st().window);
        if (SDL_GetDesktopDisplayMode(d < 0 ? 0 : d, &desk) == 0)
            setResolution(desk.w, desk.h, true);
        else
            setResolution(Screen::width(), Screen::height(), true);
    } else if (st().windowW > 0 && st().windowH > 0) {
        setResolution(st().windowW, st().windowH, false);
    } else {
        // Reached when no window size was ever measured, as after opening with o.fullScreen; the
        // window then takes Screen's size.
        setResolution(Screen::width(), Screen::height(), false);
    }
}

bool Display::takeFocusLost() {
    const bool lost = st().focusLost;
    st().focusLost = false;
    return lost;
}

int Display::quality() {
    return st().quality;
}
void Display::setQuality(int level) {
    st().quality = level;
}

void Display::quit() {
    // Nothing closes here: the main loop has to ask quitRequested() and call close() itself.
    st().quit = true;
}
bool Display::quitRequested() {
    return st().quit;
}

int Display::refreshRate() {
    if (st().window) {
        SDL_DisplayMode m;
        // SDL gives 0 for an unknown rate, which falls through to 60 like a failed query. The
        // result is therefore above zero and can be divided by.
        if (SDL_GetWindowDisplayMode(st().window, &m) == 0 && m.refresh_rate > 0)
            return m.refresh_rate;
    }
    return 60;
}

} // namespace sg
