/*
 * Filters messages by one process-wide level, then hands them to the sink if one is set, or else
 * to stderr.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sg::log {
namespace {
Level initialLevel() {
    const char* d = std::getenv("STRAGGLERS_DEBUG");
    // Unset, empty or exactly "0" gives Warn; anything else, even "false", gives Debug.
    return (d && std::strcmp(d, "0") != 0 && *d) ? Level::Debug : Level::Warn;
}
Level g_min = initialLevel();
std::function<void(Level, const std::string&)> g_sink;
const char* label(Level l) {
    switch (l) {
    case Level::Debug:
        return "debug";
    case Level::Info:
        return "info";
    case Level::Warn:
        return "warning";
    case Level::Error:
        return "error";
    }
    return "?";
}
} // namespace

void write(Level level, const std::string& message) {
    // Tested before the sink, so a sink sees no message below the level either.
    if (level < g_min) return;
    if (g_sink) {
        g_sink(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", label(level), message.c_str());
}
void setMinLevel(Level level) {
    g_min = level;
}
Level minLevel() {
    return g_min;
}
void setSink(std::function<void(Level, const std::string&)> sink) {
    g_sink = std::move(sink);
}

} // namespace sg::log
