#pragma once
// The device's advertising service. On the desktop there is none: requests are recorded in
// the debug log and counted, and nothing else happens.
#include <string>
#include <vector>

namespace sg {

class Advertising {
  public:
    static void request(const std::string& name);
    static const std::vector<std::string>& requests();
    static void clear();
};

} // namespace sg
