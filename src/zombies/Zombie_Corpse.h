#pragma once
// A corpse: scatters a random share of its debris with a push, keeps one blood stain, and after
// 2 s freezes into static decoration.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class Zombie_Corpse final : public Component {
  public:
    int32_t BrokenProbability = 100; // percent chance that a debris piece is kept
    float BrokenForce = 0;
    int32_t count = 0;
    int32_t index = 0;

    static void describe(TypeBuilder<Zombie_Corpse>& t);
    void onStart() override;
    void Release();

    // Whether a debris piece stays, for a draw in [0, 1] and a probability in percent.
    static bool keepPiece(float draw, int32_t probability);

  private:
    Entity part(const char* name) const;
};

} // namespace sg
