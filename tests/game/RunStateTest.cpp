// The run state's page against the code, and the cross-tier answers that must be set.
#include "game/GameTypes.h"
#include "persistence/LevelSave.h"
#include "props/Pickup.h"
#include "props/PickupRoles.h"
#include "world/IndoorCreator.h"
#include "world/IndoorRoles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace sg;

namespace {

// The header text without comments and string literals: braces and "static" inside them
// mean nothing.
std::string codeOnly(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) {
                if (text[i] == '\n') out += '\n';
                ++i;
            }
            ++i;
        } else if (c == '"' || c == '\'') {
            out += c;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// The name a static declaration declares, or "" for a function or a constant. `rest` is the
// declaration after the word "static".
std::string declaredName(std::string rest) {
    static const std::regex constant(R"(^\s*(inline\s+)?(constexpr|const)\b)");
    if (std::regex_search(rest, constant)) return "";
    // Template arguments may hold parentheses (std::function<void(Entity)>): drop them.
    std::string flat;
    int angle = 0;
    for (char c : rest) {
        if (c == '<')
            ++angle;
        else if (c == '>' && angle > 0)
            --angle;
        else if (angle == 0)
            flat += c;
    }
    const size_t end = flat.find_first_of("(={;");
    if (end == std::string::npos || flat[end] == '(') return "";
    static const std::regex last(R"(([A-Za-z_]\w*)\s*(\[[^\]]*\])?\s*$)");
    std::smatch m;
    const std::string head = flat.substr(0, end);
    return std::regex_search(head, m, last) ? m[1].str() : "";
}

// Every process-wide static a header declares, as Class::name (or header:name outside a
// class), in order.
std::vector<std::string> staticsIn(const std::string& text, const std::string& header) {
    std::vector<std::string> found;
    std::vector<std::pair<std::string, int>> classes; // open classes and the depth they opened at
    std::string pendingClass;
    int depth = 0;
    static const std::regex classHead(
        R"(^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(\w+)[^;]*$)");
    static const std::regex staticHead(R"(^\s*static\s+(.*)$)");
    std::istringstream in(codeOnly(text));
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, classHead)) pendingClass = m[1].str();
        if (std::regex_search(line, m, staticHead)) {
            const std::string name = declaredName(m[1].str());
            if (!name.empty())
                found.push_back(classes.empty() ? header + ":" + name
                                                : classes.back().first + "::" + name);
        }
        for (char c : line) {
            if (c == '{') {
                if (!pendingClass.empty()) classes.emplace_back(pendingClass, depth);
                pendingClass.clear();
                ++depth;
            } else if (c == '}') {
                --depth;
                if (!classes.empty() && classes.back().second == depth) classes.pop_back();
            } else if (c == ';') {
                pendingClass.clear(); // a forward declaration
            }
        }
    }
    return found;
}

const fs::path kSource = SG_SOURCE_DIR;
const char* const kPage = "docs/run-state.md";

// Static -> the header that declares it, for every game header (src/ outside src/platform).
std::map<std::string, std::string> gameStatics() {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(kSource / "src")) {
        if (!e.is_regular_file() || e.path().extension() != ".h") continue;
        const std::string rel = fs::relative(e.path(), kSource).generic_string();
        if (rel.starts_with("src/platform/")) continue;
        std::ifstream f(e.path());
        std::stringstream ss;
        ss << f.rdbuf();
        for (const std::string& s : staticsIn(ss.str(), rel))
            all.emplace(s, rel);
    }
    return all;
}

// The statics the page has a line for: each table row that starts with one in backticks.
std::map<std::string, int> pageStatics() {
    std::map<std::string, int> lines;
    std::ifstream f(kSource / kPage);
    static const std::regex row(R"(^\|\s*`([^`]+)`)");
    int n = 0;
    for (std::string line; std::getline(f, line);) {
        ++n;
        std::smatch m;
        if (std::regex_search(line, m, row)) lines.emplace(m[1].str(), n);
    }
    return lines;
}

TEST(RunStatePage, ScannerSeesEachWayAStaticIsDeclared) {
    const std::string header = R"(
class Kept;
// static int inComment = 0;
class Owner final : public Component {
  public:
    static inline int32_t Count = 0;
    static inline std::vector<Entity> List;
    static inline Vec3 Target{};
    static inline std::function<void(Entity)> Hook;
    static Owner* active;
    static inline std::array<int32_t, 6> Tally{};
    static constexpr float kStep = 0.02f;
    static inline constexpr int kMax = 3;
    static const char* const kName;
    static void describe(TypeBuilder<Owner>& t);
    static Vec3 SmoothDamp(Vec3 current, Vec3 target,
                           float smoothTime);
    static int32_t collected(PropType kind) { return Tally[size_t(kind)]; }
    struct Inner {
        static inline bool Flag = false;
    };
    static inline bool After = false;
};
struct Other {
    static inline std::string Text = "{ not a brace }";
};
)";
    const std::vector<std::string> want = {"Owner::Count", "Owner::List",   "Owner::Target",
                                           "Owner::Hook",  "Owner::active", "Owner::Tally",
                                           "Inner::Flag",  "Owner::After",  "Other::Text"};
    EXPECT_EQ(staticsIn(header, "x.h"), want);
}

TEST(RunStatePage, ListsEveryStaticOfTheGameHeadersAndNoOther) {
    const auto code = gameStatics();
    const auto page = pageStatics();
    // The scan reads the real headers: a scanner that found nothing would pass any page.
    ASSERT_TRUE(code.count("IndoorCreator::isCreat")) << "the scan missed a known static";
    ASSERT_TRUE(code.count("SurvivorGroup::AmmoCount")) << "the scan missed a known static";
    for (const auto& [name, header] : code)
        EXPECT_TRUE(page.count(name))
            << header << " declares the static " << name << ", which " << kPage
            << " has no line for: add one (owner, writers, readers, reset)";
    for (const auto& [name, line] : page)
        EXPECT_TRUE(code.count(name)) << kPage << ":" << line << " lists " << name
                                      << ", which no game header declares any more";
}

// Each answer read while unset stops the process naming it and where it is set; so does the
// start-up check that registerGameTypes ends with.
TEST(CrossTierAnswers, UnsetStopsTheProcessNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    registerGameTypes();
    EXPECT_NO_FATAL_FAILURE(requireAnswers());
    struct Case {
        const char* name;
        std::function<void()> unset;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"Pickup::Roles", [] { Pickup::Roles = nullptr; }, [] { pickupRoles(); }},
        {"IndoorCreator::Roles", [] { IndoorCreator::Roles = nullptr; }, [] { indoorRoles(); }},
        {"LevelSave::Roles", [] { LevelSave::Roles = nullptr; }, [] { levelSaveRoles(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string says = std::string(c.name) + " is unset.*src/game/GameTypes\\.cpp";
        EXPECT_DEATH(
            {
                c.unset();
                c.ask();
            },
            says);
        EXPECT_DEATH(
            {
                c.unset();
                requireAnswers();
            },
            says);
    }
}

} // namespace
