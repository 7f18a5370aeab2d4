#pragma once
// Per melee weapon variant, the picture of the weapon held in hand.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <string>
#include <vector>

namespace sg {

class MeleeImgList final : public Component {
  public:
    std::vector<std::string> HandMeleeList;
    static void describe(TypeBuilder<MeleeImgList>& t);
    // The hand pictures declared on an item template, without making a copy of it.
    static std::vector<std::string> handImages(const TemplateRef& t);
};

} // namespace sg
