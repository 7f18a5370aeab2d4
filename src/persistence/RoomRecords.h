#pragma once
// The rooms of the current level visit: one record per building door whose room the group
// has left, oldest visit first. Kept in memory only and emptied when a level scene loads, so a
// room is remembered while its level lasts and never written to a file.
#include "persistence/SaveRecords.h"

#include <string>
#include <vector>

namespace sg {

class RoomRecords {
  public:
    static inline std::vector<Save_RoomAttribute> RoomList;
    // The record found by the last successful lookup.
    static inline Save_RoomAttribute RoomAtribute;

    // Replaces the record with the same Id, if any, and appends this one: the list stays
    // ordered by last visit with one record per door.
    static void SaveRoomInfo(const Save_RoomAttribute& record);
    // Finds the record of a door; true and RoomAtribute set when there is one.
    static bool LoadRoomInfo(const std::string& ID);

    static void resetRunState();
};

} // namespace sg
