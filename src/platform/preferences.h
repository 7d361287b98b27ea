// The persistent preference store: named integers and strings that survive
// restarts, kept in an SQLite file (WAL journal, bound parameters only).
//
// Reads come from memory. Writes are kept in memory and committed to the file
// in one transaction by flush(), and also by commitPending(), which the engine
// calls at the end of every frame in which something was written, so that a
// game killed right after finishing a level keeps its progress.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace cl {

class Log;

class PreferenceStore {
 public:
  // Opens the store file at `path`, creating it and its folder when absent.
  // A file that is not a database or fails its integrity check is moved
  // aside (renamed with a ".corrupt-N" suffix, never deleted), one error line
  // naming both files goes to `log`, and the store starts empty.
  static std::unique_ptr<PreferenceStore> open(const std::string& path, Log* log);
  // A store with no file (tests, throwaway runs).
  static std::unique_ptr<PreferenceStore> inMemory();
  ~PreferenceStore();

  // The folder for the store: `option` when given, else $COMMUTER_LINE_DATA_DIR,
  // else $XDG_DATA_HOME/commuter-line, else ~/.local/share/commuter-line.
  static std::string dataDirectory(const std::string& option = {});
  static constexpr const char* kFileName = "preferences.sqlite3";

  // The five operations of the game. Absent keys read 0 and "".
  int readInt(std::string_view key) const;
  void writeInt(std::string_view key, int value);
  const std::string& readString(std::string_view key) const;
  void writeString(std::string_view key, std::string_view value);
  // Every write since the last commit becomes durable, in one transaction.
  void flush();

  // End-of-frame commit: the same as flush, and nothing when nothing changed.
  void commitPending() { flush(); }
  bool hasPending() const { return !pending_.empty(); }
  const std::string& path() const { return path_; }
  // Whether a key holds a value of either kind (for tests and tools only).
  bool contains(std::string_view key) const { return values_.find(key) != values_.end(); }
  // Number of transactions committed to the file (for tests).
  int commits() const { return commits_; }

 private:
  struct Value {
    bool isString = false;
    int number = 0;
    std::string text;
    bool operator==(const Value&) const = default;
  };
  PreferenceStore() = default;
  void markPending(std::string_view key);

  std::string path_;
  void* db_ = nullptr;  // sqlite3*
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, bool, std::less<>> pending_;
  Log* log_ = nullptr;
  int commits_ = 0;
};

}  // namespace cl
