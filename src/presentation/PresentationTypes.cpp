/*
 * Adds the component types to the process-wide registry under their names, and resets the static
 * state that some of them hold. The two functions are independent: the reset leaves the registry
 * alone.
 */
#include "presentation/PresentationTypes.h"

#include "platform/Reflect.h"
#include "presentation/AudioControl.h"
#include "presentation/AutoFlip.h"
#include "presentation/AutoLayering.h"
#include "presentation/BaseBehaviour.h"
#include "presentation/Camera2DFollow.h"
#include "presentation/DateFromGame.h"
#include "presentation/FlipConstraint.h"
#include "presentation/LookMouse.h"
#include "presentation/MouseFollow.h"
#include "presentation/Original.h"
#include "presentation/RandomChilden.h"
#include "presentation/RendererSorting.h"
#include "presentation/SelfAdaption.h"
#include "presentation/TileSpriteQuad.h"
#include "presentation/TransparencyTransitions.h"

namespace sg {

void registerPresentationTypes() {
    auto& r = TypeRegistry::instance();
    // One name stands for the whole list: DateFromGame is added first, so finding it means an
    // earlier call came through. Removing or renaming that entry would break this guard.
    if (r.find("DateFromGame")) return;
    r.add<DateFromGame>("DateFromGame");
    r.add<NightChange>("NightChange");
    r.add<AutoFlip>("AutoFlip");
    r.add<SelfAdaption>("SelfAdaption");
    r.add<MouseFollow>("MouseFollow");
    r.add<LookMouse>("LookMouse");
    r.add<TransparencyTransitions>("TransparencyTransitions");
    r.add<RandomChilden>("RandomChilden");
    r.add<ProportionAdaption>("ProportionAdaption");
    r.add<FlipConstraint>("FlipConstraint");
    r.add<AutoLayering>("AutoLayering");
    r.add<Original>("Original");
    r.add<RendererSorting>("RendererSorting");
    r.add<AudioControl>("AudioControl");
    r.add<Camera2DFollow>("Camera2DFollow");
    r.add<BaseBehaviour>("BaseBehaviour");
    r.add<TileSpriteQuad>("TileSpriteQuad");
}

void resetPresentationRunState() {
    // Static fields outlive a scene, so a type here that gains static run state needs a line of
    // its own, or its values carry over into the next run.
    DateFromGame::resetRunState();
    Camera2DFollow::resetRunState();
    AudioControl::VoicesCreated = 0;
}

} // namespace sg
