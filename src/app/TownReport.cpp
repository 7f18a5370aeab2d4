#include "app/ReportSections.h"

namespace sg {

void addTownReport(nlohmann::ordered_json&) {}

} // namespace sg
