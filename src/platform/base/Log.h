#pragma once
// Logging for failures the game keeps from the player: they go to stderr (and to a
// capture hook that tests use), never to the screen.
#include <fmt/format.h>

#include <functional>
#include <string>

namespace sg::log {

enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3 };

void write(Level level, const std::string& message);
// Messages below this level are dropped; Warn by default, Debug with STRAGGLERS_DEBUG=1.
void setMinLevel(Level level);
Level minLevel();
// Tests install a sink to see what was logged; an empty function restores stderr.
void setSink(std::function<void(Level, const std::string&)> sink);

template <typename... A> void debug(fmt::format_string<A...> f, A&&... a) {
    if (minLevel() <= Level::Debug) write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <typename... A> void info(fmt::format_string<A...> f, A&&... a) {
    if (minLevel() <= Level::Info) write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <typename... A> void warn(fmt::format_string<A...> f, A&&... a) {
    write(Level::Warn, fmt::format(f, std::forward<A>(a)...));
}
template <typename... A> void error(fmt::format_string<A...> f, A&&... a) {
    write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

} // namespace sg::log
