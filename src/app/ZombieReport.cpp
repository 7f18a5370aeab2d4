#include "app/ReportSections.h"

namespace sg {

void addZombieReport(nlohmann::ordered_json&) {}

} // namespace sg
