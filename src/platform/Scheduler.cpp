#include "platform/Scheduler.h"

#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>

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

void Scheduler::push(double due, uint32_t slot) {
    uint64_t seq = seq_++;
    slots_[slot].seq = seq;
    heap_.push_back({due, seq, slot});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void Scheduler::release(uint32_t slot) {
    Call& c = slots_[slot];
    auto& mine = byComp_[c.comp.index];
    auto it = std::find(mine.begin(), mine.end(), slot);
    if (it != mine.end()) {
        *it = mine.back();
        mine.pop_back();
    }
    c = Call{};
    freeSlots_.push_back(slot);
    --live_;
}

void Scheduler::invoke(ComponentId c, const std::string& op, float delay, float period,
                       bool repeat) {
    Component* comp = Scene::current().resolve(c);
    if (!comp) return;
    auto it = comp->type().ops.find(op);
    if (it == comp->type().ops.end()) {
        log::error("{} has no operation \"{}\" to call", comp->type().name, op);
        return;
    }
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.push_back({});
    }
    slots_[slot] = Call{c, &it->first, &it->second, period, repeat, 0};
    if (byComp_.size() <= c.index) byComp_.resize(size_t(c.index) + 1);
    byComp_[c.index].push_back(slot);
    ++live_;
    push(Time::timeExact() + (delay > 0 ? delay : 0), slot);
}

void Scheduler::cancel(ComponentId c, const std::string& op) {
    if (c.index >= byComp_.size()) return;
    std::vector<uint32_t> mine = byComp_[c.index];
    for (uint32_t slot : mine) {
        const Call& call = slots_[slot];
        if (!(call.comp == c)) continue;
        if (!op.empty() && *call.op != op) continue;
        release(slot);
    }
}

bool Scheduler::isInvoking(ComponentId c, const std::string& op) const {
    if (c.index >= byComp_.size()) return false;
    for (uint32_t slot : byComp_[c.index]) {
        const Call& call = slots_[slot];
        if (call.comp == c && (op.empty() || *call.op == op)) return true;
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
    std::vector<Key> waiting; // due, but scheduled during this run
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        Key k = heap_.back();
        heap_.pop_back();
        Call& call = slots_[k.slot];
        if (call.seq != k.seq) continue; // cancelled (the slot may hold another call now)
        if (k.seq >= limit) {
            waiting.push_back(k);
            continue;
        }
        ComponentId comp = call.comp;
        const std::function<void(Component*)>* fn = call.fn;
        Component* target = scene.resolve(comp);
        if (!target) {
            release(k.slot);
            continue;
        }
        if (call.repeat) {
            // Repeats run on their own clock, so a late frame does not shift later calls.
            double next = k.due + (call.period > 0 ? call.period : 0);
            if (next < now && call.period > 0)
                next = k.due + call.period * std::ceil((now - k.due) / call.period + 1e-9);
            push(std::max(next, now), k.slot);
        } else {
            release(k.slot);
        }
        (*fn)(target);
    }
    for (const Key& k : waiting) {
        heap_.push_back(k);
        std::push_heap(heap_.begin(), heap_.end(), Later{});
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
    slots_.clear();
    freeSlots_.clear();
    heap_.clear();
    byComp_.clear();
    live_ = 0;
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
}

} // namespace sg
