#pragma once
// A shell command run to its end: what it printed on standard output and its exit status
// (128 plus the signal's number when a signal ended it). Add " 2>&1" to take its errors too.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace sg::test {

struct Captured {
    std::string output;
    int status = -1;
};

inline Captured runCommand(const std::string& cmd) {
    Captured r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        r.output.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
    return r;
}

} // namespace sg::test
