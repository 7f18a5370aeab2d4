/*
 * Turns the command line into options and hands them to the windowed or the headless runner, whose
 * result becomes the exit code; bad arguments and the help request end before either starts.
 */
#include "app/Desktop.h"
#include "app/Runner.h"
#include "platform/base/Heap.h"

#include <iostream>

int main(int argc, char** argv) {
    sg::heap::preferHugePages();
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
    if (!o->headless) return sg::runWindowed(*o);
    return sg::runHeadless(*o);
}
