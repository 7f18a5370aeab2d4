#include "persistence/SaveRecords.h"

#include "flow/EnumNames.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <type_traits>

namespace sg {
namespace {

using OJ = nlohmann::ordered_json;
using J = nlohmann::json;

// Vectors are stored as objects too; their member lists sit beside the records' own.
template <class T> struct MemberList {
    // Self may be const or not, which lets one list serve both writing and reading.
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
        // Enums are stored as int32_t numbers, so a wider or different underlying type is stopped
        // at compile time.
        static_assert(std::is_same_v<std::underlying_type_t<T>, int32_t>);
        return OJ(static_cast<int32_t>(v));
    } else if constexpr (IsVector<T>::value) {
        OJ a = OJ::array();
        for (const auto& e : v)
            a.push_back(write(e));
        return a;
    } else {
        OJ o = OJ::object();
        // The callback accepts a Range because member lists may pass one, but limits matter only
        // when reading. The ordered JSON type keeps members in the order that fields lists them.
        MemberList<T>::fields(
            v, [&o](const char* name, const auto& m, const Range& = {}) { o[name] = write(m); });
        return o;
    }
}

// Scalars go through the same checks as content values; lists and records are walked here.
// False when the value as a whole is refused (why says why); a refused member of a record, or
// element of a list, is noted in refused by its path and the rest is read on: the member keeps
// its fresh value, the element is left out.
template <class T>
bool read(const J& j, T& v, const Range& r, std::string& why, std::vector<std::string>& refused,
          const std::string& at) {
    auto refuse = [&](const std::string& what) {
        why = what;
        return false;
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return refuse("expected a bool");
        v = j.get<bool>();
        return true;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        std::string w = checked::integer(j, v, r);
        return w.empty() || refuse(w);
    } else if constexpr (std::is_same_v<T, float>) {
        std::string w = checked::real(j, v, r);
        return w.empty() || refuse(w);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_null()) { // an absent string
            v.clear();
            return true;
        }
        if (!j.is_string()) return refuse("expected a string");
        v = j.get<std::string>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        // Only the values this build has a name for: anything else was not written by it.
        int32_t i = 0;
        if (std::string w = checked::integer(j, i, r); !w.empty()) return refuse(w);
        for (auto& [name, e] : *EnumNames<T>::table())
            if (static_cast<int32_t>(e) == i) {
                v = e;
                return true;
            }
        return refuse(fmt::format("no enumeration value {}", i));
    } else if constexpr (IsVector<T>::value) {
        if (j.is_null()) { // an absent list
            v.clear();
            return true;
        }
        if (!j.is_array()) return refuse("expected a list");
        v.clear();
        v.reserve(j.size());
        for (size_t k = 0; k < j.size(); ++k) {
            typename T::value_type item{};
            const std::string here = fmt::format("{}[{}]", at, k);
            std::string w;
            if (read(j[k], item, r, w, refused, here))
                v.push_back(std::move(item));
            else
                refused.push_back(fmt::format("{}: {}; left out", here, w));
        }
        return true;
    } else {
        if (!j.is_object()) return refuse("expected an object");
        MemberList<T>::fields(v, [&](const char* name, auto& m, const Range& mr = {}) {
            auto it = j.find(name);
            if (it == j.end()) return;
            const std::string here = at.empty() ? name : at + "." + name;
            auto value = m;
            std::string w;
            // A vector's members take the range given for the whole.
            if (read(*it, value, mr.any() ? r : mr, w, refused, here))
                m = std::move(value);
            else
                refused.push_back(fmt::format("{}: {}; it reads fresh", here, w));
        });
        return true;
    }
}

// A record starts fresh and takes every member it can; only a file that is no object at all
// leaves the record as it was.
template <class R> bool readRecord(const J& j, R& r, std::vector<std::string>* refused) {
    R tmp{};
    std::string why;
    std::vector<std::string> notes;
    if (!read(j, tmp, Range{}, why, notes, std::string())) {
        if (refused) refused->push_back(why);
        return false;
    }
    r = std::move(tmp);
    if (refused) *refused = std::move(notes);
    return true;
}

} // namespace

#define SG_RECORD_JSON(R)                                                                          \
    OJ R::toJson() const {                                                                         \
        return write(*this);                                                                       \
    }                                                                                              \
    bool R::fromJson(const J& j, std::vector<std::string>* refused) {                              \
        return readRecord(j, *this, refused);                                                      \
    }

SG_RECORD_JSON(Save_RoleSkin)
SG_RECORD_JSON(Save_SurvivorAttribute)
SG_RECORD_JSON(Save_GameControl)
SG_RECORD_JSON(Save_SurvivorGroupInfo)
SG_RECORD_JSON(GameSettingInfo)
SG_RECORD_JSON(Save_HordeBest)

#undef SG_RECORD_JSON

} // namespace sg
