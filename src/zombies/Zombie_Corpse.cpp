/*
 * Turns a fresh corpse into scattered debris with one blood stain, then strips it to plain
 * decoration. onStart tags the corpse by place, holds the outdoor queue to its cap, thins and
 * pushes the debris, picks the stain and schedules Release under the name that describe registers.
 * Release drops the moving and sounding components and then this one, while the entity stays.
 */
#include "zombies/Zombie_Corpse.h"

#include "flow/Const.h"
#include "flow/GameControl.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "presentation/AudioControl.h"

namespace sg {

void Zombie_Corpse::describe(TypeBuilder<Zombie_Corpse>& t) {
    t.field("BrokenProbability", &Zombie_Corpse::BrokenProbability, kPercent)
        .field("BrokenForce", &Zombie_Corpse::BrokenForce, kNonNegative)
        .field("OutdoorLimit", &Zombie_Corpse::OutdoorLimit, kNonNegative)
        .op("Release", &Zombie_Corpse::Release);
}

Entity Zombie_Corpse::part(const char* name) const {
    Entity e = entity().find(name);
    if (!e) {
        LoadContext c;
        c.entityPath = entity().name();
        c.component = "Zombie_Corpse";
        c.fail(std::string("a corpse needs a child \"") + name + "\"");
    }
    return e;
}

// The limit itself counts as kept: at 25 percent a draw of 0.25 stays and 0.26 goes. At 100 every
// draw stays.
bool Zombie_Corpse::keepPiece(float draw, int32_t probability) {
    return !(draw * 100.0f > float(probability));
}

void Zombie_Corpse::resetRunState() {
    outdoor.clear();
}

void Zombie_Corpse::onStart() {
    // A corpse left in a room is saved with it.
    if (GameControl::IsIndoor) entity().setTag(_Const::INDOOR_CORPSE);
    if (OutdoorLimit > 0 && !entity().compareTag(_Const::INDOOR_CORPSE)) {
        // Corpses destroyed elsewhere leave the queue first, so they do not use up the limit. With
        // a limit of 2 and two live corpses queued, a third pushes out the front one.
        std::erase_if(outdoor, [](Entity e) { return !e.valid(); });
        outdoor.push_back(entity());
        while (int32_t(outdoor.size()) > OutdoorLimit) {
            Scene::current().destroy(outdoor.front());
            outdoor.pop_front();
        }
    }
    Entity broken = part("Broken");
    Entity blood = part("Blood");
    Scene& s = Scene::current();
    std::vector<Entity> pieces = broken.children();
    count = int32_t(pieces.size());
    for (Entity piece : pieces) {
        if (!keepPiece(Random::value(), BrokenProbability)) {
            s.destroy(piece);
            continue;
        }
        piece.setRotation(float(Random::degrees()));
        if (auto* rb = piece.get<Rigidbody2D>()) {
            rb->addForce(Random::insideUnitCircle() * Random::range(-BrokenForce, BrokenForce));
            rb->addTorque(Random::range(-BrokenForce, BrokenForce));
        }
    }
    std::vector<Entity> stains = blood.children();
    count = int32_t(stains.size());
    // With no stains the loop below does nothing, whatever index comes out.
    index = Random::range(0, count);
    for (int32_t i = 0; i < count; ++i)
        if (i != index) s.destroy(stains[size_t(i)]);
    invoke("Release", 2.0f);
}

void Zombie_Corpse::Release() {
    // What remains lies still as decoration.
    Scene& s = Scene::current();
    // Uses find rather than part, so a missing child is passed over here.
    if (Entity broken = entity().find("Broken"))
        for (Entity piece : broken.children())
            if (auto* rb = piece.get<Rigidbody2D>()) s.destroy(rb);
    if (auto* a = get<Animator>()) s.destroy(a);
    if (auto* a = get<AudioSource>()) s.destroy(a);
    if (auto* a = get<AudioControl>()) s.destroy(a);
    // Only the component goes. The entity stays in outdoor and still counts towards OutdoorLimit.
    s.destroy(this);
}

} // namespace sg
