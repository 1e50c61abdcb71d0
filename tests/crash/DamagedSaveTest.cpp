// A save.db that a flipped byte has damaged, as a failing disk or a crash of the machine leaves
// it, while its rows can still be read: the game keeps every value it can read (its indexes
// rebuilt, or its rows read one by one, through SQLite or from the pages themselves), says so in
// one line, keeps the damaged file aside and plays on from there, never from first-launch
// defaults.
#ifdef ZUNDRA_EXE

#include "ScriptCase.h"

#include <gtest/gtest.h>

namespace {

// flip FILE OFFSET: turns over the lowest bit of one byte. pageOf NAME: the first page of a
// table or index, from SQLite's own page statistics.
constexpr const char* kTools =
    "flip() {\n"
    "  byte=$(od -An -tu1 -j \"$2\" -N1 \"$1\" | tr -d ' ')\n"
    "  printf \"\\\\$(printf %03o $((byte ^ 1)))\" | dd of=\"$1\" bs=1 seek=\"$2\" conv=notrunc "
    "2>/dev/null\n"
    "}\n"
    "pageOf() {\n"
    "  sqlite3 \"$data/save.db\" \"select pageno from dbstat where name = '$1' limit 1\"\n"
    "}\n";

constexpr const char* kGoodSave = "play --autoplay=0.9 --runs 5 --seed 1700000300\n"
                                  "mkdir \"$out/before\"; cp \"$data/save.db\" \"$out/before/\"\n";

struct DamageCase {
    const char* name;
    const char* damage; // shell lines, given kTools
    bool repaired;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedSave : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSave, KeepsEveryValueThatCanBeRead) {
    const DamageCase& c = GetParam();
    GameScript script;
    ASSERT_TRUE(script.run(std::string(kTools) + kGoodSave + c.damage +
                           "cp \"$data/save.db\" \"$out/damaged\"\n"
                           "play --autoplay=0.3 --runs 1 --seed 1700000301\n"
                           "cmp -s \"$data\"/save.db.damaged-* \"$out/damaged\" || exit 3\n"
                           "cp \"$data/save.db\" \"$out/\"\n"));
    ASSERT_EQ(script.scriptStatus(), 0) << script.scriptErrors();
    EXPECT_EQ(script.gameStatus(), 0) << script.errors();
    const auto lines = script.errorLines();
    ASSERT_EQ(lines.size(), 1u) << script.errors();
    EXPECT_NE(lines.front().find(" is damaged ("), std::string::npos) << lines.front();
    EXPECT_EQ(lines.front().find("repaired") != std::string::npos, c.repaired) << lines.front();

    expectSaveHolds(script, script.out() / "before" / "save.db", script.out() / "save.db", true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSave,
    ::testing::Values(
        // A key of the index no longer matches its row: the index is rebuilt.
        DamageCase{"IndexEntryChanged",
                   "flip \"$data/save.db\" $(( $(pageOf sqlite_autoindex_kv_1) * 4096 - 1 ))\n",
                   true},
        // The index page cannot be read at all; the table still can, row by row.
        DamageCase{"IndexPageHeader",
                   "flip \"$data/save.db\" $(( ($(pageOf sqlite_autoindex_kv_1) - 1) * 4096 ))\n",
                   false},
        // SQLite refuses the whole table page; its cells are read from the page itself.
        DamageCase{"TablePageHeader",
                   "flip \"$data/save.db\" $(( ($(pageOf kv) - 1) * 4096 + 4 ))\n"
                   "flip \"$data/save.db\" $(( ($(pageOf kv) - 1) * 4096 + 3 ))\n",
                   false},
        // The table's own definition no longer parses: nothing can be read through SQLite.
        DamageCase{"Schema",
                   "flip \"$data/save.db\" $(grep -abo PRIMARY \"$data/save.db\" | head -1 | "
                   "cut -d: -f1)\n",
                   false},
        DamageCase{"FileHeader", "flip \"$data/save.db\" 5\n", false}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
