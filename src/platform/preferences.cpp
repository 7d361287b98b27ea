#include "platform/preferences.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/log.h"

namespace cl {

namespace fs = std::filesystem;

namespace {

sqlite3* asDb(void* p) {
  return static_cast<sqlite3*>(p);
}

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opens the file and checks that it is a sound store; null when it is not.
sqlite3* openChecked(const std::string& path, std::string& why) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    why = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
  if (!ok) why = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  if (ok && !(exec(db, "PRAGMA journal_mode=WAL") && exec(db, "PRAGMA synchronous=FULL") &&
              exec(db,
                   "CREATE TABLE IF NOT EXISTS preferences ("
                   " key TEXT PRIMARY KEY NOT NULL,"
                   " kind INTEGER NOT NULL,"
                   " number INTEGER NOT NULL DEFAULT 0,"
                   " text TEXT NOT NULL DEFAULT '')"))) {
    ok = false;
    why = sqlite3_errmsg(db);
  }
  if (ok) {
    // The table must have the columns we read; anything else is not ours.
    ok = sqlite3_prepare_v2(db, "SELECT key, kind, number, text FROM preferences", -1, &st,
                            nullptr) == SQLITE_OK;
    if (!ok) why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
  }
  if (!ok) {
    if (why.empty() || why == "not an error") why = "integrity check failed";
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

std::string moveAside(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string target = path + ".corrupt-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(target, ec)) continue;
    fs::rename(path, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ignore;
      if (fs::exists(path + suffix, ignore)) fs::rename(path + suffix, target + suffix, ignore);
    }
    return target;
  }
}

}  // namespace

std::string PreferenceStore::dataDirectory(const std::string& option) {
  if (!option.empty()) return option;
  if (const char* d = std::getenv("COMMUTER_LINE_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return (fs::path(x) / "commuter-line").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "commuter-line").string();
}

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path, Log* log) {
  auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore());
  store->path_ = path;
  store->log_ = log;
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::string why;
  sqlite3* db = openChecked(path, why);
  if (!db && fs::exists(path, ec)) {
    std::string aside = moveAside(path);
    if (log)
      log->error(
          "preference store " + path + " is unreadable (" + why + "); " +
          (aside.empty() ? std::string("could not move it aside") : "moved aside to " + aside) +
          "; starting with empty settings");
    if (!aside.empty()) db = openChecked(path, why);
  }
  if (!db) {
    if (log)
      log->error("preference store " + path + " cannot be opened (" + why +
                 "); settings will not be saved this run");
    return store;
  }
  store->db_ = db;

  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT key, kind, number, text FROM preferences", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    Value v;
    v.isString = sqlite3_column_int(st, 1) == 1;
    v.number = sqlite3_column_int(st, 2);
    const unsigned char* t = sqlite3_column_text(st, 3);
    v.text = t ? reinterpret_cast<const char*>(t) : "";
    store->values_[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = std::move(v);
  }
  sqlite3_finalize(st);
  return store;
}

PreferenceStore::~PreferenceStore() {
  flush();
  if (db_) sqlite3_close(asDb(db_));
}

int PreferenceStore::readInt(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && !it->second.isString ? it->second.number : 0;
}

const std::string& PreferenceStore::readString(std::string_view key) const {
  static const std::string empty;
  auto it = values_.find(key);
  return it != values_.end() && it->second.isString ? it->second.text : empty;
}

void PreferenceStore::markPending(std::string_view key) {
  if (pending_.find(key) == pending_.end()) pending_.emplace(std::string(key), true);
}

void PreferenceStore::writeInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end())
    it = values_.emplace(std::string(key), Value{}).first;
  else if (!it->second.isString && it->second.number == value)
    return;  // unchanged: nothing to make durable
  it->second.isString = false;
  it->second.number = value;
  it->second.text.clear();
  markPending(key);
}

void PreferenceStore::writeString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end())
    it = values_.emplace(std::string(key), Value{}).first;
  else if (it->second.isString && it->second.text == value)
    return;
  it->second.isString = true;
  it->second.number = 0;
  it->second.text.assign(value);
  markPending(key);
}

void PreferenceStore::flush() {
  if (pending_.empty()) return;
  if (!db_) {
    pending_.clear();
    return;
  }
  sqlite3* db = asDb(db_);
  sqlite3_stmt* st = nullptr;
  bool ok = exec(db, "BEGIN IMMEDIATE") &&
            sqlite3_prepare_v2(db,
                               "INSERT INTO preferences(key, kind, number, text) VALUES(?1, ?2, "
                               "?3, ?4) ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, "
                               "number = excluded.number, text = excluded.text",
                               -1, &st, nullptr) == SQLITE_OK;
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const Value& v = values_.at(it->first);
    sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, v.isString ? 1 : 0);
    sqlite3_bind_int(st, 3, v.number);
    sqlite3_bind_text(st, 4, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  if (ok && exec(db, "COMMIT")) {
    pending_.clear();
    ++commits_;
    return;
  }
  std::string why = sqlite3_errmsg(db);
  exec(db, "ROLLBACK");
  // Keep the writes pending; the next commit tries again.
  if (log_) log_->error("preference store " + path_ + ": could not save settings (" + why + ")");
}

}  // namespace cl
