// PhysicsWorld, the Box2D adapter: construction, layers, bodies, colliders, the step and the
// queries. Box2D holds the solver bodies; crowd bodies are handed to the crowd solver
// (CrowdSolver.h) and moved back when they stop qualifying; contact notices are the
// ContactNotices service's. The motion API (poses, moves, velocities, forces) is in
// BodyMotion.cpp.
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/PhysicsWorldImpl.h"

#include "platform/base/Log.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace sg {

namespace {

// Steps over 0 when the counter wraps: 4294967295 is followed by 1. Ids carry a generation to tell
// a slot's present owner from earlier ones, and 0 has to stay free because the crowd's partner
// entries use it to mean an ended pair.
uint32_t nextGeneration(uint32_t g) {
    return g + 1 == 0 ? 1 : g + 1;
}

// Positive when b lies counter-clockwise of a: (1, 0) with (0, 1) gives 1, and swapping the two
// gives -1. The winding and convexity tests below depend on this sign.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

Vec2 rotate(Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The solver silently replaces a concave outline by its hull and welds near points, which
// would give content a different shape than it asked for: refuse those instead.
// Brings an accepted outline to counter-clockwise order.
bool preparePolygon(std::vector<Vec2>& pts, const char*& why) {
    const size_t n = pts.size();
    // Checked before anything else: the loops below take indices modulo n, and the caller copies
    // the accepted points into an array of fixed size.
    if (n < 3 || n > size_t(ColliderDef::kMaxPolygonPoints)) {
        why = "needs 3 to 8 points";
        return false;
    }
    // Twice the signed area, by the shoelace sum, positive for counter-clockwise order. The square
    // (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, for an area of 1.
    float area2 = 0;
    for (size_t i = 0; i < n; ++i) {
        // Has to be caught here. A NaN would make each later comparison false, so the outline
        // would pass the distance, area and convexity tests.
        if (!finite(pts[i])) {
            why = "has a non-finite point";
            return false;
        }
        area2 += cross(pts[i], pts[(i + 1) % n]);
    }
    // A negative sum means clockwise order. Reversing the points flips the sign of the area, so
    // the tests below need to handle one winding only.
    if (area2 < 0) {
        std::reverse(pts.begin(), pts.end());
        area2 = -area2;
    }
    // Twice the solver's slop, which is 0.01 with Box2D's default of 0.005. The loop compares all
    // pairs and not just neighbours, since two points far apart in the list can also coincide;
    // with 8 points that is 28 comparisons on squared lengths.
    const float minDist = 2.0f * b2_linearSlop;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if ((pts[i] - pts[j]).sqrMagnitude() < minDist * minDist) {
                why = "has points closer than the solver can tell apart";
                return false;
            }
    // Catches points that are well apart but in a line, which the distance test lets through. As
    // area2 is twice the area, this asks for an area above minDist squared.
    if (area2 <= 2.0f * minDist * minDist) {
        why = "has no area";
        return false;
    }
    // Every point on the inner side of every edge: convex and not wound twice.
    for (size_t i = 0; i < n; ++i) {
        // The edge's own two end points are skipped below, as their cross product with it is zero
        // up to rounding.
        Vec2 a = pts[i], edge = pts[(i + 1) % n] - a;
        for (size_t j = 0; j < n; ++j) {
            if (j == i || j == (i + 1) % n) continue;
            Vec2 d = pts[j] - a;
            // The cross product equals both lengths times the sine of the angle between them, so
            // dividing them out leaves a limit of -1e-5 on the sine, the same for tiny and huge
            // outlines. Points lying on the edge's line are accepted.
            if (cross(edge, d) < -1e-5f * edge.magnitude() * d.magnitude()) {
                why = "is not convex";
                return false;
            }
        }
    }
    return true;
}

// Collects the colliders that pass the layer and trigger filter and the exact test. `hits` is open
// to the caller so that the crowd's own hits can be added to the list before sorted() orders the
// two kinds together.
template <typename Test> struct OverlapQuery final : b2QueryCallback {
    const Slots& w;
    uint32_t mask;
    bool triggers;
    Test test;
    std::vector<OverlapHit> hits;
    OverlapQuery(const Slots& w_, uint32_t m, bool t, Test fn)
        : w(w_), mask(m), triggers(t), test(fn) {}
    bool ReportFixture(b2Fixture* f) override {
        const uint32_t index = Slots::indexOf(f);
        const auto& c = w.colliders[index];
        // The world query compares enlarged bounding boxes, so it also reports fixtures that are
        // merely close; test(f) decides on the real shape. Returning true asks for the next
        // fixture, where false would end the query.
        if (!w.passes(c, mask, triggers) || !test(f)) return true;
        hits.push_back({w.bodyId(c.body), w.colliderId(index), w.userOf(c), c.trigger});
        return true;
    }
    std::vector<OverlapHit> sorted() {
        // Orders by user value, then by collider key, so the result does not depend on how the
        // tree happens to be arranged or on whether a hit came from the solver or the crowd.
        std::sort(hits.begin(), hits.end(), [](const OverlapHit& a, const OverlapHit& b) {
            return a.user != b.user ? a.user < b.user : keyOf(a.collider) < keyOf(b.collider);
        });
        // Empties the member, so a query object gives its result once. A member is not moved
        // implicitly on return; without the move the list would be copied.
        return std::move(hits);
    }
};

} // namespace

ColliderDef ColliderDef::circle(float radius, Vec2 offset) {
    ColliderDef d;
    d.shape = ShapeType::Circle;
    d.radius = radius;
    d.offset = offset;
    return d;
}

ColliderDef ColliderDef::box(Vec2 halfSize, Vec2 offset, float angleDegrees) {
    ColliderDef d;
    d.shape = ShapeType::Box;
    d.halfSize = halfSize;
    d.offset = offset;
    d.angle = angleDegrees;
    return d;
}

ColliderDef ColliderDef::polygon(std::vector<Vec2> points, Vec2 offset) {
    ColliderDef d;
    d.shape = ShapeType::Polygon;
    d.points = std::move(points);
    d.offset = offset;
    return d;
}

// --- Crowd membership: bodies handed from Box2D to the crowd solver and back

bool PhysicsWorld::Impl::qualifies(const BodySlot& s) const {
    // The size test guards the access to colliders[0] below. Static bodies stay with the solver,
    // and so does a body with two colliders, even if both are circles.
    if (!s.body || s.body->GetType() == b2_staticBody || s.colliders.size() != 1) return false;
    const ColliderSlot& c = colliders[s.colliders[0]];
    // Any bit in the layer's crowd mask is enough: the layer has to have some crowd partner, not a
    // particular one.
    return !c.trigger && c.fixture->GetType() == b2Shape::e_circle && crowdMask[layerOf(c)];
}

// A copy of the body, its fixtures and their settings in another world.
void PhysicsWorld::Impl::cloneBody(BodySlot& s, b2World& to, bool enabled) {
    // Afterwards the slot and its colliders point at the copy, while the old body still exists
    // with its fixtures. The caller must keep the old pointer beforehand and destroy that body in
    // the world it came from.
    b2Body* from = s.body;
    b2BodyDef d;
    d.type = from->GetType();
    d.position = from->GetPosition();
    d.angle = from->GetAngle();
    d.linearVelocity = from->GetLinearVelocity();
    d.angularVelocity = from->GetAngularVelocity();
    d.linearDamping = from->GetLinearDamping();
    d.angularDamping = from->GetAngularDamping();
    d.allowSleep = from->IsSleepingAllowed();
    d.awake = from->IsAwake();
    d.fixedRotation = from->IsFixedRotation();
    d.bullet = from->IsBullet();
    // Passed in and not read from the old body: a body on the shelf is disabled whatever its slot
    // says, so copying the flag would bring it back to the solver switched off.
    d.enabled = enabled;
    d.gravityScale = from->GetGravityScale();
    // Body and fixture user data carry slot indices, so the same lookup from a Box2D object to its
    // slot works in both worlds.
    d.userData = from->GetUserData();
    b2Body* b = to.CreateBody(&d);
    for (uint32_t ci : s.colliders) {
        ColliderSlot& c = colliders[ci];
        b2Fixture* f = c.fixture;
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.restitutionThreshold = f->GetRestitutionThreshold();
        fd.density = f->GetDensity();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        fd.userData = f->GetUserData();
        // CreateFixture clones the shape, so the copy does not depend on the old fixture, which
        // goes away together with the old body.
        c.fixture = b->CreateFixture(&fd);
    }
    s.body = b;
    // Adding fixtures makes Box2D recompute the mass from their densities, which loses a mass
    // override; this puts it back.
    applyMass(s);
}

// Moves the body to the shelf; crowd.join then makes it a crowd body.
void PhysicsWorld::Impl::shelve(BodySlot& s) {
    crowd.growBodyArrays();
    b2Body* old = s.body;
    cloneBody(s, shelf, false);
    // Its solver pairs wait for the crowd code to find them again.
    notices.holdExits = true;
    // Comes after the clone, which reads the old body. Destroying it ends its touching contacts,
    // and those exits are reported while the call runs, so holdExits has to be set around exactly
    // this call.
    world.DestroyBody(old);
    notices.holdExits = false;
}
void PhysicsWorld::Impl::toCrowd(BodySlot& s) {
    shelve(s);
    crowd.join(s);
}

void PhysicsWorld::Impl::fromCrowd(BodySlot& s) {
    const uint32_t index = indexOf(s);
    crowd.endMemberPairs(index, true, notices); // the solver finds them again in the next step
    // The shelf body's motion is out of date while the crowd moves the body. It must be brought up
    // to date before cloneBody copies position and velocities from it.
    crowd.syncShelf(s);
    b2Body* old = s.body;
    // Cleared before cloning, so that applyMass inside cloneBody does not refresh the crowd's
    // mirror, and wakeAround below treats the body as a solver body.
    s.crowd = false;
    cloneBody(s, world, s.enabled);
    shelf.DestroyBody(old);
    crowd.membersDirty = true;
    wakeAround(s);
}

// To be called after a change to type, layer, colliders or crowd masks. It does nothing when the
// body is already where it belongs; otherwise s.body and the collider fixtures are replaced, so
// pointers to them taken earlier are dangling afterwards.
void PhysicsWorld::Impl::requalify(BodySlot& s) {
    const bool q = qualifies(s);
    if (q && !s.crowd)
        toCrowd(s);
    else if (!q && s.crowd)
        fromCrowd(s);
}

// The solver refreshes contacts only around awake bodies. Geometry that appears or jumps
// next to sleeping bodies (a static trigger moved, a collider added, a body enabled)
// must wake them, or their pairs would not be found.
void PhysicsWorld::Impl::wakeAround(BodySlot& s) {
    // A disabled body has no broadphase proxies, so the loop below, which reads the fixtures'
    // proxy boxes, must not be reached for one.
    if (!s.enabled) return;
    b2AABB box;
    // A crowd body's fixture sits on the shelf without a proxy, so its box is made from the crowd
    // circle's present centre and radius.
    if (s.crowd) {
        CrowdBody& m = crowdOf(s);
        CrowdSolver::wake(m);
        box.lowerBound = m.c - b2Vec2(m.radius, m.radius);
        box.upperBound = m.c + b2Vec2(m.radius, m.radius);
        wakeIn(box);
        return;
    }
    b2Body* b = s.body;
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
            wakeIn(f->GetAABB(i));
}
void PhysicsWorld::Impl::wakeIn(const b2AABB& box) {
    struct Waker final : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            b2Body* other = f->GetBody();
            // Kinematic and static bodies are left as they are; their contacts with a woken
            // dynamic body are updated through that body.
            if (other->GetType() == b2_dynamicBody) other->SetAwake(true);
            return true;
        }
    } waker;
    world.QueryAABB(&waker, box);
}

void PhysicsWorld::Impl::applyMass(BodySlot& s) {
    b2Body* b = s.body;
    if (b->GetType() == b2_dynamicBody) {
        // Starts from the mass the densities give, so the scale below is taken from that and not
        // from an override set by an earlier call.
        b->ResetMassData();
        if (s.massOverride > 0) {
            b2MassData md;
            b->GetMassData(&md);
            const float centerSq = b2Dot(md.center, md.center);
            // Box2D states inertia about the body's origin, but only the part about the centre of
            // mass scales with mass. With mass 2, centre (1, 0) and I = 3, the central part is 1;
            // an override of 4 doubles it to 2, and adding 4 * 1 back gives I = 6.
            const float centralI = md.I - md.mass * centerSq;
            const float scale = md.mass > 0 ? s.massOverride / md.mass : 0;
            md.I = centralI > 0 ? centralI * scale + s.massOverride * centerSq : 0;
            md.mass = s.massOverride;
            b->SetMassData(&md);
        }
    }
    // The crowd works on mirrored settings, so they are renewed after each mass change, also for
    // kinematic bodies. While a collider is being added or removed a crowd body can briefly have
    // two or none; requalify then takes it out, and there is no single circle to mirror.
    if (s.crowd && s.colliders.size() == 1) crowd.refresh(s);
}

void PhysicsWorld::Impl::refilter(ColliderSlot& c) {
    BodySlot& s = bodies[c.body];
    if (s.crowd) {
        // The crowd loops read this cached layer and not the shelf fixture's filter, and a shelf
        // fixture has no contacts to filter again.
        crowdOf(s).layer = layerOf(c);
        return;
    }
    // Marks the fixture's contacts for a new filter check and has the broadphase look for its
    // pairs again. Sleeping bodies would not act on either, hence the wake that follows.
    c.fixture->Refilter();
    wakeAround(s);
}

// Frees the slot only; the Box2D fixture must already be destroyed. The null fixture is what loops
// over the colliders use to skip free slots, and the new generation makes ids given out earlier
// stop matching.
void PhysicsWorld::Impl::freeCollider(uint32_t index) {
    ColliderSlot& c = colliders[index];
    c.fixture = nullptr;
    c.ownUser.reset();
    c.generation = nextGeneration(c.generation);
    freeColliders.push_back(index);
    --liveColliders;
}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

Vec2 PhysicsWorld::gravity() const {
    return fromB2(impl_->world.GetGravity());
}

// --- Layers

void PhysicsWorld::setLayerNames(std::vector<std::string> names) {
    if (names.size() > size_t(kMaxLayers)) {
        log::warn("physics: {} layer names given, only {} layers exist", names.size(), kMaxLayers);
        names.resize(kMaxLayers);
    }
    impl_->layerNames = std::move(names);
}

const std::vector<std::string>& PhysicsWorld::layerNames() const {
    return impl_->layerNames;
}

// Returns -1 for an unknown or empty name. If a name appears twice, the lower index is found.
int PhysicsWorld::layerIndex(std::string_view name) const {
    if (name.empty()) return -1;
    const auto& names = impl_->layerNames;
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

// An unknown name is warned about and adds no bit, so a list of unknown names gives 0, a mask that
// matches no layer. Names at indices 1 and 3 give 2 + 8 = 10.
uint32_t PhysicsWorld::layerMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        int i = layerIndex(n);
        if (i < 0)
            log::warn("physics: no layer named '{}'", n);
        else
            mask |= 1u << i;
    }
    return mask;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) {
        log::warn("physics: layer pair ({}, {}) is out of range", a, b);
        return;
    }
    Impl& w = *impl_;
    if (layersCollide(a, b) == collide) return;
    if (collide) {
        // Both rows are written to keep the table symmetric, because layersCollide reads just the
        // first layer's row. For a == b it is the same bit twice.
        w.collideMask[a] |= 1u << b;
        w.collideMask[b] |= 1u << a;
    } else {
        w.collideMask[a] &= ~(1u << b);
        w.collideMask[b] &= ~(1u << a);
    }
    // Existing contacts were accepted under the old table, so colliders on either layer are
    // filtered again; without this, a change would not reach pairs already in contact.
    for (auto& c : w.colliders) {
        if (!c.fixture) continue;
        int l = w.layerOf(c);
        if (l == a || l == b) w.refilter(c);
    }
}

void PhysicsWorld::setLayersCrowd(int a, int b, bool crowd) {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) {
        log::warn("physics: layer pair ({}, {}) is out of range", a, b);
        return;
    }
    Impl& w = *impl_;
    if (layersCrowd(a, b) == crowd) return;
    if (crowd) {
        w.crowdMask[a] |= 1u << b;
        w.crowdMask[b] |= 1u << a;
    } else {
        // A layer can still have other partners. If layer 2 is paired with 3 and 5, dropping 3
        // leaves the mask at 32, and the bodies on layer 2 stay in the crowd.
        w.crowdMask[a] &= ~(1u << b);
        w.crowdMask[b] &= ~(1u << a);
    }
    for (auto& c : w.colliders) {
        if (!c.fixture) continue;
        int l = w.layerOf(c);
        if (l == a || l == b) w.refilter(c);
    }
    // Bodies on these layers may join or leave the crowd.
    for (auto& s : w.bodies)
        if (s.body) w.requalify(s);
}

bool PhysicsWorld::layersCrowd(int a, int b) const {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return false;
    return (impl_->crowdMask[a] >> b) & 1u;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return false;
    return (impl_->collideMask[a] >> b) & 1u;
}

// --- Bodies

BodyId PhysicsWorld::createBody(const BodyDef& def) {
    Impl& w = *impl_;
    uint32_t index;
    // A freed slot is reused before the list grows. Its generation was raised when it was freed
    // and is left alone here, so an id of the former body does not match the new one.
    if (!w.freeBodies.empty()) {
        index = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        index = uint32_t(w.bodies.size());
        w.bodies.emplace_back();
    }
    b2BodyDef d;
    d.type = toB2(def.type);
    if (finite(def.position))
        d.position = toB2(def.position);
    else
        log::warn("physics: body created at a non-finite position, using the origin");
    // A non-finite angle or velocity falls back to zero without a warning, unlike the position.
    d.angle = finite(def.angle) ? def.angle * kDeg2Rad : 0;
    if (finite(def.linearVelocity)) d.linearVelocity = toB2(def.linearVelocity);
    if (finite(def.angularVelocity)) d.angularVelocity = def.angularVelocity * kDeg2Rad;
    // Zero comes first on purpose: 0 < NaN is false, so std::max returns 0 for NaN as well as for
    // negative values.
    d.linearDamping = std::max(0.0f, def.linearDamping);
    d.angularDamping = std::max(0.0f, def.angularDamping);
    d.gravityScale = def.gravityScale;
    d.fixedRotation = def.fixedRotation;
    d.bullet = def.bullet;
    d.enabled = def.enabled;
    d.allowSleep = def.allowSleep;
    d.userData.pointer = index;

    // Taken after the list may have grown, since growth moves the slots and would leave an earlier
    // reference dangling. The body starts in the solver: without a collider it cannot qualify for
    // the crowd, and addCollider moves it if need be.
    BodySlot& s = w.bodies[index];
    s.body = w.world.CreateBody(&d);
    s.user = def.user;
    s.layer = Impl::checkedLayer(def.layer, "body");
    s.massOverride = std::max(0.0f, def.mass);
    s.enabled = def.enabled;
    s.crowd = false;
    // A reused slot still holds values from its former body; a leftover move, force or push would
    // otherwise act on the new one.
    s.moving = s.rotating = false;
    s.forced = s.pushed = s.moved = false;
    s.force.SetZero();
    s.torque = 0;
    s.push.SetZero();
    s.colliders.clear();
    w.crowd.bodyCreated(index);
    ++w.liveBodies;
    w.applyMass(s);
    return {index, s.generation};
}

void PhysicsWorld::destroyBody(BodyId id) {
    Impl& w = *impl_;
    BodySlot* s = w.body(id);
    if (!s) return;
    // Crowd pairs are not Box2D contacts, so destroying the body would not report their exits.
    // They are ended explicitly here, and at once, as there is no later step in which they could
    // come back.
    if (s->crowd) {
        w.crowd.endMemberPairs(id.index, false, w.notices);
        w.shelf.DestroyBody(s->body);
        w.crowd.membersDirty = true;
    } else {
        for (uint32_t c : s->colliders)
            w.crowd.endSolverPairs(c, false, w.notices);
        w.world.DestroyBody(s->body); // reports the exits of its touching pairs
    }
    // Done after the exits are reported, while the colliders' slots still had their old
    // generation. The fixtures themselves went with the body.
    for (uint32_t c : s->colliders)
        w.freeCollider(c);
    s->colliders.clear();
    s->body = nullptr;
    s->crowd = false;
    s->moving = s->rotating = false;
    s->forced = s->pushed = false;
    s->generation = nextGeneration(s->generation);
    w.freeBodies.push_back(id.index);
    --w.liveBodies;
}

bool PhysicsWorld::isAlive(BodyId id) const {
    return impl_->body(id) != nullptr;
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Impl& w = *impl_;
    BodySlot* s = w.body(id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    // The crowd's loops read their own copy of the flag, so both have to change together.
    if (s->crowd) w.crowdOf(*s).enabled = enabled;
    if (!enabled) {
        // A disabled body drops its pending move; enabling it again does not resume it.
        s->moving = s->rotating = false;
        if (s->crowd) {
            w.crowd.endMemberPairs(id.index, false, w.notices);
        } else {
            for (uint32_t c : s->colliders)
                w.crowd.endSolverPairs(c, false, w.notices);
            s->body->SetEnabled(false);
        }
    } else {
        // A crowd body's shelf body stays disabled in either case; the flag alone counts. The grid
        // leaves disabled bodies out, so it has to be filed again before the body can be found.
        if (s->crowd)
            w.crowd.invalidateGrid();
        else
            s->body->SetEnabled(true);
        w.wakeAround(*s);
    }
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const BodySlot* s = impl_->body(id);
    return s && s->enabled;
}

bool PhysicsWorld::isAwake(BodyId id) const {
    const BodySlot* s = impl_->body(id);
    if (!s) return false;
    return s->crowd ? impl_->crowdOf(*s).awake : s->body->IsAwake();
}

void PhysicsWorld::setBodyType(BodyId id, BodyType type) {
    Impl& w = *impl_;
    BodySlot* s = w.body(id);
    if (!s || fromB2(s->body->GetType()) == type) return;
    // Forces gathered so far are dropped, as the solver drops them.
    s->force.SetZero();
    s->torque = 0;
    if (s->crowd) {
        // The crowd keeps its pairs; the next step sees which still count.
        w.crowd.syncShelf(*s);
        s->body->SetType(toB2(type));
        // Besides the mass, this passes the new type on to the crowd's mirror. Between dynamic and
        // kinematic the body stays in the crowd; as a static body it is taken out by requalify
        // below.
        w.applyMass(*s);
        CrowdSolver::wake(w.crowdOf(*s));
        w.requalify(*s);
        return;
    }
    // The solver drops every contact of the body here; hold their exits until the next
    // step shows which pairs still touch.
    w.notices.holdExits = true;
    s->body->SetType(toB2(type));
    w.notices.holdExits = false;
    // Changing the type recomputes the mass from the densities, so the override has to be applied
    // again.
    w.applyMass(*s);
    w.wakeAround(*s);
    w.requalify(*s);
}

// A stale id reads as Static here, as the other getters answer it with 0 or false; isAlive tells
// it from a real body with those values.
BodyType PhysicsWorld::bodyType(BodyId id) const {
    const BodySlot* s = impl_->body(id);
    return s ? fromB2(s->body->GetType()) : BodyType::Static;
}

uint64_t PhysicsWorld::user(BodyId id) const {
    const BodySlot* s = impl_->body(id);
    return s ? s->user : 0;
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
    Impl& w = *impl_;
    BodySlot* s = w.body(id);
    if (!s) return;
    layer = Impl::checkedLayer(layer, "body");
    if (s->layer == layer) return;
    s->layer = layer;
    // Colliders with a layer of their own (0 or more) keep it; those at -1 follow the body. The
    // body is requalified after the loop, when its collider's layer is settled.
    for (uint32_t c : s->colliders)
        if (w.colliders[c].ownLayer < 0) w.refilter(w.colliders[c]);
    w.requalify(*s);
}

int PhysicsWorld::layer(BodyId id) const {
    const BodySlot* s = impl_->body(id);
    return s ? s->layer : 0;
}

std::vector<ColliderId> PhysicsWorld::colliders(BodyId id) const {
    std::vector<ColliderId> out;
    if (const BodySlot* s = impl_->body(id))
        for (uint32_t c : s->colliders)
            out.push_back(impl_->colliderId(c));
    return out;
}

// --- Colliders

ColliderId PhysicsWorld::addCollider(BodyId id, const ColliderDef& def) {
    Impl& w = *impl_;
    if (!w.body(id)) {
        log::warn("physics: collider added to a body that does not exist");
        return {};
    }
    // Written as !(x >= 0) and not x < 0 because the latter is false for NaN. The finite tests
    // then catch infinity. Each rejection in this method comes before a slot is taken, so there is
    // nothing to undo.
    if (!finite(def.offset) || !finite(def.angle) || !(def.density >= 0) || !(def.friction >= 0) ||
        !(def.restitution >= 0) || !finite(def.density) || !finite(def.friction) ||
        !finite(def.restitution)) {
        log::warn("physics: collider rejected: offset, angle or material is invalid");
        return {};
    }
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2Shape* shape = nullptr;
    const float angle = def.angle * kDeg2Rad;
    switch (def.shape) {
    case ShapeType::Circle:
        if (!(def.radius > 0) || !finite(def.radius)) {
            log::warn("physics: circle collider rejected: radius {} is not positive", def.radius);
            return {};
        }
        circle.m_p = toB2(def.offset);
        circle.m_radius = def.radius;
        shape = &circle;
        break;
    case ShapeType::Box:
        if (!(def.halfSize.x > 0 && def.halfSize.y > 0) || !finite(def.halfSize)) {
            log::warn("physics: box collider rejected: half size ({}, {}) is not positive",
                      def.halfSize.x, def.halfSize.y);
            return {};
        }
        polygon.SetAsBox(def.halfSize.x, def.halfSize.y, toB2(def.offset), angle);
        shape = &polygon;
        break;
    case ShapeType::Polygon: {
        std::vector<Vec2> pts = def.points;
        // Turns each point about the collider's origin, then shifts it, so the outline is judged
        // in its final place in body space. With offset (2, 0) and 90 degrees, (1, 0) becomes (2,
        // 1).
        for (Vec2& p : pts)
            p = def.offset + rotate(p, angle);
        const char* why = "";
        if (!preparePolygon(pts, why)) {
            log::warn("physics: polygon collider rejected: it {}", why);
            return {};
        }
        // The two limits have to agree: preparePolygon lets through up to kMaxPolygonPoints
        // points, and they are all written here.
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < pts.size(); ++i)
            v[i] = toB2(pts[i]);
        polygon.Set(v, int32(pts.size()));
        shape = &polygon;
        break;
    }
    }

    uint32_t index;
    if (!w.freeColliders.empty()) {
        index = w.freeColliders.back();
        w.freeColliders.pop_back();
    } else {
        index = uint32_t(w.colliders.size());
        w.colliders.emplace_back();
    }
    ColliderSlot& c = w.colliders[index];
    c.body = id.index;
    c.ownLayer = def.layer < 0 ? -1 : Impl::checkedLayer(def.layer, "collider");
    c.ownUser = def.user;
    c.trigger = def.isTrigger;
    c.stays = def.stayNotices;

    b2FixtureDef fd;
    fd.shape = shape;
    fd.density = def.density;
    fd.friction = def.friction;
    fd.restitution = def.restitution;
    fd.isSensor = def.isTrigger;
    fd.userData.pointer = index;
    BodySlot& s = w.bodies[id.index];
    if (s.crowd) w.crowd.syncShelf(s); // the crowd body leaves the crowd below
    // A first collider that makes the body a crowd body: the body goes to the shelf before
    // the solver ever sees the shape.
    const bool joins = !s.crowd && s.colliders.empty() && s.body->GetType() != b2_staticBody &&
                       def.shape == ShapeType::Circle && !def.isTrigger &&
                       w.crowdMask[size_t(w.layerOf(c))];
    // The shelf has the body before its fixture is made, so the solver's broadphase never gets a
    // proxy for it. From here s.body is the shelf body, though s.crowd is still false until join.
    if (joins) w.shelve(s);
    c.fixture = s.body->CreateFixture(&fd);
    s.colliders.push_back(index);
    ++w.liveColliders;
    // Before join, which takes the body's settings over into the crowd and so needs the final
    // mass.
    w.applyMass(s);
    // A joining body must not go through requalify: with s.crowd still false it would be shelved a
    // second time, and its shelf body would be destroyed through the wrong world.
    if (joins)
        w.crowd.join(s);
    else
        w.requalify(s);
    w.wakeAround(s);
    return {index, c.generation};
}

void PhysicsWorld::removeCollider(ColliderId id) {
    Impl& w = *impl_;
    ColliderSlot* c = w.collider(id);
    if (!c) return;
    const uint32_t bodyIndex = c->body;
    BodySlot& s = w.bodies[bodyIndex];
    if (s.crowd)
        w.crowd.endMemberPairs(bodyIndex, false, w.notices);
    else
        w.crowd.endSolverPairs(id.index, false, w.notices);
    // Works for both kinds of body, since the fixture belongs to s.body in whichever world that
    // is. For a crowd body the pairs were ended above, as the shelf has no contacts to report.
    s.body->DestroyFixture(c->fixture); // reports the exits of its touching solver pairs
    s.colliders.erase(std::find(s.colliders.begin(), s.colliders.end(), id.index));
    w.freeCollider(id.index);
    w.applyMass(s);
    // Removal can move a body either way: a crowd body losing its circle returns to the solver,
    // while a circle with a box becomes a crowd candidate once the box is gone.
    w.requalify(s);
}

bool PhysicsWorld::isAlive(ColliderId id) const {
    return impl_->collider(id) != nullptr;
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const ColliderSlot* c = impl_->collider(id);
    return c ? impl_->bodyId(c->body) : BodyId{};
}

uint64_t PhysicsWorld::colliderUser(ColliderId id) const {
    const ColliderSlot* c = impl_->collider(id);
    return c ? impl_->userOf(*c) : 0;
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
    const ColliderSlot* c = impl_->collider(id);
    return c && c->trigger;
}

int PhysicsWorld::colliderLayer(ColliderId id) const {
    const ColliderSlot* c = impl_->collider(id);
    return c ? impl_->layerOf(*c) : 0;
}

void PhysicsWorld::setColliderStays(ColliderId id, bool stays) {
    Impl& w = *impl_;
    ColliderSlot* c = w.collider(id);
    if (!c || c->stays == stays) return;
    c->stays = stays;
    // The pairs touching now: the solver's touching contacts of this fixture, and the crowd's.
    std::vector<uint32_t> others;
    const BodySlot& s = w.bodies[c->body];
    if (!s.crowd)
        for (b2ContactEdge* ce = s.body->GetContactList(); ce; ce = ce->next) {
            b2Contact* k = ce->contact;
            if (!k->IsTouching()) continue;
            // The contact list covers the whole body, so contacts of its other colliders are
            // passed over.
            if (k->GetFixtureA() == c->fixture)
                others.push_back(Slots::indexOf(k->GetFixtureB()));
            else if (k->GetFixtureB() == c->fixture)
                others.push_back(Slots::indexOf(k->GetFixtureA()));
        }
    // Asked for solver colliders too, since they can be in pairs with crowd bodies that Box2D
    // knows nothing about.
    w.crowd.partnersOf(id.index, others);
    w.notices.staysChanged(id.index, others);
}

bool PhysicsWorld::colliderStays(ColliderId id) const {
    const ColliderSlot* c = impl_->collider(id);
    return c && c->stays;
}

// --- Stepping

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    if (w.busy) {
        log::warn("physics: step() called from a contact notice, ignored");
        return;
    }
    // Refuses zero, negative, NaN and infinite times; the events of the previous step then stay as
    // they were.
    if (!(dt > 0) || !finite(dt)) return;
    w.busy = true;
    const auto start = std::chrono::steady_clock::now();
    w.notices.beginStep();

    // 1. Pending moves, forces and the crowd's last pushes become this step's velocities.
    w.crowd.rebuildMembers();
    w.startMoves(dt);
    w.applyForces(dt);
    w.applyPushes(dt);
    w.recordBullets();

    // 2. Box2D's solver, then the moves' own velocities back.
    w.world.Step(dt, w.settings.velocityIterations, w.settings.positionIterations);
    // Velocities given for this step alone are taken out again once the solver has used them, so
    // that they do not carry the bodies on in the next step.
    w.restoreVelocities();
    w.undoPushes();

    // 3. The crowd, beside it: motion, the grid, the crowd pass, the solver fixtures met.
    CrowdSolver& crowd = w.crowd;
    crowd.rebuildMembers();
    crowd.integrate(dt, w.world.GetGravity());
    // Follows integrate, so the grid holds the moved centres. The stages after it look up
    // neighbours there, and gatherNear combines the solver's new poses with the bullets' recorded
    // starting poses to form their sweeps.
    crowd.buildGrid();
    crowd.gatherNear(w.world, w.bulletsBefore);
    crowd.separate();
    crowd.contacts();
    crowd.sleep(dt, w.settings.allowSleep);
    crowd.restoreMoves();
    w.endMoves();

    // 4. Notices. The solver updates contacts before it moves bodies; a step without time
    // updates them again, so the notices describe where the bodies are now, not a step ago.
    w.world.Step(0.0f, w.settings.velocityIterations, w.settings.positionIterations);
    crowd.pairNotices(w.notices);
    w.notices.finishStep();
    // Measured before the notices are delivered, so time spent in the listener is not counted.
    w.lastStepMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    // `busy` is still set here: a listener calling step() is refused, which keeps the event list
    // from being replaced while it is being delivered.
    w.notices.deliver(*this);
    w.busy = false;
}

const std::vector<ContactEvent>& PhysicsWorld::events() const {
    return impl_->notices.events;
}

void PhysicsWorld::setContactListener(ContactListener* listener) {
    impl_->notices.listener = listener;
}

// --- Queries

std::optional<RayHit> PhysicsWorld::raycast(Vec2 from, Vec2 to, uint32_t layerMask,
                                            bool includeTriggers) const {
    const Impl& w = *impl_;
    // Compares a squared length, so rays shorter than 1e-6 give no hit. Box2D needs a direction
    // and cannot cast a ray of zero length.
    if (!finite(from) || !finite(to) || (to - from).sqrMagnitude() < 1e-12f) return std::nullopt;
    struct Closest final : b2RayCastCallback {
        const Impl& w;
        uint32_t mask;
        bool triggers;
        std::optional<RayHit> best;
        uint64_t bestKey = 0;
        Closest(const Impl& w_, uint32_t m, bool t) : w(w_), mask(m), triggers(t) {}
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            const uint32_t index = Impl::indexOf(f);
            const ColliderSlot& c = w.colliders[index];
            // -1 tells Box2D to ignore this fixture and go on with the ray unshortened; returning
            // the fraction would let a filtered collider hide those behind it.
            if (!w.passes(c, mask, triggers)) return -1;
            // Equal fractions: the lower collider wins, whatever order the tree gives.
            const uint64_t key = keyOf(w.colliderId(index));
            if (!best || fraction < best->fraction ||
                (fraction == best->fraction && key < bestKey)) {
                RayHit h;
                h.point = fromB2(point);
                h.normal = fromB2(normal);
                h.fraction = fraction;
                h.body = w.bodyId(c.body);
                h.collider = w.colliderId(index);
                h.user = w.userOf(c);
                h.isTrigger = c.trigger;
                best = h;
                bestKey = key;
            }
            // Shortens the ray to this hit, so farther fixtures drop out, while one at the same
            // fraction can still be reported and go through the tie rule.
            return fraction;
        }
    } cb(w, layerMask, includeTriggers);
    w.world.RayCast(&cb, toB2(from), toB2(to));
    // Continues from the solver's best hit and its key, so a crowd circle replaces it just when it
    // comes first by the same order.
    w.crowd.raycast(toB2(from), toB2(to), layerMask, cb.best, cb.bestKey);
    // Filled in once, for the winner: a fraction of 0.25 on a ray 8 long gives 2.
    if (cb.best) cb.best->distance = cb.best->fraction * (to - from).magnitude();
    return cb.best;
}

std::vector<OverlapHit> PhysicsWorld::overlapPoint(Vec2 point, uint32_t layerMask,
                                                   bool includeTriggers) const {
    if (!finite(point)) return {};
    const b2Vec2 p = toB2(point);
    auto test = [p](b2Fixture* f) { return f->TestPoint(p); };
    OverlapQuery<decltype(test)> q(*impl_, layerMask, includeTriggers, test);
    b2AABB box;
    // The small margin gives the box some area for the broadphase; TestPoint still decides at the
    // exact point.
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    impl_->world.QueryAABB(&q, box);
    // No trigger flag is needed for the crowd, because a trigger collider keeps a body from
    // qualifying.
    impl_->crowd.overlap(p, 0, layerMask, q.hits);
    return q.sorted();
}

std::vector<OverlapHit> PhysicsWorld::overlapCircle(Vec2 center, float radius, uint32_t layerMask,
                                                    bool includeTriggers) const {
    if (!finite(center) || !finite(radius)) return {};
    if (radius <= 0) return overlapPoint(center, layerMask, includeTriggers);
    b2CircleShape circle;
    circle.m_p = toB2(center);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    // The query circle is already in world coordinates, hence the identity transform. Child index
    // 0 suffices, as circles and polygons, the shapes addCollider makes, have a single child.
    auto test = [&circle, &identity](b2Fixture* f) {
        return b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform());
    };
    OverlapQuery<decltype(test)> q(*impl_, layerMask, includeTriggers, test);
    b2AABB box;
    box.lowerBound = circle.m_p - b2Vec2(radius, radius);
    box.upperBound = circle.m_p + b2Vec2(radius, radius);
    impl_->world.QueryAABB(&q, box);
    impl_->crowd.overlap(circle.m_p, radius, layerMask, q.hits);
    return q.sorted();
}

PhysicsStats PhysicsWorld::stats() const {
    const Impl& w = *impl_;
    PhysicsStats s;
    s.bodies = w.liveBodies;
    s.colliders = w.liveColliders;
    // Box2D's count includes pairs whose boxes overlap without touching. Crowd pairs are added to
    // both totals here, and the loop below adds the solver's touching contacts, so its cost grows
    // with the number of contacts.
    s.contacts = w.world.GetContactCount() + w.crowd.crowdPairs;
    s.touchingContacts = w.crowd.crowdPairs;
    for (const b2Contact* c = w.world.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++s.touchingContacts;
    s.lastStepMicros = w.lastStepMicros;
    return s;
}

} // namespace sg
