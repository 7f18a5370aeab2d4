// Contact notices: the record of touching pairs and the enters, stays and exits made from it,
// for Box2D's pairs and the crowd's alike, and their delivery after a step. Apart from the
// solvers because neither decides what a notice says or when the listener hears it.
#include "platform/physics/ContactNotices.h"

#include <algorithm>
#include <set>

namespace sg::physics {

namespace {

bool isExit(ContactKind k) {
    return k == ContactKind::TriggerExit || k == ContactKind::CollisionExit;
}

} // namespace

// The slot numbers are used in the order given, so callers put the sides in notice order first.
// Point and normal keep their defaults here; BeginContact and changedPairs fill them in for solid
// enters.
ContactEvent ContactNotices::makeEvent(ContactKind kind, uint32_t a, uint32_t b) const {
    const ColliderSlot& ca = slots_.colliders[a];
    const ColliderSlot& cb = slots_.colliders[b];
    ContactEvent e;
    e.kind = kind;
    e.bodyA = slots_.bodyId(ca.body);
    e.bodyB = slots_.bodyId(cb.body);
    e.colliderA = slots_.colliderId(a);
    e.colliderB = slots_.colliderId(b);
    e.userA = slots_.userOf(ca);
    e.userB = slots_.userOf(cb);
    e.triggerA = ca.trigger;
    e.triggerB = cb.trigger;
    return e;
}

// Taking the key out of recheck_ cancels an exit that endTouch held, and then no enter is made: to
// the listener the pair never parted. Such a pair is filed as not fresh, so finishStep can give it
// a stay in this same step, while a new pair gets its enter now and its first stay a step later.
bool ContactNotices::startTouch(uint32_t a, uint32_t b, bool trigger, ContactEvent& e,
                                bool& swapped) {
    const PairKey key = slots_.pairKey(a, b);
    const bool resumed = !recheck_.empty() && recheck_.erase(key) > 0;
    swapped = order(a, b);
    if (staysWanted(trigger, a, b)) touching_[key] = Pair{a, b, trigger, !resumed};
    if (resumed) return false;
    e = makeEvent(trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter, a, b);
    return true;
}

void ContactNotices::staysChanged(uint32_t c, const std::vector<uint32_t>& others) {
    for (uint32_t o : others) {
        const bool trigger = slots_.colliders[c].trigger || slots_.colliders[o].trigger;
        const PairKey key = slots_.pairKey(c, o);
        if (!staysWanted(trigger, c, o)) {
            touching_.erase(key);
            continue;
        }
        uint32_t a = c, b = o;
        order(a, b);
        // Already entered: its next notice is a stay.
        touching_.try_emplace(key, Pair{a, b, trigger, false});
    }
}

// The exit is built and stored by value now, while the slots still describe both colliders, so
// finishStep can report a held one even if a side is gone by then.
void ContactNotices::endTouch(uint32_t a, uint32_t b, bool trigger, bool hold) {
    const PairKey key = slots_.pairKey(a, b);
    touching_.erase(key);
    order(a, b);
    ContactEvent e =
        makeEvent(trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit, a, b);
    if (hold)
        recheck_[key] = e;
    else
        sink_->push_back(e);
}

void ContactNotices::BeginContact(b2Contact* contact) {
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    ContactEvent e;
    bool swapped = false;
    if (!startTouch(Slots::indexOf(contact->GetFixtureA()), Slots::indexOf(contact->GetFixtureB()),
                    trigger, e, swapped))
        return;
    if (!trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const int n = std::max(1, contact->GetManifold()->pointCount);
        Vec2 p;
        for (int i = 0; i < n; ++i)
            p += fromB2(wm.points[i]);
        // The mean of the manifold points: (1, 0) and (3, 0) give (2, 0).
        e.point = p / float(n);
        // Box2D's normal runs from fixture A to fixture B; it is turned round when the sides were
        // swapped, so that it runs from the event's A to its B.
        e.normal = swapped ? -fromB2(wm.normal) : fromB2(wm.normal);
    }
    sink_->push_back(e);
}

void ContactNotices::EndContact(b2Contact* contact) {
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    endTouch(Slots::indexOf(contact->GetFixtureA()), Slots::indexOf(contact->GetFixtureB()),
             trigger, holdExits);
}

bool ContactNotices::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    int la = slots_.layerOf(slots_.colliders[Slots::indexOf(fa)]);
    int lb = slots_.layerOf(slots_.colliders[Slots::indexOf(fb)]);
    // Bit lb of layer la's row decides: a row of binary 0110 lets layer 2 through and stops layer
    // 3.
    if (!((slots_.collideMask[la] >> lb) & 1u)) return false;
    // Crowd pairs are the crowd pass's business.
    if (((slots_.crowdMask[la] >> lb) & 1u) && crowdShape(fa) && crowdShape(fb)) return false;
    return true;
}

void ContactNotices::finishStep() {
    // What startTouch has not taken back by now has really parted. These exits go ahead of the
    // stays, and the sink moves to pending_ last, so that what callbacks cause waits there.
    for (auto& [key, e] : recheck_)
        events.push_back(e);
    recheck_.clear();
    for (auto& [key, p] : touching_) {
        if (p.fresh) {
            p.fresh = false;
            continue;
        }
        events.push_back(
            makeEvent(p.trigger ? ContactKind::TriggerStay : ContactKind::CollisionStay, p.a, p.b));
    }
    sink_ = &pending_;
}

bool ContactNotices::deliverable(const ContactEvent& e) const {
    // An exit is told even when a side is already destroyed or disabled, since the other side
    // still has to hear that the touch is over.
    if (isExit(e.kind)) return true;
    const BodySlot* a = slots_.body(e.bodyA);
    const BodySlot* b = slots_.body(e.bodyB);
    return a && b && slots_.collider(e.colliderA) && slots_.collider(e.colliderB) && a->enabled &&
           b->enabled;
}

void ContactNotices::deliver(PhysicsWorld& owner) {
    if (!listener) return;
    // Enters dropped because a callback removed one side: their pair's exit is dropped
    // too, so no side hears of a pair it was never told about.
    std::set<PairKey> unannounced;
    for (size_t i = 0; i < events.size() && listener; ++i) {
        const ContactEvent e = events[i];
        if (deliverable(e))
            listener->onContact(owner, e);
        else if (e.kind == ContactKind::TriggerEnter || e.kind == ContactKind::CollisionEnter)
            unannounced.insert(Slots::pairKey(e));
    }
    // The swap lets callbacks add to pending_ while the batch is being read; the loop runs until
    // they cause nothing more. If the listener is cleared in mid-batch, the rest is still recorded
    // in events.
    while (!pending_.empty() && listener) {
        std::vector<ContactEvent> batch;
        batch.swap(pending_);
        for (const ContactEvent& e : batch) {
            if (unannounced.count(Slots::pairKey(e))) continue;
            events.push_back(e);
            if (listener) listener->onContact(owner, e);
        }
    }
}

} // namespace sg::physics
