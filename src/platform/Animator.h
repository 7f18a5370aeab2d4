#pragma once
// Data-driven animation: a controller (content/animations/NAME.json) has parameters, states
// playing clips, and transitions with conditions; clips animate the sprite, colour, local
// position, rotation, scale and active flag of the entity and its descendants, and call
// operations of the entity's components by name at set times.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sg {

struct AnimController;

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
};
struct AnimTransition {
    std::string from; // "Any" for any state
    std::string to;
    std::vector<AnimCondition> conditions;
    float exitTime = -1; // normalised time that must be reached; <0: none
};
struct AnimState {
    std::string name;
    std::string clip;
    float speed = 1;
};
struct AnimController {
    std::string name;
    std::map<std::string, bool> isTrigger; // parameter -> trigger (else bool)
    std::map<std::string, AnimState> states;
    std::map<std::string, AnimClip> clips;
    std::vector<AnimTransition> transitions;
    std::string defaultState;
    static const AnimController& load(const std::string& name); // ContentError when broken
};

class Animator final : public Component {
  public:
    ControllerRef controller;
    float speed = 1;
    static void describe(TypeBuilder<Animator>& t);

    void setBool(const std::string& p, bool v);
    bool getBool(const std::string& p) const;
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

    void onCreated() override;
    void onEnabled() override;
    // Called by the animation pass of the frame.
    void advance(float dt);
    static void advanceAll();
    static size_t liveCount();

  private:
    std::string state_;
    double time_ = 0; // seconds in the current state
    std::map<std::string, bool> params_;
    std::vector<Entity> targets_; // per track of the current clip
    bool applied_ = false;
    const AnimClip* clip() const;
    void enter(const std::string& state, double t);
    void apply();
    void fireEvents(double from, double to);
};

} // namespace sg
