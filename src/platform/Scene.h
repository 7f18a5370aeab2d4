#pragma once
// The running scene: owns every entity and component, runs their moments in the frame order,
// destroys at the end of the frame and switches scenes after the current frame.
#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/Reflect.h"
#include "platform/Time.h"
#include "platform/base/Pool.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sg {

struct EntityData {
    static void* operator new(std::size_t bytes) { return pool::allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { pool::release(p, bytes); }
    // What transforms, activity checks and kept-parts checks read every frame comes first, in
    // one cache line: the pool hands out 192-byte blocks on line boundaries.
    EntityId parent{};
    Vec3 lpos{};
    float lrot = 0;
    Vec3 lscale{1, 1, 1};
    // Whether it and all its ancestors are active, as of the scene's hierarchy generation.
    mutable uint32_t hierGen = 0;
    mutable bool hierActive = false;
    bool activeSelf = true;
    bool destroyed = false;
    bool dontDestroy = false;
    int layer = 0;
    // When its own transform or parent last changed (a scene-wide count).
    uint64_t moved = 0;
    // Changes whenever the subtree's entities, components or activity change; lists of the
    // subtree's components found by a test are kept until then.
    uint64_t subtreeGen = 0;
    EntityId id;
    std::vector<Component*> comps;
    std::vector<EntityId> children;
    std::string name;
    // Tags are few and shared by thousands: each entity points at the scene's one copy.
    const std::string* tag = &kUntagged;
    // Where it sits in the scene's name and tag lists (none once destroyed).
    uint32_t nameSlot = UINT32_MAX, tagSlot = UINT32_MAX;
    struct Found {
        Entity::ComponentTest test;
        bool includeInactive;
        uint64_t gen;
        std::vector<Component*> list;
    };
    std::vector<Found> found;

    static const std::string kUntagged;
    // The one copy of a tag, kept until the program ends.
    static const std::string* internTag(const std::string& tag);
};

// One override of an authoring value: "ENTITY/PATH:Component.Field=VALUE".
struct FieldOverride {
    std::string path;
    std::string component;
    std::string field;
    nlohmann::json value;
    std::string text; // as given, for messages
    static std::optional<FieldOverride> parse(const std::string& s, std::string& error);
};

class AsyncLoad {
  public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.9f; }

  private:
    friend class Scene;
    bool done_ = false;
};

class Scene {
  public:
    static Scene& current() {
        static Scene s;
        return s;
    }

    // --- entities ---
    Entity createEntity(const std::string& name, Entity parent = {});
    // The same look-ups as an Entity handle's.
    EntityData* data(EntityId id) { return Entity(id).data(); }
    const EntityData* data(EntityId id) const { return Entity(id).data(); }
    bool valid(EntityId id) const { return Entity(id).valid(); }
    void destroy(Entity e, float delay = 0);
    void destroy(Component* c, float delay = 0);
    void destroyImmediate(Entity e); // tests and scene teardown only
    const std::vector<EntityId>& roots() const { return roots_; }

    // Finding among the live entities, depth first in authoring order.
    Entity find(const std::string& name, bool includeInactive = false) const;
    Entity findWithTag(const std::string& tag) const;
    std::vector<Entity> findAllWithTag(const std::string& tag, bool includeInactive = false) const;
    // An entity by path of names from the scene's roots ("A/B/C").
    Entity findPath(const std::string& path) const;
    template <class T> T* findComponent(bool includeInactive = false) const;
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const;
    void forEachEntity(const std::function<void(Entity)>& f, bool includeInactive) const;
    size_t entityCount() const { return liveEntities_; }
    // Names and tags go through here so finding by them stays indexed.
    void setEntityName(EntityData& d, const std::string& name);
    void setEntityTag(EntityData& d, const std::string& tag);
    // Counts the tags changed on entities already built (content sets them while building):
    // an answer worked out from a tag holds while this stays the same.
    uint64_t retags() const { return retags_; }
    void noteRetag() { ++retags_; }

    // --- components ---
    Component* addComponent(Entity e, const TypeInfo& type, bool runCreated = true);
    Component* resolve(ComponentId id) const {
        if (id.gen == 0 || id.index >= cslots_.size()) return nullptr;
        const CSlot& s = cslots_[id.index];
        if (s.gen != id.gen || !s.comp || !s.comp->alive()) return nullptr;
        return s.comp.get();
    }
    // Runs created and enabled for components made in a batch (loading, template copies).
    void runCreated(const std::vector<Component*>& batch);
    void setComponentEnabled(Component* c, bool enabled);
    void setActive(Entity e, bool active);
    // Brings the enabled moments of a subtree in line with its active state.
    void refreshEnabled(Entity e);
    // Whether the entity and every ancestor are active (cached until the hierarchy changes).
    bool activeInHierarchy(const EntityData& d) const {
        return d.hierGen == hierGen_ ? d.hierActive : activeInHierarchySlow(d);
    }
    // Whether the component's entity is active in the hierarchy.
    bool entityActive(const Component& c) const {
        if (c.activeGen_ == hierGen_) return c.activeCached_;
        const EntityData* d = data(c.entity_.id());
        c.activeCached_ = d && activeInHierarchy(*d);
        c.activeGen_ = hierGen_;
        return c.activeCached_;
    }
    // Activity or parenthood changed somewhere: cached hierarchy activity is stale.
    void hierarchyChanged() { ++hierGen_; }
    // The entity's own activity or its parent changed: the cached activity of its subtree (its
    // entities' and their components') is brought up to date in place, and the rest of the
    // scene keeps what it cached. Effects come and go every frame, and ten thousand components
    // would otherwise look at their entities again.
    void activityChanged(EntityData& d);
    // The entity's subtree changed (an entity, a component or an activity flag in it): what
    // was found below it and below its ancestors is stale.
    void subtreeChanged(EntityId id);
    // The entity's own transform or parent changed.
    void moved(EntityData& d) { d.moved = ++movedCount_; }
    // Changes whenever any entity's transform or parent changes.
    uint64_t movedCount() const { return movedCount_; }
    // The latest change along the entity's parent chain: its world transform is as it was
    // when this was last the same.
    uint64_t lastMove(const EntityData& d) const {
        uint64_t m = d.moved;
        for (const EntityData* p = data(d.parent); p; p = data(p->parent))
            m = m > p->moved ? m : p->moved;
        return m;
    }

    // --- templates and scenes ---
    Entity instantiate(const TemplateRef& t, Vec3 position, float rotation = 0, Entity parent = {});
    Entity instantiate(const std::string& templateName, Vec3 position, float rotation = 0,
                       Entity parent = {});
    // Scene switch after the current frame.
    void loadScene(const std::string& name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    // Loads at once, replacing the current scene (the runner's first scene, tests).
    void loadSceneNow(const std::string& name);
    const std::string& name() const { return name_; }
    // Every scene loaded since the engine started, in order (the report's road of a run).
    const std::vector<std::string>& loadedScenes() const { return loaded_; }
    void setOverrides(std::vector<FieldOverride> o) { overrides_ = std::move(o); }

    // --- level of detail (SimulationDetail.h) ---
    // Before the frame's work: which roles run this frame, and with what frame time.
    void judgeRoles();
    // Whether the component's role runs this frame; `dt` becomes the frame time it sees.
    bool roleRuns(const Component& c, float& dt) const {
        if (!detailOn_ || c.roleSlot_ >= roles_.size()) return true;
        const Role& r = roles_[c.roleSlot_];
        dt = r.dt;
        return r.runs;
    }
    // The entity's parent or body changed: the roles of its subtree are looked for again.
    void noteRoleChange(EntityId id) {
        if (detailOn_) roleChanges_.push_back(id);
    }
    bool detailOn() const { return detailOn_; }

    // --- frame passes, in frame order ---
    void physicsStepPass();
    void startAndFramePass();
    void latePass();
    void endOfFrame();
    // Everything gone, for tests and shutdown.
    void clear();

    // Hooks the engine layer's systems use to follow entities and components.
    std::function<void(Component*)> onComponentAdded;
    std::function<void(Component*)> onComponentRemoved;

  private:
    friend class Entity;
    friend class Component;
    using Slot = EntitySlot;
    struct CSlot {
        uint32_t gen = 0;
        std::unique_ptr<Component> comp;
    };
    uint64_t retags_ = 0;
    std::vector<Slot>& slots_ = g_entitySlots;
    std::vector<uint32_t> freeSlots_;
    std::vector<CSlot> cslots_;
    std::vector<uint32_t> freeCSlots_;
    std::vector<EntityId> roots_;
    // The live entities by name and by tag, in no particular order: a name held by one entity
    // (or none) is found without walking the scene.
    using NameIndex = std::unordered_map<std::string, std::vector<EntityId>>;
    NameIndex byName_, byTag_;
    void indexAdd(NameIndex& index, const std::string& key, EntityData& d,
                  uint32_t EntityData::*slot);
    void indexRemove(NameIndex& index, const std::string& key, EntityData& d,
                     uint32_t EntityData::*slot);
    // The one live entity under a key, or none; false when several share it.
    bool indexSingle(const NameIndex& index, const std::string& key, EntityId& out) const;
    // The scene in hierarchy order, skipping destroyed entities and inactive subtrees unless
    // asked; stops at the first entity `stop` accepts and gives it (none when it never does).
    template <class Stop> EntityId walk(bool includeInactive, Stop&& stop) const;
    // Calls onEnabled or onDisabled when the component's running state has changed since the
    // last call.
    void tellEnabled(Component* c);
    std::vector<Component*> order_;
    // Subsequences of order_: the components whose type has the moment, and those not started.
    std::vector<Component*> frameList_, lateList_, physicsList_;
    std::vector<ComponentId> startList_;
    // Level of detail: the roles, and beside the frame and late lists the role of each entry
    // (kNoRole: runs every frame), so a pass skips a resting role without touching its parts.
    struct Role {
        EntityId entity{};
        float pending = 0; // game time its moments have not seen yet
        float dt = 0;      // the frame time they see this frame
        bool far = false;
        bool runs = true;
    };
    static constexpr uint32_t kNoRole = UINT32_MAX;
    std::vector<Role> roles_;
    std::vector<uint32_t> freeRoles_;
    std::vector<uint32_t> roleOfEntity_; // by entity slot index
    std::vector<uint32_t> frameRole_, lateRole_;
    std::vector<EntityId> roleChanges_;
    std::vector<ComponentId> roleNew_;
    bool detailOn_ = false;
    bool skips(const std::vector<uint32_t>& roleOf, size_t i) const {
        if (!detailOn_) return false;
        const uint32_t r = roleOf[i];
        return r < roles_.size() && !roles_[r].runs;
    }
    // Runs a moment with the frame time of the role in `roleOf[i]`.
    void asRole(const std::vector<uint32_t>& roleOf, size_t i, Component* c,
                void (Component::*moment)()) {
        const uint32_t r = roleOf[i];
        const float frameDt = Time::deltaTime();
        if (r >= roles_.size() || roles_[r].dt == frameDt) {
            (c->*moment)();
            return;
        }
        Time::setRoleDelta(roles_[r].dt);
        (c->*moment)();
        Time::setRoleDelta(frameDt);
    }
    void resolveRole(Component* c);
    uint32_t roleSlotFor(EntityId e);
    void dropRoles();
    uint32_t hierGen_ = 1;
    uint64_t subtreeGen_ = 0;
    uint64_t movedCount_ = 0;
    struct Delayed {
        double due;
        EntityId id;
    };
    struct DelayedComp {
        double due;
        ComponentId id;
    };
    std::vector<Delayed> delayed_;
    std::vector<DelayedComp> delayedComps_;
    std::vector<EntityId> pendingDestroy_;
    std::vector<ComponentId> pendingCompDestroy_;
    std::vector<std::string> loaded_;
    std::string name_;
    std::string pendingScene_;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    long long asyncFrame_ = 0;
    std::vector<FieldOverride> overrides_;
    size_t liveEntities_ = 0;
    bool orderDirty_ = false;
    size_t orderHoles_ = 0;

    bool activeInHierarchySlow(const EntityData& d) const;
    void markDestroyed(EntityId id);
    void compactOrder();
    void freeEntity(EntityId id);
    void freeComponent(Component* c);
    void switchScene(const std::string& name);
    void applyEnableChange(Entity e, bool wasActive);
    void detachFromParent(EntityData& d);
};

template <class T> T* Scene::findComponent(bool includeInactive) const {
    for (EntityId r : roots_)
        if (valid(r))
            if (T* t = Entity(r).getInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T> std::vector<T*> Scene::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (EntityId r : roots_)
        if (valid(r)) {
            auto v = Entity(r).getAllInChildren<T>(includeInactive);
            out.insert(out.end(), v.begin(), v.end());
        }
    return out;
}

} // namespace sg
