/*
 * Takes the group through a door, in either direction. A click arms the door while the pointer is
 * on it, and a survivor found in its trigger then leads to use, which leaves requests in
 * IndoorCreator's static fields for that component's next frame. Street doors ask for a room to be
 * built, room doors for the current one to be captured and removed. Transfer disarms the door, so
 * one click gives one crossing.
 */
#include "world/IndoorPortal.h"

#include "flow/EnumNames.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "presentation/Camera2DFollow.h"
#include "world/IndoorCreator.h"
#include "world/IndoorRoles.h"

#include <fmt/format.h>

#include <algorithm>

namespace sg {

void IndoorPortal::describe(TypeBuilder<IndoorPortal>& t) {
    t.field("BuildTag", &IndoorPortal::BuildTag);
}

namespace {
const char* kindName(sg::BuildTag tag) {
    for (auto& [name, value] : *EnumNames<sg::BuildTag>::table())
        if (value == tag) return name;
    return "NotEnter";
}
} // namespace

// The name doubles as the key of the room's record, so the random part tells apart doors of the
// same kind: the letters Q and F with 1234 end it in _QF1234.
std::string IndoorPortal::doorName(sg::BuildTag tag) {
    const char a = char(Random::range(65, 90));
    const char b = char(Random::range(65, 90));
    const int n = Random::range(0, 99999999);
    return fmt::format("Door_{}_{}{}{}", kindName(tag), a, b, n);
}

void IndoorPortal::onCreated() {
    // Only street doors are renamed; a room door is told by its tag and keeps the name it has.
    if (entity().compareTag("RoomDoor"))
        isRoomDoor = true;
    else
        entity().setName(doorName(BuildTag));
}

void IndoorPortal::onStart() {
    ui_Door = entity().find("UI_Door");
    if (ui_Door.valid()) ui_Door.setActive(false);
}

void IndoorPortal::onPointerOver() {
    if (!IndoorCreator::IsMoveOver) return;
    if (ui_Door.valid() && !ui_Door.activeSelf()) ui_Door.setActive(true);
    isSelect = true;
}

void IndoorPortal::onPointerExit() {
    if (ui_Door.valid()) ui_Door.setActive(false);
    isSelect = false;
}

void IndoorPortal::onFrame() {
    // A click on the door arms it, a click anywhere else disarms it; the same click sends the
    // group on its way (ClickToMove).
    if (Input::buttonDown(Input::Primary) && IndoorCreator::SurivorList_Transfer.empty())
        isCanEnter = isSelect;
}

void IndoorPortal::onTriggerStay(const TriggerInfo& info) {
    if (!isCanEnter || !info.other.compareTag("Survivor")) return;
    use();
}

// Resting bodies send no stay notices, so the door also keeps who is inside: a group standing
// in the doorway goes through as soon as the door is armed.
void IndoorPortal::onTriggerEnter(const TriggerInfo& info) {
    if (info.other.compareTag("Survivor")) inside.push_back(info.other);
}

void IndoorPortal::onTriggerExit(const TriggerInfo& info) {
    // Removes one entry for one exit, matching the single push of onTriggerEnter.
    if (auto it = std::find(inside.begin(), inside.end(), info.other); it != inside.end())
        inside.erase(it);
}

void IndoorPortal::onPhysicsStep() {
    // Survivors destroyed in the doorway are dropped before their tag is read.
    std::erase_if(inside, [](Entity e) { return !e.valid(); });
    if (!isCanEnter) return;
    for (Entity e : inside)
        if (e.compareTag("Survivor")) {
            // One survivor is enough, since use sends the whole group.
            use();
            return;
        }
}

void IndoorPortal::use() {
    if (isRoomDoor) {
        indoorRoles().clearZombieTargets();
    } else {
        IndoorCreator::CreatRoom(BuildTag, entity().name());
    }
    Transfer();
}

void IndoorPortal::Transfer() {
    Scene& s = Scene::current();
    if (Entity cam = s.findWithTag("MainCamera"))
        if (auto* follow = cam.get<Camera2DFollow>()) follow->setEnabled(false);
    isCanEnter = false;
    isSelect = false;
    Entity creator = s.find("CreatorRoom", true);
    if (isRoomDoor) {
        IndoorCreator::ClearChild = true;
        const IndoorCreator* ic = creator.valid() ? creator.get<IndoorCreator>() : nullptr;
        // The creator still holds the name of the street door used to come in. The group comes out
        // at that door's Point child, or at the room door's own position if either is not found.
        Entity door = ic ? s.find(ic->A_EnterDoorName, true) : Entity{};
        Entity point = door.valid() ? door.find("Point") : Entity{};
        moveTarget = point.valid() ? point.position() : entity().position();
    } else {
        moveTarget = creator.valid() ? creator.position() : entity().position();
    }
    moveTarget.z = 0;
    // MoveTarget has to be set in the same call as ClearChild, because the creator moves the
    // camera there in the frame that removes the room.
    IndoorCreator::MoveTarget = moveTarget;
    IndoorCreator::IsRoomDoor_Transfer = isRoomDoor;
    Entity group = s.find("SurvivorGroup", true);
    IndoorCreator::SurivorList_Transfer = group.valid() ? group.children() : std::vector<Entity>{};
}

} // namespace sg
