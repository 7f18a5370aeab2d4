#pragma once
// The level restore: when a level scene loads, the group saved at the last level exit takes
// the place of the group the scene supplies (unless this is the first level of the run), and
// the time of day goes on where it stopped. At game over both save files are cleared.
#include "persistence/SaveRecords.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class SL_Control final : public Component {
  public:
    TemplateRef Survivor;
    TemplateRef BigSurvivor;
    TemplateRef Dog;

    Save_SurvivorGroupInfo survivorGroupInfo;
    Entity survivorGroup;
    bool isOver = false;

    static void describe(TypeBuilder<SL_Control>& t);
    void onCreated() override;
    void onFrame() override;
    void LoadSurvivor();
    void DelayLoad();

    // Whether the last load rebuilt the saved group (reports, tests).
    bool restored() const { return restored_; }

  private:
    bool restored_ = false;
};

} // namespace sg
