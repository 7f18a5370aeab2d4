#pragma once
// A corpse: scatters a random share of its debris with a push, keeps one blood stain, and after
// 2 s freezes into static decoration.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <deque>

namespace sg {

class Zombie_Corpse final : public Component {
  public:
    int32_t BrokenProbability = 100; // percent chance that a debris piece is kept
    float BrokenForce = 0;
    // Outdoor corpses kept at most (0: all); past it the oldest goes. Far more than a view
    // holds, so a player does not see them go.
    int32_t OutdoorLimit = 0;
    int32_t count = 0;
    int32_t index = 0;

    static void describe(TypeBuilder<Zombie_Corpse>& t);
    void onStart() override;
    void Release();

    // Whether a debris piece stays, for a draw in [0, 1] and a probability in percent.
    static bool keepPiece(float draw, int32_t probability);
    static void resetRunState();

    // Outdoor corpses in the order they fell (run state).
    static inline std::deque<Entity> outdoor;

  private:
    Entity part(const char* name) const;
};

} // namespace sg
