// The manual page is written beside --help: it must name every option the program takes and no
// other, each with the value --help gives it, name the files the game keeps and reads, say where
// the assets are without the prefix the build was configured for, and render without a warning.
#include "Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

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

// An option as --help writes it ("--data-dir DIR", "--autoplay[=SKILL]", "-h, --help"): the words
// before the two spaces that start its description.
std::set<std::string> helpForms(const std::string& help) {
    std::set<std::string> forms;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("  -")) {
            forms.insert(line.substr(2, line.find("  ", 2) - 2));
        }
    }
    return forms;
}

// An option's line after .TP in the page's OPTIONS, as it reads: ".BI \-\-data\-dir " DIR""
// reads "--data-dir DIR"; the macro's words run together, a quoted one keeps its spaces.
std::set<std::string> pageForms(const std::string& page) {
    std::set<std::string> forms;
    std::istringstream lines(
        page.substr(page.find(".SH OPTIONS"),
                    page.find(".SH", page.find(".SH OPTIONS") + 1) - page.find(".SH OPTIONS")));
    bool next = false;
    for (std::string line; std::getline(lines, line);) {
        if (next && line.starts_with(".B")) {
            std::string text =
                std::regex_replace(line.substr(line.find(' ') + 1), std::regex(R"(\\-)"), "-");
            text = std::regex_replace(text, std::regex(R"(\\f[IRB])"), "");
            std::string form;
            bool quoted = false;
            for (char c : text) {
                if (c == '"') {
                    quoted = !quoted;
                } else if (c != ' ' || quoted) {
                    form += c;
                }
            }
            forms.insert(form);
        }
        next = line == ".TP";
    }
    return forms;
}

TEST(ManualPage, GivesEveryOptionTheValueHelpGivesIt) {
    TempDir temp;
    const Outcome help = runProgram({ZUNDRA_EXE, "--help"}, temp.path());
    ASSERT_EQ(help.status, 0);
    const std::set<std::string> inHelp = helpForms(help.out);
    EXPECT_TRUE(inHelp.contains("--window [WxH]")) << "the help text was not read";
    EXPECT_EQ(pageForms(readText(ZUNDRA_MANUAL_PAGE)), inHelp);
}

TEST(ManualPage, NamesTheFilesOfTheDataFolderAndWhereTheAssetsAre) {
    const std::string page =
        std::regex_replace(readText(ZUNDRA_MANUAL_PAGE), std::regex(R"(\\-)"), "-");
    std::vector<std::string> names = {"save.db", ".lock", "analytics.jsonl", "kit.conf",
                                      "share/zundra"};
    // Every key of the kit configuration's example that the game itself reads.
    const std::string example = readText(std::string(ZUNDRA_SOURCE_DIR) + "/services/kit/kit.conf");
    const std::regex key(R"(# (leaderboard\.[a-z]+) =)");
    for (std::sregex_iterator it(example.begin(), example.end(), key), end; it != end; ++it) {
        names.push_back((*it)[1].str());
    }
    EXPECT_GT(names.size(), 6u) << "no leaderboard key was found in kit.conf's example";
    const std::string files = page.substr(page.find(".SH FILES"));
    for (const std::string& name : names) {
        EXPECT_NE(files.find(name), std::string::npos) << name;
    }
    // An installed copy may be moved, or installed under another prefix than it was built for.
    EXPECT_EQ(page.find(ZUNDRA_INSTALL_DATA_DIR), std::string::npos) << ZUNDRA_INSTALL_DATA_DIR;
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
