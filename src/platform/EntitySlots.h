#pragma once
// The running scene's table of entity slots, which every Entity handle resolves through. It lives
// here, apart from the scene's own header, so that the look-ups (tens of thousands a frame)
// inline wherever handles are used.
#include <cstdint>
#include <memory>
#include <vector>

namespace sg {

struct EntityData;

struct EntitySlot {
    uint32_t gen = 0;
    bool live = false; // holds an entity not destroyed: valid() needs nothing else
    std::unique_ptr<EntityData> data;
};

// Owned by the scene (there is one); constant-initialised, so it outlives the scene at exit.
extern std::vector<EntitySlot> g_entitySlots;

} // namespace sg
