#include "platform/sdl/SortingLayers.h"

#include "platform/Rendering.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace sg {

const std::vector<std::string>& SortingLayers::names() {
    return sortingLayerNames(); // content is checked against the same list
}

int SortingLayers::order(const std::string& name) {
    const auto& n = names();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return int(i);
    // Lives across calls, so each unknown name is logged once, not every frame.
    static std::set<std::string> warned;
    if (warned.insert(name).second)
        log::warn("sorting layer \"{}\" is not one of the game's layers; drawn as Default", name);
    return order("Default");
}

namespace {
uint32_t biased(int v) {
    return uint32_t(v) ^ 0x80000000u;
}
// Larger depths first; +0 and -0 are one depth, as they compare equal.
uint32_t depthWord(float z) {
    if (z == 0) z = 0;
    uint32_t u;
    std::memcpy(&u, &z, sizeof u);
    u = (u & 0x80000000u) ? ~u : u | 0x80000000u; // rises with the float
    return ~u;
}
} // namespace

void sortDrawOrder(const std::vector<DrawKey>& keys, std::vector<uint32_t>& order) {
    const size_t n = keys.size();
    // Each key's words, least significant first: listing, depth, order, layer.
    thread_local std::vector<uint32_t> words, other;
    words.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
        const DrawKey& k = keys[i];
        uint32_t* w = &words[i * 4];
        w[0] = k.seq;
        w[1] = depthWord(k.z);
        w[2] = biased(k.order);
        w[3] = biased(k.layer);
    }
    order.resize(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = uint32_t(i);
    other.resize(n);
    // Least significant byte first; each pass keeps the order of equal bytes, so the passes
    // together order by the whole key.
    for (int w = 0; w < 4; ++w)
        for (int shift = 0; shift < 32; shift += 8) {
            size_t count[257] = {};
            for (size_t i = 0; i < n; ++i)
                ++count[((words[size_t(order[i]) * 4 + size_t(w)] >> shift) & 0xff) + 1];
            if (n == 0 || std::find(count + 1, count + 257, n) != count + 257) continue;
            for (int d = 0; d < 256; ++d)
                count[d + 1] += count[d];
            for (size_t i = 0; i < n; ++i) {
                const uint32_t at = order[i];
                other[count[(words[size_t(at) * 4 + size_t(w)] >> shift) & 0xff]++] = at;
            }
            order.swap(other);
        }
}

} // namespace sg
