// The manual page is written beside --help: it must name every option the program takes and no
// other, and render without a warning.
#include "Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace install {
namespace {

std::set<std::string> options(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        found.insert((*it)[1].str());
    }
    return found;
}

TEST(ManualPage, NamesEveryOptionOfTheProgramAndNoOther) {
    TempDir temp;
    const Outcome help = runProgram({ZUNDRA_EXE, "--help"}, temp.path());
    ASSERT_EQ(help.status, 0);
    const std::string page = readText(ZUNDRA_MANUAL_PAGE);
    const auto inHelp = options(help.out, std::regex(R"(--([a-z][a-z-]*))"));
    // The page escapes its dashes: \-\-data\-dir.
    std::string unescaped = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    const auto inPage = options(unescaped, std::regex(R"(--([a-z][a-z-]*))"));
    EXPECT_GE(inHelp.size(), 15u) << "the help text was not read";
    EXPECT_EQ(inPage, inHelp);
}

TEST(ManualPage, RendersWithoutWarnings) {
    TempDir temp;
    const Outcome render =
        runProgram({"groff", "-man", "-ww", "-z", "-Tutf8", ZUNDRA_MANUAL_PAGE}, temp.path());
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(render.err, "");
    EXPECT_EQ(readText(ZUNDRA_MANUAL_PAGE).find('@'), std::string::npos)
        << "a setting left unfilled";
}

} // namespace
} // namespace install
