// The command line: one table declares every option (its name, argument, help line and how its
// value is taken); CLI11 reads the arguments from it, and --help, the manual page (written from
// --help) and the README's table (checked against --help by the runner tests) follow from it.
#include "app/Bot.h"
#include "app/Runner.h"
#include "platform/Scene.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

namespace sg {

namespace {

// A whole number written as plain digits (no sign, no spaces), at most max.
bool parseCount(const std::string& s, unsigned long long max, unsigned long long& out) {
    // Twenty digits are the most an unsigned 64-bit number can have, so a longer text is refused
    // even if it is only padded with zeros. out is written on success alone.
    if (s.empty() || s.size() > 20) return false;
    unsigned long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const unsigned d = unsigned(c - '0');
        // The first test keeps v * 10 from wrapping. With max 7680, "7681" reaches v = 768 and d =
        // 1, passes the first test and fails the second; "7690" reaches v = 769 and fails the
        // first.
        if (v > max / 10 || v * 10 + d > max) return false; // max stays below 2^64 - 9
        v = v * 10 + d;
    }
    out = v;
    return true;
}
bool parseDouble(const std::string& s, double& out) {
    // std::stod skips leading white space by itself, so a value such as " 5" has to be turned away
    // beforehand.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        // used is where std::stod stopped: for "1.5x" it is 3 of 4 characters, so the value is
        // refused. "inf" and "nan" do parse and are caught by isfinite. A sign or an exponent is
        // accepted, which leaves the range to the caller.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        // std::stod throws both for a text without a number and for one out of range; either way
        // the caller words the error.
        return false;
    }
}

// How an option stands in the usage lines beside the one declared before it.
enum class Join {
    Own,    // in brackets of its own: [--seed N]
    Or,     // an alternative to the one before: [--frames N | --seconds S]
    Within, // only with the one before: [--replay FILE [--then-menu]]
};

// Takes one value of an option into the options; false with error set when it is refused.
using Take = bool (*)(RunOptions& o, const std::string& value, std::string& error);

// One row of the table. The rows are filled by position, so a row that sets a later flag must
// spell out the ones before it, and a new field belongs at the end unless every row is revisited.
struct OptionSpec {
    const char* name;
    const char* arg; // the argument's name in the help; none for a switch
    const char* help;
    Take take;
    Join join = Join::Own;
    bool path = false;       // a file or folder: an empty value would silently mean "here"
    bool repeatable = false; // every occurrence counts (else the last one does)
    bool windowOnly = false; // does nothing with --headless
};

// The order of the rows matters twice. Or and Within refer to the row just above, and
// parseArguments applies the options in this order, not in the order they were typed. Each
// switch's take returns the value of its assignment, which is true, so a switch cannot be refused
// here.
const OptionSpec kOptions[] = {
    {"--headless", nullptr, "no window, no sound, a fixed frame time of 1/60 s (see --fps)",
     [](RunOptions& o, const std::string&, std::string&) { return o.headless = true; }},
    {"--level", "N",
     "enter level N (0 to 4) as a new run does; without --level, --continue or --scene the game "
     "opens with the splash and the main menu",
     [](RunOptions& o, const std::string& v, std::string& error) {
         // Left unset on purpose: parseCount fills it before returning true, and the failing
         // branch does not read it.
         unsigned long long n;
         if (!parseCount(v, 4, n)) {
             error = fmt::format("--level {}: expected a level number from 0 to 4", v);
             return false;
         }
         o.level = int(n);
         return true;
     }},
    {"--continue", nullptr,
     "continue the saved run from the data folder, as the menu's Continue does",
     [](RunOptions& o, const std::string&, std::string&) { return o.continueRun = true; },
     Join::Or},
    {"--scene", "NAME", "load a scene as it is (for example MainScene)",
     [](RunOptions& o, const std::string& v, std::string&) {
         o.scene = v;
         return true;
     },
     Join::Or},
    {"--frames", "N", "how long to run, in frames (at most 100000000)",
     [](RunOptions& o, const std::string& v, std::string& error) {
         unsigned long long n;
         if (!parseCount(v, kMaxFrames, n)) {
             error = fmt::format("--frames {}: expected a whole number of frames from 0 to {}", v,
                                 kMaxFrames);
             return false;
         }
         o.frames = (long long)n;
         return true;
     }},
    {"--seconds", "S", "how long to run, in unscaled seconds (at most 604800); headless default 60",
     [](RunOptions& o, const std::string& v, std::string& error) {
         double d;
         // parseDouble has already refused NaN, for which both comparisons would be false, so the
         // two bounds are enough.
         if (!parseDouble(v, d) || d < 0 || d > kMaxSeconds) {
             error = fmt::format("--seconds {}: expected a number of seconds from 0 to {}", v,
                                 kMaxSeconds);
             return false;
         }
         o.seconds = d;
         return true;
     },
     Join::Or},
    {"--fps", "N", "(headless) run at N frames per second, 1 to 1000, instead of 60",
     [](RunOptions& o, const std::string& v, std::string& error) {
         double d;
         if (!parseDouble(v, d) || d < 1 || d > 1000) {
             error = fmt::format("--fps {}: expected frames per second from 1 to 1000", v);
             return false;
         }
         o.fps = d;
         return true;
     }},
    {"--seed", "N", "seed the game's random generator (0 to 2^63-1); unseeded runs differ",
     [](RunOptions& o, const std::string& v, std::string& error) {
         unsigned long long n;
         if (!parseCount(v, kMaxSeed, n)) {
             error = fmt::format("--seed {}: expected a whole number from 0 to {}", v, kMaxSeed);
             return false;
         }
         o.seed = n;
         return true;
     }},
    {"--data-dir", "DIR", "where saves are read and written",
     [](RunOptions& o, const std::string& v, std::string&) {
         o.dataDir = v;
         return true;
     },
     Join::Own, true},
    {"--input", "FILE", "player input on a timeline, one event a line (at most 16 MiB)",
     [](RunOptions& o, const std::string& v, std::string&) {
         o.inputFile = v;
         return true;
     },
     Join::Own, true},
    {"--bot", nullptr, "the bot plays, through the same input a player gives",
     [](RunOptions& o, const std::string&, std::string&) { return o.bot = true; }},
    {"--bot-style", "STYLE",
     "how the bot plays: play, outdoors (never enters a room), or only runs for the exit: "
     "beeline (pointer on it) or rush (at the view's edge)",
     [](RunOptions& o, const std::string& v, std::string& error) {
         if (!Bot::styleNamed(v)) {
             error = fmt::format("--bot-style {}: expected play, outdoors, beeline or rush", v);
             return false;
         }
         o.botStyle = v;
         // Choosing a style turns the bot on by itself. That satisfies --bot-record without --bot,
         // and it also makes --bot-style clash with --replay.
         o.bot = true;
         return true;
     }},
    {"--bot-record", "FILE",
     "(with --bot) write the bot's input as an input script when the run ends",
     [](RunOptions& o, const std::string& v, std::string&) {
         o.botRecord = v;
         return true;
     },
     Join::Own, true},
    {"--trace", "FILE", "write the group's positions and counters, one line a frame",
     [](RunOptions& o, const std::string& v, std::string&) {
         o.traceFile = v;
         return true;
     },
     Join::Own, true},
    {"--replay", "FILE",
     "play a recorded run back (the data folder's replays/ keeps the last ten runs), in the "
     "window or headless; its report is the run's own",
     [](RunOptions& o, const std::string& v, std::string&) {
         o.replayFile = v;
         return true;
     },
     Join::Own, true},
    {"--then-menu", nullptr,
     "(window) with --replay, go on to the main menu when it ends, as the menu's Replay does",
     [](RunOptions& o, const std::string&, std::string&) { return o.thenMenu = true; },
     Join::Within, false, false, true},
    {"--set", "ENTITY/PATH:Component.Field=VALUE",
     "change an authoring value of the first scene before it starts; repeatable",
     [](RunOptions& o, const std::string& v, std::string& error) {
         std::string why;
         // The parse serves as a check here, so that a malformed override is refused with its
         // reason before anything runs. What is kept is the text itself.
         if (!FieldOverride::parse(v, why)) {
             error = fmt::format("--set \"{}\": {}", v, why);
             return false;
         }
         o.sets.push_back(v);
         return true;
     },
     Join::Own, false, true},
    {"--watch", "ENTITY/PATH:Component.Field", "add that value to the report; repeatable",
     [](RunOptions& o, const std::string& v, std::string& error) {
         const size_t colon = v.find(':');
         // The dot is looked for after the colon, so dots in the entity path do no harm. In
         // "UI/Clock:Text.size" the colon is at 8 and the dot at 13. Without a colon, dot becomes
         // npos too, and one test covers both.
         const size_t dot = colon == std::string::npos ? colon : v.find('.', colon);
         // Refuses an empty part in each place: ":C.f" has no entity, "E:.f" no component and
         // "E:C." no field.
         if (colon == 0 || dot == std::string::npos || dot == colon + 1 || dot + 1 == v.size()) {
             error = fmt::format("--watch \"{}\": expected ENTITY/PATH:Component.Field", v);
             return false;
         }
         o.watches.push_back(v);
         return true;
     },
     Join::Own, false, true},
    {"--report", "FILE", "write a JSON summary of the run when it ends",
     [](RunOptions& o, const std::string& v, std::string&) {
         o.reportFile = v;
         return true;
     },
     Join::Own, true},
    {"--screenshot", "FILE", "(window) write the last frame as a PNG and exit",
     [](RunOptions& o, const std::string& v, std::string&) {
         o.screenshot = v;
         return true;
     },
     Join::Own, true, false, true},
    {"--screenshot-every", "S",
     "(window) with --screenshot FILE.png, also write FILE-SSSSS.png every S seconds of play",
     [](RunOptions& o, const std::string& v, std::string& error) {
         double d;
         if (!parseDouble(v, d) || d < 1 || d > kMaxSeconds) {
             error = fmt::format("--screenshot-every {}: expected seconds from 1 to {}", v,
                                 kMaxSeconds);
             return false;
         }
         o.screenshotEvery = d;
         return true;
     },
     Join::Within, false, false, true},
    {"--window", "WxH",
     "(window) open the window at W x H pixels, 640x480 to 7680x4320; default 1280x720",
     [](RunOptions& o, const std::string& v, std::string& error) {
         const size_t x = v.find('x');
         unsigned long long w = 0, h = 0;
         // "1280x720" splits at index 4. parseCount applies the upper limits, and the lower ones
         // are compared only once both numbers have been read. A second x falls into the height
         // and is refused there as a non-digit.
         if (x == std::string::npos || !parseCount(v.substr(0, x), 7680, w) ||
             !parseCount(v.substr(x + 1), 4320, h) || w < 640 || h < 480) {
             error =
                 fmt::format("--window {}: expected WIDTHxHEIGHT, from 640x480 to 7680x4320", v);
             return false;
         }
         o.windowWidth = int(w);
         o.windowHeight = int(h);
         // Records that the size was asked for, since the default size looks the same. runWindowed
         // then leaves the stored resolution and window mode alone.
         o.windowGiven = true;
         return true;
     },
     Join::Own, false, false, true},
    {"--content", "DIR", "read content from another folder",
     [](RunOptions& o, const std::string& v, std::string&) {
         o.contentDir = v;
         return true;
     },
     Join::Own, true},
    {"--help", nullptr, "show this help",
     [](RunOptions& o, const std::string&, std::string&) { return o.help = true; }},
};

// The short names some options also answer to.
std::string cliNames(const OptionSpec& s) {
    // CLI11 takes several names for one option as a comma-separated list. The table keeps the long
    // name, which the usage lines and the error messages print.
    return std::string(s.name) == "--help" ? "-h,--help" : s.name;
}

// A short form of an argument's name for the option table, where the usage lines give it whole.
std::string tableArg(const OptionSpec& s) {
    std::string a = s.arg ? s.arg : "";
    // Only the leading part is replaced, so what follows it survives: --set's argument becomes
    // PATH:C.F=VALUE and --watch's becomes PATH:C.F.
    if (a.rfind("ENTITY/PATH:Component.Field", 0) == 0)
        a = "PATH:C.F" + a.substr(std::string("ENTITY/PATH:Component.Field").size());
    return a;
}

// Words wrapped to width, lines after the first indented by indent.
std::string wrap(const std::string& text, size_t first, size_t indent, size_t width) {
    std::string out, line;
    // The caller has already written first columns on the opening line, so they count against its
    // width. After a break the indent takes their place.
    size_t used = first;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        // A line may fill width exactly: 25 used, 64 in line, a space and a word of 10 make 100
        // and still fit. An empty line accepts any word, so one longer than the width stands on
        // its own line instead of leaving a blank one before it.
        if (!line.empty() && used + line.size() + 1 + word.size() > width) {
            out += line + "\n" + std::string(indent, ' ');
            used = indent;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

constexpr size_t kWidth = 100;

} // namespace

// Builds the whole help text from kOptions in two passes, first the usage lines and then the
// option table, so a new row shows up in both without a change here.
std::string usage() {
    // The usage lines: each option in brackets, alternatives joined by "|", an option that only
    // goes with the one before inside its brackets; a group breaks only between brackets.
    std::vector<std::string> groups;
    int open = 0; // brackets of the current group still to close
    std::string g;
    for (const OptionSpec& s : kOptions) {
        std::string term = std::string(s.name) + (s.arg ? std::string(" ") + s.arg : "");
        // An option of its own ends the group before it, closing as many brackets as were opened.
        // "[--replay FILE [--then-menu" has open at 2 and so gets "]]".
        if (s.join == Join::Own && !g.empty()) {
            groups.push_back(g + std::string(size_t(open), ']'));
            g.clear();
            open = 0;
        }
        if (g.empty()) {
            g = "[" + term;
            open = 1;
        } else if (s.join == Join::Or) {
            g += " | " + term;
        } else {
            g += " [" + term;
            ++open;
        }
        // The dots must follow the closing bracket, as in "[--watch
        // ENTITY/PATH:Component.Field]...", so a repeatable option ends its group at once. A row
        // after it that is marked Or or Within would therefore start a new group.
        if (s.repeatable) {
            groups.push_back(g + std::string(size_t(open), ']') + "...");
            g.clear();
            open = 0;
        }
    }
    // Groups are stored when the next one begins, so the last one is still pending after the loop.
    if (!g.empty()) groups.push_back(g + std::string(size_t(open), ']'));
    const std::string lead = "usage: stragglers ";
    std::string out = lead, line;
    for (const std::string& group : groups) {
        // The lead is 18 characters long and later lines are indented by the same amount, so its
        // size counts on every line. A group is moved to the next line whole.
        if (!line.empty() && lead.size() + line.size() + 1 + group.size() > kWidth) {
            out += line + "\n" + std::string(lead.size(), ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + group;
    }
    out += line + "\n\n";

    // The option table: the option and its argument, then its meaning from the 25th column on.
    constexpr size_t kMeaning = 25;
    for (const OptionSpec& s : kOptions) {
        std::string term = "  " + std::string(s.name);
        if (s.arg) term += " " + tableArg(s);
        // "  --fps N" has 9 characters and gets 16 spaces to reach 25. A term longer than 23 gets
        // two spaces instead, which also keeps the unsigned subtraction from wrapping, and wrap is
        // told the real length so that its first line comes out shorter.
        term += std::string(term.size() + 2 > kMeaning ? 2 : kMeaning - term.size(), ' ');
        out += term + wrap(s.help, term.size(), kMeaning, kWidth) + "\n";
    }
    out += "\n"
           "Exit status: 0 the run completed, 1 an output could not be written (or another\n"
           "failure), 2 bad arguments, 3 a content error.\n";
    return out;
}

// CLI11 only sorts the arguments into options here; the values are checked and stored by the
// table's take functions, and the rules between options come last. The first problem found ends
// the parse with nothing returned and error set, so no half-filled options reach the caller.
std::optional<RunOptions> parseArguments(const std::vector<std::string>& args, std::string& error) {
    CLI::App app("stragglers");
    app.set_help_flag(); // --help is declared above with the rest
    // Unknown arguments are collected rather than thrown, so that they can be reported below in
    // this program's own words.
    app.allow_extras();
    std::vector<CLI::Option*> declared;
    for (const OptionSpec& s : kOptions) {
        CLI::Option* opt =
            s.arg ? app.add_option(cliNames(s), s.help) : app.add_flag(cliNames(s), s.help);
        if (s.arg)
            opt->type_name(s.arg)->expected(1);
        else
            opt->disable_flag_override(); // --bot=no must not mean --bot
        // Keeps every occurrence, and take decides what a repeat means: most overwrite, so the
        // last one stands, while --set and --watch append. Each occurrence is still checked, so
        // "--level 9 --level 2" is refused for the 9.
        opt->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        declared.push_back(opt);
    }
    // CLI11's parse from a vector takes the arguments from its back, so they have to be handed
    // over in reverse.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& e) {
        // Its message starts with the option's name: a value missing, or one given to a switch.
        const std::string what = e.what();
        // Cuts the message at the first colon or space, which leaves the option's name to look up
        // in the table.
        std::string name = what.substr(0, what.find_first_of(": "));
        if (name.rfind('-', 0) != 0) name = "--" + name; // a switch is named without its dashes
        const auto* option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                          [&](const OptionSpec& s) { return name == s.name; });
        const bool isSwitch = option != std::end(kOptions) && !option->arg;
        error = fmt::format("option {} {}", name, isSwitch ? "takes no value" : "needs a value");
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    // Holds whatever matched no option, stray words included, since the program takes no
    // positional arguments. Only the first is named.
    const std::vector<std::string> extras = app.remaining();
    if (!extras.empty()) {
        error = fmt::format("unknown option \"{}\"", extras.front());
        return std::nullopt;
    }

    RunOptions o;
    std::vector<std::string> windowOnly; // the options given that only a window uses
    for (size_t k = 0; k < std::size(kOptions); ++k) {
        const OptionSpec& s = kOptions[k];
        // declared was filled in one pass over kOptions, one entry a row, so the same index means
        // the same option in both.
        const CLI::Option& opt = *declared[k];
        if (opt.count() == 0) continue;
        if (s.windowOnly) windowOnly.push_back(s.name);
        // A switch has no value to pass on, so it gets a single empty string and its take runs
        // once, however often it was given.
        const std::vector<std::string> values =
            s.arg ? opt.results() : std::vector<std::string>{std::string()};
        for (const std::string& v : values) {
            // Reached by an explicit empty argument, such as --report followed by "".
            if (s.path && v.empty()) {
                error = fmt::format("option {} needs a non-empty value", s.name);
                return std::nullopt;
            }
            if (!s.take(o, v, error)) return std::nullopt;
        }
    }

    // From here on the rules between options are checked. They wait until every option has been
    // taken, so the order on the command line makes no difference.
    if (!o.botRecord.empty() && !o.bot) {
        error = "--bot-record needs --bot: without the bot there is nothing to record";
        return std::nullopt;
    }
    if (o.thenMenu && o.replayFile.empty()) {
        error = "--then-menu needs --replay FILE";
        return std::nullopt;
    }
    if (!o.replayFile.empty()) {
        // The replay says how the run was played; only outputs may be added.
        // The data folder stays the player's: the run plays in a scratch copy of its records.
        const std::pair<bool, const char*> played[] = {{o.level.has_value(), "--level"},
                                                       {o.continueRun, "--continue"},
                                                       {!o.scene.empty(), "--scene"},
                                                       {o.frames.has_value(), "--frames"},
                                                       {o.seconds.has_value(), "--seconds"},
                                                       {o.fps.has_value(), "--fps"},
                                                       {o.seed.has_value(), "--seed"},
                                                       {!o.inputFile.empty(), "--input"},
                                                       {o.bot, "--bot"},
                                                       {!o.sets.empty(), "--set"},
                                                       {!o.watches.empty(), "--watch"}};
        // The first match in the list is the one reported. With --bot-style it names --bot,
        // because the style switched the bot on.
        for (const auto& [given, name] : played)
            if (given) {
                error = fmt::format("{} cannot be used with --replay: the replay plays the run as "
                                    "it was made",
                                    name);
                return std::nullopt;
            }
    }
    if (o.headless) {
        // These are warnings and not errors: the run goes ahead and the options are just ignored.
        for (const std::string& opt : windowOnly)
            o.warnings.push_back(
                fmt::format("{} does nothing with --headless: there is no window", opt));
    }
    if (o.screenshotEvery > 0 && o.screenshot.empty()) {
        error = "--screenshot-every needs --screenshot FILE";
        return std::nullopt;
    }
    // The "|" in the usage lines is only notation. The clashes it shows are enforced by this check
    // and the two after it.
    if (o.level && !o.scene.empty()) {
        error = "--level and --scene cannot be used together";
        return std::nullopt;
    }
    if (o.continueRun && (o.level || !o.scene.empty())) {
        error = "--continue cannot be used with --level or --scene";
        return std::nullopt;
    }
    if (o.frames && o.seconds) {
        error = "--frames and --seconds cannot be used together";
        return std::nullopt;
    }
    // A long time at a high rate can pass the frame limit although each value is within its own
    // range. By the limits in the help, 604800 seconds make 36,288,000 frames at 60 per second,
    // which is allowed, but 604,800,000 at 1000, which is not.
    if (o.seconds && *o.seconds * o.fps.value_or(60.0) > double(kMaxFrames)) {
        error = fmt::format("--seconds {}: more than {} frames at {} frames per second", *o.seconds,
                            kMaxFrames, o.fps.value_or(60.0));
        return std::nullopt;
    }
    if (o.fps && !o.headless) {
        error = "--fps needs --headless: a window runs at the display's pace";
        return std::nullopt;
    }
    if (!o.scene.empty()) {
        // Letters, digits, "_" and "-" pass, so a name holding a slash or a dot is refused and
        // cannot act as a path. The cast is needed because std::isalnum is undefined for negative
        // char values.
        for (char c : o.scene)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) {
                error = fmt::format("--scene \"{}\": not a scene name", o.scene);
                return std::nullopt;
            }
    }
    return o;
}

} // namespace sg
