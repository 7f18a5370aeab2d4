#pragma once
// Physics on entities: rigid bodies and colliders as components over the physics world, the
// contact and pointer notices they raise, and the queries game code uses (ray casts, overlaps).
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

class Collider2D;
class Rigidbody2D;

// What a contact notice tells a component: the other side of the pair.
struct TriggerInfo {
    Entity other;             // the entity of the other collider
    Ref<Collider2D> collider; // the other collider
    Ref<Collider2D> own;      // this side's collider
    Vec2 point, normal;       // collisions only
};

class Rigidbody2D final : public Component {
  public:
    std::string bodyType = "Dynamic"; // "Dynamic", "Kinematic" or "Static"
    float mass = 0;                   // 0: from the colliders' densities
    float linearDamping = 0;
    float angularDamping = 0.05f;
    float gravityScale = 0;
    bool fixedRotation = true;
    bool bullet = false;
    static void describe(TypeBuilder<Rigidbody2D>& t);

    // Moves the body there in the next physics step, so contacts still see the motion.
    void movePosition(Vec2 p);
    // The same through a handle kept from bodyHandle(), without touching the component: false
    // (and nothing moved) once that body is gone, when the component's own call is the one to
    // make. For callers that move thousands of bodies every step.
    static bool movePosition(uint64_t bodyHandle, Vec2 p);
    Vec2 position() const;
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const; // degrees per second
    void setAngularVelocity(float dps);
    void addForce(Vec2 f);   // acts over the next physics step
    void addImpulse(Vec2 i); // changes the velocity at once
    void addTorque(float t);
    // Changes the body's type at once: "Dynamic", "Kinematic" or "Static".
    void setBodyType(const std::string& type);

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    uint64_t bodyHandle() const { return body_; } // engine side
    uint64_t ensureBody();

  private:
    uint64_t body_ = 0;
};

class Collider2D : public Component {
  public:
    bool isTrigger = false;
    Vec2 offset{0, 0};
    float density = 1;
    float friction = 0.2f;
    template <class T> static void describeCommon(TypeBuilder<T>& t) {
        t.field("isTrigger", &Collider2D::isTrigger)
            .field("offset", &Collider2D::offset)
            .field("density", &Collider2D::density, kNonNegative)
            .field("friction", &Collider2D::friction, kNonNegative);
    }
    // The collider's outline in world space (for navigation obstacles and debug views).
    virtual std::vector<Vec2> worldOutline() const = 0;
    bool containsPoint(Vec2 world) const;
    Rigidbody2D* attachedRigidbody() const;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    // Rebuilds the shape after a change of size, offset or scale.
    void refresh();
    // Asks for trigger stays exactly while a component that hears them is on the entity (or
    // on its rigid body's entity); Physics2D::stayListenersChanged calls it.
    void updateStays();

  protected:
    virtual void fillShape(struct ColliderShape& s, Vec2 scale) const = 0;

  private:
    void attach();
    void detach();
    uint64_t collider_ = 0;
    uint64_t ownBody_ = 0; // a static body of its own when no rigid body carries it
};

struct ColliderShape; // engine side

class CircleCollider2D final : public Collider2D {
  public:
    float radius = 0.5f;
    static void describe(TypeBuilder<CircleCollider2D>& t);
    std::vector<Vec2> worldOutline() const override;

  protected:
    void fillShape(ColliderShape& s, Vec2 scale) const override;
};

class BoxCollider2D final : public Collider2D {
  public:
    Vec2 size{1, 1};
    static void describe(TypeBuilder<BoxCollider2D>& t);
    std::vector<Vec2> worldOutline() const override;

  protected:
    void fillShape(ColliderShape& s, Vec2 scale) const override;
};

class PolygonCollider2D final : public Collider2D {
  public:
    std::vector<Vec2> points; // convex, local space
    static void describe(TypeBuilder<PolygonCollider2D>& t);
    std::vector<Vec2> worldOutline() const override;

  protected:
    void fillShape(ColliderShape& s, Vec2 scale) const override;
};

struct RaycastHit2D {
    Entity entity;
    Collider2D* collider = nullptr;
    Vec2 point, normal;
    float distance = 0;
    float fraction = 0;
};

class Physics2D {
  public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    // A mask of named layers (content/physics.json); unknown names are ignored and logged.
    static uint32_t layerMask(std::initializer_list<std::string_view> names);
    static int layer(std::string_view name);
    static std::optional<RaycastHit2D> raycast(Vec2 from, Vec2 to, uint32_t mask,
                                               bool includeTriggers = false);
    static std::vector<Collider2D*> overlapPoint(Vec2 p, uint32_t mask,
                                                 bool includeTriggers = true);
    static std::vector<Collider2D*> overlapCircle(Vec2 c, float r, uint32_t mask,
                                                  bool includeTriggers = true);

    // Where an entity is drawn this frame: a moving body's entity between its last two step
    // poses (Engine::stepFraction), anything else where it is. For what follows the screen
    // (the camera); the simulation reads the entities' own positions.
    static Vec2 drawnPosition(Entity e);

    // Engine side.
    static void registerTypes();
    static void reset();
    // One physics step: what code moved goes to the bodies, the world steps, the bodies'
    // motion comes back to the entities, contact notices are delivered.
    static void step();
    // Pointer notices for the collider under the pointer.
    static void pointerPass();
    // Around drawing: moving bodies near the view are put where they are at `fraction` between
    // their last two step poses, then put back exactly as they were.
    static void poseForDrawing(float fraction);
    static void restoreAfterDrawing();
    // A component that listens for trigger stays came to or left this entity: its colliders
    // and those below it ask for stays again.
    static void stayListenersChanged(Entity e);
    struct Stats {
        int bodies = 0, contacts = 0, steps = 0;
        int stays = 0; // trigger stay notices of the last step
        long long stepMicros = 0;
    };
    static Stats stats();
};

} // namespace sg
