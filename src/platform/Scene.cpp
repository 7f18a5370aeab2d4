#include "platform/Scene.h"

#include "platform/Content.h"
#include "platform/Physics2D.h"
#include "platform/Scheduler.h"
#include "platform/SimulationDetail.h"
#include "platform/Time.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>

namespace sg {

std::vector<EntitySlot> g_entitySlots;

// The handle is looked up in the scene that is current at the time of the call, not in one
// remembered with it.
Component* resolveComponent(ComponentId id) {
    return Scene::current().resolve(id);
}

namespace {
// A free slot (or a new one) with its generation moved on, so old handles to it read as none.
template <class SlotT> uint32_t takeSlot(std::vector<SlotT>& slots, std::vector<uint32_t>& free) {
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = uint32_t(slots.size());
        slots.push_back({});
    }
    // The reference is taken after the push above, which may move the whole vector.
    SlotT& s = slots[index];
    s.gen = s.gen + 1;
    // Generation 0 is left out when the counter wraps round, so no slot handed out here carries
    // it.
    if (s.gen == 0) s.gen = 1;
    return index;
}
} // namespace

// ---------------------------------------------------------------- entities

const std::string EntityData::kUntagged = "Untagged";
// Three whole lines: the pool's 192-byte class starts every block on a line boundary.
static_assert(sizeof(EntityData) == 192, "entity data must fill three cache lines exactly");
// Transforms, activity checks and the caches' subtree compare (platform/Cached.h) read the first.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(EntityData, subtreeGen) + sizeof(uint64_t) <= 64 &&
                  offsetof(EntityData, hierActive) < 64,
              "what every frame reads of an entity must lie in its first cache line");
#pragma GCC diagnostic pop

// Gives back one lasting address per tag text, so an entity can hold a plain pointer instead of
// its own string.
const std::string* EntityData::internTag(const std::string& tag) {
    // Compared as text: tags made by statics of other files may come before kUntagged is built.
    if (tag == "Untagged") return &kUntagged;
    // Never destroyed: entities may still point here while statics are torn down.
    static auto* tags = new std::set<std::string, std::less<>>;
    // Inserting a tag that is already there yields the existing element, and a set's elements do
    // not move when others are added, so the address stays good.
    return &*tags->insert(tag).first;
}

// A parent handle that leads to no data is treated like none, and the entity becomes a root. Name
// and tag must be in place before the index calls, which use them as keys.
Entity Scene::createEntity(const std::string& name, Entity parent) {
    uint32_t index = takeSlot(slots_, freeSlots_);
    Slot& s = slots_[index];
    s.data = std::make_unique<EntityData>();
    s.live = true;
    s.data->id = {index, s.gen};
    s.data->subtreeGen = ++subtreeGen_; // its own from the start: caches' "never taken" is 0
    s.data->name = name;
    indexAdd(byName_, name, *s.data, &EntityData::nameSlot);
    indexAdd(byTag_, *s.data->tag, *s.data, &EntityData::tagSlot);
    ++liveEntities_;
    Entity e(s.data->id);
    if (parent.data()) {
        s.data->parent = parent.id();
        parent.data()->children.push_back(e.id());
        // Caches below the parent or its ancestors may have stored that something was missing; the
        // new stamp makes them look again.
        subtreeChanged(parent.id());
    } else {
        roots_.push_back(e.id());
    }
    return e;
}

// With a delay only the handle and the due time are noted. If the entity is gone by then,
// markDestroyed() finds nothing to do. Without a delay it counts as destroyed from here on, though
// its memory stays until endOfFrame().
void Scene::destroy(Entity e, float delay) {
    if (!e.valid()) return;
    if (delay > 0) {
        EntityId id = e.id();
        double due = Time::timeExact() + delay;
        delayed_.push_back({due, id});
        return;
    }
    markDestroyed(e.id());
}

// Works on a single component and leaves its entity alive. A second call on one already marked
// returns early, so it is not queued twice.
void Scene::destroy(Component* c, float delay) {
    if (!c || c->destroyed_) return;
    if (delay > 0) {
        delayedComps_.push_back({Time::timeExact() + delay, c->id()});
        return;
    }
    c->destroyed_ = true;
    subtreeChanged(c->entity().id());
    pendingCompDestroy_.push_back(c->id());
}

// Marks the whole subtree but queues just its root, because freeEntity() goes down through the
// children itself. An entity already marked is left alone and not queued again.
void Scene::markDestroyed(EntityId id) {
    EntityData* d = data(id);
    if (!d || d->destroyed) return;
    // Has to come before the walk: it makes the new subtreeGen_ that the loop then writes into
    // each entity it marks.
    subtreeChanged(id);
    pendingDestroy_.push_back(id);
    std::vector<EntityId> stack{id};
    while (!stack.empty()) {
        EntityData* x = data(stack.back());
        stack.pop_back();
        // A child destroyed earlier on its own had its subtree marked then, so the walk does not
        // go below it.
        if (!x || x->destroyed) continue;
        x->destroyed = true;
        // Caches kept below the root look again and find nothing of it (subtreeChanged marked
        // the root and its ancestors).
        x->subtreeGen = subtreeGen_;
        slots_[x->id.index].live = false;
        // Leaving both indexes now hides the entity from lookups before it is freed. The same
        // calls in freeEntity() then find the slot fields at UINT32_MAX and return.
        indexRemove(byName_, x->name, *x, &EntityData::nameSlot);
        indexRemove(byTag_, *x->tag, *x, &EntityData::tagSlot);
        // These are not put in pendingCompDestroy_, since they are freed together with their
        // entity.
        for (Component* c : x->comps)
            c->destroyed_ = true;
        for (EntityId ch : x->children)
            stack.push_back(ch);
    }
}

void Scene::detachFromParent(EntityData& d) {
    // Taking away a destroyed subtree changes no live entity's activity.
    if (!d.destroyed) hierarchyChanged();
    // Must run while d.parent is still set, because the stamping climbs through it to the old
    // ancestors.
    subtreeChanged(d.id);
    if (EntityData* p = data(d.parent)) {
        auto& ch = p->children;
        // Erasing rather than swapping keeps the siblings in order, which the tree walks and
        // therefore the finds depend on.
        ch.erase(std::remove(ch.begin(), ch.end(), d.id), ch.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), d.id), roots_.end());
    }
    d.parent = {};
}

void Scene::freeComponent(Component* c) {
    // Called with the component already marked destroyed.
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisabled();
    }
    if (c->created_) c->onDestroyed();
    if (onComponentRemoved) onComponentRemoved(c);
    if (detailOn_ && isRoleBody(c->type())) noteRoleChange(c->entity_.id());
    Scheduler::instance().componentGone(c->id());
    // Off the entity's list first, so lookups from other components' destroyed moments
    // never reach freed memory.
    if (EntityData* d = data(c->entity_.id())) {
        auto& v = d->comps;
        v.erase(std::remove(v.begin(), v.end(), c), v.end());
        subtreeChanged(d->id);
        if (c->type().moments & kMomentTriggerStay) Physics2D::stayListenersChanged(c->entity_);
    }
    uint32_t index = c->id().index;
    if (c->orderIndex_ < order_.size() && order_[c->orderIndex_] == c)
        order_[c->orderIndex_] = nullptr;
    if (c->frameIndex_ < frameList_.size() && frameList_[c->frameIndex_] == c)
        frameList_[c->frameIndex_] = nullptr;
    if (c->lateIndex_ < lateList_.size() && lateList_[c->lateIndex_] == c)
        lateList_[c->lateIndex_] = nullptr;
    if (c->physicsIndex_ < physicsList_.size() && physicsList_[c->physicsIndex_] == c)
        physicsList_[c->physicsIndex_] = nullptr;
    cslots_[index].comp.reset(); // c is gone from here on
    freeCSlots_.push_back(index);
    orderDirty_ = true;
    ++orderHoles_;
}

// Frees a whole subtree and runs the moments on the way. An id whose entity is already gone is
// ignored, so duplicates in the queue do no harm.
void Scene::freeEntity(EntityId id) {
    EntityData* d = data(id);
    if (!d) return;
    // Children first (deepest first), then the entity's own components in reverse order.
    std::vector<EntityId> kids = d->children;
    // The walk goes over a copy, since each freed child takes itself out of d->children.
    for (EntityId k : kids)
        freeEntity(k);
    // Looked up again because the children's destroyed moments can run code that frees this entity
    // too.
    d = data(id);
    if (!d) return;
    // A copy again: freeComponent() erases from the list being walked.
    auto comps = d->comps;
    for (auto it = comps.rbegin(); it != comps.rend(); ++it)
        freeComponent(*it);
    detachFromParent(*d);
    indexRemove(byName_, d->name, *d, &EntityData::nameSlot);
    indexRemove(byTag_, *d->tag, *d, &EntityData::tagSlot);
    slots_[id.index].data.reset();
    slots_[id.index].live = false;
    freeSlots_.push_back(id.index);
    --liveEntities_;
}

// Disabled and destroyed moments run before this returns, and pointers into the subtree are dead
// afterwards. The id stays in pendingDestroy_, where endOfFrame() later finds nothing behind it.
void Scene::destroyImmediate(Entity e) {
    if (!e.data()) return;
    markDestroyed(e.id());
    freeEntity(e.id());
}

// ---------------------------------------------------------------- finding

void Scene::indexAdd(NameIndex& index, const std::string& key, EntityData& d,
                     uint32_t EntityData::*slot) {
    auto& v = index[key];
    // The entity remembers its place in the list, so indexRemove() needs no search among entities
    // sharing a name or tag.
    d.*slot = uint32_t(v.size());
    v.push_back(d.id);
}

// Removes in constant time by moving the last entry into the gap. Taking a out of [a, b, c] gives
// [c, b], and c's slot field changes from 2 to 0. The lists are thus not in tree order, which is
// why finds walk the tree when several entities share a key.
void Scene::indexRemove(NameIndex& index, const std::string& key, EntityData& d,
                        uint32_t EntityData::*slot) {
    // UINT32_MAX means the entity is not in this index.
    if (d.*slot == UINT32_MAX) return;
    auto it = index.find(key);
    if (it != index.end()) {
        auto& v = it->second;
        const uint32_t i = d.*slot;
        if (i < v.size() && v[i] == d.id) {
            v[i] = v.back();
            // If d was itself the last entry, this writes its own slot, which the last line of the
            // function then resets.
            if (EntityData* moved = data(v[i])) moved->*slot = i;
            v.pop_back();
        }
    }
    d.*slot = UINT32_MAX;
}

// True means the index alone settles the question: out is the one holder, or empty if there is
// none. False means two or more holders, and the caller must walk the tree to learn which comes
// first.
bool Scene::indexSingle(const NameIndex& index, const std::string& key, EntityId& out) const {
    auto it = index.find(key);
    if (it == index.end() || it->second.empty()) {
        out = {};
        return true;
    }
    if (it->second.size() > 1) return false;
    out = it->second.front();
    return true;
}

void Scene::setEntityName(EntityData& d, const std::string& name) {
    if (d.name == name) return;
    // An entity marked destroyed has left the index already, and renaming it must not bring it
    // back.
    const bool indexed = d.nameSlot != UINT32_MAX;
    // Needs the old name as its key, so it goes before the assignment.
    indexRemove(byName_, d.name, d, &EntityData::nameSlot);
    d.name = name;
    if (indexed) indexAdd(byName_, d.name, d, &EntityData::nameSlot);
    subtreeChanged(d.id); // paths through it now lead elsewhere
}

void Scene::setEntityTag(EntityData& d, const std::string& tag) {
    if (*d.tag == tag) return;
    // As with names, an entity that has left the index stays out, and the old tag is removed
    // before the new one is set.
    const bool indexed = d.tagSlot != UINT32_MAX;
    indexRemove(byTag_, *d.tag, d, &EntityData::tagSlot);
    d.tag = EntityData::internTag(tag);
    if (indexed) indexAdd(byTag_, *d.tag, d, &EntityData::tagSlot);
}

template <class Stop> EntityId Scene::walk(bool includeInactive, Stop&& stop) const {
    std::vector<EntityId> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        EntityId id = stack.back();
        stack.pop_back();
        const EntityData* d = data(id);
        if (!d || d->destroyed) continue;
        if (!includeInactive && !d->activeSelf) continue;
        if (stop(id, *d)) return id;
        for (auto it = d->children.rbegin(); it != d->children.rend(); ++it)
            stack.push_back(*it);
    }
    return {};
}

void Scene::forEachEntity(const std::function<void(Entity)>& f, bool includeInactive) const {
    walk(includeInactive, [&](EntityId id, const EntityData&) {
        f(Entity(id));
        return false;
    });
}

Entity Scene::find(const std::string& name, bool includeInactive) const {
    Entity found;
    // The walk skips inactive subtrees: a lone holder of the name is found when it is active
    // in the hierarchy.
    if (EntityId only; indexSingle(byName_, name, only)) {
        const EntityData* d = data(only);
        if (d && !d->destroyed && (includeInactive || activeInHierarchy(*d))) return Entity(only);
        return found;
    }
    return Entity(
        walk(includeInactive, [&](EntityId, const EntityData& d) { return d.name == name; }));
}

Entity Scene::findWithTag(const std::string& tag) const {
    Entity found;
    if (EntityId only; indexSingle(byTag_, tag, only)) {
        const EntityData* d = data(only);
        if (d && !d->destroyed && activeInHierarchy(*d)) return Entity(only);
        return found;
    }
    return Entity(walk(false, [&](EntityId, const EntityData& d) { return *d.tag == tag; }));
}

std::vector<Entity> Scene::findAllWithTag(const std::string& tag, bool includeInactive) const {
    std::vector<Entity> out;
    forEachEntity(
        [&](Entity e) {
            if (*e.data()->tag == tag) out.push_back(e);
        },
        includeInactive);
    return out;
}

// The path must begin at a root, and inactive roots count too. "Hut/Door/Lock" looks for a root
// named "Hut" and asks it for "Door/Lock". Several roots may share the name, so a miss below one
// moves on to the next.
Entity Scene::findPath(const std::string& path) const {
    if (path.empty()) return {};
    size_t slash = path.find('/');
    // Without a slash the position is npos, and substr then takes the whole path.
    std::string first = path.substr(0, slash);
    for (EntityId r : roots_) {
        const EntityData* d = data(r);
        if (!d || d->destroyed || d->name != first) continue;
        if (slash == std::string::npos) return Entity(r);
        Entity e = Entity(r).find(path.substr(slash + 1));
        if (e) return e;
    }
    return {};
}

// ---------------------------------------------------------------- components

Component* Scene::addComponent(Entity e, const TypeInfo& type, bool runCreatedNow) {
    EntityData* d = e.data();
    if (!d) return nullptr;
    auto comp = type.make();
    uint32_t index = takeSlot(cslots_, freeCSlots_);
    CSlot& s = cslots_[index];
    Component* c = comp.get();
    c->entity_ = e;
    c->id_ = {index, s.gen};
    c->type_ = &type;
    c->destroyed_ = d->destroyed;
    s.comp = std::move(comp);
    d->comps.push_back(c);
    subtreeChanged(d->id);
    c->orderIndex_ = uint32_t(order_.size());
    order_.push_back(c);
    if (type.moments & kMomentFrame) {
        c->frameIndex_ = uint32_t(frameList_.size());
        frameList_.push_back(c);
        frameRole_.push_back(kNoRole);
    }
    if (type.moments & kMomentLate) {
        c->lateIndex_ = uint32_t(lateList_.size());
        lateList_.push_back(c);
        lateRole_.push_back(kNoRole);
    }
    if (detailOn_) {
        roleNew_.push_back(c->id());
        if (isRoleBody(type)) noteRoleChange(d->id);
    }
    if (type.moments & kMomentPhysics) {
        c->physicsIndex_ = uint32_t(physicsList_.size());
        physicsList_.push_back(c);
    }
    // A type with no moments has nothing to start; its started flag gates nothing.
    if (type.moments) startList_.push_back(c->id());
    // Colliders already in the world start their stays; new ones ask when they attach.
    if (type.moments & kMomentTriggerStay) Physics2D::stayListenersChanged(e);
    if (onComponentAdded) onComponentAdded(c);
    if (runCreatedNow) runCreated({c});
    return c;
}

void Scene::runCreated(const std::vector<Component*>& batch) {
    // Handles are kept so a component destroyed by an earlier one's created moment is skipped.
    std::vector<ComponentId> ids;
    ids.reserve(batch.size());
    for (Component* c : batch)
        ids.push_back(c->id());
    for (ComponentId id : ids) {
        Component* c = resolve(id);
        if (!c || c->created_) continue;
        // Set before the call, so a nested runCreated() on the same component does not run the
        // moment twice.
        c->created_ = true;
        c->onCreated();
        // The created moment may have destroyed its own component, so the old pointer is not used
        // again.
        c = resolve(id);
        // The enabled moment follows directly, before the next component's created one. The flag
        // is tested because the created moment may itself have switched activity and so had the
        // enabled moment delivered.
        if (c && c->enabled_ && c->entity_.activeInHierarchy() && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->onEnabled();
        }
    }
}

void Scene::setComponentEnabled(Component* c, bool enabled) {
    if (c->enabled_ == enabled) return;
    c->enabled_ = enabled;
    if (!c->created_ || c->destroyed_) return;
    tellEnabled(c);
}

void Scene::tellEnabled(Component* c) {
    const bool shouldRun = c->enabled_ && c->entity_.activeInHierarchy();
    if (shouldRun && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->onEnabled();
    } else if (!shouldRun && c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisabled();
    }
}

// Gives the entity and its ancestors one new number, so a cache needs to compare just the stamp of
// the root it searched. A change to C in A/B/C stamps C, B and A, while another child of B keeps
// its old stamp.
void Scene::subtreeChanged(EntityId id) {
    uint64_t g = ++subtreeGen_;
    for (EntityData* d = data(id); d; d = data(d->parent))
        d->subtreeGen = g;
}

// Climbs until an inactive entity or a root settles the answer. It is stored with hierGen_, which
// tells for which state of the hierarchy it holds.
bool Scene::activeInHierarchySlow(const EntityData& d) const {
    bool a = d.activeSelf;
    if (a)
        if (const EntityData* p = data(d.parent)) a = activeInHierarchy(*p);
    d.hierGen = hierGen_;
    d.hierActive = a;
    return a;
}

// Writes the new answers for this subtree under the present hierGen_, so cached answers elsewhere
// in the tree remain valid.
void Scene::activityChanged(EntityData& root) {
    const EntityData* p = data(root.parent);
    // A root starts as if it had an active parent. With an active parent and the top entity
    // switched off, false is handed down, and children whose own activeSelf is true still become
    // inactive.
    std::vector<std::pair<EntityData*, bool>> stack{{&root, !p || activeInHierarchy(*p)}};
    while (!stack.empty()) {
        auto [x, parentActive] = stack.back();
        stack.pop_back();
        const bool a = x->activeSelf && parentActive;
        x->hierGen = hierGen_;
        x->hierActive = a;
        for (Component* c : x->comps) {
            c->activeCached_ = a;
            c->activeGen_ = hierGen_;
        }
        for (EntityId k : x->children)
            if (EntityData* kd = data(k)) stack.push_back({kd, a});
    }
}

void Scene::setActive(Entity e, bool active) {
    EntityData* d = e.data();
    if (!d || d->activeSelf == active) return;
    d->activeSelf = active;
    // The cached activity must be right before refreshEnabled() asks for it.
    activityChanged(*d);
    subtreeChanged(d->id);
    refreshEnabled(e);
}

void Scene::refreshEnabled(Entity e) {
    EntityData* d = e.data();
    if (!d) return;
    // Walk the subtree and bring every component's enabled moment in line with its state.
    std::vector<EntityId> stack{d->id};
    std::vector<ComponentId> toNotify;
    while (!stack.empty()) {
        EntityData* x = data(stack.back());
        stack.pop_back();
        if (!x) continue;
        for (Component* c : x->comps)
            toNotify.push_back(c->id());
        for (auto it = x->children.rbegin(); it != x->children.rend(); ++it)
            stack.push_back(*it);
    }
    for (ComponentId id : toNotify) {
        Component* c = resolve(id);
        if (!c || !c->created_) continue;
        tellEnabled(c);
    }
}

// ---------------------------------------------------------------- frame passes

namespace {
// Asked for every component of every pass: inline, and of the scene the pass runs in.
[[gnu::always_inline]] inline bool runsIn(const Scene& s, const Component* c) {
    // Null comes first: freed components leave null places in the pass lists.
    return c && c->alive() && c->enabled() && s.entityActive(*c);
}

// A pass over ten thousand components first touches each one where its moment reads it; asking
// for the ones a few places ahead overlaps those waits with the work on the current one.
constexpr size_t kPassAhead = 6;
[[gnu::always_inline]] inline void prefetchAhead(const std::vector<Component*>& list, size_t i) {
    // The last few places have nothing that far ahead. In a list of ten, place 3 asks for place 9
    // and place 4 for nothing.
    if (i + kPassAhead < list.size()) {
        // Its first two lines: the component's own state and the fields its moment reads first.
        // Worked out as a number: a destroyed component's slot is null, and null plus an
        // offset is undefined even though a prefetch never reads it.
        const auto p = reinterpret_cast<uintptr_t>(list[i + kPassAhead]);
        __builtin_prefetch(reinterpret_cast<const void*>(p));
        __builtin_prefetch(reinterpret_cast<const void*>(p + 64));
    }
}
} // namespace

void Scene::physicsStepPass() {
    // The length is fixed here, so components added by a physics step wait for the next one. The
    // element is read from the vector at each turn, because adding may move its storage.
    size_t n = physicsList_.size();
    for (size_t i = 0; i < n; ++i) {
        prefetchAhead(physicsList_, i);
        Component* c = physicsList_[i];
        if (runsIn(*this, c) && c->started_) c->onPhysicsStep();
    }
}

void Scene::startAndFramePass() {
    // Starts first (including components created by another's start), then per-frame work of
    // those that existed when the pass began. Only components with a start or per-frame moment
    // are visited, in the run order, as if every component were.
    auto start = [](Component* c) {
        // Set before onStart() so nothing started from there repeats it. Types without a start
        // moment are marked too, since the physics and late passes skip whatever has not started.
        c->started_ = true;
        if (c->type().moments & kMomentStart) c->onStart();
    };
    // Marks where newcomers begin. With 100 entries here, a component created by a start moment
    // gets place 100: it can start in the loop below, but its first onFrame() waits for the next
    // pass.
    size_t n = order_.size();
    // The size is read anew at each turn, as starts may append to the list.
    for (size_t i = 0; i < startList_.size(); ++i) {
        Component* c = resolve(startList_[i]);
        if (runsIn(*this, c) && !c->started_ && c->created_) start(c);
    }
    // One walk over the per-frame list merged with the components still waiting to start, so
    // that one activated during the starts above starts where it stands in the run order.
    size_t nf = frameList_.size();
    size_t si = 0, fi = 0;
    for (;;) {
        Component* sc = nullptr;
        while (si < startList_.size()) {
            sc = resolve(startList_[si]);
            // Types with a per-frame moment are left to the other side of the merge, which starts
            // them right before their first onFrame().
            if (sc && !sc->started_ && sc->orderIndex_ < n && !(sc->type().moments & kMomentFrame))
                break;
            sc = nullptr;
            ++si;
        }
        Component* fc = nullptr;
        while (fi < nf && (!(fc = frameList_[fi]) || skips(frameRole_, fi)))
            fc = nullptr, ++fi;
        prefetchAhead(frameList_, fi);
        // Newcomers stand at the end of the list in run order, so the first one found ends the
        // per-frame side.
        if (fc && fc->orderIndex_ >= n) fc = nullptr;
        if (!sc && !fc) break;
        // The smaller place goes first: a start waiting at place 12 runs before the per-frame
        // component at place 20.
        if (sc && (!fc || sc->orderIndex_ < fc->orderIndex_)) {
            ++si;
            if (runsIn(*this, sc) && !sc->started_ && sc->created_) start(sc);
            continue;
        }
        // fi moves on now, while the role list still needs the place of this component.
        const size_t at = fi++;
        if (!runsIn(*this, fc)) continue;
        if (!fc->started_) {
            if (!fc->created_) continue;
            start(fc);
            // Its start may have disabled or destroyed it, or switched off its entity.
            if (!runsIn(*this, fc)) continue;
        }
        if (detailOn_)
            asRole(frameRole_, at, fc, &Component::onFrame);
        else
            fc->onFrame();
    }
    // Keep only those still waiting to start.
    size_t w = 0;
    for (size_t i = 0; i < startList_.size(); ++i) {
        Component* c = resolve(startList_[i]);
        // Handles that no longer resolve drop out here, while components still inactive keep their
        // turn for a later pass.
        if (c && !c->started_) startList_[w++] = startList_[i];
    }
    startList_.resize(w);
}

void Scene::latePass() {
    size_t n = lateList_.size();
    for (size_t i = 0; i < n; ++i) {
        prefetchAhead(lateList_, i);
        // Tested before the component is touched, so a skipped one costs no read of its memory.
        if (skips(lateRole_, i)) continue;
        Component* c = lateList_[i];
        if (!runsIn(*this, c) || !c->started_) continue;
        if (detailOn_)
            asRole(lateRole_, i, c, &Component::onLateFrame);
        else
            c->onLateFrame();
    }
}

// Runs after the passes: due delays are marked first, then marked things are freed, then holes are
// closed, and a scene switch comes last.
void Scene::endOfFrame() {
    // Delayed destructions that came due.
    double now = Time::timeExact();
    // Erasing moves the next entry into place i, so i advances only when nothing was erased.
    for (size_t i = 0; i < delayed_.size();) {
        if (delayed_[i].due <= now) {
            markDestroyed(delayed_[i].id);
            delayed_.erase(delayed_.begin() + long(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < delayedComps_.size();) {
        if (delayedComps_[i].due <= now) {
            Component* c = resolve(delayedComps_[i].id);
            if (c) destroy(c);
            delayedComps_.erase(delayedComps_.begin() + long(i));
        } else {
            ++i;
        }
    }
    // Destruction may destroy more (a component's destroyed moment), so loop until quiet.
    while (!pendingDestroy_.empty() || !pendingCompDestroy_.empty()) {
        // The queue is emptied before the walk, because destroyed moments may add to it. Additions
        // are taken in the next round.
        auto ents = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (EntityId id : ents)
            freeEntity(id);
        auto comps = std::move(pendingCompDestroy_);
        pendingCompDestroy_.clear();
        for (ComponentId id : comps) {
            if (id.index >= cslots_.size()) continue;
            CSlot& s = cslots_[id.index];
            // The component may have gone with its entity just above, and its slot may even hold
            // another one by now. The generation tells them apart.
            if (s.gen != id.gen || !s.comp) continue;
            freeComponent(s.comp.get());
        }
    }
    // The run lists skip the holes freed components leave; closing them walks every component,
    // so it waits until they are a fair share of the lists.
    if (orderDirty_ && orderHoles_ > 256 + order_.size() / 8) compactOrder();
    if (pendingAsync_ && Time::frameCount() >= asyncFrame_) {
        // This copy keeps the load object alive after the member is reset, so that done_ can be
        // set once the new scene stands.
        auto op = pendingAsync_;
        pendingAsync_.reset();
        switchScene(pendingScene_);
        pendingScene_.clear();
        op->done_ = true;
    } else if (!pendingScene_.empty() && !pendingAsync_) {
        std::string n = pendingScene_;
        // Cleared before the switch, so a load requested by the new scene's created moments is
        // kept for the next endOfFrame().
        pendingScene_.clear();
        switchScene(n);
    }
}

// Closes the holes without changing the relative order: [a, null, b] becomes [a, b], and b's index
// goes from 2 to 1. It must not run during a pass, which counts on places staying put. startList_
// holds handles and needs no such step.
void Scene::compactOrder() {
    size_t w = 0;
    for (size_t i = 0; i < order_.size(); ++i)
        if (Component* c = order_[i]) {
            c->orderIndex_ = uint32_t(w);
            order_[w++] = c;
        }
    order_.resize(w);
    auto compact = [](std::vector<Component*>& v, uint32_t Component::*index,
                      std::vector<uint32_t>* roleOf) {
        uint32_t k = 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (Component* c = v[i]) {
                c->*index = k;
                // The role moves along with its component. k is never ahead of i, so no entry is
                // overwritten before it has been read.
                if (roleOf) (*roleOf)[k] = (*roleOf)[i];
                v[k++] = c;
            }
        v.resize(k);
        if (roleOf) roleOf->resize(k);
    };
    compact(frameList_, &Component::frameIndex_, &frameRole_);
    compact(lateList_, &Component::lateIndex_, &lateRole_);
    compact(physicsList_, &Component::physicsIndex_, nullptr);
    orderDirty_ = false;
    orderHoles_ = 0;
}

// ---------------------------------------------------------------- scenes

void Scene::loadScene(const std::string& name) {
    // Nothing is switched yet; endOfFrame() does that. A later request in the same frame replaces
    // this name.
    pendingScene_ = name;
}

std::shared_ptr<AsyncLoad> Scene::loadSceneAsync(const std::string& name) {
    pendingScene_ = name;
    pendingAsync_ = std::make_shared<AsyncLoad>();
    asyncFrame_ = Time::frameCount() + 2; // completes at the end of the next frame
    return pendingAsync_;
}

void Scene::loadSceneNow(const std::string& name) {
    // The old scene's components are freed before this returns, so it must not be called from
    // within a pass or a component's moment.
    switchScene(name);
}

void Scene::switchScene(const std::string& sceneName) {
    // Read the file first so a broken scene leaves nothing half torn down.
    std::string file = "scenes/" + sceneName + ".json";
    const nlohmann::json& j = Content::json(file);
    // The old scene goes, except entities marked to survive scene loads.
    std::vector<EntityId> old = roots_;
    for (EntityId id : old) {
        EntityData* d = data(id);
        if (d && !d->dontDestroy) markDestroyed(id);
    }
    // A second loop, so that the old roots are all marked before the first destroyed moment runs
    // and lookups from there do not find parts of the scene that is going.
    for (EntityId id : old) {
        EntityData* d = data(id);
        if (d && d->destroyed) freeEntity(id);
    }
    pendingDestroy_.clear();
    compactOrder();
    dropRoles(); // the new scene's roles are found afresh
    delayed_.clear();
    delayedComps_.clear();
    name_ = sceneName;
    loaded_.push_back(sceneName);

    LoadContext ctx;
    ctx.file = Content::root().string() + "/" + file;
    if (!j.is_object() || !j.contains("entities") || !j["entities"].is_array())
        ctx.fail("a scene needs an \"entities\" list");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "entities" && it.key() != "comment") {
            // An unknown key is reported rather than ignored, so a misspelt one in the scene file
            // gets noticed.
            ctx.field = it.key();
            ctx.fail("unknown scene key");
        }
    std::vector<Component*> made;
    for (auto& e : j["entities"])
        Content::build(e, Entity{}, ctx, made);
    // Authoring overrides apply before any component's created moment.
    for (auto& o : overrides_) {
        LoadContext oc;
        oc.file = "--set \"" + o.text + "\"";
        // The entities exist by now, so paths can be followed even though no created moment has
        // run.
        Entity target = findPath(o.path);
        if (!target) {
            oc.entityPath = o.path;
            oc.fail("no such entity");
        }
        Content::applyOverride(target, "", o.component, o.field, o.value, oc);
        // References set by an override join the scene's own and are resolved with them below.
        for (auto& f : oc.entityFixes)
            ctx.entityFixes.push_back(f);
        for (auto& f : oc.componentFixes)
            ctx.componentFixes.push_back(f);
    }
    // Waits until the whole list is built, so a reference may point to an entity that comes later
    // in the file.
    Content::resolveFixes(ctx, Entity{});
    // Comes last, so created moments see the full scene with references linked and overrides
    // applied.
    runCreated(made);
}

// Unlike a scene switch, this also removes entities marked to survive loads. The overrides stay,
// and apply again to the next scene loaded.
void Scene::clear() {
    std::vector<EntityId> old = roots_;
    for (EntityId id : old)
        markDestroyed(id);
    for (EntityId id : old)
        freeEntity(id);
    pendingDestroy_.clear();
    pendingCompDestroy_.clear();
    order_.clear();
    frameList_.clear();
    lateList_.clear();
    frameRole_.clear();
    lateRole_.clear();
    physicsList_.clear();
    startList_.clear();
    dropRoles();
    delayed_.clear();
    delayedComps_.clear();
    pendingScene_.clear();
    pendingAsync_.reset();
    name_.clear();
    loaded_.clear();
    orderDirty_ = false;
    orderHoles_ = 0;
}

// ---------------------------------------------------------------- templates

Entity Scene::instantiate(const std::string& templateName, Vec3 position, float rotation,
                          Entity parent) {
    TemplateRef r;
    r.name = templateName;
    r.data = &Content::templ(templateName);
    return instantiate(r, position, rotation, parent);
}

Entity Scene::instantiate(const TemplateRef& t, Vec3 position, float rotation, Entity parent) {
    // A reference without data creates nothing: the error is logged and the caller gets an empty
    // entity.
    if (!t.data) {
        log::error("instantiate: template \"{}\" is not loaded", t.name);
        return {};
    }
    LoadContext ctx;
    ctx.file = t.data->file;
    std::vector<Component*> made;
    Entity e = Content::build(t.data->root, parent, ctx, made);
    Content::resolveFixes(ctx, e);
    // Position and rotation replace what the template gave its root, and are set before the
    // created moments so that those see the final values.
    e.setPosition(position);
    e.setRotation(rotation);
    runCreated(made);
    // A created moment may already have destroyed the new entity, so callers should check the
    // handle before relying on it.
    return e;
}

// ---------------------------------------------------------------- overrides

std::optional<FieldOverride> FieldOverride::parse(const std::string& s, std::string& error) {
    // ENTITY/PATH:Component.Field=VALUE ; VALUE is JSON, or a bare word taken as a string.
    size_t eq = s.find('=');
    size_t colon = s.find(':');
    if (colon == std::string::npos || eq == std::string::npos || colon > eq) {
        error = "expected ENTITY/PATH:Component.Field=VALUE";
        return std::nullopt;
    }
    std::string target = s.substr(colon + 1, eq - colon - 1);
    size_t dot = target.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
        error = "expected Component.Field after the entity path";
        return std::nullopt;
    }
    FieldOverride o;
    o.text = s;
    o.path = s.substr(0, colon);
    o.component = target.substr(0, dot);
    o.field = target.substr(dot + 1);
    if (o.path.empty()) {
        error = "empty entity path";
        return std::nullopt;
    }
    std::string v = s.substr(eq + 1);
    if (std::string deep = checked::nesting(v); !deep.empty()) {
        error = "the value " + deep;
        return std::nullopt;
    }
    o.value = nlohmann::json::parse(v, nullptr, false);
    if (o.value.is_discarded()) o.value = v;
    return o;
}

} // namespace sg
