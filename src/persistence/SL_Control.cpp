#include "persistence/SL_Control.h"

#include "flow/GameControl.h"
#include "persistence/LevelSave.h"
#include "persistence/SaveStore.h"
#include "platform/Animator.h"
#include "platform/Content.h"
#include "platform/Scene.h"
#include "platform/base/Log.h"

#include <fmt/format.h>

namespace sg {

namespace {
// A save holding more than a group can have (written by hand or by another build) keeps the
// first members, and the first body parts of each.
void keepWithinBounds(Save_SurvivorGroupInfo& info) {
    auto& members = info.SurvivorGroup;
    if (members.size() > kMaxGroupMembers) {
        log::warn("save \"SurvivorGroup\": {} members, more than a group's {}; the first {} "
                  "are kept",
                  members.size(), kMaxGroupMembers, kMaxGroupMembers);
        members.resize(kMaxGroupMembers);
    }
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].SkinList.size() > kMaxSavedSkins) {
            log::warn("save \"SurvivorGroup\": member {}: {} body parts, more than {}; the "
                      "first {} are kept",
                      i, members[i].SkinList.size(), kMaxSavedSkins, kMaxSavedSkins);
            members[i].SkinList.resize(kMaxSavedSkins);
        }
}
} // namespace

void SL_Control::describe(TypeBuilder<SL_Control>& t) {
    t.field("Survivor", &SL_Control::Survivor)
        .field("BigSurvivor", &SL_Control::BigSurvivor)
        .field("Dog", &SL_Control::Dog)
        .rule("Survivor", templateOf(&SL_Control::Survivor, "SurvivorAI|ProfessionAppearance"))
        .rule("BigSurvivor",
              templateOf(&SL_Control::BigSurvivor, "SurvivorAI|ProfessionAppearance"))
        .rule("Dog", templateOf(&SL_Control::Dog, "SurvivorAI|ProfessionAppearance"))
        .op("DelayLoad", &SL_Control::DelayLoad);
}

void SL_Control::onCreated() {
    SaveStore::Initialise();
    LoadSurvivor();
}

void SL_Control::LoadSurvivor() {
    // Runs while the scene is being created: the copies made here start with the scene, so
    // every value set on them below is in place before their own components start.
    survivorGroupInfo = SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup");
    survivorGroup = Scene::current().find("SurvivorGroup", true);
    if (survivorGroup && survivorGroup.children().size() > kMaxGroupMembers)
        throw ContentError(fmt::format("content error: scene \"{}\": entity \"SurvivorGroup\": "
                                       "{} members, more than a group's {}",
                                       Scene::current().name(), survivorGroup.children().size(),
                                       kMaxGroupMembers));
    if (GameControl::Level == GameControl::Level_initial) return;
    keepWithinBounds(survivorGroupInfo);
    if (!survivorGroup) return;
    LevelSaveRoles& roles = levelSaveRoles();
    const MemberTemplates bodies{Survivor, BigSurvivor, Dog};
    // A level after the first always follows a level exit, which saved at least the survivor
    // who reached it: no group means a lost or damaged save.
    std::string why = survivorGroupInfo.SurvivorGroup.empty()
                          ? std::string("no group saved")
                          : roles.refuse(survivorGroupInfo, bodies);
    if (!why.empty()) {
        // A damaged save must not end the run: play the level as a run's first, with the
        // group and the supplies its scene gives.
        log::warn("save \"SurvivorGroup\": {}; level {} starts with the scene's own group", why,
                  GameControl::Level);
        GameControl::Level_initial = GameControl::Level;
        roles.keepSceneGroup();
        return;
    }
    roles.restore(survivorGroupInfo, bodies);
    restored_ = true;
    invoke("DelayLoad", 0.01f);
}

void SL_Control::DelayLoad() {
    // The day goes on where the last level left it, on the camera and on the dial.
    Scene& s = Scene::current();
    for (Entity e : {s.findWithTag("MainCamera"), s.find("UI_DayAndNight", true)})
        if (Animator* a = e ? e.get<Animator>() : nullptr)
            a->play(a->currentState(), 0, survivorGroupInfo.DayTime);
}

void SL_Control::onFrame() {
    if (!GameControl::IsGameOver || isOver) return;
    isOver = true;
    SaveStore::SaveTogether({{"SurvivorGroup", {}}, {"GameControl", {}}});
}

} // namespace sg
