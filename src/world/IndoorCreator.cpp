/*
 * Serves the requests that doors leave in the static fields. onFrame takes them in a fixed order:
 * it builds a requested room, then captures and removes a room being left, then carries survivors
 * over in batches. Survivors already carried wait in the roles' indoorGroup without being movers.
 * MoveOver, due half a second after the last one, makes them movers again and gives camera and
 * mouse back to the game. A room's record is filed under the name of the street door that led to
 * it.
 */
#include "world/IndoorCreator.h"

#include "flow/Answer.h"
#include "flow/CursorMode.h"
#include "flow/EnumNames.h"
#include "flow/GameControl.h"
#include "persistence/RoomRecords.h"
#include "platform/Content.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "presentation/Camera2DFollow.h"
#include "props/GainProp.h"
#include "world/IndoorRoles.h"

namespace sg {

void IndoorInfo::describe(StructFields<IndoorInfo>& f) {
    f.field("_BuildTag", &IndoorInfo::_BuildTag)
        .field("A_LastIndex", &IndoorInfo::A_LastIndex, kIndexOrNone)
        .field("RoomList", &IndoorInfo::RoomList);
}

void IndoorCreator::describe(TypeBuilder<IndoorCreator>& t) {
    t.field("IndoorList", &IndoorCreator::IndoorList)
        .field("ZombieGroup_Indoor", &IndoorCreator::ZombieGroup_Indoor)
        .rule("ZombieGroup_Indoor", templateOf(&IndoorCreator::ZombieGroup_Indoor, "ZombieGroup"))
        .op("MoveOver", &IndoorCreator::MoveOver);
}

void IndoorCreator::resetRunState() {
    isCreat = false;
    _buildTag = BuildTag::NotEnter;
    enterDoorName.clear();
    ClearChild = false;
    SurivorList_Transfer.clear();
    MoveTarget = {};
    IsRoomDoor_Transfer = false;
    IsMoveOver = true;
    IsLoad = false;
    RoomsEntered = 0;
}

void IndoorCreator::onCreated() {
    // One creator per level scene: a new level visit starts with no rooms remembered and no
    // transfer under way.
    resetRunState();
    RoomRecords::resetRunState();
}

IndoorRoles& indoorRoles() {
    return requireAnswer(IndoorCreator::Roles, "IndoorCreator::Roles");
}

void IndoorCreator::CreatRoom(BuildTag buildTag, const std::string& doorName) {
    isCreat = true;
    _buildTag = buildTag;
    enterDoorName = doorName;
}

void IndoorCreator::onFrame() {
    if (isCreat) {
        isCreat = false;
        GameControl::IsIndoor = true;
        Creat();
    }
    if (ClearChild) {
        // The capture reads the live objects, so it has to come before DestroyChild.
        SaveRoomInfo();
        DestroyChild();
        ClearChild = false;
        // The record has done its work: packs made from now on (street packs that fill when
        // the camera comes near) spawn their own members.
        IsLoad = false;
        // The room is gone this frame: show the street at once rather than an empty world
        // until the first survivors step out.
        lookAtArrival();
    }
    if (!SurivorList_Transfer.empty() && nextEnter < Time::timeExact()) transferStep();
}

void IndoorCreator::lookAtArrival() {
    if (Camera* cam = Camera::main()) cam->entity().setPosition(MoveTarget - Vec3{0, 0, 10});
}

void IndoorCreator::transferStep() {
    IsMoveOver = false;
    lookAtArrival();
    nextEnter = Time::timeExact() + 0.1;
    // A batch handles up to three list entries, drawn at random: seven survivors take batches of
    // 3, 3 and 1. A dead or vanished one uses up a place and is dropped without being moved, so
    // the list still empties and MoveOver is still scheduled.
    for (int i = 0; i < 3 && !SurivorList_Transfer.empty(); ++i) {
        const int k = Random::range(0, int(SurivorList_Transfer.size()));
        Entity s = SurivorList_Transfer[size_t(k)];
        IndoorRoles& roles = indoorRoles();
        if (s.valid() && roles.healthValue(s) > 0) {
            roles.removeMover(s);
            const Vec3 jitter{Random::range(-0.3f, 0.3f), Random::range(-0.3f, 0.3f), 0};
            s.setPosition(MoveTarget + jitter);
            roles.indoorGroup().push_back(s);
        }
        SurivorList_Transfer.erase(SurivorList_Transfer.begin() + k);
        if (SurivorList_Transfer.empty()) {
            invoke("MoveOver", 0.5f);
            break;
        }
    }
}

IndoorInfo* IndoorCreator::entryFor(BuildTag tag) {
    for (IndoorInfo& e : IndoorList)
        if (e._BuildTag == tag && !e.RoomList.empty()) return &e;
    return nullptr;
}

// Expects a non-empty list, which entryFor guarantees. With three rooms and 1 used last, it draws
// until it gets 0 or 2; the n > 1 test stops the loop from running forever when there is a single
// room.
int32_t IndoorCreator::chooseIndex(IndoorInfo& entry) {
    const int n = int(entry.RoomList.size());
    int32_t i = Random::range(0, n);
    while (i == entry.A_LastIndex && n > 1)
        i = Random::range(0, n);
    return i;
}

void IndoorCreator::Creat() {
    // The name is needed for the whole stay: capture files the record under it, and the room door
    // finds the way back to the street door by it.
    A_EnterDoorName = enterDoorName;
    IsLoad = RoomRecords::LoadRoomInfo(A_EnterDoorName);
    IndoorInfo* entry = entryFor(_buildTag);
    if (!entry) return;
    randomIndex = IsLoad ? RoomRecords::RoomAtribute.RoomIndex() : chooseIndex(*entry);
    // A record from another room list (content changed under it) falls back to a fresh room.
    if (randomIndex < 0 || randomIndex >= int32_t(entry->RoomList.size())) {
        IsLoad = false;
        randomIndex = chooseIndex(*entry);
    }
    entry->A_LastIndex = randomIndex;
    // Must run before instantiate, since it destroys the children of this entity. It also sets
    // nextEnter, which holds the first batch back for 0.2 s.
    DestroyChild();
    roomTemplate_ = entry->RoomList[size_t(randomIndex)];
    room = Scene::current().instantiate(roomTemplate_, entity().position(), 0, entity());
    room.setLocalPosition({});
    ++RoomsEntered;
}

std::string IndoorCreator::roomTemplate() const {
    // roomTemplate_ keeps its value after the room is gone, so the room itself is what is tested.
    return room.valid() ? roomTemplate_.name : std::string{};
}

void IndoorCreator::SaveRoomInfo() {
    RoomRecords::SaveRoomInfo(capture());
}

Save_RoomAttribute IndoorCreator::capture() {
    Save_RoomAttribute r;
    r.Id(A_EnterDoorName);
    r._BuildTag(_buildTag);
    r.RoomIndex(randomIndex);
    Scene& s = Scene::current();
    std::vector<Save_PropAttribute> props;
    saveObject = s.findWithTag("Indoor_Drops");
    // Only direct children with a GainProp are recorded; without a holder the prop list is saved
    // empty.
    if (saveObject.valid())
        for (Entity item : saveObject.children()) {
            const GainProp* g = item.valid() ? item.get<GainProp>() : nullptr;
            if (!g) continue;
            Save_PropAttribute p;
            p.PropType(g->_PropType);
            p.Index(g->ResultIndex);
            p.Postion(item.position());
            p.Roation(Quat::fromZDegrees(item.rotation()));
            props.push_back(p);
        }
    r.PropList(std::move(props));
    saveObject = s.findWithTag("Indoor_Roles");
    if (saveObject.valid()) indoorRoles().captureRoles(saveObject, r);
    return r;
}

void IndoorCreator::DestroyChild() {
    indoorRoles().clearZombieTargets();
    nextEnter = Time::timeExact() + 0.2;
    for (Entity c : entity().children())
        c.destroy();
    room = Entity{};
    // Corpses are looked up by tag in the scene, so those that are not children of the creator go
    // too.
    for (Entity c : Scene::current().findAllWithTag("Indoor_Corpse", true))
        c.destroy();
}

void IndoorCreator::MoveOver() {
    IsMoveOver = true;
    if (Camera* cam = Camera::main())
        if (auto* follow = cam->get<Camera2DFollow>()) follow->setEnabled(true);
    CursorMode::_MouseType = MouseType::Game;
    // IsIndoor becomes true as soon as a room is requested and served, but on the way out it turns
    // false only here, so the group counts as indoors until the transfer is over.
    if (IsRoomDoor_Transfer) GameControl::IsIndoor = false;
    IndoorRoles& roles = indoorRoles();
    auto& moved = roles.indoorGroup();
    for (Entity s : moved)
        if (s.valid()) roles.addMover(s);
    moved.clear();
}

} // namespace sg
