#pragma once
// Entity: a value handle to an entity of the running scene. Every accessor is safe on a handle
// whose entity is gone: reads give defaults and writes do nothing.
#include "platform/EntitySlots.h"
#include "platform/Handle.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

class Component;
struct EntityData;
struct TypeInfo;
class Tag;

class Entity {
  public:
    Entity() = default;
    explicit Entity(EntityId id) : id_(id) {}

    EntityId id() const { return id_; }
    // False once the entity was destroyed (even before the end of the frame) or never existed.
    bool valid() const;
    explicit operator bool() const { return valid(); }
    bool operator==(const Entity& o) const { return id_ == o.id_; }

    const std::string& name() const;
    void setName(const std::string& n);
    const std::string& tag() const;
    void setTag(const std::string& t);
    bool compareTag(const std::string& t) const { return tag() == t; }
    // The same as compareTag(t.name()), in one pointer compare; false once the entity is gone.
    bool hasTag(const Tag& t) const;
    int layer() const;
    void setLayer(int layer);

    bool activeSelf() const;
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Transform. Positions keep a z for depth; rotation is degrees about z.
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);
    float localRotation() const;
    void setLocalRotation(float degrees);
    Vec3 localScale() const;
    void setLocalScale(Vec3 s);
    Vec3 position() const; // world
    void setPosition(Vec3 p);
    // Sets the world x and y and keeps the depth as it is.
    void setPositionXY(Vec2 p);
    // The same for an entity whose data the caller already holds.
    static void setPositionXY(EntityData& d, Vec2 p);
    float rotation() const; // world degrees
    void setRotation(float degrees);
    Vec3 lossyScale() const;
    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;

    Entity parent() const;
    // Keeps the world position by default, as reparenting a member into a group should.
    void setParent(Entity parent, bool worldPositionStays = true);
    int childCount() const;
    Entity child(int i) const;
    std::vector<Entity> children() const;
    // A direct child by name, or a path of names separated by '/'. Inactive children count.
    Entity find(const std::string& path) const;
    bool isChildOf(Entity ancestor) const;

    bool dontDestroyOnLoad() const;
    void setDontDestroyOnLoad(bool keep);

    // Components. get<T> finds the first component of type T (or derived from T).
    template <class T> T* get() const;
    template <class T> T* getInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getAllInChildren(bool includeInactive = false) const;
    template <class T> T* add();
    Component* add(const TypeInfo& type);
    const std::vector<Component*>& components() const;
    // The live components below this entity (it first, depth first in child order) that pass
    // the test; with firstOnly, at most one. Backs getInChildren and getAllInChildren.
    using ComponentTest = bool (*)(const Component*);
    void collectInChildren(ComponentTest test, bool includeInactive, bool firstOnly,
                           std::vector<Component*>& out) const;

    // Destroyed at the end of the frame, or after the delay in game time.
    void destroy(float delay = 0) const;

    EntityData* data() const; // null when the slot no longer holds this entity

  private:
    EntityId id_{};
};

inline bool Entity::valid() const {
    const auto& slots = g_entitySlots;
    return id_.index < slots.size() && slots[id_.index].gen == id_.gen && slots[id_.index].live;
}
inline EntityData* Entity::data() const {
    const auto& slots = g_entitySlots;
    if (id_.index >= slots.size()) return nullptr;
    const EntitySlot& s = slots[id_.index];
    return s.gen == id_.gen ? s.data.get() : nullptr;
}

// A tag as the scene keeps it: entities point at one shared copy of each tag, so testing an
// entity against a Tag made once compares two pointers (roles that test their tag every frame).
class Tag {
  public:
    explicit Tag(const std::string& name);
    const std::string& name() const { return *name_; }

  private:
    friend class Entity;
    const std::string* name_;
};

} // namespace sg
