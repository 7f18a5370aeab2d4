/*
 * Thins out the work of moving things far from the camera: entities with a live body get a role,
 * and a role out of view runs its components' frame and late moments only once every FarInterval
 * frames. Components take the role of the nearest body at or above them. Each frame judgeRoles
 * first attaches new or moved components to roles, then decides which roles run and with what
 * frame time, which the scene's passes read. Without an enabled settings component, a main camera
 * or an interval above 1, everything runs every frame.
 */
#include "platform/SimulationDetail.h"

#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace sg {

void SimulationDetail::describe(TypeBuilder<SimulationDetail>& t) {
    t.field("FarInterval", &SimulationDetail::FarInterval, between(1, 1000))
        .field("Margin", &SimulationDetail::Margin, kNonNegative);
}

void SimulationDetail::onEnabled() {
    current_ = this;
}

void SimulationDetail::onDisabled() {
    // Another instance may have been enabled since; disabling this one must not clear that one.
    if (current_.get() == this) current_ = nullptr;
}

bool isRoleBody(const TypeInfo& type) {
    return &type == exactTypeOf<Rigidbody2D>();
}

// ---------------------------------------------------------------- the scene's side

void Scene::dropRoles() {
    detailOn_ = false;
    roles_.clear();
    freeRoles_.clear();
    roleOfEntity_.clear();
    roleChanges_.clear();
    roleNew_.clear();
    std::fill(frameRole_.begin(), frameRole_.end(), kNoRole);
    std::fill(lateRole_.begin(), lateRole_.end(), kNoRole);
}

// Gives the entity's role, making one if needed. Entity slot indices are reused, so the stored
// role counts only if its full id matches; a new role starts near and running.
uint32_t Scene::roleSlotFor(EntityId e) {
    if (e.index < roleOfEntity_.size()) {
        const uint32_t r = roleOfEntity_[e.index];
        if (r < roles_.size() && roles_[r].entity == e) return r;
    } else {
        roleOfEntity_.resize(e.index + 1, kNoRole);
    }
    uint32_t r;
    if (!freeRoles_.empty()) {
        r = freeRoles_.back();
        freeRoles_.pop_back();
    } else {
        r = uint32_t(roles_.size());
        roles_.emplace_back();
    }
    roles_[r] = Role{e, 0, Time::deltaTime(), false, true};
    roleOfEntity_[e.index] = r;
    return r;
}

void Scene::resolveRole(Component* c) {
    uint32_t role = kNoRole;
    for (const EntityData* d = data(c->entity_.id()); d && role == kNoRole; d = data(d->parent))
        for (Component* k : d->comps)
            if (k->alive() && isRoleBody(k->type())) {
                role = roleSlotFor(d->id);
                break;
            }
    c->roleSlot_ = role;
    const uint16_t m = c->type().moments;
    // The saved index is trusted only if the list still holds this component there, so no other
    // entry's role is overwritten.
    if (m & kMomentFrame && c->frameIndex_ < frameList_.size() && frameList_[c->frameIndex_] == c)
        frameRole_[c->frameIndex_] = role;
    if (m & kMomentLate && c->lateIndex_ < lateList_.size() && lateList_[c->lateIndex_] == c)
        lateRole_[c->lateIndex_] = role;
}

void Scene::judgeRoles() {
    const SimulationDetail* sd = SimulationDetail::current();
    const Camera* cam = Camera::main();
    if (!sd || sd->FarInterval <= 1 || !cam) {
        if (detailOn_) dropRoles();
        return;
    }
    if (!detailOn_) {
        // Turned on: every part looks for its role.
        detailOn_ = true;
        for (Component* c : order_)
            if (c && c->alive()) roleNew_.push_back(c->id());
    }
    // Parts that came, and subtrees whose parent or body changed, since the last frame.
    for (ComponentId id : roleNew_)
        if (Component* c = resolve(id)) resolveRole(c);
    roleNew_.clear();
    std::vector<EntityId> stack;
    for (EntityId id : roleChanges_) {
        stack.assign(1, id);
        while (!stack.empty()) {
            const EntityData* d = data(stack.back());
            stack.pop_back();
            if (!d || d->destroyed) continue;
            for (Component* c : d->comps)
                if (c->alive()) resolveRole(c);
            stack.insert(stack.end(), d->children.begin(), d->children.end());
        }
    }
    roleChanges_.clear();

    // What the camera sees now, grown by the margin.
    const Vec2 centre = cam->entity().position().xy();
    const float h = cam->orthographicSize;
    // Half the view's width and height plus the margin: size 5 at 1920x1080 with margin 2 reaches
    // about 10.9 by 7.
    const Vec2 reach{h * float(Screen::width()) / float(std::max(Screen::height(), 1)) + sd->Margin,
                     h + sd->Margin};
    const float dt = Time::deltaTime();
    const long long frame = Time::frameCount();
    const uint32_t every = uint32_t(sd->FarInterval);
    for (uint32_t i = 0; i < roles_.size(); ++i) {
        Role& r = roles_[i];
        if (r.entity.gen == 0) continue;
        if (!valid(r.entity)) {
            // Its parts went with it at the end of the last frame.
            r = Role{};
            freeRoles_.push_back(i);
            continue;
        }
        // Adding the entity index spreads far roles over different frames. With an interval of 4,
        // index 6 runs on frames 10 and 14.
        if (r.far && (uint64_t(frame) + r.entity.index) % every != 0) {
            r.runs = false;
            r.pending += dt;
            continue;
        }
        const Vec2 p = Entity(r.entity).position().xy();
        // Written as a negated test so that a NaN position counts as far.
        r.far = !(std::fabs(p.x - centre.x) <= reach.x && std::fabs(p.y - centre.y) <= reach.y);
        r.runs = true;
        // Hands over the rested time too: three skipped frames of 0.02 s and this one give 0.08 s.
        r.dt = r.pending + dt;
        r.pending = 0;
    }
}

} // namespace sg
