/*
 * Keeps settings in memory and mirrors them to an SQLite file. values_ holds what is known and
 * pending_ names the keys still to be saved; open() takes the folder lock, checks the file and
 * loads it, and flush() writes the pending keys in one transaction. Without a connection, flush()
 * first goes through reconnect(), which repeats the lock, the checks and the load. A set failing_
 * means that a try failed and another will follow, while a false saves_ ends saving for the rest
 * of the run.
 */
#include "platform/preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/log.h"

namespace cl {

namespace fs = std::filesystem;

namespace {

sqlite3* asDb(void* p) {
  return static_cast<sqlite3*>(p);
}

// Waits for another process's lock only while opening (never in a frame's
// commit, which uses no timeout).
constexpr int kOpenBusyMs = 1000;
// Result code of a database whose preferences table is not ours.
constexpr int kNotOurs = -1;

const char* kSelect = "SELECT key, kind, number, text FROM preferences";

struct Opened {
  sqlite3* db = nullptr;
  int code = SQLITE_OK;  // primary result code of the first failure, or kNotOurs
  std::string why;
};

// SQLite's extended codes keep the primary code in the low byte: 266 (a failed read) & 0xff gives
// 10, SQLITE_IOERR. kNotOurs must not pass through here, since -1 would come out as 255.
int primary(int code) {
  return code & 0xff;
}

bool damagedCode(int code) {
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// What the database holds. It is ours when it holds our table (with its
// key's index) and nothing else, or nothing at all: a new store. SQLite's own
// tables (sqlite_sequence, sqlite_stat1) say nothing either way.
struct Contents {
  int rc = SQLITE_OK;
  bool ourTable = false;
  std::string foreign;  // why it is not ours: "it holds the table bookmarks"
};

// Stops at the first foreign object, so ourTable may still be false then even if our table comes
// later. An error on the way goes to rc, which the caller must check before the other fields.
Contents contentsOf(sqlite3* db) {
  Contents c;
  sqlite3_stmt* st = nullptr;
  c.rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &st, nullptr);
  while (c.rc == SQLITE_OK && c.foreign.empty()) {
    const int step = sqlite3_step(st);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      c.rc = step;
      break;
    }
    const unsigned char* t = sqlite3_column_text(st, 0);
    const unsigned char* n = sqlite3_column_text(st, 1);
    const std::string type = t ? reinterpret_cast<const char*>(t) : "";
    const std::string name = n ? reinterpret_cast<const char*>(n) : "";
    const bool ourTable = type == "table" && name == "preferences";
    const bool ourIndex = type == "index" && name.rfind("sqlite_autoindex_preferences_", 0) == 0;
    const bool sqliteOwn = type == "table" && name.rfind("sqlite_", 0) == 0;
    c.ourTable = c.ourTable || ourTable;
    if (!ourTable && !ourIndex && !sqliteOwn) c.foreign = "it holds the " + type + " " + name;
  }
  sqlite3_finalize(st);
  return c;
}

// Opens the file and checks that it is a sound store of ours. Nothing is
// written to a file that is not.
Opened openStore(const std::string& path, int busyMs) {
  Opened r;
  sqlite3* db = nullptr;
  // Each failure leaves through here, so the connection is closed and r.db stays null. The message
  // is a std::string, copied before the close frees SQLite's own buffer.
  auto fail = [&](int code, std::string why) {
    r.code = code;
    r.why = why.empty() || why == "not an error" ? sqlite3_errstr(code) : std::move(why);
    sqlite3_close(db);
    return r;
  };
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(primary(rc), db ? sqlite3_errmsg(db) : "");
  sqlite3_busy_timeout(db, busyMs);
  sqlite3_stmt* st = nullptr;
  // The first row is enough: it reads "ok" for a sound file and describes a fault otherwise. A
  // file that is no database shows up here rather than at the open, as sqlite3_open_v2 puts off
  // reading it.
  rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    std::string verdict = t ? reinterpret_cast<const char*>(t) : "";
    sqlite3_finalize(st);
    if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + verdict);
  } else {
    std::string why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return fail(primary(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc), why);
  }
  Contents contents = contentsOf(db);
  if (contents.rc != SQLITE_OK) return fail(primary(contents.rc), sqlite3_errmsg(db));
  if (!contents.foreign.empty()) return fail(kNotOurs, contents.foreign);
  if (contents.ourTable) {  // it must have the columns we read
    // Compiling without stepping is enough to prove that the columns exist. A missing column gives
    // plain SQLITE_ERROR, which becomes kNotOurs; other codes, such as a lock, keep their meaning
    // and can be retried.
    rc = sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) {
      int code = primary(rc);
      return fail(code == SQLITE_ERROR ? kNotOurs : code, sqlite3_errmsg(db));
    }
  }
  // These statements may write, so they come after all the checks. synchronous belongs to the
  // connection, not to the file, and has to be set at every open.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                          "CREATE TABLE IF NOT EXISTS preferences ("
                          " key TEXT PRIMARY KEY NOT NULL,"
                          " kind INTEGER NOT NULL,"
                          " number INTEGER NOT NULL DEFAULT 0,"
                          " text TEXT NOT NULL DEFAULT '')"}) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(primary(rc), sqlite3_errmsg(db));
  }
  sqlite3_busy_timeout(db, 0);
  r.db = db;
  return r;
}

// Renames the file to the first free numbered name and returns that name, or an empty string when
// the rename fails. With x.corrupt-1 already there, x becomes x.corrupt-2, so earlier copies are
// kept. The callers close their connection to the path first.
std::string moveAside(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string target = path + ".corrupt-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(target, ec)) continue;
    fs::rename(path, target, ec);
    if (ec) return {};
    // SQLite finds these files by adding a suffix to the database's name, so they move along as
    // x.corrupt-2-wal and x.corrupt-2-shm. Left behind, the old log would sit beside the new
    // database made at the same path.
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ignore;
      if (fs::exists(path + suffix, ignore)) fs::rename(path + suffix, target + suffix, ignore);
    }
    return target;
  }
}

std::string folderOf(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::string lockPathOf(const std::string& path) {
  return (fs::path(folderOf(path)) / PreferenceStore::kLockName).string();
}

// Climbs to the nearest ancestor that exists and asks whether it is something other than a folder.
// For a/b/x.db with a as a plain file, a/b does not exist, a does, and the answer is true. The
// root is its own parent, hence the break.
bool folderIsFile(const std::string& path) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  for (; !parent.empty(); parent = parent.parent_path()) {
    if (fs::exists(parent, ec)) return !fs::is_directory(parent, ec);
    if (parent == parent.parent_path()) break;
  }
  return false;
}

// SQLITE_READONLY settles it; the other three codes have several causes, so write access to the
// folder and to an existing file decides. The folder counts because SQLite creates its journal
// files there.
bool readOnly(int code, const std::string& path) {
  if (code == SQLITE_READONLY) return true;
  if (code != SQLITE_CANTOPEN && code != SQLITE_PERM && code != SQLITE_AUTH) return false;
  std::error_code ec;
  bool exists = fs::exists(path, ec);
  return ::access(folderOf(path).c_str(), W_OK) != 0 ||
         (exists && ::access(path.c_str(), W_OK) != 0);
}

}  // namespace

const char* storeProblemTextId(StoreProblem problem) {
  switch (problem) {
    case StoreProblem::MovedAside:
      return "store.movedAside";
    case StoreProblem::DamagedKept:
      return "store.damagedKept";
    case StoreProblem::NotOurs:
      return "store.notOurs";
    case StoreProblem::FolderHeld:
      return "store.folderHeld";
    case StoreProblem::FolderIsFile:
      return "store.folderIsFile";
    case StoreProblem::ReadOnly:
      return "store.readOnly";
    case StoreProblem::Unavailable:
      return "store.unavailable";
    case StoreProblem::SavedAgain:
      return "store.savedAgain";
  }
  return "";
}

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

// Only a line equal to the one just before it is folded. For A, A, A, B the log gets A, then "A
// (repeated 2 times)", then B, while notices_ gets A and B once each. sayRepeats() has to run
// before lastLine_ is replaced.
void PreferenceStore::report(StoreProblem problem, const std::string& line) {
  if (line == lastLine_) {
    ++repeats_;
    return;
  }
  sayRepeats();
  lastLine_ = line;
  notices_.push_back({problem, line});
  if (log_)
    log_->write(problem == StoreProblem::SavedAgain ? LogLevel::Warning : LogLevel::Error, line);
}

void PreferenceStore::sayRepeats() {
  if (repeats_ > 0 && log_)
    log_->write(LogLevel::Error, lastLine_ + " (repeated " + std::to_string(repeats_) + " times)");
  repeats_ = 0;
}

// Merges rows into values_ without clearing it, so keys known only in memory survive. keepPending
// is for a reconnect, where a pending key is newer than its row. An error ends the load quietly
// with what was read so far.
void PreferenceStore::load(void* p, bool keepPending) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(asDb(p), kSelect, -1, &st, nullptr) != SQLITE_OK) return;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(st, 0);
    if (!k) continue;
    std::string key = reinterpret_cast<const char*>(k);
    if (keepPending && pending_.count(key)) continue;  // this run's writes win
    Value v;
    v.isString = sqlite3_column_int(st, 1) == 1;
    v.number = sqlite3_column_int(st, 2);
    const unsigned char* t = sqlite3_column_text(st, 3);
    v.text = t ? reinterpret_cast<const char*>(t) : "";
    values_[key] = std::move(v);
  }
  sqlite3_finalize(st);
}

// Reads the file without writing anything next to it: read-only, or, in a
// folder where not even the journal's index can be made, as an unchanging
// file (what the last run left checkpointed).
void PreferenceStore::readOnlyLoad() {
  std::string uri = "file:";
  // Percent-encodes the path for use in a URI: a raw ? would start the parameters, # would cut the
  // name short and % would read as an escape. A space (0x20) becomes %20; buf holds three such
  // characters and the terminator.
  for (char c : path_) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '%' || c == '?' || c == '#' || u < 0x21 || u >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", u);
      uri += buf;
    } else {
      uri += c;
    }
  }
  // Plain read-only mode comes first because it honours locks and reads the WAL; immutable=1 skips
  // both, so it is only the second choice.
  for (const std::string& name : {uri + "?mode=ro", uri + "?mode=ro&immutable=1"}) {
    sqlite3* ro = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) {
      // The open has waited for the lock already.
      rc = sqlite3_prepare_v2(ro, kSelect, -1, &st, nullptr);
      sqlite3_finalize(st);
    }
    if (rc == SQLITE_OK) load(ro, false);
    sqlite3_close(ro);
    if (rc == SQLITE_OK) return;
  }
}

// A store that could not be opened now: said, and tried again at a save.
void PreferenceStore::openedFailed(int code, const std::string& why) {
  failing_ = true;
  const std::string how = "; the settings wait in memory and saving is tried again";
  // Tested before readOnly(), because a file in the folder's place can fail the write check as
  // well and would then be reported as read-only.
  if (folderIsFile(path_))
    report(StoreProblem::FolderIsFile, "preference store " + path_ +
                                           " cannot be saved: its folder " + folderOf(path_) +
                                           " is a file" + how);
  else if (readOnly(code, path_))
    report(StoreProblem::ReadOnly, "preference store " + path_ + " cannot be saved: " +
                                       folderOf(path_) + " is read-only (" + why + ")" + how);
  else
    report(StoreProblem::Unavailable,
           "preference store " + path_ + " cannot be opened now (" + why + ")" + how);
}

// The data folder's lock, held from here until the store closes. False when
// it cannot be had, which is said: another game holds it (nothing is saved
// this run), or the folder cannot be written now (tried again at a save).
bool PreferenceStore::takeFolder() {
  if (lockFd_ >= 0) return true;
  const std::string lock = lockPathOf(path_);
  // O_CLOEXEC matters because a flock belongs to the open file description: a program started by
  // the game would otherwise inherit it and could keep the folder locked after the game is gone.
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int error = errno;
    openedFailed(
        error == EROFS || error == EACCES || error == EPERM ? SQLITE_READONLY : SQLITE_CANTOPEN,
        lock + ": " + std::strerror(error));
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    saves_ = false;
    heldElsewhere_ = true;
    report(StoreProblem::FolderHeld,
           "preference store " + path_ + " is in use: another game holds its data folder " +
               folderOf(path_) + " (lock " + lock + "); settings will not be saved this run");
    return false;
  }
  // Any other failure is a file system without such locks: ours all the same.
  lockFd_ = fd;
  return true;
}

// The caller gets a store in every case, and problems show up in notices(). The lock comes before
// the database is touched, so that a second game does not check or move the file while the first
// one uses it. A failure to create the folder is not examined here, since takeFolder() then fails
// and reports it.
std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path, Log* log) {
  auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore());
  store->path_ = path;
  store->log_ = log;
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (!store->takeFolder()) {
    // Read what can be read and leave the file to its owner.
    if (fs::exists(path, ec)) store->readOnlyLoad();
    return store;
  }

  Opened r = openStore(path, kOpenBusyMs);
  if (damagedCode(r.code) && fs::exists(path, ec)) {
    std::string aside = moveAside(path);
    if (aside.empty()) {
      store->saves_ = false;
      store->report(StoreProblem::DamagedKept, "preference store " + path + " is damaged (" +
                                                   r.why +
                                                   ") and could not be moved aside; settings "
                                                   "will not be saved this run");
      return store;
    }
    store->report(StoreProblem::MovedAside, "preference store " + path + " is damaged (" + r.why +
                                                "); moved aside to " + aside +
                                                "; starting with empty settings");
    r = openStore(path, kOpenBusyMs);
  }
  if (r.code == kNotOurs) {
    store->saves_ = false;
    store->report(StoreProblem::NotOurs, "preference store " + path +
                                             " is a database of something else (" + r.why +
                                             "); left alone, settings will not be saved this run");
    return store;
  }
  if (!r.db) {
    // Read what can be read, leave the file as it is, try again at a save.
    if (fs::exists(path, ec)) store->readOnlyLoad();
    store->openedFailed(r.code, r.why);
    return store;
  }
  store->db_ = r.db;
  store->load(r.db, false);
  return store;
}

bool PreferenceStore::setAside(const std::string& why) {
  std::string aside = moveAside(path_);
  if (aside.empty()) {
    saves_ = false;
    report(StoreProblem::DamagedKept, "preference store " + path_ + " became damaged (" + why +
                                          ") and could not be moved aside; settings will not "
                                          "be saved this run");
    return false;
  }
  // Everything this run knows goes into the new file.
  for (auto& [key, value] : values_) markPending(key);
  report(StoreProblem::MovedAside, "preference store " + path_ + " became damaged (" + why +
                                       "); moved aside to " + aside +
                                       "; the settings of this run are saved afresh");
  return true;
}

// On success db_ is set and the file's rows are merged in beneath the pending writes; on failure
// db_ stays null and the problem has been reported. A damaged file is moved aside and a new one
// tried once.
bool PreferenceStore::reconnect() {
  if (!takeFolder()) return false;
  Opened r = openStore(path_, 0);  // in a frame: no waiting
  if (damagedCode(r.code)) {
    if (!setAside(r.why)) return false;
    r = openStore(path_, 0);
  }
  if (!r.db) {
    if (r.code == kNotOurs) {
      saves_ = false;
      report(StoreProblem::NotOurs, "preference store " + path_ +
                                        " became a database of something else (" + r.why +
                                        "); settings will not be saved this run");
      return false;
    }
    openedFailed(r.code, r.why);
    return false;
  }
  db_ = r.db;
  load(r.db, true);
  return true;
}

// Calling flush() directly bypasses the retry wait, so one last try is made. It comes before
// sayRepeats() because it may report something itself, and the lock goes last, after the database
// is closed.
PreferenceStore::~PreferenceStore() {
  flush();
  sayRepeats();
  if (db_) sqlite3_close(asDb(db_));
  if (lockFd_ >= 0) ::close(lockFd_);  // the folder is free again
}

int PreferenceStore::readInt(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && !it->second.isString ? it->second.number : 0;
}

// The reference points into values_, so a later write to the same key changes what the caller
// sees. The static empty string serves missing keys and numbers, and outlives the call.
const std::string& PreferenceStore::readString(std::string_view key) const {
  static const std::string empty;
  auto it = values_.find(key);
  return it != values_.end() && it->second.isString ? it->second.text : empty;
}

// Only the key is noted; flush() looks up the value, so ten writes to one key in a frame cost one
// row with the last value.
void PreferenceStore::markPending(std::string_view key) {
  if (pending_.find(key) == pending_.end()) pending_.emplace(std::string(key), true);
}

// A first write is marked pending even when the value is 0, which an absent key would read anyway.
// Writing a number over a string counts as a change and clears the text, so an entry carries one
// kind of value.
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

// After a failed flush() retryWait_ is 30: the next 30 calls with something pending count it down
// to 0 and the 31st tries again. After a failed open it is still 0, so the first call tries at
// once.
void PreferenceStore::commitPending() {
  if (pending_.empty()) return;
  if (failing_ && retryWait_ > 0) {
    --retryWait_;
    return;
  }
  flush();
  if (failing_) retryWait_ = kRetryEvery;
}

void PreferenceStore::flush() {
  if (pending_.empty()) return;
  if (path_.empty()) {  // in memory only
    pending_.clear();
    return;
  }
  if (!saves_) return;  // kept in memory: the file is not ours to write
  if (!db_ && !reconnect()) return;
  sqlite3* db = asDb(db_);
  sqlite3_stmt* st = nullptr;
  // IMMEDIATE takes the write lock at the start, so a competing writer is found here, before any
  // row is sent.
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db,
                            "INSERT INTO preferences(key, kind, number, text) VALUES(?1, ?2, "
                            "?3, ?4) ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, "
                            "number = excluded.number, text = excluded.text",
                            -1, &st, nullptr);
  for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
    const Value& v = values_.at(it->first);
    sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, v.isString ? 1 : 0);
    sqlite3_bind_int(st, 3, v.number);
    sqlite3_bind_text(st, 4, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    // Cleared only once COMMIT has succeeded, so a failure at any earlier step loses no write.
    pending_.clear();
    if (failing_) {
      failing_ = false;
      retryWait_ = 0;
      report(StoreProblem::SavedAgain, "preference store " + path_ + ": saved again");
    }
    return;
  }
  // Keep the writes pending; a later commit tries again.
  std::string why = sqlite3_errmsg(db);
  int code = primary(rc);
  // Some errors, such as a full disk, can make SQLite roll back by itself; the autocommit flag
  // tells whether a transaction is still open. The message and code are taken first, since this
  // statement would replace them.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  failing_ = true;
  // A lock says nothing against the connection, so db_ stays open and the next try starts at
  // BEGIN.
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
    report(StoreProblem::Unavailable, "preference store " + path_ +
                                          " is locked by another process (" + why +
                                          "); the settings wait in memory and saving is tried "
                                          "again");
    return;
  }
  // Anything else: a fresh connection at the next try (a folder made
  // writable again, space freed, the file damaged meanwhile).
  sqlite3_close(db);
  db_ = nullptr;
  if (!damagedCode(code)) return openedFailed(code, why);
  // setAside() has marked every value pending, so this inner flush() writes the whole state to the
  // new file. failing_ is still set, so success is reported as SavedAgain.
  if (setAside(why) && reconnect()) flush();
}

}  // namespace cl
