#pragma once
// The player's group: its shared supplies, weapon mode, experience pool and counters. Members
// are the children of the entity named "SurvivorGroup".
#include "flow/GroupFigures.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sg {

class TextMesh;
class SurvivorAttributes;
class SpriteRenderer;

class FoodReduce final : public Component {
  public:
    float TransparentSpeed = 0.01f;
    bool IsShow = false;
    Ref<TextMesh> text;
    float alpha = 0;
    // Set by the group while the food left is among the last meals: the text stays on screen
    // instead of fading, a warning beside the counter.
    bool Hold = false;
    static void describe(TypeBuilder<FoodReduce>& t);
    void onStart() override;
    void onFrame() override;
    void Show(int32_t Count);
};

class UI_Population final : public Component {
  public:
    Ref<SpriteRenderer> sr_w;
    Ref<SpriteRenderer> sr_r;
    static void describe(TypeBuilder<UI_Population>& t);
    void onStart() override;
    void onFrame() override;
};

// Marks a member that is a companion animal rather than a survivor. The live ones are listed, so
// the group counts its animals every frame without walking all its members' figures.
class Animal final : public Component {
  public:
    void onCreated() override;
    void onDestroyed() override;
    // Those created and not yet destroyed, in no particular order.
    static const std::vector<Animal*>& listed();

  private:
    size_t listIndex_ = SIZE_MAX;
};

// AverageY and SurvivorCount come from GroupFigures, where the lower folders can read them.
class SurvivorGroup final : public Component, public GroupFigures {
  public:
    // Run state: lives for the process, survives scene loads.
    static inline bool IsRemote = false;
    static inline float ExpPool = 0;
    static inline int32_t AmmoCount = 0;
    static inline int32_t FoodCount = 0;
    static inline int32_t MaxLvCount = 0;

    int32_t Ammo = 0;
    int32_t Food = 0;
    int32_t FoodDownSecond = 18;
    // Meals of warning: with less food than this many meals of the group, the food counter
    // turns amber and the consumption text stays shown. 0 leaves only the red of the last meal.
    int32_t FoodWarnMeals = 0;

    static void describe(TypeBuilder<SurvivorGroup>& t);
    void onCreated() override;
    void onFrame() override;
    void Weapon();
    bool isOver() const { return isOver_; }
    static void resetRunState(); // a fresh process, for tests

  private:
    float foodSecond = 0;
    std::vector<SurvivorAttributes*> survivorAttributesList;
    Ref<TextMesh> txtPopulation, txtAmmo, txtFood;
    Ref<FoodReduce> foodReduce;
    Entity ui_Remote, ui_Melee;
    bool isOver_ = false;
    void toggleWeapon();
};

} // namespace sg
