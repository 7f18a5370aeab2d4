#pragma once
// A spot in a room layout that decides once, when it starts, whether it holds a zombie pack, a
// wild survivor of one of its professions, or nothing; then the marker goes.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <vector>

namespace sg {

class RoleCreator final : public Component {
  public:
    TemplateRef ZombieGroupPrefab;
    int32_t ZombieProbability = 0;
    Vec2 ZombieCount{0, 0};
    TemplateRef SurvivorPrefab;
    TemplateRef BigSurvivorPrefab;
    int32_t SurvivorProbability = 0;
    std::vector<Profession> _Profession;

    static void describe(TypeBuilder<RoleCreator>& t);
    void onCreated() override;
    void onStart() override;

    enum class Outcome { Pack, Survivor, Nothing };
    // What a roll from 0 to 100 gives: the pack's chance first, the survivor's after it.
    static Outcome outcome(int32_t roll, int32_t zombieProbability, int32_t survivorProbability);
    // The large body carries the two strongmen; every other profession the ordinary one.
    static bool isBig(Profession p) {
        return p == Profession::Strong || p == Profession::StrongBlack;
    }

  private:
    Profession randomProfession = Profession::Normal;
    int32_t probability = 0;
    Entity role;
};

} // namespace sg
