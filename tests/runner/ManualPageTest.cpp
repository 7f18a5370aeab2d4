// The manual page is written from the game's --help (packaging/manpage.cpp): every option the help
// lists is on the page, the page formats without a warning, and a help text the writer cannot
// read fails the build rather than give a page with options missing.
#include "../common/Command.h"
#include "../common/Scratch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using Shell = sg::test::Captured;

// Stderr is folded into the output, so a test can match a tool's complaint or require that it
// printed nothing at all.
Shell shell(const std::string& cmd) {
    return sg::test::runCommand(cmd + " 2>&1");
}

// A file that does not open reads as an empty string, the same as an empty file.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ManualPage : public sg::test::ScratchTest {
  protected:
    // Writes the page for a help text; the page's text, or the writer's complaint in run.
    std::string page(const std::string& help, Shell& run) {
        // The unnamed stream closes at the end of this statement, so the help text is on disk
        // before the writer starts.
        std::ofstream(dir / "help.txt") << help;
        // A page left by an earlier call would otherwise be read back as this one's, and would
        // hide a writer that failed without writing.
        fs::remove(dir / "out.6");
        run = shell(std::string(SG_BINARY_DIR) + "/sg_manpage '" + (dir / "help.txt").string() +
                    "' '" + (dir / "out.6").string() + "'");
        return readFile(dir / "out.6");
    }
};

// Roff for an option name: every dash a minus sign.
std::string roff(const std::string& option) {
    std::string out;
    for (char c : option)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST_F(ManualPage, ListsEveryOptionOfTheGamesHelpAndFormatsCleanly) {
    const Shell help = shell(std::string(SG_BINARY_DIR) + "/stragglers --help");
    ASSERT_EQ(help.status, 0) << help.output;
    Shell run;
    const std::string text = page(help.output, run);
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(help.output);
    int options = 0;
    for (std::string l; std::getline(lines, l);) {
        // Only a row with a dash in its third column names an option. A carried-on line is
        // indented further and is skipped, even when its text mentions an option.
        if (l.rfind("  -", 0) != 0) continue;
        // For "  --seed N" the next space is at 8, so 6 characters from column 2 give "--seed".
        // With no space after the name, the count runs past the end and substr stops at the line's
        // end.
        const std::string name = l.substr(2, l.find(' ', 2) - 2);
        EXPECT_NE(text.find(".TP\n\\fB" + roff(name) + "\\fR"), std::string::npos) << name;
        ++options;
    }
    // Without this, a help whose rows no longer match the prefix would pass with nothing checked.
    EXPECT_GT(options, 10) << "the help's option table was not found";
    EXPECT_NE(text.find(".SH EXIT STATUS\n0 the run completed"), std::string::npos);
    // -ww turns on every warning and -z drops the formatted page, so whatever is left in the
    // output is a complaint.
    const Shell groff = shell("groff -man -ww -z '" + (dir / "out.6").string() + "'");
    EXPECT_EQ(groff.status, 0);
    EXPECT_EQ(groff.output, "");
}

TEST_F(ManualPage, JoinsCarriedOnMeaningsAndEscapesRoff) {
    // The third line of the first meaning begins with an option's name, but its indent makes it
    // text to join, not a new row.
    const std::string help = "usage: stragglers [--a N] [--b]\n"
                             "\n"
                             "  --a N      a meaning\n"
                             "             carried on, with\n"
                             "             --b named\n"
                             "  --b        .starts with a dot, has a \\ and -1\n"
                             "\n"
                             "Exit status: 0 fine.\n";
    Shell run;
    const std::string text = page(help, run);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(
        text.find(".TP\n\\fB\\-\\-a\\fR \\fIN\\fR\na meaning carried on, with \\-\\-b named\n"),
        std::string::npos)
        << text;
    // A dot at the start of a line would be read as a roff request; the zero-width \& keeps it
    // text, and \e prints a backslash.
    EXPECT_NE(text.find("\n\\&.starts with a dot, has a \\e and \\-1\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("[\\fB\\-\\-a\\fR \\fIN\\fR] [\\fB\\-\\-b\\fR]"), std::string::npos)
        << text;
}

TEST_F(ManualPage, AHelpItCannotReadFailsAndNamesWhy) {
    // Each help breaks one thing: the "usage:" opening, the gap before the meaning, the exit
    // status, the option rows.
    const struct {
        const char* help;
        const char* why;
    } cases[] = {
        {"stragglers [--a]\n\n  --a   x\n\nExit status: 0 fine.\n", "does not start with"},
        {"usage: stragglers [--a]\n\n  --a x\n\nExit status: 0 fine.\n",
         "line 3 of the option table"},
        {"usage: stragglers [--a]\n\n  --a   x\n", "no exit status"},
        {"usage: stragglers [--a]\n\nExit status: 0 fine.\n", "of the option table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.help);
        Shell run;
        page(c.help, run);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.why), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(dir / "out.6"));
    }
}

} // namespace
