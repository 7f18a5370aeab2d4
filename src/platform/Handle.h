#pragma once
// Generation-checked handles: a slot index plus the generation the slot had when the handle
// was made. A handle whose slot has been reused (or whose object was destroyed) reads as none.
#include <cstdint>
#include <functional>

namespace sg {

struct EntityId {
    uint32_t index = 0;
    uint32_t gen = 0; // 0 never names a live slot
    constexpr bool operator==(const EntityId&) const = default;
    constexpr bool isNull() const { return gen == 0; }
    constexpr uint64_t bits() const { return (uint64_t(gen) << 32) | index; }
    static constexpr EntityId fromBits(uint64_t b) { return {uint32_t(b), uint32_t(b >> 32)}; }
};

struct ComponentId {
    uint32_t index = 0;
    uint32_t gen = 0;
    constexpr bool operator==(const ComponentId&) const = default;
    constexpr bool isNull() const { return gen == 0; }
};

} // namespace sg
