/*
 * Opens preference stores in scratch folders and checks what reaches the disk, what is reported
 * and what survives trouble. One fixture supplies the path, the log and the cleanup; another
 * builds on it and slips a file layer that can fail beneath SQLite, while a forked child plays a
 * game that is killed. The usual path is to write, which reads back at once, then flush or commit,
 * close the store and look again through a new store or straight at the file. Closing comes first
 * because only one store at a time can hold a data folder and save to it.
 */
#include "platform/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/strings.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store_file.h"

namespace cl {
namespace {

namespace fs = std::filesystem;

struct StoreFixture : ::testing::Test {
  fs::path dir;
  std::string file;
  Log log;
  void SetUp() override {
    // One folder, not a folder in a folder: parameterised names hold a '/'.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    // The process id keeps test runs at the same time apart. The folder is only cleared here, not
    // made, so opening a store has to create it and `sub`; a test that puts its own file there
    // first must make the folders itself.
    dir = fs::temp_directory_path() / ("cl-prefs-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    file = (dir / "sub" / PreferenceStore::kFileName).string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // A file that cannot be opened reads as an empty string.
  static std::string bytesOf(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // The problems in the order they were raised, so a test can compare the whole history at once
  // and notice a repeat.
  std::vector<StoreProblem> problems(const PreferenceStore& s) const {
    std::vector<StoreProblem> out;
    for (auto& n : s.notices()) out.push_back(n.problem);
    return out;
  }
};

TEST_F(StoreFixture, AbsentKeysReadZeroAndEmpty) {
  auto store = PreferenceStore::open(file, &log);
  EXPECT_EQ(store->readInt("HighScoreDB"), 0);
  EXPECT_EQ(store->readString("Sound Status"), "");
  store->writeString("Sound Status", "True");
  EXPECT_EQ(store->readInt("Sound Status"), 0);  // a string read as an integer
  store->writeInt("LanguageSet", 1);
  // A key read as the other type answers just like an absent one, in both directions, and nothing
  // is logged about it.
  EXPECT_EQ(store->readString("LanguageSet"), "");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreFixture, FlushedWritesSurviveAReopenAndKeysAreCaseSensitive) {
  {
    auto store = PreferenceStore::open(file, &log);
    StoreCommits commits(file);
    store->writeInt("UnlockedLevel2", 1);
    store->writeInt("HighScoreDB", 300);
    store->writeString("Sound Status", "False");
    // In a statement built by joining text, the quote would end the string early; key and value
    // must come back unchanged.
    store->writeString("key'; DROP TABLE preferences; --", "x\"y");
    store->flush();
    // Each look starts the count afresh, so the second one below speaks of the second flush alone.
    EXPECT_TRUE(commits.committedSinceLastLook());
    store->flush();  // nothing new: no transaction
    EXPECT_FALSE(commits.committedSinceLastLook());
  }
  auto again = PreferenceStore::open(file, &log);
  EXPECT_EQ(again->readInt("UnlockedLevel2"), 1);
  EXPECT_EQ(again->readInt("unlockedLevel2"), 0);
  EXPECT_EQ(again->readInt("HighScoreDB"), 300);
  EXPECT_EQ(again->readString("Sound Status"), "False");
  EXPECT_EQ(again->readString("key'; DROP TABLE preferences; --"), "x\"y");
}

// A child process that runs `work` (a game holding the store, say) until
// `work` calls readyToBeKilled(): there, with everything `work` holds still
// alive, it tells the parent and waits for SIGKILL.
class StoppedChild {
 public:
  template <class Work>
  explicit StoppedChild(Work work) {
    // The pipe has to exist before the fork, so that parent and child share it.
    if (pipe(ready_) != 0) ADD_FAILURE() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      work();
      // Leaves without running the test program's exit handlers and static destructors a second
      // time in the child.
      _exit(0);
    }
    char c;
    // Blocks until the child has written its byte, so the constructor returns only when `work` has
    // done its part.
    if (pid_ < 0 || read(ready_[0], &c, 1) != 1) ADD_FAILURE() << "the child did not get ready";
  }
  ~StoppedChild() {
    kill();
    close(ready_[0]);
    close(ready_[1]);
  }
  // In the child: never returns.
  [[noreturn]] void readyToBeKilled() {
    const char c = 'k';
    // This byte ends the wait in the parent's constructor.
    if (write(ready_[1], &c, 1) != 1) _exit(3);
    // pause() returns after a handled signal; without the loop `work` would go on and close its
    // store in good order.
    for (;;) pause();
  }
  void kill() {
    // Makes a second call harmless, as when a test kills the child and the destructor follows. It
    // also keeps 0 and -1 away from ::kill, where they mean whole groups of processes.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status;
    // Waits until the process is really gone, and its file locks with it, before the test opens
    // the same folder.
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  int ready_[2] = {-1, -1};
  pid_t pid_ = 0;
};

TEST_F(StoreFixture, AWriterKilledRightAfterAFlushLosesNothingItFlushed) {
  // The lambda runs in the forked copy while `child` is still being constructed. That works
  // because the pipe is already open, and readyToBeKilled() uses nothing else.
  StoppedChild child([&] {
    auto store = PreferenceStore::open(file, nullptr);
    for (int level = 2; level <= 20; ++level)
      store->writeInt("UnlockedLevel" + std::to_string(level), 1);
    store->writeInt("HighScoreDB", 5700);
    store->flush();
    // Closing a store saves what is pending, but SIGKILL runs no destructor, so this value must
    // read 0 afterwards.
    store->writeInt("PassDropDB", 99);  // written, never flushed
    child.readyToBeKilled();
  });
  child.kill();
  auto store = PreferenceStore::open(file, &log);
  for (int level = 2; level <= 20; ++level)
    EXPECT_EQ(store->readInt("UnlockedLevel" + std::to_string(level)), 1) << level;
  EXPECT_EQ(store->readInt("HighScoreDB"), 5700);
  EXPECT_EQ(store->readInt("PassDropDB"), 0);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreFixture, ACorruptFileIsMovedAsideAndKept) {
  fs::create_directories(fs::path(file).parent_path());
  {
    std::ofstream junk(file, std::ios::binary);
    junk << "this is not a database, just some bytes of a broken save";
  }
  auto store = PreferenceStore::open(file, &log);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find(file), std::string::npos);
  // The one line has to name both the damaged file and the place where it was kept.
  EXPECT_NE(log.lines()[0].text.find(file + ".corrupt-1"), std::string::npos);
  std::ifstream kept(file + ".corrupt-1");
  std::string content((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(content, "this is not a database, just some bytes of a broken save");
  // The game goes on with an empty store that saves again.
  EXPECT_EQ(store->readInt("HighScoreDB"), 0);
  store->writeInt("HighScoreDB", 300);
  store->flush();
  // Read from the file itself, since `store` would answer from memory even if the save had failed.
  EXPECT_EQ(storedValues(file)["HighScoreDB"].number, 300);
}

// A file system that fails on demand: every write returns `writeFailure`
// while it is set (a full disk, a read-only file), the rest goes to the
// real one.
struct FailingFiles {
  // SQLite calls back through plain function pointers, which carry no captures, so everything the
  // callbacks need is static and shared by all open files.
  static inline int writeFailure = SQLITE_OK;
  static inline sqlite3_vfs* real = nullptr;
  static inline sqlite3_vfs vfs{};
  static inline sqlite3_io_methods methods{};

  // SQLite sees only `base`, which must come first for the casts between the two types to hold.
  // The real layer's own file object lies directly behind this struct.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static void install() {
    // Looked up before ours becomes the default below; otherwise this would find our own layer,
    // and xOpen would call itself.
    real = sqlite3_vfs_find(nullptr);
    // The copy leaves deleting, existence checks and the like with the real functions; only the
    // name, the file size and xOpen change.
    vfs = *real;
    vfs.zName = "failing-files";
    // SQLite allocates this many bytes for each file, so it has to cover our struct and the real
    // object after it.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
      File* file = reinterpret_cast<File*>(f);
      file->real = reinterpret_cast<sqlite3_file*>(file + 1);
      // SQLite calls xClose only on a file whose method table is set, so a failed open must leave
      // this null.
      file->base.pMethods = nullptr;
      int rc = real->xOpen(real, name, file->real, flags, out);
      if (rc != SQLITE_OK) return rc;
      // Copied for its version number, which tells SQLite which of the later methods it may call.
      // One table serves every file, because each function finds the real methods through the file
      // it is given.
      methods = *file->real->pMethods;
      methods.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
      methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
        return inner(f)->pMethods->xRead(inner(f), b, n, at);
      };
      methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        // Fails before the real layer is reached, so the bytes on disk stay as they were.
        if (writeFailure != SQLITE_OK) return writeFailure;
        return inner(f)->pMethods->xWrite(inner(f), b, n, at);
      };
      methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
        return inner(f)->pMethods->xTruncate(inner(f), n);
      };
      methods.xSync = [](sqlite3_file* f, int flags) {
        return inner(f)->pMethods->xSync(inner(f), flags);
      };
      methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
        return inner(f)->pMethods->xFileSize(inner(f), n);
      };
      methods.xLock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); };
      methods.xUnlock = [](sqlite3_file* f, int l) {
        return inner(f)->pMethods->xUnlock(inner(f), l);
      };
      methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
      };
      methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return inner(f)->pMethods->xFileControl(inner(f), op, arg);
      };
      methods.xSectorSize = [](sqlite3_file* f) {
        return inner(f)->pMethods->xSectorSize(inner(f));
      };
      methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
      };
      // The four shared-memory calls serve SQLite's write-ahead log; they are passed on like the
      // rest.
      methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, p);
      };
      methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
      };
      methods.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
      methods.xShmUnmap = [](sqlite3_file* f, int del) {
        return inner(f)->pMethods->xShmUnmap(inner(f), del);
      };
      methods.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
        return inner(f)->pMethods->xFetch(inner(f), at, n, p);
      };
      methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
        return inner(f)->pMethods->xUnfetch(inner(f), at, p);
      };
      file->base.pMethods = &methods;
      return SQLITE_OK;
    };
    // The 1 makes this the default layer, so a store that names none opens its files through it.
    sqlite3_vfs_register(&vfs, 1);
  }
  static void uninstall() {
    sqlite3_vfs_unregister(&vfs);
    // Cleared here so that a test that stops halfway does not leave the next one with failing
    // writes.
    writeFailure = SQLITE_OK;
  }
};

struct StoreTrouble : StoreFixture {
  void SetUp() override {
    StoreFixture::SetUp();
    FailingFiles::install();
  }
  // The layer goes before the folder is removed. Stores are locals of the test body, so they have
  // closed their files by now.
  void TearDown() override {
    FailingFiles::uninstall();
    StoreFixture::TearDown();
  }
  bool movedAside() const { return fs::exists(file + ".corrupt-1"); }
  size_t linesWith(std::string_view part) const {
    size_t n = 0;
    // Adds 1 for each line that holds the text, however often it occurs in that line.
    for (auto& l : log.lines()) n += l.text.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(StoreTrouble, ALockHeldByAnotherProcessKeepsTheWritesAndNothingIsMovedAside) {
  auto store = PreferenceStore::open(file, &log);
  store->writeInt("HighScoreDB", 300);
  store->flush();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // Takes the write lock at once, without waiting for a first write, and leaves the file readable.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->writeInt("UnlockedLevel2", 1);
  // A frame's commit does not wait for the lock: it fails at once, says so
  // once and keeps the write.
  for (int frame = 0; frame < 3 * PreferenceStore::kRetryEvery; ++frame) store->commitPending();
  EXPECT_TRUE(store->hasPending());
  // The pending value is answered from memory although the file still lacks it.
  EXPECT_EQ(store->readInt("UnlockedLevel2"), 1);
  EXPECT_EQ(problems(*store), std::vector<StoreProblem>{StoreProblem::Unavailable});
  EXPECT_EQ(linesWith("is locked by another process"), 1u);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // One frame more than the retry interval, so at least one try falls after the lock has gone,
  // wherever the count stood.
  for (int frame = 0; frame <= PreferenceStore::kRetryEvery; ++frame) store->commitPending();
  EXPECT_FALSE(store->hasPending());
  EXPECT_EQ(problems(*store),
            (std::vector<StoreProblem>{StoreProblem::Unavailable, StoreProblem::SavedAgain}));
  // The first loop is long enough for three tries: the first was logged in full and the other two
  // are only counted here.
  EXPECT_EQ(linesWith("(repeated 2 times)"), 1u);
  // Closed first, or the store opened below would find the folder held.
  store.reset();
  EXPECT_FALSE(movedAside());
  auto again = PreferenceStore::open(file, &log);
  EXPECT_EQ(again->readInt("HighScoreDB"), 300);
  EXPECT_EQ(again->readInt("UnlockedLevel2"), 1);
}

TEST_F(StoreTrouble, AStoreLockedAtStartIsLeftAloneAndJoinedLater) {
  {
    auto store = PreferenceStore::open(file, &log);
    store->writeInt("HighScoreDB", 600);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // In this mode the connection keeps its locks after a commit, until it is closed, and shuts out
  // readers too.
  sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE preferences SET number = 600;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  auto store = PreferenceStore::open(file, &log);
  // A file that cannot be read because it is locked must not be taken for a damaged one.
  EXPECT_FALSE(movedAside());
  EXPECT_EQ(problems(*store), std::vector<StoreProblem>{StoreProblem::Unavailable});
  store->writeInt("LanguageSet", 1);
  store->flush();
  EXPECT_TRUE(store->hasPending());
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The first flush with the lock gone has to join two sides: the 600 in the file and the
  // LanguageSet written while it could not be read.
  store->flush();
  EXPECT_FALSE(store->hasPending());
  EXPECT_EQ(store->readInt("HighScoreDB"), 600);  // read once the file could be had
  store.reset();
  auto again = PreferenceStore::open(file, &log);
  EXPECT_EQ(again->readInt("HighScoreDB"), 600);
  EXPECT_EQ(again->readInt("LanguageSet"), 1);
}

struct WriteFailure {
  const char* name;
  int code;
  StoreProblem problem;
};

// GoogleTest finds this by its argument type and prints the case's name; without it, a failure
// would show the struct's raw bytes.
void PrintTo(const WriteFailure& c, std::ostream* os) {
  *os << c.name;
}

// A full disk and an input or output error count as the same problem, while a read-only file has
// one of its own.
const WriteFailure kWriteFailures[] = {
    {"DiskFull", SQLITE_FULL, StoreProblem::Unavailable},
    {"InputOutputError", SQLITE_IOERR, StoreProblem::Unavailable},
    {"ReadOnly", SQLITE_READONLY, StoreProblem::ReadOnly},
};

struct StoreWriteFailure : StoreTrouble, ::testing::WithParamInterface<WriteFailure> {};

TEST_P(StoreWriteFailure, KeepsTheFileAndTheWritesAndSavesOnceItCan) {
  auto store = PreferenceStore::open(file, &log);
  store->writeInt("HighScoreDB", 300);
  store->flush();
  // From here on SQLite gets this code for each write, while reads and locks still work.
  FailingFiles::writeFailure = GetParam().code;
  store->writeInt("HighScoreDB", 600);
  store->writeString("Sound Status", "False");
  for (int frame = 0; frame < 100; ++frame) store->commitPending();
  EXPECT_TRUE(store->hasPending());
  EXPECT_EQ(store->readInt("HighScoreDB"), 600);
  // A hundred failing frames raise one notice, not one for each try.
  ASSERT_EQ(problems(*store), std::vector<StoreProblem>{GetParam().problem});
  FailingFiles::writeFailure = SQLITE_OK;
  store->flush();
  EXPECT_FALSE(store->hasPending());
  EXPECT_EQ(problems(*store).back(), StoreProblem::SavedAgain);
  store.reset();
  EXPECT_FALSE(movedAside());
  auto again = PreferenceStore::open(file, &log);
  EXPECT_EQ(again->readInt("HighScoreDB"), 600);
  EXPECT_EQ(again->readString("Sound Status"), "False");
}

// GoogleTest allows only letters, digits and underscores in these names, so a new case's `name`
// must keep to them.
INSTANTIATE_TEST_SUITE_P(Store, StoreWriteFailure, ::testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTrouble, ADataFolderThatIsAFileIsSaidAndTriedAgain) {
  fs::create_directories(dir);
  // Puts a plain file where the store needs its folder, so neither the database nor its lock file
  // can be made.
  std::ofstream(dir / "sub") << "a file where the folder should be";
  auto store = PreferenceStore::open(file, &log);
  EXPECT_EQ(problems(*store), std::vector<StoreProblem>{StoreProblem::FolderIsFile});
  EXPECT_NE(store->notices()[0].line.find((dir / "sub").string() + " is a file"),
            std::string::npos);
  store->writeInt("HighScoreDB", 300);
  store->flush();
  EXPECT_TRUE(store->hasPending());
  EXPECT_EQ(problems(*store).size(), 1u);  // the same problem is not said twice
  fs::remove(dir / "sub");
  fs::create_directories(dir / "sub");
  // The same store object recovers once the folder is there, without being opened again.
  store->flush();
  EXPECT_FALSE(store->hasPending());
  store.reset();
  EXPECT_EQ(PreferenceStore::open(file, &log)->readInt("HighScoreDB"), 300);
}

// Files in the store's place that are not a store of ours. A database with
// tables of its own is left exactly as it is, whether it also holds a table
// named like ours or not, and nothing is saved; bytes that are no database
// at all are taken for a damaged store of ours and moved aside whole.
struct ForeignFile {
  const char* name;
  const char* sql;  // run on a new database; null: `bytes` are the file
  const char* bytes;
  StoreProblem problem;
  const char* said;  // part of the log line
};

void PrintTo(const ForeignFile& c, std::ostream* os) {
  *os << c.name;
}

const ForeignFile kForeignFiles[] = {
    {"BookmarksOnly",
     "CREATE TABLE bookmarks(url TEXT, title TEXT);"
     "INSERT INTO bookmarks VALUES('https://example.org', 'Example')",
     nullptr, StoreProblem::NotOurs, "it holds the table bookmarks"},
    {"BookmarksAndPreferences",
     "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
     " number INTEGER NOT NULL DEFAULT 0, text TEXT NOT NULL DEFAULT '');"
     "INSERT INTO preferences VALUES('HighScoreDB', 0, 300, '');"
     "CREATE TABLE bookmarks(url TEXT); INSERT INTO bookmarks VALUES('https://example.org')",
     nullptr, StoreProblem::NotOurs, "it holds the table bookmarks"},
    {"BookmarksInWalMode",
     "PRAGMA journal_mode=WAL; CREATE TABLE bookmarks(url TEXT);"
     "INSERT INTO bookmarks VALUES('https://example.org')",
     nullptr, StoreProblem::NotOurs, "it holds the table bookmarks"},
    {"PreferencesOfAnotherShape",
     "CREATE TABLE preferences(name TEXT); INSERT INTO preferences VALUES('x')", nullptr,
     StoreProblem::NotOurs, "no such column"},
    {"APreferencesView", "CREATE VIEW preferences AS SELECT 1 AS key", nullptr,
     StoreProblem::NotOurs, "it holds the view preferences"},
    {"NotSQLite", nullptr, "bookmarks.html: <a href=\"https://example.org\">Example</a>\n",
     StoreProblem::MovedAside, "moved aside to"},
};

struct StoreForeignFile : StoreFixture, ::testing::WithParamInterface<ForeignFile> {};

TEST_P(StoreForeignFile, IsLeftByteForByteAndSaid) {
  const ForeignFile& c = GetParam();
  fs::create_directories(fs::path(file).parent_path());
  if (c.sql) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the bytes are taken: the last connection to close folds a write-ahead log into
    // the main file and removes the side files.
    sqlite3_close(other);
  } else {
    std::ofstream(file, std::ios::binary) << c.bytes;
  }
  const std::string before = bytesOf(file);
  auto store = PreferenceStore::open(file, &log);
  EXPECT_EQ(problems(*store), std::vector<StoreProblem>{c.problem});
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find(file), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find(c.said), std::string::npos) << log.lines()[0].text;
  // Gives the store something to save, so that the comparison below would show a write to a file
  // that is not ours.
  store->writeInt("HighScoreDB", 600);
  store->flush();
  store.reset();
  const bool foreign = c.problem == StoreProblem::NotOurs;
  // Where the bytes are now: in place, or moved aside whole.
  EXPECT_EQ(bytesOf(foreign ? file : file + ".corrupt-1"), before);
  // Merely reading a database in write-ahead mode can create side files, so leaving the main file
  // unchanged is not enough.
  for (const char* side : {"-wal", "-shm", "-journal"})
    EXPECT_FALSE(fs::exists(file + side)) << side;
  // A store of ours made afresh keeps what this run wrote.
  if (!foreign) {
    EXPECT_EQ(storedValues(file)["HighScoreDB"].number, 600);
  }
}

INSTANTIATE_TEST_SUITE_P(Store, StoreForeignFile, ::testing::ValuesIn(kForeignFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// What the game has written before opens again, and an empty file or none
// at all is a new store.
TEST_F(StoreFixture, AStoreOfOursAnEmptyFileAndNoFileAllOpen) {
  {
    auto store = PreferenceStore::open(file, &log);
    // No flush here: the value reaches the file because the store saves as it closes at the end of
    // the block.
    store->writeInt("HighScoreDB", 300);
  }
  EXPECT_EQ(PreferenceStore::open(file, &log)->readInt("HighScoreDB"), 300);
  fs::remove(file);
  std::ofstream(file, std::ios::binary).flush();  // zero bytes
  {
    auto store = PreferenceStore::open(file, &log);
    store->writeInt("HighScoreDB", 600);
  }
  EXPECT_EQ(storedValues(file)["HighScoreDB"].number, 600);
  // None of the three starts is a problem, so none may leave a line.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTrouble, ADamagedPageIsMovedAside) {
  {
    auto store = PreferenceStore::open(file, &log);
    for (int i = 0; i < 400; ++i) store->writeInt("Key" + std::to_string(i), i);
  }
  {
    // Scribble over the second page (the table's first), header left whole.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // With pages of 4096 bytes the second one starts at 4096, so bytes 4104 to 7103 are
    // overwritten. Opening for both reading and writing keeps the rest of the file, where writing
    // alone would empty it.
    f.seekp(4096 + 8);
    std::string junk(3000, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  auto store = PreferenceStore::open(file, &log);
  // The first page still looks like a proper database, so the damage has to be found further in.
  EXPECT_TRUE(movedAside());
  EXPECT_EQ(problems(*store), std::vector<StoreProblem>{StoreProblem::MovedAside});
}

TEST_F(StoreTrouble, EveryProblemHasAPlayersTextInBothLanguages) {
  for (StoreProblem p :
       {StoreProblem::MovedAside, StoreProblem::DamagedKept, StoreProblem::NotOurs,
        StoreProblem::FolderHeld, StoreProblem::FolderIsFile, StoreProblem::ReadOnly,
        StoreProblem::Unavailable, StoreProblem::SavedAgain}) {
    const std::string id = storeProblemTextId(p);
    EXPECT_TRUE(strings().contains(id)) << id;
    for (Language language : {Language::English, Language::Chinese})
      EXPECT_GT(strings().text(id, language).size(), id.size()) << id;
  }
}

// One game a data folder: a second store on it reads what is there, saves
// nothing and says so; once the first has closed, the folder is free again.
TEST_F(StoreFixture, ASecondStoreOnAHeldFolderSavesNothingUntilTheFirstHasClosed) {
  auto first = PreferenceStore::open(file, &log);
  first->writeInt("HighScoreDB", 300);
  first->flush();
  {
    Log secondLog;
    // A log of its own, because `log` must still be empty at the end of the test.
    auto second = PreferenceStore::open(file, &secondLog);
    EXPECT_TRUE(second->heldElsewhere());
    EXPECT_EQ(problems(*second), std::vector<StoreProblem>{StoreProblem::FolderHeld});
    const std::string folder = (dir / "sub").string();
    ASSERT_EQ(secondLog.lines().size(), 1u);
    EXPECT_EQ(secondLog.lines()[0].text,
              "preference store " + file + " is in use: another game holds its data folder " +
                  folder + " (lock " + folder + "/preferences.lock); settings will not be saved " +
                  "this run");
    EXPECT_EQ(second->readInt("HighScoreDB"), 300);  // what the first had saved
    second->writeInt("HighScoreDB", 900);
    second->writeInt("PassDropDB", 12);
    second->flush();
  }
  // Read after the second store has closed as well, so neither its flush nor its closing save
  // wrote the 900.
  EXPECT_EQ(storedValues(file)["HighScoreDB"].number, 300);
  EXPECT_EQ(storedValues(file).count("PassDropDB"), 0u);
  // Closing the first store is what frees the folder; the third one below must then be able to
  // save.
  first.reset();
  auto third = PreferenceStore::open(file, &log);
  EXPECT_FALSE(third->heldElsewhere());
  third->writeInt("HighScoreDB", 600);
  third->flush();
  EXPECT_EQ(storedValues(file)["HighScoreDB"].number, 600);
  EXPECT_TRUE(log.lines().empty());
}

// A game killed while it holds the folder leaves its lock file behind; the
// lock itself goes with the process, so the next game has the folder.
TEST_F(StoreFixture, AFolderHeldByAKilledGameIsFreeAgain) {
  StoppedChild child([&] {
    auto store = PreferenceStore::open(file, nullptr);
    store->writeInt("HighScoreDB", 300);
    store->flush();
    child.readyToBeKilled();
  });
  // This store lives only for this statement, so it cannot be what holds the folder later on.
  EXPECT_TRUE(PreferenceStore::open(file, &log)->heldElsewhere());
  child.kill();
  EXPECT_TRUE(fs::exists(dir / "sub" / PreferenceStore::kLockName));
  // The refusal above left its line here; cleared so that the last check speaks of the new store
  // alone.
  log.clear();
  auto store = PreferenceStore::open(file, &log);
  EXPECT_FALSE(store->heldElsewhere());
  EXPECT_EQ(store->readInt("HighScoreDB"), 300);
  store->writeInt("HighScoreDB", 600);
  store->flush();
  EXPECT_EQ(storedValues(file)["HighScoreDB"].number, 600);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreFixture, WhatTheStoreSaidAtStartUpReachesTheTerminalWhenEchoIsOn) {
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file) << "not a database";
  Engine::Options options;
  options.preferencesPath = file;
  // The store is opened while the engine is built, before any echo is on and before stderr is
  // captured, so what is captured below must be replayed from the log.
  Engine engine(options);
  ::testing::internal::CaptureStderr();
  engine.log().setEcho(true, LogLevel::Warning);
  engine.log().setEcho(true, LogLevel::Warning);  // said once only
  std::string said = ::testing::internal::GetCapturedStderr();
  // rfind from position 0 matches only at the very start, so nothing may come before this line.
  EXPECT_EQ(said.rfind("error: preference store " + file + " is damaged", 0), 0u) << said;
  // The first line break is also the last character, which means exactly one line in spite of the
  // two setEcho calls.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

TEST(StoreLocation, OptionThenEnvironmentThenXdgThenHome) {
  const char* oldHome = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string home = oldHome ? oldHome : "";
  ::setenv("COMMUTER_LINE_DATA_DIR", "/env/dir", 1);
  // The variable is set too, so this shows that the option wins over it.
  EXPECT_EQ(PreferenceStore::dataDirectory("/opt/dir"), "/opt/dir");
  EXPECT_EQ(PreferenceStore::dataDirectory(), "/env/dir");
  ::unsetenv("COMMUTER_LINE_DATA_DIR");
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  // The option and the first variable name the folder itself; XDG_DATA_HOME and HOME are shared
  // places, so the game's own folder is added below them.
  EXPECT_EQ(PreferenceStore::dataDirectory(), "/xdg/commuter-line");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/player", 1);
  EXPECT_EQ(PreferenceStore::dataDirectory(), "/home/player/.local/share/commuter-line");
  ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace cl
