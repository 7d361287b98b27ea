// The one reader of data files: regular files only, up to a cap, and one
// line for anything else, without ever waiting on a pipe.
#include "platform/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace cl {
namespace {

namespace fs = std::filesystem;

struct DataFile : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cl-data-file-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  std::string read(const std::string& file, size_t cap = kMaxFileBytes) {
    text = "before";
    error.clear();
    return readDataFile(file, "a test file", text, error, cap) ? "read" : error;
  }
  std::string text, error;
};

TEST_F(DataFile, AFileUpToTheCapIsReadWhole) {
  std::ofstream(path("small.json")) << "{\"a\": 1}";
  EXPECT_EQ(read(path("small.json")), "read");
  EXPECT_EQ(text, "{\"a\": 1}");
  std::ofstream(path("empty.json")).flush();
  EXPECT_EQ(read(path("empty.json")), "read");
  EXPECT_EQ(text, "");
  // Exactly the cap.
  fs::resize_file(path("empty.json"), 1 << 20);
  EXPECT_EQ(read(path("empty.json"), 1 << 20), "read");
  EXPECT_EQ(text.size(), size_t{1} << 20);
}

// A file that says it is empty and is not (as the kernel's files do) is read
// on past its size.
TEST_F(DataFile, AFileLongerThanItsSizeIsReadToItsEnd) {
  ASSERT_EQ(read("/proc/self/status"), "read");
  EXPECT_NE(text.find("Name:"), std::string::npos);
}

// Each is refused with its one line and leaves the text as it was; the pipe
// has no writer, and is neither waited on nor read.
TEST_F(DataFile, WhatIsNotARegularFileOrIsTooLargeIsRefusedWithOneLine) {
  ASSERT_EQ(mkfifo(path("pipe.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", path("zero.json"));
  fs::create_directories(path("folder.json"));
  std::ofstream(path("large.json")).flush();
  fs::resize_file(path("large.json"), kMaxFileBytes + 1);  // sparse
  std::ofstream(path("over.json")).flush();
  fs::resize_file(path("over.json"), (1 << 20) + 1);
  struct Case {
    std::string file;
    size_t cap;
    std::string error;
  } cases[] = {
      {path("pipe.json"), kMaxFileBytes, path("pipe.json") + ": is a pipe, expected a test file"},
      {path("zero.json"), kMaxFileBytes, path("zero.json") + ": is a device, expected a test file"},
      {"/dev/null", kMaxFileBytes, "/dev/null: is a device, expected a test file"},
      {path("folder.json"), kMaxFileBytes,
       path("folder.json") + ": is a folder, expected a test file"},
      {path("large.json"), kMaxFileBytes,
       path("large.json") + ": expected a test file of at most 4 MiB, it is longer"},
      {path("over.json"), 1 << 20,
       path("over.json") + ": expected a test file of at most 1 MiB, it is longer"},
      {path("missing.json"), kMaxFileBytes, path("missing.json") + ": cannot be read"},
      {path("bad\nname"), kMaxFileBytes, path("bad\\nname") + ": cannot be read"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.file, c.cap), c.error);
    EXPECT_EQ(text, "before") << c.file;
  }
}

}  // namespace
}  // namespace cl
