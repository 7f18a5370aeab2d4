#include "platform/physics/PhysicsWorld.h"

#include "platform/base/Log.h"

#include "platform/physics/CrowdGeometry.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace sg {

namespace {

b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 fromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

b2BodyType toB2(BodyType t) {
    switch (t) {
    case BodyType::Static:
        return b2_staticBody;
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

BodyType fromB2(b2BodyType t) {
    switch (t) {
    case b2_staticBody:
        return BodyType::Static;
    case b2_kinematicBody:
        return BodyType::Kinematic;
    case b2_dynamicBody:
        break;
    }
    return BodyType::Dynamic;
}

bool finite(float v) {
    return std::isfinite(v);
}
bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

uint32_t nextGeneration(uint32_t g) {
    return g + 1 == 0 ? 1 : g + 1;
}

uint64_t keyOf(ColliderId c) {
    return (uint64_t(c.index) << 32) | c.generation;
}

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

Vec2 rotate(Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

bool isExit(ContactKind k) {
    return k == ContactKind::TriggerExit || k == ContactKind::CollisionExit;
}

// The solver silently replaces a concave outline by its hull and welds near points, which
// would give content a different shape than it asked for: refuse those instead.
// Brings an accepted outline to counter-clockwise order.
bool preparePolygon(std::vector<Vec2>& pts, const char*& why) {
    const size_t n = pts.size();
    if (n < 3 || n > size_t(ColliderDef::kMaxPolygonPoints)) {
        why = "needs 3 to 8 points";
        return false;
    }
    float area2 = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!finite(pts[i])) {
            why = "has a non-finite point";
            return false;
        }
        area2 += cross(pts[i], pts[(i + 1) % n]);
    }
    if (area2 < 0) {
        std::reverse(pts.begin(), pts.end());
        area2 = -area2;
    }
    const float minDist = 2.0f * b2_linearSlop;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if ((pts[i] - pts[j]).sqrMagnitude() < minDist * minDist) {
                why = "has points closer than the solver can tell apart";
                return false;
            }
    if (area2 <= 2.0f * minDist * minDist) {
        why = "has no area";
        return false;
    }
    // Every point on the inner side of every edge: convex and not wound twice.
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = pts[i], edge = pts[(i + 1) % n] - a;
        for (size_t j = 0; j < n; ++j) {
            if (j == i || j == (i + 1) % n) continue;
            Vec2 d = pts[j] - a;
            if (cross(edge, d) < -1e-5f * edge.magnitude() * d.magnitude()) {
                why = "is not convex";
                return false;
            }
        }
    }
    return true;
}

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

// --- The crowd
//
// Crowd bodies are moving bodies (dynamic or kinematic) whose only collider is a solid circle
// on a layer that has a crowd partner (setLayersCrowd). They are taken out of the solver
// altogether: each keeps a body in `shelf`, a world that is never stepped and has no
// broadphase proxies (its bodies are disabled), which holds the body's settings and shape,
// while its motion lives in a CrowdBody and is integrated here. Everything they take part in
// is found on a uniform grid of their centres, rebuilt each step: crowd pairs are pushed apart
// (the crowd pass), solver fixtures are met shape against circle (solids pushed out, triggers
// noticed), fast bullets are swept, and queries merge the circles with the solver's answers.
// A body that stops qualifying goes back to the solver with its motion and its pairs.
//
// Approximations, against a solver body: no friction torque on a rotating crowd body; its
// centre of mass is its circle's centre; contacts are resolved in one pass after the motion.

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    struct BodySlot {
        b2Body* body = nullptr; // null: free slot; for a crowd body, its body in `shelf`
        uint32_t generation = 1;
        uint64_t user = 0;
        int layer = 0;
        float massOverride = 0;
        bool enabled = true;
        bool crowd = false;
        bool moving = false, rotating = false;
        bool forced = false, pushed = false, moved = false;
        Vec2 moveTarget;
        float rotateTarget = 0; // radians
        b2Vec2 force{0, 0};     // forces and torques until the next step
        float torque = 0;
        b2Vec2 push{0, 0}; // the crowd's push on a solver body, given as motion next step
        std::vector<uint32_t> colliders;
    };
    struct ColliderSlot {
        b2Fixture* fixture = nullptr; // null: free slot
        uint32_t generation = 1;
        uint32_t body = 0;
        int ownLayer = -1;
        std::optional<uint64_t> ownUser;
        bool trigger = false;
    };
    // A crowd body's motion; its settings are mirrored from its shelf body.
    struct CrowdBody {
        b2Vec2 c{0, 0};    // circle centre (the centre of mass), world
        b2Vec2 v{0, 0};    // linear velocity
        b2Vec2 off{0, 0};  // circle centre in body space
        b2Vec2 roff{0, 0}; // the same, turned by the body's angle: origin = c - roff
        float a = 0, w = 0;
        float radius = 0, mass = 0, invMass = 0, invI = 0;
        float linearDamping = 0, angularDamping = 0, gravityScale = 1;
        float friction = 0, restitution = 0, restitutionThreshold = 1;
        float sleepTime = 0;
        int layer = 0;
        uint32_t collider = 0;
        uint32_t dense = 0; // place in `members`
        bool dynamic = true, awake = true, allowSleep = true;
        bool enabled = true; // the slot's, where the hot loops can see it
    };
    // A touching pair, sides already in notice order.
    struct Pair {
        uint32_t a = 0, b = 0;
        bool trigger = false;
        bool fresh = true; // entered this step: its notice this step is the enter
    };
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct SavedVelocity {
        b2Body* body;
        b2Vec2 linear;
        float angular;
        bool restoreLinear, restoreAngular;
    };
    struct CrowdSaved {
        uint32_t body;
        b2Vec2 linear;
        float angular;
        bool restoreLinear, restoreAngular;
    };
    struct PushUndo {
        b2Body* body;
        b2Vec2 before, push;
    };
    // Crowd pairs with solver fixtures, as of the last step: per crowd body, its partners.
    struct Partner {
        uint32_t collider = 0;
        uint32_t generation = 0; // 0: ended since
        uint32_t body = 0;       // the crowd body
    };
    // A crowd body touching a solver fixture this step.
    struct Hit {
        uint32_t collider;
        int32_t next;
        float toi; // swept bullets: when along the step it touched
        b2Vec2 point, normal;
    };
    // A solver fixture near the crowd this step.
    struct Near {
        uint32_t collider;
        b2Fixture* fixture;
        b2Body* body;
        int layer;
        bool trigger, dynamic, isStatic, crowdShape, circle, ccd, aligned;
        uint32_t meetMask; // crowd layers it meets as a pair
        b2Vec2 lo, hi;     // box: an axis-aligned rectangle's corners
        b2AABB box;
        b2Vec2 centre; // circle
        float radius;  // circle
        int polygon;   // index in `polygons`
        b2Vec2 from;   // swept bullets: the circle's centre before the step
    };
    struct Grid {
        bool valid = false;
        b2Vec2 lo{0, 0};
        float cell = 1, inv = 1;
        int nx = 1, ny = 1;
        float maxRadius = 0, slack = 0;
        std::vector<int32_t> start;  // nx * ny + 1
        std::vector<uint32_t> items; // body indices, cell after cell, in body order in a cell
        std::vector<int32_t> cellOf; // by item
        uint32_t layers = 0;         // layers present
    };

    PhysicsSettings settings;
    b2World world;
    b2World shelf; // crowd bodies' shapes and settings; never stepped
    std::vector<BodySlot> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<ColliderSlot> colliders;
    std::vector<uint32_t> freeColliders;
    int liveBodies = 0, liveColliders = 0;

    std::vector<std::string> layerNames;
    std::array<uint32_t, kMaxLayers> collideMask;
    std::array<uint32_t, kMaxLayers> crowdMask{};

    std::vector<CrowdBody> crowdBodies; // by body index
    std::vector<uint32_t> members;      // crowd bodies in body order
    bool membersDirty = false;
    float typicalRadius = 0;
    Grid grid;
    std::vector<Partner> partners;                    // member after member
    std::vector<uint32_t> partnerStart, partnerCount; // by body index
    std::vector<uint32_t> solverPairs;                // by solver collider: its crowd pairs
    std::vector<uint32_t> solverTouched;
    int crowdPairs = 0;
    // Working lists of a step, kept between steps.
    std::vector<Hit> hits;
    std::vector<int32_t> hitHead, hitTail; // by dense index
    std::vector<Near> near;
    std::vector<crowd::WorldPolygon> polygons;
    std::vector<int32_t> bigs;
    std::vector<int32_t> gridFill, gridCells;
    std::vector<b2Body*> externals; // solver bodies in the crowd pass
    std::vector<CrowdSaved> crowdSaved;
    std::vector<BodyId> forcedList, pushedList;
    std::vector<PushUndo> pushUndo;
    std::vector<std::pair<uint32_t, b2Transform>> bulletsBefore; // by body index
    std::vector<Partner> nextPartners;
    struct LateEnter {
        uint64_t key;
        float toi;
        ContactEvent event;
    };
    std::vector<LateEnter> lateEnters;

    // Ordered maps: stays are reported in key order, which must not depend on addresses.
    std::map<PairKey, Pair> touching;
    // Pairs parted only because a body changed type or moved in or out of the crowd; they
    // are looked for again in the next step, and only those that do not come back get their
    // exit then (also when a side was destroyed or disabled meanwhile).
    std::map<PairKey, ContactEvent> recheck;
    bool holdExits = false;

    std::vector<ContactEvent> events;  // the last step's notices
    std::vector<ContactEvent> pending; // caused since, reported with the next step
    std::vector<ContactEvent>* sink = &pending;
    std::vector<BodyId> moving;
    std::vector<SavedVelocity> saved;
    ContactListener* listener = nullptr;
    bool busy = false; // inside step(), delivery included
    int64_t lastStepMicros = 0;

    explicit Impl(const PhysicsSettings& s)
        : settings(s), world(toB2(s.gravity)), shelf(b2Vec2(0, 0)) {
        collideMask.fill(kAllLayers);
        world.SetContactListener(this);
        world.SetContactFilter(this);
        world.SetAllowSleeping(s.allowSleep);
        settings.velocityIterations = std::max(1, s.velocityIterations);
        settings.positionIterations = std::max(1, s.positionIterations);
    }

    // --- Slots
    BodySlot* body(BodyId id) {
        if (id.index >= bodies.size()) return nullptr;
        BodySlot& s = bodies[id.index];
        return s.body && s.generation == id.generation ? &s : nullptr;
    }
    const BodySlot* body(BodyId id) const { return const_cast<Impl*>(this)->body(id); }
    ColliderSlot* collider(ColliderId id) {
        if (id.index >= colliders.size()) return nullptr;
        ColliderSlot& s = colliders[id.index];
        return s.fixture && s.generation == id.generation ? &s : nullptr;
    }
    const ColliderSlot* collider(ColliderId id) const {
        return const_cast<Impl*>(this)->collider(id);
    }
    BodyId bodyId(uint32_t index) const { return {index, bodies[index].generation}; }
    ColliderId colliderId(uint32_t index) const { return {index, colliders[index].generation}; }
    static uint32_t indexOf(b2Fixture* f) {
        return static_cast<uint32_t>(f->GetUserData().pointer);
    }
    static uint32_t indexOf(b2Body* b) { return static_cast<uint32_t>(b->GetUserData().pointer); }
    int layerOf(const ColliderSlot& c) const {
        return c.ownLayer >= 0 ? c.ownLayer : bodies[c.body].layer;
    }
    uint64_t userOf(const ColliderSlot& c) const {
        return c.ownUser ? *c.ownUser : bodies[c.body].user;
    }
    bool passes(const ColliderSlot& c, uint32_t mask, bool triggers) const {
        return (triggers || !c.trigger) && ((mask >> layerOf(c)) & 1u);
    }
    PairKey pairKey(uint32_t a, uint32_t b) const {
        uint64_t ka = keyOf(colliderId(a)), kb = keyOf(colliderId(b));
        return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
    }
    static PairKey pairKey(const ContactEvent& e) {
        uint64_t ka = keyOf(e.colliderA), kb = keyOf(e.colliderB);
        return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
    }
    CrowdBody& crowdOf(const BodySlot& s) { return crowdBodies[size_t(&s - bodies.data())]; }
    const CrowdBody& crowdOf(const BodySlot& s) const {
        return crowdBodies[size_t(&s - bodies.data())];
    }
    uint32_t indexOf(const BodySlot& s) const { return uint32_t(&s - bodies.data()); }
    // The body's origin and angle (degrees), wherever it is simulated.
    Vec2 positionOf(const BodySlot& s) const {
        if (!s.crowd) return fromB2(s.body->GetPosition());
        const CrowdBody& m = crowdOf(s);
        return fromB2(m.c - m.roff);
    }
    float angleOf(const BodySlot& s) const {
        return (s.crowd ? crowdOf(s).a : s.body->GetAngle()) * kRad2Deg;
    }

    static int checkedLayer(int layer, const char* what) {
        if (layer >= 0 && layer < kMaxLayers) return layer;
        log::warn("physics: {} layer {} is out of range, using layer 0", what, layer);
        return 0;
    }

    // --- Notices
    // Trigger side first; otherwise collider order. Returns whether the sides were swapped.
    bool order(uint32_t& a, uint32_t& b) const {
        bool ta = colliders[a].trigger, tb = colliders[b].trigger;
        bool swap = ta != tb ? tb : keyOf(colliderId(b)) < keyOf(colliderId(a));
        if (swap) std::swap(a, b);
        return swap;
    }
    ContactEvent makeEvent(ContactKind kind, uint32_t a, uint32_t b) const {
        const ColliderSlot& ca = colliders[a];
        const ColliderSlot& cb = colliders[b];
        ContactEvent e;
        e.kind = kind;
        e.bodyA = bodyId(ca.body);
        e.bodyB = bodyId(cb.body);
        e.colliderA = colliderId(a);
        e.colliderB = colliderId(b);
        e.userA = userOf(ca);
        e.userB = userOf(cb);
        e.triggerA = ca.trigger;
        e.triggerB = cb.trigger;
        return e;
    }
    bool staysWanted(bool trigger) const {
        return trigger ? settings.triggerStay : settings.collisionStay;
    }

    void BeginContact(b2Contact* contact) override {
        uint32_t a = indexOf(contact->GetFixtureA()), b = indexOf(contact->GetFixtureB());
        const bool trigger =
            contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        const PairKey key = pairKey(a, b);
        const bool resumed = recheck.erase(key) > 0;
        const bool swapped = order(a, b);
        if (staysWanted(trigger)) touching[key] = Pair{a, b, trigger, !resumed};
        if (resumed) return;
        ContactEvent e =
            makeEvent(trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter, a, b);
        if (!trigger) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            const int n = std::max(1, contact->GetManifold()->pointCount);
            Vec2 p;
            for (int i = 0; i < n; ++i)
                p += fromB2(wm.points[i]);
            e.point = p / float(n);
            e.normal = swapped ? -fromB2(wm.normal) : fromB2(wm.normal);
        }
        sink->push_back(e);
    }

    void EndContact(b2Contact* contact) override {
        const bool trigger =
            contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        endTouch(indexOf(contact->GetFixtureA()), indexOf(contact->GetFixtureB()), trigger,
                 holdExits);
    }

    // A touching pair parted: its exit is reported, or held to be checked again when `hold`.
    void endTouch(uint32_t a, uint32_t b, bool trigger, bool hold) {
        const PairKey key = pairKey(a, b);
        touching.erase(key);
        order(a, b);
        ContactEvent e =
            makeEvent(trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit, a, b);
        if (hold)
            recheck[key] = e;
        else
            sink->push_back(e);
    }

    bool crowdShape(const b2Fixture* f) const {
        return !f->IsSensor() && f->GetType() == b2Shape::e_circle &&
               f->GetBody()->GetType() != b2_staticBody;
    }
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        int la = layerOf(colliders[indexOf(fa)]), lb = layerOf(colliders[indexOf(fb)]);
        if (!((collideMask[la] >> lb) & 1u)) return false;
        // Crowd pairs are the crowd pass's business.
        if (((crowdMask[la] >> lb) & 1u) && crowdShape(fa) && crowdShape(fb)) return false;
        return true;
    }

    // --- Crowd membership

    bool qualifies(const BodySlot& s) const {
        if (!s.body || s.body->GetType() == b2_staticBody || s.colliders.size() != 1) return false;
        const ColliderSlot& c = colliders[s.colliders[0]];
        return !c.trigger && c.fixture->GetType() == b2Shape::e_circle && crowdMask[layerOf(c)];
    }

    void growBodyArrays() {
        if (crowdBodies.size() < bodies.size()) {
            crowdBodies.resize(bodies.size());
            partnerStart.resize(bodies.size(), 0);
            partnerCount.resize(bodies.size(), 0);
        }
    }

    // The crowd body's settings as its shelf body has them.
    void refreshCrowd(BodySlot& s) {
        CrowdBody& m = crowdOf(s);
        b2Body* b = s.body;
        const ColliderSlot& c = colliders[s.colliders[0]];
        const auto* circle = static_cast<const b2CircleShape*>(c.fixture->GetShape());
        m.off = circle->m_p;
        m.radius = circle->m_radius;
        m.dynamic = b->GetType() == b2_dynamicBody;
        m.mass = m.dynamic ? b->GetMass() : 0;
        m.invMass = m.mass > 0 ? 1 / m.mass : 0;
        const b2Vec2 lc = b->GetLocalCenter();
        const float centralI = b->GetInertia() - b->GetMass() * b2Dot(lc, lc);
        m.invI = m.dynamic && !b->IsFixedRotation() && centralI > 0 ? 1 / centralI : 0;
        m.linearDamping = b->GetLinearDamping();
        m.angularDamping = b->GetAngularDamping();
        m.gravityScale = b->GetGravityScale();
        m.allowSleep = b->IsSleepingAllowed();
        m.friction = c.fixture->GetFriction();
        m.restitution = c.fixture->GetRestitution();
        m.restitutionThreshold = c.fixture->GetRestitutionThreshold();
        m.layer = layerOf(c);
        m.collider = s.colliders[0];
    }
    void turnCrowd(CrowdBody& m) { m.roff = b2Mul(b2Rot(m.a), m.off); }

    // A copy of the body, its fixtures and their settings in another world.
    void cloneBody(BodySlot& s, b2World& to, bool enabled) {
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
        d.enabled = enabled;
        d.gravityScale = from->GetGravityScale();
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
            c.fixture = b->CreateFixture(&fd);
        }
        s.body = b;
        applyMass(s);
    }

    // Writes the crowd body's motion back to its shelf body.
    void syncShelf(BodySlot& s) {
        const CrowdBody& m = crowdOf(s);
        b2Body* b = s.body;
        b->SetTransform(m.c - m.roff, m.a);
        b->SetLinearVelocity(m.v);
        b->SetAngularVelocity(m.w);
        b->SetAwake(m.awake);
    }

    // Moves the body to the shelf; joinCrowd then makes it a crowd body.
    void shelve(BodySlot& s) {
        growBodyArrays();
        b2Body* old = s.body;
        cloneBody(s, shelf, false);
        // Its solver pairs wait for the crowd code to find them again.
        holdExits = true;
        world.DestroyBody(old);
        holdExits = false;
    }
    void toCrowd(BodySlot& s) {
        shelve(s);
        joinCrowd(s);
    }
    void joinCrowd(BodySlot& s) {
        s.crowd = true;
        CrowdBody& m = crowdOf(s);
        refreshCrowd(s);
        b2Body* b = s.body;
        m.a = b->GetAngle();
        turnCrowd(m);
        m.c = b->GetPosition() + m.roff;
        m.v = b->GetLinearVelocity();
        m.w = b->GetAngularVelocity();
        m.awake = b->IsAwake();
        m.enabled = s.enabled;
        m.sleepTime = 0;
        partnerCount[indexOf(s)] = 0;
        membersDirty = true;
    }

    void fromCrowd(BodySlot& s) {
        const uint32_t index = indexOf(s);
        endMemberPairs(index, true); // the solver finds them again in the next step
        syncShelf(s);
        b2Body* old = s.body;
        s.crowd = false;
        cloneBody(s, world, s.enabled);
        shelf.DestroyBody(old);
        membersDirty = true;
        wakeAround(s);
    }

    void requalify(BodySlot& s) {
        const bool q = qualifies(s);
        if (q && !s.crowd)
            toCrowd(s);
        else if (!q && s.crowd)
            fromCrowd(s);
    }

    void rebuildMembers() {
        if (!membersDirty) return;
        membersDirty = false;
        grid.valid = false;
        growBodyArrays();
        members.clear();
        std::vector<float> radii;
        for (uint32_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].body && bodies[i].crowd) {
                crowdBodies[i].dense = uint32_t(members.size());
                members.push_back(i);
                radii.push_back(crowdBodies[i].radius);
            }
        typicalRadius = 0;
        if (!radii.empty()) {
            // Most circles fit a grid cell; the few larger ones look further.
            auto at = radii.begin() + ptrdiff_t((radii.size() - 1) * 9 / 10);
            std::nth_element(radii.begin(), at, radii.end());
            typicalRadius = *at;
        }
    }

    // --- Crowd pairs with solver fixtures

    // Ends the crowd body's pairs: their exits now, or held until the next step shows which
    // come back.
    void endMemberPairs(uint32_t b, bool hold) {
        if (b >= partnerCount.size()) return;
        const uint32_t mc = crowdBodies[b].collider;
        for (uint32_t k = 0; k < partnerCount[b]; ++k) {
            Partner& p = partners[partnerStart[b] + k];
            if (!p.generation) continue;
            endPair(p, mc, hold);
        }
        partnerCount[b] = 0;
    }
    // Ends the crowd pairs of a solver collider. Few solver colliders have any (a sensor over
    // the crowd, a bullet in it): only those look through the pairs.
    void endSolverPairs(uint32_t c, bool hold) {
        if (c >= solverPairs.size() || solverPairs[c] == 0) return;
        solverPairs[c] = 0;
        const uint32_t gen = colliders[c].generation;
        for (Partner& p : partners)
            if (p.generation == gen && p.collider == c)
                endPair(p, crowdBodies[p.body].collider, hold);
    }
    void endPair(Partner& p, uint32_t memberCollider, bool hold) {
        endTouch(p.collider, memberCollider, colliders[p.collider].trigger, hold);
        p.generation = 0;
        --crowdPairs;
    }

    // The enters and exits of this step's crowd pairs against last step's.
    void crowdNotices() {
        for (uint32_t c : solverTouched)
            if (c < solverPairs.size()) solverPairs[c] = 0;
        solverTouched.clear();
        if (solverPairs.size() < colliders.size()) solverPairs.resize(colliders.size(), 0);
        nextPartners.clear();
        lateEnters.clear();
        crowdPairs = 0;
        for (size_t k = 0; k < members.size(); ++k) {
            const uint32_t b = members[k];
            const uint32_t prevStart = partnerStart[b], prevCount = partnerCount[b];
            const uint32_t start = uint32_t(nextPartners.size());
            const int32_t head = k < hitHead.size() ? hitHead[k] : -1;
            if (head < 0 && prevCount == 0) {
                partnerStart[b] = start;
                continue;
            }
            // Mostly the same partners as last step, in the same order: nothing to tell.
            uint32_t same = 0;
            int32_t h = head;
            for (; h >= 0 && same < prevCount; h = hits[size_t(h)].next, ++same) {
                const Partner& p = partners[prevStart + same];
                if (p.collider != hits[size_t(h)].collider ||
                    p.generation != colliders[p.collider].generation)
                    break;
            }
            if (h < 0 && same == prevCount) {
                for (uint32_t i = 0; i < prevCount; ++i) {
                    const Partner& p = partners[prevStart + i];
                    nextPartners.push_back(p);
                    if (solverPairs[p.collider]++ == 0) solverTouched.push_back(p.collider);
                }
            } else {
                changedPairs(b, head, prevStart, prevCount);
            }
            const uint32_t count = uint32_t(nextPartners.size()) - start;
            partnerStart[b] = start;
            partnerCount[b] = count;
            crowdPairs += int(count);
        }
        partners.swap(nextPartners);
        // Swept bullets: along each bullet's path, in the order it met them.
        std::stable_sort(lateEnters.begin(), lateEnters.end(),
                         [](const LateEnter& x, const LateEnter& y) {
                             return x.key != y.key ? x.key < y.key : x.toi < y.toi;
                         });
        for (const LateEnter& l : lateEnters)
            sink->push_back(l.event);
    }

    void changedPairs(uint32_t b, int32_t head, uint32_t prevStart, uint32_t prevCount) {
        const uint32_t mc = crowdBodies[b].collider;
        for (int32_t h = head; h >= 0; h = hits[size_t(h)].next) {
            const Hit& hit = hits[size_t(h)];
            const uint32_t gen = colliders[hit.collider].generation;
            bool known = false;
            for (uint32_t i = 0; i < prevCount; ++i) {
                Partner& p = partners[prevStart + i];
                if (p.generation == gen && p.collider == hit.collider) {
                    known = true;
                    p.generation = 0; // matched
                    break;
                }
            }
            nextPartners.push_back({hit.collider, gen, b});
            if (solverPairs[hit.collider]++ == 0) solverTouched.push_back(hit.collider);
            if (known) continue;
            const PairKey key = pairKey(hit.collider, mc);
            const bool resumed = !recheck.empty() && recheck.erase(key) > 0;
            uint32_t sa = hit.collider, sb = mc;
            const bool trigger = colliders[sa].trigger;
            const bool swapped = order(sa, sb);
            if (staysWanted(trigger)) touching[key] = Pair{sa, sb, trigger, !resumed};
            if (resumed) continue;
            ContactEvent e = makeEvent(
                trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter, sa, sb);
            if (!trigger) {
                e.point = fromB2(hit.point);
                e.normal = swapped ? -fromB2(hit.normal) : fromB2(hit.normal);
            }
            if (hit.toi < 1)
                lateEnters.push_back({keyOf(colliderId(hit.collider)), hit.toi, e});
            else
                sink->push_back(e);
        }
        // Last step's partners not met again have parted.
        for (uint32_t i = 0; i < prevCount; ++i) {
            Partner& p = partners[prevStart + i];
            if (!p.generation) continue;
            ++crowdPairs; // endPair counts it off
            endPair(p, mc, false);
        }
    }

    // --- The crowd's grid

    // Clamped before any conversion: far or non-finite points land in an edge cell.
    static int cellIndex(float f, int n) { return f > 0 ? f < float(n - 1) ? int(f) : n - 1 : 0; }
    void cellOf(b2Vec2 p, int& cx, int& cy) const {
        cx = cellIndex((p.x - grid.lo.x) * grid.inv, grid.nx);
        cy = cellIndex((p.y - grid.lo.y) * grid.inv, grid.ny);
    }

    // On the grid: enabled, somewhere. A body sent to infinity takes part in nothing.
    static bool gridded(const CrowdBody& m) {
        return m.enabled && std::isfinite(m.c.x) && std::isfinite(m.c.y);
    }
    void buildGrid() {
        rebuildMembers();
        Grid& g = grid;
        g.items.clear();
        g.cellOf.clear();
        g.layers = 0;
        g.maxRadius = 0;
        g.slack = 0;
        b2Vec2 lo{FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX};
        // One pass over the bodies in member order, which is their order in memory: what the
        // filing and the separation read of each is copied out, so that neither goes back to
        // ten thousand bodies in cell order.
        const size_t count = members.size();
        memberSep.resize(count);
        memberItem.assign(count, -1);
        size_t n = 0;
        for (size_t k = 0; k < count; ++k) {
            const CrowdBody& m = crowdBodies[members[k]];
            if (!gridded(m)) continue;
            memberItem[k] = 0; // filed below
            ++n;
            lo = b2Min(lo, m.c);
            hi = b2Max(hi, m.c);
            g.maxRadius = std::max(g.maxRadius, m.radius);
            g.layers |= 1u << m.layer;
            memberSep[k] = {m.c, m.v, b2Vec2_zero, m.radius, m.invMass, uint32_t(m.layer), 0};
        }
        g.valid = true;
        if (n == 0) {
            g.nx = g.ny = 1;
            g.start.assign(2, 0);
            return;
        }
        float cell = std::max(2 * std::max(typicalRadius, 0.01f), 1e-3f);
        const double cap = std::max<double>(4096, 16.0 * double(n));
        const b2Vec2 ext = hi - lo;
        for (;;) {
            const double nx = std::floor(double(ext.x) / cell) + 1;
            const double ny = std::floor(double(ext.y) / cell) + 1;
            if (nx * ny <= cap) {
                g.nx = int(nx);
                g.ny = int(ny);
                break;
            }
            cell *= 1.5f;
        }
        g.lo = lo;
        g.cell = cell;
        g.inv = 1 / cell;
        const size_t cells = size_t(g.nx) * size_t(g.ny);
        g.start.assign(cells + 1, 0);
        g.cellOf.resize(n);
        g.items.resize(n);
        itemMember.resize(n);
        // Counting sort by cell; within a cell, body order.
        std::vector<int32_t>& tmp = g.cellOf; // cell of each member, in member order first
        size_t i = 0;
        for (size_t k = 0; k < count; ++k) {
            if (memberItem[k] < 0) continue;
            int cx, cy;
            cellOf(memberSep[k].p, cx, cy);
            tmp[i] = cy * g.nx + cx;
            ++g.start[size_t(tmp[i]) + 1];
            ++i;
        }
        for (size_t c = 0; c < cells; ++c)
            g.start[c + 1] += g.start[c];
        std::vector<int32_t>& fill = gridFill;
        fill.assign(g.start.begin(), g.start.end() - 1);
        std::vector<int32_t>& byItem = gridCells;
        byItem.resize(n);
        i = 0;
        for (size_t k = 0; k < count; ++k) {
            if (memberItem[k] < 0) continue;
            const int32_t at = fill[size_t(tmp[i])]++;
            g.items[size_t(at)] = members[k];
            byItem[size_t(at)] = tmp[i];
            memberItem[k] = at;
            itemMember[size_t(at)] = uint32_t(k);
            ++i;
        }
        g.cellOf.swap(byItem);
    }

    // Calls fn(item) for grid items whose circle may reach into the box.
    template <typename Fn> void gridQuery(b2AABB box, Fn&& fn) const {
        const Grid& g = grid;
        if (g.items.empty()) return;
        const float m = g.maxRadius + g.slack;
        int x0, y0, x1, y1;
        const b2Vec2 lo = box.lowerBound - b2Vec2(m, m), hi = box.upperBound + b2Vec2(m, m);
        const b2Vec2 glo = g.lo, ghi = g.lo + b2Vec2(float(g.nx) * g.cell, float(g.ny) * g.cell);
        // Items outside the grid's box sit in its edge cells.
        if (hi.x < glo.x - m || hi.y < glo.y - m || lo.x > ghi.x + m || lo.y > ghi.y + m) return;
        cellOf(lo, x0, y0);
        cellOf(hi, x1, y1);
        for (int y = y0; y <= y1; ++y) {
            const int32_t* row = g.start.data() + size_t(y) * size_t(g.nx);
            for (int32_t j = row[x0]; j < row[x1 + 1]; ++j)
                fn(j);
        }
    }

    void ensureGrid() const {
        Impl& self = const_cast<Impl&>(*this);
        self.rebuildMembers();
        if (!grid.valid) self.buildGrid();
    }

    // --- The crowd's step

    void integrateCrowd(float h) {
        const b2Vec2 g = world.GetGravity();
        for (uint32_t b : members) {
            if (!crowdBodies[b].enabled) continue;
            CrowdBody& m = crowdBodies[b];
            if (!m.awake) continue;
            if (m.dynamic) {
                m.v += (h * m.gravityScale) * g;
                m.v *= 1.0f / (1.0f + h * m.linearDamping);
                m.w *= 1.0f / (1.0f + h * m.angularDamping);
            }
            const b2Vec2 t = h * m.v;
            if (b2Dot(t, t) > b2_maxTranslationSquared) m.v *= b2_maxTranslation / t.Length();
            const float r = h * m.w;
            if (r * r > b2_maxRotationSquared) m.w *= b2_maxRotation / std::fabs(r);
            m.c += h * m.v;
            if (m.w != 0) {
                m.a += h * m.w;
                turnCrowd(m);
            }
        }
    }

    void wake(CrowdBody& m) {
        m.awake = true;
        m.sleepTime = 0;
    }
    // Whether forces move the body; waking it as the solver does when a force arrives.
    bool takesForces(BodySlot& s) {
        if (s.body->GetType() != b2_dynamicBody) return false;
        if (s.crowd)
            wake(crowdOf(s));
        else
            s.body->SetAwake(true);
        if (!s.forced) {
            s.forced = true;
            forcedList.push_back(bodyId(indexOf(s)));
        }
        return true;
    }
    b2Vec2 centreOf(const BodySlot& s) const {
        return s.crowd ? crowdOf(s).c : s.body->GetWorldCenter();
    }

    // The solver fixtures near the crowd, in collider order.
    void gatherNear() {
        near.clear();
        polygons.clear();
        externals.clear();
        if (grid.items.empty()) return;
        const Grid& g = grid;
        b2AABB box;
        const float m = g.maxRadius + b2_maxLinearCorrection;
        box.lowerBound = g.lo - b2Vec2(m, m);
        box.upperBound = g.lo + b2Vec2(float(g.nx) * g.cell + m, float(g.ny) * g.cell + m);
        struct Collect final : b2QueryCallback {
            std::vector<uint32_t> found;
            bool ReportFixture(b2Fixture* f) override {
                found.push_back(indexOf(f));
                return true;
            }
        } q;
        world.QueryAABB(&q, box);
        std::sort(q.found.begin(), q.found.end());
        q.found.erase(std::unique(q.found.begin(), q.found.end()), q.found.end());
        for (uint32_t ci : q.found) {
            const ColliderSlot& c = colliders[ci];
            const int layer = layerOf(c);
            if (!(collideMask[layer] & g.layers)) continue;
            Near n{};
            n.collider = ci;
            n.fixture = c.fixture;
            n.body = c.fixture->GetBody();
            n.layer = layer;
            n.trigger = c.trigger;
            n.dynamic = n.body->GetType() == b2_dynamicBody;
            n.isStatic = n.body->GetType() == b2_staticBody;
            n.crowdShape = (crowdMask[layer] & g.layers) && crowdShape(c.fixture);
            n.meetMask = collideMask[layer] & ~(n.crowdShape ? crowdMask[layer] : 0u);
            n.aligned = false;
            const b2Transform& xf = n.body->GetTransform();
            const b2Shape* shape = c.fixture->GetShape();
            shape->ComputeAABB(&n.box, xf, 0);
            n.polygon = -1;
            if (shape->GetType() == b2Shape::e_circle) {
                const auto* circle = static_cast<const b2CircleShape*>(shape);
                n.circle = true;
                n.centre = b2Mul(xf, circle->m_p);
                n.radius = circle->m_radius;
            } else if (shape->GetType() == b2Shape::e_polygon) {
                n.polygon = int(polygons.size());
                polygons.emplace_back();
                const crowd::WorldPolygon& wp = polygons.back();
                crowd::toWorld(*static_cast<const b2PolygonShape*>(shape), xf, polygons.back());
                // An axis-aligned rectangle: a centre inside it needs no further test.
                if (wp.count == 4) {
                    bool aligned = true;
                    for (int i = 0; i < 4; ++i)
                        aligned &= std::fabs(wp.n[i].x * wp.n[i].y) < 1e-6f;
                    if (aligned) {
                        n.aligned = true;
                        n.lo = b2Min(b2Min(wp.v[0], wp.v[1]), b2Min(wp.v[2], wp.v[3]));
                        n.hi = b2Max(b2Max(wp.v[0], wp.v[1]), b2Max(wp.v[2], wp.v[3]));
                    }
                }
            } else {
                continue; // the world makes no other shapes
            }
            n.ccd = false;
            if (n.circle && n.dynamic && n.body->IsBullet()) {
                const uint32_t bi = indexOf(n.body);
                for (const auto& [index, before] : bulletsBefore)
                    if (index == bi) {
                        const auto* circle = static_cast<const b2CircleShape*>(shape);
                        n.from = b2Mul(before, circle->m_p);
                        n.ccd = (n.centre - n.from).LengthSquared() > 0.25f * n.radius * n.radius;
                    }
            }
            if (n.crowdShape &&
                std::find(externals.begin(), externals.end(), n.body) == externals.end())
                externals.push_back(n.body);
            near.push_back(n);
        }
    }

    // The crowd pass: crowd pairs pushed apart along the line between the centres, shared by
    // inverse mass, losing the part of their closing speed along that line. Circles larger
    // than half a grid cell, and solver circles on crowd layers, look further for partners.
    struct SepItem {
        b2Vec2 p, v, shift;
        float r, im;
        uint32_t layer;
        uint32_t big;
    };
    std::vector<SepItem> sep;         // by grid item, for the separation
    std::vector<SepItem> memberSep;   // by member, as the grid was built
    std::vector<int32_t> memberItem;  // by member: its grid item, -1 when not filed
    std::vector<uint32_t> itemMember; // by grid item: its member
    std::array<uint32_t, kMaxLayers> sepMask{};

    [[gnu::always_inline]] static inline void separatePair(SepItem& a, SepItem& b, uint32_t maskA) {
        const b2Vec2 d = b.p - a.p;
        const float r = a.r + b.r;
        const float dd = d.x * d.x + d.y * d.y;
        if (dd >= r * r || !((maskA >> b.layer) & 1u)) return;
        const float w = a.im + b.im;
        if (w <= 0) return;
        const float len = std::sqrt(dd);
        const b2Vec2 nn = len > 1e-6f ? (1 / len) * d : b2Vec2(1, 0);
        // Part of the overlap each step, as the solver's position correction.
        const float push =
            std::min(b2_maxLinearCorrection, 0.5f * std::max(0.0f, r - len - b2_linearSlop));
        const float pw = push / w;
        a.shift -= (pw * a.im) * nn;
        b.shift += (pw * b.im) * nn;
        const float closing = (b.v.x - a.v.x) * nn.x + (b.v.y - a.v.y) * nn.y;
        if (closing < 0) {
            const float j = -closing / w;
            a.v -= (j * a.im) * nn;
            b.v += (j * b.im) * nn;
        }
    }

    void separate() {
        const Grid& g = grid;
        const size_t n = g.items.size();
        sep.resize(n);
        bigs.clear();
        const float half = 0.5f * g.cell;
        // The members as the grid copied them (nothing has moved them since), in item order.
        for (size_t i = 0; i < n; ++i) {
            SepItem& it = sep[i];
            it = memberSep[itemMember[i]];
            it.big = it.r > half;
            if (it.big) bigs.push_back(int32_t(i));
        }
        // Solver circles on crowd layers take part too, after the members.
        std::vector<uint32_t> extFixtures;
        for (const Near& nr : near)
            if (nr.crowdShape && nr.circle) {
                b2Body* b = nr.body;
                const float im = nr.dynamic ? b->GetMass() > 0 ? 1 / b->GetMass() : 1 : 0;
                sep.push_back({nr.centre, b->GetLinearVelocity(), b2Vec2_zero, nr.radius, im,
                               uint32_t(nr.layer), 1});
                bigs.push_back(int32_t(sep.size() - 1));
                extFixtures.push_back(uint32_t(&nr - near.data()));
            }
        for (int l = 0; l < kMaxLayers; ++l)
            sepMask[size_t(l)] = crowdMask[size_t(l)] & collideMask[size_t(l)];
        SepItem* items = sep.data();
        const int32_t* start = g.start.data();
        const int32_t* cellOf = g.cellOf.data();
        for (size_t i = 0; i < n; ++i) {
            SepItem& a = items[i];
            if (a.big) continue;
            const uint32_t maskA = sepMask[a.layer];
            const int c = cellOf[i];
            const int cx = c % g.nx, cy = c / g.nx;
            const int x0 = std::max(0, cx - 1), x1 = std::min(g.nx - 1, cx + 1);
            // Rows below hold only earlier items; this row from the next item on.
            for (int y = cy; y <= std::min(g.ny - 1, cy + 1); ++y) {
                const int32_t* row = start + size_t(y) * size_t(g.nx);
                const int32_t from = y == cy ? int32_t(i) + 1 : row[x0];
                const int32_t to = row[x1 + 1];
                for (int32_t j = from; j < to; ++j)
                    if (!items[j].big) separatePair(a, items[j], maskA);
            }
        }
        // The big members come first in `bigs`, in item order and so row after row, then the
        // solver circles. A big member meets the later big members only up to the first one filed
        // too many rows further on to touch it (nothing moves while pairs are met, so rows are
        // where they were filed); the pairs left out would do nothing, and the rest keep their
        // order. Elites are a tenth of a horde: all pairs of them would be most of the tests.
        const size_t gridBigs =
            size_t(std::lower_bound(bigs.begin(), bigs.end(), int32_t(n)) - bigs.begin());
        const int64_t rowReach = int64_t(std::ceil(2 * g.maxRadius * g.inv)) + 2;
        for (size_t k = 0; k < bigs.size(); ++k) {
            const size_t i = size_t(bigs[k]);
            b2AABB box;
            const b2Vec2 ext(sep[i].r, sep[i].r);
            box.lowerBound = sep[i].p - ext;
            box.upperBound = sep[i].p + ext;
            const uint32_t maskA = sepMask[sep[i].layer];
            gridQuery(box, [&](int32_t j) {
                if (!sep[size_t(j)].big) separatePair(sep[i], sep[size_t(j)], maskA);
            });
            size_t k2 = k + 1;
            if (k < gridBigs) {
                const int64_t past = (int64_t(cellOf[i] / g.nx) + rowReach + 1) * int64_t(g.nx);
                for (; k2 < gridBigs && int64_t(cellOf[size_t(bigs[k2])]) < past; ++k2)
                    separatePair(sep[i], sep[size_t(bigs[k2])], maskA);
                k2 = gridBigs;
            }
            for (; k2 < bigs.size(); ++k2)
                separatePair(sep[i], sep[size_t(bigs[k2])], maskA);
        }
        // Back to the bodies in member order, their order in memory.
        float slack = 0;
        for (size_t k = 0; k < members.size(); ++k) {
            if (memberItem[k] < 0) continue;
            CrowdBody& m = crowdBodies[members[k]];
            const SepItem& it = sep[size_t(memberItem[k])];
            if (it.shift.x != 0 || it.shift.y != 0) {
                m.c += it.shift;
                wake(m);
                slack = std::max(slack, b2Dot(it.shift, it.shift));
            }
            if (it.v.x != m.v.x || it.v.y != m.v.y) {
                m.v = it.v;
                wake(m);
            }
        }
        grid.slack = std::sqrt(slack);
        for (size_t e = 0; e < extFixtures.size(); ++e) {
            const SepItem& it = sep[n + e];
            Near& nr = near[extFixtures[e]];
            b2Body* b = nr.body;
            if (it.shift.x != 0 || it.shift.y != 0) {
                b->SetTransform(b->GetPosition() + it.shift, b->GetAngle());
                b->SetAwake(true);
                nr.centre += it.shift;
            }
            if (it.im > 0) b->SetLinearVelocity(it.v);
        }
        sep.resize(n);
    }

    void addHit(uint32_t item, uint32_t collider, float toi, b2Vec2 point, b2Vec2 normal) {
        const uint32_t k = crowdBodies[grid.items[item]].dense;
        const int32_t h = int32_t(hits.size());
        hits.push_back({collider, -1, toi, point, normal});
        if (hitTail[k] >= 0)
            hits[size_t(hitTail[k])].next = h;
        else
            hitHead[k] = h;
        hitTail[k] = h;
    }

    void shiftMember(CrowdBody& m, b2Vec2 s) {
        m.c += s;
        wake(m);
        // How far any item is from where the grid filed it.
        b2Vec2& total = sep[size_t(memberItem[m.dense])].shift;
        total += s;
        grid.slack = std::max(grid.slack, total.Length());
    }

    // Whether the fixture meets this crowd body as a pair.
    static bool meets(const Near& n, const CrowdBody& m) {
        // A pair needs a dynamic body; crowd pairs are the crowd pass's.
        return ((n.meetMask >> m.layer) & 1u) && (n.dynamic || m.dynamic);
    }

    bool touch(const Near& n, const CrowdBody& m, crowd::Touch& t) const {
        return n.circle ? crowd::circleCircle(n.centre, n.radius, m.c, m.radius, 0, t)
                        : crowd::polygonCircle(polygons[size_t(n.polygon)], m.c, m.radius, 0, t);
    }

    // A solid fixture against a crowd circle it touches: the circle pushed out, closing
    // speed taken out, shared with a dynamic body by inverse mass. The solver body's share
    // of the push is given to it as motion in the next step, where the solver keeps it out of
    // walls.
    void respond(const Near& n, CrowdBody& m, const crowd::Touch& t) {
        b2Body* fb = n.body;
        const b2Vec2 nn = t.normal;
        float invF = 0, invIF = 0;
        b2Vec2 rF{0, 0}, vF{0, 0};
        if (!n.isStatic) {
            rF = t.point - fb->GetWorldCenter();
            vF = fb->GetLinearVelocity() + b2Cross(fb->GetAngularVelocity(), rF);
        }
        if (n.dynamic) {
            invF = fb->GetMass() > 0 ? 1 / fb->GetMass() : 0;
            const b2Vec2 lc = fb->GetLocalCenter();
            const float centralI = fb->GetInertia() - fb->GetMass() * b2Dot(lc, lc);
            invIF = !fb->IsFixedRotation() && centralI > 0 ? 1 / centralI : 0;
        }
        const float vn = b2Dot(m.v - vF, nn);
        const float rn = b2Cross(rF, nn);
        const float kn = m.invMass + invF + invIF * rn * rn;
        if (vn < 0 && kn > 0) {
            const float threshold =
                std::min(n.fixture->GetRestitutionThreshold(), m.restitutionThreshold);
            const float e =
                -vn > threshold ? std::max(n.fixture->GetRestitution(), m.restitution) : 0;
            const float jn = -(1 + e) * vn / kn;
            b2Vec2 P = jn * nn;
            // Friction along the contact, up to its share of the normal impulse.
            const b2Vec2 tangent = b2Cross(nn, 1.0f);
            const b2Vec2 vAfter = m.v + m.invMass * P;
            const b2Vec2 vFAfter =
                n.dynamic ? vF - invF * P - invIF * rn * jn * b2Cross(1.0f, rF) : vF;
            const float vt = b2Dot(vAfter - vFAfter, tangent);
            const float rt = b2Cross(rF, tangent);
            const float kt = m.invMass + invF + invIF * rt * rt;
            if (kt > 0) {
                const float mu = std::sqrt(n.fixture->GetFriction() * m.friction);
                const float jt = std::clamp(-vt / kt, -mu * jn, mu * jn);
                P += jt * tangent;
            }
            if (m.invMass > 0) {
                m.v += m.invMass * P;
                wake(m);
            }
            // A body moved this step keeps its own velocity, as the solver's moves do.
            if (n.dynamic && !bodies[indexOf(fb)].moved) fb->ApplyLinearImpulse(-P, t.point, true);
        }
        const float overlap = -t.separation - b2_linearSlop;
        if (overlap <= 0) return;
        if (!n.dynamic || invF <= 0) {
            // Static and kinematic bodies do not give way.
            if (m.dynamic) shiftMember(m, std::min(b2_maxLinearCorrection, overlap) * nn);
            return;
        }
        const float w = m.invMass + invF;
        const float push = std::min(b2_maxLinearCorrection, 0.5f * overlap);
        if (m.invMass > 0) shiftMember(m, (push * m.invMass / w) * nn);
        BodySlot& s = bodies[indexOf(fb)];
        s.push -= (push * invF / w) * nn;
        if (!s.pushed) {
            s.pushed = true;
            pushedList.push_back(bodyId(indexOf(fb)));
        }
    }

    // A bullet's circle swept along its step: every crowd circle it met on the way, for a
    // trigger; for a solid, the bullet stops at the first.
    void sweep(Near& n) {
        const b2Vec2 d = n.centre - n.from;
        b2AABB box;
        box.lowerBound = b2Min(n.from, n.centre) - b2Vec2(n.radius, n.radius);
        box.upperBound = b2Max(n.from, n.centre) + b2Vec2(n.radius, n.radius);
        float first = 2;
        gridQuery(box, [&](int32_t j) {
            const uint32_t b = grid.items[size_t(j)];
            CrowdBody& m = crowdBodies[b];
            if (!meets(n, m)) return;
            const float t = crowd::sweepPointCircle(n.from, d, m.c, n.radius + m.radius);
            if (t < 0) return;
            if (n.trigger)
                addHit(uint32_t(j), n.collider, t, b2Vec2_zero, b2Vec2_zero);
            else
                first = std::min(first, t);
        });
        if (n.trigger || first > 1) return;
        // Back to where it first touched, a little into the circle so it counts as touching.
        const float len = d.Length();
        const float t = std::min(1.0f, first + (len > 0 ? b2_linearSlop / len : 0));
        const b2Vec2 back = (t - 1) * d;
        b2Body* b = n.body;
        b->SetTransform(b->GetPosition() + back, b->GetAngle());
        n.centre += back;
        n.box.lowerBound += back;
        n.box.upperBound += back;
    }

    void crowdContacts() {
        const size_t denseCount = members.size();
        hits.clear();
        hitHead.assign(denseCount, -1);
        hitTail.assign(denseCount, -1);
        if (grid.items.empty()) return;
        // Solids of moving bodies first, then static ones, which have the last word; then the
        // triggers, which see where everything ends up.
        for (int pass = 0; pass < 3; ++pass)
            for (Near& n : near) {
                if (pass != (n.trigger ? 2 : n.isStatic ? 1 : 0)) continue;
                if (n.ccd) {
                    sweep(n);
                    if (n.trigger) continue;
                }
                gridQuery(n.box, [&](int32_t j) {
                    CrowdBody& m = crowdBodies[grid.items[size_t(j)]];
                    if (!meets(n, m)) return;
                    if (n.trigger && n.aligned && m.c.x >= n.lo.x && m.c.x <= n.hi.x &&
                        m.c.y >= n.lo.y && m.c.y <= n.hi.y) {
                        addHit(uint32_t(j), n.collider, 1, {}, {});
                        return;
                    }
                    crowd::Touch t;
                    if (!touch(n, m, t)) return;
                    if (n.trigger) {
                        if (t.separation < 10 * b2_epsilon)
                            addHit(uint32_t(j), n.collider, 1, {}, {});
                        return;
                    }
                    if (t.separation > 0) return;
                    addHit(uint32_t(j), n.collider, 1, t.point, t.normal);
                    respond(n, m, t);
                });
            }
    }

    void crowdStep(float h) {
        rebuildMembers();
        integrateCrowd(h);
        buildGrid();
        gatherNear();
        if (!grid.items.empty()) separate();
        crowdContacts();
        // Sleep, as the solver's islands do it, one body at a time.
        const float linTol = b2_linearSleepTolerance * b2_linearSleepTolerance;
        const float angTol = b2_angularSleepTolerance * b2_angularSleepTolerance;
        for (uint32_t b : members) {
            if (!crowdBodies[b].enabled) continue;
            CrowdBody& m = crowdBodies[b];
            if (!m.awake) continue;
            if (!settings.allowSleep || !m.allowSleep || m.w * m.w > angTol ||
                b2Dot(m.v, m.v) > linTol) {
                m.sleepTime = 0;
                continue;
            }
            m.sleepTime += h;
            if (m.sleepTime >= b2_timeToSleep) {
                m.awake = false;
                m.v.SetZero();
                m.w = 0;
            }
        }
        for (const CrowdSaved& s : crowdSaved) {
            CrowdBody& m = crowdBodies[s.body];
            if (s.restoreLinear) m.v = s.linear;
            if (s.restoreAngular) m.w = s.angular;
        }
        crowdSaved.clear();
    }

    // The solver refreshes contacts only around awake bodies. Geometry that appears or jumps
    // next to sleeping bodies (a static trigger moved, a collider added, a body enabled)
    // must wake them, or their pairs would not be found.
    void wakeAround(BodySlot& s) {
        if (!s.enabled) return;
        b2AABB box;
        if (s.crowd) {
            CrowdBody& m = crowdOf(s);
            wake(m);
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
    void wakeIn(const b2AABB& box) {
        struct Waker final : b2QueryCallback {
            bool ReportFixture(b2Fixture* f) override {
                b2Body* other = f->GetBody();
                if (other->GetType() == b2_dynamicBody) other->SetAwake(true);
                return true;
            }
        } waker;
        world.QueryAABB(&waker, box);
    }

    void applyMass(BodySlot& s) {
        b2Body* b = s.body;
        if (b->GetType() == b2_dynamicBody) {
            b->ResetMassData();
            if (s.massOverride > 0) {
                b2MassData md;
                b->GetMassData(&md);
                const float centerSq = b2Dot(md.center, md.center);
                const float centralI = md.I - md.mass * centerSq;
                const float scale = md.mass > 0 ? s.massOverride / md.mass : 0;
                md.I = centralI > 0 ? centralI * scale + s.massOverride * centerSq : 0;
                md.mass = s.massOverride;
                b->SetMassData(&md);
            }
        }
        if (s.crowd && s.colliders.size() == 1) refreshCrowd(s);
    }

    void refilter(ColliderSlot& c) {
        BodySlot& s = bodies[c.body];
        if (s.crowd) {
            crowdOf(s).layer = layerOf(c);
            return;
        }
        c.fixture->Refilter();
        wakeAround(s);
    }

    void freeCollider(uint32_t index) {
        ColliderSlot& c = colliders[index];
        c.fixture = nullptr;
        c.ownUser.reset();
        c.generation = nextGeneration(c.generation);
        freeColliders.push_back(index);
        --liveColliders;
    }

    bool deliverable(const ContactEvent& e) const {
        if (isExit(e.kind)) return true;
        const BodySlot* a = body(e.bodyA);
        const BodySlot* b = body(e.bodyB);
        return a && b && collider(e.colliderA) && collider(e.colliderB) && a->enabled && b->enabled;
    }

    void deliver(PhysicsWorld& owner) {
        if (!listener) return;
        // Enters dropped because a callback removed one side: their pair's exit is dropped
        // too, so no side hears of a pair it was never told about.
        std::set<PairKey> unannounced;
        for (size_t i = 0; i < events.size() && listener; ++i) {
            const ContactEvent e = events[i];
            if (deliverable(e))
                listener->onContact(owner, e);
            else if (e.kind == ContactKind::TriggerEnter || e.kind == ContactKind::CollisionEnter)
                unannounced.insert(pairKey(e));
        }
        while (!pending.empty() && listener) {
            std::vector<ContactEvent> batch;
            batch.swap(pending);
            for (const ContactEvent& e : batch) {
                if (unannounced.count(pairKey(e))) continue;
                events.push_back(e);
                if (listener) listener->onContact(owner, e);
            }
        }
    }

    // Forces gathered since the last step act over this one.
    void applyForces(float h) {
        for (BodyId id : forcedList) {
            BodySlot* s = body(id);
            if (!s || !s->forced) continue;
            s->forced = false;
            if (s->enabled) {
                if (s->crowd) {
                    CrowdBody& m = crowdOf(*s);
                    if (m.dynamic && m.awake) {
                        m.v += (h * m.invMass) * s->force;
                        m.w += h * m.invI * s->torque;
                    }
                } else if (s->body->GetType() == b2_dynamicBody) {
                    s->body->ApplyForceToCenter(s->force, true);
                    s->body->ApplyTorque(s->torque, true);
                }
            }
            s->force.SetZero();
            s->torque = 0;
        }
        forcedList.clear();
    }

    // The crowd's pushes on solver bodies, as motion in this step only.
    void applyPushes(float h) {
        for (BodyId id : pushedList) {
            BodySlot* s = body(id);
            if (!s || !s->pushed) continue;
            s->pushed = false;
            b2Vec2 p = s->push;
            s->push.SetZero();
            if (s->crowd || !s->enabled || s->body->GetType() != b2_dynamicBody) continue;
            const float len = p.Length();
            const float most = 0.5f * b2_maxLinearCorrection;
            if (len > most) p *= most / len;
            b2Body* b = s->body;
            // The solver damps before it moves: ask for more to arrive.
            const b2Vec2 v = ((1 + h * b->GetLinearDamping()) / h) * p;
            if (!s->moved) pushUndo.push_back({b, b->GetLinearVelocity(), v});
            b->SetLinearVelocity(b->GetLinearVelocity() + v);
            b->SetAwake(true);
        }
        pushedList.clear();
    }
    void undoPushes() {
        for (const PushUndo& u : pushUndo) {
            b2Vec2 v = u.body->GetLinearVelocity() - u.push;
            // What the push did not get through (a wall) does not come back as speed.
            const float len = u.push.Length();
            if (len > 0) {
                const b2Vec2 dir = (1 / len) * u.push;
                const float along = b2Dot(v, dir);
                const float floor = std::min(0.0f, b2Dot(u.before, dir));
                if (along < floor) v += (floor - along) * dir;
            }
            u.body->SetLinearVelocity(v);
        }
        pushUndo.clear();
    }

    void step(PhysicsWorld& owner, float dt) {
        const auto start = std::chrono::steady_clock::now();
        events.clear();
        events.swap(pending);
        sink = &events;

        rebuildMembers();
        startMoves(dt);
        applyForces(dt);
        applyPushes(dt);
        bulletsBefore.clear();
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            if (b->IsBullet() && b->GetType() == b2_dynamicBody && b->IsEnabled())
                bulletsBefore.push_back({indexOf(b), b->GetTransform()});
        world.Step(dt, settings.velocityIterations, settings.positionIterations);
        for (const SavedVelocity& s : saved) {
            if (s.restoreLinear) s.body->SetLinearVelocity(s.linear);
            if (s.restoreAngular) s.body->SetAngularVelocity(s.angular);
        }
        undoPushes();
        crowdStep(dt);
        for (const SavedVelocity& s : saved)
            bodies[indexOf(s.body)].moved = false;
        saved.clear();
        // The solver updates contacts before it moves bodies; a step without time updates
        // them again, so the notices describe where the bodies are now, not a step ago.
        world.Step(0.0f, settings.velocityIterations, settings.positionIterations);
        crowdNotices();

        for (auto& [key, e] : recheck)
            events.push_back(e);
        recheck.clear();
        for (auto& [key, p] : touching) {
            if (p.fresh) {
                p.fresh = false;
                continue;
            }
            events.push_back(makeEvent(
                p.trigger ? ContactKind::TriggerStay : ContactKind::CollisionStay, p.a, p.b));
        }
        sink = &pending;
        lastStepMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
        deliver(owner);
    }

    template <typename Test> struct OverlapQuery final : b2QueryCallback {
        const Impl& w;
        uint32_t mask;
        bool triggers;
        Test test;
        std::vector<OverlapHit> hits;
        OverlapQuery(const Impl& w_, uint32_t m, bool t, Test fn)
            : w(w_), mask(m), triggers(t), test(fn) {}
        bool ReportFixture(b2Fixture* f) override {
            const uint32_t index = Impl::indexOf(f);
            const auto& c = w.colliders[index];
            if (!w.passes(c, mask, triggers) || !test(f)) return true;
            hits.push_back({w.bodyId(c.body), w.colliderId(index), w.userOf(c), c.trigger});
            return true;
        }
        std::vector<OverlapHit> sorted() {
            std::sort(hits.begin(), hits.end(), [](const OverlapHit& a, const OverlapHit& b) {
                return a.user != b.user ? a.user < b.user : keyOf(a.collider) < keyOf(b.collider);
            });
            return std::move(hits);
        }
    };

    // Crowd circles for queries: enabled, alive, in the crowd, on the mask.
    const CrowdBody* queryable(uint32_t b, uint32_t mask) const {
        const BodySlot& s = bodies[b];
        if (!s.body || !s.crowd || !s.enabled) return nullptr;
        const CrowdBody& m = crowdBodies[b];
        return ((mask >> m.layer) & 1u) ? &m : nullptr;
    }

    // Crowd circles overlapping a circle (radius 0: a point), added to `out`.
    void crowdOverlap(b2Vec2 c, float r, uint32_t mask, std::vector<OverlapHit>& out) const {
        if (members.empty() && !membersDirty) return;
        ensureGrid();
        b2AABB box;
        box.lowerBound = c - b2Vec2(r, r);
        box.upperBound = c + b2Vec2(r, r);
        gridQuery(box, [&](int32_t j) {
            const uint32_t b = grid.items[size_t(j)];
            const CrowdBody* m = queryable(b, mask);
            if (!m) return;
            const b2Vec2 d = m->c - c;
            const bool hit = r > 0 ? d.Length() - m->radius - r < 10 * b2_epsilon
                                   : b2Dot(d, d) <= m->radius * m->radius;
            if (!hit) return;
            out.push_back(
                {bodyId(b), colliderId(m->collider), userOf(colliders[m->collider]), false});
        });
    }

    // The first crowd circle along a ray, if nearer than `best` (fraction, key).
    void crowdRaycast(b2Vec2 p1, b2Vec2 p2, uint32_t mask, std::optional<RayHit>& best,
                      uint64_t& bestKey) const {
        if (members.empty() && !membersDirty) return;
        ensureGrid();
        const Grid& g = grid;
        if (g.items.empty()) return;
        const b2Vec2 d = p2 - p1;
        const float len = d.Length();
        if (len <= 0) return;
        // Cells along the ray, with the neighbours a circle can reach in from.
        const int k = int(std::ceil((g.maxRadius + g.slack) * g.inv));
        const float margin = float(k + 1) * g.cell;
        const b2Vec2 lo = g.lo - b2Vec2(margin, margin);
        const b2Vec2 hi =
            g.lo + b2Vec2(float(g.nx) * g.cell + margin, float(g.ny) * g.cell + margin);
        float t0 = 0, t1 = 1;
        for (int axis = 0; axis < 2; ++axis) {
            const float o = axis ? p1.y : p1.x, dd = axis ? d.y : d.x;
            const float a = axis ? lo.y : lo.x, b = axis ? hi.y : hi.x;
            if (std::fabs(dd) < 1e-12f) {
                if (o < a || o > b) return;
                continue;
            }
            float ta = (a - o) / dd, tb = (b - o) / dd;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return;
        }
        auto testCell = [&](int cx, int cy) {
            const int x0 = std::max(0, cx - k), x1 = std::min(g.nx - 1, cx + k);
            if (x0 > x1) return;
            for (int y = std::max(0, cy - k); y <= std::min(g.ny - 1, cy + k); ++y) {
                const int32_t* row = g.start.data() + size_t(y) * size_t(g.nx);
                for (int32_t j = row[x0]; j < row[x1 + 1]; ++j) {
                    const uint32_t b = g.items[size_t(j)];
                    const CrowdBody* m = queryable(b, mask);
                    if (!m) continue;
                    float fraction;
                    b2Vec2 normal;
                    if (!crowd::rayCircle(p1, p2, 1, m->c, m->radius, fraction, normal)) continue;
                    const uint64_t key = keyOf(colliderId(m->collider));
                    if (best && (fraction > best->fraction ||
                                 (fraction == best->fraction && key >= bestKey)))
                        continue;
                    RayHit h;
                    h.point = fromB2(p1 + fraction * d);
                    h.normal = fromB2(normal);
                    h.fraction = fraction;
                    h.body = bodyId(b);
                    h.collider = colliderId(m->collider);
                    h.user = userOf(colliders[m->collider]);
                    h.isTrigger = false;
                    best = h;
                    bestKey = key;
                }
            }
        };
        // Walk the cells the ray crosses (in cell coordinates that may lie off the grid).
        const b2Vec2 ps = p1 + t0 * d;
        const float fx = (ps.x - g.lo.x) * g.inv, fy = (ps.y - g.lo.y) * g.inv;
        int cx = int(std::floor(fx)), cy = int(std::floor(fy));
        const int stepX = d.x > 0 ? 1 : -1, stepY = d.y > 0 ? 1 : -1;
        const float dtx = std::fabs(d.x) > 1e-12f ? g.cell / std::fabs(d.x) : FLT_MAX;
        const float dty = std::fabs(d.y) > 1e-12f ? g.cell / std::fabs(d.y) : FLT_MAX;
        float tx =
            dtx == FLT_MAX ? FLT_MAX : t0 + (stepX > 0 ? float(cx + 1) - fx : fx - float(cx)) * dtx;
        float ty =
            dty == FLT_MAX ? FLT_MAX : t0 + (stepY > 0 ? float(cy + 1) - fy : fy - float(cy)) * dty;
        const float slackT = (margin * 1.5f) / len;
        float t = t0;
        for (int guard = 0; guard < 4 * (g.nx + g.ny + 4 * k + 8); ++guard) {
            if (best && t > best->fraction + slackT) break;
            if (cx >= -k - 1 && cy >= -k - 1 && cx <= g.nx + k && cy <= g.ny + k) testCell(cx, cy);
            if (tx < ty) {
                t = tx;
                tx += dtx;
                cx += stepX;
            } else {
                t = ty;
                ty += dty;
                cy += stepY;
            }
            if (t > t1) break;
        }
    }

    // Gives each body with a pending move the velocity that lands it on its target.
    void startMoves(float dt) {
        const float h = dt;
        for (BodyId id : moving) {
            BodySlot* s = body(id);
            if (!s || !(s->moving || s->rotating)) continue;
            const bool lin = s->moving, ang = s->rotating;
            s->moving = s->rotating = false;
            if (!s->enabled) continue;
            if (s->crowd) {
                startCrowdMove(*s, lin, ang, h);
                continue;
            }
            b2Body* b = s->body;
            if (b->GetType() == b2_staticBody) continue;
            const bool dyn = b->GetType() == b2_dynamicBody;
            SavedVelocity sv{b, b->GetLinearVelocity(), b->GetAngularVelocity(), false, false};

            float endAngle = b->GetAngle();
            if (ang) {
                const float turn = s->rotateTarget - b->GetAngle();
                if (std::fabs(turn) > 0.99f * b2_maxRotation) {
                    b->SetTransform(b->GetPosition(), s->rotateTarget);
                    b->SetAngularVelocity(0);
                } else {
                    // The solver damps before it integrates; ask for more to arrive exactly.
                    float w = turn / h;
                    if (dyn) w *= 1 + h * b->GetAngularDamping();
                    b->SetAngularVelocity(w);
                }
                sv.restoreAngular = true;
                endAngle = s->rotateTarget;
            } else {
                float w = b->GetAngularVelocity();
                if (dyn) w /= 1 + h * b->GetAngularDamping();
                endAngle += h * w;
            }
            if (lin) {
                // The solver moves the centre of mass; aim it where the origin must end up.
                const b2Vec2 endCenter =
                    toB2(s->moveTarget) + b2Mul(b2Rot(endAngle), b->GetLocalCenter());
                const b2Vec2 delta = endCenter - b->GetWorldCenter();
                if (delta.LengthSquared() > 0.98f * b2_maxTranslationSquared) {
                    b->SetTransform(toB2(s->moveTarget), b->GetAngle());
                    b->SetAwake(true);
                } else {
                    b2Vec2 v = (1.0f / h) * delta;
                    if (dyn) {
                        v *= 1 + h * b->GetLinearDamping();
                        v -= h * b->GetGravityScale() * world.GetGravity();
                    }
                    b->SetLinearVelocity(v);
                    sv.restoreLinear = true;
                }
            }
            s->moved = true;
            saved.push_back(sv);
        }
        moving.clear();
    }

    // The same for a crowd body, whose integration mirrors the solver's.
    void startCrowdMove(BodySlot& s, bool lin, bool ang, float h) {
        CrowdBody& m = crowdOf(s);
        CrowdSaved sv{indexOf(s), m.v, m.w, false, false};
        float endAngle = m.a;
        if (ang) {
            const float turn = s.rotateTarget - m.a;
            if (std::fabs(turn) > 0.99f * b2_maxRotation) {
                m.a = s.rotateTarget;
                turnCrowd(m);
                m.w = 0;
                grid.valid = false;
                wake(m);
            } else {
                float w = turn / h;
                if (m.dynamic) w *= 1 + h * m.angularDamping;
                if (w != 0) wake(m);
                m.w = w;
            }
            sv.restoreAngular = true;
            endAngle = s.rotateTarget;
        } else {
            float w = m.w;
            if (m.dynamic) w /= 1 + h * m.angularDamping;
            endAngle += h * w;
        }
        if (lin) {
            const b2Vec2 endOff = endAngle == m.a ? m.roff : b2Mul(b2Rot(endAngle), m.off);
            const b2Vec2 endCenter = toB2(s.moveTarget) + endOff;
            const b2Vec2 delta = endCenter - m.c;
            if (delta.LengthSquared() > 0.98f * b2_maxTranslationSquared) {
                m.c = toB2(s.moveTarget) + m.roff;
                grid.valid = false;
                wake(m);
            } else {
                b2Vec2 v = (1.0f / h) * delta;
                if (m.dynamic) {
                    v *= 1 + h * m.linearDamping;
                    v -= h * m.gravityScale * world.GetGravity();
                }
                if (v.x != 0 || v.y != 0) wake(m); // as the solver's SetLinearVelocity does
                m.v = v;
                sv.restoreLinear = true;
            }
        }
        crowdSaved.push_back(sv);
    }
};

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

void PhysicsWorld::setGravity(Vec2 gravity) {
    if (!finite(gravity)) return;
    Impl& w = *impl_;
    w.world.SetGravity(toB2(gravity));
    for (b2Body* b = w.world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
    w.rebuildMembers();
    for (uint32_t b : w.members)
        if (w.crowdBodies[b].dynamic) w.wake(w.crowdBodies[b]);
}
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

int PhysicsWorld::layerIndex(std::string_view name) const {
    if (name.empty()) return -1;
    const auto& names = impl_->layerNames;
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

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
        w.collideMask[a] |= 1u << b;
        w.collideMask[b] |= 1u << a;
    } else {
        w.collideMask[a] &= ~(1u << b);
        w.collideMask[b] &= ~(1u << a);
    }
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
    d.angle = finite(def.angle) ? def.angle * kDeg2Rad : 0;
    if (finite(def.linearVelocity)) d.linearVelocity = toB2(def.linearVelocity);
    if (finite(def.angularVelocity)) d.angularVelocity = def.angularVelocity * kDeg2Rad;
    d.linearDamping = std::max(0.0f, def.linearDamping);
    d.angularDamping = std::max(0.0f, def.angularDamping);
    d.gravityScale = def.gravityScale;
    d.fixedRotation = def.fixedRotation;
    d.bullet = def.bullet;
    d.enabled = def.enabled;
    d.allowSleep = def.allowSleep;
    d.userData.pointer = index;

    Impl::BodySlot& s = w.bodies[index];
    s.body = w.world.CreateBody(&d);
    s.user = def.user;
    s.layer = Impl::checkedLayer(def.layer, "body");
    s.massOverride = std::max(0.0f, def.mass);
    s.enabled = def.enabled;
    s.crowd = false;
    s.moving = s.rotating = false;
    s.forced = s.pushed = s.moved = false;
    s.force.SetZero();
    s.torque = 0;
    s.push.SetZero();
    s.colliders.clear();
    w.growBodyArrays();
    w.partnerCount[index] = 0;
    ++w.liveBodies;
    w.applyMass(s);
    return {index, s.generation};
}

void PhysicsWorld::destroyBody(BodyId id) {
    Impl& w = *impl_;
    Impl::BodySlot* s = w.body(id);
    if (!s) return;
    if (s->crowd) {
        w.endMemberPairs(id.index, false);
        w.shelf.DestroyBody(s->body);
        w.membersDirty = true;
    } else {
        for (uint32_t c : s->colliders)
            w.endSolverPairs(c, false);
        w.world.DestroyBody(s->body); // reports the exits of its touching pairs
    }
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
    Impl::BodySlot* s = w.body(id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    if (s->crowd) w.crowdOf(*s).enabled = enabled;
    if (!enabled) {
        s->moving = s->rotating = false;
        if (s->crowd) {
            w.endMemberPairs(id.index, false);
        } else {
            for (uint32_t c : s->colliders)
                w.endSolverPairs(c, false);
            s->body->SetEnabled(false);
        }
    } else {
        if (s->crowd)
            w.grid.valid = false;
        else
            s->body->SetEnabled(true);
        w.wakeAround(*s);
    }
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s && s->enabled;
}

bool PhysicsWorld::isAwake(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    if (!s) return false;
    return s->crowd ? impl_->crowdOf(*s).awake : s->body->IsAwake();
}

void PhysicsWorld::setBodyType(BodyId id, BodyType type) {
    Impl& w = *impl_;
    Impl::BodySlot* s = w.body(id);
    if (!s || fromB2(s->body->GetType()) == type) return;
    // Forces gathered so far are dropped, as the solver drops them.
    s->force.SetZero();
    s->torque = 0;
    if (s->crowd) {
        // The crowd keeps its pairs; the next step sees which still count.
        w.syncShelf(*s);
        s->body->SetType(toB2(type));
        w.applyMass(*s);
        w.wake(w.crowdOf(*s));
        w.requalify(*s);
        return;
    }
    // The solver drops every contact of the body here; hold their exits until the next
    // step shows which pairs still touch.
    w.holdExits = true;
    s->body->SetType(toB2(type));
    w.holdExits = false;
    w.applyMass(*s);
    w.wakeAround(*s);
    w.requalify(*s);
}

BodyType PhysicsWorld::bodyType(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s ? fromB2(s->body->GetType()) : BodyType::Static;
}

void PhysicsWorld::setUser(BodyId id, uint64_t user) {
    if (Impl::BodySlot* s = impl_->body(id)) s->user = user;
}

uint64_t PhysicsWorld::user(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s ? s->user : 0;
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
    Impl& w = *impl_;
    Impl::BodySlot* s = w.body(id);
    if (!s) return;
    layer = Impl::checkedLayer(layer, "body");
    if (s->layer == layer) return;
    s->layer = layer;
    for (uint32_t c : s->colliders)
        if (w.colliders[c].ownLayer < 0) w.refilter(w.colliders[c]);
    w.requalify(*s);
}

int PhysicsWorld::layer(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s ? s->layer : 0;
}

std::vector<ColliderId> PhysicsWorld::colliders(BodyId id) const {
    std::vector<ColliderId> out;
    if (const Impl::BodySlot* s = impl_->body(id))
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
        for (Vec2& p : pts)
            p = def.offset + rotate(p, angle);
        const char* why = "";
        if (!preparePolygon(pts, why)) {
            log::warn("physics: polygon collider rejected: it {}", why);
            return {};
        }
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
    Impl::ColliderSlot& c = w.colliders[index];
    c.body = id.index;
    c.ownLayer = def.layer < 0 ? -1 : Impl::checkedLayer(def.layer, "collider");
    c.ownUser = def.user;
    c.trigger = def.isTrigger;

    b2FixtureDef fd;
    fd.shape = shape;
    fd.density = def.density;
    fd.friction = def.friction;
    fd.restitution = def.restitution;
    fd.isSensor = def.isTrigger;
    fd.userData.pointer = index;
    Impl::BodySlot& s = w.bodies[id.index];
    if (s.crowd) w.syncShelf(s); // the crowd body leaves the crowd below
    // A first collider that makes the body a crowd body: the body goes to the shelf before
    // the solver ever sees the shape.
    const bool joins = !s.crowd && s.colliders.empty() && s.body->GetType() != b2_staticBody &&
                       def.shape == ShapeType::Circle && !def.isTrigger &&
                       w.crowdMask[size_t(w.layerOf(c))];
    if (joins) w.shelve(s);
    c.fixture = s.body->CreateFixture(&fd);
    s.colliders.push_back(index);
    ++w.liveColliders;
    w.applyMass(s);
    if (joins)
        w.joinCrowd(s);
    else
        w.requalify(s);
    w.wakeAround(s);
    return {index, c.generation};
}

void PhysicsWorld::removeCollider(ColliderId id) {
    Impl& w = *impl_;
    Impl::ColliderSlot* c = w.collider(id);
    if (!c) return;
    const uint32_t bodyIndex = c->body;
    Impl::BodySlot& s = w.bodies[bodyIndex];
    if (s.crowd)
        w.endMemberPairs(bodyIndex, false);
    else
        w.endSolverPairs(id.index, false);
    s.body->DestroyFixture(c->fixture); // reports the exits of its touching solver pairs
    s.colliders.erase(std::find(s.colliders.begin(), s.colliders.end(), id.index));
    w.freeCollider(id.index);
    w.applyMass(s);
    w.requalify(s);
}

bool PhysicsWorld::isAlive(ColliderId id) const {
    return impl_->collider(id) != nullptr;
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const Impl::ColliderSlot* c = impl_->collider(id);
    return c ? impl_->bodyId(c->body) : BodyId{};
}

uint64_t PhysicsWorld::colliderUser(ColliderId id) const {
    const Impl::ColliderSlot* c = impl_->collider(id);
    return c ? impl_->userOf(*c) : 0;
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
    const Impl::ColliderSlot* c = impl_->collider(id);
    return c && c->trigger;
}

void PhysicsWorld::setColliderLayer(ColliderId id, int layer) {
    Impl& w = *impl_;
    Impl::ColliderSlot* c = w.collider(id);
    if (!c) return;
    const int before = w.layerOf(*c);
    c->ownLayer = layer < 0 ? -1 : Impl::checkedLayer(layer, "collider");
    if (w.layerOf(*c) != before) {
        w.refilter(*c);
        w.requalify(w.bodies[c->body]);
    }
}

int PhysicsWorld::colliderLayer(ColliderId id) const {
    const Impl::ColliderSlot* c = impl_->collider(id);
    return c ? impl_->layerOf(*c) : 0;
}

// --- Motion

Vec2 PhysicsWorld::position(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s ? impl_->positionOf(*s) : Vec2{};
}

bool PhysicsWorld::enabledPose(BodyId id, Vec2& position, float& angleDegrees) const {
    const Impl::BodySlot* s = impl_->body(id);
    if (!s || !s->enabled) return false;
    position = impl_->positionOf(*s);
    angleDegrees = impl_->angleOf(*s);
    return true;
}

float PhysicsWorld::angle(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s ? impl_->angleOf(*s) : 0;
}

void PhysicsWorld::setTransform(BodyId id, Vec2 position, float angleDegrees) {
    Impl& w = *impl_;
    Impl::BodySlot* s = w.body(id);
    if (!s) return;
    if (!finite(position) || !finite(angleDegrees)) {
        log::warn("physics: non-finite transform ignored");
        return;
    }
    s->moving = s->rotating = false;
    if (s->crowd) {
        Impl::CrowdBody& m = w.crowdOf(*s);
        m.a = angleDegrees * kDeg2Rad;
        w.turnCrowd(m);
        m.c = toB2(position) + m.roff;
        w.grid.valid = false;
    } else {
        s->body->SetTransform(toB2(position), angleDegrees * kDeg2Rad);
    }
    w.wakeAround(*s);
}

void PhysicsWorld::setPosition(BodyId id, Vec2 p) {
    setTransform(id, p, angle(id));
}

void PhysicsWorld::setAngle(BodyId id, float deg) {
    setTransform(id, position(id), deg);
}

void PhysicsWorld::movePosition(BodyId id, Vec2 target) {
    movePositionIfAlive(id, target);
}

bool PhysicsWorld::movePositionIfAlive(BodyId id, Vec2 target) {
    Impl& w = *impl_;
    Impl::BodySlot* s = w.body(id);
    if (!s) return false;
    if (!finite(target)) {
        log::warn("physics: move to a non-finite position ignored");
        return true;
    }
    // A crowd body is never static (it leaves the crowd first), so its shelf body, cold in
    // memory, is not asked.
    if (!s->crowd && s->body->GetType() == b2_staticBody) {
        setTransform(id, target, angle(id));
        return true;
    }
    if (!s->moving && !s->rotating) w.moving.push_back(id);
    s->moving = true;
    s->moveTarget = target;
    return true;
}

void PhysicsWorld::moveRotation(BodyId id, float angleDegrees) {
    Impl& w = *impl_;
    Impl::BodySlot* s = w.body(id);
    if (!s || !finite(angleDegrees)) return;
    if (s->body->GetType() == b2_staticBody) {
        setTransform(id, position(id), angleDegrees);
        return;
    }
    if (!s->moving && !s->rotating) w.moving.push_back(id);
    s->rotating = true;
    s->rotateTarget = angleDegrees * kDeg2Rad;
}

Vec2 PhysicsWorld::linearVelocity(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    if (!s) return {};
    return fromB2(s->crowd ? impl_->crowdOf(*s).v : s->body->GetLinearVelocity());
}

void PhysicsWorld::setLinearVelocity(BodyId id, Vec2 v) {
    Impl::BodySlot* s = impl_->body(id);
    if (!s || !finite(v)) return;
    if (s->crowd) {
        Impl::CrowdBody& m = impl_->crowdOf(*s);
        if (v.x * v.x + v.y * v.y > 0) impl_->wake(m);
        m.v = toB2(v);
    } else {
        s->body->SetLinearVelocity(toB2(v));
    }
}

float PhysicsWorld::angularVelocity(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    if (!s) return 0;
    return (s->crowd ? impl_->crowdOf(*s).w : s->body->GetAngularVelocity()) * kRad2Deg;
}

void PhysicsWorld::setAngularVelocity(BodyId id, float degreesPerSecond) {
    Impl::BodySlot* s = impl_->body(id);
    if (!s || !finite(degreesPerSecond)) return;
    const float w = degreesPerSecond * kDeg2Rad;
    if (s->crowd) {
        Impl::CrowdBody& m = impl_->crowdOf(*s);
        if (w * w > 0) impl_->wake(m);
        m.w = w;
    } else {
        s->body->SetAngularVelocity(w);
    }
}

void PhysicsWorld::applyForce(BodyId id, Vec2 force) {
    Impl::BodySlot* s = impl_->body(id);
    if (s && finite(force) && impl_->takesForces(*s)) s->force += toB2(force);
}

void PhysicsWorld::applyForceAtPoint(BodyId id, Vec2 force, Vec2 worldPoint) {
    Impl::BodySlot* s = impl_->body(id);
    if (s && finite(force) && finite(worldPoint) && impl_->takesForces(*s)) {
        s->force += toB2(force);
        s->torque += b2Cross(toB2(worldPoint) - impl_->centreOf(*s), toB2(force));
    }
}

void PhysicsWorld::applyTorque(BodyId id, float torque) {
    Impl::BodySlot* s = impl_->body(id);
    if (s && finite(torque) && impl_->takesForces(*s)) s->torque += torque;
}

void PhysicsWorld::applyImpulse(BodyId id, Vec2 impulse) {
    Impl::BodySlot* s = impl_->body(id);
    if (!s || !finite(impulse)) return;
    if (!s->crowd) {
        s->body->ApplyLinearImpulseToCenter(toB2(impulse), true);
        return;
    }
    Impl::CrowdBody& m = impl_->crowdOf(*s);
    if (!m.dynamic) return;
    impl_->wake(m);
    m.v += m.invMass * toB2(impulse);
}

void PhysicsWorld::applyAngularImpulse(BodyId id, float impulse) {
    Impl::BodySlot* s = impl_->body(id);
    if (!s || !finite(impulse)) return;
    if (!s->crowd) {
        s->body->ApplyAngularImpulse(impulse, true);
        return;
    }
    Impl::CrowdBody& m = impl_->crowdOf(*s);
    if (!m.dynamic) return;
    impl_->wake(m);
    m.w += m.invI * impulse;
}

float PhysicsWorld::mass(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s ? s->body->GetMass() : 0;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    Impl::BodySlot* s = impl_->body(id);
    if (!s || !finite(mass)) return;
    s->massOverride = std::max(0.0f, mass);
    impl_->applyMass(*s);
}

void PhysicsWorld::setLinearDamping(BodyId id, float damping) {
    Impl::BodySlot* s = impl_->body(id);
    if (!s || !finite(damping)) return;
    s->body->SetLinearDamping(std::max(0.0f, damping));
    if (s->crowd) impl_->refreshCrowd(*s);
}

void PhysicsWorld::setAngularDamping(BodyId id, float damping) {
    Impl::BodySlot* s = impl_->body(id);
    if (!s || !finite(damping)) return;
    s->body->SetAngularDamping(std::max(0.0f, damping));
    if (s->crowd) impl_->refreshCrowd(*s);
}

void PhysicsWorld::setFixedRotation(BodyId id, bool fixed) {
    Impl::BodySlot* s = impl_->body(id);
    if (!s) return;
    s->body->SetFixedRotation(fixed);
    if (s->crowd && fixed) impl_->crowdOf(*s).w = 0;
    impl_->applyMass(*s);
}

void PhysicsWorld::setGravityScale(BodyId id, float scale) {
    Impl::BodySlot* s = impl_->body(id);
    if (!s || !finite(scale)) return;
    s->body->SetGravityScale(scale);
    if (s->crowd) {
        impl_->refreshCrowd(*s);
        impl_->wake(impl_->crowdOf(*s));
    } else {
        s->body->SetAwake(true);
    }
}

// --- Stepping

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    if (w.busy) {
        log::warn("physics: step() called from a contact notice, ignored");
        return;
    }
    if (!(dt > 0) || !finite(dt)) return;
    w.busy = true;
    w.step(*this, dt);
    w.busy = false;
}

const std::vector<ContactEvent>& PhysicsWorld::events() const {
    return impl_->events;
}

void PhysicsWorld::setContactListener(ContactListener* listener) {
    impl_->listener = listener;
}

// --- Queries

std::optional<RayHit> PhysicsWorld::raycast(Vec2 from, Vec2 to, uint32_t layerMask,
                                            bool includeTriggers) const {
    const Impl& w = *impl_;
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
            const Impl::ColliderSlot& c = w.colliders[index];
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
            return fraction;
        }
    } cb(w, layerMask, includeTriggers);
    w.world.RayCast(&cb, toB2(from), toB2(to));
    w.crowdRaycast(toB2(from), toB2(to), layerMask, cb.best, cb.bestKey);
    if (cb.best) cb.best->distance = cb.best->fraction * (to - from).magnitude();
    return cb.best;
}

std::vector<OverlapHit> PhysicsWorld::overlapPoint(Vec2 point, uint32_t layerMask,
                                                   bool includeTriggers) const {
    if (!finite(point)) return {};
    const b2Vec2 p = toB2(point);
    auto test = [p](b2Fixture* f) { return f->TestPoint(p); };
    Impl::OverlapQuery<decltype(test)> q(*impl_, layerMask, includeTriggers, test);
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    impl_->world.QueryAABB(&q, box);
    impl_->crowdOverlap(p, 0, layerMask, q.hits);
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
    auto test = [&circle, &identity](b2Fixture* f) {
        return b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform());
    };
    Impl::OverlapQuery<decltype(test)> q(*impl_, layerMask, includeTriggers, test);
    b2AABB box;
    box.lowerBound = circle.m_p - b2Vec2(radius, radius);
    box.upperBound = circle.m_p + b2Vec2(radius, radius);
    impl_->world.QueryAABB(&q, box);
    impl_->crowdOverlap(circle.m_p, radius, layerMask, q.hits);
    return q.sorted();
}

PhysicsStats PhysicsWorld::stats() const {
    const Impl& w = *impl_;
    PhysicsStats s;
    s.bodies = w.liveBodies;
    s.colliders = w.liveColliders;
    s.contacts = w.world.GetContactCount() + w.crowdPairs;
    s.touchingContacts = w.crowdPairs;
    for (const b2Contact* c = w.world.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++s.touchingContacts;
    s.lastStepMicros = w.lastStepMicros;
    return s;
}

} // namespace sg
