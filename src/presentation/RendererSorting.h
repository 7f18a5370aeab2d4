#pragma once
// Puts the entity's renderer on a named sorting layer and order when it is created.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <string>

namespace sg {

class RendererSorting final : public Component {
  public:
    std::string SortingLayerName = "Default";
    int32_t SortingOrder = 0;
    static void describe(TypeBuilder<RendererSorting>& t);
    void onCreated() override;
};

} // namespace sg
