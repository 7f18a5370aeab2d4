#include "app/Desktop.h"

#include "flow/GameControl.h"
#include "persistence/SaveStore.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/SpriteLookup.h"
#include "platform/Time.h"
#include "platform/base/Log.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/Gamepad.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/storage/Storage.h"
#include "settings/GameSetting.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

namespace sg {

namespace {
// Long stalls (loading, a dragged window) must not turn into one huge simulation step.
constexpr double kMaxFrameTime = 1.0 / 3.0;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}
// The icon the build writes beside the executable, or the installed one.
std::string iconFile() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    for (const fs::path& p :
         {exe.parent_path() / "stragglers.png",
          exe.parent_path().parent_path() / "share/icons/hicolor/128x128/apps/stragglers.png"})
        if (fs::is_regular_file(p, ec)) return p.string();
    return {};
}

// The image library does not notice a write that fails as the file is closed (a full disk):
// the picture goes to a scratch file first, and its bytes are then copied with every write
// checked.
bool saveScreenshot(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path scratch =
        fs::temp_directory_path(ec) / fmt::format("stragglers-shot-{}.png", ::getpid());
    bool ok = Display::saveScreenshot(scratch.string(), why);
    if (ok) {
        const std::optional<std::string> bytes = storage::readFile(scratch);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (bytes && out) out.write(bytes->data(), std::streamsize(bytes->size()));
        out.close();
        if (!bytes || !out) {
            why = "cannot write the file";
            ok = false;
        }
    }
    fs::remove(scratch, ec);
    return ok;
}
} // namespace

int runWindowed(const RunOptions& o) {
    FontFile font = Fonts::chinese();
    if (!font.found()) {
        std::cerr << "stragglers: no font for the game's Chinese texts was found; install the "
                     "package "
                  << Fonts::packageHint() << " (apt-get install " << Fonts::packageHint() << ")\n";
        return ExitFailure;
    }
    std::string error;
    DisplayOptions shape;
    shape.width = o.windowWidth;
    shape.height = o.windowHeight;
    shape.icon = iconFile();
    // The stored resolution and window mode, unless --window asks for a window of its own.
    std::optional<GameSettingInfo> stored;
    if (!o.windowGiven) {
        if (!o.dataDir.empty()) storage::setDataDir(o.dataDir);
        stored = SaveStore::Peek<GameSettingInfo>(GameSetting::SaveFile);
    }
    if (!Display::open(shape, error)) {
        std::cerr << "stragglers: " << error << "\n";
        return ExitFailure;
    }
    if (stored) {
        connectDisplayModes();
        GameSetting::ApplyAtStart(*stored);
    }
    if (!SceneRenderer::open(assetDir(), font, error)) {
        std::cerr << "stragglers: " << error << "\n";
        Display::close();
        return ExitFailure;
    }
    // Scenery meshes draw with the scene, from the atlas the drawing just read.
    SpriteLookup::use(&SceneRenderer::atlas());
    const int meshProvider = MeshRenderer::connectDrawing();
    // Without the controller system the game plays on with the mouse and the keys.
    if (!Gamepad::open(error)) log::warn("gamepad: {}", error);
    if (auto audio = MixerAudio::open(assetDir(), error))
        AudioBackend::set(std::move(audio));
    else
        log::warn("audio: {}; playing without sound", error);

    const double refresh = 1.0 / double(std::max(1, Display::refreshRate()));
    const auto refreshTicks =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(refresh));
    Clock::time_point steadyFrom, last; // steadyFrom: the second frame's start
    Clock::time_point deadline;         // when the next frame is due, without vsync
    bool started = false;
    double elapsed = 0; // unscaled seconds of play
    bool shot = false;
    int status = ExitOk;

    auto takeScreenshot = [&] {
        std::string why;
        if (saveScreenshot(o.screenshot, why)) {
            shot = true;
        } else {
            std::cerr << "stragglers: --screenshot " << o.screenshot << ": " << why << "\n";
            status = ExitFailure;
        }
    };

    FrameDriver d;
    d.draw = SceneRenderer::draw;
    d.expectedFrames = o.frames ? size_t(*o.frames) : 0;
    d.next = [&](long long i) -> std::optional<FrameStep> {
        if (o.frames && i >= *o.frames) return std::nullopt;
        if (o.seconds && elapsed >= *o.seconds) return std::nullopt;
        Display::pumpEvents();
        if (Display::quitRequested() || Application::quitRequested()) return std::nullopt;
        const bool focusLost = Display::takeFocusLost(); // the run pauses for it
        Clock::time_point now = Clock::now();
        // The first frame follows the scene load: it counts as one display refresh.
        double dt = started ? secondsBetween(last, now) : refresh;
        if (i == 1) steadyFrom = now;
        started = true;
        last = now;
        FrameStep step{float(std::min(dt, kMaxFrameTime)), elapsed, focusLost};
        elapsed += double(step.dt);
        return step;
    };
    // A recording: FILE-00030.png, FILE-00060.png, ... beside the last frame's FILE.
    double nextShot = o.screenshotEvery;
    auto numberedShot = [&](double at) {
        std::string name = o.screenshot;
        const size_t dot = name.rfind('.');
        const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
        const std::string ext = dot == std::string::npos ? ".png" : name.substr(dot);
        name = fmt::format("{}-{:05d}{}", stem, int(at + 0.5), ext);
        std::string why;
        if (!saveScreenshot(name, why)) {
            std::cerr << "stragglers: --screenshot-every: " << name << ": " << why << "\n";
            status = ExitFailure;
        }
    };

    d.after = [&](long long i) {
        // Sounds without an AudioControl (the interface's, the day and night cues) follow the
        // player's volume through the master volume.
        AudioBackend::current().setMasterVolume(GameSetting::volume());
        AudioBackend::current().update();
        // Read back before presenting: the back buffer is undefined afterwards.
        if (!o.screenshot.empty() && o.frames && i + 1 == *o.frames) takeScreenshot();
        if (nextShot > 0 && elapsed >= nextShot) {
            numberedShot(nextShot);
            nextShot += o.screenshotEvery;
        }
        Display::present();
        // Without vsync (a virtual display) keep to the refresh rate instead of spinning. Frames
        // are due on fixed deadlines one refresh apart, so a sleep that wakes late shortens
        // the next wait rather than adding up; a frame that fell a whole refresh behind starts
        // the count again instead of racing to catch up.
        const Clock::time_point now = Clock::now();
        if (deadline == Clock::time_point{}) deadline = last;
        deadline += refreshTicks;
        if (now > deadline + refreshTicks)
            deadline = now;
        else if (now < deadline)
            std::this_thread::sleep_until(deadline);
    };
    d.finish = [&](RunTiming& timing, nlohmann::ordered_json& extra) {
        // The first frame carries the scene load and the first uploads to the screen: the pace
        // is counted from the second on.
        const size_t paced = timing.frameMs.size() > 1 ? timing.frameMs.size() - 1 : 0;
        const double wall = paced > 0 ? secondsBetween(steadyFrom, Clock::now()) : 0.0;
        if (wall > 0) timing.fpsMean = double(paced) / wall;
        // Closed early or run without a frame limit: draw the final state once more.
        if (!o.screenshot.empty() && !shot) {
            SceneRenderer::draw();
            takeScreenshot();
        }
        extra["renderer"] = Display::rendererName();
    };

    int rc = runFrames(o, d);
    AudioBackend::set(nullptr);
    MeshDraws::removeProvider(meshProvider);
    SpriteLookup::use(nullptr);
    SceneRenderer::close();
    Gamepad::close();
    Display::close();
    return rc != ExitOk ? rc : status;
}

} // namespace sg
