#pragma once
// Contact notices: which pairs touch, their enters, stays and exits, and their delivery to
// the listener after a step. Box2D's own pairs arrive through the contact listener here, the
// crowd's pairs through startTouch/endTouch; both land in one ordered record, so a pair reads
// the same whichever solver holds it. The contact filter (which layers meet) lives here too.
#include "platform/physics/Slots.h"

#include <box2d/box2d.h>

#include <map>
#include <vector>

namespace sg::physics {

class ContactNotices final : public b2ContactListener, public b2ContactFilter {
  public:
    ContactNotices(const Slots& slots, const PhysicsSettings& settings)
        : slots_(slots), settings_(settings) {}

    // Trigger side first; otherwise collider order. Returns whether the sides were swapped.
    bool order(uint32_t& a, uint32_t& b) const {
        bool ta = slots_.colliders[a].trigger, tb = slots_.colliders[b].trigger;
        bool swap = ta != tb ? tb : keyOf(slots_.colliderId(b)) < keyOf(slots_.colliderId(a));
        if (swap) std::swap(a, b);
        return swap;
    }
    ContactEvent makeEvent(ContactKind kind, uint32_t a, uint32_t b) const;
    // Whether the touching pair a, b reports a stay each step.
    bool staysWanted(bool trigger, uint32_t a, uint32_t b) const {
        if (!trigger) return settings_.collisionStay;
        return settings_.triggerStay || slots_.colliders[a].stays || slots_.colliders[b].stays;
    }
    // Collider `c` began or stopped asking for stays; `others` are the colliders touching it.
    void staysChanged(uint32_t c, const std::vector<uint32_t>& others);

    // A pair starts touching. False when it only comes back from a recheck (no enter then);
    // otherwise `e` is its enter, sides in notice order, without point and normal, and
    // `swapped` tells whether the sides were swapped.
    bool startTouch(uint32_t a, uint32_t b, bool trigger, ContactEvent& e, bool& swapped);
    // A touching pair parted: its exit is reported, or held to be checked again when `hold`.
    void endTouch(uint32_t a, uint32_t b, bool trigger, bool hold);
    void report(const ContactEvent& e) { sink_->push_back(e); }

    // The step's record: what was caused since the last step comes first, then what the
    // solvers report, then finishStep's held exits and stays.
    void beginStep() {
        events.clear();
        events.swap(pending_);
        sink_ = &events;
    }
    void finishStep();
    // Hands the step's notices to the listener, and what its callbacks cause after them.
    void deliver(PhysicsWorld& owner);

    // Box2D's listener and filter.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;

    std::vector<ContactEvent> events; // the last step's notices
    ContactListener* listener = nullptr;
    // While set, solver pairs that end are held for a recheck instead of reporting their exit.
    bool holdExits = false;

  private:
    // A pair in `touching`, sides already in notice order.
    struct Pair {
        uint32_t a = 0, b = 0;
        bool trigger = false;
        bool fresh = true; // entered this step: its notice this step is the enter
    };

    bool deliverable(const ContactEvent& e) const;

    const Slots& slots_;
    const PhysicsSettings& settings_;
    // Ordered maps: stays are reported in key order, which must not depend on addresses.
    std::map<PairKey, Pair> touching_;
    // Pairs parted only because a body changed type or moved in or out of the crowd; they
    // are looked for again in the next step, and only those that do not come back get their
    // exit then (also when a side was destroyed or disabled meanwhile).
    std::map<PairKey, ContactEvent> recheck_;
    std::vector<ContactEvent> pending_; // caused since, reported with the next step
    std::vector<ContactEvent>* sink_ = &pending_;
};

} // namespace sg::physics
