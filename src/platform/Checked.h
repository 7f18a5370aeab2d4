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
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > uint64_t(L::max()))
            return "out of range for a " + std::to_string(sizeof(I) * 8) + "-bit integer";
        d = double(u);
        out = static_cast<I>(u);
    } else if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i < int64_t(L::min()) || (i > 0 && uint64_t(i) > uint64_t(L::max())))
            return "out of range for a " + std::to_string(sizeof(I) * 8) + "-bit integer";
        d = double(i);
        out = static_cast<I>(i);
    } else if (j.is_number_float()) {
        // Other writers may print a whole number as 3.0; a fraction is a wrong value.
        d = j.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) return "expected an integer";
        if (!(d >= double(L::min()) && d <= double(L::max())))
            return "out of range for a " + std::to_string(sizeof(I) * 8) + "-bit integer";
        out = static_cast<I>(d);
    } else {
        return "expected an integer";
    }
    return inRange(d, r);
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
} // namespace checked

} // namespace sg
