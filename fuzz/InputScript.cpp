// An input script: parsed, and when it parses, played over a short run of level 0 without its town
// with its timeline squeezed into the frames, so every event reaches the game.
#include "app/InputScript.h"
#include "FuzzKit.h"
#include "game/PointerDriver.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kFrames = 40;

// The time of the last event, read the way the script reads them.
double lastTime(std::string_view text) {
    double last = 0;
    std::string s(text);
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) {
        std::istringstream ls(line);
        std::string t;
        if (!(ls >> t)) continue;
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        if (end && *end == '\0' && std::isfinite(v)) last = std::max(last, v);
    }
    return last;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sg;
    fuzz::kit();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto script = InputScript::parse(std::string(in), why);
    if (!script) return 0;
    fuzz::fresh();
    const double span = lastTime(in);
    try {
        Scene::current().loadSceneNow(fuzz::kLevel);
        for (int i = 0; i < kFrames; ++i) {
            Input::beginFrame();
            script->apply(span * double(i) / double(kFrames - 1));
            PointerDriver::frame(); // the keys and the pad, as the runner plays them
            Engine::frame(1.0f / 60.0f);
        }
    } catch (const ContentError&) {
    }
    Engine::reset();
    return 0;
}
