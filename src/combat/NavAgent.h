#pragma once
// Moves a role along a path from the scene's navigation map with seek-and-arrive steering.
// Steering runs late in the frame and only computes a velocity; each physics step moves the
// body on by it (a position move, so contacts and triggers see the motion).
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"
#include "platform/navigation/AgentSteering.h"
#include "platform/navigation/NavMap.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sg {

class Rigidbody2D;

class NavAgent final : public Component {
    // What the physics step reads, first: a pass asks for a component's first lines ahead.
    Vec2 tagPostion{};         // exactly (0, 0): no target
    NavAgentId crowdId;        // in the agent service while enabled, which moves the body
    bool jumpToTarget = false; // the next step goes straight to tagPostion (Restrict's edge)

  public:
    // While true the target position is not updated: the body holds still, steering goes on.
    bool IsStop = false;
    float maxSpeed = 3.2f; // overwritten every frame with the day or night speed
    float maxSpeedInNight = 3.5f;
    float mass = 20;
    float stoppingDistance = 0.1f; // compared with a squared distance
    float slowingDistance = 1;
    float accelerationRate = 4;
    float decelerationRate = 4;
    float avoidRadius = 0; // 0: no mutual avoidance for this agent
    float lookAheadDistance = 0.41f;
    bool repath = false;
    bool restrict = false;
    bool closerPointOnInvalid = false;

  private:
    // What steering works on, right after the settings: with ten thousand agents steering is
    // mostly waiting for memory, so it should touch few cache lines.
    Vec2 velocity{};
    float accelerationValue = 0;
    const float maxForce = 0.1f;
    Ref<Rigidbody2D> rb;
    float originalSpeed = 3.2f;
    float proximity = 0;
    float dist = 0;
    // Kept with activePath by pathChanged(), so that a step mostly reads the agent and not
    // the path's own storage: the first two corners, whether the first equals the last, and
    // the sum of the legs after the first corner, added up front to back as
    // remainingDistance() adds them.
    Vec2 pathFront{}, pathSecond{};
    bool frontIsBack = false;
    float pathTail = 0;
    std::vector<Vec2> activePath;
    int32_t requests = 0;
    uint32_t lastRequest = 0;    // numbers the requests sent
    uint32_t awaitedRequest = 0; // the request whose answer is wanted; 0: none
    // Polygons last stood on, so walkability and sight queries rarely search the mesh.
    NavPolyHint probeHint;
    NavPolyHint hereHint;

  public:
    std::function<void()> OnNavigationStarted;
    std::function<void()> OnDestinationReached;
    std::function<void()> OnDestinationInvalid;
    std::function<void(Vec2)> OnNavigationPointReached;

    static void describe(TypeBuilder<NavAgent>& t);

    bool SetDestination(Vec2 goal);
    bool SetDestination(Vec2 goal, std::function<void(bool)> callback);
    void Stop();
    void OnArrived();
    void OnInvalid();
    // The path finder's answer: start first, goal last.
    void SetPath(const std::vector<Vec2>& points, bool success);
    void Repath();

    Vec2 position() const;
    bool hasPath() const { return !activePath.empty(); }
    Vec2 nextPoint() const { return hasPath() ? activePath[0] : position(); }
    bool pathPending() const { return requests > 0; }
    float remainingDistance() const;
    Vec2 movingDirection() const { return hasPath() ? velocity.normalized() : Vec2{}; }
    float currentSpeed() const { return velocity.magnitude(); }

    // Working state, read by the movement report and tests.
    Vec2 getVelocity() const { return velocity; }
    Vec2 getTagPostion() const { return tagPostion; }
    int32_t getRequests() const { return requests; }
    const std::vector<Vec2>& getActivePath() const { return activePath; }
    Vec2 getPrimeGoal() const { return primeGoal; }
    float getAccelerationValue() const { return accelerationValue; }

    // Every enabled agent, in the order they were enabled.
    static std::vector<NavAgent*> allAgents();

    void onStart() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    void onLateFrame() override;
    void onPhysicsStep() override;

  private:
    Vec2 primeGoal{};
    Vec2 askedGoal{}; // the last goal given, before any edge projection
    std::function<void(bool)> reachedCallback;
    NavPolyHint goalHint;

    bool accept(NavMap& map, Vec2 goal, std::function<void(bool)> callback);
    void sendRequest(NavMap& map, Vec2 from, Vec2 to);
    void Restrict(NavMap& map, Vec2 here);
    void pathChanged();
    bool nearerThanSlowing(Vec2 here) const;
    void leaveCrowd();
};

} // namespace sg
