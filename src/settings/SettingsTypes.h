#pragma once

namespace sg {

void registerSettingsTypes();
void resetSettingsRunState();

} // namespace sg
