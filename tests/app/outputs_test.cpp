// Inputs and outputs of a run that cannot be had: endless or folder inputs,
// outputs on a full disk, in a missing folder or onto a folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/input_script.h"
#include "app/options.h"
#include "app/run_fixture.h"
#include "app/runner.h"
#include "app/trace.h"
#include "platform/engine.h"

namespace cl::app {
namespace {

namespace fs = std::filesystem;

// Gives runs and readers files they cannot use and checks the error text or exit code 2. Bad
// inputs go straight to readInputScript, which reports through its error string; unwritable
// outputs go through a whole autopilot run, one per row of a table. The last test drives a
// TraceWriter by hand to pin down when a full disk is noticed. Runs started through the fixture
// are limited to 5 s.
struct Outputs : RunFolder {
  void SetUp() override { makeFolder("cl-outputs-"); }
  int run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--max-seconds", "5"});
    return runHeadless(options(std::move(args)));
  }
};

TEST_F(Outputs, AnEndlessDeviceOrAFolderIsNoInputFile) {
  std::vector<ScriptedInput> inputs;
  std::string error;
  // The device never ends, so the reader must give up at its size limit instead of waiting for an
  // end of file.
  EXPECT_FALSE(readInputScript("/dev/zero", inputs, error));
  EXPECT_EQ(error, "/dev/zero: larger than 16 MiB, expected an input file");
  EXPECT_FALSE(readInputScript(dir.string(), inputs, error));
  EXPECT_EQ(error, dir.string() + ": is a folder, expected an input file");
  EXPECT_FALSE(readInputScript(path("absent.txt"), inputs, error));
  EXPECT_EQ(error, path("absent.txt") + ": cannot be read (No such file or directory)");
  EXPECT_EQ(run({"--replay", "/dev/zero"}), 2);
}

TEST_F(Outputs, ABadLineIsShownOnOneLine) {
  std::ofstream(path("bad.txt")) << "1 click Canvas/CloseDoor\n2\x1b[2J click X\n";
  std::vector<ScriptedInput> inputs;
  std::string error;
  EXPECT_FALSE(readInputScript(path("bad.txt"), inputs, error));
  EXPECT_EQ(error,
            path("bad.txt") +
                ":2: expected SECONDS (a number of seconds from 0 to 1e9), got \"2\\x1b[2J\"");
}

struct Unwritable {
  const char* name;
  const char* option;
  const char* file;  // relative to the test's folder, or absolute
};

void PrintTo(const Unwritable& c, std::ostream* os) {
  *os << c.name;
}

const Unwritable kUnwritable[] = {
    {"TraceOnAFullDisk", "--trace", "/dev/full"},
    {"RecordOnAFullDisk", "--record", "/dev/full"},
    {"TraceInAMissingFolder", "--trace", "missing/t.jsonl"},
    {"RecordOntoAFolder", "--record", "."},
};

// Outputs already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct UnwritableOutput : Outputs, ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableOutput, EndsTheRunWithExitTwo) {
  const Unwritable& c = GetParam();
  // Device paths are used as they are and the rest land in the test's folder, where "." means that
  // folder itself.
  std::string file = c.file[0] == '/' ? c.file : path(c.file);
  EXPECT_EQ(run({"--autopilot", c.option, file}), 2);
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnwritableOutput, ::testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Outputs, AFullDiskIsFoundAtTheFirstTraceLineAndSaidOnce) {
  Engine engine;
  TraceWriter trace;
  std::string error;
  // Opening /dev/full succeeds; only writing to it fails. The error can therefore first appear
  // after a frame has been traced.
  ASSERT_TRUE(trace.open("/dev/full", {"Canvas"}, 0.5, error)) << error;
  trace.afterFrame(engine, 0, false);
  EXPECT_TRUE(trace.failed());
  EXPECT_EQ(trace.failure(), "/dev/full: the trace could not be written (No space left on device)");
  // The failure sticks: finish() still reports it at the end.
  EXPECT_FALSE(trace.finish(engine, 1));
}

}  // namespace
}  // namespace cl::app
