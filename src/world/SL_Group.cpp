#include "world/SL_Group.h"

#include "persistence/RoomRecords.h"
#include "platform/Scene.h"
#include "props/GainProp.h"
#include "props/Props.h"
#include "world/IndoorCreator.h"
#include "world/IndoorRoles.h"

namespace sg {

void SL_Group::describe(TypeBuilder<SL_Group>& t) {
    t.field("_Type", &SL_Group::_Type);
}

void SL_Group::onCreated() {
    Scene& s = Scene::current();
    if (Entity creator = s.find("CreatorRoom", true))
        if (const IndoorCreator* ic = creator.get<IndoorCreator>())
            zombieGroup_Default = ic->ZombieGroup_Indoor;
    if (_Type == ObjectType::Role) {
        entity().setTag("Indoor_Roles");
        LoadRole();
    } else {
        entity().setTag("Indoor_Drops");
        LoadProp();
    }
}

namespace {
// The template's default contents go before they start: a loot marker or a role marker
// destroyed now never rolls.
void clearChildren(Entity container) {
    for (Entity c : container.children())
        c.destroy();
}
} // namespace

void SL_Group::LoadProp() {
    if (!IndoorCreator::IsLoad) return;
    clearChildren(entity());
    const PropsLibrary* lib = PropsLibrary::find();
    for (const Save_PropAttribute& p : RoomRecords::RoomAtribute.PropList()) {
        // The library knows the five loot kinds; any other record reuses the template of the
        // item before it, and is dropped when it comes first.
        switch (p.PropType()) {
        case PropType::Medicine:
        case PropType::Food:
        case PropType::Ammo:
        case PropType::Melee:
        case PropType::Remote:
            if (lib) propPref = lib->templateOf(p.PropType());
            break;
        default:
            break;
        }
        if (!propPref) continue;
        prop =
            Scene::current().instantiate(propPref, p.Postion(), p.Roation().zDegrees(), entity());
        prop.setPosition(p.Postion());
        prop.setRotation(p.Roation().zDegrees());
        if (GainProp* g = prop.get<GainProp>()) g->ResultIndex = p.Index();
    }
}

void SL_Group::LoadRole() {
    if (!IndoorCreator::IsLoad) return;
    clearChildren(entity());
    indoorRoles().restoreRoles(entity(), RoomRecords::RoomAtribute, zombieGroup_Default);
}

} // namespace sg
