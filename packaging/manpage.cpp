// Writes the manual page stragglers(6) from the game's own --help text, so that the options the
// page lists are the options the game takes:
//   sg_manpage HELP.txt OUT.6
// The help text has three blocks: the usage lines, the option table (from the third column an
// option and its argument, two or more spaces, its meaning, carried on by lines indented further)
// and the exit status. The rest of the page is written here.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Roff text: backslashes shown as such, a dash that starts a word (an option, a negative number)
// or is part of an option's name as a minus sign, and no line taken for a request.
std::string escape(const std::string& s) {
    std::string out;
    bool inOption = false; // within a word that starts with a dash
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool wordStart =
            i == 0 || std::string_view(" [(|").find(s[i - 1]) != std::string_view::npos;
        if (wordStart) inOption = c == '-';
        if (c == ' ') inOption = false;
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && (wordStart || inOption)) {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// An option with its argument: the option bold, the argument in italics.
std::string optionTerm(const std::string& term) {
    std::istringstream words(term);
    std::string w, out;
    while (words >> w) {
        if (!out.empty()) out += ' ';
        out += (w[0] == '-' ? "\\fB" : "\\fI") + escape(w) + "\\fR";
    }
    return out;
}

// A usage line: options bold, their arguments in italics, brackets and ellipses plain.
std::string synopsisLine(const std::string& line) {
    std::string out, word;
    auto flush = [&] {
        if (word.empty()) return;
        if (word[0] == '-')
            out += "\\fB" + escape(word) + "\\fR";
        else if (word == "...")
            out += "\\&...";
        else
            out += "\\fI" + escape(word) + "\\fR";
        word.clear();
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '[' || c == ']' || c == '|' || c == ' ') {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sg_manpage HELP.txt OUT.6\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    const std::string prefix = "usage: stragglers ";
    if (lines.empty() || lines[0].rfind(prefix, 0) != 0) {
        std::fprintf(stderr, "sg_manpage: %s does not start with \"%s\"\n", argv[1],
                     prefix.c_str());
        return 1;
    }

    size_t i = 0;
    std::vector<std::string> synopsis;
    for (; i < lines.size() && !trim(lines[i]).empty(); ++i)
        synopsis.push_back(trim(i == 0 ? lines[i].substr(prefix.size()) : lines[i]));
    for (; i < lines.size() && trim(lines[i]).empty(); ++i) {
    }
    struct Option {
        std::string term, meaning;
    };
    std::vector<Option> options;
    for (; i < lines.size() && !trim(lines[i]).empty(); ++i) {
        const std::string t = trim(lines[i]);
        const size_t gap = t.find("  ");
        // An option starts at the third column; a line indented further carries a meaning on.
        const bool option = lines[i].rfind("  -", 0) == 0;
        if (!option && !options.empty()) {
            options.back().meaning += " " + t;
        } else if (option && gap != std::string::npos) {
            options.push_back({t.substr(0, gap), trim(t.substr(gap))});
        } else {
            std::fprintf(stderr, "sg_manpage: line %zu of the option table: \"%s\"\n", i + 1,
                         t.c_str());
            return 1;
        }
    }
    std::string exitStatus;
    for (; i < lines.size(); ++i)
        if (!trim(lines[i]).empty()) exitStatus += (exitStatus.empty() ? "" : " ") + trim(lines[i]);
    const std::string exitPrefix = "Exit status: ";
    if (options.empty() || exitStatus.rfind(exitPrefix, 0) != 0) {
        std::fprintf(stderr, "sg_manpage: %s has no option table or no exit status\n", argv[1]);
        return 1;
    }
    exitStatus = exitStatus.substr(exitPrefix.size());
    exitStatus[0] = char(std::toupper(static_cast<unsigned char>(exitStatus[0])));

    // The page's date is the sources' (a package build sets it), so two builds write the same.
    std::string date;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        const std::time_t t = std::time_t(std::strtoll(epoch, nullptr, 10));
        char buf[16];
        if (std::strftime(buf, sizeof buf, "%Y-%m-%d", std::gmtime(&t))) date = buf;
    }
    std::ostringstream m;
    m << ".TH STRAGGLERS 6 \"" << date << "\" \"Stragglers\" \"Games\"\n"
      << ".SH NAME\n"
      << "stragglers \\- lead a group of survivors through a town overrun by zombies\n"
      << ".SH SYNOPSIS\n"
      // Left-aligned, unhyphenated, each usage line after the first under the first option.
      << ".nh\n.ad l\n.in +11n\n.ti -11n\n"
      << "\\fBstragglers\\fR";
    for (size_t k = 0; k < synopsis.size(); ++k)
        m << (k ? "\n.br\n" : " ") << synopsisLine(synopsis[k]);
    m << "\n.in\n.ad\n.hy\n"
      << ".SH DESCRIPTION\n"
      << "Stragglers is a top\\-down survival game. The player leads a small group of survivors\n"
      << "through five levels of a town overrun by zombies, from building to building, finding\n"
      << "food, ammunition, medicine and new companions on the way, until the exit of the last\n"
      << "level.\n"
      << ".PP\n"
      << "Without options the game opens a window with the splash and the main menu. Hold the\n"
      << "left mouse button to lead the group towards the pointer, click a door to go into a\n"
      << "building, press the right button to switch between melee and ranged weapons and\n"
      << "Escape to open the game menu.\n"
      << ".PP\n"
      << "The options below also run the game without a window, for a given time, with a\n"
      << "seed and with scripted input, and write a report of the run.\n"
      << ".SH OPTIONS\n";
    for (const auto& o : options)
        m << ".TP\n" << optionTerm(o.term) << "\n" << escape(o.meaning) << "\n";
    m << ".SH EXIT STATUS\n"
      << escape(exitStatus) << "\n"
      << ".SH ENVIRONMENT\n"
      << ".TP\n.B STRAGGLERS_DATA_DIR\n"
      << "The folder of the saves, unless \\fB\\-\\-data\\-dir\\fR names another.\n"
      << ".TP\n.B XDG_DATA_HOME\n"
      << "Unless one of the above says otherwise, the saves are in\n"
      << "\\fI$XDG_DATA_HOME/stragglers\\fR, else in \\fI~/.local/share/stragglers\\fR.\n"
      << ".SH FILES\n"
      << ".TP\n.I /usr/share/games/stragglers\n"
      << "The game's content and its generated pictures and sounds.\n"
      << ".TP\n.I ~/.local/share/stragglers\n"
      << "The saved run, the statistics and the settings, one file per record.\n";
    std::ofstream out(argv[2]);
    out << m.str();
    return out ? 0 : 1;
}
