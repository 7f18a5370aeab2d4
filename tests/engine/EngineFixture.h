/*
 * Prepares the engine, its registered types and an empty journal before each test, and lets the
 * test step time by hand through frames(). Probes on different entities write "label.moment" lines
 * into one shared journal, so their order there is the order in which the engine made the calls.
 */
#pragma once
// A fresh engine in a temporary content folder, with a probe component that records its moments.
#include "../common/ContentFolder.h"
#include "platform/Reflect.h"
#include "platform/Time.h"

#include <string>
#include <vector>

namespace sg::test {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe final : public Component {
  public:
    std::string label = "p";
    // Counted by Tick, which leaves the journal alone, unlike Ping.
    int ticks = 0;
    Entity other;
    Ref<Probe> peer;
    std::vector<int> numbers;
    static void describe(TypeBuilder<Probe>& t) {
        t.field("label", &Probe::label)
            .field("other", &Probe::other)
            .field("peer", &Probe::peer)
            .field("numbers", &Probe::numbers)
            .op("Tick", &Probe::Tick)
            .op("Ping", &Probe::Ping);
    }
    void Tick() { ++ticks; }
    void Ping() { journal().push_back(label + ".Ping"); }
    void onCreated() override { journal().push_back(label + ".created"); }
    void onEnabled() override { journal().push_back(label + ".enabled"); }
    void onDisabled() override { journal().push_back(label + ".disabled"); }
    void onStart() override { journal().push_back(label + ".start"); }
    void onFrame() override { journal().push_back(label + ".frame"); }
    void onLateFrame() override { journal().push_back(label + ".late"); }
    void onDestroyed() override { journal().push_back(label + ".destroyed"); }
};

class EngineTest : public ContentFolderTest {
  protected:
    void SetUp() override {
        Engine::registerTypes();
        // The registry lasts for the whole process, so Probe is added only once.
        if (!TypeRegistry::instance().find("Probe")) TypeRegistry::instance().add<Probe>("Probe");
        ContentFolderTest::SetUp();
        journal().clear();
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            Engine::frame(dt);
    }
    Probe* probe(Entity e, const std::string& label) {
        auto* p = e.add<Probe>();
        // Set after add has returned, so anything journaled during add still carries the default
        // label "p".
        p->label = label;
        return p;
    }
};

} // namespace sg::test
