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
    const Key k{due, seq, slot};
    const int64_t tick = int64_t(std::floor(due / kTick));
    if (!ticking_) {
        lastTick_ = int64_t(std::floor(Time::timeExact() / kTick));
        ticking_ = true;
    }
    if (tick - lastTick_ < kWheel - 1) {
        // Repeats go back in the order they ran, so most keys come after the bucket's last.
        const size_t b = size_t(tick & (kWheel - 1));
        std::vector<Key>& inOrder = wheel_[b];
        if (inOrder.empty() || !Later{}(inOrder.back(), k)) {
            inOrder.push_back(k);
        } else {
            // A whole phase of calls often lands behind one early key: then they come in
            // order among themselves, and the run need not sort them.
            std::vector<Key>& aside = wheelAside_[b];
            if (!aside.empty() && Later{}(aside.back(), k)) asideMixed_[b] = true;
            aside.push_back(k);
        }
    } else {
        far_.push_back(k);
        std::push_heap(far_.begin(), far_.end(), Later{});
    }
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

// The keys set aside in a tick are mostly one long run (a whole phase of repeats that landed
// behind an early key) with a few strays of random periods among them: the longest run is
// moved to the front and only the rest is sorted, then the two are merged.
void Scheduler::sortAside(size_t from) {
    const Earlier earlier;
    const auto first = batch_.begin() + long(from), last = batch_.end();
    auto best = first, bestEnd = first;
    for (auto runStart = first; runStart != last;) {
        auto runEnd = std::is_sorted_until(runStart, last, earlier);
        if (runEnd - runStart > bestEnd - best) best = runStart, bestEnd = runEnd;
        runStart = runEnd;
    }
    if (best == first && bestEnd == last) return;
    auto restStart = std::rotate(first, best, bestEnd);
    std::sort(restStart, last, earlier);
    std::inplace_merge(first, restStart, last, earlier);
}

void Scheduler::run() {
    double now = Time::timeExact();
    uint64_t limit = seq_; // calls scheduled while running wait for the next frame
    Scene& scene = Scene::current();
    const int64_t tick = int64_t(std::floor(now / kTick));
    if (!ticking_) {
        lastTick_ = tick;
        ticking_ = true;
    }
    batch_.clear();
    const Earlier earlier;
    // Cancelled keys go along too: the loop below passes over them, and looking each one up
    // here as well would cost a second trip to its call.
    auto gather = [&](std::vector<Key>& bucket) {
        size_t w = 0;
        for (const Key& k : bucket) {
            if (k.due <= now && k.seq < limit)
                batch_.push_back(k);
            else
                bucket[w++] = k;
        }
        bucket.resize(w);
        // A bucket that a burst filled gives its memory back once it empties: a thousand
        // buckets holding their peak would keep tens of megabytes for nothing.
        if (w == 0 && bucket.capacity() > kBucketKeep) std::vector<Key>().swap(bucket);
    };
    // The last run's tick again: keys scheduled during it with that tick are still there.
    bool inOrder = false;
    if (tick < lastTick_ || tick - lastTick_ >= kWheel - 1) { // a clock set back, or a long jump
        for (auto& bucket : wheel_)
            gather(bucket);
        for (auto& bucket : wheelAside_)
            gather(bucket);
    } else {
        // Consecutive ticks hold consecutive stretches of time: putting each bucket's share in
        // order puts the whole batch in order.
        for (int64_t t = lastTick_; t <= tick; ++t) {
            const size_t from = batch_.size();
            const size_t b = size_t(t & (kWheel - 1));
            gather(wheel_[b]);
            const size_t mid = batch_.size();
            gather(wheelAside_[b]);
            if (asideMixed_[b]) {
                asideMixed_[b] = !wheelAside_[b].empty(); // what stays keeps its order
                sortAside(mid);
            }
            if (mid == batch_.size()) continue;
            std::inplace_merge(batch_.begin() + long(from), batch_.begin() + long(mid),
                               batch_.end(), earlier);
        }
        inOrder = true;
    }
    lastTick_ = tick;
    while (!far_.empty() && far_.front().due <= now) {
        std::pop_heap(far_.begin(), far_.end(), Later{});
        const Key k = far_.back();
        far_.pop_back();
        if (slots_[k.slot].seq == k.seq) {
            batch_.push_back(k);
            inOrder = false;
        }
    }
    if (!inOrder) std::sort(batch_.begin(), batch_.end(), earlier);
    for (size_t i = 0; i < batch_.size(); ++i) {
        const Key k = batch_[i];
        Call& call = slots_[k.slot];
        if (call.seq != k.seq) continue; // cancelled by an earlier call of this run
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
    for (auto& bucket : wheel_)
        bucket.clear();
    for (auto& bucket : wheelAside_)
        bucket.clear();
    asideMixed_.assign(size_t(kWheel), false);
    far_.clear();
    batch_.clear();
    ticking_ = false;
    byComp_.clear();
    live_ = 0;
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
}

} // namespace sg
