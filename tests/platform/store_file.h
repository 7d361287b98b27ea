// A store's file as the tests see it: read with SQLite directly, on a
// connection of their own, apart from the store that writes it.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string>

namespace cl {

struct StoredValue {
  bool isString = false;
  int number = 0;
  std::string text;
};

// The keys and values in the store file at `path`; empty when there is none
// or it cannot be read.
inline std::map<std::string, StoredValue> storedValues(const std::string& path) {
  std::map<std::string, StoredValue> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, number, text FROM preferences", -1, &st,
                           nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) {
        StoredValue& v = out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))];
        v.isString = sqlite3_column_int(st, 1) == 1;
        v.number = sqlite3_column_int(st, 2);
        const unsigned char* t = sqlite3_column_text(st, 3);
        v.text = t ? reinterpret_cast<const char*>(t) : "";
      }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

// Whether anyone committed to a store file between two looks (SQLite's
// data_version, which moves with every commit of another connection).
class StoreCommits {
 public:
  explicit StoreCommits(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    version_ = version();
  }
  ~StoreCommits() { sqlite3_close(db_); }
  StoreCommits(const StoreCommits&) = delete;
  StoreCommits& operator=(const StoreCommits&) = delete;

  bool committedSinceLastLook() {
    const long long now = version();
    const bool moved = now != version_;
    version_ = now;
    return moved;
  }

 private:
  long long version() {
    sqlite3_stmt* st = nullptr;
    long long v = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
  }
  sqlite3* db_ = nullptr;
  long long version_ = -1;
};

}  // namespace cl
