#pragma once
// The player's settings: one record ("GameSetting") loaded when a scene starts, edited in place
// by the option controls and saved by the apply button. The volume reaches the sounds at once;
// resolution and window mode wait for the apply.
#include "persistence/SaveRecords.h"
#include "platform/Component.h"
#include "platform/DisplayModes.h"
#include "platform/Input.h"
#include "platform/Reflect.h"

#include <memory>
#include <string>
#include <vector>

namespace sg {

class GameSetting final : public Component {
  public:
    static constexpr const char* SaveFile = "GameSetting";
    // Info and InfoChange are the same record: an edit reaches every reader at once.
    static inline std::shared_ptr<GameSettingInfo> Info = std::make_shared<GameSettingInfo>();
    static inline std::shared_ptr<GameSettingInfo> InfoChange = Info;
    static inline std::vector<DisplayMode> ResolutionList;

    static void describe(TypeBuilder<GameSetting>& t);
    void onCreated() override;

    // The offered list from the device's: nothing 799 wide or less, and modes that differ only in
    // refresh rate collapse into the first.
    static std::vector<DisplayMode> offered(const std::vector<DisplayMode>& device);
    // What the apply button does: keep, save, and set the screen. A resolution not chosen (the
    // window's size was not in the list) keeps the window's size; what did not change is left.
    static void Apply();
    // At start-up: the stored resolution and window mode, when a resolution was chosen.
    static void ApplyAtStart(const GameSettingInfo& stored);
    // The master volume for sounds, 0 to 1.
    static float volume() { return Info ? Info->Volume : 1.0f; }
    static void resetRunState();

    // The keys and buttons a record holds. A record without them has the defaults. An entry
    // this build cannot read (an unknown action or name, a reserved key, a key another action
    // has already) is ignored for that action, which keeps its default, and noted; a default
    // that a read entry took is left with none. So the choice is always whole, never a key twice.
    static Input::Choice ChoiceFrom(const GameSettingInfo& info, std::vector<std::string>* notes);
    static void StoreChoice(GameSettingInfo& info, const Input::Choice& choice);
    // A key or button chosen in the options panel: taken at once and kept in the record that
    // the apply button saves.
    static void ChoiceChanged();

  private:
    std::vector<DisplayMode> resolutionArray;
    static void setScreen(const GameSettingInfo& info, bool keepSize);
};

} // namespace sg
