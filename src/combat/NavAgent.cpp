#include "combat/NavAgent.h"

#include "platform/Navigation.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"
#include "presentation/DateFromGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <limits>

namespace sg {

namespace {

// The avoiding agents of this frame bucketed on a uniform grid, so an agent looks only at
// the few that can reach its probe point. Agents move only in physics steps, so one build
// per frame serves the whole late pass; enabling or disabling an agent forces a new one.
class AvoidGrid {
  public:
    void invalidate() { dirty_ = true; }

    // The agent's position as the grid read it, while no entity has moved since: a late pass
    // over thousands of agents then reads each entity once. False otherwise.
    bool positionOf(size_t slot, Vec2& out) const {
        if (dirty_ || frame_ != Time::frameCount() || moves_ != Scene::current().movedCount())
            return false;
        if (slot >= gridOfSlot_.size() || gridOfSlot_[slot] == kNone) return false;
        out = pos_[gridOfSlot_[slot]];
        return true;
    }

    void refresh() {
        const long long frame = Time::frameCount();
        if (!dirty_ && frame == frame_) return;
        dirty_ = false;
        frame_ = frame;
        build(NavAgent::allAgents());
        moves_ = Scene::current().movedCount();
    }

    // Adds to v the push of every other avoiding agent on the probe point p:
    //     v += offset.normalized() * sum * clampf(1 - offset.magnitude() / sum, 0, 1)
    // which is nothing from an agent `sum` or further away. The pushes are added up in the
    // grid's cell order, four lanes at a time, and the lanes last: a fixed order, so a run is
    // reproducible, though not the order of the agent list. An offset that is not finite
    // adds nothing rather than spoiling the velocity.
    // `slot`: the caller's place in the agent list the grid was built from.
    void push(size_t slot, Vec2 p, float ownRadius, Vec2& v) {
        if (pos_.empty()) return;
        const uint32_t self = slot < gridOfSlot_.size() ? gridOfSlot_[slot] : kNone;
        const float reach = ownRadius + maxRadius_;
        const int x0 = std::max(0, cellX(p.x - reach)), x1 = std::min(nx_ - 1, cellX(p.x + reach));
        const int y0 = std::max(0, cellY(p.y - reach)), y1 = std::min(ny_ - 1, cellY(p.y + reach));
        if (x0 > x1 || y0 > y1) return;
        // Four candidates at a time, summed in cell order: most are out of reach, and a group
        // of four with none in reach costs no roots or divisions.
        const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), own = _mm_set1_ps(ownRadius);
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
        const __m128 tiny = _mm_set1_ps(1e-5f);
        const __m128i selfs = _mm_set1_epi32(int32_t(self));
        const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
        __m128 accX = zero, accY = zero;
        for (int y = y0; y <= y1; ++y) {
            const size_t row = size_t(y) * size_t(nx_);
            const uint32_t end = cellStart_[row + size_t(x1) + 1];
            for (uint32_t k = cellStart_[row + size_t(x0)]; k < end; k += 4) {
                // The arrays run three past the last entry, so the loads stay inside them.
                const __m128 ex = _mm_loadu_ps(xs_.data() + k);
                const __m128 ey = _mm_loadu_ps(ys_.data() + k);
                const __m128 er = _mm_loadu_ps(rs_.data() + k);
                const __m128i ei =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(ids_.data() + k));
                const __m128i left = _mm_set1_epi32(int32_t(end - k));
                const __m128i inSpan = _mm_cmpgt_epi32(left, lanes);
                const __m128 counted =
                    _mm_castsi128_ps(_mm_andnot_si128(_mm_cmpeq_epi32(ei, selfs), inSpan));
                const __m128 sum = _mm_add_ps(own, er);
                const __m128 ox = _mm_sub_ps(px, ex), oy = _mm_sub_ps(py, ey);
                const __m128 d2 = _mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy));
                // In reach: closer than the two radii (a non-finite offset fails and adds
                // nothing, as its factor would be no push).
                const __m128 in = _mm_and_ps(counted, _mm_cmplt_ps(d2, _mm_mul_ps(sum, sum)));
                if (_mm_movemask_ps(in) == 0) continue;
                const __m128 m = _mm_sqrt_ps(d2);
                // The factor clamped as above, times sum / |offset|; an agent right on the
                // probe point has no direction and pushes nothing, as normalized() gives it.
                const __m128 f =
                    _mm_min_ps(_mm_max_ps(_mm_sub_ps(one, _mm_div_ps(m, sum)), zero), one);
                const __m128 scale = _mm_and_ps(_mm_and_ps(in, _mm_cmpgt_ps(m, tiny)),
                                                _mm_div_ps(_mm_mul_ps(sum, f), m));
                accX = _mm_add_ps(accX, _mm_mul_ps(ox, scale));
                accY = _mm_add_ps(accY, _mm_mul_ps(oy, scale));
            }
        }
        alignas(16) float sx[4], sy[4];
        _mm_store_ps(sx, accX);
        _mm_store_ps(sy, accY);
        v.x += (sx[0] + sx[1]) + (sx[2] + sx[3]);
        v.y += (sy[0] + sy[1]) + (sy[2] + sy[3]);
    }

  private:
    long long frame_ = -1;
    bool dirty_ = true;
    uint64_t moves_ = 0; // the scene's move count when the grid was built
    // Per avoiding agent, in agent-list order.
    std::vector<Vec2> pos_;
    std::vector<float> radius_;
    float maxRadius_ = 0;
    Vec2 origin_{};
    float cell_ = 1;
    int nx_ = 0, ny_ = 0;
    std::vector<uint32_t> cellStart_; // nx * ny + 1 offsets into the cell-order arrays
    // Cell order (ascending agent index within a cell), so a query reads memory in a row:
    // position, radius and index in pos_, each in its own array for four-wide tests.
    std::vector<float> xs_, ys_, rs_;
    std::vector<uint32_t> ids_;
    static constexpr uint32_t kNone = UINT32_MAX;
    std::vector<uint32_t> gridOfSlot_; // agent list index -> index in pos_, or kNone
    std::vector<uint32_t> cellOf_;
    std::vector<uint32_t> fill_;

    int cellX(float x) const { return int(std::floor((x - origin_.x) / cell_)); }
    int cellY(float y) const { return int(std::floor((y - origin_.y) / cell_)); }

    void build(const std::vector<NavAgent*>& agents) {
        pos_.clear();
        radius_.clear();
        gridOfSlot_.assign(agents.size(), kNone);
        maxRadius_ = 0;
        Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        Vec2 hi{-lo.x, -lo.y};
        // Ten thousand agents and their entities lie all over the heap, and one frame's work
        // elsewhere has pushed them out of the caches: ask for them some way ahead.
        const Scene& scene = Scene::current();
        constexpr size_t kAgentsAhead = 16, kEntitiesAhead = 8;
        const size_t count = agents.size();
        for (size_t j = 0; j < count; ++j) {
            if (j + kAgentsAhead < count)
                if (const NavAgent* b = agents[j + kAgentsAhead]) {
                    __builtin_prefetch(b);
                    __builtin_prefetch(&b->avoidRadius);
                }
            if (j + kEntitiesAhead < count)
                if (const NavAgent* b = agents[j + kEntitiesAhead])
                    if (const EntityData* d = scene.data(b->entity().id()))
                        __builtin_prefetch(&d->lpos);
            const NavAgent* a = agents[j];
            if (!a || !(a->avoidRadius > 0)) continue;
            const Vec2 p = a->position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            gridOfSlot_[j] = uint32_t(pos_.size());
            pos_.push_back(p);
            radius_.push_back(a->avoidRadius);
            maxRadius_ = std::max(maxRadius_, a->avoidRadius);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        if (pos_.empty()) return;
        origin_ = lo;
        // A cell as wide as the largest reach between two agents, coarser when the agents
        // are spread so thin that the grid would mostly hold empty cells.
        cell_ = std::max(2.0f * maxRadius_, 1e-3f);
        const double limit = 4.0 * double(pos_.size()) + 64.0;
        for (;;) {
            nx_ = int(std::floor((hi.x - lo.x) / cell_)) + 1;
            ny_ = int(std::floor((hi.y - lo.y) / cell_)) + 1;
            if (double(nx_) * double(ny_) <= limit) break;
            cell_ *= 2.0f;
        }
        const size_t n = pos_.size();
        const size_t cells = size_t(nx_) * size_t(ny_);
        cellStart_.assign(cells + 1, 0);
        cellOf_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const int x = std::clamp(cellX(pos_[i].x), 0, nx_ - 1);
            const int y = std::clamp(cellY(pos_[i].y), 0, ny_ - 1);
            cellOf_[i] = uint32_t(size_t(y) * size_t(nx_) + size_t(x));
            ++cellStart_[cellOf_[i] + 1];
        }
        for (size_t c = 0; c < cells; ++c)
            cellStart_[c + 1] += cellStart_[c];
        for (auto* a : {&xs_, &ys_, &rs_})
            a->assign(n + 3, 0.0f);
        ids_.assign(n + 3, kNone);
        fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t k = fill_[cellOf_[i]]++;
            xs_[k] = pos_[i].x;
            ys_[k] = pos_[i].y;
            rs_[k] = radius_[i];
            ids_[k] = uint32_t(i);
        }
    }
};

AvoidGrid& avoidGrid() {
    static AvoidGrid g;
    return g;
}

} // namespace

void NavAgent::describe(TypeBuilder<NavAgent>& t) {
    t.field("IsStop", &NavAgent::IsStop)
        .field("maxSpeed", &NavAgent::maxSpeed)
        .field("maxSpeedInNight", &NavAgent::maxSpeedInNight)
        .field("mass", &NavAgent::mass)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("slowingDistance", &NavAgent::slowingDistance)
        .field("accelerationRate", &NavAgent::accelerationRate)
        .field("decelerationRate", &NavAgent::decelerationRate)
        .field("avoidRadius", &NavAgent::avoidRadius)
        .field("lookAheadDistance", &NavAgent::lookAheadDistance)
        .field("repath", &NavAgent::repath)
        .field("restrict", &NavAgent::restrict)
        .field("closerPointOnInvalid", &NavAgent::closerPointOnInvalid);
}

Vec2 NavAgent::position() const {
    return entity().position().xy();
}

float NavAgent::remainingDistance() const {
    if (activePath.empty()) return 0;
    float d = Vec2::distance(position(), activePath[0]);
    for (size_t i = 1; i < activePath.size(); ++i)
        d += Vec2::distance(activePath[i - 1], activePath[i]);
    return d;
}

void NavAgent::pathChanged() {
    const size_t n = activePath.size();
    pathFront = n > 0 ? activePath[0] : Vec2{};
    pathSecond = n > 1 ? activePath[1] : Vec2{};
    frontIsBack = n > 0 && activePath[0] == activePath.back();
    pathTail = 0;
    for (size_t i = 1; i < n; ++i)
        pathTail += Vec2::distance(activePath[i - 1], activePath[i]);
}

// remainingDistance() < slowingDistance, mostly without walking the path: adding the first
// leg in front cannot make a rounded sum of non-negative terms smaller (rounding is monotonic),
// so a tail that is already long enough settles it.
bool NavAgent::nearerThanSlowing(Vec2 here) const {
    if (pathTail >= slowingDistance) return false;
    float d = Vec2::distance(here, pathFront);
    // With one leg after the first corner the tail is that leg: the same sum.
    if (activePath.size() <= 2) return d + pathTail < slowingDistance;
    for (size_t i = 1; i < activePath.size(); ++i)
        d += Vec2::distance(activePath[i - 1], activePath[i]);
    return d < slowingDistance;
}

// ------------------------------------------------------------------ goals and answers

bool NavAgent::SetDestination(Vec2 goal) {
    return SetDestination(goal, nullptr);
}

bool NavAgent::SetDestination(Vec2 goal, std::function<void(bool)> callback) {
    NavMap* map = Navigation::current();
    if (!map) {
        log::error("NavAgent on \"{}\": the scene has no navigation map", entity().name());
        return false;
    }
    // Callers repeat their goal every frame; the same point costs nothing.
    if ((goal - primeGoal).sqrMagnitude() < std::numeric_limits<float>::denorm_min()) return true;
    reachedCallback = std::move(callback);
    primeGoal = goal;
    if ((position() - goal).sqrMagnitude() < stoppingDistance) {
        OnArrived();
        return true;
    }
    if (map->isValidPoint(goal, 0.0f, goalHint)) {
        // One request at a time: the answer still on its way is used for this goal too.
        if (requests > 0) return true;
        sendRequest(*map, position(), goal);
        return true;
    }
    if (!closerPointOnInvalid) return false;
    // A map with no ground yet has no edge to go to either.
    std::optional<Vec2> edge = map->nearestEdgePoint(goal);
    if (!edge) return false;
    SetDestination(*edge, reachedCallback);
    return true;
}

void NavAgent::sendRequest(NavMap& map, Vec2 from, Vec2 to) {
    ++requests;
    Ref<NavAgent> self(this);
    map.requestPath(from, to, [self](const PathResult& r) {
        if (NavAgent* a = self.get()) a->SetPath(r.corners, r.success);
    });
}

void NavAgent::SetPath(const std::vector<Vec2>& points, bool success) {
    if (requests == 0) return; // an answer that Stop() forgot
    --requests;
    if (!success || points.empty()) {
        OnInvalid();
        return;
    }
    activePath.assign(points.begin() + 1, points.end());
    pathChanged();
    if (OnNavigationStarted) OnNavigationStarted();
}

void NavAgent::Repath() {
    if (requests > 0) return;
    if (NavMap* map = Navigation::current()) sendRequest(*map, position(), primeGoal);
}

void NavAgent::Stop() {
    activePath.clear();
    pathChanged();
    requests = 0;
}

void NavAgent::OnArrived() {
    Stop();
    // A copy: the callback may hand this agent its next goal and callback.
    if (auto cb = reachedCallback) cb(true);
    if (OnDestinationReached) OnDestinationReached();
}

void NavAgent::OnInvalid() {
    Stop();
    if (auto cb = reachedCallback) cb(false);
    if (OnDestinationInvalid) OnDestinationInvalid();
}

// ------------------------------------------------------------------ steering

Vec2 NavAgent::Truncate(Vec2 v, float max) {
    return v.magnitude() > max ? v.normalized() * max : v;
}

Vec2 NavAgent::Seek(Vec2 here, Vec2 target) const {
    const Vec2 desired = (target - here).normalized() * maxSpeed;
    return desired - velocity;
}

Vec2 NavAgent::Arrive(Vec2 here, Vec2 target) {
    Vec2 d = target - here;
    dist = d.magnitude();
    if (dist > 0) {
        const float speed = std::min(dist / (decelerationRate * 0.3f), maxSpeed);
        d = d * speed / dist;
    }
    return Truncate(d - velocity, maxForce);
}

void NavAgent::LookAhead(NavMap& map, Vec2 here) {
    if (lookAheadDistance <= 0) return;
    const float ratio = maxSpeed > 0 ? clampf(velocity.magnitude() / maxSpeed, 0.0f, 1.0f) : 0.0f;
    const Vec2 probe = here + velocity.normalized() * (lookAheadDistance * ratio);
    if (!map.isValidPoint(probe, 0.0f, probeHint)) velocity -= probe - here;
    if (!(avoidRadius > 0)) return;
    AvoidGrid& grid = avoidGrid();
    grid.refresh();
    grid.push(agentSlot, probe, avoidRadius, velocity);
}

void NavAgent::Restrict(NavMap& map, Vec2 here) {
    if (!restrict || IsStop) return;
    if (map.isValidPoint(here, 0.0f, hereHint)) return;
    if (std::optional<Vec2> edge = map.nearestEdgePoint(here)) tagPostion = *edge;
}

void NavAgent::onLateFrame() {
    const float dt = Time::deltaTime();
    maxSpeed = DateFromGame::IsNight ? maxSpeedInNight : originalSpeed;
    NavMap* map = Navigation::current();
    if (!map) return;
    if (!hasPath()) {
        if (restrict && !IsStop) Restrict(*map, position());
        return;
    }
    // Nothing below moves the entity before the callbacks, so one read of the position (a
    // walk up the hierarchy) serves the whole step.
    Vec2 here;
    if (!avoidGrid().positionOf(agentSlot, here)) here = position();
    if (nearerThanSlowing(here)) {
        accelerationValue = 0;
        velocity = Truncate(velocity + Arrive(here, pathFront) / mass, maxSpeed);
    } else {
        velocity += Seek(here, pathFront) / mass;
        accelerationValue = clampf(accelerationValue + accelerationRate * dt, 0.0f, 1.0f);
        velocity = Truncate(velocity * accelerationValue, maxSpeed);
    }
    LookAhead(*map, here);
    if (!IsStop) tagPostion = here + velocity * dt;
    Restrict(*map, here);
    if (repath) {
        if (!map->lineOfSight(here, pathFront, hereHint)) Repath();
        if (!hasPath()) {
            OnArrived();
            return;
        }
    }
    proximity = frontIsBack ? stoppingDistance : 0.05f;
    if ((here - pathFront).sqrMagnitude() <= proximity) {
        activePath.erase(activePath.begin());
        pathChanged();
        if (activePath.empty()) {
            OnArrived();
            return;
        }
        if (repath) Repath();
        if (OnNavigationPointReached) {
            OnNavigationPointReached(here);
            here = position(); // the callback may have moved it
        }
    }
    // Corner cutting: skip a waypoint once the one after it is in sight.
    if (activePath.size() >= 2 && map->lineOfSight(here, pathSecond, hereHint)) {
        activePath.erase(activePath.begin());
        pathChanged();
        if (OnNavigationPointReached) OnNavigationPointReached(here);
    }
}

void NavAgent::onPhysicsStep() {
    if (tagPostion.x == 0 && tagPostion.y == 0) return;
    // A step moves thousands of agents: their bodies are moved by handle, and the component
    // is looked up again only once the body it had is gone.
    if (Rigidbody2D::movePosition(rbBody_, tagPostion)) return;
    if (Rigidbody2D* body = rb.get()) {
        body->movePosition(tagPostion);
        rbBody_ = body->bodyHandle();
    }
}

// ------------------------------------------------------------------ lifecycle

void NavAgent::onStart() {
    rb = get<Rigidbody2D>();
    rbBody_ = 0;
    originalSpeed = maxSpeed;
}

void NavAgent::onEnabled() {
    leaveAgents();
    agentSlot = allAgents_.size();
    allAgents_.push_back(this);
    avoidGrid().invalidate();
}

void NavAgent::onDisabled() {
    leaveAgents();
}

void NavAgent::onDestroyed() {
    leaveAgents();
}

void NavAgent::leaveAgents() {
    if (agentSlot == SIZE_MAX) return;
    allAgents_[agentSlot] = nullptr;
    agentSlot = SIZE_MAX;
    ++agentHoles_;
    avoidGrid().invalidate();
    // Hordes die by the hundred in one frame: close the holes in one pass once they are many.
    if (agentHoles_ > 64 && agentHoles_ * 2 > allAgents_.size()) compactAgents();
}

void NavAgent::compactAgents() {
    if (agentHoles_ == 0) return;
    size_t n = 0;
    for (NavAgent* a : allAgents_)
        if (a) {
            a->agentSlot = n;
            allAgents_[n++] = a;
        }
    allAgents_.resize(n);
    agentHoles_ = 0;
}

const std::vector<NavAgent*>& NavAgent::allAgents() {
    compactAgents();
    return allAgents_;
}

} // namespace sg
