#pragma once
// The checks a number goes through wherever it enters the game: content files, --set, saves.
// First its JSON type, then what its C++ type can represent (32-bit integers, finite floats),
// then the range the field declares next to its name.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace sg {

// What a number may mean beyond what its type holds: a closed interval, declared once with
// the field. The default takes every value the type can represent.
struct Range {
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    constexpr bool contains(double v) const { return v >= lo && v <= hi; }
    constexpr bool any() const {
        return lo == -std::numeric_limits<double>::infinity() &&
               hi == std::numeric_limits<double>::infinity();
    }
};
constexpr Range atLeast(double lo) {
    return {lo, std::numeric_limits<double>::infinity()};
}
constexpr Range between(double lo, double hi) {
    return {lo, hi};
}
// Sizes, radii, speeds, distances, times and counts.
inline constexpr Range kNonNegative = atLeast(0);
// Fractions (0 to 1) and percentages.
inline constexpr Range kUnit = between(0, 1);
inline constexpr Range kPercent = between(0, 100);
// The game's levels.
inline constexpr Range kLevels = between(0, 5);
// Counts that decide how many things a loop makes: a run never needs more.
inline constexpr Range kMakeCount = between(0, 100000);
// Sound volumes.
inline constexpr Range kVolume = kUnit;
// Where anything may stand or aim: the levels span a few hundred units, and past a million a
// float no longer tells neighbouring points apart.
inline constexpr Range kWorldBounds = between(-1e6, 1e6);
// An index into a list, or -1 for none.
inline constexpr Range kIndexOrNone = atLeast(-1);

// How deep a JSON text may nest, wherever one enters (content, --set values, saves): JSON
// values are copied, compared and printed by recursion, so a deeper text is refused before it
// is parsed. The shipped content nests a dozen levels.
inline constexpr int kMaxJsonDepth = 200;

// Each returns an empty text when the value is taken (and stored in out), else why it is
// refused (and out is left as it was).
namespace checked {
inline std::string rangeText(const Range& r) {
    if (r.hi == std::numeric_limits<double>::infinity()) return fmt::format("at least {}", r.lo);
    if (r.lo == -std::numeric_limits<double>::infinity()) return fmt::format("at most {}", r.hi);
    return fmt::format("from {} to {}", r.lo, r.hi);
}
inline std::string inRange(double v, const Range& r) {
    return r.contains(v) ? std::string() : "out of range: " + rangeText(r);
}
template <class I> std::string integer(const nlohmann::json& j, I& out, const Range& r = {}) {
    using L = std::numeric_limits<I>;
    double d = 0;
    I v{};
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > uint64_t(L::max()))
            return "out of range for a " + std::to_string(sizeof(I) * 8) + "-bit integer";
        d = double(u);
        v = static_cast<I>(u);
    } else if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i < int64_t(L::min()) || (i > 0 && uint64_t(i) > uint64_t(L::max())))
            return "out of range for a " + std::to_string(sizeof(I) * 8) + "-bit integer";
        d = double(i);
        v = static_cast<I>(i);
    } else if (j.is_number_float()) {
        // Other writers may print a whole number as 3.0; a fraction is a wrong value.
        d = j.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) return "expected an integer";
        if (!(d >= double(L::min()) && d <= double(L::max())))
            return "out of range for a " + std::to_string(sizeof(I) * 8) + "-bit integer";
        v = static_cast<I>(d);
    } else {
        return "expected an integer";
    }
    if (std::string why = inRange(d, r); !why.empty()) return why;
    out = v;
    return {};
}
template <class Fl> std::string real(const nlohmann::json& j, Fl& out, const Range& r = {}) {
    if (!j.is_number()) return "expected a number";
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<Fl>::max()))
        return "out of range for a finite float";
    if (std::string why = inRange(d, r); !why.empty()) return why;
    out = static_cast<Fl>(d);
    return {};
}
// Empty when text nests at most maxDepth arrays and objects, else why not. A linear scan that
// knows strings, run before parsing: whatever it passes, the parser judges.
inline std::string nesting(std::string_view text, int maxDepth = kMaxJsonDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return fmt::format("nests deeper than {} lists and objects", maxDepth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}
} // namespace checked

} // namespace sg
