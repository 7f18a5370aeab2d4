#pragma once
// The common base of the scenery behaviours: overridable hooks for its start and for every
// physics step, point conversion through its entity's transform, and lookups of its entity,
// transform and 2D colliders.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace sg {

class Collider2D;

class BaseBehaviour : public Component {
  public:
    // Identification carried by the authoring data; nothing in the game reads them.
    int32_t id = -1;
    std::string cid = "s01001";
    static inline float trans2dT3dScale = 1;

    static void describe(TypeBuilder<BaseBehaviour>& t) { describeBase(t); }
    template <class T> static void describeBase(TypeBuilder<T>& t) {
        t.field("id", &BaseBehaviour::id).field("cid", &BaseBehaviour::cid);
        // The start and the physics step run the hooks only for a kind that has its own.
        using Hook = void (BaseBehaviour::*)();
        constexpr bool awake = !std::is_same_v<decltype(&T::mAwake), Hook>;
        constexpr bool start = !std::is_same_v<decltype(&T::mStart), Hook>;
        constexpr bool fixed = !std::is_same_v<decltype(&T::mFixedUpdate), Hook>;
        t.baseHooks(uint8_t((awake ? kHookAwake : 0) | (start ? kHookStart : 0)));
        if (!awake && !start) t.withoutMoments(kMomentStart);
        if (!fixed) t.withoutMoments(kMomentPhysics);
    }

    void onStart() override;
    void onPhysicsStep() override;

    Vec3 LocalToWorldPos(Vec3 local) const;
    Vec3 WorldToLocalPos(Vec3 world) const;

    Entity GetEntity() const { return entity(); }
    // The entity is its own transform.
    Entity GetTransform() const { return entity(); }
    // The first 2D collider of the entity, or null; and all of them, in component order.
    Collider2D* GetCollider2D() const;
    std::vector<Collider2D*> GetColliders2D() const;

  protected:
    static constexpr uint8_t kHookAwake = 1, kHookStart = 2;
    virtual void mAwake() {}
    virtual void mStart() {}
    virtual void mFixedUpdate() {}
};

} // namespace sg
