#include "platform/sdl/SortingLayers.h"

#include "platform/base/Log.h"

#include <set>

namespace sg {

const std::vector<std::string>& SortingLayers::names() {
    // Unlayered renderers ("Default") sit on the ground, below buildings and roles.
    static const std::vector<std::string> n{"Background", "Ground", "Default", "Building", "Shadow",
                                            "Role",       "Effect", "Top",     kInterface};
    return n;
}

int SortingLayers::order(const std::string& name) {
    const auto& n = names();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return int(i);
    static std::set<std::string> warned;
    if (warned.insert(name).second)
        log::warn("sorting layer \"{}\" is not one of the game's layers; drawn as Default", name);
    return order("Default");
}

} // namespace sg
