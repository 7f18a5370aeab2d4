// The arithmetic the fight rests on, with the game's single-precision truncation and rounding.
#include "combat/BulletEmitter.h"
#include "presentation/AutoFlip.h"
#include "presentation/AutoLayering.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorAttributes.h"

#include <gtest/gtest.h>

namespace sg::test {
namespace {

struct DamageCase {
    int atk, level, grow, want;
};

TEST(Damage, GrowthPartIsTruncatedInSinglePrecision) {
    const DamageCase cases[] = {
        {10, 2, 25, 15}, // 10 + trunc(50 x 0.01 x 10)
        {12, 3, 20, 19}, // 12 + trunc(7.2)
        {10, 1, 10, 10}, // 0.99999994, not 1: no bonus
        {10, 3, 0, 10},  {7, 2, 50, 14}, {0, 3, 20, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SurvivorAI::meleeDamage(c.atk, c.level, c.grow), c.want)
            << c.atk << " " << c.level << " " << c.grow;
        // A survivor's projectile takes the same bonus on the weapon's damage.
        EXPECT_EQ(BulletEmitter::projectileDamage(c.atk, c.level, c.grow), c.want);
    }
}

TEST(Levelling, HealthGrowsFromTheBaseAndHalvesGoToEven) {
    struct Case {
        int base, grow, level, want;
    };
    const Case cases[] = {
        {100, 15, 2, 130}, {100, 15, 3, 145}, {100, 10, 2, 120},
        {100, 10, 3, 130}, {90, 25, 2, 135},  {90, 25, 3, 158}, // 157.5 rounds to the even 158
        {50, 1, 1, 50},                                         // 50.5 rounds to the even 50
        {150, 1, 1, 152},                                       // 151.5 to 152
    };
    for (const auto& c : cases)
        EXPECT_EQ(SurvivorAttributes::grownHealth(c.base, c.grow, c.level), c.want)
            << c.base << " " << c.grow << " " << c.level;
}

TEST(DrawOrder, HeightBelowTheGroupIsDrawnInFrontWithinSixteenBits) {
    struct Case {
        float averageY, y;
        int want;
    };
    const Case cases[] = {
        {0, -0.5f, 500},    {0, 40, -32768},  {0, -40, 32767},
        {2, 2, 0},          {0, 0.0019f, -1}, {0, -0.0019f, 1}, // truncated towards zero
        {1.25f, 1.0f, 250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoLayering::heightOrder(c.averageY, c.y), c.want) << c.averageY << " " << c.y;
}

TEST(FacingRule, WalkingNeedsMoreThanTwoHundredthsAndTargetsWin) {
    EXPECT_EQ(AutoFlip::walkFacing(-0.03f), 1);  // moving left: art as drawn
    EXPECT_EQ(AutoFlip::walkFacing(0.03f), -1);  // moving right: mirrored
    EXPECT_EQ(AutoFlip::walkFacing(0.01f), 0);   // standing
    EXPECT_EQ(AutoFlip::walkFacing(-0.02f), 0);  // exactly at the threshold still stands
    EXPECT_EQ(AutoFlip::targetFacing(0, 2), -1); // enemy to the right
    EXPECT_EQ(AutoFlip::targetFacing(0, -2), 1);
    EXPECT_EQ(AutoFlip::targetFacing(1, 1), 0);
}

TEST(Professions, NurseAndCksAreWomenEveryOtherSpecialistAMan) {
    for (int p = int(Profession::Cook); p <= int(Profession::MachineGunner); ++p) {
        auto prof = Profession(p);
        bool woman = prof == Profession::Nurse || prof == Profession::CKS;
        EXPECT_EQ(ProfessionAppearance::professionGender(prof),
                  woman ? Gender::Female : Gender::Male)
            << p;
    }
}

} // namespace
} // namespace sg::test
