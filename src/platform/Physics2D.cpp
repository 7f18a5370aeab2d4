/*
 * Binds entities to a PhysicsWorld. Rigidbody2D and the colliders create bodies and shapes in it,
 * and a record per body remembers the pose that entity and body last agreed on. Each step pushes
 * entities moved by code into the world, runs the solver and writes the resulting poses back.
 * Contacts come back through a listener that turns packed user values into components and calls
 * their notices. Between steps, drawing may shift entities to a blended pose, which has to be
 * undone before the next step.
 */
#include "platform/Physics2D.h"

#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace sg {

struct ColliderShape {
    ColliderDef def;
};

namespace {

// The generation goes in the high half and the index in the low half: index 5 with generation 2
// becomes 0x200000005. The body and collider versions below use the same layout, and the
// components keep such values as handles, where 0 means none.
uint64_t pack(ComponentId c) {
    return (uint64_t(c.gen) << 32) | c.index;
}
ComponentId unpackC(uint64_t u) {
    return {uint32_t(u), uint32_t(u >> 32)};
}
uint64_t packB(BodyId b) {
    return (uint64_t(b.generation) << 32) | b.index;
}
BodyId unpackB(uint64_t u) {
    return {uint32_t(u), uint32_t(u >> 32)};
}
uint64_t packK(ColliderId c) {
    return (uint64_t(c.generation) << 32) | c.index;
}
ColliderId unpackK(uint64_t u) {
    return {uint32_t(u), uint32_t(u >> 32)};
}

// Links one body to its entity. lastPos and lastAngle are the pose both sides last agreed on; a
// difference from the entity means code moved it, a difference from the body means the solver did.
struct BodyRec {
    BodyId body;
    EntityId entity;
    Vec2 lastPos;
    float lastAngle = 0;
    // The pose before the last step, for drawing between steps; equal to the last pose for a
    // body that rested or was put somewhere by code.
    Vec2 prevPos;
    float prevAngle = 0;
    // createBodyFor() sets this for kinematic bodies as well as dynamic ones.
    bool dynamic = false; // the solver moves it: write back after each step
    uint64_t seen = 0;    // the entity's last move (Scene::lastMove) as of the last sync
};

class Dispatcher;

struct State {
    std::unique_ptr<PhysicsWorld> world;
    std::vector<BodyRec> bodies; // in creation order: deterministic syncing; gaps for removed
    // UINT32_MAX marks an index without a record. It fails the bounds test against bodies.size(),
    // so lookups need no separate check.
    std::vector<uint32_t> where; // a body's place in `bodies`, by the body's index
    size_t gaps = 0;
    std::unique_ptr<Dispatcher> dispatcher;
    int stepsTotal = 0;
    // Pointer notices: the collider under the pointer last frame and whether it was pressed.
    ComponentId hover{};
    bool pressedOnHover = false;
};
State& S();

uint16_t noticeBit(ContactKind kind) {
    switch (kind) {
    case ContactKind::TriggerEnter:
        return kMomentTriggerEnter;
    case ContactKind::TriggerStay:
        return kMomentTriggerStay;
    case ContactKind::TriggerExit:
        return kMomentTriggerExit;
    case ContactKind::CollisionEnter:
        return kMomentCollisionEnter;
    // Other kinds, CollisionExit among them, have no notice, and deliver() returns at once for
    // them.
    default:
        return 0;
    }
}

void deliver(Collider2D* self, Collider2D* other, ContactKind kind, const ContactEvent& ev) {
    // Only components whose type has this notice hear it; most pairs (a crowd touching a
    // sensor every step) have none, and then nothing is built.
    const uint16_t bit = noticeBit(kind);
    if (!bit) return;
    // The collider's entity and, if another, the entity of the rigid body that carries it.
    Entity targets[2] = {self->entity(), Entity{}};
    // The carrying body's entity is added only when the collider's own entity has no Rigidbody2D.
    // Otherwise attachedRigidbody() would find that same entity and its components would hear the
    // notice twice.
    if (!targets[0].get<Rigidbody2D>())
        if (Rigidbody2D* rb = self->attachedRigidbody()) targets[1] = rb->entity();
    TriggerInfo info;
    bool made = false;
    Scene& scene = Scene::current();
    for (Entity e : targets) {
        if (!e.valid() || !e.activeInHierarchy()) continue;
        // Ids are gathered before any handler runs, because a handler may add or destroy
        // components and upset the list being walked. The first 16 stay on the stack; with 18
        // listeners, the last two land in more[0] and more[1].
        ComponentId ids[16];
        std::vector<ComponentId> more;
        size_t n = 0;
        for (Component* c : e.components()) {
            if (!(c->type().moments & bit)) continue;
            if (n < 16)
                ids[n++] = c->id();
            else
                more.push_back(c->id());
        }
        if (n == 0) continue;
        if (!made) {
            // On an exit the other collider may be gone, so handlers must accept a null collider
            // and an empty entity.
            info.other = other ? other->entity() : Entity{};
            info.collider = other;
            info.own = self;
            info.point = ev.point;
            info.normal = ev.normal;
            made = true;
        }
        for (size_t i = 0; i < n + more.size(); ++i) {
            // Resolved again right before the call: an earlier handler may have destroyed or
            // disabled this component.
            Component* c = scene.resolve(i < n ? ids[i] : more[i - n]);
            if (!c || !c->enabled()) continue;
            switch (kind) {
            case ContactKind::TriggerEnter:
                c->onTriggerEnter(info);
                break;
            case ContactKind::TriggerStay:
                c->onTriggerStay(info);
                break;
            case ContactKind::TriggerExit:
                c->onTriggerExit(info);
                break;
            case ContactKind::CollisionEnter:
                c->onCollisionEnter(info);
                break;
            default:
                break;
            }
        }
    }
}

class Dispatcher final : public ContactListener {
  public:
    // The casts rely on attach() storing the collider's own component id as the user value. An id
    // whose component is gone resolves to null.
    void onContact(PhysicsWorld&, const ContactEvent& ev) override {
        Scene& s = Scene::current();
        // Exits are delivered even when the other side is gone; others need both alive.
        auto* a = static_cast<Collider2D*>(s.resolve(unpackC(ev.userA)));
        auto* b = static_cast<Collider2D*>(s.resolve(unpackC(ev.userB)));
        bool exit = ev.kind == ContactKind::TriggerExit || ev.kind == ContactKind::CollisionExit;
        if (!exit && (!a || !b)) return;
        if (a) deliver(a, b, ev.kind, ev);
        if (b) {
            // Components may have destroyed a meanwhile; resolve again.
            a = static_cast<Collider2D*>(s.resolve(unpackC(ev.userA)));
            if (!exit && !a) return;
            deliver(b, a, ev.kind, ev);
        }
    }
};

void configure(PhysicsWorld& w) {
    const auto& names = Content::layerNames();
    std::vector<std::string> n(names.begin(), names.end());
    if (n.size() > size_t(PhysicsWorld::kMaxLayers))
        throw ContentError(fmt::format("content error: {}: field \"layers\": more than {} layers",
                                       (Content::root() / "physics.json").string(),
                                       PhysicsWorld::kMaxLayers));
    w.setLayerNames(n);
    try {
        if (std::filesystem::exists(Content::root() / "physics.json")) {
            const auto& j = Content::json("physics.json");
            if (j.contains("collide")) {
                // A "collide" list is complete: all pairs are switched off first and only the
                // listed ones come back on. Without the key the world's own defaults stay as they
                // are.
                for (int a = 0; a < int(n.size()); ++a)
                    for (int b = 0; b < int(n.size()); ++b)
                        w.setLayersCollide(a, b, false);
                for (const auto& pair : j["collide"]) {
                    // A pair with fewer than two entries, or an entry that is not a string, throws
                    // a json exception here, which the catch below turns into a ContentError
                    // naming the file.
                    int a = w.layerIndex(pair.at(0).get<std::string>());
                    int b = w.layerIndex(pair.at(1).get<std::string>());
                    if (a < 0 || b < 0)
                        throw ContentError(
                            "content error: " + (Content::root() / "physics.json").string() +
                            ": \"collide\" names an unknown layer");
                    w.setLayersCollide(a, b, true);
                }
            }
            // Pairs whose solid circles are kept apart by the crowd pass (PhysicsWorld).
            if (j.contains("crowd"))
                for (const auto& pair : j["crowd"]) {
                    int a = w.layerIndex(pair.at(0).get<std::string>());
                    int b = w.layerIndex(pair.at(1).get<std::string>());
                    if (a < 0 || b < 0)
                        throw ContentError(
                            "content error: " + (Content::root() / "physics.json").string() +
                            ": \"crowd\" names an unknown layer");
                    w.setLayersCrowd(a, b, true);
                }
        }
    } catch (const nlohmann::json::exception& e) {
        throw ContentError("content error: " + (Content::root() / "physics.json").string() + ": " +
                           e.what());
    }
}

// Whether a component that hears this collider's notices listens for trigger stays: on its
// entity, or on its rigid body's when that entity has none (as deliver() picks them).
bool hearsStays(const Collider2D& c) {
    auto listens = [](Entity e) {
        for (const Component* x : e.components())
            if (x->type().moments & kMomentTriggerStay) return true;
        return false;
    };
    Entity own = c.entity();
    if (listens(own)) return true;
    if (own.get<Rigidbody2D>()) return false;
    const Rigidbody2D* rb = c.attachedRigidbody();
    return rb && listens(rb->entity());
}

// Creates the world on first use. Code that must not bring a world into being, such as teardown or
// statistics, tests S().world instead of calling this.
PhysicsWorld& W() {
    State& s = S();
    if (!s.world) {
        PhysicsSettings settings;
        // Stays only for the colliders whose owners listen (Collider2D::updateStays).
        settings.triggerStay = false;
        s.world = std::make_unique<PhysicsWorld>(settings);
        configure(*s.world);
        s.dispatcher = std::make_unique<Dispatcher>();
        s.world->setContactListener(s.dispatcher.get());
    }
    return *s.world;
}

State& S() {
    static State s;
    return s;
}

// Makes the body at the entity's present pose and files a record for it. A null rb means a
// collider's own body, which gets no gravity and keeps the BodyDef defaults for mass and damping.
BodyId createBodyFor(Entity e, BodyType type, const Rigidbody2D* rb, uint64_t user) {
    BodyDef d;
    d.type = type;
    Vec3 p = e.position();
    d.position = p.xy();
    d.angle = e.rotation();
    d.layer = e.layer();
    d.user = user;
    d.gravityScale = rb ? rb->gravityScale : 0;
    if (rb) {
        d.mass = rb->mass;
        d.linearDamping = rb->linearDamping;
        d.angularDamping = rb->angularDamping;
        d.fixedRotation = rb->fixedRotation;
        d.bullet = rb->bullet;
    }
    BodyId b = W().createBody(d);
    State& s = S();
    // Body indices can arrive beyond the end of the table; the slots in between are filled with
    // the "no record" mark.
    if (s.where.size() <= b.index) s.where.resize(size_t(b.index) + 1, UINT32_MAX);
    s.where[b.index] = uint32_t(s.bodies.size());
    uint64_t seen = 0;
    // Starting from the entity's current move stamp keeps the first syncBeforeStep() from treating
    // the creation pose as a fresh move.
    if (EntityData* ed = e.data()) seen = Scene::current().lastMove(*ed);
    s.bodies.push_back(
        {b, e.id(), d.position, d.angle, d.position, d.angle, type != BodyType::Static, seen});
    return b;
}

void forgetBody(BodyId b) {
    State& s = S();
    // Indices are reused with a new generation, so the full id is compared. A stale handle then
    // cannot clear the record of the body that now holds the index.
    if (b.index < s.where.size() && s.where[b.index] < s.bodies.size() &&
        s.bodies[s.where[b.index]].body == b) {
        // The record is only blanked, which keeps the others in place and in order. Loops over
        // bodies must therefore skip records whose body is not valid.
        s.bodies[s.where[b.index]].body = BodyId{};
        s.where[b.index] = UINT32_MAX;
        // Closing the gaps walks every body; it waits until they are many.
        if (++s.gaps > 64 + s.bodies.size() / 8) {
            size_t w = 0;
            for (size_t i = 0; i < s.bodies.size(); ++i)
                if (s.bodies[i].body.valid()) {
                    s.where[s.bodies[i].body.index] = uint32_t(w);
                    s.bodies[w++] = s.bodies[i];
                }
            s.bodies.resize(w);
            s.gaps = 0;
        }
    }
    if (s.world) s.world->destroyBody(b);
}

// Code that moved an entity moves its body too; the solver's motion comes back afterwards.
void syncBeforeStep() {
    auto& w = W();
    Scene& scene = Scene::current();
    for (auto& r : S().bodies) {
        if (!r.body.valid()) continue;
        EntityData* d = scene.data(r.entity);
        if (!d) continue;
        // Only an entity that something moved since the last sync can have left its body.
        uint64_t m = scene.lastMove(*d);
        if (m == r.seen || !w.isAlive(r.body)) continue;
        // The stamp is taken even if the pose turns out unchanged, so a move that left x, y and
        // angle alone is examined just once.
        r.seen = m;
        Entity e(r.entity);
        Vec2 p = e.position().xy();
        float a = e.rotation();
        if (p != r.lastPos || a != r.lastAngle) {
            w.setTransform(r.body, p, a);
            r.lastPos = r.prevPos = p; // a jump is drawn as one
            r.lastAngle = r.prevAngle = a;
        }
    }
}
void syncAfterStep() {
    auto& w = W();
    Scene& scene = Scene::current();
    for (auto& r : S().bodies) {
        if (!r.body.valid() || !r.dynamic) continue;
        // Done before the pose is read, so a body that rests or yields no pose ends with both
        // poses equal and is drawn without blending.
        r.prevPos = r.lastPos;
        r.prevAngle = r.lastAngle;
        Vec2 p;
        float a;
        if (!w.enabledPose(r.body, p, a)) continue;
        // Resting: nothing to write, and the entity is not looked at.
        if (p == r.lastPos && a == r.lastAngle) continue;
        EntityData* d = scene.data(r.entity);
        if (!d) continue;
        Entity e(r.entity);
        // Read before the writes below. If something else had moved the entity since the last
        // sync, `seen` stays behind and the next syncBeforeStep() compares the poses again.
        const uint64_t before = scene.lastMove(*d);
        if (p != r.lastPos) {
            Entity::setPositionXY(*d, p);
            r.lastPos = p;
        }
        if (a != r.lastAngle) {
            e.setRotation(a);
            r.lastAngle = a;
        }
        // The body's own motion is no reason to move it back next time.
        if (before == r.seen) r.seen = scene.lastMove(*d);
    }
}

// The shortest turn from a to b, in degrees.
float turnBetween(float a, float b) {
    // fmod leaves a value strictly between -360 and 360, so one correction is enough. From 350 to
    // 10 the difference is -340, which becomes a turn of +20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// What drawing changed, to put back: the entity and its local pose as it was.
struct Posed {
    EntityId entity;
    Vec3 lpos;
    float lrot;
    // The record's place in `bodies`. Compaction can shift it before the restore, which is why the
    // entity is compared there.
    size_t rec;
    // False when code had moved the entity and the body had not followed yet. The restore then
    // leaves `seen` alone, so the next step still picks up that move.
    bool seenWasCurrent;
};
std::vector<Posed>& posed() {
    static std::vector<Posed> v;
    return v;
}

// Finds the record through the entity's own Rigidbody2D; an entity without one, even if its
// collider has a static body, gives null. The pointer is good only until a body is added or
// forgotten.
const BodyRec* recordOf(Entity e) {
    auto* rb = e.get<Rigidbody2D>();
    if (!rb) return nullptr;
    const uint64_t h = rb->bodyHandle();
    if (!h) return nullptr;
    const BodyId b = unpackB(h);
    const State& s = S();
    if (b.index >= s.where.size() || s.where[b.index] >= s.bodies.size()) return nullptr;
    const BodyRec& r = s.bodies[s.where[b.index]];
    return r.body == b ? &r : nullptr;
}

} // namespace

void Physics2D::step() {
    // Stepping alone does not create a world for a scene that has used no physics.
    if (!S().world && S().bodies.empty()) return;
    syncBeforeStep();
    W().step(Time::fixedDeltaTime());
    ++S().stepsTotal;
    syncAfterStep();
}

// Gives the position poseForDrawing() would show, without touching the entity. It expects the
// entity at its stepped pose; while the drawing pose is applied, the offset would count twice.
Vec2 Physics2D::drawnPosition(Entity e) {
    const Vec2 here = e.position().xy();
    const BodyRec* r = recordOf(e);
    if (!r || !r->dynamic || r->prevPos == r->lastPos) return here;
    const float f = Engine::stepFraction();
    // The body's pose is the entity's; drawn, it stands short of it by the rest of the step.
    return here + (r->prevPos - r->lastPos) * (1.0f - f);
}

// Moves entities to a blend of their last two poses. With fraction 0.25, a body that went from x =
// 0 to x = 1 is drawn at 1 - 0.75 = 0.25, and a turn from 350 to 10 degrees is drawn at 10 - 15 =
// -5, the same as 355. restoreAfterDrawing() has to run before the next step, or syncBeforeStep()
// would take the drawn poses for moves made by code and shift the bodies.
void Physics2D::poseForDrawing(float fraction) {
    std::vector<Posed>& out = posed();
    out.clear();
    Scene& scene = Scene::current();
    State& s = S();
    const float back = 1.0f - fraction;
    for (size_t i = 0; i < s.bodies.size(); ++i) {
        const BodyRec& r = s.bodies[i];
        if (!r.body.valid() || !r.dynamic) continue;
        if (r.prevPos == r.lastPos && r.prevAngle == r.lastAngle) continue;
        // What lies off screen is not drawn: it keeps its pose.
        if (!Camera::nearView(r.lastPos, 2.0f)) continue;
        EntityData* d = scene.data(r.entity);
        if (!d || d->destroyed) continue;
        // The local pose is saved before the writes below, and so is whether the body was up to
        // date with the entity.
        out.push_back({r.entity, d->lpos, d->lrot, i, scene.lastMove(*d) == r.seen});
        Entity e(r.entity);
        if (r.prevPos != r.lastPos)
            Entity::setPositionXY(*d, e.position().xy() + (r.prevPos - r.lastPos) * back);
        if (r.prevAngle != r.lastAngle)
            e.setRotation(r.lastAngle - turnBetween(r.prevAngle, r.lastAngle) * back);
    }
}

void Physics2D::restoreAfterDrawing() {
    Scene& scene = Scene::current();
    State& s = S();
    for (const Posed& p : posed()) {
        EntityData* d = scene.data(p.entity);
        if (!d) continue;
        d->lpos = p.lpos;
        d->lrot = p.lrot;
        // The local pose was written directly, so the scene has to be told. This also gives the
        // entity a new move stamp, which is why `seen` is brought up to date only afterwards.
        scene.moved(*d);
        // Drawing is no reason to move the body next step.
        if (p.seenWasCurrent && p.rec < s.bodies.size() && s.bodies[p.rec].entity == p.entity)
            s.bodies[p.rec].seen = scene.lastMove(*d);
    }
    posed().clear();
}

namespace {

// Pointer notices: interface colliders (layer "UI") through "UICamera" first, then the world
// through the main camera.
Collider2D* pick() {
    // The world test comes before the first W(), so looking for the pointer does not create a
    // world.
    if (!Input::pointerInside() || !S().world) return nullptr;
    Vec2 sp = Input::pointerPosition();
    int ui = W().layerIndex("UI");
    Scene& s = Scene::current();
    // Takes the first hit, in the order the world reports them, whose component still exists and
    // is active. Triggers are included.
    auto first = [&](Vec2 wp, uint32_t mask) -> Collider2D* {
        for (auto& h : W().overlapPoint(wp, mask, true)) {
            auto* c = static_cast<Collider2D*>(s.resolve(unpackC(h.user)));
            if (c && c->isActiveAndEnabled()) return c;
        }
        return nullptr;
    };
    if (ui >= 0) {
        Entity uic = s.find("UICamera");
        if (Camera* cam = uic ? uic.get<Camera>() : nullptr)
            if (Collider2D* c = first(cam->screenToWorld(sp), 1u << ui)) return c;
    }
    if (Camera* cam = Camera::main()) {
        // Interface colliders are left out of the world search: with "UI" at index 5, every bit
        // but bit 5 is set. A project without that layer searches all layers.
        uint32_t mask = ui >= 0 ? ~(1u << ui) : PhysicsWorld::kAllLayers;
        // Range sensors cover whole areas; they are not things to point at.
        for (const char* name : {"Sensor", "SurvivorSensor"})
            if (int sensor = W().layerIndex(name); sensor >= 0) mask &= ~(1u << sensor);
        return first(cam->screenToWorld(sp), mask);
    }
    return nullptr;
}

// Calls f on each enabled component of the collider's entity. Ids are collected first and resolved
// one by one, since a pointer handler may destroy its neighbours. A null collider is accepted and
// does nothing.
template <class F> void toEntity(Collider2D* c, F&& f) {
    if (!c) return;
    std::vector<ComponentId> ids;
    for (Component* x : c->entity().components())
        ids.push_back(x->id());
    for (ComponentId id : ids)
        if (Component* x = Scene::current().resolve(id))
            if (x->enabled()) f(x);
}

} // namespace

// Compares the collider under the pointer with last frame's and sends exit, enter, over, down and
// up in that order. A press and a release within one frame give both down and up. The hovered
// collider is kept as an id, so one destroyed meanwhile resolves to null and gets no exit.
void Physics2D::pointerPass() {
    State& st = S();
    Collider2D* now = pick();
    auto* before = static_cast<Collider2D*>(Scene::current().resolve(st.hover));
    if (before != now) {
        toEntity(before, [](Component* c) { c->onPointerExit(); });
        toEntity(now, [](Component* c) { c->onPointerEnter(); });
        st.hover = now ? now->id() : ComponentId{};
        // Changing the hovered collider cancels the press: pressing on one, sliding off, coming
        // back and releasing gives no onPointerUp().
        st.pressedOnHover = false;
    }
    toEntity(now, [](Component* c) { c->onPointerOver(); });
    if (now && Input::buttonDown(Input::Primary)) {
        st.pressedOnHover = true;
        toEntity(now, [](Component* c) { c->onPointerDown(); });
    }
    if (now && Input::buttonUp(Input::Primary) && st.pressedOnHover) {
        st.pressedOnHover = false;
        toEntity(now, [](Component* c) { c->onPointerUp(); });
    }
}

namespace {

const std::vector<std::string>& bodyTypeNames() {
    static const std::vector<std::string> n{"Dynamic", "Kinematic", "Static"};
    return n;
}

BodyType typeOf(const std::string& t, const Rigidbody2D& rb) {
    if (t == "Dynamic") return BodyType::Dynamic;
    if (t == "Kinematic") return BodyType::Kinematic;
    if (t == "Static") return BodyType::Static;
    // An unknown name is reported and the body becomes Dynamic, so bad content does not stop the
    // scene from loading.
    log::error("Rigidbody2D on \"{}\": unknown bodyType \"{}\"", rb.entity().name(), t);
    return BodyType::Dynamic;
}

} // namespace

// ---------------------------------------------------------------- Rigidbody2D

void Rigidbody2D::describe(TypeBuilder<Rigidbody2D>& t) {
    t.field("bodyType", &Rigidbody2D::bodyType, Names{bodyTypeNames})
        .field("mass", &Rigidbody2D::mass, kNonNegative)
        .field("linearDamping", &Rigidbody2D::linearDamping, kNonNegative)
        .field("angularDamping", &Rigidbody2D::angularDamping, kNonNegative)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("fixedRotation", &Rigidbody2D::fixedRotation)
        .field("bullet", &Rigidbody2D::bullet);
}
// Returns the existing body or makes one. Both onCreated() and a collider's attach() come through
// here, so whichever runs first creates the body and the other shares it.
uint64_t Rigidbody2D::ensureBody() {
    if (!body_ || !W().isAlive(unpackB(body_)))
        body_ = packB(createBodyFor(entity(), typeOf(bodyType, *this), this, pack(id())));
    return body_;
}
void Rigidbody2D::onCreated() {
    ensureBody();
}
void Rigidbody2D::onEnabled() {
    W().setEnabled(unpackB(ensureBody()), true);
}
void Rigidbody2D::onDisabled() {
    // Uses S().world rather than W(), so that disabling after the world is gone does not build a
    // new one.
    if (body_ && S().world) S().world->setEnabled(unpackB(body_), false);
}
void Rigidbody2D::onDestroyed() {
    if (body_) forgetBody(unpackB(body_));
    body_ = 0;
}
void Rigidbody2D::movePosition(Vec2 p) {
    if (body_) W().movePosition(unpackB(body_), p);
}
// Works from a bare handle, without the component. A zero handle or an absent world gives false.
bool Rigidbody2D::movePosition(uint64_t bodyHandle, Vec2 p) {
    return bodyHandle && S().world && S().world->movePositionIfAlive(unpackB(bodyHandle), p);
}
Vec2 Rigidbody2D::position() const {
    return body_ ? W().position(unpackB(body_)) : entity().position().xy();
}
Vec2 Rigidbody2D::velocity() const {
    return body_ ? W().linearVelocity(unpackB(body_)) : Vec2{};
}
void Rigidbody2D::setVelocity(Vec2 v) {
    if (body_) W().setLinearVelocity(unpackB(body_), v);
}
float Rigidbody2D::angularVelocity() const {
    return body_ ? W().angularVelocity(unpackB(body_)) : 0;
}
void Rigidbody2D::setAngularVelocity(float dps) {
    if (body_) W().setAngularVelocity(unpackB(body_), dps);
}
void Rigidbody2D::addForce(Vec2 f) {
    if (body_) W().applyForce(unpackB(body_), f);
}
void Rigidbody2D::addImpulse(Vec2 i) {
    if (body_) W().applyImpulse(unpackB(body_), i);
}
void Rigidbody2D::addTorque(float t) {
    if (body_) W().applyTorque(unpackB(body_), t);
}
void Rigidbody2D::setBodyType(const std::string& type) {
    if (type == bodyType) return;
    // Without a body only the name is stored; ensureBody() reads it when the body is made.
    bodyType = type;
    if (body_) W().setBodyType(unpackB(body_), typeOf(type, *this));
}

// ---------------------------------------------------------------- colliders

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Climbs from the collider's own entity towards the root, so the nearest body wins. The walk
    // ends at the first entity without data.
    for (Entity e = entity(); e.data(); e = e.parent())
        if (auto* rb = e.get<Rigidbody2D>()) return rb;
    return nullptr;
}

void Collider2D::attach() {
    // A collider that is already in the world is left alone, so attaching twice does not add a
    // second shape.
    if (collider_ && W().isAlive(unpackK(collider_))) return;
    Rigidbody2D* rb = attachedRigidbody();
    BodyId body;
    Vec2 local = offset;
    // Absolute values keep radii and extents positive on an entity mirrored by a negative scale.
    Vec2 scale{std::fabs(entity().lossyScale().x), std::fabs(entity().lossyScale().y)};
    if (rb) {
        body = unpackB(rb->ensureBody());
        if (rb->entity() != entity()) {
            // A collider on a child sits where the child is, in the body's space.
            Vec2 wp = entity().transformPoint(offset);
            local = rb->entity().inverseTransformPoint(wp);
            Vec3 rs = rb->entity().lossyScale();
            // The body itself has no scale, so the parent's scale, which inverseTransformPoint()
            // divided out, is put back. A child 3 units to the right of an unrotated parent of
            // scale 2 comes out as 1.5 and returns to 3.
            local = {local.x * std::fabs(rs.x), local.y * std::fabs(rs.y)};
        } else {
            local = {offset.x * scale.x, offset.y * scale.y};
        }
    } else {
        // Without a Rigidbody2D the collider gets a static body of its own. detach() only disables
        // that body, so a later attach() finds it again and has to enable it.
        if (!ownBody_ || !W().isAlive(unpackB(ownBody_)))
            ownBody_ = packB(createBodyFor(entity(), BodyType::Static, nullptr, pack(id())));
        body = unpackB(ownBody_);
        W().setEnabled(body, true);
        local = {offset.x * scale.x, offset.y * scale.y};
    }
    ColliderShape s;
    // fillShape() assigns the whole definition, so it must run before the fields below are set or
    // it would wipe them.
    fillShape(s, scale);
    s.def.offset = local;
    s.def.isTrigger = isTrigger;
    s.def.density = density;
    s.def.friction = friction;
    s.def.layer = entity().layer();
    s.def.user = pack(id());
    s.def.stayNotices = hearsStays(*this);
    ColliderId c = W().addCollider(body, s.def);
    // A shape the world refuses leaves 0, and a later attach() tries again.
    collider_ = c.valid() ? packK(c) : 0;
}

void Collider2D::detach() {
    if (!S().world) return;
    if (collider_) S().world->removeCollider(unpackK(collider_));
    collider_ = 0;
    // The own body is kept for the next attach(); onDestroyed() is what gives it up.
    if (ownBody_) S().world->setEnabled(unpackB(ownBody_), false);
}

void Collider2D::updateStays() {
    if (collider_ && S().world) S().world->setColliderStays(unpackK(collider_), hearsStays(*this));
}

// Each collider copies its stay setting into the world when attached, so a change of listeners has
// to be passed on. Children are included because their colliders may report to the body on this
// entity.
void Physics2D::stayListenersChanged(Entity e) {
    if (!S().world) return;
    std::vector<Component*> colliders;
    e.collectInChildren(
        [](const Component* c) { return dynamic_cast<const Collider2D*>(c) != nullptr; }, true,
        false, colliders);
    for (Component* c : colliders)
        static_cast<Collider2D*>(c)->updateStays();
}

void Collider2D::onEnabled() {
    attach();
}
void Collider2D::onDisabled() {
    detach();
}
void Collider2D::onDestroyed() {
    detach();
    if (ownBody_) forgetBody(unpackB(ownBody_));
    ownBody_ = 0;
}
// Shape, offset, layer and material are copied into the world by attach(), so edits reach it only
// by attaching again. An inactive collider is skipped; it reads the new values when it is enabled.
void Collider2D::refresh() {
    if (!isActiveAndEnabled()) return;
    detach();
    attach();
}
// Counts how many edges lie to the right of the point; an odd count means inside. For a square
// from (0,0) to (2,2), the point (1,1) has only the edge at x = 2 to its right and is inside,
// while (3,1) has none. An outline of fewer than three points contains nothing.
bool Collider2D::containsPoint(Vec2 p) const {
    auto o = worldOutline();
    if (o.size() < 3) return false;
    bool in = false;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        // This test holds only when the edge's ends differ in y, so the division below cannot be
        // by zero.
        if (((o[i].y > p.y) != (o[j].y > p.y)) &&
            (p.x < (o[j].x - o[i].x) * (p.y - o[i].y) / (o[j].y - o[i].y) + o[i].x))
            in = !in;
    }
    return in;
}

void CircleCollider2D::describe(TypeBuilder<CircleCollider2D>& t) {
    describeCommon(t);
    t.field("radius", &CircleCollider2D::radius, kNonNegative);
}
void CircleCollider2D::fillShape(ColliderShape& s, Vec2 scale) const {
    // The shape stays a circle under uneven scale by using the larger axis: radius 0.5 at scale
    // (2, 1) becomes 1.
    s.def = ColliderDef::circle(radius * std::max(scale.x, scale.y));
}
std::vector<Vec2> CircleCollider2D::worldOutline() const {
    std::vector<Vec2> out;
    Vec3 ls = entity().lossyScale();
    float r = radius * std::max(std::fabs(ls.x), std::fabs(ls.y));
    Vec2 c = entity().transformPoint(offset);
    // Twelve corners, 30 degrees apart, lie on the circle, so the outline runs slightly inside it
    // between them. For radius 1, containsPoint() rejects a point 0.98 from the centre at 15
    // degrees, where the edge is at about 0.966.
    for (int i = 0; i < 12; ++i) {
        float a = float(i) * 2 * kPi / 12;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

void BoxCollider2D::describe(TypeBuilder<BoxCollider2D>& t) {
    describeCommon(t);
    t.field("size", &BoxCollider2D::size, kNonNegative);
}
void BoxCollider2D::fillShape(ColliderShape& s, Vec2 scale) const {
    // The definition takes half extents: size 4 by 2 at scale 0.5 gives 1 by 0.5.
    s.def = ColliderDef::box({size.x * 0.5f * scale.x, size.y * 0.5f * scale.y});
}
std::vector<Vec2> BoxCollider2D::worldOutline() const {
    Vec2 h = size * 0.5f;
    // The corners go round the box in order, as containsPoint() treats neighbours as edges.
    return {entity().transformPoint(offset + Vec2{-h.x, -h.y}),
            entity().transformPoint(offset + Vec2{h.x, -h.y}),
            entity().transformPoint(offset + Vec2{h.x, h.y}),
            entity().transformPoint(offset + Vec2{-h.x, h.y})};
}

void PolygonCollider2D::describe(TypeBuilder<PolygonCollider2D>& t) {
    describeCommon(t);
    t.field("points", &PolygonCollider2D::points);
}
// The offset is left out here because attach() sets it on the definition; worldOutline() has to
// add it itself.
void PolygonCollider2D::fillShape(ColliderShape& s, Vec2 scale) const {
    std::vector<Vec2> p;
    for (Vec2 v : points)
        p.push_back({v.x * scale.x, v.y * scale.y});
    s.def = ColliderDef::polygon(p);
}
std::vector<Vec2> PolygonCollider2D::worldOutline() const {
    std::vector<Vec2> out;
    for (Vec2 v : points)
        out.push_back(entity().transformPoint(offset + v));
    return out;
}

// ---------------------------------------------------------------- queries

uint32_t Physics2D::layerMask(std::initializer_list<std::string_view> names) {
    // Names on layers 1 and 3 give 2 | 8 = 10. An unknown name is logged and adds no bit, so a
    // list of only unknown names yields an empty mask.
    uint32_t m = 0;
    for (auto n : names) {
        int i = W().layerIndex(n);
        if (i < 0)
            log::error("no physics layer named \"{}\"", n);
        else
            m |= 1u << i;
    }
    return m;
}
int Physics2D::layer(std::string_view name) {
    return W().layerIndex(name);
}

std::optional<RaycastHit2D> Physics2D::raycast(Vec2 from, Vec2 to, uint32_t mask, bool triggers) {
    auto h = W().raycast(from, to, mask, triggers);
    if (!h) return std::nullopt;
    RaycastHit2D r;
    r.collider = static_cast<Collider2D*>(Scene::current().resolve(unpackC(h->user)));
    // If the component behind the hit no longer exists, the answer is no hit; the ray is not
    // continued to whatever lies beyond.
    if (!r.collider) return std::nullopt;
    r.entity = r.collider->entity();
    r.point = h->point;
    r.normal = h->normal;
    r.distance = h->distance;
    r.fraction = h->fraction;
    return r;
}
std::vector<Collider2D*> Physics2D::overlapPoint(Vec2 p, uint32_t mask, bool triggers) {
    std::vector<Collider2D*> out;
    for (auto& h : W().overlapPoint(p, mask, triggers))
        if (auto* c = static_cast<Collider2D*>(Scene::current().resolve(unpackC(h.user))))
            out.push_back(c);
    return out;
}
std::vector<Collider2D*> Physics2D::overlapCircle(Vec2 c, float r, uint32_t mask, bool triggers) {
    std::vector<Collider2D*> out;
    for (auto& h : W().overlapCircle(c, r, mask, triggers))
        if (auto* x = static_cast<Collider2D*>(Scene::current().resolve(unpackC(h.user))))
            out.push_back(x);
    return out;
}

Physics2D::Stats Physics2D::stats() {
    Stats s;
    // Without a world the default values are returned, and asking for statistics does not create
    // one.
    if (!S().world) return s;
    auto ps = S().world->stats();
    s.bodies = ps.bodies;
    s.contacts = ps.touchingContacts;
    s.steps = S().stepsTotal;
    // Stays have no counter of their own here, so they are counted from the world's event list.
    for (const ContactEvent& e : S().world->events())
        if (e.kind == ContactKind::TriggerStay) ++s.stays;
    s.stepMicros = ps.lastStepMicros;
    return s;
}

// Drops the records and the world as a whole instead of destroying bodies one by one. The next W()
// builds and configures a fresh world.
void Physics2D::reset() {
    State& s = S();
    s.bodies.clear();
    s.where.clear();
    s.gaps = 0;
    // The world goes first because it was given a plain pointer to the dispatcher.
    s.world.reset();
    s.dispatcher.reset();
    s.hover = {};
    s.stepsTotal = 0;
}

void Physics2D::registerTypes() {
    auto& r = TypeRegistry::instance();
    r.add<Rigidbody2D>("Rigidbody2D");
    r.add<CircleCollider2D>("CircleCollider2D");
    r.add<BoxCollider2D>("BoxCollider2D");
    r.add<PolygonCollider2D>("PolygonCollider2D");
}

} // namespace sg
