#include "persistence/SaveRecords.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>

namespace sg {
namespace {

using OJ = nlohmann::ordered_json;
using J = nlohmann::json;

// Vectors are stored as objects too; their member lists sit beside the records' own.
template <class T> struct MemberList {
    template <class Self, class F> static void fields(Self& s, F&& f) {
        T::fields(s, std::forward<F>(f));
    }
};
template <> struct MemberList<Vec3> {
    template <class Self, class F> static void fields(Self& v, F&& f) {
        f("x", v.x);
        f("y", v.y);
        f("z", v.z);
    }
};
template <> struct MemberList<Quat> {
    template <class Self, class F> static void fields(Self& v, F&& f) {
        f("x", v.x);
        f("y", v.y);
        f("z", v.z);
        f("w", v.w);
    }
};

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};

template <class T> OJ write(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> ||
                  std::is_same_v<T, std::string>) {
        return OJ(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return OJ(static_cast<double>(v));
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(std::is_same_v<std::underlying_type_t<T>, int32_t>);
        return OJ(static_cast<int32_t>(v));
    } else if constexpr (IsVector<T>::value) {
        OJ a = OJ::array();
        for (const auto& e : v)
            a.push_back(write(e));
        return a;
    } else {
        OJ o = OJ::object();
        MemberList<T>::fields(v, [&o](const char* name, const auto& m) { o[name] = write(m); });
        return o;
    }
}

bool readInt(const J& j, int32_t& out) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto i = j.get<int64_t>();
        if (i < lo || i > hi) return false;
        out = static_cast<int32_t>(i);
        return true;
    }
    // Other writers may print a whole number as 3.0; a fraction is a wrong value.
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) || std::trunc(d) != d)
            return false;
        out = static_cast<int32_t>(d);
        return true;
    }
    return false;
}

// Members missing from j keep the value already in v.
template <class T> bool read(const J& j, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        v = j.get<bool>();
        return true;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return readInt(j, v);
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) return false;
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
        v = static_cast<float>(d);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_null()) { // an absent string
            v.clear();
            return true;
        }
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        // The integer is kept as stored, even one this build has no name for.
        int32_t i = 0;
        if (!readInt(j, i)) return false;
        v = static_cast<T>(i);
        return true;
    } else if constexpr (IsVector<T>::value) {
        v.clear();
        if (j.is_null()) return true; // an absent list
        if (!j.is_array()) return false;
        v.reserve(j.size());
        for (const J& e : j) {
            typename T::value_type item{};
            if (!read(e, item)) return false;
            v.push_back(std::move(item));
        }
        return true;
    } else {
        if (!j.is_object()) return false;
        bool ok = true;
        MemberList<T>::fields(v, [&](const char* name, auto& m) {
            if (!ok) return;
            auto it = j.find(name);
            if (it != j.end()) ok = read(*it, m);
        });
        return ok;
    }
}

// All or nothing: a record that fails half way is left as it was.
template <class R> bool readRecord(const J& j, R& r) {
    R tmp = r;
    if (!read(j, tmp)) return false;
    r = std::move(tmp);
    return true;
}

} // namespace

#define SG_RECORD_JSON(R)                                                                          \
    OJ R::toJson() const {                                                                         \
        return write(*this);                                                                       \
    }                                                                                              \
    bool R::fromJson(const J& j) {                                                                 \
        return readRecord(j, *this);                                                               \
    }

SG_RECORD_JSON(Save_RoleSkin)
SG_RECORD_JSON(Save_SurvivorAttribute)
SG_RECORD_JSON(Save_GameControl)
SG_RECORD_JSON(Save_SurvivorGroupInfo)
SG_RECORD_JSON(GameSettingInfo)

#undef SG_RECORD_JSON

} // namespace sg
