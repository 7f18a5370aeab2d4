// One content file replaced by the input: the first line names it ("scenes/Level_0.json",
// "templates/Zombie_Normal.json", "animations/Role_Survivor.json", "physics.json"), the rest
// is its text. A scene is loaded and run; any other file is loaded through level 0 without its
// town, and a template is also placed in it, an animation controller also read on its own.
#include "FuzzKit.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr int kFrames = 3;

bool startsWith(const std::string& s, std::string_view p) {
    return s.compare(0, p.size(), p) == 0;
}
std::string stem(const std::string& rel) {
    return sg::fuzz::fs::path(rel).stem().string();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sg;
    auto& k = fuzz::kit();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    size_t nl = in.find('\n');
    if (nl == std::string_view::npos) return -1;
    std::string rel(in.substr(0, nl));
    // Only files the game ships: the rest of the tree stays as it is.
    if (!k.shipped.count(rel)) return -1;
    fuzz::fresh();
    fuzz::writeAll(k.content / rel, in.substr(nl + 1));
    if (startsWith(rel, "scenes/")) {
        fuzz::play(stem(rel), kFrames);
    } else if (fuzz::play(fuzz::kLevel, kFrames)) {
        try {
            if (startsWith(rel, "templates/")) {
                Scene::current().instantiate(stem(rel), {0, 0, 0});
                for (int i = 0; i < kFrames; ++i) {
                    Input::beginFrame();
                    Engine::frame(1.0f / 60.0f);
                }
            } else if (startsWith(rel, "animations/")) {
                AnimController::load(stem(rel));
            }
        } catch (const ContentError&) {
        }
    }
    Engine::reset();
    fuzz::restore(rel);
    return 0;
}
