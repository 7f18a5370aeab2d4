#include "app/ReportSections.h"

namespace sg {

void addCombatReport(nlohmann::ordered_json&) {}

} // namespace sg
