#include "EngineFixture.h"

#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/SimulationDetail.h"

#include <cmath>
#include <string>
#include <vector>

namespace sg::test {
namespace {

// Writes down every frame and late moment it gets, with the frame time it saw.
struct Clock final : public Component {
    std::vector<long long> frameAt, lateAt;
    std::vector<float> frameDt, lateDt;
    void onFrame() override {
        frameAt.push_back(Time::frameCount());
        frameDt.push_back(Time::deltaTime());
    }
    void onLateFrame() override {
        lateAt.push_back(Time::frameCount());
        lateDt.push_back(Time::deltaTime());
    }
    double seen() const {
        double s = 0;
        for (float d : frameDt)
            s += d;
        return s;
    }
};

constexpr float kDt = 1.0f / 60.0f;

// The main camera at the origin sees 8.9 x 5 units either side (1280 x 720); the margin adds 2.
std::string camera() {
    return R"({"name":"Cam","tag":"MainCamera","components":[{"type":"Camera","orthographicSize":5}]})";
}
std::string role(const std::string& name, float x, float y, bool body,
                 const std::string& children = "") {
    std::string comps = body ? R"({"type":"Rigidbody2D","bodyType":"Kinematic"},)" : "";
    return R"({"name":")" + name + R"(","position":[)" + std::to_string(x) + "," +
           std::to_string(y) + R"(],"components":[)" + comps + R"({"type":"Clock"}])" +
           (children.empty() ? "" : R"(,"children":[)" + children + "]") + "}";
}

class SimulationDetailTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!TypeRegistry::instance().find("Clock")) TypeRegistry::instance().add<Clock>("Clock");
        write("physics.json", R"({"layers":["Default"],"collide":[]})");
    }
    void load(const std::string& settings, const std::string& entities) {
        write("scenes/S.json", R"({"entities":[)" + settings + camera() + "," + entities + "]}");
        Scene::current().loadSceneNow("S");
    }
    static std::string detail(int every) {
        return R"({"name":"Detail","components":[{"type":"SimulationDetail","FarInterval":)" +
               std::to_string(every) + R"(,"Margin":2}]},)";
    }
    static Clock* clock(const std::string& path) {
        Entity e = Scene::current().findPath(path);
        return e ? e.get<Clock>() : nullptr;
    }
};

// Only roles (entities with a body, and everything below them) beyond the view and its margin
// slow down; what they run sees all the time that passed, frame and late work alike.
TEST_F(SimulationDetailTest, RolesBeyondTheMarginRunOneFrameInFourWithTheTimeTheyMissed) {
    load(detail(4), role("InView", 3, 2, true) + "," + role("InMargin", 10.5f, 6.5f, true) + "," +
                        role("Beyond", 30, 0, true, role("Part", 0.5f, 0, false)) + "," +
                        role("Above", 0, 7.5f, true) + "," + role("NoBody", 30, 0, false));
    frames(60);
    const double total = Time::timeExact();
    struct Case {
        const char* path;
        bool everyFrame;
    };
    for (const Case& c : {Case{"InView", true}, Case{"InMargin", true}, Case{"Beyond", false},
                          Case{"Beyond/Part", false}, Case{"Above", false}, Case{"NoBody", true}}) {
        SCOPED_TRACE(c.path);
        Clock* k = clock(c.path);
        ASSERT_TRUE(k);
        EXPECT_EQ(k->frameAt, k->lateAt);
        EXPECT_EQ(k->frameDt, k->lateDt);
        if (c.everyFrame) {
            ASSERT_EQ(k->frameAt.size(), 60u);
            for (float d : k->frameDt)
                EXPECT_EQ(d, kDt); // bit for bit the frame's time
        } else {
            // The first frame judges it; then one frame in four, evenly spaced.
            ASSERT_GE(k->frameAt.size(), 15u);
            ASSERT_LE(k->frameAt.size(), 16u);
            for (size_t i = 2; i < k->frameAt.size(); ++i)
                EXPECT_EQ(k->frameAt[i] - k->frameAt[i - 1], 4);
            for (size_t i = 2; i < k->frameDt.size(); ++i)
                EXPECT_NEAR(k->frameDt[i], 4 * kDt, 1e-6);
        }
        // The time it saw adds up to the time that passed until its last run.
        const double missed = double(Time::frameCount() - k->frameAt.back()) * kDt;
        EXPECT_NEAR(k->seen() + missed, total, 1e-5);
    }
    // A part below a role keeps the role's frames.
    EXPECT_EQ(clock("Beyond/Part")->frameAt, clock("Beyond")->frameAt);
}

// Without the component, or at one frame in one, every role runs every frame.
TEST_F(SimulationDetailTest, TheSwitchOffRunsEveryRoleEveryFrame) {
    for (const std::string& settings : {std::string(), detail(1)}) {
        Engine::reset();
        load(settings, role("Beyond", 30, 0, true) + "," + role("InView", 1, 1, true));
        frames(20);
        for (const char* path : {"Beyond", "InView"}) {
            SCOPED_TRACE(settings + path);
            EXPECT_EQ(clock(path)->frameAt.size(), 20u);
            EXPECT_EQ(clock(path)->lateAt.size(), 20u);
        }
    }
}

// The camera comes to a far role: from its next run on it runs every frame, and the first of
// those runs catches up on all the time it missed; when the camera leaves it slows again.
TEST_F(SimulationDetailTest, ARoleTheViewReachesRunsEveryFrameAndCatchesUp) {
    load(detail(4), role("Beyond", 30, 0, true));
    frames(10);
    Entity cam = Scene::current().find("Cam");
    cam.setPosition({28, 0, 0});
    frames(12);
    Clock* k = clock("Beyond");
    const long long arrived = Time::frameCount() - 12;
    // Judged again within four frames of the camera's arrival, then every frame.
    std::vector<long long> after;
    for (long long f : k->frameAt)
        if (f > arrived) after.push_back(f);
    ASSERT_GE(after.size(), 9u);
    EXPECT_LE(after.front(), arrived + 4);
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_EQ(after[i] - after[i - 1], 1);
    EXPECT_NEAR(k->seen(), Time::timeExact(), 1e-5); // it ran in the last frame
    cam.setPosition({0, 0, 0});
    frames(12);
    size_t late = 0;
    for (long long f : k->frameAt)
        if (f > Time::frameCount() - 12) ++late;
    EXPECT_LE(late, 4u);
}

// A part handed from a far role to a near one follows its new role from the next frame. What
// its old role had not yet passed on (under four frames) is not handed over.
TEST_F(SimulationDetailTest, APartMovedToAnotherRoleTakesItsFrames) {
    load(detail(4),
         role("Beyond", 30, 0, true, role("Part", 0, 0, false)) + "," + role("InView", 0, 0, true));
    frames(8);
    Entity part = Scene::current().findPath("Beyond/Part");
    Clock* k = part.get<Clock>();
    EXPECT_LT(k->frameAt.size(), 8u);
    part.setParent(Scene::current().find("InView"), true);
    frames(1); // the frame that notices the move
    const size_t before = k->frameAt.size();
    frames(10);
    EXPECT_EQ(k->frameAt.size(), before + 10);
    EXPECT_LE(Time::timeExact() - k->seen(), 3 * kDt + 1e-5);
}

// A body added to a far entity makes it a role; taken away, it runs every frame again.
TEST_F(SimulationDetailTest, ABodyAddedOrRemovedChangesWhatIsARole) {
    load(detail(4), role("Far", 30, 0, false));
    frames(4);
    Entity far = Scene::current().find("Far");
    Clock* k = far.get<Clock>();
    EXPECT_EQ(k->frameAt.size(), 4u);
    auto* body = static_cast<Rigidbody2D*>(
        Scene::current().addComponent(far, *TypeRegistry::instance().find("Rigidbody2D")));
    body->bodyType = "Kinematic";
    frames(12);
    EXPECT_LE(k->frameAt.size(), 4u + 5u);
    Scene::current().destroy(body);
    frames(2); // gone at the end of the first, noticed in the second
    const size_t before = k->frameAt.size();
    frames(8);
    EXPECT_EQ(k->frameAt.size(), before + 8);
}

} // namespace
} // namespace sg::test
