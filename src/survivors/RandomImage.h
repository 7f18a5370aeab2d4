#pragma once
// One randomised body part of a survivor or zombie: head (ListCount >= 2: styles of several
// consecutive pictures), legs (1: every child the same picture) or body (<= 0: its own picture).
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/SpriteName.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sg {

struct RandomImgAttribute;
class ProfessionAppearance;
class Z_ProfessionAppearance;

class RandomImage final : public Component {
  public:
    bool IsSurvivor = true;
    bool NightChange = false;
    bool A_IsLoad = false;
    int32_t ListCount = 0;
    int32_t Index = 0;
    // Pictures to choose from: the template's, shared by every copy of it.
    Shared<std::vector<SpriteName>> SpriteList, FemaleSpriteList;
    Shared<std::vector<SpriteName>> EvilDeadList, EvilDeadList_Female;

    static void describe(TypeBuilder<RandomImage>& t);
    // How many values a loaded Index may take on a survivor of that gender: the head styles
    // when ListCount >= 2, else the pictures of its list.
    int32_t choices(bool female) const;
    void onStart() override;
    void DelayStart();
    void DelayUpdate();

    // Pictures of a head style: style × itemCount + k for its first loopCount children.
    static int32_t headPicture(int32_t style, int32_t itemCount, int32_t k) {
        return style * itemCount + k;
    }
    // A risen survivor's zombie head: 2 × headImgIndex + k.
    static int32_t risenHeadPicture(int32_t headImgIndex, int32_t k) {
        return 2 * headImgIndex + k;
    }
    bool started() const { return delayStarted; }

  private:
    Shared<std::vector<SpriteName>> spriteList, evilDeadList;
    int32_t randomList = 0;
    int32_t itemCount = 0;
    int32_t loopCount = 0;
    bool IsSurvivorChange = false;
    std::shared_ptr<RandomImgAttribute> randomImgAttribute;
    Ref<ProfessionAppearance> professionAppearance;
    Ref<Z_ProfessionAppearance> z_professionAppearance;
    Gender gender = Gender::Unknown;
    bool nightImg = false;
    int32_t headIndex = 0;
    SpriteName dayHead;
    bool delayStarted = false;

    Entity owner() const; // the role two levels up
    void pickLists();
    void setSprite(Entity e, SpriteName s);
};

} // namespace sg
