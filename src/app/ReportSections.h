#pragma once
// Report sections of the subsystems, each added by its own file.
#include "flow/EnumNames.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace sg {

// An enumeration value by the name content gives it; the number when it has none.
template <class E> std::string enumName(E v) {
    for (auto& [name, value] : *EnumNames<E>::table())
        if (value == v) return name;
    return std::to_string(int32_t(v));
}

void addMovementReport(nlohmann::ordered_json& r); // group, camera, navigation
// Wall-clock figures of those sections, added to the report's "timing".
void addMovementTiming(nlohmann::ordered_json& timing); // nav_query_us_mean
void addTownReport(nlohmann::ordered_json& r);          // buildings and landmarks
void addCombatReport(nlohmann::ordered_json& r);        // survivors fighting
void addZombieReport(nlohmann::ordered_json& r);        // zombies, packs, bosses
void addLootReport(nlohmann::ordered_json& r);          // items, recruits, skills
void addRoomReport(nlohmann::ordered_json& r);          // doors, the current room, room records
void addSaveReport(nlohmann::ordered_json& r);          // what the save files hold
void addFlowReport(nlohmann::ordered_json& r);          // scenes, panels, buttons, texts, settings
void addBotReport(nlohmann::ordered_json& r);           // the bot's goals, with --bot only

} // namespace sg
