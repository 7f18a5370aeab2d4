#include "platform/physics/PhysicsWorld.h"

#include "platform/base/Log.h"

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

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    struct BodySlot {
        b2Body* body = nullptr; // null: free slot
        uint32_t generation = 1;
        uint64_t user = 0;
        int layer = 0;
        float massOverride = 0;
        bool moving = false, rotating = false;
        Vec2 moveTarget;
        float rotateTarget = 0; // radians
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

    PhysicsSettings settings;
    b2World world;
    std::vector<BodySlot> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<ColliderSlot> colliders;
    std::vector<uint32_t> freeColliders;
    int liveBodies = 0, liveColliders = 0;

    std::vector<std::string> layerNames;
    std::array<uint32_t, kMaxLayers> collideMask;
    std::array<uint32_t, kMaxLayers> crowdMask{};
    // Working lists of the crowd pass, kept between steps.
    struct CrowdMember {
        b2Body* body;
        b2Vec2 centre;
        float radius;
        float invMass;
        int layer;
        b2Vec2 shift;
    };
    std::vector<CrowdMember> crowd;
    std::vector<int32_t> crowdHead, crowdNext;

    // Ordered maps: stays are reported in key order, which must not depend on addresses.
    std::map<PairKey, Pair> touching;
    // Pairs parted only because a body changed type; the solver rebuilds their contacts
    // in the next step, and only those that do not come back get their exit then (also
    // when a side was destroyed or disabled meanwhile).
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

    explicit Impl(const PhysicsSettings& s) : settings(s), world(toB2(s.gravity)) {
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

    void BeginContact(b2Contact* contact) override {
        uint32_t a = indexOf(contact->GetFixtureA()), b = indexOf(contact->GetFixtureB());
        const bool trigger =
            contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        const PairKey key = pairKey(a, b);
        const bool resumed = recheck.erase(key) > 0;
        const bool swapped = order(a, b);
        if (trigger ? settings.triggerStay : settings.collisionStay)
            touching[key] = Pair{a, b, trigger, !resumed};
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
        uint32_t a = indexOf(contact->GetFixtureA()), b = indexOf(contact->GetFixtureB());
        const bool trigger =
            contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        const PairKey key = pairKey(a, b);
        touching.erase(key);
        order(a, b);
        ContactEvent e =
            makeEvent(trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit, a, b);
        if (holdExits)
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

    // Keeps the solid circles of crowd layers apart: each overlapping pair is pushed apart
    // along the line between the centres, shared by inverse mass, and loses the part of its
    // closing speed along that line. Pairs are found on a uniform grid; everything runs in
    // collider order, so the result never depends on addresses.
    void crowdPass() {
        bool any = false;
        for (uint32_t m : crowdMask)
            any |= m != 0;
        if (!any) return;
        crowd.clear();
        float maxRadius = 0;
        b2Vec2 lo{FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX};
        for (const ColliderSlot& c : colliders) {
            if (!c.fixture || c.trigger) continue;
            const int layer = layerOf(c);
            if (!crowdMask[layer]) continue;
            b2Fixture* f = c.fixture;
            b2Body* b = f->GetBody();
            if (!crowdShape(f) || !b->IsEnabled()) continue;
            const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
            const b2Vec2 centre = b2Mul(b->GetTransform(), circle->m_p);
            const float inv =
                b->GetType() == b2_dynamicBody ? b->GetMass() > 0 ? 1 / b->GetMass() : 1 : 0;
            crowd.push_back({b, centre, circle->m_radius, inv, layer, b2Vec2_zero});
            maxRadius = std::max(maxRadius, circle->m_radius);
            lo = b2Min(lo, centre);
            hi = b2Max(hi, centre);
        }
        if (crowd.size() < 2 || maxRadius <= 0) return;
        const float cell = 2 * maxRadius;
        const int nx = std::min(4096, int((hi.x - lo.x) / cell) + 1);
        const int ny = std::min(4096, int((hi.y - lo.y) / cell) + 1);
        auto cellOf = [&](const b2Vec2& p, int& cx, int& cy) {
            cx = std::clamp(int((p.x - lo.x) / cell), 0, nx - 1);
            cy = std::clamp(int((p.y - lo.y) / cell), 0, ny - 1);
        };
        crowdHead.assign(size_t(nx) * size_t(ny), -1);
        crowdNext.assign(crowd.size(), -1);
        // Each cell lists its members in collider order.
        for (int i = int(crowd.size()) - 1; i >= 0; --i) {
            int cx, cy;
            cellOf(crowd[size_t(i)].centre, cx, cy);
            int32_t& head = crowdHead[size_t(cy) * size_t(nx) + size_t(cx)];
            crowdNext[size_t(i)] = head;
            head = i;
        }
        const float slop = b2_linearSlop;
        for (size_t i = 0; i < crowd.size(); ++i) {
            CrowdMember& a = crowd[i];
            int cx, cy;
            cellOf(a.centre, cx, cy);
            for (int y = std::max(0, cy - 1); y <= std::min(ny - 1, cy + 1); ++y)
                for (int x = std::max(0, cx - 1); x <= std::min(nx - 1, cx + 1); ++x)
                    for (int32_t j = crowdHead[size_t(y) * size_t(nx) + size_t(x)]; j >= 0;
                         j = crowdNext[size_t(j)]) {
                        if (size_t(j) <= i) continue;
                        CrowdMember& b = crowd[size_t(j)];
                        if (!((crowdMask[a.layer] >> b.layer) & 1u)) continue;
                        const float w = a.invMass + b.invMass;
                        if (w <= 0 || a.body == b.body) continue;
                        b2Vec2 d = b.centre - a.centre;
                        const float r = a.radius + b.radius;
                        const float dd = d.LengthSquared();
                        if (dd >= r * r) continue;
                        float len = std::sqrt(dd);
                        b2Vec2 n = len > 1e-6f ? (1 / len) * d : b2Vec2(1, 0);
                        // Part of the overlap each step, as the solver's position correction.
                        const float push =
                            std::min(b2_maxLinearCorrection, 0.5f * std::max(0.0f, r - len - slop));
                        a.shift -= (push * a.invMass / w) * n;
                        b.shift += (push * b.invMass / w) * n;
                        const b2Vec2 va = a.body->GetLinearVelocity();
                        const b2Vec2 vb = b.body->GetLinearVelocity();
                        const float closing = b2Dot(vb - va, n);
                        if (closing < 0) {
                            const float j2 = -closing / w;
                            if (a.invMass > 0) a.body->SetLinearVelocity(va - (j2 * a.invMass) * n);
                            if (b.invMass > 0) b.body->SetLinearVelocity(vb + (j2 * b.invMass) * n);
                        }
                    }
        }
        for (CrowdMember& m : crowd) {
            if (m.shift.x == 0 && m.shift.y == 0) continue;
            m.body->SetTransform(m.body->GetPosition() + m.shift, m.body->GetAngle());
            m.body->SetAwake(true);
        }
    }

    // The solver refreshes contacts only around awake bodies. Geometry that appears or jumps
    // next to sleeping bodies (a static trigger moved, a collider added, a body enabled)
    // must wake them, or their pairs would not be found.
    void wakeAround(b2Body* b) {
        if (!b->IsEnabled()) return;
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        struct Waker final : b2QueryCallback {
            bool ReportFixture(b2Fixture* f) override {
                b2Body* other = f->GetBody();
                if (other->GetType() == b2_dynamicBody) other->SetAwake(true);
                return true;
            }
        } waker;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
                world.QueryAABB(&waker, f->GetAABB(i));
    }

    void applyMass(BodySlot& s) {
        b2Body* b = s.body;
        if (b->GetType() != b2_dynamicBody) return;
        b->ResetMassData();
        if (s.massOverride <= 0) return;
        b2MassData md;
        b->GetMassData(&md);
        const float centerSq = b2Dot(md.center, md.center);
        const float centralI = md.I - md.mass * centerSq;
        const float scale = md.mass > 0 ? s.massOverride / md.mass : 0;
        md.I = centralI > 0 ? centralI * scale + s.massOverride * centerSq : 0;
        md.mass = s.massOverride;
        b->SetMassData(&md);
    }

    void refilter(ColliderSlot& c) {
        c.fixture->Refilter();
        wakeAround(c.fixture->GetBody());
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
        return a && b && collider(e.colliderA) && collider(e.colliderB) && a->body->IsEnabled() &&
               b->body->IsEnabled();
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

    void step(PhysicsWorld& owner, float dt) {
        const auto start = std::chrono::steady_clock::now();
        events.clear();
        events.swap(pending);
        sink = &events;

        startMoves(dt);
        world.Step(dt, settings.velocityIterations, settings.positionIterations);
        for (const SavedVelocity& s : saved) {
            if (s.restoreLinear) s.body->SetLinearVelocity(s.linear);
            if (s.restoreAngular) s.body->SetAngularVelocity(s.angular);
        }
        saved.clear();
        crowdPass();
        // The solver updates contacts before it moves bodies; a step without time updates
        // them again, so the notices describe where the bodies are now, not a step ago.
        world.Step(0.0f, settings.velocityIterations, settings.positionIterations);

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

    // Gives each body with a pending move the velocity that lands it on its target.
    void startMoves(float dt) {
        const float h = dt;
        for (BodyId id : moving) {
            BodySlot* s = body(id);
            if (!s || !(s->moving || s->rotating)) continue;
            const bool lin = s->moving, ang = s->rotating;
            s->moving = s->rotating = false;
            b2Body* b = s->body;
            if (!b->IsEnabled() || b->GetType() == b2_staticBody) continue;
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
            saved.push_back(sv);
        }
        moving.clear();
    }
};

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

void PhysicsWorld::setGravity(Vec2 gravity) {
    if (!finite(gravity)) return;
    impl_->world.SetGravity(toB2(gravity));
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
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
    s.moving = s.rotating = false;
    s.colliders.clear();
    ++w.liveBodies;
    w.applyMass(s);
    return {index, s.generation};
}

void PhysicsWorld::destroyBody(BodyId id) {
    Impl& w = *impl_;
    Impl::BodySlot* s = w.body(id);
    if (!s) return;
    w.world.DestroyBody(s->body); // reports the exits of its touching pairs
    for (uint32_t c : s->colliders)
        w.freeCollider(c);
    s->colliders.clear();
    s->body = nullptr;
    s->moving = s->rotating = false;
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
    if (!s || s->body->IsEnabled() == enabled) return;
    if (!enabled) {
        s->moving = s->rotating = false;
        s->body->SetEnabled(false);
    } else {
        s->body->SetEnabled(true);
        w.wakeAround(s->body);
    }
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s && s->body->IsEnabled();
}

bool PhysicsWorld::isAwake(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s && s->body->IsAwake();
}

void PhysicsWorld::setBodyType(BodyId id, BodyType type) {
    Impl& w = *impl_;
    Impl::BodySlot* s = w.body(id);
    if (!s || fromB2(s->body->GetType()) == type) return;
    // The solver drops every contact of the body here; hold their exits until the next
    // step shows which pairs still touch.
    w.holdExits = true;
    s->body->SetType(toB2(type));
    w.holdExits = false;
    w.applyMass(*s);
    w.wakeAround(s->body);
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
    c.fixture = s.body->CreateFixture(&fd);
    s.colliders.push_back(index);
    ++w.liveColliders;
    w.applyMass(s);
    w.wakeAround(s.body);
    return {index, c.generation};
}

void PhysicsWorld::removeCollider(ColliderId id) {
    Impl& w = *impl_;
    Impl::ColliderSlot* c = w.collider(id);
    if (!c) return;
    const uint32_t bodyIndex = c->body;
    Impl::BodySlot& s = w.bodies[bodyIndex];
    s.body->DestroyFixture(c->fixture); // reports the exits of its touching pairs
    s.colliders.erase(std::find(s.colliders.begin(), s.colliders.end(), id.index));
    w.freeCollider(id.index);
    w.applyMass(s);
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
    if (w.layerOf(*c) != before) w.refilter(*c);
}

int PhysicsWorld::colliderLayer(ColliderId id) const {
    const Impl::ColliderSlot* c = impl_->collider(id);
    return c ? impl_->layerOf(*c) : 0;
}

// --- Motion

Vec2 PhysicsWorld::position(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s ? fromB2(s->body->GetPosition()) : Vec2{};
}

float PhysicsWorld::angle(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s ? s->body->GetAngle() * kRad2Deg : 0;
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
    s->body->SetTransform(toB2(position), angleDegrees * kDeg2Rad);
    w.wakeAround(s->body);
}

void PhysicsWorld::setPosition(BodyId id, Vec2 p) {
    setTransform(id, p, angle(id));
}

void PhysicsWorld::setAngle(BodyId id, float deg) {
    setTransform(id, position(id), deg);
}

void PhysicsWorld::movePosition(BodyId id, Vec2 target) {
    Impl& w = *impl_;
    Impl::BodySlot* s = w.body(id);
    if (!s) return;
    if (!finite(target)) {
        log::warn("physics: move to a non-finite position ignored");
        return;
    }
    if (s->body->GetType() == b2_staticBody) {
        setTransform(id, target, angle(id));
        return;
    }
    if (!s->moving && !s->rotating) w.moving.push_back(id);
    s->moving = true;
    s->moveTarget = target;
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
    return s ? fromB2(s->body->GetLinearVelocity()) : Vec2{};
}

void PhysicsWorld::setLinearVelocity(BodyId id, Vec2 v) {
    if (Impl::BodySlot* s = impl_->body(id); s && finite(v)) s->body->SetLinearVelocity(toB2(v));
}

float PhysicsWorld::angularVelocity(BodyId id) const {
    const Impl::BodySlot* s = impl_->body(id);
    return s ? s->body->GetAngularVelocity() * kRad2Deg : 0;
}

void PhysicsWorld::setAngularVelocity(BodyId id, float degreesPerSecond) {
    if (Impl::BodySlot* s = impl_->body(id); s && finite(degreesPerSecond))
        s->body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void PhysicsWorld::applyForce(BodyId id, Vec2 force) {
    if (Impl::BodySlot* s = impl_->body(id); s && finite(force))
        s->body->ApplyForceToCenter(toB2(force), true);
}

void PhysicsWorld::applyForceAtPoint(BodyId id, Vec2 force, Vec2 worldPoint) {
    if (Impl::BodySlot* s = impl_->body(id); s && finite(force) && finite(worldPoint))
        s->body->ApplyForce(toB2(force), toB2(worldPoint), true);
}

void PhysicsWorld::applyTorque(BodyId id, float torque) {
    if (Impl::BodySlot* s = impl_->body(id); s && finite(torque))
        s->body->ApplyTorque(torque, true);
}

void PhysicsWorld::applyImpulse(BodyId id, Vec2 impulse) {
    if (Impl::BodySlot* s = impl_->body(id); s && finite(impulse))
        s->body->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

void PhysicsWorld::applyAngularImpulse(BodyId id, float impulse) {
    if (Impl::BodySlot* s = impl_->body(id); s && finite(impulse))
        s->body->ApplyAngularImpulse(impulse, true);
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
    if (Impl::BodySlot* s = impl_->body(id); s && finite(damping))
        s->body->SetLinearDamping(std::max(0.0f, damping));
}

void PhysicsWorld::setAngularDamping(BodyId id, float damping) {
    if (Impl::BodySlot* s = impl_->body(id); s && finite(damping))
        s->body->SetAngularDamping(std::max(0.0f, damping));
}

void PhysicsWorld::setFixedRotation(BodyId id, bool fixed) {
    if (Impl::BodySlot* s = impl_->body(id)) {
        s->body->SetFixedRotation(fixed);
        impl_->applyMass(*s);
    }
}

void PhysicsWorld::setGravityScale(BodyId id, float scale) {
    if (Impl::BodySlot* s = impl_->body(id); s && finite(scale)) {
        s->body->SetGravityScale(scale);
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
    return q.sorted();
}

PhysicsStats PhysicsWorld::stats() const {
    const Impl& w = *impl_;
    PhysicsStats s;
    s.bodies = w.liveBodies;
    s.colliders = w.liveColliders;
    s.contacts = w.world.GetContactCount();
    for (const b2Contact* c = w.world.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++s.touchingContacts;
    s.lastStepMicros = w.lastStepMicros;
    return s;
}

} // namespace sg
