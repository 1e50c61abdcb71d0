/*
 * Checks the parser that turns a text script into timed input commands, and the table that maps
 * key names to key codes. One test feeds a script with the commands and layout quirks the parser
 * accepts and compares the stored fields, while a parameterised suite feeds broken lines and
 * compares the complete error text. Parsing reports failure through an empty result plus a message
 * in the caller's string, so an error string is passed to each call. Loading from disk goes
 * through real files in the test folder and expects the same messages with the path in front.
 */
#include "engine/platform/InputScript.h"

#include "support/ParamName.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(InputScript, ParsesEveryCommandWithItsArguments) {
    std::string error;
    // Times may repeat, as with the three commands that start at 1, but may not go back. The
    // quirks here are a trailing comment, a leading tab, a CRLF ending, an exponent in a time and
    // a last line without a newline.
    const auto script = InputScript::parse("# a comment line\n"
                                           "\n"
                                           "0.5 tap 320 100   # press start\n"
                                           "1 down 10.5 -20\n"
                                           "1 move 11 -21\n"
                                           "1.25 up 12 -22\n"
                                           "2 key D\n"
                                           "2 keydown space\n"
                                           "2.5 keyup space\n"
                                           "3 background\n"
                                           "\t4 foreground\r\n"
                                           "5 screenshot out/shot.png\n"
                                           "5 dump scene.json\n"
                                           "1e1 quit",
                                           error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->getCommands();
    // An assertion rather than an expectation, since the checks below index up to c[11].
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0].type, ScriptCommandType::Tap);
    EXPECT_DOUBLE_EQ(c[0].time, 0.5);
    EXPECT_EQ(c[0].point, Vec2(320.0f, 100.0f));
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].type, ScriptCommandType::Down);
    EXPECT_EQ(c[1].point, Vec2(10.5f, -20.0f));
    EXPECT_EQ(c[2].type, ScriptCommandType::Move);
    EXPECT_EQ(c[3].type, ScriptCommandType::Up);
    EXPECT_EQ(c[4].type, ScriptCommandType::Key);
    EXPECT_EQ(c[4].key, KeyCode::D);
    EXPECT_EQ(c[5].type, ScriptCommandType::KeyDown);
    EXPECT_EQ(c[5].key, KeyCode::Space);
    EXPECT_EQ(c[6].type, ScriptCommandType::KeyUp);
    EXPECT_EQ(c[7].type, ScriptCommandType::Background);
    EXPECT_EQ(c[8].type, ScriptCommandType::Foreground);
    EXPECT_EQ(c[8].line, 11);
    EXPECT_EQ(c[9].type, ScriptCommandType::Screenshot);
    EXPECT_EQ(c[9].file, "out/shot.png");
    EXPECT_EQ(c[10].type, ScriptCommandType::Dump);
    EXPECT_EQ(c[10].file, "scene.json");
    EXPECT_EQ(c[11].type, ScriptCommandType::Quit);
    // 1e1 is read as a floating-point number, so it gives 10 seconds and still comes after the
    // dump at 5.
    EXPECT_DOUBLE_EQ(c[11].time, 10.0);
}

TEST(InputScript, AnEmptyScriptIsFine) {
    std::string error;
    const auto script = InputScript::parse("# nothing\n\n   \n", error);
    // An empty script is a success with no commands, which callers can tell from a failed parse,
    // where the result itself tests false.
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->getCommands().empty());
}

struct BadLine {
    std::string text;
    std::string message; // the whole error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadLine.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BadLine& line, std::ostream* out) {
    *out << paramName(line.message);
}

class InputScriptBadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptBadLines, StopWithTheLineNumberAndReason) {
    std::string error;
    // One bad line fails the whole script, even when good lines come before it.
    EXPECT_FALSE(InputScript::parse(GetParam().text, error));
    EXPECT_EQ(error, GetParam().message);
}

// Numbers must be finite and fit their type: 1e999 overflows a double, while 1e39 fits a double
// but not the float of a coordinate, whose limit is about 3.4e38. Quoted input stops after 20
// bytes, with dots after the closing quote, and control bytes show as question marks. Test names
// are built from the messages, and GoogleTest needs them unique, so a new case needs a message
// that gives a new name.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptBadLines,
    ::testing::Values(
        BadLine{"1 tap 1 2\nsoon tap 1 2", "line 2: bad time 'soon' (seconds expected)"},
        BadLine{"-1 quit", "line 1: negative time '-1'"},
        BadLine{"nan quit", "line 1: bad time 'nan' (seconds expected)"},
        BadLine{"1e999 quit", "line 1: bad time '1e999' (seconds expected)"},
        BadLine{"2", "line 1: missing command after the time"},
        BadLine{"# c\n1 jump", "line 2: unknown command 'jump'"},
        BadLine{"1 TAP 1 2", "line 1: unknown command 'TAP'"},
        BadLine{"1 tap 1", "line 1: tap needs X and Y"},
        BadLine{"1 move 1 2 3", "line 1: move needs X and Y"},
        BadLine{"1 down x 2", "line 1: bad coordinate 'x'"},
        BadLine{"1 up 1 inf", "line 1: bad coordinate 'inf'"},
        BadLine{"1 tap 1e39 2", "line 1: bad coordinate '1e39'"},
        BadLine{"1 up 3 -4e38", "line 1: bad coordinate '-4e38'"},
        BadLine{"1 key", "line 1: key needs one key name"},
        BadLine{"1 key q", "line 1: unknown key 'q'"},
        // Quoted input is cut short: a long word, or a file that is no script, is not repeated.
        BadLine{"root:x:0:0:root:/root:/bin/bash",
                "line 1: bad time 'root:x:0:0:root:/roo'... (seconds expected)"},
        BadLine{"1 key " + std::string(1 << 20, 'k'),
                "line 1: unknown key 'kkkkkkkkkkkkkkkkkkkk'..."},
        BadLine{"1 hop\x1b]0;x\x07", "line 1: unknown command 'hop?]0;x?'"},
        BadLine{"1 key "
                "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                "\xc3\xa9",
                "line 1: unknown key "
                "'\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9'"
                "..."},
        BadLine{"1 keyup space enter", "line 1: keyup needs one key name"},
        BadLine{"1 quit now", "line 1: quit takes no arguments"},
        BadLine{"1 screenshot", "line 1: screenshot needs one file name"},
        BadLine{"1 dump a b", "line 1: dump needs one file name"},
        BadLine{"1 tap 1 2\n\n3 quit\n2 quit", "line 4: time '2' is earlier than the line before"},
        BadLine{"1 tap 1 2 # ok\n1x tap 1 2", "line 2: bad time '1x' (seconds expected)"}),
    [](const auto& line) { return paramName(line.param.message); });

TEST(InputScript, LoadNamesTheFile) {
    std::string error;
    EXPECT_FALSE(InputScript::load("/nonexistent/script.txt", error));
    EXPECT_EQ(error, "cannot read input script /nonexistent/script.txt");
    // On Linux a folder can be opened for reading and fails only when read, so checking the open
    // alone would not catch this.
    EXPECT_FALSE(InputScript::load("/tmp", error)) << "a folder is not a script";

    const std::string path = ::testing::TempDir() + "bad-script.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before load
    // reads it. The second write below truncates the file and replaces the bad script.
    std::ofstream(path) << "0 tap 1 2\n1 hop\n";
    EXPECT_FALSE(InputScript::load(path, error));
    // Load puts the path and a space before the parser's own message.
    EXPECT_EQ(error, path + " line 2: unknown command 'hop'");
    std::ofstream(path) << "0 tap 1 2\n1 quit\n";
    const auto script = InputScript::load(path, error);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->getCommands().size(), 2u);
    std::remove(path.c_str());
}

TEST(KeyNames, RoundTripAndRejectUnknownNames) {
    for (const KeyCode key :
         {KeyCode::D, KeyCode::F, KeyCode::J, KeyCode::K, KeyCode::Num1, KeyCode::Num2,
          KeyCode::Num3, KeyCode::Num4, KeyCode::Space, KeyCode::Enter, KeyCode::Escape,
          KeyCode::F11, KeyCode::Left, KeyCode::Right, KeyCode::Up, KeyCode::Down}) {
        // Going from key to name and back catches a key missing from either direction, and two
        // keys that share a name.
        EXPECT_EQ(keyCodeFromName(keyCodeName(key)), key) << keyCodeName(key);
    }
    EXPECT_EQ(keyCodeName(KeyCode::Num3), "3");
    // Key names are matched in any case, unlike command names, where TAP is refused.
    EXPECT_EQ(keyCodeFromName("Escape"), KeyCode::Escape);
    EXPECT_EQ(keyCodeFromName("ENTER"), KeyCode::Enter);
    EXPECT_EQ(keyCodeFromName(""), KeyCode::Unknown);
    // A digit is a key name only if it has a key code: "3" is known, "5" is not.
    EXPECT_EQ(keyCodeFromName("5"), KeyCode::Unknown);
    EXPECT_EQ(keyCodeName(KeyCode::Unknown), "unknown");
}

} // namespace
} // namespace engine
