#pragma once
// A room scene's own arrival: when it starts the group is indoors, the camera stands on the
// "Point" of one of the doors tagged "Door_Down" (chosen at random), and the survivors are put
// there three every 0.1 s, in random order.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <vector>

namespace sg {

class Room final : public Component {
  public:
    static void describe(TypeBuilder<Room>& t);
    void onStart() override;
    void onFrame() override;
    Vec3 arrivalPoint() const { return point_; }
    size_t waiting() const { return list_.size(); }

  private:
    Vec3 point_{};
    std::vector<Entity> list_;
    double next_ = 0;
};

} // namespace sg
