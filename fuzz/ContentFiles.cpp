// A scene and the templates it names, spread over several files: each file starts on a line
// "=== PATH" (the scene first, "scenes/NAME.json", then "templates/NAME.json" ones, shipped or
// new), its text running to the next such line. The scene is loaded and run for a few frames;
// afterwards every file is put back as shipped.
#include "FuzzKit.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
constexpr int kFrames = 3;
constexpr size_t kMaxFiles = 16;
constexpr std::string_view kMark = "=== ";

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// A path the input may write: a scene or template with a plain name.
bool writable(const std::string& rel) {
    for (std::string_view dir : {"scenes/", "templates/"})
        if (startsWith(rel, dir) && rel.size() > dir.size() + 5 &&
            rel.compare(rel.size() - 5, 5, ".json") == 0) {
            for (char c : rel.substr(dir.size(), rel.size() - dir.size() - 5))
                if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
            return true;
        }
    return false;
}

// The files of the input, in order; empty when it is not made of them.
std::vector<std::pair<std::string, std::string_view>> split(std::string_view in) {
    std::vector<std::pair<std::string, std::string_view>> files;
    while (startsWith(in, kMark)) {
        size_t nl = in.find('\n');
        if (nl == std::string_view::npos) return {};
        std::string rel(in.substr(kMark.size(), nl - kMark.size()));
        in.remove_prefix(nl + 1);
        size_t next = in.find("\n=== ");
        std::string_view text = in.substr(0, next);
        in.remove_prefix(next == std::string_view::npos ? in.size() : next + 1);
        if (!writable(rel) || files.size() == kMaxFiles) return {};
        for (const auto& f : files)
            if (f.first == rel) return {};
        files.emplace_back(std::move(rel), text);
    }
    if (!in.empty() || files.empty() || !startsWith(files[0].first, "scenes/")) return {};
    return files;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sg;
    auto& k = fuzz::kit();
    auto files = split(std::string_view(reinterpret_cast<const char*>(data), size));
    if (files.empty()) return -1;
    fuzz::fresh();
    for (const auto& [rel, text] : files)
        fuzz::writeAll(k.content / rel, text);
    const std::string& scene = files[0].first;
    fuzz::play(scene.substr(7, scene.size() - 12), kFrames);
    Engine::reset();
    for (const auto& f : files)
        fuzz::restore(f.first);
    return 0;
}
