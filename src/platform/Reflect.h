#pragma once
// Authoring fields and operations of component types. A type declares its fields once (in a
// static describe function); that one declaration drives loading from content, validation,
// --set overrides and the values written into reports.
#include "platform/Checked.h"
#include "platform/Component.h"
#include "platform/base/Math.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace sg {

// A content error names where it happened: file, entity path, component and field.
class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TemplateData;

// A reference to an entity template by file name (content/templates/NAME.json).
struct TemplateRef {
    std::string name;
    const TemplateData* data = nullptr;
    explicit operator bool() const { return data != nullptr; }
};

// Where a value is being read; used for error messages and deferred reference fixups.
struct LoadContext {
    std::string file;
    std::string entityPath;
    std::string component;
    std::string field;
    struct EntityFix {
        Entity* target;
        std::string path;
        std::string where;
    };
    struct ComponentFix {
        ComponentId* target;
        std::string path;
        std::string where;
        std::function<Component*(Entity)> pick;
        std::string typeName;
    };
    std::vector<EntityFix> entityFixes;
    std::vector<ComponentFix> componentFixes;

    std::string where() const;
    [[noreturn]] void fail(const std::string& what) const;
};

// Named values of an enumeration for content files; content may also give the integer.
template <class E> struct EnumNames {
    static const std::vector<std::pair<const char*, E>>* table() { return nullptr; }
};

template <class F, class = void> struct Codec;

template <> struct Codec<bool> {
    static const char* name() { return "bool"; }
    static void read(bool& v, const nlohmann::json& j, LoadContext& c) {
        if (!j.is_boolean()) c.fail("expected a bool");
        v = j.get<bool>();
    }
    static nlohmann::json write(const bool& v) { return v; }
};
template <class I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static const char* name() { return "int"; }
    static void read(I& v, const nlohmann::json& j, LoadContext& c, const Range& r = {}) {
        I x = v;
        if (std::string why = checked::integer(j, x, r); !why.empty()) c.fail(why);
        v = x;
    }
    static nlohmann::json write(const I& v) { return v; }
};
template <class Fl> struct Codec<Fl, std::enable_if_t<std::is_floating_point_v<Fl>>> {
    static const char* name() { return "float"; }
    static void read(Fl& v, const nlohmann::json& j, LoadContext& c, const Range& r = {}) {
        Fl x = v;
        if (std::string why = checked::real(j, x, r); !why.empty()) c.fail(why);
        v = x;
    }
    static nlohmann::json write(const Fl& v) { return v; }
};
template <> struct Codec<std::string> {
    static const char* name() { return "string"; }
    static void read(std::string& v, const nlohmann::json& j, LoadContext& c) {
        if (!j.is_string()) c.fail("expected a string");
        v = j.get<std::string>();
    }
    static nlohmann::json write(const std::string& v) { return v; }
};
// A vector or colour as a list or an object of its members; the range holds for each one.
void readFloats(float* out, int n, const char* const* keys, const nlohmann::json& j, LoadContext& c,
                int minCount, const Range& r);
template <> struct Codec<Vec2> {
    static const char* name() { return "vec2"; }
    static void read(Vec2& v, const nlohmann::json& j, LoadContext& c, const Range& r = {}) {
        static const char* const k[] = {"x", "y"};
        float f[2] = {v.x, v.y};
        readFloats(f, 2, k, j, c, 2, r);
        v = {f[0], f[1]};
    }
    static nlohmann::json write(const Vec2& v) { return nlohmann::json::array({v.x, v.y}); }
};
template <> struct Codec<Vec3> {
    static const char* name() { return "vec3"; }
    static void read(Vec3& v, const nlohmann::json& j, LoadContext& c, const Range& r = {}) {
        static const char* const k[] = {"x", "y", "z"};
        float f[3] = {v.x, v.y, 0};
        readFloats(f, 3, k, j, c, 2, r);
        v = {f[0], f[1], f[2]};
    }
    static nlohmann::json write(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
};
template <> struct Codec<Color> {
    static const char* name() { return "color"; }
    static void read(Color& v, const nlohmann::json& j, LoadContext& c, const Range& r = {}) {
        static const char* const k[] = {"r", "g", "b", "a"};
        float f[4] = {v.r, v.g, v.b, 1};
        readFloats(f, 4, k, j, c, 3, r);
        v = {f[0], f[1], f[2], f[3]};
    }
    static nlohmann::json write(const Color& v) {
        return nlohmann::json::array({v.r, v.g, v.b, v.a});
    }
};
template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static const char* name() { return "enum"; }
    // An integer must be one of the named values (or, for an enumeration without names, in
    // the declared range).
    static void read(E& v, const nlohmann::json& j, LoadContext& c, const Range& r = {}) {
        const auto* t = EnumNames<E>::table();
        if (j.is_number()) {
            U i{};
            if (std::string why = checked::integer(j, i, r); !why.empty()) c.fail(why);
            if (t) {
                bool known = false;
                for (auto& [n, e] : *t)
                    known |= static_cast<U>(e) == i;
                if (!known) c.fail("no enumeration value " + std::to_string(i));
            }
            v = static_cast<E>(i);
            return;
        }
        if (j.is_string() && t) {
            for (auto& [n, e] : *t)
                if (j.get<std::string>() == n) {
                    v = e;
                    return;
                }
            c.fail("unknown value \"" + j.get<std::string>() + "\"");
        }
        c.fail("expected an enumeration value");
    }
    static nlohmann::json write(const E& v) { return static_cast<int32_t>(v); }
};
template <> struct Codec<Entity> {
    static const char* name() { return "entity"; }
    static void read(Entity& v, const nlohmann::json& j, LoadContext& c) {
        if (j.is_null()) {
            v = Entity{};
            return;
        }
        if (!j.is_string()) c.fail("expected an entity path");
        c.entityFixes.push_back({&v, j.get<std::string>(), c.where()});
    }
    static nlohmann::json write(const Entity& v);
};
template <class T> struct Codec<Ref<T>> {
    static const char* name() { return "component"; }
    static void read(Ref<T>& v, const nlohmann::json& j, LoadContext& c) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) c.fail("expected an entity path");
        // Ref<T> holds only a ComponentId; fill it in place once the path resolves.
        c.componentFixes.push_back({&v.slot(), j.get<std::string>(), c.where(),
                                    [](Entity e) -> Component* { return e.get<T>(); },
                                    typeid(T).name()});
    }
    static nlohmann::json write(const Ref<T>& v) {
        T* p = v.get();
        return p ? Codec<Entity>::write(static_cast<Component*>(p)->entity()) : nullptr;
    }
};
template <> struct Codec<TemplateRef> {
    static const char* name() { return "template"; }
    static void read(TemplateRef& v, const nlohmann::json& j, LoadContext& c);
    static nlohmann::json write(const TemplateRef& v) {
        return v.name.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.name);
    }
};
// Reads through the codec with the field's range. Types without numbers take none: declaring
// one for them is refused when the type registers (rangeFits).
template <class V, class = void> struct TakesRange : std::false_type {};
template <class V>
struct TakesRange<V, std::void_t<decltype(Codec<V>::read(
                         std::declval<V&>(), std::declval<const nlohmann::json&>(),
                         std::declval<LoadContext&>(), std::declval<const Range&>()))>>
    : std::true_type {};
template <class V> void readChecked(V& v, const nlohmann::json& j, LoadContext& c, const Range& r) {
    if constexpr (TakesRange<V>::value)
        Codec<V>::read(v, j, c, r);
    else
        Codec<V>::read(v, j, c);
}

template <class V> void rangeFits(const char* field, const Range& r) {
    if (!TakesRange<V>::value && !r.any())
        throw std::logic_error(std::string("field \"") + field + "\" has no numbers to range");
}

template <class F> struct Codec<std::vector<F>> {
    static const char* name() { return "list"; }
    // The range holds for each element.
    static void read(std::vector<F>& v, const nlohmann::json& j, LoadContext& c,
                     const Range& r = {}) {
        if (!j.is_array()) c.fail("expected a list");
        v.clear();
        v.resize(j.size());
        std::string base = c.field;
        for (size_t i = 0; i < j.size(); ++i) {
            c.field = base + "[" + std::to_string(i) + "]";
            readChecked<F>(v[i], j[i], c, r);
        }
        c.field = base;
    }
    static nlohmann::json write(const std::vector<F>& v) {
        auto a = nlohmann::json::array();
        for (auto& e : v)
            a.push_back(Codec<F>::write(e));
        return a;
    }
};

// A plain struct of fields inside a component (a table row in content): it declares its
// fields with the same builder through `static void describe(StructFields<S>&)`.
template <class S> struct StructFields {
    struct F {
        std::string name;
        std::function<void(S&, const nlohmann::json&, LoadContext&)> read;
        std::function<nlohmann::json(const S&)> write;
    };
    std::vector<F> fields;
    template <class V> StructFields& field(const char* n, V S::*m, Range r = {}) {
        rangeFits<V>(n, r);
        fields.push_back({n,
                          [m, r](S& s, const nlohmann::json& j, LoadContext& c) {
                              readChecked<V>(s.*m, j, c, r);
                          },
                          [m](const S& s) { return Codec<V>::write(s.*m); }});
        return *this;
    }
};
template <class S>
struct Codec<S, std::void_t<decltype(S::describe(std::declval<StructFields<S>&>()))>> {
    static const StructFields<S>& fields() {
        static const StructFields<S> f = [] {
            StructFields<S> x;
            S::describe(x);
            return x;
        }();
        return f;
    }
    static const char* name() { return "object"; }
    static void read(S& v, const nlohmann::json& j, LoadContext& c) {
        if (!j.is_object()) c.fail("expected an object");
        std::string base = c.field;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const typename StructFields<S>::F* f = nullptr;
            for (auto& x : fields().fields)
                if (x.name == it.key()) f = &x;
            c.field = base + "." + it.key();
            if (!f) c.fail("unknown field");
            f->read(v, it.value(), c);
        }
        c.field = base;
    }
    static nlohmann::json write(const S& v) {
        nlohmann::json o = nlohmann::json::object();
        for (auto& f : fields().fields)
            o[f.name] = f.write(v);
        return o;
    }
};

// Authoring data that never changes after it is read (picture lists, tables): every field read
// from an equal content value points at one shared, immutable copy, so a copy of a template
// costs a pointer instead of its own lists. The value is read afresh from its default, never
// on top of what the field held, and it may hold no entity or component reference (those are
// filled in per copy).
template <class T> class Shared {
  public:
    Shared() : p_(empty()) {}
    explicit Shared(T v) : p_(std::make_shared<const T>(std::move(v))) {}
    const T& get() const { return *p_; }
    const T& operator*() const { return *p_; }
    const T* operator->() const { return p_.get(); }
    // Whether two fields share one copy (equal values read from content do).
    bool sameAs(const Shared& o) const { return p_ == o.p_; }

  private:
    template <class, class> friend struct Codec;
    static const std::shared_ptr<const T>& empty() {
        static const std::shared_ptr<const T> e = std::make_shared<const T>();
        return e;
    }
    std::shared_ptr<const T> p_;
};
template <class T> struct Codec<Shared<T>> {
    static const char* name() { return Codec<T>::name(); }
    static void read(Shared<T>& v, const nlohmann::json& j, LoadContext& c) {
        // Keyed by the content value itself, so equal values share whatever file they came
        // from; the table only grows with distinct values, never with copies.
        static std::map<nlohmann::json, std::shared_ptr<const T>> interned;
        auto it = interned.find(j);
        if (it == interned.end()) {
            size_t fixes = c.entityFixes.size() + c.componentFixes.size();
            T x{};
            Codec<T>::read(x, j, c);
            if (c.entityFixes.size() + c.componentFixes.size() != fixes)
                c.fail("a shared value cannot hold references");
            it = interned.emplace(j, std::make_shared<const T>(std::move(x))).first;
        }
        v.p_ = it->second;
    }
    static nlohmann::json write(const Shared<T>& v) { return Codec<T>::write(*v); }
};
// The names a text field may hold (a sorting layer, a body type), declared with the field.
struct Names {
    const std::vector<std::string>& (*list)();
};
void checkName(const std::string& v, const Names& names, LoadContext& c);
// A generated picture or sound a text field names ("sprite", "clip"): checked against the
// index of the generated assets when one was given (Content::setAssetNames); empty names none.
struct AssetName {
    const char* kind;
};
void checkAssetName(const std::string& v, const AssetName& kind, LoadContext& c);

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Component*, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component*)> write;
    Range range; // what the field's numbers may be, beyond their type
};

// Which moments a component type overrides, so the frame passes visit only those that work.
enum MomentBits : uint16_t {
    kMomentStart = 1,
    kMomentFrame = 2,
    kMomentLate = 4,
    kMomentPhysics = 8,
    kMomentTriggerEnter = 16,
    kMomentTriggerStay = 32,
    kMomentTriggerExit = 64,
    kMomentCollisionEnter = 128,
    kMomentAll = 255,
};
template <class T> constexpr uint16_t momentsOf() {
    using Plain = void (Component::*)();
    using Notice = void (Component::*)(const TriggerInfo&);
    uint16_t m = 0;
    if (!std::is_same_v<decltype(&T::onStart), Plain>) m |= kMomentStart;
    if (!std::is_same_v<decltype(&T::onFrame), Plain>) m |= kMomentFrame;
    if (!std::is_same_v<decltype(&T::onLateFrame), Plain>) m |= kMomentLate;
    if (!std::is_same_v<decltype(&T::onPhysicsStep), Plain>) m |= kMomentPhysics;
    if (!std::is_same_v<decltype(&T::onTriggerEnter), Notice>) m |= kMomentTriggerEnter;
    if (!std::is_same_v<decltype(&T::onTriggerStay), Notice>) m |= kMomentTriggerStay;
    if (!std::is_same_v<decltype(&T::onTriggerExit), Notice>) m |= kMomentTriggerExit;
    if (!std::is_same_v<decltype(&T::onCollisionEnter), Notice>) m |= kMomentCollisionEnter;
    return m;
}

// A rule that ties a field to the others of its component (a minimum not above its maximum, a
// count within a list, a template of the right kind): why the component breaks it, or "".
// Checked once its fields are read from content and again after every override.
struct FieldRule {
    std::string field;
    std::function<std::string(const Component*)> why;
};
// For a range held in a vector: x its minimum, y its maximum.
inline std::string minNotAboveMax(Vec2 v) {
    return v.x <= v.y ? std::string() : "its minimum is above its maximum";
}

struct TypeInfo {
    std::string name;
    uint16_t moments = kMomentAll;
    // Its behaviour never depends on where its entity stands, so posing the entity off screen
    // can wait (the animator skips such parts while they are not seen).
    bool poseFree = false;
    // Which of its base class's hooks the kind overrides, as the base's describe found them
    // at registration (bits of the base's choosing).
    uint8_t baseHooks = 0;
    // What posing may do to such a component, worked out by the animator on first use (-1:
    // not yet): it depends on the type alone.
    mutable int8_t poseKind = -1;
    std::function<std::unique_ptr<Component>()> make;
    // The pool lane its components come from: the shared one until the kind has made
    // kOwnLaneAfter, then one of its own while lanes last, so a horde's parts of one kind lie
    // one after another (base/Pool.h).
    static constexpr uint32_t kOwnLaneAfter = 256;
    uint32_t made = 0;
    unsigned lane = pool::kShared;
    unsigned nextLane();
    std::vector<FieldInfo> fields;
    std::vector<FieldRule> rules;
    std::map<std::string, std::function<void(Component*)>> ops;
    const FieldInfo* field(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& t) : t_(t) {}
    TypeBuilder& poseFree() {
        t_.poseFree = true;
        return *this;
    }
    // For a base class whose moments only pass on to hooks the kind does not override.
    TypeBuilder& withoutMoments(uint16_t bits) {
        t_.moments = uint16_t(t_.moments & ~bits);
        return *this;
    }
    TypeBuilder& baseHooks(uint8_t bits) {
        t_.baseHooks = bits;
        return *this;
    }
    template <class V, class C> TypeBuilder& field(const char* n, V C::*m, Range r = {}) {
        static_assert(std::is_base_of_v<C, T>);
        rangeFits<V>(n, r);
        t_.fields.push_back(
            {n, Codec<V>::name(),
             [m, r](Component* c, const nlohmann::json& j, LoadContext& ctx) {
                 readChecked<V>(static_cast<T*>(c)->*m, j, ctx, r);
             },
             [m](const Component* c) { return Codec<V>::write(static_cast<const T*>(c)->*m); }, r});
        return *this;
    }
    template <class C> TypeBuilder& field(const char* n, std::string C::*m, Names names) {
        static_assert(std::is_base_of_v<C, T>);
        t_.fields.push_back({n,
                             Codec<std::string>::name(),
                             [m, names](Component* c, const nlohmann::json& j, LoadContext& ctx) {
                                 std::string v;
                                 Codec<std::string>::read(v, j, ctx);
                                 checkName(v, names, ctx);
                                 static_cast<T*>(c)->*m = std::move(v);
                             },
                             [m](const Component* c) {
                                 return Codec<std::string>::write(static_cast<const T*>(c)->*m);
                             },
                             {}});
        return *this;
    }
    // A text field (a plain string or an interned name) that names a generated asset.
    template <class C, class V> TypeBuilder& field(const char* n, V C::*m, AssetName kind) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(std::is_convertible_v<const V&, const std::string&>);
        t_.fields.push_back(
            {n,
             Codec<V>::name(),
             [m, kind](Component* c, const nlohmann::json& j, LoadContext& ctx) {
                 V v;
                 Codec<V>::read(v, j, ctx);
                 checkAssetName(static_cast<const std::string&>(v), kind, ctx);
                 static_cast<T*>(c)->*m = std::move(v);
             },
             [m](const Component* c) { return Codec<V>::write(static_cast<const T*>(c)->*m); },
             {}});
        return *this;
    }
    // A rule on field n (FieldRule): fn(component) gives why it is broken, or "".
    template <class F> TypeBuilder& rule(const char* n, F fn) {
        t_.rules.push_back(
            {n, [fn](const Component* c) { return std::string(fn(*static_cast<const T*>(c))); }});
        return *this;
    }
    template <class C> TypeBuilder& op(const char* n, void (C::*fn)()) {
        t_.ops[n] = [fn](Component* c) { (static_cast<T*>(c)->*fn)(); };
        return *this;
    }

  private:
    TypeInfo& t_;
};

template <class T, class = void> struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::describe(std::declval<TypeBuilder<T>&>()))>>
    : std::true_type {};

class TypeRegistry {
  public:
    static TypeRegistry& instance();
    template <class T> TypeInfo& add(const std::string& name) {
        auto t = std::make_unique<TypeInfo>();
        t->name = name;
        t->moments = momentsOf<T>();
        t->make = [self = t.get()] {
            void* block = pool::allocate(sizeof(T), self->nextLane());
            try {
                return std::unique_ptr<Component>(::new (block) T());
            } catch (...) {
                pool::release(block, sizeof(T));
                throw;
            }
        };
        if constexpr (HasDescribe<T>::value) {
            TypeBuilder<T> b(*t);
            T::describe(b);
        }
        auto& ref = *t;
        types_[name] = std::move(t);
        // A class registered under two names has no one exact type.
        auto [it, fresh] = byRtti_.emplace(typeid(T).name(), &ref);
        if (!fresh) it->second = nullptr;
        return ref;
    }
    const TypeInfo* find(const std::string& name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : it->second.get();
    }
    template <class T> const TypeInfo* of() const { return of(typeid(T)); }
    const TypeInfo* of(const std::type_info& t) const {
        auto it = byRtti_.find(t.name());
        return it == byRtti_.end() ? nullptr : it->second;
    }
    const std::map<std::string, std::unique_ptr<TypeInfo>>& all() const { return types_; }

  private:
    std::map<std::string, std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, const TypeInfo*> byRtti_;
};

template <class T> T* Entity::add() {
    const TypeInfo* t = TypeRegistry::instance().of<T>();
    if (!t) throw ContentError(std::string("component type not registered: ") + typeid(T).name());
    return static_cast<T*>(add(*t));
}

} // namespace sg
