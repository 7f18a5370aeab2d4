/*
 * Drives the door-to-room round trip in a real scene: touching a building door builds a room far
 * from the street, carries the survivor group in by steps, and the room's own door records it and
 * brings the group back. The Rooms fixture writes the templates, loads one scene and offers
 * helpers that arm a door and run frames until the transfer ends. State passes through statics
 * such as IndoorCreator::IsMoveOver, the transfer list and RoomRecords::RoomList, so the order of
 * visits within a test matters. The last test uses the plain town fixture, with a scene that is
 * itself a room.
 */
#include "TownFixture.h"

#include "combat/Health.h"
#include "combat/NavAgent.h"
#include "flow/GameControl.h"
#include "persistence/RoomRecords.h"
#include "platform/Physics2D.h"
#include "platform/Time.h"
#include "props/GainProp.h"
#include "survivors/CameraTarget.h"
#include "survivors/ClickToMove.h"
#include "survivors/ProfessionAppearance.h"
#include "world/Door.h"
#include "world/IndoorCreator.h"
#include "world/IndoorPortal.h"
#include "zombies/ZombieAI.h"

namespace sg::test {
namespace {

// A town with two houses and a hospital door, a room creator far away with two house rooms and
// one hospital room, and a group of seven survivors.
class Rooms : public TownTest {
  protected:
    // The base set-up comes first because it prepares the content folder that write() fills. The
    // templates are written before load(), since the scene and the room creator refer to them by
    // name.
    void SetUp() override {
        TownTest::SetUp();
        // The three chances add up to 100, so a roll lands on index 0, 1 or 2. That index is what
        // the tests later compare as the item's variant.
        write("templates/Item.json",
              R"({"name":"Item","components":[{"type":"GainProp","_PropType":"Food",
          "ItemList":["a","b","c"],"ValueList":[1,2,3],"ProbabilityList":[30,30,40]}]})");
        write("templates/Zombie.json", R"({"name":"Zombie","tag":"Zombie","components":[
          {"type":"Health","MaxHealth":40},{"type":"ZombieAI"},{"type":"Z_ProfessionAppearance"}]})");
        write("templates/Elite.json", R"({"name":"Elite","tag":"Zombie","components":[
          {"type":"Health","MaxHealth":90},{"type":"ZombieAI"},{"type":"Z_ProfessionAppearance"}]})");
        // The count range of 3 to 3.5 gives packs of exactly three, which the record test asserts.
        // Changing it breaks those counts.
        write("templates/Pack.json",
              R"({"name":"Pack","tag":"ZombieGroup","components":[{"type":"ZombieGroup",
          "ZobieModel_Nomal":"Zombie","ZombieModel_Elite":["Elite"],"ZombieMaxCount":[3,3.5],
          "EliteRatio":[34,34],"ChangeRouteTime":[3,6],"A_IsIndoorZombie":true}]})");
        write("templates/Wild.json", R"({"name":"Wild","tag":"WildSurvivor","components":[
          {"type":"Health","MaxHealth":30},{"type":"ProfessionAppearance"}]})");
        // The three rooms differ in name alone, so a test tells layouts apart by roomTemplate().
        // Each holds two items, one pack and one wild survivor, the counts asserted later.
        for (const char* n : {"Room_H0", "Room_H1", "Room_Hospital"})
            write(
                std::string("templates/") + n + ".json",
                std::string(R"({"name":")") + n +
                    R"(","components":[{"type":"NavWalkableArea","outlines":[{"points":[[-4,-3],[4,-3],[4,3],[-4,3]]}]}],
              "children":[
              {"name":"RoomDoor","tag":"RoomDoor","components":[{"type":"IndoorPortal"}]},
              {"name":"Drops","components":[{"type":"SL_Group","_Type":"Props"}],"children":[
                {"template":"Item","position":[1,1]},{"template":"Item","position":[-1,2]}]},
              {"name":"Roles","components":[{"type":"SL_Group","_Type":"Role"}],"children":[
                {"template":"Pack","position":[2,-1]},
                {"template":"Wild","position":[-2,-1],"set":{"ProfessionAppearance._Profession":"Cook"}}]}]})");
        // Seven survivors stand 0.5 apart from x = 0 to x = 3. Seven is not a multiple of three,
        // so the last transfer step is a partial one.
        std::string members;
        for (int i = 0; i < 7; ++i)
            members += std::string(i ? "," : "") + R"({"name":"S)" + std::to_string(i) +
                       R"(","tag":"Survivor","position":[)" + std::to_string(i * 0.5) +
                       R"(,0],"components":[{"type":"Health","MaxHealth":10},
                {"type":"NavAgent","stoppingDistance":0.3,"avoidRadius":0.3,"closerPointOnInvalid":true},
                {"type":"ClickToMove"}]})";
        // The "Point" child sits one unit below its door, so the door at (-3, 5) lets the group
        // out at (-3, 4).
        auto door = [](const char* kind, float x) {
            return std::string(R"({"name":"Door","position":[)") + std::to_string(x) +
                   R"(,5],"components":[{"type":"IndoorPortal","BuildTag":")" + kind +
                   R"("}],"children":[{"name":"Point","position":[0,-1]},{"name":"UI_Door"}]})";
        };
        // The street surface spans -20 to 20 while the creator stands at x = 100, so a room and
        // its walkable area never overlap the street. The first Hospital entry is left empty on
        // purpose for the test of entryFor.
        load(R"({"entities":[
          {"name":"Nav","components":[{"type":"NavSurface","outlines":[{"points":[[-20,-20],[20,-20],[20,20],[-20,20]]}]}]},
          {"name":"GameControl","components":[{"type":"PropsLibrary","Food":"Item"}]},
          {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
          {"name":"CameraTarget_Outdoor","components":[{"type":"CameraTarget"}]},
          {"name":"WildSurvivorCreator","components":[{"type":"WildSurvivorCreator","Survivor":"Wild","BigSurvivor":"Wild"}]},
          {"name":"CreatorRoom","position":[100,0],"components":[{"type":"IndoorCreator","ZombieGroup_Indoor":"Pack",
            "IndoorList":[{"_BuildTag":"Hospital","RoomList":[]},
                          {"_BuildTag":"Houses","RoomList":["Room_H0","Room_H1"]},
                          {"_BuildTag":"Hospital","RoomList":["Room_Hospital"]}]}]},
          {"name":"SurvivorGroup","children":[)" +
             members + "]},\n" + door("Houses", -3) + ",\n" + door("Houses", 3) + ",\n" +
             door("Hospital", 8) + "]}");
        creator = Scene::current().find("CreatorRoom").get<IndoorCreator>();
        // Collected before any room exists, so the list holds building doors and no room door. The
        // tests index it in scene order: 0 and 1 are houses, 2 is the hospital.
        for (IndoorPortal* p : Scene::current().findComponents<IndoorPortal>())
            doors.push_back(p);
        frames(2);
    }
    IndoorCreator* creator = nullptr;
    std::vector<IndoorPortal*> doors; // two houses, then the hospital
    Entity group() const { return Scene::current().find("SurvivorGroup"); }

    // A survivor touches an armed door.
    void walkThrough(IndoorPortal& door) {
        // Sets the flag that a click on the door would set, then calls the trigger handler
        // directly, so neither a click nor a physics contact is needed. One survivor's touch is
        // enough to send the whole group.
        door.isCanEnter = true;
        TriggerInfo t;
        t.other = group().child(0);
        door.onTriggerStay(t);
    }
    // Through a door and until the transfer has handed control back.
    void use(IndoorPortal& door) {
        walkThrough(door);
        // IsMoveOver is still true just after the touch, so waiting for it alone would return at
        // once. This loop first waits until the transfer has begun and its list has run empty; the
        // next waits for control to return. Both stop after 120 frames, so a stuck transfer ends
        // in failed expectations and not in a hang.
        for (int i = 0;
             i < 120 && (IndoorCreator::IsMoveOver || !IndoorCreator::SurivorList_Transfer.empty());
             ++i)
            frames(1);
        for (int i = 0; i < 120 && !IndoorCreator::IsMoveOver; ++i)
            frames(1);
    }
    // Looked up afresh on each call, because the room door goes away with its room and the next
    // visit builds another.
    IndoorPortal& roomDoor() { return *Scene::current().find("RoomDoor").get<IndoorPortal>(); }
    Entity container(const char* tag) { return Scene::current().findWithTag(tag); }
};

TEST_F(Rooms, BuildingDoorsTakeUniqueNamesThatNameTheirKind) {
    ASSERT_EQ(doors.size(), 3u);
    EXPECT_NE(doors[0]->entity().name(), doors[1]->entity().name());
    for (IndoorPortal* d : doors) {
        const std::string n = d->entity().name();
        const std::string kind = d->BuildTag == BuildTag::Houses ? "Houses" : "Hospital";
        ASSERT_EQ(n.rfind("Door_" + kind + "_", 0), 0u) << n;
        // Skips "Door_", the kind and the second underscore: 5 + 6 + 1 = 12 characters for
        // "Door_Houses_". What remains must be two letters from A to Y and then at least one
        // digit.
        const std::string rest = n.substr(6 + kind.size());
        ASSERT_GE(rest.size(), 3u);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(rest[size_t(i)] >= 'A' && rest[size_t(i)] <= 'Y') << n;
        EXPECT_EQ(rest.find_first_not_of("0123456789", 2), std::string::npos) << n;
    }
    EXPECT_FALSE(doors[0]->isRoomDoor);
}

TEST_F(Rooms, TheRoomComesFromTheFirstNonEmptyEntryOfTheKind) {
    // The first Hospital entry has no rooms: the second serves.
    IndoorInfo* h = creator->entryFor(BuildTag::Hospital);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->RoomList[0].name, "Room_Hospital");
    // No entry in the scene's list has this kind, so the lookup gives null and callers have to
    // check for it.
    EXPECT_EQ(creator->entryFor(BuildTag::School), nullptr);
    // One room: always that one. Two rooms: never the same one twice in a row.
    for (int i = 0; i < 5; ++i) {
        // chooseIndex returns its pick, and the test stores it in A_LastIndex as the one to avoid
        // next time. With a single room there is nothing else to pick, so 0 has to come back
        // again.
        h->A_LastIndex = IndoorCreator::chooseIndex(*h);
        EXPECT_EQ(h->A_LastIndex, 0);
    }
    IndoorInfo* houses = creator->entryFor(BuildTag::Houses);
    int last = -1;
    // With two rooms, avoiding the last one means strict alternation, such as 0, 1, 0, 1. The
    // starting -1 matches no index, so the first pick is free.
    for (int i = 0; i < 20; ++i) {
        const int next = IndoorCreator::chooseIndex(*houses);
        EXPECT_NE(next, last);
        houses->A_LastIndex = last = next;
    }
}

TEST_F(Rooms, SevenSurvivorsGoInThreeAtATimeAndControlReturnsHalfASecondLater) {
    walkThrough(*doors[0]);
    EXPECT_TRUE(IndoorCreator::IsMoveOver); // nothing has moved yet
    std::vector<size_t> moved;
    std::vector<double> at;
    double lastStep = 0;
    // Watches the indoor list grow frame by frame and notes the size and time of each growth. It
    // needs three steps as well as an empty transfer list, because the list could be empty before
    // the first step.
    while (moved.size() < 3 || !IndoorCreator::SurivorList_Transfer.empty()) {
        const size_t before = CameraTarget::survivorGroup_indoor.size();
        frames(1);
        const size_t now = CameraTarget::survivorGroup_indoor.size();
        if (now != before) {
            moved.push_back(now - before);
            at.push_back(Time::timeExact());
            lastStep = Time::timeExact();
            EXPECT_FALSE(IndoorCreator::IsMoveOver);
        }
        // Ends the loop if the transfer stalls.
        ASSERT_LT(Time::time(), 5.0f);
    }
    EXPECT_EQ(moved, (std::vector<size_t>{3, 3, 1}));
    // Steps can only fall on frames, so the 0.1 s gap may be off by one frame of 1/60 s.
    EXPECT_NEAR(at[1] - at[0], 0.1, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(at[2] - at[1], 0.1, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(GameControl::IsIndoor);
    // Clicks stay off until 0.5 s after the last step.
    while (Time::timeExact() < lastStep + 0.45) {
        frames(1);
        EXPECT_FALSE(IndoorCreator::IsMoveOver);
    }
    // The loop above stops just past 0.45 s after the last step. Six frames of 1/60 s add 0.1 s,
    // which carries the clock past the 0.5 s mark.
    frames(6);
    EXPECT_TRUE(IndoorCreator::IsMoveOver);
    EXPECT_TRUE(CameraTarget::survivorGroup_indoor.empty());
    // Everyone stands in the room, steerable again with the settings they had.
    for (Entity s : group().children()) {
        // The room stands at the creator's position, (100, 0). The group started between x = 0 and
        // x = 3, so being near this point proves the move.
        EXPECT_LT(Vec2::distance(s.position().xy(), {100, 0}), 0.5f) << s.name();
        const NavAgent* a = s.get<NavAgent>();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(s.get<ClickToMove>(), nullptr);
        // These are the values given to the survivors in the fixture's scene, so the transfer must
        // not leave its own settings or defaults behind.
        EXPECT_FLOAT_EQ(a->stoppingDistance, 0.3f);
        EXPECT_FLOAT_EQ(a->avoidRadius, 0.3f);
        EXPECT_TRUE(a->closerPointOnInvalid);
    }
}

TEST_F(Rooms, AClickElsewhereDisarmsTheDoor) {
    IndoorPortal& d = *doors[0];
    d.isSelect = true;
    Input::press(Input::Primary);
    // onFrame is called by hand, so the door sees exactly the input set up here. A press while the
    // door is selected arms it.
    d.onFrame();
    EXPECT_TRUE(d.isCanEnter);
    // The button is released and the input frame advanced so that the second press counts as a new
    // one. With isSelect now false, that press means a click somewhere else.
    Input::beginFrame();
    Input::release(Input::Primary);
    d.isSelect = false;
    Input::beginFrame();
    Input::press(Input::Primary);
    d.onFrame();
    EXPECT_FALSE(d.isCanEnter);
    Input::release(Input::Primary);
}

// What a room holds, in a form that two visits can be compared by.
struct Contents {
    std::vector<std::tuple<int, int, float, float>> items;   // kind, variant, x, y
    // Positions are kept here, but the comparison of two visits reads only the first two values,
    // so a zombie that has walked a little still matches.
    std::vector<std::tuple<int, int, float, float>> zombies; // elite, hp, x, y
    std::vector<std::tuple<int, float, float>> wild;         // profession, x, y
    bool operator==(const Contents&) const = default;
};

TEST_F(Rooms, LeavingRecordsTheRoomAndTheSameDoorRebuildsItAsItWasLeft) {
    use(*doors[0]);
    const std::string firstRoom = creator->roomTemplate();
    ASSERT_FALSE(firstRoom.empty());
    EXPECT_FALSE(IndoorCreator::IsLoad);
    frames(60); // items rolled, pack made, looks drawn
    // Change the room: one item gone, a zombie hurt.
    Entity drops = container("Indoor_Drops");
    ASSERT_EQ(drops.childCount(), 2);
    drops.child(1).destroy();
    Entity pack = container("Indoor_Roles").child(0);
    ASSERT_EQ(pack.childCount(), 3);
    // A fresh zombie has 40 health, or 90 if elite, so finding 7 on the next visit can only come
    // from the record.
    pack.child(0).get<Health>()->Value = 7;
    frames(1);
    // Reads whatever room stands at the moment of the call, so it has to run while the group is
    // inside. Zombies are children of their pack, while a wild survivor sits directly in the roles
    // container.
    auto contents = [&] {
        Contents c;
        for (Entity i : container("Indoor_Drops").children())
            if (const GainProp* g = i.get<GainProp>())
                c.items.emplace_back(int(g->_PropType), g->ResultIndex, i.position().x,
                                     i.position().y);
        for (Entity r : container("Indoor_Roles").children()) {
            if (r.compareTag("ZombieGroup"))
                for (Entity z : r.children())
                    c.zombies.emplace_back(z.get<ZombieAI>()->A_EliteIndex, z.get<Health>()->Value,
                                           z.position().x, z.position().y);
            if (r.compareTag("WildSurvivor"))
                c.wild.emplace_back(int(r.get<ProfessionAppearance>()->_Profession), r.position().x,
                                    r.position().y);
        }
        return c;
    };
    const Contents left = contents();
    ASSERT_EQ(left.items.size(), 1u);
    ASSERT_EQ(left.zombies.size(), 3u);
    ASSERT_EQ(left.wild.size(), 1u);

    use(roomDoor());
    EXPECT_FALSE(GameControl::IsIndoor);
    EXPECT_FALSE(creator->room.valid());
    // The record is filed under the building door's name, which is why those names have to be
    // unique.
    ASSERT_EQ(RoomRecords::RoomList.size(), 1u);
    EXPECT_EQ(RoomRecords::RoomList[0].Id(), doors[0]->entity().name());
    // Out at the building's "Point".
    const Vec2 point = doors[0]->entity().find("Point").position().xy();
    for (Entity s : group().children())
        EXPECT_LT(Vec2::distance(s.position().xy(), point), 0.5f);

    // Another house: a new room, the other layout.
    use(*doors[1]);
    EXPECT_FALSE(IndoorCreator::IsLoad);
    // Both houses draw from the same two-room entry, and the creator avoids the last room used, so
    // the second house must get the other layout.
    EXPECT_NE(creator->roomTemplate(), firstRoom);
    frames(60);
    // Two items again: the one destroyed in the first house must not be missing here.
    EXPECT_EQ(container("Indoor_Drops").childCount(), 2);
    use(roomDoor());
    EXPECT_EQ(RoomRecords::RoomList.size(), 2u);

    // The first house again: its layout and what was left in it.
    use(*doors[0]);
    EXPECT_TRUE(IndoorCreator::IsLoad);
    EXPECT_EQ(creator->roomTemplate(), firstRoom);
    frames(2);
    const Contents again = contents();
    EXPECT_EQ(again.items, left.items);
    EXPECT_EQ(again.wild, left.wild);
    // Checked with an assertion, because the loop below indexes both lists by the same counter.
    ASSERT_EQ(again.zombies.size(), left.zombies.size());
    for (size_t i = 0; i < left.zombies.size(); ++i) {
        EXPECT_EQ(std::get<0>(again.zombies[i]), std::get<0>(left.zombies[i]));
        EXPECT_EQ(std::get<1>(again.zombies[i]), std::get<1>(left.zombies[i]));
    }
    // Leaving the same room twice keeps one record for it, the latest last.
    use(roomDoor());
    // The records went from house 0, to houses 0 and 1, to houses 1 and 0: the old entry for house
    // 0 is replaced and the new one goes to the end.
    ASSERT_EQ(RoomRecords::RoomList.size(), 2u);
    EXPECT_EQ(RoomRecords::RoomList[1].Id(), doors[0]->entity().name());
}

// Leaving a room rebuilt from its record: the street shows the frame the room goes, and the
// record stops ruling packs, so a street pack that fills later gets its members.
TEST_F(Rooms, LeavingARebuiltRoomShowsTheStreetAndFreesStreetPacks) {
    // A first visit makes the record and the second is built from it, which is what turns IsLoad
    // on.
    use(*doors[0]);
    frames(30);
    use(roomDoor());
    use(*doors[0]);
    ASSERT_TRUE(IndoorCreator::IsLoad);
    frames(30);
    // walkThrough and not use, because the test has to stop on the very frame the room disappears,
    // before control returns.
    walkThrough(roomDoor());
    const Vec2 point = doors[0]->entity().find("Point").position().xy();
    Entity cam = Scene::current().find("Cam");
    for (int i = 0; i < 10 && creator->room.valid(); ++i)
        frames(1);
    ASSERT_FALSE(creator->room.valid());
    EXPECT_LT(Vec2::distance(cam.position().xy(), point), 0.01f); // no empty world meanwhile
    EXPECT_FALSE(IndoorCreator::IsLoad);
    for (int i = 0; i < 120 && !IndoorCreator::IsMoveOver; ++i)
        frames(1);

    write("templates/Street.json",
          R"({"name":"Street","tag":"ZombieGroup","components":[{"type":"ZombieGroup",
          "ZobieModel_Nomal":"Zombie","ZombieMaxCount":[4,4.5],"EliteRatio":[0,0],
          "ChangeRouteTime":[3,6],"DontPatrol":true}]})");
    // Placed on the street surface after the group is out. All four members have to appear, which
    // they would not if the old room's record still decided what a pack holds.
    Entity street = Scene::current().instantiate(std::string("Street"), {0, -10, 0}, 0);
    frames(3);
    EXPECT_EQ(street.childCount(), 4);
}

// A room scene's own arrival: the group comes in at the "Point" of a "Door_Down", three every
// 0.1 s, with the camera there from the start.
TEST_F(TownTest, ARoomSceneTakesTheGroupInAtADownDoor) {
    // Five survivors wait at y = 30, far from the door, so none counts as arrived until it has
    // been moved.
    std::string members;
    for (int i = 0; i < 5; ++i)
        members += std::string(i ? "," : "") + R"({"name":"S)" + std::to_string(i) +
                   R"(","tag":"Survivor","position":[)" + std::to_string(i) +
                   R"(,30],"components":[{"type":"Health","MaxHealth":10},{"type":"NavAgent"},
                   {"type":"ClickToMove"}]})";
    load(R"({"entities":[
      {"name":"Nav","components":[{"type":"NavSurface","outlines":[{"points":[[-40,-40],[40,-40],[40,40],[-40,40]]}]}]},
      {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
      {"name":"In","components":[{"type":"Room"}]},
      {"name":"Front","tag":"Door_Down","position":[4,-6],"components":[{"type":"Door","Direction":"Down"}],
       "children":[{"name":"Point","position":[0,1]}]},
      {"name":"Floor","components":[{"type":"Indoor"}]},
      {"name":"SurvivorGroup","children":[)" +
         members + "]}]}");
    Scene& s = Scene::current();
    frames(1);
    EXPECT_TRUE(GameControl::IsIndoor);
    EXPECT_EQ(s.find("Front").get<Door>()->Direction, KxEnum_Direction::Down);
    // The door at (4, -6) plus its "Point" offset (0, 1).
    const Vec2 point{4, -5};
    EXPECT_LT(Vec2::distance(s.find("Cam").position().xy(), point), 1e-4f);
    std::vector<size_t> arrived;
    for (int f = 0; f < 40; ++f) {
        size_t n = 0;
        for (Entity m : s.find("SurvivorGroup").children())
            n += Vec2::distance(m.position().xy(), point) < 0.5f ? 1 : 0;
        // Notes the count only when it changes, so 40 frames shrink to the sequence of steps. The
        // first reading comes after one frame and already shows three; a survivor drifting away
        // again would add an extra entry and fail the test.
        if (arrived.empty() || n != arrived.back()) arrived.push_back(n);
        frames(1);
    }
    EXPECT_EQ(arrived, (std::vector<size_t>{3, 5}));
    // Here the list keeps its five members after the arrival, whereas after a door transfer it is
    // empty once control returns.
    EXPECT_EQ(CameraTarget::survivorGroup_indoor.size(), 5u);
    // The move target has to be the arrival point as well, or a survivor could set off for an
    // older target.
    for (Entity m : s.find("SurvivorGroup").children())
        EXPECT_EQ(m.get<ClickToMove>()->Target, point) << m.name();
}

} // namespace
} // namespace sg::test
