#include "zombies/RandomMove.h"

namespace sg {

void RandomMove::describe(TypeBuilder<RandomMove>& t) {
    t.field("IsBoss", &RandomMove::IsBoss)
        .field("DontPatrol", &RandomMove::DontPatrol)
        .field("MinDistanceToTarget", &RandomMove::MinDistanceToTarget)
        .field("Target", &RandomMove::Target)
        .field("tempPotin", &RandomMove::tempPotin)
        .op("RecoveryMove", &RandomMove::RecoveryMove);
}

void RandomMove::onStart() {}
void RandomMove::onFrame() {}
void RandomMove::RecoveryMove_Delay(float Time) {
    invoke("RecoveryMove", Time);
}
void RandomMove::RecoveryMove() {}
void RandomMove::sendTo(Vec2) {}

} // namespace sg
