#pragma once
// Component: game logic attached to an entity. The engine calls its moments; a component never
// owns other entities by pointer, only by handle.
#include "platform/Entity.h"
#include "platform/Handle.h"
#include "platform/base/Pool.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace sg {

struct TypeInfo;
struct TriggerInfo;
class Routine;

class Component {
  public:
    virtual ~Component() = default;
    // Components come from size-class slabs (see base/Pool.h): the type registry places each in
    // the lane the engine keeps for its kind, and deletion through the virtual destructor hands
    // back the size of the real type.
    static void* operator new(std::size_t bytes) { return pool::allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { pool::release(p, bytes); }
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Entity entity() const { return entity_; }
    ComponentId id() const { return id_; }
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;
    // False from the moment the component or its entity is destroyed.
    bool alive() const { return !destroyed_; }

    // --- moments, called by the engine ---
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onLateFrame() {}
    virtual void onDestroyed() {}
    virtual void onTriggerEnter(const TriggerInfo&) {}
    virtual void onTriggerStay(const TriggerInfo&) {}
    virtual void onTriggerExit(const TriggerInfo&) {}
    virtual void onCollisionEnter(const TriggerInfo&) {}
    virtual void onPointerEnter() {}
    virtual void onPointerOver() {}
    virtual void onPointerExit() {}
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}

    // --- scheduling by operation name (the type registers its operations once) ---
    void invoke(const std::string& op, float delay);
    void invokeRepeating(const std::string& op, float firstDelay, float period);
    void cancelInvoke(const std::string& op);
    void cancelInvoke();
    bool isInvoking(const std::string& op) const;
    // Calls a registered operation at once; false when the type has no such operation.
    bool call(const std::string& op);

    // Waiting routines run until they finish or the component is destroyed.
    void startRoutine(Routine r);

    // Convenience lookups on the own entity.
    template <class T> T* get() const { return entity_.get<T>(); }

  private:
    friend class Scene;
    friend class Content;
    Entity entity_;
    ComponentId id_;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool enabledCalled_ = false; // whether onEnabled ran without a matching onDisabled
    // The entity's activity in the hierarchy as of the scene's hierarchy generation: the
    // passes read it here instead of reaching into the entity every frame.
    mutable bool activeCached_ = false;
    mutable uint32_t activeGen_ = 0;
    // Position in the scene's run order, and in its per-moment lists (only used for the
    // moments the type has): 32 bits hold any scene, and keep the header within one line.
    uint32_t orderIndex_ = 0;
    uint32_t frameIndex_ = 0, lateIndex_ = 0, physicsIndex_ = 0;
    // The role it belongs to while the simulation's level of detail is on (Scene.h).
    uint32_t roleSlot_ = UINT32_MAX;
};

// The passes ask for the first two lines of a component a few places ahead of running it
// (Scene.cpp): the header's line and the first line of the kind's own fields.
static_assert(sizeof(Component) == 64, "the component header must fill one cache line exactly");
inline constexpr std::size_t kReadAheadBytes = 128;

// A safe reference to a component: reads as none once the component is destroyed.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(T* c) { set(c); }
    Ref& operator=(T* c) {
        set(c);
        return *this;
    }
    T* get() const;
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ComponentId id() const { return id_; }
    ComponentId& slot() { return id_; } // for content loading, which fills it in place

  private:
    void set(T* c) { id_ = c ? static_cast<Component*>(c)->id() : ComponentId{}; }
    ComponentId id_{};
};

Component* resolveComponent(ComponentId id);

template <class T> T* Ref<T>::get() const {
    return static_cast<T*>(resolveComponent(id_));
}

// The registered type of exactly this C++ class, or null (unregistered, or registered under
// two names): lookups then compare type descriptors, which is far slower.
const TypeInfo* exactTypeInfo(const std::type_info& t);
template <class T> const TypeInfo* exactTypeOf() {
    static const TypeInfo* known = nullptr;
    if (!known) known = exactTypeInfo(typeid(T));
    return known;
}

// --- Entity's component lookups ---
template <class T> T* Entity::get() const {
    const TypeInfo* ti = exactTypeOf<T>();
    for (Component* c : components()) {
        if (c->alive() && (ti ? &c->type() == ti : typeid(*c) == typeid(T)))
            return static_cast<T*>(c);
    }
    if constexpr (!std::is_final_v<T>) {
        for (Component* c : components())
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}
namespace detail {
template <class T> bool isA(const Component* c) {
    if constexpr (std::is_final_v<T>) {
        const TypeInfo* ti = exactTypeOf<T>();
        return ti ? &c->type() == ti : typeid(*c) == typeid(T);
    } else
        return dynamic_cast<const T*>(c) != nullptr;
}
} // namespace detail
template <class T> std::vector<T*> Entity::getAllInChildren(bool includeInactive) const {
    // Depth first in child order, the entity itself first.
    static thread_local std::vector<Component*> found;
    found.clear();
    collectInChildren(&detail::isA<T>, includeInactive, false, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found)
        out.push_back(static_cast<T*>(c));
    return out;
}
template <class T> T* Entity::getInChildren(bool includeInactive) const {
    // The first on an entity found depth first; on that entity, as get<T> would choose.
    if (T* t = get<T>()) return activeInHierarchy() || includeInactive ? t : nullptr;
    static thread_local std::vector<Component*> found;
    found.clear();
    collectInChildren(&detail::isA<T>, includeInactive, true, found);
    if (found.empty()) return nullptr;
    return Entity(found[0]->entity()).get<T>();
}

} // namespace sg
