#include "app/Runner.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto o = sg::parseArguments(args, error);
    if (!o) {
        std::cerr << "error: " << error << "\n" << sg::usage();
        return sg::ExitBadArguments;
    }
    if (o->help) {
        std::cout << sg::usage();
        return sg::ExitOk;
    }
    if (!o->headless) {
        // The window comes with the desktop front end; until then play headless.
        std::cerr << "stragglers: no desktop front end yet; running the headless runner"
                  << (o->level || !o->scene.empty() ? "" : " on level 0") << "\n";
    }
    return sg::runHeadless(*o);
}
