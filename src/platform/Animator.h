#pragma once
// Data-driven animation: a controller (content/animations/NAME.json) has parameters, states
// playing clips, and transitions with conditions; clips animate the sprite, colour, local
// position, rotation, scale and active flag of the entity and its descendants, and call
// operations of the entity's components by name at set times.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/SpriteName.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sg {

struct AnimController;
struct AnimState;

struct ControllerRef {
    std::string name;
    const AnimController* data = nullptr;
};
template <> struct Codec<ControllerRef> {
    static const char* name() { return "controller"; }
    static void read(ControllerRef& v, const nlohmann::json& j, LoadContext& c);
    static nlohmann::json write(const ControllerRef& v) { return v.name; }
};

struct AnimKey {
    float t = 0;
    nlohmann::json v;
    // The value read once at load: numbers (up to four), a sprite name or an active flag.
    float f[4] = {0, 0, 0, 0};
    int count = 0; // numbers given
    SpriteName s;
    bool b = false;
};
struct AnimTrack {
    std::string path; // "" is the animator's own entity
    enum Prop { Sprite, ColorP, Position, Rotation, Scale, Active } prop = Sprite;
    bool step = false; // hold each key instead of interpolating
    std::vector<AnimKey> keys;
};
struct AnimEvent {
    float time = 0;
    std::string op;
};
struct AnimClip {
    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};
struct AnimCondition {
    std::string param;
    enum Mode { IfTrue, IfFalse, Trigger } mode = IfTrue;
    int index = -1; // the parameter's place in the controller's list
};
struct AnimTransition {
    std::string from; // "Any" for any state
    std::string to;
    std::vector<AnimCondition> conditions;
    float exitTime = -1; // normalised time that must be reached; <0: none
    bool hasTrigger = false;
    // Resolved at load, so that the frames compare no names.
    bool fromAny = false;
    const AnimState* toState = nullptr; // none for a state the controller lacks
};
struct AnimState {
    std::string name;
    std::string clip;
    float speed = 1;
    const AnimClip* clipData = nullptr;
    std::vector<int> transitions; // those that may leave this state, in authoring order
};
struct AnimController {
    std::string name;
    std::map<std::string, bool> isTrigger; // parameter -> trigger (else bool)
    std::map<std::string, AnimState> states;
    std::map<std::string, AnimClip> clips;
    std::vector<AnimTransition> transitions;
    std::string defaultState;
    std::vector<std::string> paramNames; // declared parameters, in a fixed order
    std::map<std::string, int> paramIndex;
    static const AnimController& load(const std::string& name); // ContentError when broken
    // Forgets every loaded controller (another content root); no animator may be alive.
    static void forgetAll();
};

class Animator final : public Component {
  public:
    ControllerRef controller;
    float speed = 1;
    static void describe(TypeBuilder<Animator>& t);

    void setBool(const std::string& p, bool v);
    bool getBool(const std::string& p) const;
    // A declared parameter's place, for callers that set it many times a second: -1 when the
    // controller does not declare it. Good while `controller` stays the same.
    int paramId(const std::string& p) const;
    void setBool(int id, bool v) {
        if (id >= 0 && size_t(id) < params_.n) params_[size_t(id)] = v;
    }
    void setTrigger(const std::string& p);
    void resetTrigger(const std::string& p);
    // Plays a state from the given normalised time (layer 0 is the only layer).
    void play(const std::string& state, int layer = 0, float normalizedTime = 0);
    const std::string& currentState() const { return state_; }
    bool isState(const std::string& s) const { return state_ == s; }
    // Normalised time of the current state: fraction = position in the cycle, integer part =
    // cycles completed.
    float normalizedTime() const;
    float stateLength() const;

    ~Animator() override;
    void onCreated() override;
    void onEnabled() override;
    // Called by the animation pass of the frame. Off screen, parts that only show pictures are
    // not posed (they are again as soon as the animator is in view).
    void advance(float dt);
    void advance(float dt, bool onScreen);
    static void advanceAll();
    static size_t liveCount();

  private:
    // What advancing reads every frame, together after the controller and speed: thousands of
    // figures advance each frame, most of them out of view, and nothing else of theirs is read.
    bool applied_ = false;
    bool boundAllVisual_ = false; // the current binding's allVisual
    int bound_ = -1;              // the current clip's binding
    const AnimState* st_ = nullptr;
    double time_ = 0;             // seconds in the current state
    size_t liveIndex_ = SIZE_MAX; // place in the list of live animators
    // Declared parameters by index, kept in the component for the usual handful: they are read
    // every frame by every animator, and a separate allocation would cost a cache miss each.
    struct Params {
        static constexpr size_t kInline = 16;
        size_t n = 0;
        std::array<uint8_t, kInline> small{};
        std::vector<uint8_t> big;
        void assign(size_t count) {
            n = count;
            small.fill(0);
            big.assign(count > kInline ? count : 0, 0);
        }
        uint8_t& operator[](size_t i) { return n > kInline ? big[i] : small[i]; }
        uint8_t operator[](size_t i) const { return n > kInline ? big[i] : small[i]; }
    };
    Params params_;
    std::string state_;
    std::map<std::string, bool> extra_; // values set for names the controller does not declare
    // What each clip's tracks act on, worked out once per clip while the subtree stays as it
    // was (roles switch between a few states many times a second).
    struct Target {
        Entity e;
        ComponentId renderer; // the target's renderer, for sprite and colour tracks
        // A track that only moves pictures: skipped while the animator is far outside the view.
        bool visualOnly = false;
    };
    struct Binding {
        const AnimClip* clip = nullptr;
        uint64_t gen = 0; // the entity's subtree generation it was made at
        // One per track. Clips drive a handful of parts: those sit in the binding itself, so
        // posing a figure reaches its parts without another trip through the heap.
        static constexpr size_t kInline = 4;
        std::array<Target, kInline> first{};
        std::vector<Target> more;
        size_t count = 0;
        bool allVisual = false; // every track of the clip poses pictures only
        const Target& at(size_t n) const { return n < kInline ? first[n] : more[n - kInline]; }
        void add(const Target& t) {
            if (count < kInline)
                first[count] = t;
            else
                more.push_back(t);
            ++count;
        }
    };
    std::vector<Binding> bindings_;
    void bind(const AnimClip* c);
    const AnimClip* clip() const;
    void enter(const std::string& state, double t);
    void apply(bool onScreen = true);
    void fireEvents(double from, double to);
    bool param(int index) const { return index >= 0 && params_[size_t(index)]; }
};

} // namespace sg
