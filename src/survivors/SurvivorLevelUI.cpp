/*
 * Shows the one badge child whose name is the survivor's current level and hides the others. The
 * children are gone through only when the level changes; the stored level starts at 0, so the
 * first frame sets the badge too.
 */
#include "survivors/SurvivorLevelUI.h"

#include "platform/Reflect.h"
#include "survivors/SurvivorAttributes.h"

#include <fmt/format.h>
#include <string>

namespace sg {

void SurvivorLevelUI::describe(TypeBuilder<SurvivorLevelUI>&) {}

void SurvivorLevelUI::onStart() {
    survivorAttributes = entity().parent().parent().get<SurvivorAttributes>();
}

void SurvivorLevelUI::onFrame() {
    SurvivorAttributes* sa = survivorAttributes.get();
    if (!sa || sa->Level == level) return;
    level = sa->Level;
    for (Entity c : entity().children()) {
        const std::string& n = c.name();
        size_t used = 0;
        int v = 0;
        try {
            v = std::stoi(n, &used, 10);
        } catch (const std::exception&) {
            used = 0;
        }
        // The whole name has to be a number: "2a" parses as 2 but uses one character of two, so it
        // is refused.
        if (used == 0 || used != n.size())
            throw ContentError(
                fmt::format("level badge \"{}\": child \"{}\" is not named by a level number",
                            entity().name(), n));
        c.setActive(v == level);
    }
}

} // namespace sg
