// The persistent preference store: named integers and strings that survive
// restarts, kept in an SQLite file (WAL journal, bound parameters only).
//
// Reads come from memory. Writes are kept in memory and committed to the file
// in one transaction by flush(), and also by commitPending(), which the engine
// calls at the end of every frame in which something was written, so that a
// game killed right after finishing a level keeps its progress.
//
// A file that SQLite reports as not a database or damaged (integrity check)
// is moved aside, never deleted. Anything else that keeps the file from being
// read or written right now (another process holding its lock, a full disk, a
// read-only folder, a data folder that is a file) leaves the file alone: the
// game goes on with what could be read, the writes stay in memory, and the
// next commit tries again. A commit never waits for a lock.
//
// A file holding tables that are not ours alone (another program's database)
// is left exactly as it is and nothing is saved; an empty or missing file is
// made ours. One game at a time owns a data folder: the store holds an
// advisory lock on preferences.lock beside its file for as long as it is
// open, and a second store on the same folder reads what it can and saves
// nothing. The system drops the lock with the process however it ends, so a
// lock file left by a killed game never keeps the next one out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cl {

class Log;

// What went wrong with the store, as the player is told (see
// storeProblemTextId) and the terminal says (StoreNotice::line).
enum class StoreProblem : uint8_t {
  MovedAside,    // damaged: moved aside, the game starts with empty settings
  DamagedKept,   // damaged and could not be moved aside: nothing is saved
  NotOurs,       // a database of something else: left alone, nothing is saved
  FolderHeld,    // another game holds the data folder: nothing is saved
  FolderIsFile,  // the data folder is a file: tried again at every save
  ReadOnly,      // the folder or the file cannot be written: tried again
  Unavailable,   // locked by another process, a full disk, an I/O error: tried again
  SavedAgain,    // saving works again after one of the above
};

struct StoreNotice {
  StoreProblem problem;
  std::string line;  // one line naming the file, as written to the log
};

// The string table's id of the player's text for a problem ("store.*").
const char* storeProblemTextId(StoreProblem problem);

class PreferenceStore {
 public:
  // Opens the store file at `path`, creating it and its folder when absent.
  // Problems go to `log` as one line each (see the top of this file); the
  // same line again is counted, not repeated, and the count is written when
  // the problem changes or the store closes.
  static std::unique_ptr<PreferenceStore> open(const std::string& path, Log* log);
  // A store with no file (tests, throwaway runs).
  static std::unique_ptr<PreferenceStore> inMemory();
  ~PreferenceStore();

  // The folder for the store: `option` when given, else $COMMUTER_LINE_DATA_DIR,
  // else $XDG_DATA_HOME/commuter-line, else ~/.local/share/commuter-line.
  static std::string dataDirectory(const std::string& option = {});
  static constexpr const char* kFileName = "preferences.sqlite3";
  // The lock file beside the store that says which game holds the folder.
  static constexpr const char* kLockName = "preferences.lock";
  // Commits between two tries while the file cannot be written.
  static constexpr int kRetryEvery = 30;

  // The five operations of the game. Absent keys read 0 and "".
  int readInt(std::string_view key) const;
  void writeInt(std::string_view key, int value);
  const std::string& readString(std::string_view key) const;
  void writeString(std::string_view key, std::string_view value);
  // Every write since the last commit becomes durable, in one transaction;
  // when the file cannot be written now they stay pending.
  void flush();

  // End-of-frame commit: the same as flush, and nothing when nothing changed;
  // while the file cannot be written, a try every kRetryEvery commits.
  void commitPending();
  bool hasPending() const { return !pending_.empty(); }
  const std::string& path() const { return path_; }
  // Every problem said so far, in order (front ends show the new ones).
  const std::vector<StoreNotice>& notices() const { return notices_; }
  // Whether another game holds the data folder: nothing is saved this run.
  bool heldElsewhere() const { return heldElsewhere_; }

 private:
  struct Value {
    bool isString = false;
    int number = 0;
    std::string text;
    bool operator==(const Value&) const = default;
  };
  PreferenceStore() = default;
  void markPending(std::string_view key);
  void load(void* db, bool keepPending);
  bool takeFolder();
  bool reconnect();
  void readOnlyLoad();
  bool setAside(const std::string& why);
  void openedFailed(int code, const std::string& why);
  void report(StoreProblem problem, const std::string& line);
  void sayRepeats();

  std::string path_;
  void* db_ = nullptr;  // sqlite3*
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, bool, std::less<>> pending_;
  Log* log_ = nullptr;
  int lockFd_ = -1;    // the data folder's lock while this store holds it
  bool saves_ = true;  // false: the file is not ours to write (damaged, foreign, held)
  bool heldElsewhere_ = false;
  bool failing_ = false;  // the last try failed
  int retryWait_ = 0;
  std::vector<StoreNotice> notices_;
  std::string lastLine_;
  int repeats_ = 0;
};

}  // namespace cl
