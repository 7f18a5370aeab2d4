#pragma once
// Marks a building template: its kind and the plot size it fits.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <optional>

namespace sg {

struct TemplateRef;

class BuildPrefab final : public Component {
  public:
    BuildTag _BuildTag = BuildTag::NotEnter;
    BuildSize _BuildSize = BuildSize::_2x3;
    static void describe(TypeBuilder<BuildPrefab>& t);

    // Placement order of the buildings the town put down, for the report; -1 for a building
    // that was not placed on a plot.
    int64_t placement = -1;
    static inline int64_t placedCount = 0;
    void markPlaced() { placement = placedCount++; }

    // A template's kind and size read from its content, without copying it; nullopt when the
    // template has no BuildPrefab.
    struct Kind {
        BuildTag tag;
        BuildSize size;
    };
    static std::optional<Kind> of(const TemplateRef& t);

    // Puts a copy of the template where the plot stands, as a child of the plot's parent (its
    // building area), keeping the template's own rotation and scale.
    static Entity place(const TemplateRef& t, Entity plot);
};

} // namespace sg
