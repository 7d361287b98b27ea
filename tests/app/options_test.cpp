// Odd command lines: every number a plain decimal, finite and in its range,
// values shown on one line, no output over an input or another output.
#include "app/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace cl::app {
namespace {

namespace fs = std::filesystem;

// Checks which command lines the parser refuses and which it reads. Each row of a table holds one
// faulty command line and the exact error it must give, and a single parameterised test feeds the
// rows to parseOptions. Two further tests cover the accepting side, with values at the ends of
// their ranges and plain decimals. The last two call sameFile and printable directly, on files in
// a temporary folder and on raw bytes.
struct OddLine {
  const char* name;
  std::vector<std::string> args;
  std::string expected;  // the whole error line
};

// GoogleTest finds this by argument type when it prints a parameter; without it a failing row
// would show up as raw bytes.
void PrintTo(const OddLine& c, std::ostream* os) {
  *os << c.name;
}

// The shared openings of the messages, to which a row adds its quoted value. They must stay above
// the table: strings and rows are built at start-up in order of definition, and the rows read
// these.
const std::string kFrame = "option --frame: expected a number of seconds from 0.001 to 0.1, got ";
const std::string kEvery =
    "option --trace-every: expected a number of seconds from 0.001 to 3600, got ";
// The upper limit is printed as 1e+06 but typed as 1000000, since an exponent in the input is
// refused (MaxSecondsExponent).
const std::string kMax = "option --max-seconds: expected a number of seconds from 0 to 1e+06, got ";
const std::string kSeed = "option --seed: expected a whole number 0 to 18446744073709551615, got ";
const std::string kLevel = "option --level: expected a level number 1 to 20, got ";

// SeedPastSixtyFourBits is 2^64, one above the largest seed. LevelBeyondInt is 2^32 + 1, which
// would turn into the valid level 1 if it were cut to 32 bits. LongValueCut gives 500 sevens and
// expects 60 of them and three dots. TraceOverReplay spells one file as in/../r.txt and r.txt, so
// comparing the two texts alone would not find the clash.
const OddLine kOddLines[] = {
    {"FrameTiny", {"--frame", "1e-50"}, kFrame + "\"1e-50\""},
    {"FrameNaN", {"--frame", "nan"}, kFrame + "\"nan\""},
    {"FrameInfinite", {"--frame", "inf"}, kFrame + "\"inf\""},
    {"FrameNegative", {"--frame", "-0.016"}, kFrame + "\"-0.016\""},
    {"FrameHuge", {"--frame", "1e308"}, kFrame + "\"1e308\""},
    {"FrameOverflowing", {"--frame", "1e999"}, kFrame + "\"1e999\""},
    {"FrameTrailingText", {"--frame", "0.02s"}, kFrame + "\"0.02s\""},
    {"TraceEveryTiny", {"--trace-every", "1e-300"}, kEvery + "\"1e-300\""},
    {"TraceEveryNaN", {"--trace-every", "-nan"}, kEvery + "\"-nan\""},
    {"TraceEveryHex", {"--trace-every", "0x10"}, kEvery + "\"0x10\""},
    {"TraceEveryLeadingBlank", {"--trace-every", " 5"}, kEvery + "\" 5\""},
    {"TraceEveryTrailingBlank", {"--trace-every", "5 "}, kEvery + "\"5 \""},
    {"FramePlusSign", {"--frame", "+0.02"}, kFrame + "\"+0.02\""},
    {"FrameNoDigitBeforePoint", {"--frame", ".02"}, kFrame + "\".02\""},
    {"MaxSecondsExponent", {"--max-seconds", "1e3"}, kMax + "\"1e3\""},
    {"MaxSecondsNoDigitAfterPoint", {"--max-seconds", "5."}, kMax + "\"5.\""},
    {"MaxSecondsEmpty", {"--max-seconds", ""}, kMax + "\"\""},
    {"MaxSecondsNegative", {"--max-seconds", "-1"}, kMax + "\"-1\""},
    {"MaxSecondsInfinite", {"--max-seconds", "infinity"}, kMax + "\"infinity\""},
    {"SeedNegative", {"--seed", "-1"}, kSeed + "\"-1\""},
    {"SeedPastSixtyFourBits",
     {"--seed", "18446744073709551616"},
     kSeed + "\"18446744073709551616\""},
    {"SeedWithBlank", {"--seed", " 5"}, kSeed + "\" 5\""},
    {"SeedPlusSign", {"--seed", "+5"}, kSeed + "\"+5\""},
    {"SeedHex", {"--seed", "0x10"}, kSeed + "\"0x10\""},
    {"LevelTrailingBlank", {"--level", "5 "}, kLevel + "\"5 \""},
    {"LevelHex", {"--level", "0x3"}, kLevel + "\"0x3\""},
    {"LevelBeyondInt", {"--level", "4294967297"}, kLevel + "\"4294967297\""},
    {"ControlCharactersEscaped", {"--level", "1\n2\x1b[31m"}, kLevel + "\"1\\n2\\x1b[31m\""},
    {"LongValueCut",
     {"--level", std::string(500, '7')},
     kLevel + "\"" + std::string(60, '7') + "...\""},
    {"UnknownOptionEscaped", {"--fly\r"}, "unknown option \"--fly\\r\" (see --help)"},
    {"MissingValue",
     {"--frame"},
     "option --frame: expected a number of seconds from 0.001 to 0.1 after it"},
    {"TraceOverRecord",
     {"--trace", "x", "--record", "./x"},
     "option --trace: \"x\" is the same file as --record \"./x\""},
    {"TraceOverReplay",
     {"--replay", "in/../r.txt", "--trace", "r.txt"},
     "option --trace: \"r.txt\" is the same file as --replay \"in/../r.txt\""},
    {"RecordOverReplay",
     {"--record", "r.txt", "--replay", "r.txt"},
     "option --record: \"r.txt\" is the same file as --replay \"r.txt\""},
    {"ScreenshotOverTrace",
     {"--trace", "shot.png", "--screenshot", "./shot.png"},
     "option --trace: \"shot.png\" is the same file as --screenshot \"./shot.png\""},
    {"MonkeyWithAutopilot",
     {"--monkey", "--autopilot"},
     "option --monkey: cannot be combined with --autopilot"},
};

struct OddCommandLine : ::testing::TestWithParam<OddLine> {};

TEST_P(OddCommandLine, IsRefusedWithOneLineNamingTheOptionAndTheRange) {
  // The rows leave out the program name, so it goes in first. The other pointers borrow from the
  // parameter's strings, which outlive the call.
  std::vector<const char*> argv = {"commuter-line"};
  for (const std::string& a : GetParam().args) argv.push_back(a.c_str());
  Options o;
  std::string error;
  EXPECT_FALSE(parseOptions(static_cast<int>(argv.size()), argv.data(), o, error));
  EXPECT_EQ(error, GetParam().expected);
  // This must hold even for the row whose value contains a real newline: it has to come back as a
  // backslash and an n.
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// The row's name becomes part of the test's name, so names must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Options, OddCommandLine, ::testing::ValuesIn(kOddLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Options, TheEndsOfEveryRangeAreAccepted) {
  const char* argv[] = {"x",
                        "--frame",
                        "0.001",
                        "--trace-every",
                        "3600",
                        "--trace",
                        "t",
                        "--max-seconds",
                        "1000000",
                        "--seed",
                        "18446744073709551615",
                        "--level",
                        "20"};
  Options o;
  std::string error;
  ASSERT_TRUE(parseOptions(13, argv, o, error)) << error;
  // Compared without a tolerance: the text 0.001 must give the same double as the literal.
  EXPECT_EQ(o.frameDuration, 0.001);
  EXPECT_EQ(o.traceEvery, 3600);
  EXPECT_EQ(o.maxSeconds, 1e6);
  // This is 2^64 - 1. Read by way of a double it would round up to 2^64, so the value must stay an
  // integer throughout.
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.level, 20);
}

TEST(Options, PlainDecimalsAreRead) {
  const char* argv[] = {"x", "--frame",       "0.02",  "--trace-every", "0.5", "--trace",
                        "t", "--max-seconds", "12.25", "--seed",        "007"};
  Options o;
  std::string error;
  ASSERT_TRUE(parseOptions(11, argv, o, error)) << error;
  EXPECT_EQ(o.frameDuration, 0.02);
  EXPECT_EQ(o.traceEvery, 0.5);
  EXPECT_EQ(o.maxSeconds, 12.25);
  // Leading zeros are accepted: 007 gives 7.
  EXPECT_EQ(o.seed, 7u);
}

TEST(Options, AHardLinkIsTheSameFileAndTwoDevicesAreNot) {
  fs::path dir = fs::temp_directory_path() / ("cl-options-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string a = (dir / "a.txt").string(), b = (dir / "b.txt").string();
  // The file has to exist before a second name can be linked to it.
  std::ofstream(a) << "1 click Canvas/CloseDoor\n";
  fs::create_hard_link(a, b);
  EXPECT_TRUE(sameFile(a, b));
  // Nothing was created under c.txt, so a missing file does not count as the same one.
  EXPECT_FALSE(sameFile(a, (dir / "c.txt").string()));
  // A device named twice is still not the same file, unlike the regular file above.
  EXPECT_FALSE(sameFile("/dev/null", "/dev/null"));
  fs::remove_all(dir);
}

TEST(Printable, EscapesControlsAndCutsWithoutSplittingACharacter) {
  EXPECT_EQ(printable("a\tb\x7f"), "a\\tb\\x7f");
  // The limit counts bytes. The text has two characters of two bytes each, and a cut after 3 would
  // split the second, so 2 bytes stay.
  EXPECT_EQ(printable("\xc3\xa9\xc3\xa9", 3), "\xc3\xa9...");  // é, then the cut
  EXPECT_EQ(printable("short", 10), "short");
}

}  // namespace
}  // namespace cl::app
