/*
 * Answers what the rooms ask about survivors and zombies by reading and changing components in the
 * current scene. Two pairs of methods must mirror each other: removeMover stores the settings of a
 * survivor's movement components and addMover builds them again from that store, while
 * captureRoles writes a room's packs and wild survivors into a record from which restoreRoles
 * makes new ones. The store is the one state the single answer object owns; the zombie target list
 * and the indoor group are statics of other classes.
 */
#include "game/IndoorRolesAnswer.h"

#include "combat/Health.h"
#include "combat/NavAgent.h"
#include "combat/Range_GetZombies.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "survivors/CameraTarget.h"
#include "survivors/ClickToMove.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/SurvivorAI.h"
#include "survivors/WildSurvivorCreator.h"
#include "world/IndoorRoles.h"
#include "zombies/Z_ProfessionAppearance.h"
#include "zombies/ZombieAI.h"
#include "zombies/ZombieGroup.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace sg {

namespace {

// A component's authoring values as its declaration writes them, to be read back into a new one.
nlohmann::json settingsOf(const Component* c) {
    // Keyed by field name, the key addWith looks up, so what one writes the other finds.
    nlohmann::json j = nlohmann::json::object();
    for (const FieldInfo& f : c->type().fields)
        j[f.name] = f.write(c);
    return j;
}

// Adds a component of the named type with the given authoring values applied before it is
// created, so it starts out with them as a template's copy would.
Component* addWith(Entity e, const char* typeName, const nlohmann::json& settings) {
    // The result is null when the name is not registered or the scene gives no component.
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type) return nullptr;
    Scene& s = Scene::current();
    Component* c = s.addComponent(e, *type, false);
    if (!c) return nullptr;
    LoadContext ctx;
    ctx.entityPath = e.name();
    ctx.component = typeName;
    // A field missing from the settings stays as the new component has it, so an empty object
    // yields a component with its defaults.
    for (const FieldInfo& f : type->fields)
        if (auto it = settings.find(f.name); it != settings.end()) {
            ctx.field = f.name;
            f.read(c, *it, ctx);
        }
    s.runCreated({c});
    return c;
}

// captureRoles records no body size for a wild survivor, so restoreRoles picks the big template by
// profession.
bool isBigProfession(Profession p) {
    return p == Profession::Strong || p == Profession::StrongBlack;
}

class Answer final : public IndoorRoles {
  public:
    int32_t healthValue(Entity survivor) const override {
        const Health* h = survivor.get<Health>();
        return h ? h->Value : 0;
    }

    // Takes both movement components off and keeps their settings until addMover. One the survivor
    // lacks leaves an empty object, from which addMover makes a component with defaults.
    void removeMover(Entity survivor) override {
        Kept k{survivor, nlohmann::json::object(), nlohmann::json::object()};
        if (ClickToMove* m = survivor.get<ClickToMove>()) {
            // The settings must be read before the component is destroyed.
            k.mover = settingsOf(m);
            m->setEnabled(false);
            Scene::current().destroy(m);
        }
        if (NavAgent* a = survivor.get<NavAgent>()) {
            k.agent = settingsOf(a);
            a->Stop();
            a->setEnabled(false);
            Scene::current().destroy(a);
        }
        // Dropping an older entry first keeps at most one per survivor: a second removal replaces
        // what the first stored.
        forget(survivor);
        kept.push_back(std::move(k));
    }

    // Adds only the components that are absent. A survivor with no stored entry gets them with
    // default settings.
    void addMover(Entity survivor) override {
        nlohmann::json mover = nlohmann::json::object(), agent = nlohmann::json::object();
        for (auto& k : kept)
            if (k.who == survivor) {
                // Copied out, because forget below erases the entry.
                mover = k.mover;
                agent = k.agent;
            }
        forget(survivor);
        // The mover needs an agent and would make a default one of its own.
        if (!survivor.get<NavAgent>()) addWith(survivor, "NavAgent", agent);
        if (!survivor.get<ClickToMove>()) addWith(survivor, "ClickToMove", mover);
    }

    void clearZombieTargets() override { Range_GetZombies::TargetList.clear(); }
    void arrive(Entity survivor, Vec3 at) override {
        // The place of arrival becomes the target, so no earlier destination is left to walk to;
        // the agent stays off until other code enables it.
        if (auto* m = survivor.get<ClickToMove>()) m->Target = at.xy();
        if (auto* a = survivor.get<NavAgent>()) a->setEnabled(false);
    }
    void forEachZombie(const std::function<void(Vec2 at, bool boss)>& f) const override {
        for (const ZombieAI* ai : Scene::current().findComponents<ZombieAI>())
            if (ai->enabled()) f(Physics2D::drawnPosition(ai->entity()), ai->IsBoss);
    }

    std::vector<Entity>& indoorGroup() override { return CameraTarget::survivorGroup_indoor; }

    void captureRoles(Entity container, Save_RoomAttribute& record) const override {
        std::vector<Save_ZombieGroup> packs;
        std::vector<Save_SurvivorAttribute> wild;
        // Only direct children with one of the two tags are recorded.
        for (Entity c : container.children()) {
            if (!c.valid()) continue;
            if (c.compareTag("ZombieGroup")) {
                Save_ZombieGroup g;
                g.ZombiePostion(c.position());
                std::vector<Save_ZombieAttribute> list;
                for (Entity z : c.children()) {
                    if (!z.valid()) continue;
                    Save_ZombieAttribute a;
                    // A zombie without one of these components leaves the matching values of its
                    // record as constructed.
                    if (const auto* look = z.get<Z_ProfessionAppearance>()) {
                        a.Gender(look->_Gender);
                        a.Profession(look->_Profession);
                    }
                    if (const Health* h = z.get<Health>()) a.Health(h->Value);
                    if (const ZombieAI* ai = z.get<ZombieAI>()) a.EliteIndex(ai->A_EliteIndex);
                    a.Postion(z.position());
                    list.push_back(a);
                }
                g.ZombieList(std::move(list));
                packs.push_back(std::move(g));
            } else if (c.compareTag("WildSurvivor")) {
                Save_SurvivorAttribute s;
                if (const auto* look = c.get<ProfessionAppearance>()) {
                    s.Gender = look->_Gender;
                    s.Profession = look->_Profession;
                }
                s.Postion = c.position();
                wild.push_back(s);
            }
        }
        record.ZombieGroup(std::move(packs));
        record.SurviorList(std::move(wild));
    }

    // Adds to the container and removes nothing from it, so calling this twice for one record
    // would double the room's roles.
    void restoreRoles(Entity container, const Save_RoomAttribute& record,
                      const TemplateRef& pack) override {
        Scene& s = Scene::current();
        for (const Save_ZombieGroup& g : record.ZombieGroup()) {
            // Without a pack template no zombies come back, but the wild survivors below still do.
            if (!pack) break;
            Entity p = s.instantiate(pack, g.ZombiePostion(), 0, container);
            p.setPosition(g.ZombiePostion());
            const auto* group = p.get<ZombieGroup>();
            for (const Save_ZombieAttribute& a : g.ZombieList()) {
                const TemplateRef* t = nullptr;
                // A negative index means the normal model, others count into the elite list: with
                // two elite models, 0 and 1 are valid and 2 leaves the zombie out. The sign is
                // tested first because the cast would turn -1 into a huge number.
                if (group && a.EliteIndex() < 0)
                    t = &group->ZobieModel_Nomal;
                else if (group && size_t(a.EliteIndex()) < group->ZombieModel_Elite.size())
                    t = &group->ZombieModel_Elite[size_t(a.EliteIndex())];
                if (!t || !*t) continue;
                Entity z = s.instantiate(*t, a.Postion(), 0, p);
                if (auto* look = z.get<Z_ProfessionAppearance>()) {
                    look->_Gender = a.Gender();
                    look->_Profession = a.Profession();
                }
                if (ZombieAI* ai = z.get<ZombieAI>()) {
                    ai->A_EliteIndex = a.EliteIndex();
                    ai->A_IsRoomZombie = true;
                }
                if (Health* h = z.get<Health>()) h->Value = a.Health();
                z.setPosition(a.Postion());
            }
        }
        const WildSurvivorCreator* wc = nullptr;
        // The creator in the scene supplies the body templates; without it no wild survivor is
        // rebuilt.
        if (Entity e = s.find("WildSurvivorCreator", true)) wc = e.get<WildSurvivorCreator>();
        for (const Save_SurvivorAttribute& r : record.SurviorList()) {
            if (!wc) break;
            const TemplateRef& t = isBigProfession(r.Profession) ? wc->BigSurvivor : wc->Survivor;
            if (!t) continue;
            Entity w = s.instantiate(t, r.Postion, 0, container);
            if (SurvivorAI* ai = w.get<SurvivorAI>()) ai->NotRelease = true;
            if (Health* h = w.get<Health>()) h->DontDestroy = true;
            if (auto* look = w.get<ProfessionAppearance>()) {
                look->_Gender = r.Gender;
                look->_Profession = r.Profession;
            }
            w.setPosition(r.Postion);
        }
    }

    void reset() { kept.clear(); }

  private:
    struct Kept {
        Entity who;
        nlohmann::json mover, agent;
    };
    // Survivors carried by the transfer under way, with the settings their movers had.
    std::vector<Kept> kept;
    void forget(Entity e) {
        // Entries whose entity is no longer valid go as well, so survivors lost during a transfer
        // do not pile up.
        std::erase_if(kept, [&](const Kept& k) { return k.who == e || !k.who.valid(); });
    }
};

// Both functions below go through this one object, so the reset clears the same store the rooms
// fill.
Answer& answer() {
    static Answer a;
    return a;
}

} // namespace

IndoorRoles& indoorRolesAnswer() {
    return answer();
}

void resetIndoorRolesAnswer() {
    answer().reset();
}

} // namespace sg
