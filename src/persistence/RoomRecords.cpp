/*
 * Stores and finds room records by a linear search on Id, handing a found one out as a copy.
 */
#include "persistence/RoomRecords.h"

#include <algorithm>

namespace sg {

void RoomRecords::SaveRoomInfo(const Save_RoomAttribute& record) {
    // Erasing first moves a revisited door to the end: A, B, then A again leaves B, A.
    std::erase_if(RoomList, [&](const Save_RoomAttribute& r) { return r.Id() == record.Id(); });
    RoomList.push_back(record);
}

bool RoomRecords::LoadRoomInfo(const std::string& ID) {
    for (const Save_RoomAttribute& r : RoomList)
        if (r.Id() == ID) {
            RoomAtribute = r;
            return true;
        }
    // A miss leaves RoomAtribute as it was, so callers must check the result.
    return false;
}

void RoomRecords::resetRunState() {
    RoomList.clear();
    RoomAtribute = {};
}

} // namespace sg
