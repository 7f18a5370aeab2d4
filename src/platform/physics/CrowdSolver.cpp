// The crowd solver's stages and queries: crowd bodies integrated, filed on a grid, pushed
// apart, met against the solver fixtures near them, put to sleep, and their pairs with solver
// fixtures turned into notices. Apart from the Box2D adapter because none of it runs in
// Box2D's solver: it reads the world only to find the fixtures it meets.
#include "platform/physics/CrowdSolver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace sg::physics {

// These arrays are indexed by body slot, not by member, and they only grow; a new slot starts with
// no partners. Growing can move the crowd bodies in memory, so a CrowdBody reference must not be
// kept across this call.
void CrowdSolver::growBodyArrays() {
    if (crowdBodies.size() < slots_.bodies.size()) {
        crowdBodies.resize(slots_.bodies.size());
        partnerStart.resize(slots_.bodies.size(), 0);
        partnerCount.resize(slots_.bodies.size(), 0);
    }
}

// Copies what the solver stages read from the shelf body and its first collider, which must be a
// circle, as the cast is not checked. Pose, velocity and sleep state are left alone, so it can be
// run on a body already in the crowd.
void CrowdSolver::refresh(BodySlot& s) {
    CrowdBody& m = of(s);
    b2Body* b = s.body;
    const ColliderSlot& c = slots_.colliders[s.colliders[0]];
    const auto* circle = static_cast<const b2CircleShape*>(c.fixture->GetShape());
    m.off = circle->m_p;
    m.radius = circle->m_radius;
    m.dynamic = b->GetType() == b2_dynamicBody;
    // A body that is not dynamic gets mass 0 and so inverse mass 0, which makes the impulse and
    // push formulas leave it where it is.
    m.mass = m.dynamic ? b->GetMass() : 0;
    m.invMass = m.mass > 0 ? 1 / m.mass : 0;
    const b2Vec2 lc = b->GetLocalCenter();
    // Box2D gives the inertia about the body's origin, so the share of the offset centre of mass
    // is taken off. With mass 2, a centre 0.5 away and inertia 1, this leaves 1 - 2 * 0.25 = 0.5,
    // and invI becomes 2.
    const float centralI = b->GetInertia() - b->GetMass() * b2Dot(lc, lc);
    m.invI = m.dynamic && !b->IsFixedRotation() && centralI > 0 ? 1 / centralI : 0;
    m.linearDamping = b->GetLinearDamping();
    m.angularDamping = b->GetAngularDamping();
    m.gravityScale = b->GetGravityScale();
    m.allowSleep = b->IsSleepingAllowed();
    m.friction = c.fixture->GetFriction();
    m.restitution = c.fixture->GetRestitution();
    m.restitutionThreshold = c.fixture->GetRestitutionThreshold();
    m.layer = slots_.layerOf(c);
    m.collider = s.colliders[0];
}

// The way back from join: the crowd keeps the circle's centre, so the turned offset comes off to
// give the body's origin. SetAwake goes last because setting a non-zero velocity wakes a Box2D
// body, which would undo a sleeping state set earlier.
void CrowdSolver::syncShelf(BodySlot& s) {
    const CrowdBody& m = of(s);
    b2Body* b = s.body;
    b->SetTransform(m.c - m.roff, m.a);
    b->SetLinearVelocity(m.v);
    b->SetAngularVelocity(m.w);
    b->SetAwake(m.awake);
}

// The order matters: refresh supplies the circle's offset, turnCrowd turns it by the angle just
// read, and only then can the centre be worked out from the body's origin. The body slot must
// already be covered by growBodyArrays. The grid learns of the new member when rebuildMembers next
// runs.
void CrowdSolver::join(BodySlot& s) {
    s.crowd = true;
    CrowdBody& m = of(s);
    refresh(s);
    b2Body* b = s.body;
    m.a = b->GetAngle();
    turnCrowd(m);
    m.c = b->GetPosition() + m.roff;
    m.v = b->GetLinearVelocity();
    m.w = b->GetAngularVelocity();
    m.awake = b->IsAwake();
    m.enabled = s.enabled;
    m.sleepTime = 0;
    // Drops any run of partners an earlier stay in the crowd left in this slot.
    partnerCount[slots_.indexOf(s)] = 0;
    membersDirty = true;
}

// Walks the slots upwards, so members are sorted by slot whatever order they joined in, and
// `dense` is a body's place in that list. The hit lists are indexed by `dense`, so they hold only
// until the next rebuild.
void CrowdSolver::rebuildMembers() {
    if (!membersDirty) return;
    membersDirty = false;
    grid.valid = false;
    growBodyArrays();
    members.clear();
    std::vector<float> radii;
    for (uint32_t i = 0; i < slots_.bodies.size(); ++i)
        if (slots_.bodies[i].body && slots_.bodies[i].crowd) {
            crowdBodies[i].dense = uint32_t(members.size());
            members.push_back(i);
            radii.push_back(crowdBodies[i].radius);
        }
    typicalRadius = 0;
    if (!radii.empty()) {
        // Most circles fit a grid cell; the few larger ones look further.
        auto at = radii.begin() + ptrdiff_t((radii.size() - 1) * 9 / 10);
        // Only the one radius is needed, so a full sort is not. With 20 members the index is 19 *
        // 9 / 10 = 17, the 18th smallest radius, so the two largest do not widen the cells.
        std::nth_element(radii.begin(), at, radii.end());
        typicalRadius = *at;
    }
}

// --- Crowd pairs with solver fixtures

void CrowdSolver::endMemberPairs(uint32_t b, bool hold, ContactNotices& notices) {
    // A slot beyond the arrays has never had partners. For the others, the run of partners is
    // walked and each pair not yet ended gets its exit, or has it held when `hold` is set.
    if (b >= partnerCount.size()) return;
    const uint32_t mc = crowdBodies[b].collider;
    for (uint32_t k = 0; k < partnerCount[b]; ++k) {
        Partner& p = partners[partnerStart[b] + k];
        if (!p.generation) continue;
        endPair(p, mc, hold, notices);
    }
    // With the count at zero, the next pairNotices takes whatever this body touches as newly met;
    // startTouch then decides whether that is an enter or the return of a held pair.
    partnerCount[b] = 0;
}

// Must run while the collider's slot still has the generation its pairs were filed under, or none
// of them match. The count in solverPairs spares a scan of the partners when the collider has no
// pairs. Ended entries stay in their runs with generation 0, which makes pairNotices take its
// slower path for those members.
void CrowdSolver::endSolverPairs(uint32_t c, bool hold, ContactNotices& notices) {
    if (c >= solverPairs.size() || solverPairs[c] == 0) return;
    solverPairs[c] = 0;
    const uint32_t gen = slots_.colliders[c].generation;
    for (Partner& p : partners)
        if (p.generation == gen && p.collider == c)
            endPair(p, crowdBodies[p.body].collider, hold, notices);
}

// A member's partners are one run of the array, but a solver collider has no run of its own, so
// its members are found by scanning the partners, and only if its count says there are some.
// Results are added to `out`, which is not cleared.
void CrowdSolver::partnersOf(uint32_t c, std::vector<uint32_t>& out) const {
    const uint32_t b = slots_.colliders[c].body;
    if (slots_.bodies[b].crowd) {
        if (b >= partnerCount.size()) return;
        for (uint32_t k = 0; k < partnerCount[b]; ++k) {
            const Partner& p = partners[partnerStart[b] + k];
            if (p.generation) out.push_back(p.collider);
        }
        return;
    }
    if (c >= solverPairs.size() || solverPairs[c] == 0) return;
    const uint32_t gen = slots_.colliders[c].generation;
    for (const Partner& p : partners)
        if (p.generation == gen && p.collider == c) out.push_back(crowdBodies[p.body].collider);
}

// The solver side's flag alone decides between a trigger and a collision exit. Generation 0 marks
// the entry as ended, so that the loops over partners skip it and no second exit is made. The pair
// must be counted in crowdPairs beforehand.
void CrowdSolver::endPair(Partner& p, uint32_t memberCollider, bool hold, ContactNotices& notices) {
    notices.endTouch(p.collider, memberCollider, slots_.colliders[p.collider].trigger, hold);
    p.generation = 0;
    --crowdPairs;
}

// Compares each member's hits from contacts with its partners of the last step and writes the new
// partners, run after run, into nextPartners. It relies on members being unchanged since contacts
// ran, because the hit lists are found by place in that list.
void CrowdSolver::pairNotices(ContactNotices& notices) {
    for (uint32_t c : solverTouched)
        if (c < solverPairs.size()) solverPairs[c] = 0;
    // Only the counts raised last time were reset, which saves clearing an entry for each collider
    // in the world.
    solverTouched.clear();
    if (solverPairs.size() < slots_.colliders.size())
        solverPairs.resize(slots_.colliders.size(), 0);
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
        // Walks the hits and the old run side by side. Old partners 4, 9 against hits 4, 9 reach
        // the end of both, and the run is copied. Hits 9, 4 stop at once and go to changedPairs,
        // which matches both and tells nothing. A lone hit 4 ends with `same` at 1 of 2, and
        // changedPairs ends the pair with 9.
        for (; h >= 0 && same < prevCount; h = hits[size_t(h)].next, ++same) {
            const Partner& p = partners[prevStart + same];
            // A collider slot that was reused has another generation, so its new owner is not
            // taken for the old partner.
            if (p.collider != hits[size_t(h)].collider ||
                p.generation != slots_.colliders[p.collider].generation)
                break;
        }
        if (h < 0 && same == prevCount) {
            for (uint32_t i = 0; i < prevCount; ++i) {
                const Partner& p = partners[prevStart + i];
                nextPartners.push_back(p);
                if (solverPairs[p.collider]++ == 0) solverTouched.push_back(p.collider);
            }
        } else {
            changedPairs(b, head, prevStart, prevCount, notices);
        }
        const uint32_t count = uint32_t(nextPartners.size()) - start;
        partnerStart[b] = start;
        partnerCount[b] = count;
        crowdPairs += int(count);
    }
    // Swapped only after the last member, since changedPairs still reads the old runs while the
    // new ones are written.
    partners.swap(nextPartners);
    // Swept bullets: along each bullet's path, in the order it met them.
    std::stable_sort(lateEnters.begin(), lateEnters.end(),
                     [](const LateEnter& x, const LateEnter& y) {
                         // Enters are grouped by the swept collider and ordered by time along its
                         // path; the stable sort keeps equal times in member order.
                         return x.key != y.key ? x.key < y.key : x.toi < y.toi;
                     });
    for (const LateEnter& l : lateEnters)
        notices.report(l.event);
}

// Matches a member's hits with its old partners in any order. Those found get generation 0 as a
// mark, so the closing loop ends just the ones left over. A hit goes into nextPartners whether
// known or not, because that list is the next step's starting point.
void CrowdSolver::changedPairs(uint32_t b, int32_t head, uint32_t prevStart, uint32_t prevCount,
                               ContactNotices& notices) {
    const uint32_t mc = crowdBodies[b].collider;
    for (int32_t h = head; h >= 0; h = hits[size_t(h)].next) {
        const Hit& hit = hits[size_t(h)];
        const uint32_t gen = slots_.colliders[hit.collider].generation;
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
        const bool trigger = slots_.colliders[hit.collider].trigger;
        ContactEvent e;
        bool swapped = false;
        // False means the pair came back from a held exit: it is already filed as a partner above,
        // and no enter is due.
        if (!notices.startTouch(hit.collider, mc, trigger, e, swapped)) continue;
        if (!trigger) {
            e.point = fromB2(hit.point);
            // The hit's normal points from the solver shape to the crowd circle, matching the
            // order the sides were passed in; it is reversed if they were swapped.
            e.normal = swapped ? -fromB2(hit.normal) : fromB2(hit.normal);
        }
        // A time below 1 comes from a trigger bullet's sweep. Those enters wait to be sorted by
        // path; the others are reported in member order.
        if (hit.toi < 1)
            lateEnters.push_back({keyOf(slots_.colliderId(hit.collider)), hit.toi, e});
        else
            notices.report(e);
    }
    // Last step's partners not met again have parted.
    for (uint32_t i = 0; i < prevCount; ++i) {
        Partner& p = partners[prevStart + i];
        if (!p.generation) continue;
        ++crowdPairs; // endPair counts it off
        endPair(p, mc, false, notices);
    }
}

void CrowdSolver::buildGrid() {
    rebuildMembers();
    Grid& g = grid;
    g.items.clear();
    g.layers = 0;
    g.maxRadius = 0;
    g.slack = 0;
    b2Vec2 lo{FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX};
    // One pass over the bodies in member order, which is their order in memory: what the
    // filing and the separation read of each is copied out, so that neither goes back to
    // ten thousand bodies in cell order.
    const size_t count = members.size();
    memberSep.resize(count);
    gridPoints.resize(count);
    size_t n = 0;
    for (size_t k = 0; k < count; ++k) {
        const CrowdBody& m = crowdBodies[members[k]];
        if (!gridded(m)) {
            // The point keeps its place so that indices still match members, but it gets no item;
            // separate sees kNone for it and passes over it. Its memberSep entry is not filled and
            // must not be read.
            gridPoints[k] = {NAN, NAN}; // left off the grid
            continue;
        }
        gridPoints[k] = {m.c.x, m.c.y};
        ++n;
        lo = b2Min(lo, m.c);
        hi = b2Max(hi, m.c);
        g.maxRadius = std::max(g.maxRadius, m.radius);
        // The layers present on the grid, one bit each; gatherNear uses them to drop fixtures that
        // none of these bodies could meet.
        g.layers |= 1u << m.layer;
        memberSep[k] = {m.c, m.v, b2Vec2_zero, m.radius, m.invMass, uint32_t(m.layer), 0};
    }
    g.valid = true;
    if (n == 0) {
        g.cells.clear();
        return;
    }
    // Cells to fit the typical circle, grown while the box would need too many of them.
    float cell = std::max(2 * std::max(typicalRadius, 0.01f), 1e-3f);
    // At least 4096 cells are allowed, and 16 per body beyond that: 100 bodies may use 4096, 1000
    // bodies 16000.
    const double cap = std::max<double>(4096, 16.0 * double(n));
    const b2Vec2 ext = hi - lo;
    NeighbourGrid::Frame frame;
    // A few bodies far apart would otherwise need a huge, almost empty grid. For a box of 1000 by
    // 1000, a cell of 1 would need 1001 * 1001 cells; under a cap of 4096 it grows seven times to
    // about 17.1, which gives 59 * 59 = 3481. The counts are doubles so that a very wide box does
    // not overflow an int, and the 1 added gives a body on the upper edge its cell.
    for (;;) {
        const double nx = std::floor(double(ext.x) / cell) + 1;
        const double ny = std::floor(double(ext.y) / cell) + 1;
        if (nx * ny <= cap) {
            frame.columns = int(nx);
            frame.rows = int(ny);
            break;
        }
        cell *= 1.5f;
    }
    frame.origin = {lo.x, lo.y};
    frame.cell = cell;
    // Entries are items: their indices are members, in body order within a cell.
    g.cells.build(gridPoints, frame);
    g.items.resize(n);
    const uint32_t* member = g.cells.indices();
    for (size_t at = 0; at < n; ++at)
        g.items[at] = members[member[at]];
}

// Follows the solver's order of gravity, then damping, then the caps, then the move; startMove
// works its velocities out backwards from exactly this order, so the two must change together.
// Centres move here without grid.slack being told, so a grid built earlier no longer fits
// afterwards.
void CrowdSolver::integrate(float h, b2Vec2 g) {
    for (uint32_t b : members) {
        if (!crowdBodies[b].enabled) continue;
        CrowdBody& m = crowdBodies[b];
        if (!m.awake) continue;
        if (m.dynamic) {
            m.v += (h * m.gravityScale) * g;
            // Dividing by 1 + h * damping cannot turn the velocity round, however strong the
            // damping: with h * damping at 0.1, a speed of 11 becomes 10.
            m.v *= 1.0f / (1.0f + h * m.linearDamping);
            m.w *= 1.0f / (1.0f + h * m.angularDamping);
        }
        const b2Vec2 t = h * m.v;
        // Longer moves are cut to the solver's limit with their direction kept: a step that would
        // cover twice b2_maxTranslation has its speed halved. startMove teleports when a target
        // lies near or beyond this limit.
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

void CrowdSolver::gatherNear(const b2World& world, const BulletPoses& bulletsBefore) {
    near.clear();
    polygons.clear();
    externals.clear();
    if (grid.items.empty()) return;
    const Grid& g = grid;
    b2AABB box;
    // Wider than the grid by the largest radius, so that fixtures touching a circle at the edge
    // are found, and by one correction for circles pushed outwards afterwards.
    const float m = g.maxRadius + b2_maxLinearCorrection;
    const NeighbourGrid& c = g.cells;
    box.lowerBound = b2Vec2(c.origin().x, c.origin().y) - b2Vec2(m, m);
    box.upperBound = b2Vec2(c.origin().x, c.origin().y) +
                     b2Vec2(float(c.columns()) * c.cell() + m, float(c.rows()) * c.cell() + m);
    struct Collect final : b2QueryCallback {
        std::vector<uint32_t> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(Slots::indexOf(f));
            return true;
        }
    } q;
    world.QueryAABB(&q, box);
    // Sorting by collider slot makes the order independent of the broad phase's tree. That order
    // decides who pushes first and the order of each member's hits, and it lets pairNotices find
    // the same partners in the same places from step to step.
    std::sort(q.found.begin(), q.found.end());
    q.found.erase(std::unique(q.found.begin(), q.found.end()), q.found.end());
    for (uint32_t ci : q.found) {
        const ColliderSlot& c = slots_.colliders[ci];
        const int layer = slots_.layerOf(c);
        if (!(slots_.collideMask[layer] & g.layers)) continue;
        Near n{};
        n.collider = ci;
        n.fixture = c.fixture;
        n.body = c.fixture->GetBody();
        n.layer = layer;
        n.trigger = c.trigger;
        n.dynamic = n.body->GetType() == b2_dynamicBody;
        n.isStatic = n.body->GetType() == b2_staticBody;
        n.crowdShape = (slots_.crowdMask[layer] & g.layers) && crowdShape(c.fixture);
        // The layers whose members this fixture meets in contacts. Crowd layers are taken out for
        // a crowd shape, whose pairs belong to separate: collide bits 0111 and crowd bits 0010
        // leave 0101. Another shape on the same layer keeps 0111.
        n.meetMask = slots_.collideMask[layer] & ~(n.crowdShape ? slots_.crowdMask[layer] : 0u);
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
            // Kept as an index because `polygons` may move in memory as it grows.
            n.polygon = int(polygons.size());
            polygons.emplace_back();
            const crowd::WorldPolygon& wp = polygons.back();
            crowd::toWorld(*static_cast<const b2PolygonShape*>(shape), xf, polygons.back());
            // An axis-aligned rectangle: a centre inside it needs no further test.
            if (wp.count == 4) {
                bool aligned = true;
                // A normal along an axis has a zero component, so its product is 0; at 45 degrees
                // the product is 0.5 in size.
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
            const uint32_t bi = slots_.indexOf(n.body);
            for (const auto& [index, before] : bulletsBefore)
                if (index == bi) {
                    const auto* circle = static_cast<const b2CircleShape*>(shape);
                    n.from = b2Mul(before, circle->m_p);
                    // A sweep is worth it only if the bullet moved more than half its radius; both
                    // sides are squared, so 0.5 becomes 0.25. With radius 0.2, a move of 0.1 or
                    // less is left to the ordinary test.
                    n.ccd = (n.centre - n.from).LengthSquared() > 0.25f * n.radius * n.radius;
                }
        }
        if (n.crowdShape &&
            std::find(externals.begin(), externals.end(), n.body) == externals.end())
            externals.push_back(n.body);
        near.push_back(n);
    }
}

// Adds to the shifts but leaves the positions as they were, so the overlap found for a pair does
// not depend on which pairs came before. Velocities do change at once, and later pairs see them.
[[gnu::always_inline]] inline void CrowdSolver::separatePair(SepItem& a, SepItem& b,
                                                             uint32_t maskA) {
    const b2Vec2 d = b.p - a.p;
    const float r = a.r + b.r;
    const float dd = d.x * d.x + d.y * d.y;
    if (dd >= r * r || !((maskA >> b.layer) & 1u)) return;
    const float w = a.im + b.im;
    // Neither side can be moved, and dividing by w below would fail.
    if (w <= 0) return;
    const float len = std::sqrt(dd);
    // Circles with the same centre have no direction between them, so they are parted along x.
    const b2Vec2 nn = len > 1e-6f ? (1 / len) * d : b2Vec2(1, 0);
    // Part of the overlap each step, as the solver's position correction.
    const float push =
        std::min(b2_maxLinearCorrection, 0.5f * std::max(0.0f, r - len - b2_linearSlop));
    // The push is shared by inverse mass. Two circles of radius 0.5 at distance 0.8 overlap by
    // 0.2; with a slop of 0.005, half of 0.195 is a push of 0.0975, and equal masses move 0.04875
    // each.
    const float pw = push / w;
    a.shift -= (pw * a.im) * nn;
    b.shift += (pw * b.im) * nn;
    const float closing = (b.v.x - a.v.x) * nn.x + (b.v.y - a.v.y) * nn.y;
    // Only approaching pairs lose speed, and they lose just the closing part, without bounce. With
    // both inverse masses 1 and a closing speed of 4, j is 2 and each side changes by 2, leaving
    // them moving together along the normal.
    if (closing < 0) {
        const float j = -closing / w;
        a.v -= (j * a.im) * nn;
        b.v += (j * b.im) * nn;
    }
}

// Must follow buildGrid with no body moved in between, as it works on the copies made there. Small
// members are met through neighbouring cells, big ones and solver circles through a list of their
// own, and the results are written back at the end.
void CrowdSolver::separate() {
    if (grid.items.empty()) return;
    const Grid& g = grid;
    const size_t n = g.items.size();
    sep.resize(n);
    bigs.clear();
    const float half = 0.5f * g.cells.cell();
    const uint32_t* member = g.cells.indices(); // by item
    const uint32_t* itemOf = g.cells.entries(); // by member
    // The members as the grid copied them (nothing has moved them since), in item order.
    for (size_t i = 0; i < n; ++i) {
        SepItem& it = sep[i];
        it = memberSep[member[i]];
        // Two circles no larger than half a cell touch only within one cell size, so the cells
        // next to their own are enough for them. A larger one could reach past those and is
        // handled apart.
        it.big = it.r > half;
        if (it.big) bigs.push_back(int32_t(i));
    }
    // Solver circles on crowd layers take part too, after the members.
    std::vector<uint32_t> extFixtures;
    for (const Near& nr : near)
        if (nr.crowdShape && nr.circle) {
            b2Body* b = nr.body;
            // A dynamic body without mass counts as mass 1 here; a static or kinematic one gets 0
            // and is not moved by the crowd.
            const float im = nr.dynamic ? b->GetMass() > 0 ? 1 / b->GetMass() : 1 : 0;
            sep.push_back({nr.centre, b->GetLinearVelocity(), b2Vec2_zero, nr.radius, im,
                           uint32_t(nr.layer), 1});
            bigs.push_back(int32_t(sep.size() - 1));
            extFixtures.push_back(uint32_t(&nr - near.data()));
        }
    for (int l = 0; l < kMaxLayers; ++l)
        sepMask[size_t(l)] = slots_.crowdMask[size_t(l)] & slots_.collideMask[size_t(l)];
    SepItem* items = sep.data();
    const uint32_t* start = g.cells.cellStarts();
    const uint32_t* cellOf = g.cells.cells();
    const int nx = g.cells.columns(), ny = g.cells.rows();
    for (size_t i = 0; i < n; ++i) {
        SepItem& a = items[i];
        if (a.big) continue;
        const uint32_t maskA = sepMask[a.layer];
        const int c = int(cellOf[i]);
        // Cells are numbered row by row: in a grid 10 columns wide, cell 23 is column 3 of row 2.
        const int cx = c % nx, cy = c / nx;
        const int x0 = std::max(0, cx - 1), x1 = std::min(nx - 1, cx + 1);
        // Rows below hold only earlier items; this row from the next item on.
        for (int y = cy; y <= std::min(ny - 1, cy + 1); ++y) {
            const uint32_t* row = start + size_t(y) * size_t(nx);
            // Items are in cell order, so starting after item i in its own row, and looking only
            // at that row and the next, meets a small pair once and not from both sides.
            const int32_t from = y == cy ? int32_t(i) + 1 : int32_t(row[x0]);
            const int32_t to = int32_t(row[x1 + 1]);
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
    // The most rows apart two big members can be and still touch, with some to spare: a largest
    // radius of 1.5 and a cell of 1 give 3 + 2 = 5.
    const int64_t rowReach = int64_t(std::ceil(2 * g.maxRadius * g.cells.inverseCell())) + 2;
    for (size_t k = 0; k < bigs.size(); ++k) {
        const size_t i = size_t(bigs[k]);
        b2AABB box;
        const b2Vec2 ext(sep[i].r, sep[i].r);
        box.lowerBound = sep[i].p - ext;
        box.upperBound = sep[i].p + ext;
        const uint32_t maskA = sepMask[sep[i].layer];
        // Only small members here: big partners are met in the loops below, and taking them in
        // both places would push such a pair twice.
        gridQuery(box, [&](int32_t j) {
            if (!sep[size_t(j)].big) separatePair(sep[i], sep[size_t(j)], maskA);
        });
        size_t k2 = k + 1;
        if (k < gridBigs) {
            // The first cell of the first row out of reach: with 10 columns, cell 23 and a reach
            // of 5, this is (2 + 5 + 1) * 10 = 80, so rows up to 7 are met.
            const int64_t past = (int64_t(cellOf[i]) / nx + rowReach + 1) * int64_t(nx);
            for (; k2 < gridBigs && int64_t(cellOf[size_t(bigs[k2])]) < past; ++k2)
                separatePair(sep[i], sep[size_t(bigs[k2])], maskA);
            k2 = gridBigs;
        }
        // Solver circles meet the big members and one another here. ShouldCollide keeps crowd
        // pairs out of Box2D, so two solver circles on crowd layers are parted by this loop and
        // not by the solver.
        for (; k2 < bigs.size(); ++k2)
            separatePair(sep[i], sep[size_t(bigs[k2])], maskA);
    }
    // Back to the bodies in member order, their order in memory.
    float slack = 0;
    for (size_t k = 0; k < members.size(); ++k) {
        if (itemOf[k] == NeighbourGrid::kNone) continue;
        CrowdBody& m = crowdBodies[members[k]];
        const SepItem& it = sep[itemOf[k]];
        if (it.shift.x != 0 || it.shift.y != 0) {
            m.c += it.shift;
            wake(m);
            slack = std::max(slack, b2Dot(it.shift, it.shift));
        }
        // Written only when changed, so that a body nobody touched is not woken and can go on
        // falling asleep.
        if (it.v.x != m.v.x || it.v.y != m.v.y) {
            m.v = it.v;
            wake(m);
        }
    }
    // The longest way a member now is from where the grid filed it. The grid is not rebuilt after
    // the pushes; raycast widens its search by this much.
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
        // With inverse mass 0 the velocity cannot have changed, so the body's own is left
        // untouched.
        if (it.im > 0) b->SetLinearVelocity(it.v);
    }
    // The solver circles are dropped, but the members' entries stay: shiftMember goes on adding to
    // their shifts during contacts.
    sep.resize(n);
}

// Hits of all members share one array and are linked per member by index, which stays valid as the
// array grows. Adding at the tail keeps them in the order the fixtures were met, the order
// pairNotices compares.
inline void CrowdSolver::addHit(uint32_t item, uint32_t collider, float toi, b2Vec2 point,
                                b2Vec2 normal) {
    const uint32_t k = crowdBodies[grid.items[item]].dense;
    const int32_t h = int32_t(hits.size());
    hits.push_back({collider, -1, toi, point, normal});
    if (hitTail[k] >= 0)
        hits[size_t(hitTail[k])].next = h;
    else
        hitHead[k] = h;
    hitTail[k] = h;
}

// Needs the entries separate left in `sep`, and a member that is on the grid. The shift from
// separate and those from contacts add up per member, because slack is about the distance from the
// filed place, not about the last push.
inline void CrowdSolver::shiftMember(CrowdBody& m, b2Vec2 s) {
    m.c += s;
    wake(m);
    // How far any item is from where the grid filed it.
    b2Vec2& total = sep[grid.cells.entries()[m.dense]].shift;
    total += s;
    grid.slack = std::max(grid.slack, total.Length());
}

// A solid fixture against a crowd circle it touches: the circle pushed out, closing
// speed taken out, shared with a dynamic body by inverse mass. The solver body's share
// of the push is given to it as motion in the next step, where the solver keeps it out of
// walls.
inline void CrowdSolver::respond(const Near& n, CrowdBody& m, const crowd::Touch& t) {
    b2Body* fb = n.body;
    const b2Vec2 nn = t.normal;
    float invF = 0, invIF = 0;
    b2Vec2 rF{0, 0}, vF{0, 0};
    // The fixture's velocity is taken at the contact point, its spin included, so a turning body
    // strikes with its surface speed. A static one keeps zero.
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
    // The normal points from the fixture to the circle, so a negative value means they are
    // closing.
    const float vn = b2Dot(m.v - vF, nn);
    const float rn = b2Cross(rF, nn);
    // How much the closing speed changes per unit of impulse. With both masses 1 and the contact
    // in line with the body's centre, kn is 2; closing at 3 without bounce takes an impulse of
    // 1.5, and each side changes by 1.5.
    const float kn = m.invMass + invF + invIF * rn * rn;
    if (vn < 0 && kn > 0) {
        const float threshold =
            std::min(n.fixture->GetRestitutionThreshold(), m.restitutionThreshold);
        // Bounce applies only above the lower of the two thresholds and then uses the larger
        // restitution; slower contacts just stop, so that resting circles do not jitter.
        const float e = -vn > threshold ? std::max(n.fixture->GetRestitution(), m.restitution) : 0;
        const float jn = -(1 + e) * vn / kn;
        b2Vec2 P = jn * nn;
        // Friction along the contact, up to its share of the normal impulse.
        const b2Vec2 tangent = b2Cross(nn, 1.0f);
        // Friction works on the velocities as they will be after the normal impulse, so these are
        // worked out first, with the body's spin included.
        const b2Vec2 vAfter = m.v + m.invMass * P;
        const b2Vec2 vFAfter = n.dynamic ? vF - invF * P - invIF * rn * jn * b2Cross(1.0f, rF) : vF;
        const float vt = b2Dot(vAfter - vFAfter, tangent);
        const float rt = b2Cross(rF, tangent);
        const float kt = m.invMass + invF + invIF * rt * rt;
        if (kt > 0) {
            // The geometric mean of the two frictions: 0.4 and 0.9 give 0.6. The clamp then keeps
            // the tangential impulse within 0.6 of the normal one, so friction can stop the
            // sliding but not reverse it.
            const float mu = std::sqrt(n.fixture->GetFriction() * m.friction);
            const float jt = std::clamp(-vt / kt, -mu * jn, mu * jn);
            P += jt * tangent;
        }
        if (m.invMass > 0) {
            m.v += m.invMass * P;
            wake(m);
        }
        // A body moved this step keeps its own velocity, as the solver's moves do.
        if (n.dynamic && !slots_.bodies[slots_.indexOf(fb)].moved)
            fb->ApplyLinearImpulse(-P, t.point, true);
    }
    // An overlap up to the slop is left in place, so a resting circle keeps touching instead of
    // parting and entering again.
    const float overlap = -t.separation - b2_linearSlop;
    if (overlap <= 0) return;
    if (!n.dynamic || invF <= 0) {
        // Static and kinematic bodies do not give way.
        if (m.dynamic) shiftMember(m, std::min(b2_maxLinearCorrection, overlap) * nn);
        return;
    }
    // Half the overlap is shared by inverse mass: for a circle of mass 1 against a body of mass 3,
    // w is 4/3, so the circle takes 3/4 of the push and the body 1/4.
    const float w = m.invMass + invF;
    const float push = std::min(b2_maxLinearCorrection, 0.5f * overlap);
    if (m.invMass > 0) shiftMember(m, (push * m.invMass / w) * nn);
    BodySlot& s = slots_.bodies[slots_.indexOf(fb)];
    // Pushes from several circles add up here until applyPushes turns the sum into velocity. The
    // `pushed` flag keeps the body from being listed twice.
    s.push -= (push * invF / w) * nn;
    if (!s.pushed) {
        s.pushed = true;
        pushedList.push_back(slots_.bodyId(slots_.indexOf(fb)));
    }
}

// A bullet's circle swept along its step: every crowd circle it met on the way, for a
// trigger; for a solid, the bullet stops at the first.
inline void CrowdSolver::sweep(Near& n) {
    const b2Vec2 d = n.centre - n.from;
    b2AABB box;
    box.lowerBound = b2Min(n.from, n.centre) - b2Vec2(n.radius, n.radius);
    box.upperBound = b2Max(n.from, n.centre) + b2Vec2(n.radius, n.radius);
    // Times run from 0 to 1, so 2 stands for nothing met.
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
    // For a path of length 1 first touching at 0.4, with a slop of 0.005, t is 0.405 and the
    // bullet goes back by 0.595 of the path. The minimum keeps it from ending beyond where the
    // solver left it.
    const float t = std::min(1.0f, first + (len > 0 ? b2_linearSlop / len : 0));
    const b2Vec2 back = (t - 1) * d;
    b2Body* b = n.body;
    b->SetTransform(b->GetPosition() + back, b->GetAngle());
    // The copy in `near` has to follow the body, because contacts tests this centre and box
    // straight afterwards; with the old ones the circle that stopped the bullet could be missed.
    n.centre += back;
    n.box.lowerBound += back;
    n.box.upperBound += back;
}

void CrowdSolver::contacts() {
    const size_t denseCount = members.size();
    // Cleared before the early return, so that with an empty grid pairNotices finds no hits and
    // ends the pairs still on record.
    hits.clear();
    hitHead.assign(denseCount, -1);
    hitTail.assign(denseCount, -1);
    if (grid.items.empty()) return;
    // Solids of moving bodies first, then static ones, which have the last word; then the
    // triggers, which see where everything ends up.
    for (int pass = 0; pass < 3; ++pass)
        for (Near& n : near) {
            // Pass 0 takes moving solids, pass 1 static solids and pass 2 triggers. Responses move
            // circles at once, so a later fixture is tested against where the earlier ones left
            // them.
            if (pass != (n.trigger ? 2 : n.isStatic ? 1 : 0)) continue;
            if (n.ccd) {
                sweep(n);
                // The sweep has already recorded what the trigger met, the end of the path
                // included; testing again would add the same pair twice.
                if (n.trigger) continue;
            }
            gridQuery(n.box, [&](int32_t j) {
                CrowdBody& m = crowdBodies[grid.items[size_t(j)]];
                if (!meets(n, m)) return;
                // The shortcut is for triggers only, as their notices carry no point or normal; a
                // solid needs both from the full test.
                if (n.trigger && n.aligned && m.c.x >= n.lo.x && m.c.x <= n.hi.x &&
                    m.c.y >= n.lo.y && m.c.y <= n.hi.y) {
                    addHit(uint32_t(j), n.collider, 1, {}, {});
                    return;
                }
                crowd::Touch t;
                if (!touch(n, m, t)) return;
                if (n.trigger) {
                    if (t.separation < 10 * b2_epsilon) addHit(uint32_t(j), n.collider, 1, {}, {});
                    return;
                }
                if (t.separation > 0) return;
                addHit(uint32_t(j), n.collider, 1, t.point, t.normal);
                respond(n, m, t);
            });
        }
}

// The solver's rule for falling asleep, but applied to each body by itself rather than to a group
// in contact. The body must stay under both tolerances for b2_timeToSleep without a break, since
// one faster step sets the timer back to zero.
void CrowdSolver::sleep(float h, bool allowSleep) {
    const float linTol = b2_linearSleepTolerance * b2_linearSleepTolerance;
    const float angTol = b2_angularSleepTolerance * b2_angularSleepTolerance;
    for (uint32_t b : members) {
        if (!crowdBodies[b].enabled) continue;
        CrowdBody& m = crowdBodies[b];
        if (!m.awake) continue;
        if (!allowSleep || !m.allowSleep || m.w * m.w > angTol || b2Dot(m.v, m.v) > linTol) {
            m.sleepTime = 0;
            continue;
        }
        m.sleepTime += h;
        if (m.sleepTime >= b2_timeToSleep) {
            m.awake = false;
            // The small remaining speed is removed, so the body does not drift on when something
            // wakes it.
            m.v.SetZero();
            m.w = 0;
        }
    }
}

// Undoes the velocities startMove lent to bodies for one step, so it has to run after integrate
// has used them. A part that was teleported or not moved is not restored.
void CrowdSolver::restoreMoves() {
    for (const CrowdSaved& s : crowdSaved) {
        CrowdBody& m = crowdBodies[s.body];
        if (s.restoreLinear) m.v = s.linear;
        if (s.restoreAngular) m.w = s.angular;
    }
    crowdSaved.clear();
}

void CrowdSolver::overlap(b2Vec2 c, float r, uint32_t mask, std::vector<OverlapHit>& out) const {
    // The list can be empty merely because it has not been rebuilt since a body joined, so an
    // empty list is trusted only when it is not dirty.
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
        // With a radius, the gap between the edges decides: 0.5 against 0.3 at distance 0.79 gives
        // -0.01, a hit. With radius 0 this is a point test, true when the point lies in the circle
        // or on its edge.
        const bool hit = r > 0 ? d.Length() - m->radius - r < 10 * b2_epsilon
                               : b2Dot(d, d) <= m->radius * m->radius;
        if (!hit) return;
        out.push_back({slots_.bodyId(b), slots_.colliderId(m->collider),
                       slots_.userOf(slots_.colliders[m->collider]), false});
    });
}

// `best` and `bestKey` go in as well as out: a hit the caller already has is replaced only by a
// nearer one, or by an equally near one with a lower key. The answer therefore does not depend on
// the order in which cells are visited.
void CrowdSolver::raycast(b2Vec2 p1, b2Vec2 p2, uint32_t mask, std::optional<RayHit>& best,
                          uint64_t& bestKey) const {
    if (members.empty() && !membersDirty) return;
    ensureGrid();
    const Grid& g = grid;
    if (g.items.empty()) return;
    const b2Vec2 glo(g.cells.origin().x, g.cells.origin().y);
    const float cell = g.cells.cell(), inv = g.cells.inverseCell();
    const int nx = g.cells.columns(), ny = g.cells.rows();
    const b2Vec2 d = p2 - p1;
    const float len = d.Length();
    if (len <= 0) return;
    // Cells along the ray, with the neighbours a circle can reach in from.
    const int k = int(std::ceil((g.maxRadius + g.slack) * inv));
    const float margin = float(k + 1) * cell;
    const b2Vec2 lo = glo - b2Vec2(margin, margin);
    const b2Vec2 hi = glo + b2Vec2(float(nx) * cell + margin, float(ny) * cell + margin);
    float t0 = 0, t1 = 1;
    // Clips the ray to the widened grid one axis at a time; what is left between t0 and t1 is the
    // part worth walking. A ray parallel to an axis either misses the box or puts no limit on that
    // axis.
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
    // The blocks of neighbouring steps overlap, so a circle may be tested more than once. That is
    // harmless, as a repeat has the same fraction and key and does not replace the hit.
    auto testCell = [&](int cx, int cy) {
        const int x0 = std::max(0, cx - k), x1 = std::min(nx - 1, cx + k);
        if (x0 > x1) return;
        const int y0 = std::max(0, cy - k), y1 = std::min(ny - 1, cy + k);
        g.cells.forEachRunInCells(x0, x1, y0, y1, [&](uint32_t begin, uint32_t end) {
            for (uint32_t j = begin; j < end; ++j) {
                const uint32_t b = g.items[size_t(j)];
                const CrowdBody* m = queryable(b, mask);
                if (!m) continue;
                float fraction;
                b2Vec2 normal;
                if (!crowd::rayCircle(p1, p2, 1, m->c, m->radius, fraction, normal)) continue;
                const uint64_t key = keyOf(slots_.colliderId(m->collider));
                if (best &&
                    (fraction > best->fraction || (fraction == best->fraction && key >= bestKey)))
                    continue;
                RayHit h;
                h.point = fromB2(p1 + fraction * d);
                h.normal = fromB2(normal);
                h.fraction = fraction;
                h.body = slots_.bodyId(b);
                h.collider = slots_.colliderId(m->collider);
                h.user = slots_.userOf(slots_.colliders[m->collider]);
                h.isTrigger = false;
                best = h;
                bestKey = key;
            }
        });
    };
    // Walk the cells the ray crosses (in cell coordinates that may lie off the grid).
    const b2Vec2 ps = p1 + t0 * d;
    const float fx = (ps.x - glo.x) * inv, fy = (ps.y - glo.y) * inv;
    int cx = int(std::floor(fx)), cy = int(std::floor(fy));
    const int stepX = d.x > 0 ? 1 : -1, stepY = d.y > 0 ? 1 : -1;
    // The part of the ray it takes to cross one column; FLT_MAX for a ray that does not move along
    // x, so the walk then steps only in y.
    const float dtx = std::fabs(d.x) > 1e-12f ? cell / std::fabs(d.x) : FLT_MAX;
    const float dty = std::fabs(d.y) > 1e-12f ? cell / std::fabs(d.y) : FLT_MAX;
    // Where the ray crosses into its next column: starting at t0 = 0 with fx = 0.3, a cell of 1
    // and d.x = 4, dtx is 0.25 and the first crossing is at 0.7 * 0.25 = 0.175.
    float tx =
        dtx == FLT_MAX ? FLT_MAX : t0 + (stepX > 0 ? float(cx + 1) - fx : fx - float(cx)) * dtx;
    float ty =
        dty == FLT_MAX ? FLT_MAX : t0 + (stepY > 0 ? float(cy + 1) - fy : fy - float(cy)) * dty;
    const float slackT = (margin * 1.5f) / len;
    float t = t0;
    for (int guard = 0; guard < 4 * (nx + ny + 4 * k + 8); ++guard) {
        // The first hit found need not be the nearest, as a circle filed in a later cell may reach
        // back towards the start. The walk goes on a little past the hit: with a margin of 2 and a
        // ray of length 10, slackT is 0.3.
        if (best && t > best->fraction + slackT) break;
        if (cx >= -k - 1 && cy >= -k - 1 && cx <= nx + k && cy <= ny + k) testCell(cx, cy);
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

// The velocity that lands the crowd body on its target, as the adapter's startMoves gives a
// solver body; the crowd's integration mirrors the solver's.
void CrowdSolver::startMove(BodySlot& s, bool lin, bool ang, float h, b2Vec2 gravity) {
    CrowdBody& m = of(s);
    // Velocities are saved before anything below changes them; restoreMoves puts back the parts
    // flagged here.
    CrowdSaved sv{slots_.indexOf(s), m.v, m.w, false, false};
    float endAngle = m.a;
    if (ang) {
        const float turn = s.rotateTarget - m.a;
        // integrate would cut so large a turn short, so the angle is set outright and the spin
        // stopped.
        if (std::fabs(turn) > 0.99f * b2_maxRotation) {
            m.a = s.rotateTarget;
            turnCrowd(m);
            m.w = 0;
            grid.valid = false;
            wake(m);
        } else {
            float w = turn / h;
            // integrate divides by the same factor, so it is multiplied in beforehand. A turn of
            // 0.1 with h = 0.02 and damping 5 needs 5 per second; 5.5 is asked for, and 5.5 / 1.1
            // gives 5.
            if (m.dynamic) w *= 1 + h * m.angularDamping;
            if (w != 0) wake(m);
            m.w = w;
        }
        sv.restoreAngular = true;
        endAngle = s.rotateTarget;
    } else {
        // Without a target angle the body keeps its own spin; the angle it will reach is foreseen
        // with the damping integrate will apply.
        float w = m.w;
        if (m.dynamic) w /= 1 + h * m.angularDamping;
        endAngle += h * w;
    }
    if (lin) {
        // The target is for the body's origin, but the crowd moves the circle's centre, so the
        // offset is taken at the angle the step will end with. If the angle does not change, the
        // offset already turned is reused.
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
                // integrate adds gravity before it damps, so gravity is taken off after the
                // damping factor is multiplied in; the other way round the body would miss its
                // target.
                v -= h * m.gravityScale * gravity;
            }
            if (v.x != 0 || v.y != 0) wake(m); // as the solver's SetLinearVelocity does
            m.v = v;
            sv.restoreLinear = true;
        }
    }
    crowdSaved.push_back(sv);
}

} // namespace sg::physics
