/*
 * Dresses a survivor according to its profession and fills its ranged weapon slot. onStart
 * schedules DelayStart, which settles the gender of a Normal survivor or looks up the library
 * record of a special one and hands it to SetRole. SetRole writes the sprites and copies attack
 * value and weapon indexes to the SurvivorAI. Separately, onFrame looks for a survivor whose
 * RemoteIndex names a weapon while the Remote slot is empty and fills it from the drop's prefab
 * list. Both paths test the slot first, so the weapon is not doubled.
 */
#include "survivors/ProfessionAppearance.h"

#include "flow/EnumNames.h"

#include "combat/Health.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "props/GainProp.h"
#include "survivors/ProfessionLibrary.h"
#include "survivors/RandomImage.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorAttribute.h"

#include <fmt/format.h>

namespace sg {

namespace {
void setSprite(Entity e, const std::string& s) {
    if (auto* sr = e.get<SpriteRenderer>()) sr->sprite = s;
}
Entity placeWeapon(const TemplateRef& t, Entity slot) {
    Entity w = Scene::current().instantiate(t, slot.position(), slot.rotation(), slot);
    // The pose is reset relative to the slot, so the weapon follows the hand whatever offset or
    // scale its template has.
    w.setLocalPosition({0, 0, 0});
    w.setLocalScale({1, 1, 1});
    return w;
}
} // namespace

void ProfessionAppearance::describe(TypeBuilder<ProfessionAppearance>& t) {
    using P = ProfessionAppearance;
    t.field("_Gender", &P::_Gender)
        .field("_Profession", &P::_Profession)
        .field("IsBigSurvivor", &P::IsBigSurvivor)
        .field("A_DontRadnomSkin", &P::A_DontRadnomSkin)
        .field("Head", &P::Head)
        .field("Head_Hit", &P::Head_Hit)
        .field("Head_Dead", &P::Head_Dead)
        .field("UperBody", &P::UperBody)
        .field("Leg", &P::Leg)
        .field("Helee", &P::Helee)
        .field("Remote", &P::Remote)
        .op("DelayStart", &P::DelayStart);
}

Gender ProfessionAppearance::professionGender(Profession p) {
    return (p == Profession::Nurse || p == Profession::CKS) ? Gender::Female : Gender::Male;
}

void ProfessionAppearance::onStart() {
    ai = get<SurvivorAI>();
    // RandomImage reads the gender at 0.05 s, so this must run before that. The name has to match
    // the op registered in describe.
    invoke("DelayStart", 0.01f);
}

void ProfessionAppearance::DelayStart() {
    if (A_DontRadnomSkin) {
        // Parts marked as loaded show their stored Index instead of drawing one. The return also
        // skips the gender draw and SetRole.
        for (RandomImage* ri : entity().getAllInChildren<RandomImage>(true))
            ri->A_IsLoad = true;
        return;
    }
    // The upper bound of range is exclusive: 0 gives female, 1 male. A gender that is already set
    // stays.
    if (_Profession == Profession::Normal && _Gender == Gender::Unknown)
        _Gender = Random::range(0, 2) == 0 ? Gender::Female : Gender::Male;
    pl = ProfessionLibrary::find();
    ProfessionLibrary* lib = pl.get();
    if (!lib) return;
    if (const SurvivorAttribute* sa = lib->record(_Profession))
        SetRole(*sa, professionGender(_Profession));
}

void ProfessionAppearance::SetRole(const SurvivorAttribute& sa, Gender gender) {
    _Gender = gender;
    setSprite(Head, sa.Head);
    setSprite(Head_Hit, sa.Head_Hit);
    setSprite(Head_Dead, sa.Head_Dead);
    setSprite(UperBody, sa.UperBody);
    for (Entity leg : Leg.children())
        setSprite(leg, sa.Leg);
    setSprite(Helee, sa.MeleeImg);
    if (SurvivorAI* s = ai.get()) {
        s->ATK = sa.MeleeATK;
        s->MeleeIndex = sa.MeleeIndex;
    }
    // A restored survivor may already hold its saved ranged variant (put in hand in its first
    // frame); the profession's gun is the same one and does not go in beside it.
    if (sa.Remote && Remote && Remote.childCount() == 0) {
        remote = placeWeapon(sa.Remote, Remote);
        if (SurvivorAI* s = ai.get()) s->RemoteIndex = sa.RemoteIndex;
    }
}

void ProfessionAppearance::onFrame() {
    // A survivor restored with a ranged variant gets its weapon back from the drop's table.
    SurvivorAI* s = ai.get();
    if (!s || s->RemoteIndex < 0 || !Remote || Remote.childCount() > 0) return;
    Health* h = get<Health>();
    if (!h) return;
    std::vector<TemplateRef> list = GainProp::prefabs(h->DropRemote);
    // RemoteIndex is a position in this list: with 3 prefabs, 0 to 2 are valid, while 3 or an
    // unset entry raises the error.
    if (size_t(s->RemoteIndex) >= list.size() || !list[size_t(s->RemoteIndex)])
        throw ContentError(
            fmt::format("survivor \"{}\": ranged variant {} is not in the PrefabList of \"{}\"",
                        entity().name(), s->RemoteIndex, h->DropRemote.name));
    remoteClone = placeWeapon(list[size_t(s->RemoteIndex)], Remote);
}

} // namespace sg
