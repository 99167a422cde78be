// The command line: words, options and the settings they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "base/view.h"

namespace {

// Checks how a command line is cut into words and what the option lookups make of them. A test
// passes its text through the fixture's Read, which fills the shared CommandTokens; Words copies
// that list out for comparison, while GetIntOption and HasOption are asked directly. The table of
// cases runs one test body over many command lines. The digit check and the half sizes need no
// command line and stand outside the fixture.
std::vector<std::string> Words() {
    std::vector<std::string> words;
    for (int i = 0; i < CommandTokens.count; i++) words.push_back(CommandTokens.words[i]);
    return words;
}

class CommandLine : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so each test gives up its startup data before the next
    // one reads a line.
    void TearDown() override { ReleaseStartupData(); }
    void Read(const char* text) {
        // The tokeniser is called only for text with at least one character.
        if (*text) TokeniseCommandLine(text);
    }
};

TEST_F(CommandLine, BlanksSeparateWordsAndTabsStayInside) {
    Read("  -width   800\t600  -window ");
    EXPECT_EQ(Words(), (std::vector<std::string>{"-width", "800\t600", "-window"}));
}

TEST_F(CommandLine, BlanksOnlyGiveNoWords) {
    Read("     ");
    EXPECT_EQ(CommandTokens.count, 0);
}

struct OptionCase {
    const char* commandLine;
    int width;   // GetIntOption("-width")
    int height;  // GetIntOption("-height")
};

// GoogleTest finds this overload by its name and prints the command line for a failing case
// instead of the struct's raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << '"' << c.commandLine << '"'; }

class IntOption : public CommandLine, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(IntOption, ValueAfterTheFirstOccurrence) {
    Read(GetParam().commandLine);
    EXPECT_EQ(GetIntOption("-width"), GetParam().width) << GetParam().commandLine;
    EXPECT_EQ(GetIntOption("-height"), GetParam().height) << GetParam().commandLine;
}

// -1 stands for a missing, non-numeric or too large value: 2147483647 still fits an int,
// 2147483648 does not. The first occurrence decides, so "-width abc -width 800" gives -1 although
// a good value follows.
INSTANTIATE_TEST_SUITE_P(Cases, IntOption,
                         ::testing::Values(OptionCase{"", -1, -1},
                                           OptionCase{"-width 800 -height 600", 800, 600},
                                           OptionCase{"-WIDTH 800 -Height 600", 800, 600},
                                           OptionCase{"-height 600 -width", -1, 600},
                                           OptionCase{"-width abc", -1, -1},
                                           OptionCase{"-width -800", -1, -1},
                                           OptionCase{"-width abc -width 800", -1, -1},
                                           OptionCase{"-width\t800", -1, -1},
                                           OptionCase{"-width 0", 0, -1},
                                           OptionCase{"fast -bpp 32 loud", -1, -1},
                                           OptionCase{"-width 2147483647", 2147483647, -1},
                                           OptionCase{"-width 2147483648", -1, -1},
                                           OptionCase{"-width 99999999999999999999999", -1, -1},
                                           OptionCase{"-width 007", 7, -1}),
                         [](const ::testing::TestParamInfo<OptionCase>& info) {
                             // Test names may hold only letters, digits and underscores, which
                             // rules out the command lines themselves.
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(CommandLine, HasOptionIgnoresCaseAndPosition) {
    Read("-bpp 32 -WINDOW");
    EXPECT_EQ(HasOption("-window"), 1);
    EXPECT_EQ(HasOption("-bpp"), 1);
    // Any word matches, even one that is the value of another option.
    EXPECT_EQ(HasOption("32"), 1);
    EXPECT_EQ(HasOption("-width"), 0);
}

TEST(IsAllDigits, OnlyDecimalDigits) {
    EXPECT_EQ(IsAllDigits("0123456789"), 1);
    EXPECT_EQ(IsAllDigits("-1"), 0);
    EXPECT_EQ(IsAllDigits("12a"), 0);
    EXPECT_EQ(IsAllDigits("+5"), 0);
    EXPECT_EQ(IsAllDigits(" 5"), 0);
}

TEST(HalfSizes, FixedFromTheBuiltInSize) {
    EXPECT_FLOAT_EQ(AlienHalfWidth, 16.842106f);
    // 480 / 19 / 2 = 12.631579; the FLOAT_EQ checks allow a few units in the last place, the plain
    // EQ ones none.
    EXPECT_FLOAT_EQ(AlienHalfHeight, 12.631579f);
    EXPECT_FLOAT_EQ(ShipHalfWidth, 26.666668f);
    EXPECT_EQ(ShipHalfHeight, 20.0f);
    // Single precision throughout: 640 x float(1/19) x 0.5.
    EXPECT_EQ(AlienHalfWidth, 640.0f * 0.0526315793f * 0.5f);
}

}  // namespace
