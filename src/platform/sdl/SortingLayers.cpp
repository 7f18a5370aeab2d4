/*
 * Turns layer names into back-to-front positions by linear search, with "Default" standing in for
 * unknown names.
 */
#include "platform/sdl/SortingLayers.h"

#include "platform/Rendering.h"
#include "platform/base/Log.h"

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

} // namespace sg
