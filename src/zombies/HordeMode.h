#pragma once
// The horde: the group holds an open town while the spawner's waves grow each day until the
// group falls. Each dawn raises the live cap by CapGrowth, fills it faster and spreads the
// patrols over more ground (the horde keeps about Density zombies a square unit), and drops
// fresh supplies near the group. At the fall the run's days and kills are scored against the
// local best scores ("HordeBest" in the data folder) and shown on the mode's own panel.
#include "persistence/SaveRecords.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class TextMesh;
class ZombieCreator;

class HordeMode final : public Component {
  public:
    Ref<ZombieCreator> Spawner;
    int32_t FirstCap = 40;      // live zombies on the first day
    float CapGrowth = 1.3f;     // the cap's factor from one day to the next
    int32_t CapCeiling = 40000; // what the engine is built to carry
    float FirstResultTime = 6;  // seconds between packs on the first day
    float Density = 1;          // zombies per square unit of the ground they patrol
    float DestroyMargin = 20;   // removal distance beyond the patrol radius
    TemplateRef SupplyCache;    // a loot marker dropped near the group each dawn
    int32_t SupplyCount = 0;
    float SupplyRange = 12;
    Ref<TextMesh> HordeText; // the live count on the game screen
    Ref<TextMesh> DaysText;  // the panel's figures
    Ref<TextMesh> KillsText;
    Ref<TextMesh> BestDaysText;
    Ref<TextMesh> BestKillsText;
    Entity NewBest; // shown when the run beat a best score

    // Read by the report.
    int32_t Wave = 0;
    int32_t Cap = 0;
    int32_t Days = 0;
    int32_t Kills = 0;
    bool isOver = false;
    bool newBest = false;
    Save_HordeBest best;

    static void describe(TypeBuilder<HordeMode>& t);
    void onCreated() override;
    void onStart() override;
    void onFrame() override;

    // The live cap of a day: FirstCap grown by CapGrowth each day after the first, rounded, at
    // most CapCeiling.
    int32_t capOf(int32_t day) const;

  private:
    int32_t startKills = 0;
    int32_t shownCount = -1;
    float nextText = 0;
    void applyWave(int32_t day);
    void dropSupplies();
    void finish();
    void showCount();
};

} // namespace sg
