#pragma once
// What a role finds on its own entity or below it, kept by the engine between changes.
//
// The scene marks an entity's subtree changed whenever an entity, a component or an activity flag
// in it changes (a child added, removed or reparented, a component added or destroyed, the entity
// or anything below it destroyed). These caches look again only then, so the hot path is one
// compare; a target that was destroyed is never handed out, as the look-up that follows skips it.
//
//     CachedRef<Collider2D> collider_;                  // a member
//     if (Collider2D* c = collider_.get(entity())) ...  // each frame: a compare, mostly
//
// Pointers handed out are for now, like those of Ref<T>::get(): keep the cache, not the pointer.
#include "platform/Component.h"
#include "platform/Scene.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace sg {

namespace detail {
// The subtree of one entity as it was when last taken. Only the caches below read it.
class SubtreeStamp {
  public:
    // Whether `d` (the data of `e`) is the entity taken last and its subtree has not changed.
    bool holds(Entity e, const EntityData& d) const {
        return e.id() == root_ && d.subtreeGen == gen_;
    }
    void take(Entity e, const EntityData& d) {
        root_ = e.id();
        gen_ = d.subtreeGen;
    }
    void forget() { root_ = {}; }

  private:
    EntityId root_{}; // none never names a live entity, so a new cache always looks
    uint64_t gen_ = 0;
};
} // namespace detail

// The components T... on one entity (as Entity::get<T> finds them), looked up again only after
// something in its subtree changed. `fresh` tells a caller that hands values to the parts that
// they may be other parts now.
template <class... T> class CachedParts {
  public:
    struct Found {
        std::tuple<T*...> parts;
        bool fresh;
        template <class U> U* get() const { return std::get<U*>(parts); }
    };
    Found get(Entity e) {
        const EntityData* d = e.data();
        if (!d) {
            stamp_.forget();
            return {{}, true};
        }
        if (stamp_.holds(e, *d)) return {parts_, false};
        parts_ = std::tuple<T*...>{e.get<T>()...};
        stamp_.take(e, *d);
        return {parts_, true};
    }

  private:
    detail::SubtreeStamp stamp_;
    std::tuple<T*...> parts_{};
};

// The component T on one entity, looked up again only after its subtree changed.
template <class T> class CachedRef {
  public:
    T* get(Entity e) { return parts_.get(e).template get<T>(); }

  private:
    CachedParts<T> parts_;
};

// The active components T on an entity and below it (as Entity::getAllInChildren<T> lists them),
// each with a value worked out from it when the list was made; made again only after the subtree
// changed. The first `Inline` entries live in the cache itself, which saves a fetch per use for
// the usual handful.
template <class T, class Extra, size_t Inline> class CachedList {
  public:
    struct Entry {
        T* comp = nullptr;
        Extra extra{};
    };
    class View {
      public:
        size_t size() const { return list_ ? list_->count_ : 0; }
        // Whether the list was made again for this call (or the entity is gone).
        bool fresh() const { return fresh_; }
        template <class Fn> void forEach(Fn&& fn) const {
            if (!list_) return;
            const size_t n = list_->count_ < Inline ? list_->count_ : Inline;
            for (size_t i = 0; i < n; ++i)
                fn(list_->inline_[i]);
            for (const Entry& x : list_->more_)
                fn(x);
        }

      private:
        friend class CachedList;
        View(const CachedList* l, bool fresh) : list_(l), fresh_(fresh) {}
        const CachedList* list_;
        bool fresh_;
    };

    // `extra(T*)` gives each entry's value. What it adds to the subtree itself (a companion
    // component, say) counts as seen: the list is stamped after it ran.
    template <class MakeExtra> View get(Entity e, MakeExtra&& extra) {
        const EntityData* d = e.data();
        Scene& s = Scene::current();
        if (!d || d->destroyed || !s.activeInHierarchy(*d)) {
            // Nothing is listed below an inactive entity; its own subtree is unchanged by that.
            return View(nullptr, true);
        }
        if (stamp_.holds(e, *d)) return View(this, false);
        count_ = 0;
        more_.clear();
        for (T* c : e.getAllInChildren<T>()) {
            Entry x{c, extra(c)};
            if (count_ < Inline)
                inline_[count_] = x;
            else
                more_.push_back(x);
            ++count_;
        }
        stamp_.take(e, *d);
        return View(this, true);
    }

  private:
    detail::SubtreeStamp stamp_;
    size_t count_ = 0;
    std::array<Entry, Inline> inline_{};
    std::vector<Entry> more_;
};

// Whether an entity or one of its parents moved (transform or parent) since the last call:
// for work derived from a world position that most entities keep from frame to frame.
class MoveWatch {
  public:
    // True on the first call, after a move, and when asked about another entity than last time.
    bool changed(Entity e) {
        const EntityData* d = e.data();
        if (!d) {
            who_ = {};
            return true;
        }
        const uint64_t m = Scene::current().lastMove(*d);
        if (e.id() == who_ && m == seen_) return false;
        who_ = e.id();
        seen_ = m;
        return true;
    }

  private:
    EntityId who_{};
    uint64_t seen_ = 0;
};

} // namespace sg
