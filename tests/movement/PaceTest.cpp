// A survivor's pace must not depend on the frame rate: the window runs at whatever the display
// gives, and a role that walked at half speed on a fast screen would change the game.
#include "MovementFixture.h"

#include <cmath>
#include <string>

namespace sg::test {
namespace {

class Pace : public MovementTest {
  protected:
    struct Walk {
        float setOff = -1;   // game time the path came in
        float arrival = -1;  // game time of arrival
        float cruise = 0;    // units per second between one and four seconds after setting off
        float meanSpeed = 0; // ground covered from setting off to arrival, per second
    };
    // Walks an agent 16 units across open ground at the given frame rate.
    Walk walk(int fps) {
        load(scene(navSurface() + "," + agent("A", -8, 0)));
        const float dt = 1.0f / float(fps);
        auto frame = [&] {
            Input::beginFrame();
            Engine::frame(dt);
        };
        frame();
        NavAgent* a = navAgent("A");
        Walk w;
        Vec2 from{}, at1{}, at4{};
        float t1 = -1, t4 = -1;
        a->OnNavigationStarted = [&] {
            w.setOff = Time::time();
            from = pos("A");
        };
        a->SetDestination({8, 0}, [&](bool ok) {
            if (ok) w.arrival = Time::time();
        });
        const float limit = Time::time() + 20;
        while (w.arrival < 0 && Time::time() < limit) {
            frame();
            if (w.setOff < 0) continue;
            const float since = Time::time() - w.setOff;
            if (t1 < 0 && since >= 1) t1 = Time::time(), at1 = pos("A");
            if (t4 < 0 && since >= 4) t4 = Time::time(), at4 = pos("A");
        }
        if (t4 > t1 && t1 >= 0) w.cruise = Vec2::distance(at1, at4) / (t4 - t1);
        if (w.arrival > w.setOff)
            w.meanSpeed = Vec2::distance(from, pos("A")) / (w.arrival - w.setOff);
        return w;
    }
};

TEST_F(Pace, AWalkTakesTheSameTimeAtEveryFrameRate) {
    const float maxSpeed = 3.2f;
    const Walk ref = walk(60);
    ASSERT_GT(ref.arrival, 0);
    EXPECT_GT(ref.meanSpeed, 0.85f * maxSpeed);
    const int rates[] = {30, 60, 144, 240};
    for (int fps : rates) {
        SCOPED_TRACE(std::to_string(fps) + " frames per second");
        const Walk w = walk(fps);
        ASSERT_GT(w.arrival, 0) << "never arrived";
        // Cruising at the top speed, and the whole walk (setting off from rest takes about
        // half a second) as long and as fast on average as at 60 frames per second.
        EXPECT_NEAR(w.cruise, maxSpeed, 0.02f * maxSpeed);
        const float took = w.arrival - w.setOff, refTook = ref.arrival - ref.setOff;
        EXPECT_NEAR(took, refTook, 0.02f * refTook);
        EXPECT_NEAR(w.meanSpeed, ref.meanSpeed, 0.02f * ref.meanSpeed);
        RecordProperty("cruise_" + std::to_string(fps), std::to_string(w.cruise));
        RecordProperty("took_" + std::to_string(fps), std::to_string(took));
    }
}

} // namespace
} // namespace sg::test
