#pragma once
// The game's 2D physics world: rigid bodies, colliders, trigger volumes, layers, contact
// notices and queries. Game code and the entity glue see only these types; the solver
// behind them stays inside src/platform/physics.
//
// Units: positions in world units, angles in degrees, angular velocity in degrees per
// second. Torque and angular impulse are in the solver's own units (force times length,
// radian based), as a physics engine's torque usually is.
#include "platform/base/Math.h"

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// Handles: an index plus a generation, so a handle to a destroyed body or collider reads as
// dead instead of reaching whatever took its place. Generation 0 is never issued.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool valid() const { return generation != 0; }
    constexpr auto operator<=>(const BodyId&) const = default;
};

struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool valid() const { return generation != 0; }
    constexpr auto operator<=>(const ColliderId&) const = default;
};

enum class BodyType : uint8_t { Static, Dynamic, Kinematic };

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec2 position;
    float angle = 0;           // degrees
    Vec2 linearVelocity;       // units per second
    float angularVelocity = 0; // degrees per second
    float linearDamping = 0;
    float angularDamping = 0;
    float gravityScale = 1;
    // Above 0 the body weighs exactly this much, whatever its colliders' densities; the
    // rotational inertia keeps the shape's distribution, scaled to this mass.
    float mass = 0;
    bool fixedRotation = false;
    bool bullet = false; // continuous collision against other dynamic bodies as well
    bool enabled = true;
    bool allowSleep = true;
    int layer = 0;
    uint64_t user = 0; // handed back in contact notices and query results
};

enum class ShapeType : uint8_t { Circle, Box, Polygon };

struct ColliderDef {
    static constexpr int kMaxPolygonPoints = 8;

    ShapeType shape = ShapeType::Circle;
    Vec2 offset;               // in body space
    float radius = 0.5f;       // circle
    Vec2 halfSize{0.5f, 0.5f}; // box
    float angle = 0;           // box or polygon rotation about `offset`, degrees
    std::vector<Vec2> points;  // polygon: convex, 3 to 8 points, either winding
    bool isTrigger = false;
    float density = 1;
    float friction = 0.2f;
    float restitution = 0;
    int layer = -1;               // -1: the body's layer
    std::optional<uint64_t> user; // unset: the body's user
    // Its trigger pairs get a TriggerStay every step while they overlap, also where the
    // world's triggerStay is off: for the few colliders whose owners listen for stays.
    bool stayNotices = false;

    static ColliderDef circle(float radius, Vec2 offset = {});
    static ColliderDef box(Vec2 halfSize, Vec2 offset = {}, float angleDegrees = 0);
    static ColliderDef polygon(std::vector<Vec2> points, Vec2 offset = {});
};

enum class ContactKind : uint8_t {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit,
};

// One notice about one pair of colliders. For trigger notices side A is a trigger volume
// (when both are, the pair is in collider order); `triggerA`/`triggerB` tell which sides
// are triggers. Users are the colliders' users (the body's unless the collider has its own).
// An exit may name a body or collider that no longer exists: it reports that removal.
struct ContactEvent {
    ContactKind kind = ContactKind::TriggerEnter;
    BodyId bodyA, bodyB;
    ColliderId colliderA, colliderB;
    uint64_t userA = 0, userB = 0;
    bool triggerA = false, triggerB = false;
    // CollisionEnter only: where the shapes touch and the contact normal from A towards B.
    Vec2 point, normal;
};

class PhysicsWorld;

// Called after a step for each notice, in order. It may create and destroy bodies and
// colliders; notices that would name something destroyed meanwhile are dropped, and the
// exits that destruction causes are delivered before step() returns.
class ContactListener {
  public:
    virtual ~ContactListener() = default;
    virtual void onContact(PhysicsWorld& world, const ContactEvent& event) = 0;
};

struct RayHit {
    Vec2 point;
    Vec2 normal;
    float fraction = 0; // along from..to, in [0, 1]
    float distance = 0;
    BodyId body;
    ColliderId collider;
    uint64_t user = 0; // the collider's user
    bool isTrigger = false;
};

struct OverlapHit {
    BodyId body;
    ColliderId collider;
    uint64_t user = 0; // the collider's user
    bool isTrigger = false;
};

struct PhysicsSettings {
    Vec2 gravity; // none: the game is seen from above
    int velocityIterations = 8;
    int positionIterations = 3;
    bool allowSleep = true;
    // Solid pairs touching across steps get a CollisionStay every step. Off by default:
    // packed crowds touch by the thousand and nothing in the game listens.
    bool collisionStay = false;
    // Trigger pairs get a TriggerStay every step while they overlap. The game turns it off
    // and asks for stays per collider (ColliderDef::stayNotices): a sensor over a crowd would
    // otherwise report every member every step.
    bool triggerStay = true;
};

struct PhysicsStats {
    int bodies = 0;
    int colliders = 0;
    int contacts = 0;         // candidate pairs the solver tracks
    int touchingContacts = 0; // of which touching
    int64_t lastStepMicros = 0;
};

// Contacts, trigger ones included, need at least one dynamic body in the pair: kinematic and
// static bodies pass through each other and through other kinematic bodies unnoticed.
class PhysicsWorld {
  public:
    static constexpr int kMaxLayers = 32;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec2 gravity() const;

    // --- Layers: index i is named names[i]; all pairs collide until told otherwise.
    void setLayerNames(std::vector<std::string> names);
    const std::vector<std::string>& layerNames() const;
    int layerIndex(std::string_view name) const; // -1 when unknown
    uint32_t layerMask(std::initializer_list<std::string_view> names) const;
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // A crowd pair of layers: solid circles of moving bodies on them (dynamic against dynamic
    // or kinematic) are kept apart by a pass of position and velocity corrections after each
    // solver step instead of by solver contacts. Such pairs raise no notices; in a packed crowd
    // that is many times cheaper. The pair must also collide.
    //
    // A crowd body (dynamic or kinematic, its only collider a solid circle on a layer with a
    // crowd partner) is handled apart from the solver altogether, on a grid: it moves as a
    // solver body would (forces, impulses, damping, moves, sleep) and meets everything else as
    // a circle does (walls push it out, dynamic bodies share the push, triggers notice it, fast
    // bullets are swept against it, queries see it), with the same notices. A body that stops
    // qualifying (another collider, a trigger, static, another layer) goes back to the solver
    // with its motion and its pairs, and back again. Differences from the solver: no friction
    // torque on a crowd body, and its centre of mass is its circle's centre.
    void setLayersCrowd(int a, int b, bool crowd);
    bool layersCrowd(int a, int b) const;

    // --- Bodies
    BodyId createBody(const BodyDef& def);
    void destroyBody(BodyId body);
    bool isAlive(BodyId body) const;
    // A disabled body takes part in nothing: no contacts, no queries, no motion.
    void setEnabled(BodyId body, bool enabled);
    bool isEnabled(BodyId body) const;
    bool isAwake(BodyId body) const; // resting bodies fall asleep; contacts keep their state
    void setBodyType(BodyId body, BodyType type);
    BodyType bodyType(BodyId body) const;
    uint64_t user(BodyId body) const;
    void setLayer(BodyId body, int layer);
    int layer(BodyId body) const;
    std::vector<ColliderId> colliders(BodyId body) const;

    // --- Colliders; addCollider returns an invalid id (and logs) for a shape it rejects.
    ColliderId addCollider(BodyId body, const ColliderDef& def);
    void removeCollider(ColliderId collider);
    bool isAlive(ColliderId collider) const;
    BodyId colliderBody(ColliderId collider) const;
    uint64_t colliderUser(ColliderId collider) const;
    bool isTrigger(ColliderId collider) const;
    int colliderLayer(ColliderId collider) const; // -1: follows the body's layer
    // ColliderDef::stayNotices after the fact. Pairs touching now get their stays from the
    // next step on (or no more of them), without a new enter or an exit.
    void setColliderStays(ColliderId collider, bool stays);
    bool colliderStays(ColliderId collider) const;

    // --- Motion
    Vec2 position(BodyId body) const;
    float angle(BodyId body) const; // degrees
    // Position and angle of a live, enabled body in one look-up, for a pass over every body;
    // false (and nothing written) for one that is gone or disabled.
    bool enabledPose(BodyId body, Vec2& position, float& angleDegrees) const;
    // Teleports: no sweep, and any pending move of the body is dropped.
    void setTransform(BodyId body, Vec2 position, float angleDegrees);
    void setPosition(BodyId body, Vec2 position);
    // Moves the body to `target` during the next step by giving it the velocity that gets
    // there, so contacts see the motion; its own velocity is restored afterwards. The last
    // call before a step wins. A static body is simply teleported; so is a move too long
    // for one step of the solver (over 2 units, or a turn over a quarter), which would
    // otherwise fall short.
    void movePosition(BodyId body, Vec2 target);
    // movePosition() that tells whether the body was there to move.
    bool movePositionIfAlive(BodyId body, Vec2 target);
    void moveRotation(BodyId body, float angleDegrees);
    Vec2 linearVelocity(BodyId body) const;
    void setLinearVelocity(BodyId body, Vec2 velocity);
    float angularVelocity(BodyId body) const; // degrees per second
    void setAngularVelocity(BodyId body, float degreesPerSecond);
    // Forces and torques act over the next step only; impulses change velocity at once.
    void applyForce(BodyId body, Vec2 force);
    void applyForceAtPoint(BodyId body, Vec2 force, Vec2 worldPoint);
    void applyTorque(BodyId body, float torque);
    void applyImpulse(BodyId body, Vec2 impulse);
    void applyAngularImpulse(BodyId body, float impulse);
    float mass(BodyId body) const;
    void setMass(BodyId body, float mass); // 0: from the colliders' densities

    // --- Stepping. One fixed step: pending moves, the solver, then the notices of the
    // contacts as they stand after the move. Each touching pair gets exactly one of
    // Enter (first step) or Stay (later steps) per step, and an Exit when it parts, is
    // disabled, filtered out or destroyed (exits caused between steps come with the next
    // step). Order: enters and exits as the solver found them, then stays in collider order.
    void step(float dt);
    // Everything step() reported last time, also when no listener is set. A body destroyed
    // while reading it is still named by later entries: check isAlive or use a listener.
    const std::vector<ContactEvent>& events() const;
    void setContactListener(ContactListener* listener); // not owned; nullptr to remove

    // --- Queries. Only colliders whose layer bit is in layerMask, on enabled bodies.
    // A ray that starts inside a collider does not hit that collider.
    std::optional<RayHit> raycast(Vec2 from, Vec2 to, uint32_t layerMask,
                                  bool includeTriggers = false) const;
    // Ordered by (user, collider).
    std::vector<OverlapHit> overlapPoint(Vec2 point, uint32_t layerMask,
                                         bool includeTriggers = true) const;
    std::vector<OverlapHit> overlapCircle(Vec2 center, float radius, uint32_t layerMask,
                                          bool includeTriggers = true) const;

    PhysicsStats stats() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sg
