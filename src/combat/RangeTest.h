#pragma once
// A diagnostic: scatters markers around the main camera to show a radius on screen.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class RangeTest final : public Component {
  public:
    TemplateRef aaa; // the marker
    float Range = 1;
    static void describe(TypeBuilder<RangeTest>& t);
    void onStart() override;

    static constexpr int kMarkers = 2000;
    Entity bbb; // the last marker made
    Entity camerTransform;
};

} // namespace sg
