#pragma once
// The crowd solver: crowd bodies kept outside Box2D's solver, on a uniform grid of their
// centres. A service beside the Box2D world: the adapter hands it bodies (join, leave), the
// world to meet and the bullets' starting poses, and calls its stages in order; it hands back
// pushes on solver bodies, pair notices and query hits. Shape tests are in CrowdGeometry.h.
#include "platform/base/NeighbourGrid.h"
#include "platform/physics/ContactNotices.h"
#include "platform/physics/CrowdGeometry.h"
#include "platform/physics/Slots.h"

#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace sg::physics {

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

// Solver bullets' poses before the solver step, by body index: the start of their sweep.
using BulletPoses = std::vector<std::pair<uint32_t, b2Transform>>;

class CrowdSolver {
  public:
    static constexpr int kMaxLayers = Slots::kMaxLayers;

    explicit CrowdSolver(Slots& slots) : slots_(slots) {}

    // --- Membership
    CrowdBody& of(const BodySlot& s) { return crowdBodies[slots_.indexOf(s)]; }
    const CrowdBody& of(const BodySlot& s) const { return crowdBodies[slots_.indexOf(s)]; }
    void growBodyArrays();
    // A new body in slot `index`: no crowd pairs yet.
    void bodyCreated(uint32_t index) {
        growBodyArrays();
        partnerCount[index] = 0;
    }
    // Makes the body, already on the shelf, a crowd body with the shelf body's motion.
    void join(BodySlot& s);
    // The crowd body's settings as its shelf body has them.
    void refresh(BodySlot& s);
    // Writes the crowd body's motion back to its shelf body.
    void syncShelf(BodySlot& s);
    void rebuildMembers();
    static void turnCrowd(CrowdBody& m) { m.roff = b2Mul(b2Rot(m.a), m.off); }
    static void wake(CrowdBody& m) {
        m.awake = true;
        m.sleepTime = 0;
    }

    // --- Crowd pairs with solver fixtures
    // Ends the crowd body's pairs: their exits now, or held until the next step shows which
    // come back.
    void endMemberPairs(uint32_t b, bool hold, ContactNotices& notices);
    // Ends the crowd pairs of a solver collider. Few solver colliders have any (a sensor over
    // the crowd, a bullet in it): only those look through the pairs.
    void endSolverPairs(uint32_t c, bool hold, ContactNotices& notices);
    // The colliders in crowd pairs with collider `c` as of the last step, added to `out`.
    void partnersOf(uint32_t c, std::vector<uint32_t>& out) const;

    // --- The crowd's step, stage by stage (PhysicsWorld::step calls them in this order)
    // A pending move of a crowd body, as the solver's moves do it; restoreMoves undoes the
    // velocity it gave after the step.
    void startMove(BodySlot& s, bool lin, bool ang, float h, b2Vec2 gravity);
    void integrate(float h, b2Vec2 gravity);
    void buildGrid();
    // The solver fixtures near the crowd, in collider order.
    void gatherNear(const b2World& world, const BulletPoses& bulletsBefore);
    void separate();
    void contacts();
    // Sleep, as the solver's islands do it, one body at a time.
    void sleep(float h, bool allowSleep);
    void restoreMoves();
    // The enters and exits of this step's crowd pairs against last step's.
    void pairNotices(ContactNotices& notices);

    // --- Queries
    // Crowd circles overlapping a circle (radius 0: a point), added to `out`.
    void overlap(b2Vec2 c, float r, uint32_t mask, std::vector<OverlapHit>& out) const;
    // The first crowd circle along a ray, if nearer than `best` (fraction, key).
    void raycast(b2Vec2 p1, b2Vec2 p2, uint32_t mask, std::optional<RayHit>& best,
                 uint64_t& bestKey) const;

    std::vector<CrowdBody> crowdBodies; // by body index
    std::vector<uint32_t> members;      // crowd bodies in body order
    bool membersDirty = false;
    // The grid is filed again before its next use: a crowd body jumped or came back.
    void invalidateGrid() { grid.valid = false; }
    // Solver bodies the crowd pushed (BodySlot::push), for the adapter's next step.
    std::vector<BodyId> pushedList;
    int crowdPairs = 0;

  private:
    struct CrowdSaved {
        uint32_t body;
        b2Vec2 linear;
        float angular;
        bool restoreLinear, restoreAngular;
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
    // Items are the entries of `cells`, a framed NeighbourGrid over the filed members'
    // centres: cell after cell, in body order in a cell.
    struct Grid {
        bool valid = false;
        NeighbourGrid cells;
        float maxRadius = 0, slack = 0;
        std::vector<uint32_t> items; // body indices, by item
        uint32_t layers = 0;         // layers present
    };
    struct LateEnter {
        uint64_t key;
        float toi;
        ContactEvent event;
    };
    // The crowd pass: crowd pairs pushed apart along the line between the centres, shared by
    // inverse mass, losing the part of their closing speed along that line. Circles larger
    // than half a grid cell, and solver circles on crowd layers, look further for partners.
    struct SepItem {
        b2Vec2 p, v, shift;
        float r, im;
        uint32_t layer;
        uint32_t big;
    };

    void endPair(Partner& p, uint32_t memberCollider, bool hold, ContactNotices& notices);
    void changedPairs(uint32_t b, int32_t head, uint32_t prevStart, uint32_t prevCount,
                      ContactNotices& notices);

    // --- The crowd's grid
    // Far or non-finite points land in an edge cell.
    void cellOf(b2Vec2 p, int& cx, int& cy) const { grid.cells.clampedCell({p.x, p.y}, cx, cy); }
    // The grid's far corner.
    b2Vec2 gridEnd() const {
        const NeighbourGrid& c = grid.cells;
        return b2Vec2(c.origin().x + float(c.columns()) * c.cell(),
                      c.origin().y + float(c.rows()) * c.cell());
    }
    // On the grid: enabled, somewhere. A body sent to infinity takes part in nothing.
    static bool gridded(const CrowdBody& m) {
        return m.enabled && std::isfinite(m.c.x) && std::isfinite(m.c.y);
    }
    // Calls fn(item) for grid items whose circle may reach into the box.
    template <typename Fn> void gridQuery(b2AABB box, Fn&& fn) const {
        const Grid& g = grid;
        if (g.items.empty()) return;
        const float m = g.maxRadius + g.slack;
        int x0, y0, x1, y1;
        const b2Vec2 lo = box.lowerBound - b2Vec2(m, m), hi = box.upperBound + b2Vec2(m, m);
        const b2Vec2 glo(g.cells.origin().x, g.cells.origin().y), ghi = gridEnd();
        // Items outside the grid's box sit in its edge cells.
        if (hi.x < glo.x - m || hi.y < glo.y - m || lo.x > ghi.x + m || lo.y > ghi.y + m) return;
        cellOf(lo, x0, y0);
        cellOf(hi, x1, y1);
        g.cells.forEachRunInCells(x0, x1, y0, y1, [&](uint32_t begin, uint32_t end) {
            for (int32_t j = int32_t(begin); j < int32_t(end); ++j)
                fn(j);
        });
    }
    void ensureGrid() const {
        CrowdSolver& self = const_cast<CrowdSolver&>(*this);
        self.rebuildMembers();
        if (!grid.valid) self.buildGrid();
    }

    // --- Per circle, from the hot loops; inline, defined in CrowdSolver.cpp where they run.
    [[gnu::always_inline]] static inline void separatePair(SepItem& a, SepItem& b, uint32_t maskA);
    inline void addHit(uint32_t item, uint32_t collider, float toi, b2Vec2 point, b2Vec2 normal);
    inline void shiftMember(CrowdBody& m, b2Vec2 s);
    // Whether the fixture meets this crowd body as a pair.
    static bool meets(const Near& n, const CrowdBody& m) {
        // A pair needs a dynamic body; crowd pairs are the crowd pass's.
        return ((n.meetMask >> m.layer) & 1u) && (n.dynamic || m.dynamic);
    }
    bool touch(const Near& n, const CrowdBody& m, crowd::Touch& t) const {
        return n.circle ? crowd::circleCircle(n.centre, n.radius, m.c, m.radius, 0, t)
                        : crowd::polygonCircle(polygons[size_t(n.polygon)], m.c, m.radius, 0, t);
    }
    inline void respond(const Near& n, CrowdBody& m, const crowd::Touch& t);
    inline void sweep(Near& n);
    // Crowd circles for queries: enabled, alive, in the crowd, on the mask.
    const CrowdBody* queryable(uint32_t b, uint32_t mask) const {
        const BodySlot& s = slots_.bodies[b];
        if (!s.body || !s.crowd || !s.enabled) return nullptr;
        const CrowdBody& m = crowdBodies[b];
        return ((mask >> m.layer) & 1u) ? &m : nullptr;
    }

    Slots& slots_;
    float typicalRadius = 0;
    Grid grid;
    std::vector<Partner> partners;                    // member after member
    std::vector<uint32_t> partnerStart, partnerCount; // by body index
    std::vector<uint32_t> solverPairs;                // by solver collider: its crowd pairs
    std::vector<uint32_t> solverTouched;
    // Working lists of a step, kept between steps.
    std::vector<Hit> hits;
    std::vector<int32_t> hitHead, hitTail; // by dense index
    std::vector<Near> near;
    std::vector<crowd::WorldPolygon> polygons;
    std::vector<int32_t> bigs;
    std::vector<Vec2> gridPoints;   // by member: its centre, not finite when not filed
    std::vector<b2Body*> externals; // solver bodies in the crowd pass
    std::vector<CrowdSaved> crowdSaved;
    std::vector<Partner> nextPartners;
    std::vector<LateEnter> lateEnters;
    std::vector<SepItem> sep;       // by grid item, for the separation
    std::vector<SepItem> memberSep; // by member, as the grid was built
    std::array<uint32_t, kMaxLayers> sepMask{};
};

} // namespace sg::physics
