/*
 * Entity is a handle: each call looks up its EntityData in the current scene, and where that is
 * gone the getters here return a neutral value and the transform setters do nothing. Only local
 * transforms are stored; world values are computed by climbing the parents, and world setters
 * convert back to local ones. Changes to a transform or to the tree are reported to the Scene,
 * whose bookkeeping depends on it. Searches below an entity are cached on that entity until its
 * subtree generation changes.
 */
#include "platform/Entity.h"

#include "platform/Scene.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {
// Getters that return references hand these out for dead handles, so they must outlive every call.
const std::string kEmpty;
const std::vector<Component*> kNoComponents;
Scene& S() {
    return Scene::current();
}

// 2D affine transform: world = parent * local.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1; // columns: (a, b) is x axis, (c, d) is y axis
    float tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The right-hand transform is applied first, so parent * local takes a point from local space
    // to the parent's space.
    Affine operator*(const Affine& o) const {
        Affine r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    Vec2 inverseApply(Vec2 p) const {
        float det = a * d - b * c;
        // A parent scaled to zero on an axis has no inverse; the origin is returned instead of
        // dividing by nearly nothing.
        if (std::fabs(det) < 1e-12f) return {0, 0};
        float x = p.x - tx, y = p.y - ty;
        return {(d * x - c * y) / det, (-b * x + a * y) / det};
    }
};
// Scales first, then rotates, then translates. With scale (2, 1) and rotation 90 the point (1, 0)
// becomes (0, 2) before the position is added.
Affine localAffine(const EntityData& d) {
    float cs = 1, sn = 0;
    if (d.lrot != 0) {
        float r = d.lrot * kDeg2Rad;
        cs = std::cos(r);
        sn = std::sin(r);
    }
    Affine m;
    m.a = cs * d.lscale.x;
    m.b = sn * d.lscale.x;
    m.c = -sn * d.lscale.y;
    m.d = cs * d.lscale.y;
    m.tx = d.lpos.x;
    m.ty = d.lpos.y;
    return m;
}
Affine worldAffine(const EntityData* d) {
    Affine m = localAffine(*d);
    const EntityData* p = S().data(d->parent);
    while (p) {
        // Each ancestor goes on the left as the loop climbs, so the outermost one is applied last.
        m = localAffine(*p) * m;
        p = S().data(p->parent);
    }
    return m;
}
Affine parentAffine(const EntityData* d) {
    const EntityData* p = S().data(d->parent);
    return p ? worldAffine(p) : Affine{};
}
// Adds up angles from the entity to its root without wrapping them to a full turn. A child at 30
// under a parent at 10 whose x scale is -1 comes out at -30 + 10 = -20.
float worldRotation(const EntityData* d) {
    float r = 0;
    while (d) {
        // A mirrored parent turns the child's rotation the other way.
        r = (d->lscale.x * d->lscale.y < 0 ? -r : r) + d->lrot;
        d = S().data(d->parent);
    }
    return r;
}
} // namespace

const std::string& Entity::name() const {
    auto* d = data();
    return d ? d->name : kEmpty;
}
void Entity::setName(const std::string& n) {
    if (auto* d = data()) S().setEntityName(*d, n);
}
const std::string& Entity::tag() const {
    auto* d = data();
    return d ? *d->tag : kEmpty;
}
void Entity::setTag(const std::string& t) {
    // Setting the tag it already has skips the notice and the scene's tag update.
    if (auto* d = data(); d && *d->tag != t) {
        S().noteRetag();
        S().setEntityTag(*d, t);
    }
}
int Entity::layer() const {
    auto* d = data();
    return d ? d->layer : 0;
}
void Entity::setLayer(int layer) {
    if (auto* d = data()) d->layer = layer;
}
bool Entity::activeSelf() const {
    auto* d = data();
    return d && d->activeSelf;
}
bool Entity::activeInHierarchy() const {
    const EntityData* d = data();
    return d && S().activeInHierarchy(*d);
}
void Entity::setActive(bool active) {
    S().setActive(*this, active);
}

Vec3 Entity::localPosition() const {
    auto* d = data();
    return d ? d->lpos : Vec3{};
}
void Entity::setLocalPosition(Vec3 p) {
    if (auto* d = data()) {
        d->lpos = p;
        S().moved(*d);
    }
}
float Entity::localRotation() const {
    auto* d = data();
    return d ? d->lrot : 0;
}
void Entity::setLocalRotation(float degrees) {
    if (auto* d = data()) {
        d->lrot = degrees;
        S().moved(*d);
    }
}
Vec3 Entity::localScale() const {
    auto* d = data();
    return d ? d->lscale : Vec3{1, 1, 1};
}
void Entity::setLocalScale(Vec3 s) {
    if (auto* d = data()) {
        d->lscale = s;
        S().moved(*d);
    }
}
// The plane is transformed by each ancestor, while z is a plain sum that scale does not touch. A
// child at (1, 0, 0) under a parent at (5, 5, -1) with x and y scale 2 is at (7, 5, -1).
Vec3 Entity::position() const {
    // Asked tens of thousands of times a frame: straight through the slot table, and no look-up
    // for the missing parent of the root.
    const EntityData* d = data();
    if (!d) return {};
    if (d->parent.isNull()) return d->lpos;
    // Each ancestor's transform in turn, innermost first; most parents only translate.
    Vec2 p = d->lpos.xy();
    float z = d->lpos.z;
    for (EntityId up = d->parent; !up.isNull();) {
        const EntityData* q = Entity(up).data();
        if (!q) break;
        // Skips the sine, cosine and matrix work; with no rotation and unit scale the full
        // transform would give the same sum.
        if (q->lrot == 0 && q->lscale.x == 1 && q->lscale.y == 1)
            p = {p.x + q->lpos.x, p.y + q->lpos.y};
        else
            p = localAffine(*q).apply(p);
        z += q->lpos.z;
        up = q->parent;
    }
    return {p.x, p.y, z};
}
void Entity::setPosition(Vec3 p) {
    EntityData* d = data();
    if (!d) return;
    S().moved(*d);
    if (d->parent.isNull()) {
        d->lpos = p;
        return;
    }
    Vec2 l = parentAffine(d).inverseApply(p.xy());
    float z = p.z;
    // Takes away the z of each ancestor, the reverse of the sum in position(), so that reading the
    // position back gives the z that was set.
    for (const EntityData* q = S().data(d->parent); q; q = S().data(q->parent))
        z -= q->lpos.z;
    d->lpos = {l.x, l.y, z};
}
void Entity::setPositionXY(Vec2 p) {
    if (EntityData* d = data()) setPositionXY(*d, p);
}
void Entity::setPositionXY(EntityData& d, Vec2 p) {
    Scene& s = S();
    s.moved(d);
    if (d.parent.isNull()) {
        d.lpos = {p.x, p.y, d.lpos.z};
        return;
    }
    // Parents that only translate (the usual case) need no matrices.
    Vec2 t{};
    // Sums the ancestors' offsets as long as none rotates or scales. With parents at (5, 0) and
    // (2, 3), world (10, 10) becomes local (3, 7). The first ancestor that does more drops the sum
    // and inverts the whole parent transform.
    for (const EntityData* q = s.data(d.parent); q; q = s.data(q->parent)) {
        if (q->lrot != 0 || q->lscale.x != 1 || q->lscale.y != 1) {
            Vec2 l = parentAffine(&d).inverseApply(p);
            d.lpos = {l.x, l.y, d.lpos.z};
            return;
        }
        t = {t.x + q->lpos.x, t.y + q->lpos.y};
    }
    d.lpos = {p.x - t.x, p.y - t.y, d.lpos.z};
}
float Entity::rotation() const {
    auto* d = data();
    return d ? worldRotation(d) : 0;
}
void Entity::setRotation(float degrees) {
    EntityData* d = data();
    if (!d) return;
    const EntityData* p = S().data(d->parent);
    float pr = p ? worldRotation(p) : 0;
    d->lrot = degrees - pr;
    S().moved(*d);
}
// Multiplies the scales axis by axis and ignores rotation, so under a rotated, unevenly scaled
// parent it is only an approximation.
Vec3 Entity::lossyScale() const {
    Vec3 s{1, 1, 1};
    for (const EntityData* d = data(); d; d = S().data(d->parent)) {
        s.x *= d->lscale.x;
        s.y *= d->lscale.y;
        s.z *= d->lscale.z;
    }
    return s;
}
Vec2 Entity::transformPoint(Vec2 local) const {
    auto* d = data();
    return d ? worldAffine(d).apply(local) : local;
}
Vec2 Entity::inverseTransformPoint(Vec2 world) const {
    auto* d = data();
    return d ? worldAffine(d).inverseApply(world) : world;
}

Entity Entity::parent() const {
    auto* d = data();
    return d ? Entity(d->parent) : Entity{};
}
// Moves the entity in the tree. With worldPositionStays its local values are recomputed to hold
// its place; otherwise they are kept and it shifts with the new parent. A null or dead parent
// makes it a root.
void Entity::setParent(Entity parent, bool worldPositionStays) {
    EntityData* d = data();
    if (!d) return;
    if (parent.data() == nullptr) parent = Entity{};
    if (parent.id() == d->parent) return;
    // Refuse to make an entity its own ancestor.
    for (Entity p = parent; p.data(); p = p.parent())
        if (p.id() == id_) return;
    // The world values must be read before the link changes, since they are computed through the
    // old parent.
    Vec3 wp = position();
    float wr = rotation();
    Vec3 ws = lossyScale();
    Scene& s = S();
    if (EntityData* old = s.data(d->parent)) {
        auto& ch = old->children;
        ch.erase(std::remove(ch.begin(), ch.end(), id_), ch.end());
    } else {
        // An entity without a parent is listed in roots_ instead, so each move takes it out of one
        // list and puts it into the other.
        auto& r = s.roots_;
        r.erase(std::remove(r.begin(), r.end(), id_), r.end());
    }
    // Must run while d->parent still names the old parent, whose cached searches include this
    // subtree; the second call, after the link is set, does the same for the new ancestors.
    s.subtreeChanged(d->parent);
    s.moved(*d);
    d->parent = parent.id();
    s.subtreeChanged(id_);
    if (EntityData* np = parent.data())
        np->children.push_back(id_);
    else
        s.roots_.push_back(id_);
    s.activityChanged(*d);
    s.noteRoleChange(id_); // it may belong to another role now
    if (worldPositionStays) {
        Vec3 ps = parent.data() ? parent.lossyScale() : Vec3{1, 1, 1};
        // Divides out the new parent's scale: world scale 2 under a parent of scale 4 becomes 0.5.
        // On an axis where the parent's scale is 0 the world value is kept, as no local one could
        // restore it.
        d->lscale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                     ps.z != 0 ? ws.z / ps.z : ws.z};
        setPosition(wp);
        setRotation(wr);
    }
    // Moving under an inactive parent (or out of one) changes what runs.
    s.refreshEnabled(*this);
}
int Entity::childCount() const {
    auto* d = data();
    return d ? int(d->children.size()) : 0;
}
Entity Entity::child(int i) const {
    auto* d = data();
    if (!d || i < 0 || i >= int(d->children.size())) return {};
    return Entity(d->children[size_t(i)]);
}
std::vector<Entity> Entity::children() const {
    std::vector<Entity> out;
    if (auto* d = data())
        for (EntityId c : d->children)
            out.emplace_back(c);
    return out;
}
// Follows a path such as "body/arm" down from this entity. Empty parts and "." are skipped, so an
// empty path gives the entity itself. Inactive children are found too, and among equal names the
// first in child order wins.
Entity Entity::find(const std::string& path) const {
    Entity cur = *this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty() && part != ".") {
            Entity next;
            if (auto* d = cur.data())
                for (EntityId c : d->children) {
                    const EntityData* cd = S().data(c);
                    // A child marked as destroyed can still be in the list, so it is passed over
                    // and a live one of the same name can be found.
                    if (cd && !cd->destroyed && cd->name == part) {
                        next = Entity(c);
                        break;
                    }
                }
            if (!next.data()) return {};
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}
bool Entity::isChildOf(Entity ancestor) const {
    for (Entity p = parent(); p.data(); p = p.parent())
        if (p == ancestor) return true;
    return false;
}
bool Entity::dontDestroyOnLoad() const {
    auto* d = data();
    return d && d->dontDestroy;
}
// The flag is written to the topmost ancestor, so calling this on any child keeps or releases the
// whole tree.
void Entity::setDontDestroyOnLoad(bool keep) {
    // Only a root survives a scene load, as a whole tree.
    EntityData* d = data();
    if (!d) return;
    Entity root = *this;
    while (root.parent().data())
        root = root.parent();
    root.data()->dontDestroy = keep;
}
Component* Entity::add(const TypeInfo& type) {
    return S().addComponent(*this, type);
}
// Appends to out the components that pass the test, a parent's before its children's and siblings
// in order. Without includeInactive an inactive entity hides everything below it. The cache
// matches on the test itself and includeInactive, so a test must depend on nothing but the
// component and what changes the subtree's generation.
void Entity::collectInChildren(ComponentTest test, bool includeInactive, bool firstOnly,
                               std::vector<Component*>& out) const {
    Scene& s = S();
    EntityData* root = s.data(id_);
    if (!root || root->destroyed || (!includeInactive && !s.activeInHierarchy(*root))) return;
    // The subtree's answer stays good until something in it changes.
    for (const EntityData::Found& f : root->found)
        if (f.test == test && f.includeInactive == includeInactive && f.gen == root->subtreeGen) {
            // The cached list is always the full one, so calls for the first match and for all
            // matches share an entry.
            if (firstOnly) {
                if (!f.list.empty()) out.push_back(f.list.front());
            } else {
                out.insert(out.end(), f.list.begin(), f.list.end());
            }
            return;
        }
    std::vector<Component*> list;
    static thread_local std::vector<EntityId> stack;
    size_t base = stack.size(); // the stack is shared by nested calls
    stack.push_back(id_);
    // Stops at the depth found on entry, leaving an outer call's pending entities untouched.
    while (stack.size() > base) {
        EntityId id = stack.back();
        stack.pop_back();
        const EntityData* d = s.data(id);
        if (!d || d->destroyed || (!includeInactive && !s.activeInHierarchy(*d))) continue;
        for (Component* c : d->comps)
            if (c->alive() && test(c)) list.push_back(c);
        // Pushed in reverse so that the first child is popped first.
        for (auto it = d->children.rbegin(); it != d->children.rend(); ++it)
            stack.push_back(*it);
    }
    if (firstOnly) {
        if (!list.empty()) out.push_back(list.front());
    } else {
        out.insert(out.end(), list.begin(), list.end());
    }
    // A stale entry for the same question is refilled in place, so the cache holds one entry per
    // test and activity choice. The list is moved only after out has been filled from it.
    for (EntityData::Found& f : root->found)
        if (f.test == test && f.includeInactive == includeInactive) {
            f.gen = root->subtreeGen;
            f.list = std::move(list);
            return;
        }
    root->found.push_back({test, includeInactive, root->subtreeGen, std::move(list)});
}

const std::vector<Component*>& Entity::components() const {
    auto* d = data();
    return d ? d->comps : kNoComponents;
}
void Entity::destroy(float delay) const {
    S().destroy(*this, delay);
}

Tag::Tag(const std::string& name) : name_(EntityData::internTag(name)) {}

bool Entity::hasTag(const Tag& t) const {
    const EntityData* d = data();
    // Compares addresses, not text, which is why Tag interns its name: this works as long as the
    // entity's tag points at the interned copy as well.
    return d && d->tag == t.name_;
}

} // namespace sg
