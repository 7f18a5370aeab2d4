/*
 * Replaces a loot marker in the running scene with an item. onStart schedules Drop, which finds
 * the PropsLibrary, draws a position, has kindAt turn it into a kind and instantiates the
 * library's template for that kind. The count in Drop and the table in kindAt must cover the same
 * flags, so a new kind needs both changed, and templateOf as well.
 */
#include "props/Props.h"

#include "flow/EnumNames.h"

#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"

#include <fmt/format.h>
#include <utility>

namespace sg {

void PropsLibrary::describe(TypeBuilder<PropsLibrary>& t) {
    t.field("Medicine", &PropsLibrary::Medicine)
        .field("Food", &PropsLibrary::Food)
        .field("Ammo", &PropsLibrary::Ammo)
        .field("Melee", &PropsLibrary::Melee)
        .field("Remote", &PropsLibrary::Remote);
}

PropsLibrary* PropsLibrary::find() {
    Entity gc = Scene::current().find("GameControl", true);
    return gc ? gc.get<PropsLibrary>() : nullptr;
}

// Survivor has no template here and leaves t null, so it ends in the same ContentError as a
// template that is not set. The returned reference points into this component and lasts no longer
// than it does.
const TemplateRef& PropsLibrary::templateOf(PropType kind) const {
    const TemplateRef* t = nullptr;
    switch (kind) {
    case PropType::Medicine:
        t = &Medicine;
        break;
    case PropType::Food:
        t = &Food;
        break;
    case PropType::Ammo:
        t = &Ammo;
        break;
    case PropType::Melee:
        t = &Melee;
        break;
    case PropType::Remote:
        t = &Remote;
        break;
    case PropType::Survivor:
        break;
    }
    if (!t || !*t)
        throw ContentError(fmt::format(
            "PropsLibrary on \"GameControl\": no item template for kind {}", int32_t(kind)));
    return *t;
}

void Props::describe(TypeBuilder<Props>& t) {
    t.field("Food", &Props::Food)
        .field("Medicine", &Props::Medicine)
        .field("Ammo", &Props::Ammo)
        .field("Weapon_Melee", &Props::Weapon_Melee)
        .field("Weapon_Remote", &Props::Weapon_Remote)
        .op("Drop", &Props::Drop);
}

void Props::onStart() {
    // The string is the name describe registers for Drop, so the two have to change together.
    invoke("Drop", 0.2f);
}

// With only Medicine and Melee allowed, position 0 gives Medicine, 1 gives Melee and 2 returns
// false. On false, kind stays as the caller had it.
bool Props::kindAt(int32_t position, PropType& kind) const {
    const std::pair<bool, PropType> order[] = {{Food, PropType::Food},
                                               {Medicine, PropType::Medicine},
                                               {Ammo, PropType::Ammo},
                                               {Weapon_Melee, PropType::Melee},
                                               {Weapon_Remote, PropType::Remote}};
    int32_t at = 0;
    for (const auto& [allowed, k] : order) {
        if (!allowed) continue;
        if (at == position) {
            kind = k;
            return true;
        }
        ++at;
    }
    return false;
}

void Props::Drop() {
    // 1. The library, and the marker no longer shows.
    propsLibrary = PropsLibrary::find();
    PropsLibrary* lib = propsLibrary.get();
    if (!lib)
        throw ContentError(fmt::format(
            "loot marker \"{}\": no PropsLibrary on the entity \"GameControl\"", entity().name()));
    if (auto* sr = get<SpriteRenderer>()) sr->sprite.clear();
    // 2. One of the allowed kinds, each as likely.
    typeCount = 1 + int32_t(Food) + int32_t(Medicine) + int32_t(Ammo) + int32_t(Weapon_Melee) +
                int32_t(Weapon_Remote);
    // typeCount is one above the number of allowed kinds, so the second argument equals that
    // number: Food and Ammo give typeCount 3 and range(0, 2). With no kind allowed, kindAt returns
    // false and the marker goes without leaving an item.
    randomIndex = Random::range(0, typeCount - 1);
    // 3. Its item in the marker's place, beside the marker.
    PropType kind{};
    typeIndex = randomIndex;
    if (kindAt(randomIndex, kind)) {
        Entity e = entity();
        Scene::current().instantiate(lib->templateOf(kind), e.position(), e.rotation(), e.parent());
    }
    // 4. The marker has done its work.
    entity().destroy();
}

} // namespace sg
