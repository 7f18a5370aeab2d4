// Items on the ground as the group walks by: who may collect each kind, what each kind does,
// and weapon swaps that throw the old weapon out and leave one weapon in each hand.
#include "PropsFixture.h"

#include "combat/Health.h"
#include "flow/GameControl.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "props/GainProp.h"
#include "props/GetProps.h"
#include "props/Pickup.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorGroup.h"

namespace sg::test {
namespace {

// A library item at (x, 0) with its variant fixed.
std::string itemAt(const std::string& templ, float x, int variant) {
    return R"({"template":")" + templ + R"(","name":"Item","position":[)" + std::to_string(x) +
           R"(,0],"set":{"GainProp.ResultIndex":)" + std::to_string(variant) + "}}";
}

class Pickups : public PropsTest {
  protected:
    // The item is looked up anew on each call, so the result turns invalid once it has been
    // collected. Whatever a test needs from the item must be read before that.
    Entity item() { return find("Item"); }
    // Runs until the item is gone or the time has passed; true when it went.
    bool collectedBy(float t) {
        // The limit is a moment on the clock, not a span: after until(0.45f), a limit of 1.0
        // leaves about 0.55 seconds. If the clock is already past it, no frame runs and the answer
        // is false.
        while (Time::time() < t) {
            frames(1);
            if (!item().valid()) return true;
        }
        return false;
    }
    // Handles to children that are gone are skipped, so the result can be lower than childCount().
    int liveChildren(Entity e) {
        int n = 0;
        for (Entity c : e.children())
            n += c.valid();
        return n;
    }
    // Only entities at the top of the scene are searched. A weapon put under a parent, as happens
    // indoors, does not appear here.
    std::vector<Entity> rootsNamed(const std::string& name) {
        std::vector<Entity> out;
        for (EntityId id : Scene::current().roots())
            if (Entity e(id); e.valid() && e.name() == name) out.push_back(e);
        return out;
    }
};

// The item lies at 0, so a survivor's x is its distance. The cook at 0.3 is passed over for the
// plain survivor at 0.7, while one at 1.2 is out of reach. The Plain template has no GainProp and
// follows the same rule as a weapon, whereas food goes to the cook.
TEST_F(Pickups, WeaponsGoToTheNearestPlainSurvivorSuppliesToAnyone) {
    addTemplate("Plain",
                R"({"name":"Plain","components":[{"type":"SpriteRenderer","sprite":"item/food_0"},
        {"type":"Pickup","PickupAudio":"Prop_Audio_Weapon"}]})");
    struct Case {
        const char* what;
        std::string members;
        std::string item;
        const char* taker; // "" when the item stays
    };
    // Prop_Melee variant 3 is worth 24, more than any survivor's ATK of 10.
    const std::string melee = itemAt("Prop_Melee_Ground", 0, 3);
    const Case cases[] = {
        {"a cook nearer than a plain survivor",
         survivor("Cook", 0.3f, "Cook") + "," + survivor("A", -0.7f), melee, "A"},
        {"two plain survivors", survivor("A", 0.8f) + "," + survivor("B", -0.4f), melee, "B"},
        {"a plain survivor out of reach", survivor("A", 1.2f), melee, ""},
        {"only a cook", survivor("Cook", 0.3f, "Cook"), melee, ""},
        {"food next to a cook", survivor("Cook", 0.3f, "Cook"), itemAt("Prop_Food_Ground", 0, 0),
         "Cook"},
        {"a plain item next to a cook", survivor("Cook", 0.3f, "Cook"),
         R"({"template":"Plain","name":"Item"})", ""},
        {"a plain item next to a plain survivor", survivor("A", 0.3f),
         R"({"template":"Plain","name":"Item"})", "A"},
    };
    for (const Case& c : cases) {
        restart();
        load(propsScene(c.members, c.item));
        until(0.45f);
        ASSERT_TRUE(item().valid()) << c.what << ": collected before the first check";
        bool gone = collectedBy(1.5f);
        // The first character of an empty taker is the terminating zero, so such a case expects
        // the item to stay.
        EXPECT_EQ(gone, *c.taker != 0) << c.what;
        // A weapon arms its taker alone.
        if (c.item != melee) continue;
        // All three names are tried and those absent from the case are skipped. With an empty
        // taker no name matches, so everyone present must still have an ATK of 10.
        for (const char* s : {"A", "B", "Cook"})
            if (Entity e = find(s)) {
                EXPECT_EQ(e.get<SurvivorAI>()->ATK, std::string(s) == c.taker ? 24 : 10)
                    << c.what << ": " << s;
            }
    }
}

// The pointers name the static counters of each kind, so one body checks both. The group's count
// must rise by the worth of the fixed variant, 30 for food and 4 for ammo, and the gained total
// must equal that worth.
TEST_F(Pickups, SuppliesFillTheGroupAndFloatTheirWorthBesideThePicture) {
    struct Case {
        const char* templ;
        int variant;
        int worth;
        int32_t* count;
        int32_t* gained;
        PropType kind;
    };
    const Case cases[] = {
        {"Prop_Food_Ground", 2, 30, &SurvivorGroup::FoodCount, &Pickup::FoodGained, PropType::Food},
        {"Prop_Ammo_Ground", 1, 4, &SurvivorGroup::AmmoCount, &Pickup::AmmoGained, PropType::Ammo},
    };
    for (const Case& c : cases) {
        restart();
        load(propsScene(survivor("A", 0.3f), itemAt(c.templ, 0, c.variant)));
        until(0.45f);
        int before = *c.count;
        // The picture is copied now because the item no longer exists when the effect is compared
        // with it.
        std::string picture = item().get<SpriteRenderer>()->sprite;
        ASSERT_TRUE(collectedBy(1.0f)) << c.templ;
        EXPECT_EQ(*c.count, before + c.worth) << c.templ;
        EXPECT_EQ(*c.gained, c.worth) << c.templ;
        EXPECT_EQ(Pickup::collected(c.kind), 1) << c.templ;
        // The effect and the sound were made in the collecting tick (the item is gone by now).
        const std::vector<Entity> effects = rootsNamed("Prop_Effect_Gain");
        // The test stops here unless there is exactly one effect, since the next line takes the
        // first element.
        ASSERT_EQ(effects.size(), 1u) << c.templ;
        Entity fx = effects[0];
        EXPECT_EQ(fx.get<GetProps>()->_Sprite, picture);
        TextMesh* word = fx.find("Information/Word").get<TextMesh>();
        EXPECT_EQ(word->text, "+" + std::to_string(c.worth));
        EXPECT_EQ(fx.find("Information/Word/WordShadow").get<TextMesh>()->color.a, 0.6f);
        std::string audio =
            std::string("Prop_Audio_") + (c.kind == PropType::Food ? "Food" : "Ammo");
        EXPECT_EQ(rootsNamed(audio).size(), 1u) << c.templ;
        // The effect holds the picture in _Sprite at once, but its child is checked only after one
        // more frame has run.
        frames(1);
        EXPECT_EQ(fx.find("Information/Props").get<SpriteRenderer>()->sprite, picture);
    }
}

// The medicine is worth 20. A goes from 50 to 70, B from 90 only to 100, and C is already full, so
// the healed total is 20 + 10 + 0 = 30 and not 60. C stands at 5, far from the item, to show that
// distance does not matter for healing.
TEST_F(Pickups, MedicineHealsEveryMemberUpToItsMaximum) {
    const std::string hp = R"("SurvivorAttributes.Health":100)";
    load(propsScene(survivor("A", 0.3f, "Normal", hp) + "," + survivor("B", -0.4f, "Normal", hp) +
                        "," + survivor("C", 5, "Normal", hp),
                    itemAt("Prop_Medicine_Ground", 0, 0))); // worth 20
    until(0.1f);
    struct Member {
        const char* name;
        int before, after;
    };
    const Member members[] = {{"A", 50, 70}, {"B", 90, 100}, {"C", 100, 100}};
    for (const Member& m : members) {
        // The expected values rest on a maximum of 100, so the test stops if the scene did not set
        // it. The wounds are dealt after the load and before the item is collected.
        ASSERT_EQ(find(m.name).get<Health>()->MaxHealth, 100);
        find(m.name).get<Health>()->Value = m.before;
    }
    ASSERT_TRUE(collectedBy(1.0f));
    for (const Member& m : members)
        EXPECT_EQ(find(m.name).get<Health>()->Value, m.after) << m.name;
    EXPECT_EQ(Pickup::HealedHitPoints, 30);
    EXPECT_EQ(Pickup::collected(PropType::Medicine), 1);
}

// The hammer is worth 24, so a survivor with an ATK of 10 takes it and one with 30 leaves it. Both
// hold melee index 2, the pipe, which must stay in the hand in the second case and lie on the
// ground in the first.
TEST_F(Pickups, ABetterMeleeWeaponIsTakenAndTheOldOneThrownOut) {
    struct Case {
        int atk;
        bool taken;
    };
    for (const Case c : {Case{10, true}, Case{30, false}}) {
        restart();
        load(propsScene(
            survivor("A", 0.3f, "Normal",
                     R"("SurvivorAI.MeleeIndex":2,"SurvivorAI.ATK":)" + std::to_string(c.atk)),
            itemAt("Prop_Melee_Ground", 0, 3))); // the hammer, worth 24
        EXPECT_EQ(collectedBy(1.0f), c.taken) << "ATK " << c.atk;
        SurvivorAI* ai = find("A").get<SurvivorAI>();
        std::string hand = find("A").find("Body/Weapon/Melee").get<SpriteRenderer>()->sprite;
        std::vector<Entity> drops = rootsNamed("Drop_Melee");
        if (!c.taken) {
            EXPECT_EQ(ai->ATK, c.atk);
            EXPECT_EQ(ai->MeleeIndex, 2);
            EXPECT_EQ(hand, "hand/melee/pipe");
            EXPECT_TRUE(drops.empty());
            continue;
        }
        EXPECT_EQ(ai->ATK, 24);
        EXPECT_EQ(ai->MeleeIndex, 3);
        EXPECT_EQ(hand, "hand/melee/hammer");
        EXPECT_EQ(Pickup::collected(PropType::Melee), 1);
        ASSERT_EQ(drops.size(), 1u);
        Entity old = drops[0];
        // The thrown weapon carries the index the survivor held before the swap, and its picture
        // follows from that index.
        EXPECT_EQ(old.get<GainProp>()->ResultIndex, 2);
        EXPECT_TRUE(old.get<Pickup>()->IsThrow);
        EXPECT_EQ(old.get<SpriteRenderer>()->sprite, "item/melee/pipe");
        // It hops aside, lies still, and the survivor does not take back the worse weapon.
        until(2.0f);
        EXPECT_TRUE(old.valid());
        EXPECT_EQ(old.get<Rigidbody2D>()->bodyType, "Static");
        // The worth of 15 comes from the pipe's place in the table, not from the ATK of 10 that
        // the scene gave its holder. It is below the 24 now in hand, so the pipe is not picked up
        // again.
        EXPECT_EQ(old.get<GainProp>()->ResultValue, 15);
        EXPECT_GT(std::abs(old.position().x - find("A").position().x), 0.01f);
    }
}

// The gun is an entity of its own under the slot, so a swap could leave two guns or none. Starting
// once with a pistol and once with an empty slot covers both ways in, and only the first has
// something to throw out.
TEST_F(Pickups, ARangedSwapLeavesExactlyOneGunInTheSlot) {
    struct Case {
        const char* what;
        std::string held; // the survivor's ranged state
        bool drops;
    };
    const Case cases[] = {
        {"a pistol for a rifle", R"("SurvivorAI.RemoteIndex":0,"SurvivorAI.RemoteWeaponLevel":1)",
         true},
        {"no gun for a rifle", "", false},
    };
    for (const Case& c : cases) {
        restart();
        load(propsScene(survivor("A", 0.3f, "Normal", c.held),
                        itemAt("Prop_Remote_Ground", 0, 2))); // the rifle, level 3
        Entity slot = find("A").find("Body/Weapon/Remote");
        // The item has not been collected yet at this moment, so this checks the starting state:
        // one gun for the pistol's holder and none for the other.
        until(0.4f);
        EXPECT_EQ(liveChildren(slot), c.drops ? 1 : 0) << c.what;
        ASSERT_TRUE(collectedBy(1.0f)) << c.what;
        frames(30); // the looks re-create a gun for an empty slot in their frame
        SurvivorAI* ai = find("A").get<SurvivorAI>();
        EXPECT_EQ(ai->RemoteIndex, 2) << c.what;
        EXPECT_EQ(ai->RemoteWeaponLevel, 3) << c.what;
        ASSERT_EQ(liveChildren(slot), 1) << c.what;
        // The last child is read because the old pistol, if it were still listed, would come
        // before the rifle.
        EXPECT_EQ(slot.child(slot.childCount() - 1).name(), "Weapon_Rifle") << c.what;
        std::vector<Entity> drops = rootsNamed("Drop_Remote");
        ASSERT_EQ(drops.size(), c.drops ? 1u : 0u) << c.what;
        if (c.drops) {
            // Index 0 is the pistol the survivor held at the start.
            EXPECT_EQ(drops[0].get<GainProp>()->ResultIndex, 0);
        }
    }
}

// The survivor holds melee index 1 and swaps it for variant 5. Indoors the old weapon must become
// a child of the entity tagged Indoor_Drops and keep index 1.
TEST_F(Pickups, AWeaponThrownOutIndoorsIsKeptByTheRoom) {
    load(propsScene(survivor("A", 0.3f, "Normal", R"("SurvivorAI.MeleeIndex":1)"),
                    itemAt("Prop_Melee_Ground", 0, 5) +
                        R"(,{"name":"Room","children":[{"name":"Drops","tag":"Indoor_Drops"}]})"));
    // The flag has to be set before the swap happens, as it decides where the old weapon goes.
    GameControl::IsIndoor = true;
    ASSERT_TRUE(collectedBy(1.0f));
    Entity drops = find("Drops");
    ASSERT_EQ(liveChildren(drops), 1);
    EXPECT_EQ(drops.child(0).get<GainProp>()->ResultIndex, 1);
}

// Other items vanish when collected, but here the entity itself becomes the member. It loses its
// Pickup and GainProp, moves under SurvivorGroup and takes the Survivor tag.
TEST_F(Pickups, AWildSurvivorCollectedKeepsItsEntityAndJoins) {
    load(propsScene(survivor("A", 0),
                    R"({"template":"Survivor_Normal_Wild","name":"W","position":[0.6,0]})"));
    until(0.45f);
    // The same handle is used before and after joining, so a replacement entity of the same name
    // would not pass.
    Entity w = find("W");
    ASSERT_TRUE(w.get<SurvivorAI>()->IsWild);
    until(1.0f);
    ASSERT_TRUE(w.valid());
    EXPECT_FALSE(w.get<SurvivorAI>()->IsWild);
    EXPECT_EQ(w.get<Pickup>(), nullptr);
    EXPECT_EQ(w.get<GainProp>(), nullptr);
    EXPECT_EQ(w.parent().name(), "SurvivorGroup");
    EXPECT_EQ(w.tag(), "Survivor");
    EXPECT_EQ(Pickup::collected(PropType::Survivor), 1);
}

} // namespace
} // namespace sg::test
