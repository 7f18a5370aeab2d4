#include "platform/SpriteName.h"

#include <deque>
#include <ostream>
#include <unordered_map>

namespace sg {

namespace {
struct NameTable {
    // A deque keeps every name where it was stored, so str() references stay valid.
    std::deque<std::string> byId{std::string()};
    std::unordered_map<std::string, uint32_t> ids{{std::string(), 0}};
};
NameTable& names() {
    // Never destroyed: renderers torn down at exit may still ask a name.
    static NameTable* const n = new NameTable;
    return *n;
}
} // namespace

uint32_t SpriteName::intern(const std::string& name) {
    if (name.empty()) return 0;
    NameTable& n = names();
    auto [it, fresh] = n.ids.emplace(name, uint32_t(n.byId.size()));
    if (fresh) n.byId.push_back(name);
    return it->second;
}

const std::string& SpriteName::nameOf(uint32_t id) {
    return names().byId[id];
}

uint32_t SpriteName::count() {
    return uint32_t(names().byId.size());
}

std::ostream& operator<<(std::ostream& o, SpriteName n) {
    return o << n.str();
}

} // namespace sg
