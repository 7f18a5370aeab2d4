/*
 * Keeps the group's shared state and applies its rules once a frame, in a fixed order: count the
 * members, starve them, end the game, then weapon mode, experience, meals and counters. The static
 * AmmoCount and FoodCount are the real supplies and outlive a scene; the fields Ammo and Food are
 * the starting amounts and then the displayed numbers that follow the real ones. FoodReduce shows
 * what each meal took, UI_Population shows the weapon mode, and Animal keeps the list by which
 * companions are left out of the head count.
 */
#include "survivors/SurvivorGroup.h"

#include "combat/Health.h"
#include "flow/GameControl.h"
#include "platform/Content.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "survivors/SurvivorAttributes.h"

#include <fmt/format.h>
#include <string>

namespace sg {

namespace {
// A missing counter or indicator is a content error: fail loudly with the scene's name.
Entity required(const std::string& name) {
    Entity e = Scene::current().find(name, true);
    if (!e)
        throw ContentError(
            fmt::format("content error: scene \"{}\": SurvivorGroup needs an entity named \"{}\"",
                        Scene::current().name(), name));
    return e;
}
TextMesh* requiredText(const std::string& name) {
    TextMesh* t = required(name).get<TextMesh>();
    if (!t)
        throw ContentError(fmt::format(
            "content error: scene \"{}\": entity \"{}\": component \"TextMesh\": missing",
            Scene::current().name(), name));
    return t;
}
void setColor(TextMesh* t, const Color& c) {
    if (t) t->color = c;
}
} // namespace

void SurvivorGroup::describe(TypeBuilder<SurvivorGroup>& t) {
    t.field("Ammo", &SurvivorGroup::Ammo, kNonNegative)
        .field("Food", &SurvivorGroup::Food, kNonNegative)
        .field("FoodDownSecond", &SurvivorGroup::FoodDownSecond, kNonNegative)
        .field("FoodWarnMeals", &SurvivorGroup::FoodWarnMeals, kNonNegative)
        .op("Weapon", &SurvivorGroup::Weapon);
}

void SurvivorGroup::resetRunState() {
    AverageY = 0;
    SurvivorCount = 0;
    IsRemote = false;
    ExpPool = 0;
    AmmoCount = FoodCount = 0;
    DeathCount = KillZombieCount = KillBossCount = MaxLvCount = 0;
}

void SurvivorGroup::onCreated() {
    // Supplies are filled from the fields on the initial level alone; on other levels the static
    // counts carry over from the level before.
    if (GameControl::Level == GameControl::Level_initial) {
        AmmoCount = Ammo;
        FoodCount = Food;
    }
    foodSecond = Time::time() + float(FoodDownSecond);
    txtPopulation = requiredText("PopulationText");
    txtAmmo = requiredText("AmmoText");
    txtFood = requiredText("FoodText");
    foodReduce = required("FoodReduce").get<FoodReduce>();
    if (!foodReduce)
        throw ContentError(fmt::format(
            "content error: scene \"{}\": entity \"FoodReduce\": component \"FoodReduce\": missing",
            Scene::current().name()));
    ui_Remote = required("SwitchWeaponRemote");
    ui_Melee = required("SwitchWeaponMelee");
    ui_Remote.setActive(false);
    ui_Melee.setActive(false);
}

namespace {
std::vector<Animal*>& animalList() {
    static std::vector<Animal*> list;
    return list;
}
} // namespace

// Remembers its own place in the list, so that onDestroyed can remove it without a search.
void Animal::onCreated() {
    listIndex_ = animalList().size();
    animalList().push_back(this);
}
void Animal::onDestroyed() {
    auto& list = animalList();
    // An animal that was never listed, or is already removed, has the index SIZE_MAX and stops
    // here.
    if (listIndex_ >= list.size() || list[listIndex_] != this) return;
    // The last entry fills the gap: removing A from A, B, C leaves C, B, and C's index becomes 0.
    // Order is lost, which the count does not need.
    list[listIndex_] = list.back();
    list[listIndex_]->listIndex_ = listIndex_;
    list.pop_back();
    // Has to come last, because when this animal is itself the last entry, the index written above
    // is its own.
    listIndex_ = SIZE_MAX;
}
const std::vector<Animal*>& Animal::listed() {
    return animalList();
}

void SurvivorGroup::onFrame() {
    if (isOver_) return;
    Entity self = entity();
    // 2. Member count: children minus companion animals.
    int children = self.childCount();
    // The animals among the active members (at any depth), as a search of the subtree would
    // find them.
    int animals = 0;
    // Six children of which two are active animals make four survivors, the number that
    // starvation, meals and game over go by.
    for (const Animal* a : Animal::listed()) {
        const Entity e = a->entity();
        if (a->alive() && e.activeInHierarchy() && (e == self || e.isChildOf(self))) ++animals;
    }
    SurvivorCount = children - animals;
    if (auto* t = txtPopulation.get()) t->text = std::to_string(SurvivorCount);
    // 3. Starvation.
    if (FoodCount <= 0 && SurvivorCount > 0) {
        // Every child with Health is hit, animals too. SurvivorCount keeps the value taken above,
        // so the game does not end in the frame that starves the group.
        for (Entity c : self.children())
            if (auto* h = c.get<Health>()) h->Value = 0;
    }
    // 4. Game over.
    if (SurvivorCount == 0) {
        isOver_ = true;
        GameControl::IsGameOver = true;
        return;
    }
    // 5. Mean height of all children, animals included.
    if (children > 0) {
        float sum = 0;
        for (Entity c : self.children())
            sum += c.position().y;
        AverageY = sum / float(children);
    }
    // 6. Weapon mode.
    if (AmmoCount <= 0) {
        // Without ammunition melee mode is forced every frame, and the switch button is not even
        // read.
        AmmoCount = 0;
        IsRemote = false;
    } else if (!GameControl::IsPause && Input::buttonDown(Input::Secondary)) {
        toggleWeapon();
    }
    // 7. Experience sharing among members below the highest level.
    if (ExpPool != 0) {
        survivorAttributesList.clear();
        // The list is rebuilt for each payout, so pointers from an earlier frame are never used.
        // Inactive members are left out.
        for (auto* a : self.getAllInChildren<SurvivorAttributes>(false))
            if (a->entity() != self && a->Level <= 2) survivorAttributesList.push_back(a);
        if (!survivorAttributesList.empty()) {
            // A pool of 90 among three members gives 30 each.
            float share = ExpPool / float(survivorAttributesList.size());
            for (auto* a : survivorAttributesList)
                a->Exp += share;
        }
        // The pool is emptied even when no member could take a share, so that experience is lost,
        // not saved up.
        ExpPool = 0;
    }
    // 8. Food consumption; animals do not eat.
    if (foodSecond < Time::time()) {
        // The next meal is timed from now, not from when this one was due, so a long frame costs
        // one meal and not several.
        foodSecond = Time::time() + float(FoodDownSecond);
        FoodCount -= SurvivorCount;
        if (auto* f = foodReduce.get()) f->Show(SurvivorCount);
        // Five survivors with 3 food left would bring the count to -2. It is held at 0, and step 3
        // starves the group in the next frame unless food has come in.
        if (FoodCount < 0) FoodCount = 0;
    }
    // Everyone dies at once when the food is gone: warn while only the last meals are left.
    const bool lowFood = FoodWarnMeals > 0 && FoodCount < SurvivorCount * FoodWarnMeals;
    // Goes by the real FoodCount, while the amber colour below goes by the displayed Food, so the
    // two can change at different frames while the counter is still climbing.
    if (auto* f = foodReduce.get()) f->Hold = lowFood;
    // 9. Displayed counters: gains count up one a frame, losses show at once.
    if (Ammo < AmmoCount) ++Ammo;
    if (Ammo > AmmoCount) Ammo = AmmoCount;
    if (Food < FoodCount) ++Food;
    if (Food > FoodCount) Food = FoodCount;
    TextMesh* ta = txtAmmo.get();
    TextMesh* tf = txtFood.get();
    TextMesh* tp = txtPopulation.get();
    if (ta) ta->text = std::to_string(Ammo);
    if (tf) tf->text = std::to_string(Food);
    // 10. Counter colours, compared exactly.
    const Color white = Color::white(), red = Color::red();
    if (ta) {
        if (Ammo <= 0)
            setColor(ta, red);
        else if (ta->color == red && Ammo > 0)
            setColor(ta, white);
    }
    if (tf) {
        // Equal food changes nothing here: with four survivors the counter turns red at 3, stays
        // red at 4 and leaves red at 5.
        if (Food < SurvivorCount)
            setColor(tf, red);
        else if (tf->color == red && Food > SurvivorCount)
            setColor(tf, white);
        // Amber between the red of the last meal and the white of plenty.
        const Color amber{1, 0.6f, 0.1f, 1};
        // Reads the colour just set above, so a counter that has left red can turn amber in the
        // same frame. The exact comparisons work because the same constants are assigned and
        // tested.
        if (tf->color != red) {
            const bool warn = FoodWarnMeals > 0 && Food < SurvivorCount * FoodWarnMeals;
            if (warn && tf->color != amber)
                setColor(tf, amber);
            else if (!warn && tf->color == amber)
                setColor(tf, white);
        }
    }
    if (tp) {
        if (SurvivorCount <= 0)
            setColor(tp, red);
        else if (tp->color == red && SurvivorCount > 0)
            setColor(tp, white);
    }
}

// The same switch as the button in onFrame, with the same check for a pause.
void SurvivorGroup::Weapon() {
    if (GameControl::IsPause) return;
    toggleWeapon();
}

void SurvivorGroup::toggleWeapon() {
    IsRemote = !IsRemote;
    ui_Remote.setActive(IsRemote);
    ui_Melee.setActive(!IsRemote);
}

// ---------------------------------------------------------------- FoodReduce

void FoodReduce::describe(TypeBuilder<FoodReduce>& t) {
    t.field("TransparentSpeed", &FoodReduce::TransparentSpeed, kNonNegative);
}

void FoodReduce::onStart() {
    text = get<TextMesh>();
    if (auto* t = text.get()) t->color.a = 0;
}

void FoodReduce::Show(int32_t Count) {
    // Show may be called before onStart has run, so it looks up the text itself.
    if (!text) text = get<TextMesh>();
    if (auto* t = text.get()) {
        t->text = "-" + std::to_string(Count);
        t->color.a = 1; // fully opaque until it fades
    }
    IsShow = true;
}

void FoodReduce::onFrame() {
    // Hold stops the fade without ending it: IsShow stays set, and fading goes on from the same
    // alpha once Hold is cleared.
    if (!IsShow || Hold) return;
    TextMesh* t = text.get();
    if (!t) return;
    // The step is per frame, not per second: at 0.01 a full fade takes about 100 frames.
    alpha = t->color.a - TransparentSpeed;
    if (alpha <= 0) {
        alpha = 0;
        IsShow = false;
    }
    t->color.a = alpha;
}

// ---------------------------------------------------------------- UI_Population

void UI_Population::describe(TypeBuilder<UI_Population>&) {}

void UI_Population::onStart() {
    if (Entity m = entity().find("Population_M")) sr_w = m.get<SpriteRenderer>();
    if (Entity r = entity().find("Population_R")) sr_r = r.get<SpriteRenderer>();
}

void UI_Population::onFrame() {
    SpriteRenderer* w = sr_w.get();
    SpriteRenderer* r = sr_r.get();
    // Both pictures are needed; with either one missing, neither is switched.
    if (!w || !r) return;
    bool remote = SurvivorGroup::IsRemote;
    if (r->enabled() != remote) r->setEnabled(remote);
    if (w->enabled() == remote) w->setEnabled(!remote);
}

} // namespace sg
