/*
 * Reports the room the group is in, the room records and the doors of the scene. The room part is
 * taken from a fresh capture rather than from the live entities, so it shows what a record would
 * keep. The doors are first collected into plain structs, sorted by distance and then written out
 * as JSON. Without a valid room, "room" is null, so the key is present either way.
 */
#include "app/ReportSections.h"

#include "flow/EnumNames.h"
#include "persistence/RoomRecords.h"
#include "platform/Scene.h"
#include "world/IndoorCreator.h"
#include "world/IndoorPortal.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sg {

void addRoomReport(nlohmann::ordered_json& r) {
    Scene& s = Scene::current();
    IndoorCreator* ic = nullptr;
    if (Entity c = s.find("CreatorRoom", true)) ic = c.get<IndoorCreator>();
    if (ic && ic->room.valid()) {
        nlohmann::ordered_json room;
        room["template"] = ic->roomTemplate();
        room["door"] = ic->A_EnterDoorName;
        room["loaded"] = IndoorCreator::IsLoad;
        // What a record taken now would hold: the same door entered again shows the same.
        const Save_RoomAttribute now = ic->capture();
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const Save_PropAttribute& p : now.PropList())
            items.push_back(fmt::format("{}:{} ({:.2f}, {:.2f})", int(p.PropType()), p.Index(),
                                        p.Postion().x, p.Postion().y));
        nlohmann::ordered_json zombies = nlohmann::ordered_json::array();
        // Zombies are stored by group and are flattened here into one list; "packs" below keeps
        // the number of groups.
        for (const Save_ZombieGroup& g : now.ZombieGroup())
            for (const Save_ZombieAttribute& z : g.ZombieList())
                zombies.push_back(fmt::format("elite {} hp {}", z.EliteIndex(), z.Health()));
        room["items"] = items;
        room["zombies"] = zombies;
        room["wild_survivors"] = now.SurviorList().size();
        room["packs"] = now.ZombieGroup().size();
        r["room"] = room;
    } else {
        r["room"] = nullptr;
    }
    r["rooms_entered"] = IndoorCreator::RoomsEntered;
    r["room_records"] = RoomRecords::RoomList.size();

    // Doors that can be used now, nearest to the group first (equally near ones by name).
    Vec2 from{};
    // Without this entity, distances are measured from the origin (0, 0).
    if (Entity t = s.find("CameraTarget_Outdoor", true)) from = t.position().xy();
    struct Door {
        float d;
        std::string name;
        Vec2 at;
        std::string kind;
    };
    std::vector<Door> doors;
    for (const IndoorPortal* p : s.findComponents<IndoorPortal>()) {
        const Vec2 at = p->entity().position().xy();
        // A room door is named "RoomDoor" whatever its BuildTag says; other portals go by their
        // tag.
        doors.push_back({Vec2::distance(from, at), p->entity().name(), at,
                         p->isRoomDoor ? std::string("RoomDoor") : enumName(p->BuildTag)});
    }
    // The distances are compared exactly, so the name decides only between equal values: doors at
    // 2.0 "B", 2.0 "A" and 1.5 "C" come out as C, A, B.
    std::sort(doors.begin(), doors.end(), [](const Door& a, const Door& b) {
        return a.d != b.d ? a.d < b.d : a.name < b.name;
    });
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Door& d : doors) {
        nlohmann::ordered_json e;
        e["name"] = d.name;
        e["x"] = d.at.x;
        e["y"] = d.at.y;
        e["kind"] = d.kind;
        list.push_back(e);
    }
    r["doors"] = list;
}

} // namespace sg
