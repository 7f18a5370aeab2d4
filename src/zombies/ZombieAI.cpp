#include "zombies/ZombieAI.h"

#include "combat/BulletEmitter.h"
#include "combat/Health.h"
#include "combat/NavAgent.h"
#include "combat/Range_GetSurvivors.h"
#include "combat/RoleAnimController.h"
#include "flow/GameControl.h"
#include "flow/Ranges.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "presentation/AutoFlip.h"
#include "zombies/RandomMove.h"

#include <algorithm>
#include <limits>

namespace sg {

void ZombieAI::describe(TypeBuilder<ZombieAI>& t) {
    t.field("IsSurvivorChange", &ZombieAI::IsSurvivorChange)
        .field("Target", &ZombieAI::Target)
        .field("FlipNum", &ZombieAI::FlipNum)
        .field("ATK", &ZombieAI::ATK, kAttack)
        .field("AtkRange", &ZombieAI::AtkRange, kNonNegative)
        .field("AbandonTagetRange", &ZombieAI::AbandonTagetRange, kNonNegative)
        .field("IsRemote", &ZombieAI::IsRemote)
        .field("FindTargetRange", &ZombieAI::FindTargetRange, kNonNegative)
        .field("IsBoss", &ZombieAI::IsBoss)
        .field("X_CreatOver", &ZombieAI::X_CreatOver)
        .field("A_IsRoomZombie", &ZombieAI::A_IsRoomZombie)
        .field("A_EliteIndex", &ZombieAI::A_EliteIndex, kIndexOrNone)
        .op("SlowUpdate", &ZombieAI::SlowUpdate)
        .op("Initialize", &ZombieAI::Initialize)
        .op("AttackEvent", &ZombieAI::AttackEvent);
}

namespace {
// Where the listed survivors stand. Thousands of zombies look at the same few survivors every
// tick, so each survivor's position is worked out once a frame, and then again only when it
// has moved (survivors do not move during the calls of a frame).
struct Spot {
    Entity who;
    MoveWatch moves;
    Vec2 at;
};
struct Spots {
    std::vector<Spot> spots;
    long long frame = -1;
    double time = -1;
    std::vector<Entity> listed; // the list the spots were read for
};
Spots spotCache;
const std::vector<Spot>& survivorSpots() {
    Spots& c = spotCache;
    const auto& list = Range_GetSurvivors::TargetList;
    if (c.frame == Time::frameCount() && c.time == Time::timeExact() && c.listed == list)
        return c.spots;
    c.frame = Time::frameCount();
    c.time = Time::timeExact();
    c.listed = list;
    c.spots.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        Spot& s = c.spots[i];
        if (!list[i].valid()) {
            s.who = Entity{};
            continue;
        }
        // Asked of every listed survivor, so that the watch follows the one in this place.
        const bool moved = s.moves.changed(list[i]);
        if (!(s.who == list[i]) || moved) {
            s.who = list[i];
            s.at = list[i].position().xy();
        }
    }
    return c.spots;
}
} // namespace

void ZombieAI::resetRunState() {
    SpawnedCount = 0;
    BossSpawnedCount = 0;
    spotCache = {};
}

void ZombieAI::onCreated() {
    ++SpawnedCount;
    if (IsBoss) ++BossSpawnedCount;
}

void ZombieAI::onStart() {
    Entity e = entity();
    rb = e.get<Rigidbody2D>();
    anim = e.get<RoleAnimController>();
    if (IsRemote) _bulletEmitter = e.getInChildren<BulletEmitter>(true);
    if (Rigidbody2D* r = rb.get()) kinematic_ = r->bodyType == "Kinematic";
    if (FindTargetRange <= 0) FindTargetRange = std::numeric_limits<float>::max();
    invokeRepeating("SlowUpdate", 0, 0.1f);
    invoke("Initialize", 0.2f);
}

void ZombieAI::Initialize() {
    X_CreatOver = true;
}

void ZombieAI::SlowUpdate() {
    const Vec2 p = entity().position().xy();
    const std::vector<Spot>& spots = survivorSpots();
    // A survivor whose squared distance is clearly beyond the nearer of the range and the
    // best so far cannot win, and needs neither a root nor a handle check; the margin covers
    // the rounding of the root. An infinite or non-number bound takes the full test.
    for (const Spot& s : spots) {
        const float bound = std::min(FindTargetRange, distanceB);
        const float bound2 = bound * bound * 1.001f;
        if ((p - s.at).sqrMagnitude() > bound2 && bound2 <= std::numeric_limits<float>::max())
            continue;
        if (!s.who.valid()) continue;
        const float d = Vec2::distance(p, s.at);
        if (d < FindTargetRange && d < distanceB) {
            Target = s.who;
            distanceB = d;
        }
    }
    // The last distance measured is the one to the last survivor still there.
    for (size_t i = spots.size(); i-- > 0;)
        if (spots[i].who.valid()) {
            distanceA = Vec2::distance(p, spots[i].at);
            break;
        }
}

void ZombieAI::setAttacking(bool on) {
    // A biting zombie's attack animation is driven from here alone, so only changes need
    // sending; a ranged zombie's weapon starts the animation itself.
    if (on == attacking_ && !IsRemote) return;
    attacking_ = on;
    if (RoleAnimController* a = anim.get()) a->Attack(on);
}

void ZombieAI::setKinematic(bool k) {
    if (k == kinematic_) return;
    kinematic_ = k;
    if (Rigidbody2D* r = rb.get()) r->setBodyType(k ? "Kinematic" : "Dynamic");
}

// Only this component sets its zombie's facing target and agent hold, so a value it already
// gave is not written again: the facing component then stays out of the frame's memory.
void ZombieAI::sendFlipTarget(AutoFlip* flip, Vec2 t) {
    if (!flip || (flipSent_ && flipTarget_ == t)) return;
    flip->Target = t;
    flipTarget_ = t;
    flipSent_ = true;
}
void ZombieAI::sendStop(NavAgent* agent, bool stop) {
    if (!agent || stopSent_ == int8_t(stop)) return;
    agent->IsStop = stop;
    stopSent_ = int8_t(stop);
}

void ZombieAI::onFrame() {
    // Ten thousand zombies a frame: the parts are looked up only after the subtree changed,
    // and then may be new parts that were given nothing yet.
    const auto parts = parts_.get(*this);
    if (parts.fresh) {
        flipSent_ = false;
        stopSent_ = -1;
    }
    RandomMove* rm = parts.get<RandomMove>();
    NavAgent* ag = parts.get<NavAgent>();
    AutoFlip* flip = parts.get<AutoFlip>();
    // Outdoor zombies stand still while the group is inside a building.
    bool frozen = !A_IsRoomZombie && GameControl::IsIndoor;
    if (rm) {
        if (frozen && rm->enabled()) {
            Target = Entity{};
            rm->setEnabled(false);
            if (ag) ag->setEnabled(false);
        } else if (!frozen && !rm->enabled()) {
            rm->setEnabled(true);
            if (ag) ag->setEnabled(true);
        }
    }

    if (Target.valid()) {
        Vec2 tp = Target.position().xy();
        sendFlipTarget(flip, tp);
        if (rm) rm->Target = tp;
        float d = Vec2::distance(entity().position().xy(), tp);
        distanceB = d;
        if (!IsRemote && d < AtkRange) {
            setAttacking(true);
            sendStop(ag, true);
            setKinematic(true);
        } else if (d > AbandonTagetRange) {
            setAttacking(false);
            if (!IsBoss) Target = Entity{};
        } else if (d > 1.5f * AtkRange) {
            setAttacking(false);
            sendStop(ag, false);
            setKinematic(false);
        }
    } else {
        Target = Entity{};
        if (rm) rm->Target = {0, 0};
        sendFlipTarget(flip, {0, 0});
        distanceB = std::numeric_limits<float>::max();
        setAttacking(false);
        sendStop(ag, false);
        setKinematic(false);
    }
    FlipNum = int32_t(entity().localScale().x);
}

void ZombieAI::AttackEvent() {
    if (IsRemote) {
        if (BulletEmitter* w = _bulletEmitter.get()) w->ShotExternal();
        return;
    }
    if (!Target.valid()) return;
    if (Health* h = Target.get<Health>()) {
        h->Value -= ATK;
        h->ZombieGroup = entity().parent();
    }
    if (auto* a = Target.get<RoleAnimController>()) a->BeHit();
}

} // namespace sg
