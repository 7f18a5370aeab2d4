#pragma once
// A door: a building's way into its room, or a room's way back out (tagged "RoomDoor"). A click
// on the door arms it; a survivor of the group then touching it takes the whole group through.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <string>
#include <vector>

namespace sg {

class IndoorPortal final : public Component {
  public:
    sg::BuildTag BuildTag = sg::BuildTag::Houses; // the rooms behind a building door
    bool isRoomDoor = false;
    Entity ui_Door; // the prompt shown while the pointer is over the door
    bool isSelect = false;
    bool isCanEnter = false;
    Vec3 moveTarget{};

    static void describe(TypeBuilder<IndoorPortal>& t);

    // A building door's unique name for this level visit, which keys its room record:
    // "Door_<kind>_" two letters A to Y and a number below 99999999.
    static std::string doorName(sg::BuildTag tag);

    void Transfer();

    void onCreated() override;
    void onStart() override;
    void onFrame() override;
    void onPointerOver() override;
    void onPointerExit() override;
    void onTriggerStay(const TriggerInfo& info) override;
    void onTriggerEnter(const TriggerInfo& info) override;
    void onTriggerExit(const TriggerInfo& info) override;
    void onPhysicsStep() override;

  private:
    std::vector<Entity> inside; // group survivors in the door's volume
    void use();
};

} // namespace sg
