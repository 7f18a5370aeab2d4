/*
 * Plays sprite, colour, transform and on/off animation from controllers described in JSON. A
 * controller is checked and its names resolved once, when it is loaded, and is then shared through
 * a cache; frames follow its pointers and indices. advanceAll walks the live animators and has
 * each one that runs take a transition, move its time, fire the events it passed and pose its
 * tracks. Entering a state binds the clip's tracks to entities, and posing relies on that binding.
 * Out of the main camera's view, time and events go on, but parts that are mere pictures are not
 * posed.
 */
#include "platform/Animator.h"

#include "platform/Audio.h"
#include "platform/Content.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {
// Held by pointer, so a controller keeps its address while others are added; load hands out
// references to it.
std::map<std::string, std::unique_ptr<AnimController>>& cache() {
    static std::map<std::string, std::unique_ptr<AnimController>> c;
    return c;
}
// In creation order. An animator takes itself out when it goes; never destroyed, as animators
// may still go in static destructors after main.
std::vector<Animator*>& liveAnimators() {
    static auto* v = new std::vector<Animator*>;
    return *v;
}

} // namespace

void Codec<ControllerRef>::read(ControllerRef& v, const nlohmann::json& j, LoadContext& c) {
    if (!j.is_string()) c.fail("expected an animation controller name");
    v.name = j.get<std::string>();
    try {
        v.data = &AnimController::load(v.name);
    } catch (const ContentError& e) {
        c.fail(std::string("animation controller: ") + e.what());
    }
}

// Frees the controllers that ControllerRef::data points to, so an animator holding one must not
// run again until the reference has been read anew.
void AnimController::forgetAll() {
    cache().clear();
}

// Returns the cached controller or builds one: check the file, resolve names into pointers and
// indices, then store it. The cache is written last, so a refused file leaves no half-built entry
// behind. The reference holds until forgetAll.
const AnimController& AnimController::load(const std::string& name) {
    auto it = cache().find(name);
    if (it != cache().end()) return *it->second;
    // The name becomes part of a path, so slashes and dots are refused and the file stays inside
    // animations/. The cast is needed because isalnum is undefined for negative char values.
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-'))
            throw ContentError("bad controller name \"" + name + "\"");
    std::string rel = "animations/" + name + ".json";
    const nlohmann::json& j = Content::json(rel);
    LoadContext ctx;
    ctx.file = (Content::root() / rel).string();
    auto c = std::make_unique<AnimController>();
    c->name = name;
    // Every object names only the keys it can have; a misspelt one would be ignored in silence.
    auto keysOf = [&](const nlohmann::json& o, std::initializer_list<const char*> known,
                      const std::string& where) {
        if (!o.is_object()) {
            ctx.field = where;
            ctx.fail("expected an object");
        }
        for (auto it = o.begin(); it != o.end(); ++it) {
            // A "comment" key passes in the objects checked here. In "clips", "states" and
            // "parameters" the keys are names, walked by their own loops, and there it would count
            // as a name.
            bool ok = it.key() == "comment";
            for (const char* k : known)
                ok |= it.key() == k;
            if (!ok) {
                ctx.field = where.empty() ? it.key() : where + "." + it.key();
                ctx.fail("unknown key");
            }
        }
    };
    auto number = [&](const nlohmann::json& x, const Range& r) {
        float f = 0;
        if (std::string why = checked::real(x, f, r); !why.empty()) ctx.fail(why);
        return f;
    };
    auto text = [&](const nlohmann::json& x) {
        if (!x.is_string()) ctx.fail("expected a name");
        return x.get<std::string>();
    };
    auto list = [&](const nlohmann::json& o, const char* key) -> const nlohmann::json& {
        // A missing list reads as an empty one; it is static because a reference to it leaves the
        // call.
        static const nlohmann::json none = nlohmann::json::array();
        if (!o.contains(key)) return none;
        if (!o[key].is_array()) ctx.fail(std::string("\"") + key + "\" must be a list");
        return o[key];
    };
    try {
        keysOf(j, {"parameters", "clips", "states", "default", "transitions"}, "");
        if (j.contains("parameters")) {
            ctx.field = "parameters";
            if (!j["parameters"].is_object()) ctx.fail("expected an object");
            for (auto it2 = j["parameters"].begin(); it2 != j["parameters"].end(); ++it2) {
                ctx.field = "parameters." + it2.key();
                std::string kind = it2.value().is_string() ? it2.value().get<std::string>() : "";
                if (kind != "bool" && kind != "trigger")
                    ctx.fail("a parameter is \"bool\" or \"trigger\"");
                c->isTrigger[it2.key()] = kind == "trigger";
            }
        }
        ctx.field = "clips";
        if (!j.contains("clips") || !j["clips"].is_object()) ctx.fail("needs \"clips\"");
        for (auto it2 = j["clips"].begin(); it2 != j["clips"].end(); ++it2) {
            const std::string at = "clips." + it2.key();
            AnimClip clip;
            clip.name = it2.key();
            const auto& cj = it2.value();
            keysOf(cj, {"length", "loop", "tracks", "events"}, at);
            ctx.field = at + ".length";
            if (cj.contains("length")) clip.length = number(cj["length"], kNonNegative);
            // The negated test refuses NaN too. normalizedTime and fireEvents divide by the length
            // and apply takes a remainder by it, so zero must not get through.
            if (!(clip.length > 0)) ctx.fail("a clip's length must be positive");
            ctx.field = at + ".loop";
            if (cj.contains("loop")) {
                if (!cj["loop"].is_boolean()) ctx.fail("expected a bool");
                clip.loop = cj["loop"].get<bool>();
            }
            ctx.field = at + ".tracks";
            for (const auto& tj : list(cj, "tracks")) {
                const std::string tat = at + ".tracks[" + std::to_string(clip.tracks.size()) + "]";
                keysOf(tj, {"path", "property", "step", "keys"}, tat);
                ctx.field = tat;
                AnimTrack t;
                if (tj.contains("path")) t.path = text(tj["path"]);
                std::string p = tj.contains("property") ? text(tj["property"]) : "";
                // Sprites and on/off values have nothing in between, so these tracks are stepped
                // whatever the file says; the "step" key below can turn stepping on but not off.
                if (p == "sprite")
                    t.prop = AnimTrack::Sprite, t.step = true;
                else if (p == "color")
                    t.prop = AnimTrack::ColorP;
                else if (p == "position")
                    t.prop = AnimTrack::Position;
                else if (p == "rotation")
                    t.prop = AnimTrack::Rotation;
                else if (p == "scale")
                    t.prop = AnimTrack::Scale;
                else if (p == "active")
                    t.prop = AnimTrack::Active, t.step = true;
                else
                    ctx.fail("unknown track property \"" + p + "\"");
                if (tj.contains("step")) {
                    if (!tj["step"].is_boolean()) ctx.fail("\"step\" must be a bool");
                    if (tj["step"].get<bool>()) t.step = true;
                }
                ctx.field = tat + ".keys";
                for (const auto& k : list(tj, "keys")) {
                    if (!k.is_array() || k.size() != 2) ctx.fail("a key is [time, value]");
                    const float time = number(k[0], kNonNegative);
                    // The value the property takes: a name, a bool, a number or a short list.
                    const nlohmann::json& v = k[1];
                    switch (t.prop) {
                    case AnimTrack::Sprite:
                        if (!v.is_string()) ctx.fail("a sprite key's value is a sprite name");
                        if (!Content::assetKnown("sprite", v.get<std::string>()))
                            ctx.fail("no sprite named \"" + v.get<std::string>() +
                                     "\" among the generated assets");
                        break;
                    case AnimTrack::Active:
                        if (!v.is_boolean()) ctx.fail("an active key's value is a bool");
                        break;
                    case AnimTrack::Rotation:
                        // Called for its check alone; the value is decoded once the whole file has
                        // been read.
                        number(v, {});
                        break;
                    default: {
                        // A colour may leave out its alpha, which apply then takes as 1. Position
                        // and scale may carry a third number, but apply uses the first two.
                        const size_t lo = t.prop == AnimTrack::ColorP ? 3 : 2;
                        const size_t hi = t.prop == AnimTrack::ColorP ? 4 : 3;
                        if (!v.is_array() || v.size() < lo || v.size() > hi)
                            ctx.fail(
                                fmt::format("a key's value is a list of {} to {} numbers", lo, hi));
                        for (const auto& x : v)
                            number(x, {});
                    }
                    }
                    t.keys.push_back({time, v});
                }
                // lerpKey reads the first and last key without asking, so an empty track has to be
                // refused here.
                if (t.keys.empty()) ctx.fail("a track needs keys");
                clip.tracks.push_back(std::move(t));
            }
            ctx.field = at + ".events";
            for (const auto& ej : list(cj, "events")) {
                keysOf(ej, {"time", "call"}, at + ".events");
                ctx.field = at + ".events";
                if (!ej.contains("time") || !ej.contains("call"))
                    ctx.fail("an event needs \"time\" and \"call\"");
                clip.events.push_back({number(ej["time"], kNonNegative), text(ej["call"])});
            }
            c->clips[clip.name] = std::move(clip);
        }
        ctx.field = "states";
        if (!j.contains("states") || !j["states"].is_object() || j["states"].empty())
            ctx.fail("needs \"states\"");
        for (auto it2 = j["states"].begin(); it2 != j["states"].end(); ++it2) {
            const std::string at = "states." + it2.key();
            keysOf(it2.value(), {"clip", "speed"}, at);
            ctx.field = at;
            AnimState s;
            s.name = it2.key();
            // A state without "clip" plays the clip of its own name: "idle": {} uses the clip
            // "idle".
            s.clip = it2.value().contains("clip") ? text(it2.value()["clip"]) : it2.key();
            if (it2.value().contains("speed")) s.speed = number(it2.value()["speed"], kNonNegative);
            if (!c->clips.count(s.clip)) ctx.fail("no clip \"" + s.clip + "\"");
            c->states[s.name] = s;
        }
        ctx.field = "default";
        // Without "default" the first state is taken, and nlohmann::json sorts object keys: with
        // "walk" written before "idle" in the file, it is still "idle".
        c->defaultState = j.contains("default") ? text(j["default"]) : j["states"].begin().key();
        if (!c->states.count(c->defaultState)) ctx.fail("no such state");
        ctx.field = "transitions";
        for (const auto& tj : list(j, "transitions")) {
            keysOf(tj, {"from", "to", "exitTime", "when"}, "transitions");
            ctx.field = "transitions";
            AnimTransition t;
            t.from = tj.contains("from") ? text(tj["from"]) : std::string("Any");
            if (!tj.contains("to")) ctx.fail("a transition needs \"to\"");
            t.to = text(tj["to"]);
            // Measured in clip lengths, not seconds: 1 is the end of the first pass. advance takes
            // a negative value as no exit time.
            if (tj.contains("exitTime")) t.exitTime = number(tj["exitTime"], {});
            if (!c->states.count(t.to) || (t.from != "Any" && !c->states.count(t.from)))
                ctx.fail("a transition names an unknown state");
            if (tj.contains("when") && !tj["when"].is_object())
                ctx.fail("\"when\" must be an object of parameters");
            if (tj.contains("when"))
                for (auto w = tj["when"].begin(); w != tj["when"].end(); ++w) {
                    // This must hold before conditions are resolved below, where paramIndex.at
                    // would throw an exception that the handler at the end does not catch.
                    if (!c->isTrigger.count(w.key()))
                        ctx.fail("unknown parameter \"" + w.key() + "\"");
                    AnimCondition cond;
                    cond.param = w.key();
                    if (c->isTrigger[w.key()])
                        cond.mode = AnimCondition::Trigger;
                    else if (!w.value().is_boolean())
                        ctx.fail("a bool parameter's condition is true or false");
                    else
                        cond.mode =
                            w.value().get<bool>() ? AnimCondition::IfTrue : AnimCondition::IfFalse;
                    t.conditions.push_back(cond);
                }
            c->transitions.push_back(std::move(t));
        }
        // Read once what the frames need: key values, parameter places, the clip of each
        // state and the transitions that may leave it.
        for (auto& [cn, clip] : c->clips)
            for (auto& tr : clip.tracks)
                for (auto& k : tr.keys) {
                    // The shape of the value picks the fields: [1, 0.5] gives count 2 with f[0] =
                    // 1 and f[1] = 0.5, while a bare number gives count 1.
                    if (k.v.is_array()) {
                        k.count = int(std::min<size_t>(4, k.v.size()));
                        for (int i = 0; i < k.count; ++i)
                            k.f[i] = k.v[size_t(i)].get<float>();
                    } else if (k.v.is_number()) {
                        k.count = 1;
                        k.f[0] = k.v.get<float>();
                    } else if (k.v.is_string()) {
                        k.s = k.v.get<std::string>();
                    } else if (k.v.is_boolean()) {
                        k.b = k.v.get<bool>();
                    }
                }
        // Gives each parameter its place in params_, which onCreated sizes from paramNames, so
        // that conditions and setBool reach the same slot by index.
        for (auto& [pn, trig] : c->isTrigger) {
            c->paramIndex[pn] = int(c->paramNames.size());
            c->paramNames.push_back(pn);
        }
        for (auto& t : c->transitions)
            for (auto& cond : t.conditions) {
                cond.index = c->paramIndex.at(cond.param);
                t.hasTrigger |= cond.mode == AnimCondition::Trigger;
            }
        for (auto& t : c->transitions) {
            t.fromAny = t.from == "Any";
            // These pointers, and clipData below, go to elements of states and clips, so neither
            // container may change after this point.
            auto to = c->states.find(t.to);
            t.toState = to != c->states.end() ? &to->second : nullptr;
        }
        for (auto& [sn, st] : c->states) {
            st.clipData = &c->clips.at(st.clip);
            // The indices keep file order, and advance takes the first transition that passes, so
            // order in the file is priority.
            for (size_t i = 0; i < c->transitions.size(); ++i)
                if (c->transitions[i].from == "Any" || c->transitions[i].from == sn)
                    st.transitions.push_back(int(i));
        }
    } catch (const nlohmann::json::exception& e) {
        ctx.fail(std::string("malformed: ") + e.what());
    }
    // Taken before the move empties c. The controller itself stays where it is on the heap, so the
    // pointers set above remain good.
    auto& ref = *c;
    cache()[name] = std::move(c);
    return ref;
}

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller).field("speed", &Animator::speed, kNonNegative);
}

Animator::~Animator() {
    auto& v = liveAnimators();
    // The slot is cleared, not erased, because advanceAll may be walking the list and other
    // animators store their index. An animator already dropped from the list may find another at
    // its old index, hence the comparison with this.
    if (liveIndex_ < v.size() && v[liveIndex_] == this) v[liveIndex_] = nullptr;
}

void Animator::onCreated() {
    liveIndex_ = liveAnimators().size();
    liveAnimators().push_back(this);
    if (controller.data) {
        params_.assign(controller.data->paramNames.size());
        enter(controller.data->defaultState, 0);
    }
}
void Animator::onEnabled() {
    // Poses at once, so the first frame shows without waiting for advanceAll. An animator already
    // posed in its state keeps that pose when enabled again.
    if (!applied_ && controller.data) apply();
}

const AnimClip* Animator::clip() const {
    return st_ ? st_->clipData : nullptr;
}

namespace {
// Whether nothing in the subtree but world pictures would notice a change of its transform
// (the interface is drawn by its own camera and always shown).
// What sprite and colour tracks write to: a sprite, else a camera (its tint), else a text.
Component* rendererOf(Entity e) {
    if (auto* sr = e.get<SpriteRenderer>()) return sr;
    if (auto* cam = e.get<Camera>()) return cam;
    return e.get<TextMesh>();
}

// What posing can do to a component, which depends only on its type: worked out once per
// type, since figures are bound again whenever their parts change.
enum class PoseKind : int8_t { Free, Sprite, Text, Other };
PoseKind poseKind(Component* c) {
    const TypeInfo& t = c->type();
    // A negative value means not yet worked out. The answer is kept in the shared TypeInfo, so the
    // casts below run once per type.
    if (t.poseKind >= 0) return PoseKind(t.poseKind);
    PoseKind k = PoseKind::Free;
    if (dynamic_cast<SpriteRenderer*>(c))
        k = PoseKind::Sprite;
    else if (dynamic_cast<TextMesh*>(c))
        k = PoseKind::Text;
    else if (dynamic_cast<Collider2D*>(c) || dynamic_cast<Rigidbody2D*>(c) ||
             dynamic_cast<Camera*>(c) || dynamic_cast<AudioSource*>(c) ||
             dynamic_cast<Animator*>(c))
        k = PoseKind::Other;
    t.poseKind = int8_t(k);
    return k;
}

// Tells whether an entity and its whole subtree can go unposed while out of view. One component of
// kind Other, or one picture on the "UI" layer, is enough for a no, and an invalid entity gets a
// no as well.
bool picturesOnly(Entity e) {
    if (!e.valid()) return false;
    for (Component* c : e.components()) {
        const TypeInfo& t = c->type();
        if (t.moments != 0 && !t.poseFree) return false;
        switch (poseKind(c)) {
        case PoseKind::Sprite:
            if (static_cast<SpriteRenderer*>(c)->sortingLayer == "UI") return false;
            break;
        case PoseKind::Text:
            if (static_cast<TextMesh*>(c)->sortingLayer == "UI") return false;
            break;
        case PoseKind::Other:
            return false;
        case PoseKind::Free:
            break;
        }
    }
    for (Entity ch : e.children())
        if (!picturesOnly(ch)) return false;
    return true;
}
} // namespace

// Finds the entity and renderer for each track of the clip, or reuses what an earlier call found.
// There is one binding per clip, marked with the subtree generation it was made at; if that has
// changed, the binding is rebuilt in its old slot, so the list does not grow. A null clip leaves
// the animator unbound.
void Animator::bind(const AnimClip* c) {
    bound_ = -1;
    boundAllVisual_ = false;
    if (!c) return;
    const EntityData* d = entity().data();
    const uint64_t gen = d ? d->subtreeGen : 0;
    int slot = -1;
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].clip == c) {
            if (bindings_[i].gen == gen) {
                bound_ = int(i);
                boundAllVisual_ = bindings_[i].allVisual;
                return;
            }
            slot = int(i);
            break;
        }
    if (slot < 0) {
        slot = int(bindings_.size());
        bindings_.emplace_back();
    }
    Binding& b = bindings_[size_t(slot)];
    b = Binding{};
    b.clip = c;
    b.gen = gen;
    b.allVisual = true;
    // One target is added per track, in track order, because apply pairs the two by index.
    for (const auto& tr : c->tracks) {
        Target t;
        t.e = tr.path.empty() ? entity() : entity().find(tr.path);
        Component* r = nullptr;
        if (tr.prop == AnimTrack::Sprite || tr.prop == AnimTrack::ColorP) r = rendererOf(t.e);
        // An id is kept instead of a pointer; apply resolves it on each use and copes with null.
        t.renderer = r ? r->id() : ComponentId{};
        bool moves = tr.prop == AnimTrack::Position || tr.prop == AnimTrack::Rotation ||
                     tr.prop == AnimTrack::Scale;
        // An empty path means the animator's own entity, whose position advanceAll tests against
        // the view. Left unposed, it might not move back into view, so such a track is not
        // skipped.
        t.visualOnly = moves && !tr.path.empty() && picturesOnly(t.e);
        // One sprite, colour or active track is enough to keep the clip from being skipped as a
        // whole; apply can still pass over its picture-only tracks one by one.
        b.allVisual = b.allVisual && t.visualOnly;
        b.add(t);
    }
    bound_ = slot;
    boundAllVisual_ = b.allVisual;
}

// Switches state without posing. An unknown state leaves st_ null and nothing bound, which the
// other methods read as having no clip. Clearing applied_ lets the next advance pose the new state
// even if no time passes.
void Animator::enter(const std::string& state, double t) {
    state_ = state;
    st_ = nullptr;
    if (controller.data) {
        auto it = controller.data->states.find(state);
        if (it != controller.data->states.end()) st_ = &it->second;
    }
    time_ = t;
    bind(clip());
    applied_ = false;
}

// A name the controller declares goes to its indexed slot. Other names go to extra_, where getBool
// finds them again; transitions go by index and do not see them.
void Animator::setBool(const std::string& p, bool v) {
    if (const int id = paramId(p); id >= 0) {
        params_[size_t(id)] = v;
        return;
    }
    extra_[p] = v;
}
int Animator::paramId(const std::string& p) const {
    if (!controller.data) return -1;
    auto it = controller.data->paramIndex.find(p);
    return it == controller.data->paramIndex.end() ? -1 : it->second;
}
bool Animator::getBool(const std::string& p) const {
    if (const int id = paramId(p); id >= 0) return params_[size_t(id)];
    auto it = extra_.find(p);
    return it != extra_.end() && it->second;
}
// A trigger is a bool that advance clears once a transition has used it; until then it stays set
// unless reset.
void Animator::setTrigger(const std::string& p) {
    setBool(p, true);
}
void Animator::resetTrigger(const std::string& p) {
    setBool(p, false);
}

// Starts the state anew, even if it is the current one, at a fraction of its clip: 0.5 in a clip
// of 2 seconds starts at 1 second. Events before that point are not fired. An unknown state is
// logged and the current one goes on.
void Animator::play(const std::string& state, int, float normalizedTime) {
    if (!controller.data || !controller.data->states.count(state)) {
        log::warn("animator on \"{}\": no state \"{}\"", entity().name(), state);
        return;
    }
    enter(state, 0);
    if (const AnimClip* c = clip()) time_ = double(normalizedTime) * c->length;
    apply();
}

float Animator::stateLength() const {
    const AnimClip* c = clip();
    return c ? c->length : 0;
}
float Animator::normalizedTime() const {
    const AnimClip* c = clip();
    // Looping time is not wrapped, so this goes past 1: 5 seconds into a clip of 2 seconds gives
    // 2.5, and an exit time of 2 means after two passes.
    return c ? float(time_ / c->length) : 0;
}

// Leaves out the start of the step and includes its end, so an event on the border of two steps
// fires once. Take a looping clip of length 1 with an event at 0.25, going from 0.9 to 1.3: cycle
// 0 gives 0.25, too early; cycle 1 gives 1.25, which fires; cycle 2 starts past the end.
void Animator::fireEvents(double from, double to) {
    const AnimClip* c = clip();
    if (!c || c->events.empty() || to <= from) return;
    // A copy, since a handler may call play and so change state_.
    std::string st = state_;
    double len = c->length;
    // Every event time inside (from, to], across loop cycles.
    long long cycle = (long long)std::floor(from / len);
    for (;; ++cycle) {
        double base = double(cycle) * len;
        if (base > to) break;
        if (!c->loop && cycle > 0) break;
        for (const auto& ev : c->events) {
            double t = base + ev.time;
            if (t > from && t <= to) {
                for (Component* comp : entity().components())
                    if (comp->alive()) comp->call(ev.op);
                if (state_ != st || !alive()) return; // an event changed the state
            }
        }
    }
}

void Animator::advance(float dt) {
    advance(dt, true);
}

// Takes at most one transition, then moves time, fires events and poses. After a transition the
// new state gets the whole of dt.
void Animator::advance(float dt, bool onScreen) {
    if (!controller.data || !st_) return;
    const AnimController& ctl = *controller.data;
    // Transitions first.
    for (int ti : st_->transitions) {
        const AnimTransition& tr = ctl.transitions[size_t(ti)];
        // "Any" into the state it is in only on a trigger.
        if (tr.fromAny && tr.toState == st_ && tr.exitTime < 0 && !tr.hasTrigger) continue;
        if (tr.exitTime >= 0 && normalizedTime() < tr.exitTime) continue;
        bool ok = true;
        for (const auto& c : tr.conditions) {
            bool v = param(c.index);
            // IfFalse needs the value clear; IfTrue and Trigger both need it set.
            if ((c.mode == AnimCondition::IfFalse) ? v : !v) {
                ok = false;
                break;
            }
        }
        if (!ok) continue;
        // Triggers are used up only by the transition that is taken. One that fails on another
        // condition leaves them set for a later transition or step.
        for (const auto& c : tr.conditions)
            if (c.mode == AnimCondition::Trigger) params_[size_t(c.index)] = 0;
        enter(tr.to, 0);
        // The loop runs over the old state's list, so it must end once st_ has changed.
        break;
    }
    const AnimClip* c = clip();
    if (!c) return;
    double speedNow = double(dt) * speed * st_->speed;
    double from = time_;
    time_ += speedNow;
    // Holds the last pose. On later steps from equals time_, so fireEvents returns at once and the
    // final events do not repeat.
    if (!c->loop && time_ > c->length) time_ = c->length;
    // time_ has already moved, so a handler that calls play keeps the time it sets, and the pose
    // below is that of the new state.
    if (speedNow > 0) fireEvents(from, time_);
    // Off screen a clip that only poses pictures waits until it is seen again.
    if ((speedNow != 0 || !applied_) && (onScreen || !boundAllVisual_)) apply(onScreen);
}

namespace {
// Picks the keys around t and returns how far t lies between them: with keys at 0, 0.5 and 1, t =
// 0.75 gives keys 1 and 2 and the fraction 0.5. Outside the keys the first or last is held, so a
// loop does not blend from its last key to its first. Keys must be in time order, and there must
// be at least one.
template <class F> float lerpKey(const AnimTrack& tr, double t, F&& get, size_t& i0, size_t& i1) {
    const auto& k = tr.keys;
    if (t <= k.front().t || k.size() == 1) {
        i0 = i1 = 0;
        return 0;
    }
    if (t >= k.back().t) {
        i0 = i1 = k.size() - 1;
        return 0;
    }
    size_t i = 0;
    // Stops at the last key not later than t, so of keys sharing a time the last one wins and the
    // division below has a gap above zero.
    while (i + 1 < k.size() && k[i + 1].t <= t)
        ++i;
    i0 = i;
    i1 = i + 1;
    (void)get;
    if (tr.step) {
        i1 = i0;
        return 0;
    }
    return float((t - k[i0].t) / (k[i1].t - k[i0].t));
}
} // namespace

void Animator::apply(bool onScreen) {
    const AnimClip* c = clip();
    if (!c) return;
    applied_ = true;
    Scene& scene = Scene::current();
    static const Binding kUnbound;
    const Binding& bd = bound_ >= 0 ? bindings_[size_t(bound_)] : kUnbound;
    // Looping time is folded into one pass: 2.5 in a clip of length 1 is posed at 0.5.
    double t = c->loop ? std::fmod(time_, double(c->length)) : time_;
    for (size_t n = 0; n < c->tracks.size(); ++n) {
        static const Target kNone;
        const Target& target = n < bd.count ? bd.at(n) : kNone;
        if (!onScreen && target.visualOnly) continue;
        const AnimTrack& tr = c->tracks[n];
        Entity e = target.e;
        if (!e.valid()) continue;
        size_t i0, i1;
        float f = lerpKey(tr, t, 0, i0, i1);
        const AnimKey& a = tr.keys[i0];
        const AnimKey& b = tr.keys[i1];
        auto lerp = [&](int i) { return lerpf(a.f[i], b.f[i], f); };
        switch (tr.prop) {
        case AnimTrack::Sprite: {
            Component* r = n < bd.count ? scene.resolve(target.renderer) : nullptr;
            // If the binding found a camera or a text, the cast gives null and a sprite track does
            // nothing. The entity is searched again only when the id gives no component.
            auto* sr = r ? dynamic_cast<SpriteRenderer*>(r) : e.get<SpriteRenderer>();
            if (sr && sr->sprite != a.s) sr->sprite = a.s;
            break;
        }
        case AnimTrack::ColorP: {
            Color col{lerp(0), lerp(1), lerp(2), a.count > 3 ? lerp(3) : 1.0f};
            Component* r = n < bd.count ? scene.resolve(target.renderer) : nullptr;
            if (!r) r = rendererOf(e);
            if (auto* sr = dynamic_cast<SpriteRenderer*>(r))
                sr->color = col;
            else if (auto* cam = dynamic_cast<Camera*>(r))
                cam->tint = col;
            else if (auto* tm = dynamic_cast<TextMesh*>(r))
                tm->color = col;
            break;
        }
        case AnimTrack::Position: {
            // Tracks move x and y; z keeps its current value.
            Vec3 p = e.localPosition();
            e.setLocalPosition({lerp(0), lerp(1), p.z});
            break;
        }
        case AnimTrack::Rotation:
            e.setLocalRotation(lerp(0));
            break;
        case AnimTrack::Scale:
            e.setLocalScale({lerp(0), lerp(1), 1});
            break;
        case AnimTrack::Active:
            if (e.activeSelf() != a.b) e.setActive(a.b);
            break;
        }
    }
}

// Advances the live animators and closes the gaps in their list in the same walk: i reads, w
// writes, and w does not pass i. The size is read on each turn, so an animator created by an event
// is appended and still reached.
void Animator::advanceAll() {
    auto& v = liveAnimators();
    Scene& s = Scene::current();
    float dt = Time::deltaTime();
    // What the main camera sees, with room for the largest figures: pictures outside it are
    // not drawn, so their parts need not be posed until they come back into view.
    bool cull = false;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // Without a main camera nothing is culled and every animator counts as on screen.
    if (Camera* cam = Camera::main()) {
        const float margin = 4;
        float h = cam->orthographicSize + margin;
        // Half the height times the aspect, plus the margin: size 5 at 1920 by 1080 gives about
        // 8.9 + 4 = 12.9, against 9 for h.
        float w = cam->orthographicSize * float(Screen::width()) / float(Screen::height()) + margin;
        Vec3 p = cam->entity().position();
        x0 = p.x - w, x1 = p.x + w, y0 = p.y - h, y1 = p.y + h;
        cull = true;
    }
    size_t w = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        // The list holds the animators themselves, so this reads no slot table: one destroyed
        // (its handles read none from then on) leaves the list as it would not resolve.
        Animator* c = v[i];
        if (!c || !c->alive()) continue;
        // The stored index must follow the move, or the destructor would miss the slot and leave a
        // dangling pointer in the list.
        if (w != i) {
            c->liveIndex_ = w;
            v[w] = c;
        }
        ++w;
        // Tested after the slot is kept, so a disabled or inactive animator stays in the list and
        // can resume.
        if (!c->enabled() || !s.entityActive(*c)) continue;
        float roleDt = dt;
        if (!s.roleRuns(*c, roleDt)) continue;
        bool onScreen = true;
        if (cull) {
            Vec3 p = c->entity().position();
            onScreen = p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
        }
        c->advance(roleDt, onScreen);
    }
    // Past w lie dead entries and old copies of moved ones.
    v.resize(w);
}
size_t Animator::liveCount() {
    // Slots cleared by destructors still count until the next advanceAll.
    return liveAnimators().size();
}

} // namespace sg
