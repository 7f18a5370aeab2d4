/*
 * Forwards a component's enabling, timed calls and routines to the current scene and the
 * scheduler, passing the scheduler its id rather than a pointer. Operations called by name are
 * looked up in its type's table.
 */
#include "platform/Component.h"

#include "platform/Reflect.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/base/Log.h"

namespace sg {

void Component::setEnabled(bool e) {
    Scene::current().setComponentEnabled(this, e);
}
bool Component::isActiveAndEnabled() const {
    // Destruction is tested first, so the scene is not asked about a dead component.
    return alive() && enabled_ && Scene::current().entityActive(*this);
}

void Component::invoke(const std::string& op, float delay) {
    Scheduler::instance().invoke(id_, op, delay, 0, false);
}
void Component::invokeRepeating(const std::string& op, float firstDelay, float period) {
    Scheduler::instance().invoke(id_, op, firstDelay, period, true);
}
void Component::cancelInvoke(const std::string& op) {
    Scheduler::instance().cancel(id_, op);
}
void Component::cancelInvoke() {
    Scheduler::instance().cancel(id_, "");
}
bool Component::isInvoking(const std::string& op) const {
    return Scheduler::instance().isInvoking(id_, op);
}
bool Component::call(const std::string& op) {
    auto it = type_->ops.find(op);
    if (it == type_->ops.end()) return false;
    it->second(this);
    return true;
}
void Component::startRoutine(Routine r) {
    // Returning before release() keeps a destroyed component from handing the scheduler a routine.
    if (destroyed_) return;
    Scheduler::instance().startRoutine(id_, r.release());
}

} // namespace sg
