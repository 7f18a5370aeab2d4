/*
 * Checks what a fallen zombie leaves behind: which debris pieces survive, how they turn into still
 * decoration, and which corpses are dropped when too many lie outdoors. corpse() writes a template
 * with a chosen keep probability, stain count and limit; tests then load it as a scene or
 * instantiate it and step the frames. The indoor flag is static and decides how a corpse is
 * treated, so it is set before the corpse appears.
 */
#include "ZombieFixture.h"

#include "flow/GameControl.h"
#include "platform/Animator.h"
#include "platform/Physics2D.h"
#include "zombies/Zombie_Corpse.h"

namespace sg::test {
namespace {

TEST(CorpseDebris, KeepsAPieceUnlessTheDrawExceedsTheProbability) {
    struct Case {
        float draw;
        int32_t probability;
        bool kept;
    } cases[] = {{0, 0, true},     {0.001f, 0, false}, {1, 100, true},
                 {0.5f, 50, true}, {0.51f, 50, false}, {0.25f, 30, true}};
    // The draw runs from 0 to 1 against a percentage, and equality keeps the piece: 0.5 against 50
    // stays, 0.51 goes, and a draw of 0 stays even at 0%.
    for (const Case& c : cases)
        EXPECT_EQ(Zombie_Corpse::keepPiece(c.draw, c.probability), c.kept)
            << c.draw << " vs " << c.probability << "%";
}

class CorpseTest : public ZombieTest {
  protected:
    // Builds six pieces, P0 to P5, under Broken and the stains under Blood; the tests find them by
    // these paths. The comma is put before every item but the first, so zero stains still give
    // valid JSON.
    void corpse(int probability, int stains, const char* name = "Corpse", int limit = 0) {
        std::string pieces, blood;
        for (int i = 0; i < 6; ++i)
            pieces += std::string(i ? "," : "") + R"({"name":"P)" + std::to_string(i) +
                      R"(","components":[{"type":"Rigidbody2D","mass":1}]})";
        for (int i = 0; i < stains; ++i)
            blood += std::string(i ? "," : "") + R"({"name":"B)" + std::to_string(i) + R"("})";
        templ(name, R"({"name":"C","components":[{"type":"Zombie_Corpse","BrokenProbability":)" +
                        std::to_string(probability) + R"(,"OutdoorLimit":)" +
                        std::to_string(limit) + R"(,"BrokenForce":20},{"type":"Animator"}],
                        "children":[{"name":"Broken","children":[)" +
                        pieces + R"(]},{"name":"Blood","children":[)" + blood + "]}]}");
    }
};

TEST_F(CorpseTest, ScattersItsDebrisByProbabilityAndKeepsOneBloodStain) {
    struct Case {
        int probability, stains, piecesLeft;
    } cases[] = {{100, 3, 6}, {0, 1, 0}, {100, 1, 6}};
    for (const Case& c : cases) {
        // Each case rewrites the same template name, which works because write() clears the
        // content cache. Probabilities of 0 and 100 take chance out of the piece count.
        corpse(c.probability, c.stains);
        load(R"({"template":"Corpse"})");
        frames(2);
        Entity e = find("C");
        EXPECT_EQ(e.find("Broken").childCount(), c.piecesLeft) << c.probability << "%";
        EXPECT_EQ(e.find("Blood").childCount(), 1) << c.stains << " stains";
    }
}

TEST_F(CorpseTest, FlyingPiecesFreezeIntoDecorationAfterTwoSeconds) {
    corpse(100, 2);
    load(R"({"template":"Corpse"})");
    // The checks at 1.9 and 2.1 s bracket the two second mark. Afterwards the entity and its
    // pieces remain, and only the components that cost work each frame are gone.
    until(1.9f);
    Entity e = find("C");
    EXPECT_NE(e.get<Zombie_Corpse>(), nullptr);
    EXPECT_NE(e.find("Broken/P0").get<Rigidbody2D>(), nullptr);
    until(2.1f);
    EXPECT_EQ(e.get<Zombie_Corpse>(), nullptr);
    EXPECT_EQ(e.get<Animator>(), nullptr);
    for (Entity p : e.find("Broken").children())
        EXPECT_EQ(p.get<Rigidbody2D>(), nullptr);
    EXPECT_EQ(e.tag(), "Untagged");
}

TEST_F(CorpseTest, PastTheOutdoorLimitTheOldestCorpseGoes) {
    corpse(100, 1, "Corpse", 3);
    load(R"({"name":"Root"})");
    Scene& s = Scene::current();
    std::vector<Entity> fallen;
    for (int i = 0; i < 5; ++i) {
        fallen.push_back(s.instantiate("Corpse", {float(i), 0, 0}));
        // A frame after each corpse makes them start one by one, so age follows the loop index.
        // With a limit of 3, the fourth pushes out index 0 and the fifth index 1.
        frames(1);
    }
    EXPECT_FALSE(fallen[0].valid());
    EXPECT_FALSE(fallen[1].valid());
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(fallen[size_t(i)].valid()) << i;
    // Room corpses are the room's own and never count.
    GameControl::IsIndoor = true;
    // Three outdoor corpses already fill the limit, so if this one counted, fallen[2] would be the
    // next to go.
    Entity inRoom = s.instantiate("Corpse", {9, 0, 0});
    frames(1);
    EXPECT_TRUE(inRoom.valid());
    EXPECT_TRUE(fallen[2].valid());
}

TEST_F(CorpseTest, ACorpseLeftIndoorsIsTaggedForTheRoom) {
    corpse(50, 2);
    GameControl::IsIndoor = true;
    load(R"({"template":"Corpse"})");
    frames(1);
    EXPECT_EQ(find("C").tag(), "Indoor_Corpse");
}

} // namespace
} // namespace sg::test
