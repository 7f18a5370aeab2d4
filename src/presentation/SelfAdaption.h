#pragma once
// Interface layout for other screen shapes than the 16:9 it is drawn for: SelfAdaption slides
// an element sideways with the screen's width-to-height ratio, ProportionAdaption swaps in a
// prepared scale on an exact 4:3 screen.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

namespace sg {

class SelfAdaption final : public Component {
  public:
    static constexpr float STANDARD_WIDTH = 1920;
    static constexpr float STANDARD_HEIGHT = 1080;

    float proportion = 0;
    float x = 0, y = 0, z = 0;
    float tempWidth = STANDARD_WIDTH, tempHeight = STANDARD_HEIGHT;
    float adaptionX = 0, adaptionY = 0;

    static void describe(TypeBuilder<SelfAdaption>& t);
    void onStart() override;
    void onFrame() override;
    // The sideways factor for a screen: 1 on any 16:9 screen.
    static float factor(float width, float height) {
        return STANDARD_HEIGHT / STANDARD_WIDTH * width / height;
    }
};

class ProportionAdaption final : public Component {
  public:
    Vec3 Proportion_4_3{1, 1, 1};

    static void describe(TypeBuilder<ProportionAdaption>& t);
    void onCreated() override;
    void onEnabled() override;
    static bool isFourThree(int width, int height) { return height == width * 3 / 4; }

  private:
    Vec3 ownScale{1, 1, 1};
    bool kept = false;
    void adapt();
};

} // namespace sg
