#pragma once
// The room creator on "CreatorRoom", apart from the town: builds the room of a building's kind
// as its child when a building door asks, carries the group in and out three survivors every
// 0.1 s, and captures a room into its record when the group leaves it.
#include "flow/Enums.h"
#include "persistence/SaveRecords.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

class IndoorRoles;

// The possible rooms of one building kind.
struct IndoorInfo {
    BuildTag _BuildTag = BuildTag::Houses;
    int32_t A_LastIndex = -1; // the room used last for this kind
    std::vector<TemplateRef> RoomList;
    static void describe(StructFields<IndoorInfo>& f);
};

class IndoorCreator final : public Component {
  public:
    std::vector<IndoorInfo> IndoorList;
    TemplateRef ZombieGroup_Indoor; // packs of a room rebuilt from its record
    std::string A_EnterDoorName;
    int32_t randomIndex = -1;
    Entity room;
    double nextEnter = 0;
    Entity saveObject;

    // A building door asks for a room; served in the creator's next frame.
    static inline bool isCreat = false;
    static inline BuildTag _buildTag = BuildTag::NotEnter;
    static inline std::string enterDoorName;
    // A room door asks for the room to be captured and removed.
    static inline bool ClearChild = false;
    static inline std::vector<Entity> SurivorList_Transfer;
    static inline Vec3 MoveTarget{};
    static inline bool IsRoomDoor_Transfer = false;
    // No transfer under way: clicks move the group and doors show their prompt.
    static inline bool IsMoveOver = true;
    // The current room was rebuilt from its record; cleared when it is left.
    static inline bool IsLoad = false;
    // Rooms built during this level visit, for the report.
    static inline int32_t RoomsEntered = 0;
    static inline IndoorRoles* Roles = nullptr;

    static void describe(TypeBuilder<IndoorCreator>& t);

    static void CreatRoom(BuildTag buildTag, const std::string& doorName);
    void Creat();
    void SaveRoomInfo();
    // The current room's contents as its record would hold them.
    Save_RoomAttribute capture();
    void DestroyChild();
    void MoveOver();

    // The template of the current room; empty when there is none.
    std::string roomTemplate() const;
    // The first entry serving the kind with at least one room, or null.
    IndoorInfo* entryFor(BuildTag tag);
    // The room index for an entry: a new random one, never the last one used unless the kind
    // has a single room.
    static int32_t chooseIndex(IndoorInfo& entry);

    void onCreated() override;
    void onFrame() override;

    static void resetRunState();

  private:
    TemplateRef roomTemplate_;
    void transferStep();
    void lookAtArrival();
};

} // namespace sg
