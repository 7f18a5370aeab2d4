#pragma once
// What a role finds on its own entity or below it, kept by the engine between changes.
//
// The scene marks an entity's subtree changed whenever an entity, a component or an activity flag
// in it changes (a child added, removed or reparented, a component added or destroyed, the entity
// or anything below it destroyed). These caches look again only then, so the hot path is one
// compare; a target that was destroyed is never handed out, as the look-up that follows skips it.
//
//     CachedRef<Collider2D> collider_;               // a member of the component
//     if (Collider2D* c = collider_.get(*this)) ...  // each frame: a compare, mostly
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
// The subtree of a component's own entity as it was when last taken. Only the caches below read
// it. A component never changes entity and every entity starts with a stamp of its own (never
// 0), so the stamp alone tells whether anything changed; 0 is "never taken".
class SubtreeStamp {
  public:
    bool holds(const EntityData& d) const { return d.subtreeGen == gen_; }
    void take(const EntityData& d) { gen_ = d.subtreeGen; }
    void forget() { gen_ = 0; }

  private:
    uint64_t gen_ = 0;
};
} // namespace detail

// The components T... on the owner's entity (as Entity::get<T> finds them), looked up again only
// after something in its subtree changed. `fresh` tells a caller that hands values to the parts
// that they may be other parts now.
template <class... T> class CachedParts {
  public:
    struct Found {
        std::tuple<T*...> parts;
        bool fresh;
        template <class U> U* get() const { return std::get<U*>(parts); }
    };
    Found get(const Component& owner) {
        const Entity e = owner.entity();
        const EntityData* d = e.data();
        if (!d) {
            stamp_.forget();
            return {{}, true};
        }
        if (stamp_.holds(*d)) return {parts_, false};
        parts_ = std::tuple<T*...>{e.get<T>()...};
        stamp_.take(*d);
        return {parts_, true};
    }

  private:
    detail::SubtreeStamp stamp_;
    std::tuple<T*...> parts_{};
};

// The component T on the owner's entity, looked up again only after its subtree changed.
template <class T> class CachedRef {
  public:
    T* get(const Component& owner) { return parts_.get(owner).template get<T>(); }

  private:
    CachedParts<T> parts_;
};

// The active components T on the owner's entity and below it (as Entity::getAllInChildren<T> lists
// them), each with a value worked out from it when the list was made; made again only after the
// subtree changed. The first `Inline` entries live in the cache itself, which saves a fetch per use
// for the usual handful.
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
    template <class MakeExtra> View get(const Component& owner, MakeExtra&& extra) {
        const Entity e = owner.entity();
        const EntityData* d = e.data();
        Scene& s = Scene::current();
        if (!d || d->destroyed || !s.activeInHierarchy(*d)) {
            // Nothing is listed below an inactive entity; its own subtree is unchanged by that.
            return View(nullptr, true);
        }
        if (stamp_.holds(*d)) return View(this, false);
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
        stamp_.take(*d);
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
