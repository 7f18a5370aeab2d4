#pragma once
// A point at the middle of the group, which the follow camera tracks outdoors. During a walk
// through a door it follows only the survivors already moved.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <vector>

namespace sg {

class CameraTarget final : public Component {
  public:
    // The survivors a door transfer has already moved; empty when none is under way.
    static inline std::vector<Entity> survivorGroup_indoor;

    static void describe(TypeBuilder<CameraTarget>& t);
    void onStart() override;
    void onFrame() override;

  private:
    Entity survivorGroup;
    float x = 0, y = 0;
};

} // namespace sg
