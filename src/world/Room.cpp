/*
 * Brings the group into a room scene: the start picks the arrival point, moves the camera and
 * copies the group's children into a waiting list, which the frames then empty in small batches.
 * Without a tagged door the list stays empty and no survivor is moved.
 */
#include "world/Room.h"

#include "flow/GameControl.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"
#include "world/IndoorCreator.h"
#include "world/IndoorRoles.h"

namespace sg {

void Room::describe(TypeBuilder<Room>&) {}

void Room::onStart() {
    GameControl::IsIndoor = true;
    Scene& s = Scene::current();
    const std::vector<Entity> doors = s.findAllWithTag("Door_Down");
    if (doors.empty()) {
        log::warn("Room \"{}\": no door tagged \"Door_Down\" to arrive at", entity().name());
        return;
    }
    Entity door = doors[size_t(Random::range(0, int(doors.size())))];
    Entity point = door.find("Point");
    point_ = (point.valid() ? point : door).position();
    point_.z = 0;
    if (Entity group = s.find("SurvivorGroup", true)) list_ = group.children();
    if (Camera* cam = Camera::main()) cam->entity().setPosition(point_ - Vec3{0, 0, 10});
    // The first batch is due at once, not 0.1 s later.
    next_ = Time::timeExact();
}

void Room::onFrame() {
    if (list_.empty() || Time::timeExact() < next_) return;
    next_ = Time::timeExact() + 0.1;
    for (int i = 0; i < 3 && !list_.empty(); ++i) {
        const int k = Random::range(0, int(list_.size()));
        Entity survivor = list_[size_t(k)];
        list_.erase(list_.begin() + k);
        // A survivor destroyed while waiting still uses up one of the three turns.
        if (!survivor.valid()) continue;
        // Arrival switches the navigation agent off before the position is set below.
        indoorRoles().arrive(survivor, point_);
        const Vec3 jitter{Random::range(-0.3f, 0.3f), Random::range(-0.3f, 0.3f), 0};
        survivor.setPosition(point_ + jitter);
        indoorRoles().indoorGroup().push_back(survivor);
    }
}

} // namespace sg
