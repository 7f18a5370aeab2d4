#pragma once
// The story scene's pages: the opening (level 0), the interlude between levels and the end
// (level 5). Exactly one shows; it leads into the level to play next or to the statistics.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <string>
#include <vector>

namespace sg {

class Story final : public Component {
  public:
    StoryType Type = StoryType::Begin;
    bool CanExit = false;

    static void describe(TypeBuilder<Story>& t);
    void onCreated() override;
    void onStart() override;
    void onFrame() override;
    void EnterLevel();
    // The scene a page leads to at this level.
    static std::string nextScene(int32_t level);
};

// The interlude's picture of the level just finished.
class LevelChangeImg final : public Component {
  public:
    std::vector<std::string> ImgList;

    static void describe(TypeBuilder<LevelChangeImg>& t);
    void onStart() override;
};

} // namespace sg
