#include "combat/NavAgent.h"

#include "platform/Navigation.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"
#include "platform/navigation/AgentService.h"
#include "presentation/DateFromGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sg {

void NavAgent::describe(TypeBuilder<NavAgent>& t) {
    t.field("IsStop", &NavAgent::IsStop)
        .field("maxSpeed", &NavAgent::maxSpeed, kNonNegative)
        .field("maxSpeedInNight", &NavAgent::maxSpeedInNight, kNonNegative)
        .field("mass", &NavAgent::mass, kNonNegative)
        .field("stoppingDistance", &NavAgent::stoppingDistance, kNonNegative)
        .field("slowingDistance", &NavAgent::slowingDistance, kNonNegative)
        .field("accelerationRate", &NavAgent::accelerationRate, kNonNegative)
        .field("decelerationRate", &NavAgent::decelerationRate, kNonNegative)
        .field("avoidRadius", &NavAgent::avoidRadius, kNonNegative)
        .field("lookAheadDistance", &NavAgent::lookAheadDistance, kNonNegative)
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

namespace {
// Goals nearer each other than this are the same goal. A pointer held still on the ground,
// seen through a camera that moves, gives the same point up to float rounding (a few
// millionths of a unit at the size of a town); 5 mm is far above that and far below anything
// that changes where a role walks (the mesh's cell is 10 cm, a body 40 cm across).
constexpr float kSameGoal = 0.005f;
bool sameGoal(Vec2 a, Vec2 b) {
    return (a - b).sqrMagnitude() < kSameGoal * kSameGoal;
}
} // namespace

bool NavAgent::SetDestination(Vec2 goal, std::function<void(bool)> callback) {
    NavMap* map = Navigation::current();
    if (!map) {
        log::error("NavAgent on \"{}\": the scene has no navigation map", entity().name());
        return false;
    }
    // Callers repeat their goal every frame; the same point costs nothing. A goal off the
    // ground is compared as given, before it becomes its nearest edge point, so holding it
    // after arriving there asks for nothing.
    if (sameGoal(goal, askedGoal)) return true;
    askedGoal = goal;
    return accept(*map, goal, std::move(callback));
}

bool NavAgent::accept(NavMap& map, Vec2 goal, std::function<void(bool)> callback) {
    if (sameGoal(goal, primeGoal)) return true;
    reachedCallback = std::move(callback);
    primeGoal = goal;
    if ((position() - goal).sqrMagnitude() < stoppingDistance) {
        OnArrived();
        return true;
    }
    if (map.isValidPoint(goal, 0.0f, goalHint)) {
        // One request at a time: the answer still on its way is used for this goal too.
        if (requests > 0) return true;
        sendRequest(map, position(), goal);
        return true;
    }
    if (!closerPointOnInvalid) return false;
    // A map with no ground yet has no edge to go to either.
    std::optional<Vec2> edge = map.nearestEdgePoint(goal);
    if (!edge) return false;
    accept(map, *edge, reachedCallback);
    return true;
}

void NavAgent::sendRequest(NavMap& map, Vec2 from, Vec2 to) {
    ++requests;
    // Each request has its own number, and only the answer to the latest one still wanted is
    // taken: after Stop() a new request may go out while the old answer is on its way.
    const uint32_t serial = ++lastRequest;
    awaitedRequest = serial;
    Ref<NavAgent> self(this);
    map.requestPath(from, to, [self, serial](const PathResult& r) {
        NavAgent* a = self.get();
        if (a && a->awaitedRequest == serial) a->SetPath(r.corners, r.success);
    });
}

void NavAgent::SetPath(const std::vector<Vec2>& points, bool success) {
    if (requests == 0) return; // an answer that Stop() forgot
    --requests;
    awaitedRequest = 0;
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
    awaitedRequest = 0;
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

void NavAgent::Restrict(NavMap& map, Vec2 here) {
    if (!restrict || IsStop) return;
    if (map.isValidPoint(here, 0.0f, hereHint)) return;
    if (std::optional<Vec2> edge = map.nearestEdgePoint(here)) {
        tagPostion = *edge;
        jumpToTarget = true;
    }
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
    AgentService& crowd = AgentService::instance();
    Vec2 here = crowd.position(crowdId);
    const SteerSettings settings{maxSpeed,         mass,        maxForce,         accelerationRate,
                                 decelerationRate, avoidRadius, lookAheadDistance};
    SteerState state{velocity, accelerationValue, dist};
    crowd.setRadius(crowdId, avoidRadius);
    crowd.steer(crowdId, settings, state, here, pathFront, nearerThanSlowing(here), dt, *map,
                probeHint);
    velocity = state.velocity;
    accelerationValue = state.accelerationValue;
    dist = state.dist;
    // The physics steps move the body on from here; a hold from now on keeps it here.
    if (!IsStop) tagPostion = here;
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
    if (activePath.size() >= 2 && crowd.cornerInSight(crowdId, *map, here, pathSecond, hereHint)) {
        activePath.erase(activePath.begin());
        pathChanged();
        if (OnNavigationPointReached) OnNavigationPointReached(here);
    }
}

void NavAgent::onPhysicsStep() {
    // While steering, each step moves the body on by the velocity over the step, so a role
    // covers the same ground per second at any frame rate. The step keeps where it sent the
    // body as the target, which a hold (IsStop, no path) then keeps; an edge point from
    // Restrict() is a jump, taken by the next step.
    if (jumpToTarget) {
        jumpToTarget = false;
    } else if (!IsStop && !activePath.empty()) {
        const Vec2 p = position() + velocity * Time::fixedDeltaTime();
        if (!(p.x == 0 && p.y == 0)) tagPostion = p;
    }
    if (tagPostion.x == 0 && tagPostion.y == 0) return;
    AgentService::instance().moveBody(crowdId, tagPostion);
}

// ------------------------------------------------------------------ lifecycle

void NavAgent::onStart() {
    rb = get<Rigidbody2D>();
    originalSpeed = maxSpeed;
    AgentService::instance().setRadius(crowdId, avoidRadius);
    AgentService::instance().setBody(crowdId, rb.id());
}

void NavAgent::onEnabled() {
    leaveCrowd();
    crowdId = AgentService::instance().join(id(), entity().id(), avoidRadius);
    AgentService::instance().setBody(crowdId, rb.id());
}

void NavAgent::onDisabled() {
    leaveCrowd();
}

void NavAgent::onDestroyed() {
    leaveCrowd();
}

void NavAgent::leaveCrowd() {
    if (crowdId.isNull()) return;
    AgentService::instance().leave(crowdId);
    crowdId = {};
}

std::vector<NavAgent*> NavAgent::allAgents() {
    std::vector<NavAgent*> out;
    Scene& scene = Scene::current();
    for (ComponentId a : AgentService::instance().members())
        if (auto* agent = static_cast<NavAgent*>(scene.resolve(a))) out.push_back(agent);
    return out;
}

} // namespace sg
