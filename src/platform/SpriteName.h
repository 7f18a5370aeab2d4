#pragma once
// A sprite's name kept as a number. Every distinct name is stored once for the whole run and
// numbered in the order it is first seen (0 is the empty name), so a renderer copies and
// compares four bytes, and the window finds a sprite's atlas region by its number instead of by
// its name. Numbers are only ever looked up, never ordered by, so runs repeat whatever the
// numbering.
#include "platform/Reflect.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace sg {

class SpriteName {
  public:
    SpriteName() = default;
    SpriteName(const std::string& name) : id_(intern(name)) {} // NOLINT: names read as text
    SpriteName(const char* name) : id_(intern(name)) {}        // NOLINT

    const std::string& str() const { return nameOf(id_); }
    operator const std::string&() const { return str(); } // NOLINT: reads as its name
    bool empty() const { return id_ == 0; }
    void clear() { id_ = 0; }
    uint32_t id() const { return id_; }
    // How many numbers are in use: every id is below it.
    static uint32_t count();

    friend bool operator==(SpriteName a, SpriteName b) { return a.id_ == b.id_; }
    friend bool operator==(SpriteName a, const std::string& b) { return a.str() == b; }
    friend bool operator==(SpriteName a, const char* b) { return a.str() == b; }
    friend std::ostream& operator<<(std::ostream& o, SpriteName n);

  private:
    static uint32_t intern(const std::string& name);
    static const std::string& nameOf(uint32_t id);
    uint32_t id_ = 0;
};
static_assert(sizeof(SpriteName) == 4, "a renderer keeps its sprite in four bytes");

template <> struct Codec<SpriteName> {
    static const char* name() { return "string"; }
    static void read(SpriteName& v, const nlohmann::json& j, LoadContext& c) {
        if (!j.is_string()) c.fail("expected a string");
        v = SpriteName(j.get_ref<const std::string&>());
    }
    static nlohmann::json write(const SpriteName& v) { return v.str(); }
};

} // namespace sg
