#pragma once
// A page's words chosen by the level just left: element i of each list is the wording after level
// i + 1 (as LevelChangeImg chooses the picture). Written into the entity's Language before it lays
// the text out; beyond the lists the authored wording stays.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <string>
#include <vector>

namespace sg {

class LevelWords final : public Component {
  public:
    std::vector<std::string> EN;
    std::vector<std::string> CN;

    static void describe(TypeBuilder<LevelWords>& t);
    void onCreated() override;
};

} // namespace sg
