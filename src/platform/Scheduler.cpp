#include "platform/Scheduler.h"

#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"

#include <algorithm>

namespace sg {

double gameTimeNow() {
    return Time::timeExact();
}
long long frameNumber() {
    return Time::frameCount();
}

Scheduler& Scheduler::instance() {
    static Scheduler s;
    return s;
}

void Scheduler::index(const Key& k, ComponentId c) {
    byComp_[c.index].push_back(k);
}
void Scheduler::unindex(const Key& k, ComponentId c) {
    auto it = byComp_.find(c.index);
    if (it == byComp_.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), k), v.end());
    if (v.empty()) byComp_.erase(it);
}

void Scheduler::invoke(ComponentId c, const std::string& op, float delay, float period,
                       bool repeat) {
    Component* comp = Scene::current().resolve(c);
    if (!comp) return;
    if (!comp->type().ops.count(op)) {
        log::error("{} has no operation \"{}\" to call", comp->type().name, op);
        return;
    }
    Key k{Time::timeExact() + (delay > 0 ? delay : 0), seq_++};
    calls_.emplace(k, Call{c, op, period, repeat});
    index(k, c);
}

void Scheduler::cancel(ComponentId c, const std::string& op) {
    auto it = byComp_.find(c.index);
    if (it == byComp_.end()) return;
    std::vector<Key> keys = it->second;
    for (const Key& k : keys) {
        auto ci = calls_.find(k);
        if (ci == calls_.end() || !(ci->second.comp == c)) continue;
        if (!op.empty() && ci->second.op != op) continue;
        calls_.erase(ci);
        unindex(k, c);
    }
}

bool Scheduler::isInvoking(ComponentId c, const std::string& op) const {
    auto it = byComp_.find(c.index);
    if (it == byComp_.end()) return false;
    for (const Key& k : it->second) {
        auto ci = calls_.find(k);
        if (ci != calls_.end() && ci->second.comp == c && (op.empty() || ci->second.op == op))
            return true;
    }
    return false;
}

void Scheduler::startRoutine(ComponentId c, Routine::Handle h) {
    if (!h) return;
    h.resume(); // runs up to its first wait
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({c, h});
}

void Scheduler::stopRoutines(ComponentId c) {
    for (auto& r : routines_)
        if (r.comp == c && r.h) {
            r.h.destroy();
            r.h = {};
        }
}

void Scheduler::componentGone(ComponentId c) {
    cancel(c, "");
    stopRoutines(c);
}

void Scheduler::run() {
    double now = Time::timeExact();
    uint64_t limit = seq_; // calls scheduled while running wait for the next frame
    Scene& scene = Scene::current();
    while (!calls_.empty()) {
        auto it = calls_.begin();
        if (it->first.first > now) break;
        if (it->first.second >= limit) {
            // Find the first due call that predates this run.
            auto jt = std::find_if(calls_.begin(), calls_.end(), [&](auto& kv) {
                return kv.first.first > now || kv.first.second < limit;
            });
            if (jt == calls_.end() || jt->first.first > now) break;
            it = jt;
        }
        Key k = it->first;
        Call call = it->second;
        calls_.erase(it);
        unindex(k, call.comp);
        Component* comp = scene.resolve(call.comp);
        if (!comp) continue;
        if (call.repeat) {
            // Repeats run on their own clock, so a late frame does not shift later calls.
            double next = k.first + (call.period > 0 ? call.period : 0);
            if (next < now && call.period > 0)
                next = k.first + call.period * std::ceil((now - k.first) / call.period + 1e-9);
            Key nk{std::max(next, now), seq_++};
            calls_.emplace(nk, call);
            index(nk, call.comp);
        }
        comp->call(call.op);
    }
    // Routines whose wait is over, in the order they were started.
    long long frame = Time::frameCount();
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Rt r = routines_[i];
        if (!r.h) continue;
        auto& p = r.h.promise();
        if (p.wakeTime > now || p.wakeFrame > frame) continue;
        if (!scene.resolve(r.comp)) {
            r.h.destroy();
            routines_[i].h = {};
            continue;
        }
        r.h.resume();
        if (r.h.done()) {
            r.h.destroy();
            // The vector may have grown during resume; index again.
            routines_[i].h = {};
        }
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const Rt& r) { return !r.h; }),
        routines_.end());
}

void Scheduler::clear() {
    calls_.clear();
    byComp_.clear();
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
}

} // namespace sg
