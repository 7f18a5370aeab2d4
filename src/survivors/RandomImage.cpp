/*
 * Chooses the pictures of one body part and swaps a zombie's head between day and night.
 * DelayStart first lets pickLists take the lists for the owner's gender, then picks by drawing, by
 * a loaded Index or, for a zombie risen from a survivor, by the record that survivor left. A
 * survivor writes its choice into the RandomImgAttribute shared with its SurvivorAI, which is how
 * the same looks can reach the zombie later. DelayUpdate polls the day and night flag and relies
 * on the lists and head position that DelayStart stored.
 */
#include "survivors/RandomImage.h"

#include "flow/Ranges.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "presentation/DateFromGame.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/RandomImgAttribute.h"
#include "survivors/SurvivorAI.h"
#include "zombies/Z_ProfessionAppearance.h"
#include "zombies/ZombieAI.h"

#include <fmt/format.h>

namespace sg {

void RandomImage::describe(TypeBuilder<RandomImage>& t) {
    t.poseFree()
        .field("IsSurvivor", &RandomImage::IsSurvivor)
        .field("NightChange", &RandomImage::NightChange)
        .field("A_IsLoad", &RandomImage::A_IsLoad)
        .field("ListCount", &RandomImage::ListCount, kMakeCount)
        .field("Index", &RandomImage::Index, kPictureIndex)
        .field("SpriteList", &RandomImage::SpriteList)
        .field("FemaleSpriteList", &RandomImage::FemaleSpriteList)
        .field("EvilDeadList", &RandomImage::EvilDeadList)
        .field("EvilDeadList_Female", &RandomImage::EvilDeadList_Female)
        // Head styles share the list out between them: more styles than pictures picks
        // pictures past its end.
        .rule("ListCount",
              [](const RandomImage& r) {
                  for (const auto* list : {&r.SpriteList, &r.FemaleSpriteList})
                      if (!(*list)->empty() && size_t(r.ListCount) > (*list)->size())
                          return fmt::format("{} head styles for a list of {} pictures",
                                             r.ListCount, (*list)->size());
                  return std::string();
              })
        .rule("Index",
              [](const RandomImage& r) {
                  // The gender may be drawn at run time, so a loaded Index has to fit both lists.
                  // With 5 pictures for one gender and 4 for the other, 4 is refused. An empty
                  // list is not checked.
                  for (bool female : {false, true})
                      if (r.A_IsLoad && r.choices(female) > 0 && r.Index >= r.choices(female))
                          return fmt::format("picture {} of {}", r.Index, r.choices(female));
                  return std::string();
              })
        .op("DelayStart", &RandomImage::DelayStart)
        .op("DelayUpdate", &RandomImage::DelayUpdate);
}

int32_t RandomImage::choices(bool female) const {
    if (ListCount >= 2) return ListCount;
    return int32_t((female ? FemaleSpriteList : SpriteList)->size());
}

// The part must hang exactly two levels below the entity that carries the appearance and behaviour
// components, or the lookups on the owner miss them.
Entity RandomImage::owner() const {
    return entity().parent().parent();
}

void RandomImage::onStart() {
    // After the gender has been decided at 0.01 s.
    invoke("DelayStart", 0.05f);
    // Only a zombie's night-changing head ever acts on the tick; every other part would spend
    // thousands of empty calls a second in a horde.
    if (!IsSurvivor && NightChange) invokeRepeating("DelayUpdate", 0.1f, 0.1f);
}

// The survivor's component is asked first, then the zombie's. With neither, gender keeps its
// value, and anything but Female selects the male lists.
void RandomImage::pickLists() {
    Entity o = owner();
    professionAppearance = o.get<ProfessionAppearance>();
    z_professionAppearance = o.get<Z_ProfessionAppearance>();
    if (auto* pa = professionAppearance.get())
        gender = pa->_Gender;
    else if (auto* zp = z_professionAppearance.get())
        gender = zp->_Gender;
    bool female = gender == Gender::Female;
    spriteList = female ? FemaleSpriteList : SpriteList;
    evilDeadList = female ? EvilDeadList_Female : EvilDeadList;
}

void RandomImage::setSprite(Entity e, SpriteName s) {
    if (auto* sr = e.get<SpriteRenderer>()) sr->sprite = s;
}

namespace {
// Bounds check for the picture lookups in DelayStart: an index outside the list raises an error
// naming the part and its role. An empty list therefore fails for whatever index comes in.
SpriteName at(const Shared<std::vector<SpriteName>>& shared, int32_t i, Entity where) {
    const std::vector<SpriteName>& list = *shared;
    if (i < 0 || size_t(i) >= list.size())
        throw ContentError(
            fmt::format("body part \"{}\" of \"{}\": picture {} is beyond its list of {}",
                        where.name(), where.parent().parent().name(), i, list.size()));
    return list[size_t(i)];
}
} // namespace

void RandomImage::DelayStart() {
    pickLists();
    Entity o = owner();
    // A zombie takes over the record only when it has risen from a survivor; otherwise it draws
    // its own looks.
    if (!IsSurvivor)
        if (auto* z = o.get<ZombieAI>()) {
            IsSurvivorChange = z->IsSurvivorChange;
            if (IsSurvivorChange) randomImgAttribute = z->_RandomImgAttribute;
        }
    if (IsSurvivor)
        if (auto* ai = o.get<SurvivorAI>()) randomImgAttribute = ai->_RandomImgAttribute;
    // Set before the return below, so that DelayUpdate also treats the parts of special
    // professions as started.
    delayStarted = true;
    Profession p = Profession::Normal;
    if (auto* pa = professionAppearance.get())
        p = pa->_Profession;
    else if (auto* zp = z_professionAppearance.get())
        p = zp->_Profession;
    // Special professions get no random parts; for survivors, ProfessionAppearance::SetRole has
    // already written the sprites by now.
    if (p != Profession::Normal) return;
    bool risen = IsSurvivorChange && randomImgAttribute;
    // Only a survivor writes to the record. For a zombie rec stays null, so its draws leave the
    // record alone.
    RandomImgAttribute* rec = IsSurvivor ? randomImgAttribute.get() : nullptr;
    Entity self = entity();
    int32_t choice = 0;
    if (ListCount >= 2) {
        loopCount = IsSurvivor ? 3 : 2;
        // The part may have fewer children than pictures per style, so the smaller number limits
        // the loop.
        int32_t n = std::min(loopCount, self.childCount());
        if (risen) {
            // Risen heads come in pairs: style 3 shows pictures 6 and 7 on the first two children.
            choice = randomImgAttribute->headImgIndex;
            for (int32_t k = 0; k < n; ++k)
                setSprite(self.child(k), at(evilDeadList, risenHeadPicture(choice, k), self));
        } else {
            // Integer division: 12 pictures in 4 styles give 3 each, so style 2 starts at picture
            // 6 and covers 6 to 8. With 13 pictures the last one belongs to no style.
            itemCount = int32_t(spriteList->size()) / ListCount;
            choice = A_IsLoad ? Index : Random::range(0, ListCount);
            if (rec) rec->headImgIndex = choice;
            // First picture of the style, kept because DelayUpdate puts it back in the morning.
            headIndex = choice * itemCount;
            for (int32_t k = 0; k < n; ++k)
                setSprite(self.child(k), at(spriteList, headPicture(choice, itemCount, k), self));
        }
    } else if (ListCount == 1) {
        if (risen) {
            choice = randomImgAttribute->legImgIndex;
            for (Entity c : self.children())
                setSprite(c, at(evilDeadList, choice, self));
        } else {
            choice = A_IsLoad ? Index : Random::range(0, int(spriteList->size()));
            if (rec) rec->legImgIndex = choice;
            for (Entity c : self.children())
                setSprite(c, at(spriteList, choice, self));
        }
    } else {
        if (risen) {
            choice = randomImgAttribute->upperBodyImgIndex;
            setSprite(self, at(evilDeadList, choice, self));
        } else {
            choice = A_IsLoad ? Index : Random::range(0, int(spriteList->size()));
            if (rec) rec->upperBodyImgIndex = choice;
            setSprite(self, at(spriteList, choice, self));
        }
    }
    // Index ends up with the choice actually shown, whether drawn, loaded or inherited, so the
    // described field matches the looks.
    randomList = choice;
    Index = choice;
}

void RandomImage::DelayUpdate() {
    if (IsSurvivor || !NightChange) return;
    // Nothing to do until day or night turns; the heads are looked up only then.
    if (DateFromGame::IsNight == nightImg) return;
    Entity day = entity().find("Head_Day");
    Entity night = entity().find("Head_Night");
    auto* daySr = day.get<SpriteRenderer>();
    if (DateFromGame::IsNight && !nightImg) {
        // nightImg stays false here, so the swap is tried again on the next tick, once DelayStart
        // has run.
        if (!delayStarted) {
            pickLists();
            return;
        }
        if (daySr) {
            // The day picture has to be saved before the night one overwrites it; a risen zombie
            // gets it back from here.
            dayHead = daySr->sprite;
            if (auto* n = night.get<SpriteRenderer>()) daySr->sprite = n->sprite;
        }
        // Set even without a day head, so a missing child is not searched for again on each tick
        // of the night.
        nightImg = true;
    } else if (!DateFromGame::IsNight && nightImg) {
        nightImg = false;
        if (!daySr) return;
        // A risen head came from evilDeadList and never set headIndex, so it needs the saved
        // picture; others take the first picture of their style from spriteList.
        if (IsSurvivorChange)
            daySr->sprite = dayHead;
        else if (size_t(headIndex) < spriteList->size())
            daySr->sprite = (*spriteList)[size_t(headIndex)];
    }
}

} // namespace sg
