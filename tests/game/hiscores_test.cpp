// The high-score file read as a table of cases, each in a fresh folder of its own (the file's path
// is relative to the working directory).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/hiscores.h"

namespace {

// One row as the file orders it.
struct Row {
    std::string name;
    int score, level, accuracy, rank;
};

struct HiscoreCase {
    const char* title;
    bool fileExists;
    std::string text;           // the file's contents
    int result;                 // what LoadHiscores returns
    std::vector<Row> expected;  // rows 1.. of the table; the last one repeats up to row 15
};

// Test listings name a case by its title.
void PrintTo(const HiscoreCase& c, std::ostream* out) { *out << c.title; }

std::vector<Row> Defaults() {
    std::vector<Row> rows;
    for (int k = 0; k < HISCORE_ROWS; k++) rows.push_back(Row{"", 1000000, k + 1, 10 * (k + 1), 1});
    return rows;
}

// Rows "P01 1001 1 11 1" ... in the file's field order.
std::string NumberedRows(int count) {
    std::string text;
    char line[64];
    for (int i = 1; i <= count; i++) {
        std::snprintf(line, sizeof line, "P%02d %d %d %d %d\n", i, 1000 + i, i, 10 + i, 1 + i % 3);
        text += line;
    }
    return text;
}

std::vector<Row> NumberedTable(int count) {
    std::vector<Row> rows;
    char name[16];
    for (int i = 1; i <= count; i++) {
        std::snprintf(name, sizeof name, "P%02d", i);
        rows.push_back(Row{name, 1000 + i, i, 10 + i, 1 + i % 3});
    }
    return rows;
}

const Row Ace{"ACE", 5000, 3, 80, 2};
const Row Bob{"BOB", 4000, 2, 70, 1};
const Row Cy{"CY", 3000, 1, 60, 3};

std::vector<HiscoreCase> Cases() {
    return {
        {"no file", false, "", 0, Defaults()},
        {"three rows", true, "ACE 5000 3 80 2\nBOB 4000 2 70 1\nCY 3000 1 60 3\n", 1, {Ace, Bob, Cy}},
        {"twenty rows", true, NumberedRows(20), 1, NumberedTable(15)},
        {"rows split over lines", true, "ACE\n5000\n3 80\n2 BOB 4000\n\n2\n70 1\n   CY\t3000 1\t60 3", 1, {Ace, Bob, Cy}},
        {"two rows on one line", true, "ACE 5000 3 80 2 BOB 4000 2 70 1\nCY 3000 1 60 3\n", 1, {Ace, Bob, Cy}},
        // BOB's level is no number: his row keeps ACE's level, accuracy and rank, and "x" opens the
        // next row, whose last two fields stay unfilled when "CY" is met where its accuracy should be.
        {"non-numeric field",
         true,
         "ACE 5000 3 80 2\nBOB 4000 x 70 1\nCY 3000 1 60 3\n",
         1,
         {Ace, {"BOB", 4000, 3, 80, 2}, {"x", 70, 1, 80, 2}, Cy}},
        {"empty file", true, "", 1, {{"", 0, 0, 0, 0}}},
        // Names of exactly 11 characters are kept, longer ones are cut to 11 without moving the
        // numbers that follow them.
        {"long names",
         true,
         "ELEVENCHARS 100 1 10 1\nTWELVECHARSX 200 2 20 2\nAVERYLONGPILOTNAMEINDEED 300 3 30 3\nBOB 4000 2 70 1\n",
         1,
         {{"ELEVENCHARS", 100, 1, 10, 1}, {"TWELVECHARS", 200, 2, 20, 2}, {"AVERYLONGPI", 300, 3, 30, 3}, Bob}},
        {"negative numbers and an unknown rank",
         true,
         "NEG -5000 -3 -80 -2\nODD 10 1 1 7\n",
         1,
         {{"NEG", -5000, -3, -80, -2}, {"ODD", 10, 1, 1, 7}}},
        // Numbers too long for an int read as the nearest int, whatever their length; the numbers
        // after them are read as usual.
        {"numbers of thirty digits",
         true,
         "HUGE 123456789012345678901234567890 -999999999999999999999999999999 2147483648 -2147483649\n"
         "EDGE 2147483647 -2147483648 +000000000000000000000000000042 7\n",
         1,
         {{"HUGE", INT_MAX, INT_MIN, INT_MAX, INT_MIN}, {"EDGE", INT_MAX, INT_MIN, 42, 7}}},
    };
}

class HiscoreFileTest : public ::testing::TestWithParam<HiscoreCase> {
protected:
    void SetUp() override {
        std::memcpy(Saved, Hiscores, sizeof Saved);
        std::memset(Hiscores, 0, sizeof Hiscores);  // as at program start
        original = std::filesystem::current_path();
        char pattern[] = "/tmp/quorvane-hiscores-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(original);
        std::filesystem::remove_all(folder);
        std::memcpy(Hiscores, Saved, sizeof Saved);
    }
    void WriteFile(const std::string& text) {
        std::filesystem::create_directory("data");
        FILE* file = std::fopen("data/hiscore.txt", "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    HiscoreEntry Saved[HISCORE_ROWS];
    std::filesystem::path original, folder;
};

TEST_P(HiscoreFileTest, FillsAllFifteenRows) {
    const HiscoreCase& c = GetParam();
    if (c.fileExists) WriteFile(c.text);
    EXPECT_EQ(LoadHiscores(), c.result);
    for (int k = 0; k < HISCORE_ROWS; k++) {
        SCOPED_TRACE(testing::Message() << "row " << k + 1);
        const Row& want = c.expected[k < static_cast<int>(c.expected.size()) ? k : c.expected.size() - 1];
        const HiscoreEntry& got = Hiscores[k];
        ASSERT_NE(std::memchr(got.name, 0, sizeof got.name), nullptr);  // terminated within its 12 bytes
        EXPECT_EQ(std::string(got.name), want.name);
        EXPECT_EQ(got.score, want.score);
        EXPECT_EQ(got.level, want.level);
        EXPECT_EQ(got.accuracy, want.accuracy);
        EXPECT_EQ(got.rank, want.rank);
    }
}

std::string CaseName(const testing::TestParamInfo<HiscoreCase>& info) {
    std::string name;
    for (const char* c = info.param.title; *c; c++) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, HiscoreFileTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
