#include "combat/NavAgent.h"

#include "platform/Navigation.h"
#include "platform/Physics2D.h"
#include "platform/Time.h"
#include "platform/base/Log.h"
#include "presentation/DateFromGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sg {

namespace {

// The avoiding agents of this frame bucketed on a uniform grid, so an agent looks only at
// the few that can reach its probe point. Agents move only in physics steps, so one build
// per frame serves the whole late pass; enabling or disabling an agent forces a new one.
// Neighbours are visited in the order of the agent list, so the sum of pushes comes out
// bit for bit as a loop over every agent would give it.
class AvoidGrid {
  public:
    void invalidate() { dirty_ = true; }

    void refresh(const std::vector<NavAgent*>& agents) {
        const long long frame = Time::frameCount();
        if (!dirty_ && frame == frame_) return;
        dirty_ = false;
        frame_ = frame;
        build(agents);
    }

    // Calls f(agent, position, radius) for every avoiding agent that may lie within reach of
    // p (the caller's own radius plus the largest radius), in agent-list order.
    template <class F> void near(Vec2 p, float ownRadius, F&& f) {
        if (who_.empty()) return;
        const float reach = ownRadius + maxRadius_;
        const int x0 = std::max(0, cellX(p.x - reach)), x1 = std::min(nx_ - 1, cellX(p.x + reach));
        const int y0 = std::max(0, cellY(p.y - reach)), y1 = std::min(ny_ - 1, cellY(p.y + reach));
        if (x0 > x1 || y0 > y1) return;
        found_.clear();
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const size_t c = size_t(y) * size_t(nx_) + size_t(x);
                found_.insert(found_.end(), items_.begin() + cellStart_[c],
                              items_.begin() + cellStart_[c + 1]);
            }
        std::sort(found_.begin(), found_.end());
        for (uint32_t i : found_)
            f(who_[i], pos_[i], radius_[i]);
    }

  private:
    long long frame_ = -1;
    bool dirty_ = true;
    std::vector<const NavAgent*> who_;
    std::vector<Vec2> pos_;
    std::vector<float> radius_;
    float maxRadius_ = 0;
    Vec2 origin_{};
    float cell_ = 1;
    int nx_ = 0, ny_ = 0;
    std::vector<uint32_t> cellStart_; // nx * ny + 1 offsets into items_
    std::vector<uint32_t> items_;     // agent indices, ascending within a cell
    std::vector<uint32_t> cellOf_;
    std::vector<uint32_t> found_;

    int cellX(float x) const { return int(std::floor((x - origin_.x) / cell_)); }
    int cellY(float y) const { return int(std::floor((y - origin_.y) / cell_)); }

    void build(const std::vector<NavAgent*>& agents) {
        who_.clear();
        pos_.clear();
        radius_.clear();
        maxRadius_ = 0;
        Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        Vec2 hi{-lo.x, -lo.y};
        for (const NavAgent* a : agents) {
            if (!(a->avoidRadius > 0)) continue;
            const Vec2 p = a->position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            who_.push_back(a);
            pos_.push_back(p);
            radius_.push_back(a->avoidRadius);
            maxRadius_ = std::max(maxRadius_, a->avoidRadius);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        if (who_.empty()) return;
        origin_ = lo;
        // A cell as wide as the largest reach between two agents, coarser when the agents
        // are spread so thin that the grid would mostly hold empty cells.
        cell_ = std::max(2.0f * maxRadius_, 1e-3f);
        const double limit = 4.0 * double(who_.size()) + 64.0;
        for (;;) {
            nx_ = int(std::floor((hi.x - lo.x) / cell_)) + 1;
            ny_ = int(std::floor((hi.y - lo.y) / cell_)) + 1;
            if (double(nx_) * double(ny_) <= limit) break;
            cell_ *= 2.0f;
        }
        const size_t cells = size_t(nx_) * size_t(ny_);
        cellStart_.assign(cells + 1, 0);
        cellOf_.resize(who_.size());
        for (size_t i = 0; i < who_.size(); ++i) {
            const int x = std::clamp(cellX(pos_[i].x), 0, nx_ - 1);
            const int y = std::clamp(cellY(pos_[i].y), 0, ny_ - 1);
            cellOf_[i] = uint32_t(size_t(y) * size_t(nx_) + size_t(x));
            ++cellStart_[cellOf_[i] + 1];
        }
        for (size_t c = 0; c < cells; ++c)
            cellStart_[c + 1] += cellStart_[c];
        items_.resize(who_.size());
        std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
        for (size_t i = 0; i < who_.size(); ++i)
            items_[fill[cellOf_[i]]++] = uint32_t(i);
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
        sendRequest(*map, goal);
        return true;
    }
    if (!closerPointOnInvalid) return false;
    // A map with no ground yet has no edge to go to either.
    std::optional<Vec2> edge = map->nearestEdgePoint(goal);
    if (!edge) return false;
    SetDestination(*edge, reachedCallback);
    return true;
}

void NavAgent::sendRequest(NavMap& map, Vec2 to) {
    ++requests;
    Ref<NavAgent> self(this);
    map.requestPath(position(), to, [self](const PathResult& r) {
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
    if (OnNavigationStarted) OnNavigationStarted();
}

void NavAgent::Repath() {
    if (requests > 0) return;
    if (NavMap* map = Navigation::current()) sendRequest(*map, primeGoal);
}

void NavAgent::Stop() {
    activePath.clear();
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

Vec2 NavAgent::Seek(Vec2 target) const {
    const Vec2 desired = (target - position()).normalized() * maxSpeed;
    return desired - velocity;
}

Vec2 NavAgent::Arrive(Vec2 target) {
    Vec2 d = target - position();
    dist = d.magnitude();
    if (dist > 0) {
        const float speed = std::min(dist / (decelerationRate * 0.3f), maxSpeed);
        d = d * speed / dist;
    }
    return Truncate(d - velocity, maxForce);
}

void NavAgent::LookAhead(NavMap& map) {
    if (lookAheadDistance <= 0) return;
    const Vec2 here = position();
    const float ratio = maxSpeed > 0 ? clampf(velocity.magnitude() / maxSpeed, 0.0f, 1.0f) : 0.0f;
    const Vec2 probe = here + velocity.normalized() * (lookAheadDistance * ratio);
    if (!map.isValidPoint(probe, 0.0f, probeHint)) velocity -= probe - here;
    if (!(avoidRadius > 0)) return;
    AvoidGrid& grid = avoidGrid();
    grid.refresh(allAgents_);
    grid.near(probe, avoidRadius, [&](const NavAgent* other, Vec2 at, float radius) {
        if (other == this) return;
        const float sum = avoidRadius + radius;
        const Vec2 offset = probe - at;
        velocity += offset.normalized() * sum * clampf(1 - offset.magnitude() / sum, 0.0f, 1.0f);
    });
}

void NavAgent::Restrict(NavMap& map) {
    if (!restrict || IsStop) return;
    const Vec2 here = position();
    if (map.isValidPoint(here, 0.0f, hereHint)) return;
    if (std::optional<Vec2> edge = map.nearestEdgePoint(here)) tagPostion = *edge;
}

void NavAgent::onLateFrame() {
    const float dt = Time::deltaTime();
    maxSpeed = DateFromGame::IsNight ? maxSpeedInNight : originalSpeed;
    NavMap* map = Navigation::current();
    if (!map) return;
    if (!hasPath()) {
        Restrict(*map);
        return;
    }
    if (remainingDistance() < slowingDistance) {
        accelerationValue = 0;
        velocity = Truncate(velocity + Arrive(nextPoint()) / mass, maxSpeed);
    } else {
        velocity += Seek(nextPoint()) / mass;
        accelerationValue = clampf(accelerationValue + accelerationRate * dt, 0.0f, 1.0f);
        velocity = Truncate(velocity * accelerationValue, maxSpeed);
    }
    LookAhead(*map);
    if (!IsStop) tagPostion = position() + velocity * dt;
    Restrict(*map);
    if (repath) {
        if (!map->lineOfSight(position(), nextPoint(), hereHint)) Repath();
        if (!hasPath()) {
            OnArrived();
            return;
        }
    }
    proximity = nextPoint() == activePath.back() ? stoppingDistance : 0.05f;
    if ((position() - nextPoint()).sqrMagnitude() <= proximity) {
        activePath.erase(activePath.begin());
        if (activePath.empty()) {
            OnArrived();
            return;
        }
        if (repath) Repath();
        if (OnNavigationPointReached) OnNavigationPointReached(position());
    }
    // Corner cutting: skip a waypoint once the one after it is in sight.
    if (activePath.size() >= 2 && map->lineOfSight(position(), activePath[1], hereHint)) {
        activePath.erase(activePath.begin());
        if (OnNavigationPointReached) OnNavigationPointReached(position());
    }
}

void NavAgent::onPhysicsStep() {
    if (tagPostion.x == 0 && tagPostion.y == 0) return;
    if (Rigidbody2D* body = rb.get()) body->movePosition(tagPostion);
}

// ------------------------------------------------------------------ lifecycle

void NavAgent::onStart() {
    rb = get<Rigidbody2D>();
    originalSpeed = maxSpeed;
}

void NavAgent::onEnabled() {
    leaveAgents();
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
    auto it = std::find(allAgents_.begin(), allAgents_.end(), this);
    if (it == allAgents_.end()) return;
    allAgents_.erase(it);
    avoidGrid().invalidate();
}

} // namespace sg
