#pragma once
// The named sorting layers of the game, back to front. Renderers on "UI" are drawn through
// the interface camera; every other layer through the main camera.
#include <cstdint>
#include <string>
#include <vector>

namespace sg {

class SortingLayers {
  public:
    static const std::vector<std::string>& names(); // back to front
    // Position of a layer in the list; an unknown name counts as "Default" (logged once).
    static int order(const std::string& name);
    static bool isInterface(const std::string& name) { return name == kInterface; }
    static inline const std::string kInterface = "UI";
};

// The draw order of two renderers: layer, then order within the layer, then depth (farther
// first), then the order in which the scene lists them.
struct DrawKey {
    int layer = 0;
    int order = 0;
    float z = 0;
    unsigned seq = 0;
    bool operator<(const DrawKey& o) const {
        if (layer != o.layer) return layer < o.layer;
        if (order != o.order) return order < o.order;
        if (z != o.z) return z > o.z;
        return seq < o.seq;
    }
};

// The places 0 to n - 1 of keys, in the keys' order (back to front). Thousands of renderers
// are sorted every frame: a radix sort on the key's fields as words that order as the key
// does, a pass for each byte that differs between them.
void sortDrawOrder(const std::vector<DrawKey>& keys, std::vector<uint32_t>& order);

} // namespace sg
