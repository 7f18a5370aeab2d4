#pragma once
// What the level save and restore ask of the group (asked in flow/Exit.cpp at a level exit and
// persistence/SL_Control.cpp at the next level's start). The save files sit below the
// survivors and combat folders, so the folder that knows both sides answers
// (game/LevelSaveAnswer.cpp), set in LevelSave::Roles by registerGameTypes
// (game/GameTypes.cpp). A save or restore before it is set stops the process (flow/Answer.h).
#include "flow/Answer.h"
#include "persistence/SaveRecords.h"
#include "platform/Reflect.h"

#include <cstddef>
#include <string>

namespace sg {

// The most members a group holds: a scene's own group, the group saved at a level exit and a
// saved group rebuilt at the next level. Past a few hundred a frame takes longer than the
// frame it shows; a group in play stays far below this.
inline constexpr size_t kMaxGroupMembers = 200;
// The most body parts a saved member names; a body has six.
inline constexpr size_t kMaxSavedSkins = 32;

// The three bodies a saved member can come back in.
struct MemberTemplates {
    TemplateRef Survivor, BigSurvivor, Dog;
};

class LevelSaveRoles {
  public:
    virtual ~LevelSaveRoles() = default;
    // The group as it is now: supplies, counters, day and every member in child order.
    // DayTime is left to the caller (it reads the camera's animation).
    virtual Save_SurvivorGroupInfo capture() const = 0;
    // Empty when the record can be rebuilt here; otherwise why not (nothing was changed).
    virtual std::string refuse(const Save_SurvivorGroupInfo& info,
                               const MemberTemplates& bodies) const = 0;
    // Replaces the scene's members by the record's and takes over its supplies and counters.
    virtual void restore(const Save_SurvivorGroupInfo& info, const MemberTemplates& bodies) = 0;
    // The group keeps the members its scene supplies, with the supplies the scene gives it.
    virtual void keepSceneGroup() = 0;
};

// The one answer, set when the game's types are registered; null in a bare engine.
struct LevelSave {
    static inline LevelSaveRoles* Roles = nullptr;
};

// LevelSave::Roles, or the process stops naming it.
inline LevelSaveRoles& levelSaveRoles() {
    return requireAnswer(LevelSave::Roles, "LevelSave::Roles");
}

} // namespace sg
