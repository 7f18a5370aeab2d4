// One --set value: parsed as the command line does, and when it parses, applied to level 0 without
// its town, which then runs a few frames.
#include "FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sg;
    fuzz::kit();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto o = FieldOverride::parse(text, why);
    if (!o) return 0;
    fuzz::fresh();
    Scene::current().setOverrides({*o});
    fuzz::play(fuzz::kLevel, 3);
    Scene::current().setOverrides({});
    Engine::reset();
    return 0;
}
