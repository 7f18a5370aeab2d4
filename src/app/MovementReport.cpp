#include "app/ReportSections.h"

namespace sg {

void addMovementReport(nlohmann::ordered_json&) {}

} // namespace sg
